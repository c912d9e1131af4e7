/*
 * Converts between coded store bytes and text. A table built once on first use maps every
 * unscrambled byte value to its token: the fragment text for each code in FragmentTable, the byte
 * itself otherwise. It also groups the fragments by first character, longest first. ReadLoop,
 * ReadCodedText and DecodeBytes unscramble bytes and look up their tokens. EncodeText goes the
 * other way, swapping the longest matching fragment for its code before scrambling.
 */
#include "core/coded_store.h"

#include <algorithm>
#include <array>
#include <vector>
#include <stdexcept>
#include <string>

#include "core/program.h"
#include "platform/files.h"

namespace lumeran {

const Fragment FragmentTable[43] = {
    {0x01, " b"},   {0x02, " c"},   {0x03, " ch"},  {0x04, " d"},  {0x05, " g"},  {0x06, " gi"}, {0x07, " h"},
    {0x08, " kh"},  {0x0B, " l"},   {0x0C, " m"},   {0x0E, " n"},  {0x0F, " ng"}, {0x10, " ngh"}, {0x11, " nh"},
    {0x12, " ph"},  {0x13, " qu"},  {0x14, " r"},   {0x15, " s"},  {0x16, " t"},  {0x17, " th"}, {0x18, " tr"},
    {0x19, " v"},   {0x1A, " x"},   {0x1B, " ("},   {0x1C, " -"},  {0x1D, " \""}, {0x1F, " a"},  {0x7F, " e"},
    {0x80, " o"},   {0x81, "th"},   {0x82, "he"},   {0x83, "in"},  {0x84, "er"},  {0x85, "an"},  {0x86, "re"},
    {0x87, "on"},   {0x88, "at"},   {0x89, "en"},   {0x8B, "nd"},  {0x8C, "..."}, {0x8D, ". "},  {0x8E, "__"},
    {0x8F, "--"},
};

namespace {

// The token of every byte value, built once from the table.
struct TokenTable {
  std::array<std::string, 256> token;
  std::array<bool, 256> is_code{};
  // The fragments by their first character, longest first, for the encoder.
  std::array<std::vector<const Fragment*>, 256> by_first;
  // Every byte first gets itself as its token; each fragment then overwrites its own code's entry,
  // so this order must stay.
  TokenTable() {
    for (int b = 0; b < 256; ++b) token[b] = std::string(1, static_cast<char>(b));
    for (const Fragment& f : FragmentTable) {
      token[f.code] = f.text;
      is_code[f.code] = true;
      by_first[static_cast<unsigned char>(f.text[0])].push_back(&f);
    }
    // A stable sort keeps fragments of equal length in table order, so the earlier entry wins a
    // tie.
    for (auto& list : by_first)
      std::stable_sort(list.begin(), list.end(), [](const Fragment* a, const Fragment* b) {
        return std::string_view(a->text).size() > std::string_view(b->text).size();
      });
  }
};

const TokenTable& Tokens() {
  static const TokenTable table;
  return table;
}

}  // namespace

bool IsFragmentCode(std::uint8_t b) { return Tokens().is_code[b]; }

std::string_view TokenOf(std::uint8_t b) { return Tokens().token[b]; }

void ExpandCode(std::uint8_t b) { G().DecodedToken = TokenOf(b); }

void ReadLoop(platform::RecordFile& file, long long start,
              const std::function<bool(std::uint8_t, std::string_view, long long)>& visit) {
  if (start < 1) return;
  const long long length = file.LengthBytes();
  // Positions count from 1, so the last byte sits at `length` and the bound is inclusive.
  for (long long q = start; q <= length; ++q) {
    const std::uint8_t b = UnscrambleByte(file.GetByte(q));
    if (!visit(b, TokenOf(b), q)) return;
  }
}

Bytes ReadCodedText(platform::RecordFile& file, long long start, std::string_view terminators,
                    bool keep_terminator) {
  Bytes out;
  ReadLoop(file, start, [&](std::uint8_t b, std::string_view token, long long) {
    // The terminator test runs on the unscrambled byte before expansion, so a fragment code ends
    // the text only when it is listed itself.
    if (terminators.find(static_cast<char>(b)) != std::string_view::npos) {
      if (keep_terminator) out += static_cast<char>(b);
      return false;
    }
    out += token;
    return true;
  });
  return out;
}

Bytes DecodeBytes(std::string_view coded) {
  Bytes out;
  out.reserve(coded.size() * 2);
  for (char c : coded) out += TokenOf(UnscrambleByte(static_cast<std::uint8_t>(c)));
  return out;
}

Bytes EncodeText(std::string_view text, const EncodeOptions& options) {
  Bytes out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    // Such a byte written literally would read back as its fragment, not as itself.
    if (IsFragmentCode(b))
      throw std::invalid_argument("character " + std::to_string(b) + " at " + std::to_string(i) +
                                  " has no literal form in a coded store");
    std::uint8_t code = 0;
    std::size_t taken = 1;
    if (!(options.literal_first && i == 0)) {
      // The longest fragment that starts here.
      for (const Fragment* f : Tokens().by_first[b]) {
        const std::string_view frag = f->text;
        if (text.substr(i, frag.size()) != frag) continue;
        if (!options.allow_double_underscore && frag == "__") continue;
        code = f->code;
        taken = frag.size();
        break;
      }
    }
    // A code of 0 means no fragment matched; the table holds no code 0.
    out += static_cast<char>(UnscrambleByte(code ? code : b));
    i += taken;
  }
  return out;
}

}  // namespace lumeran
