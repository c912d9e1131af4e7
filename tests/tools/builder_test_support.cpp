/*
 * Helpers for the builder tests: reading the small fixture and sample sources into memory,
 * splitting TSV text, formatting diagnostics, and LoadedDictionaries, which reads a built folder's
 * key lines and position records into vectors when constructed. FindWord and FindWordD search
 * those vectors through Search, which cleans each key as it reads it, while Entry and EntryD
 * reopen the entry file on every call and decode from the stored FilePos. Slots are 1-based
 * throughout, so slot s is at index s - 1.
 */
#include "tools/builder_test_support.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/clean_word.h"
#include "core/coded_store.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/vbrt.h"

namespace buildertest {

namespace fs = std::filesystem;

// The source root comes from the LUMERAN_SOURCE_DIR macro.
fs::path SmallFixtureDir() { return fs::path(LUMERAN_SOURCE_DIR) / "tests/tools/fixtures/small"; }

// Reads in binary mode, so CR LF pairs and all other bytes come back unchanged.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

builder::SourceFiles SmallFixture() {
  builder::SourceFiles files;
  for (const char* rel : {"dict/main.tsv", "dict/second.tsv"}) files[rel] = ReadFile(SmallFixtureDir() / rel);
  return files;
}

// Lines are split at LF only; blank lines and lines starting with "#!" are skipped, and the text
// before the first tab is the headword, so "cat\tcon mèo" gives ("cat", "con mèo") and a line with
// no tab gives an empty entry.
std::vector<std::pair<std::string, std::string>> TsvRows(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.rfind("#!", 0) == 0) continue;
    const auto tab = line.find('\t');
    rows.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
  }
  return rows;
}

std::string Errors(const builder::Diagnostics& d) {
  std::string s;
  for (const auto& e : d.errors()) s += e.Format() + "\n";
  return s;
}

std::string Warnings(const builder::Diagnostics& d) {
  std::string s;
  for (const auto& w : d.warnings()) s += w.Format() + "\n";
  return s;
}

builder::BuildResult BuildSources(const builder::SourceFiles& sources, const fs::path& out, bool speech) {
  builder::BuildOptions o;
  o.sources = sources;
  o.out_dir = out;
  o.size = builder::Size::kTiny;
  o.partial = true;
  o.speech = speech;
  return builder::Build(o);
}

builder::SourceFiles SampleSources(const std::vector<std::string>& prefixes) {
  const fs::path root = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
  builder::SourceFiles files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    // Relative path with forward slashes, matched against each prefix as a leading substring.
    const std::string rel = e.path().lexically_relative(root).generic_string();
    for (const std::string& p : prefixes)
      if (rel.rfind(p, 0) == 0) files[rel] = ReadFile(e.path());
  }
  return files;
}

// If conversion fails, the whole result is a single "?".
Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value_or("?"); }

std::int32_t Le32At(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  // Assembles the bytes low byte first: 02 00 00 00 gives 2.
  for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
  return static_cast<std::int32_t>(u);
}

namespace {
// FindWord's binary and final steps, each compared key cleaned as it is read.
std::pair<bool, long> Search(const std::vector<Bytes>& keys, const Bytes& w, long lo, long hi) {
  auto key = [&](long slot) {
    // A slot outside 1..size reads as an empty key instead of indexing out of range.
    return slot >= 1 && slot <= static_cast<long>(keys.size()) ? lumeran::CleanWord(keys[slot - 1]) : Bytes();
  };
  long found_index = 0;
  int guard = 0;
  // Halves [lo, hi] until the two bounds are adjacent; crossed bounds or more than 64 steps report
  // not found.
  while (hi != lo + 1) {
    if (hi <= lo || ++guard > 64) return {false, 0};
    const long mid = (lo + hi) / 2;
    const Bytes k = key(mid);
    if (w == k) return {true, mid};
    if (w < k)
      hi = mid;
    else
      lo = mid;
  }
  // Checks lo, then hi; found_index keeps the last of them not less than w, so a miss still
  // returns a position (or 0).
  for (long i : {lo, hi}) {
    const Bytes k = key(i);
    if (w <= k) found_index = i;
    if (w == k) return {true, i};
  }
  return {false, found_index};
}
}  // namespace

