#include "lib/lesson_words.h"

#include <unordered_set>

#include "core/clean_word.h"
#include "core/word_lookup.h"
#include "lib/dictionary_files.h"
#include "platform/vbrt.h"

namespace builder {

namespace {

bool IsOneLetter(const Bytes& line) {
  if (line.size() != 1) return false;
  const char c = line[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

LookupOracle::LookupOracle(const std::vector<Bytes>& lines) {
  cleaned_.reserve(lines.size());
  int k = 0;
  long i = 0;
  for (const Bytes& line : lines) {
    ++i;
    cleaned_.push_back(lumeran::CleanWord(line));
    if (IsOneLetter(line) && k < 27) start_[static_cast<std::size_t>(++k)] = i;
  }
  start_[27] = i + 1;
}

bool LookupOracle::Find(const Bytes& word) const {
  const Bytes w = platform::LCase(word);
  if (w.empty()) return false;
  const int k = LetterOf(static_cast<unsigned char>(w[0]));
  const long lo = k ? start_[static_cast<std::size_t>(k)] : start_[1];
  const long hi = k ? start_[static_cast<std::size_t>(k + 1)] - 1 : start_[27] - 1;
  if (lo < 1 || hi < lo || hi > static_cast<long>(cleaned_.size())) return false;
  return SearchSlots(cleaned_, w, lo, hi).found;
}

LookupOracle::Result LookupOracle::Lookup(const Bytes& word) const {
  if (Find(word)) return {Via::kExact, word};
  const Bytes base = lumeran::BaseForm(word);
  if (Find(base)) return {Via::kBaseForm, base};
  Bytes w = word;
  for (;;) {
    if (Find(w)) return {Via::kPrefix, w};
    if (w.size() <= 1) break;
    w.pop_back();
    if (w.size() == 1) break;  // a one-character prefix is never searched
  }
  return {};
}

std::vector<Bytes> ClickableEnglishWords(const Bytes& text) {
  // Where the lesson pane's word selection stops, both ways.
  static const Bytes kStops = Bytes("<>,;:.?! \r\t") + '\x93' + '\x94' + '\xA0';
  std::vector<Bytes> words;
  std::unordered_set<Bytes> seen;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = text.find_first_not_of(kStops, i);
    if (start == Bytes::npos) break;
    std::size_t end = text.find_first_of(kStops, start);
    if (end == Bytes::npos) end = text.size();
    const Bytes token = text.substr(start, end - start);
    i = end;
    bool foreign = false;
    Bytes spoken;
    for (char ch : token) {
      const auto c = static_cast<unsigned char>(ch);
      if (c >= 0x80 || (c >= '0' && c <= '9')) foreign = true;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == ' ' || c == '\'' || c == '-')
        spoken += ch;
    }
    if (foreign) continue;
    const Bytes w = lumeran::CleanWord(spoken);
    if (w.empty() || !lumeran::IsEnglishWord(w)) continue;
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
}

}  // namespace builder