// Each of the first single-letter alphabetic lines, in file order, sets letter_start[1],
// letter_start[2] and so on to its slot; letter_start[0] stays 0.
LoadedDictionaries::LoadedDictionaries(const fs::path& dir) : dir_(dir) {
  platform::LineReader lines;
  lines.Open((dir / "datatu.txt").string());
  Bytes line;
  letter_start.assign(28, 0);
  int k = 0;
  while (lines.ReadLine(line)) {
    keys.push_back(line);
    if (line.size() == 1 && std::isalpha(static_cast<unsigned char>(line[0])) && k < 27)
      letter_start[++k] = static_cast<long>(keys.size());
  }
  // The sentinel one past the last slot closes section 26.
  letter_start[27] = static_cast<long>(keys.size()) + 1;
  platform::RecordFile mtd;
  mtd.Open((dir / "data.mtd").string(), 8);
  // Always loads 385,082 records, whatever the key count, copying FilePos and PanePos in native
  // byte order.
  for (long i = 1; i <= 385082; ++i) {
    const Bytes rec = mtd.GetRecord(i);
    std::int32_t a = 0, b = 0;
    std::memcpy(&a, rec.data(), 4);
    std::memcpy(&b, rec.data() + 4, 4);
    file_pos.push_back(a);
    pane_pos.push_back(b);
  }
  platform::LineReader lines_d;
  lines_d.Open((dir / "datatuD.txt").string());
  while (keys_d.size() < 12239 && lines_d.ReadLine(line)) keys_d.push_back(line);
  platform::RecordFile vt;
  vt.Open((dir / "dataD.vt").string(), 4);
  for (std::size_t j = 1; j <= keys_d.size(); ++j) file_pos_d.push_back(vt.GetLong(static_cast<long long>(j)));
}

// Only lower-cases the word; the keys are cleaned inside Search. The first byte picks the section:
// 'c' (99) gives k = 3, and bytes 224 to 226, 232 to 234, and 243 and 245 go to sections 1, 5 and
// 15. Any other first byte searches from the first letter line to the last key.
std::pair<bool, long> LoadedDictionaries::FindWord(const Bytes& word) const {
  const Bytes w = platform::LCase(word);
  if (w.empty()) return {false, 0};
  const auto c = static_cast<unsigned char>(w[0]);
  int k = 0;
  if (c >= 'a' && c <= 'z') k = c - 96;
  else if (c == 224 || c == 225 || c == 226) k = 1;
  else if (c == 232 || c == 233 || c == 234) k = 5;
  else if (c == 243 || c == 245) k = 15;
  const long lo = k ? letter_start[k] : letter_start[1];
  const long hi = k ? letter_start[k + 1] - 1 : letter_start[27] - 1;
  return Search(keys, w, lo, hi);
}

Bytes LoadedDictionaries::Entry(long slot) const {
  platform::RecordFile avt;
  avt.Open((dir_ / "data.avt").string(), 1);
  // Reads from the slot's FilePos through the CR, which is kept in the result.
  return lumeran::ReadCodedText(avt, file_pos[slot - 1], "\r", true);
}

std::pair<bool, long> LoadedDictionaries::FindWordD(const Bytes& word) const {
  const Bytes w = platform::LCase(word);
  if (w.empty()) return {false, 0};
  // The range is fixed at 1..12238 whatever keys_d holds; missing slots read as empty keys.
  return Search(keys_d, w, 1, 12238);
}

Bytes LoadedDictionaries::EntryD(long slot) const {
  platform::RecordFile av;
  av.Open((dir_ / "dataD.av").string(), 1);
  // Unlike Entry, the result carries no trailing CR.
  return lumeran::ReadCodedText(av, file_pos_d[slot - 1], "\r", false);
}

}  // namespace buildertest
