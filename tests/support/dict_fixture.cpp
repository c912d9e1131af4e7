/*
 * Writes the raw dictionary files that the header describes: headword text files with CR LF lines,
 * entry files of encoded texts, and position files of little-endian 32-bit records. EncodeEntries
 * stores each distinct entry text once and returns 1-based byte positions. WriteMainDict pairs
 * those positions with running pane offsets, two longs per record, while WriteSecondDict writes
 * one long per record. Record counts and entry-file lengths can be forced away from the line count
 * through -1 sentinels, so tests can write short or padded files. Sectioned builds an ordered main
 * dictionary with letter lines, and SlotOf finds a line's slot.
 */
#include "support/dict_fixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "core/clean_word.h"
#include "core/coded_store.h"

namespace testsupport {

namespace {

void WriteFile(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Least significant byte first: 258 becomes the bytes 02 01 00 00.
void AppendLong(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out += static_cast<char>((u >> (8 * b)) & 0xFF);
}

// A negative or too-large count leaves the string whole, so -1 means the full file.
std::string Cut(std::string s, long long bytes) {
  if (bytes >= 0 && static_cast<std::size_t>(bytes) < s.size()) s.resize(static_cast<std::size_t>(bytes));
  return s;
}

// Encodes the entries back to back, each text once (lines with the same
// entry share it); returns the 1-based position of each line's entry (0
// without an entry).
std::vector<int> EncodeEntries(const std::vector<DictLine>& lines, bool terminate, std::string& coded) {
  std::vector<int> pos;
  pos.reserve(lines.size());
  std::unordered_map<std::string, int> stored;
  for (const DictLine& l : lines) {
    if (!l.has_entry) {
      pos.push_back(0);
      continue;
    }
    // The position is the encoded length so far plus one, taken before appending; a repeated text
    // fails to emplace and reuses the first position. For example, the first entry is at 1, and if
    // it encodes to 10 bytes the next new entry is at 11.
    auto [it, added] = stored.emplace(l.entry, static_cast<int>(coded.size()) + 1);
    // The CR is added before encoding, so it is encoded and counted like the text.
    if (added) coded += lumeran::EncodeText(terminate ? l.entry + "\r" : l.entry);
    pos.push_back(it->second);
  }
  return pos;
}

std::string HeadwordFile(const std::vector<DictLine>& lines) {
  std::string text;
  for (const DictLine& l : lines) text += l.key + "\r\n";
  return text;
}

// The section comes from the first byte of the cleaned key, and an empty cleaned key goes to 27,
// after all letter sections.
int SectionOf(const std::string& key) {
  const std::string clean = lumeran::CleanWord(key);
  if (clean.empty()) return 27;
  const auto c = static_cast<unsigned char>(clean[0]);
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  // These high bytes fold into sections 1, 5 and 15, as the header lists.
  if (c == 224 || c == 225 || c == 226) return 1;
  if (c == 232 || c == 233 || c == 234) return 5;
  if (c == 243 || c == 245) return 15;
  return 27;
}

}  // namespace

MainDictPositions WriteMainDict(const std::string& folder, const MainDictFiles& d) {
  MainDictPositions p;
  std::string avt;
  p.file_pos = EncodeEntries(d.lines, d.terminate_entries, avt);
  int offset = 0;
  for (const DictLine& l : d.lines) {
    // Each key counts its length plus one for its CR LF, so keys "a" and "ab" give offsets 2 and
    // 5: where the following line begins.
    offset += static_cast<int>(l.key.size()) + 1;
    p.pane_pos.push_back(offset);
  }
  std::string mtd;
  // -1 gives one record per line; a larger count pads with zero records and a smaller one drops
  // the tail.
  const long long records = d.mtd_records < 0 ? static_cast<long long>(d.lines.size()) : d.mtd_records;
  for (long long i = 0; i < records; ++i) {
    const bool line = i < static_cast<long long>(d.lines.size());
    AppendLong(mtd, line ? p.file_pos[static_cast<std::size_t>(i)] : 0);
    AppendLong(mtd, line ? p.pane_pos[static_cast<std::size_t>(i)] : 0);
  }
  WriteFile(folder, "datatu.txt", HeadwordFile(d.lines));
  WriteFile(folder, "data.mtd", mtd);
  WriteFile(folder, "data.avt", Cut(avt, d.avt_bytes));
  return p;
}

void WriteSecondDict(const std::string& folder, const SecondDictFiles& d) {
  std::string av;
  const std::vector<int> pos = EncodeEntries(d.lines, d.terminate_entries, av);
  std::string vt;
  const long long records = d.vt_records < 0 ? static_cast<long long>(d.lines.size()) : d.vt_records;
  for (long long i = 0; i < records; ++i)
    AppendLong(vt, i < static_cast<long long>(pos.size()) ? pos[static_cast<std::size_t>(i)] : 0);
  WriteFile(folder, "datatuD.txt", HeadwordFile(d.lines));
  WriteFile(folder, "dataD.vt", vt);
  WriteFile(folder, "dataD.av", Cut(av, d.av_bytes));
}

MainDictFiles Sectioned(const std::vector<DictLine>& words) {
  std::map<int, std::vector<DictLine>> sections;
  for (const DictLine& w : words) sections[SectionOf(w.key)].push_back(w);
  MainDictFiles d;
  // Section 27 gets no letter line. operator[] makes an empty section for letters with no words,
  // so every letter line is still written.
  for (int k = 1; k <= 27; ++k) {
    if (k <= 26) {
      const std::string letter(1, static_cast<char>('a' + k - 1));
      d.lines.push_back({letter, "letter " + letter});
    }
    std::vector<DictLine>& section = sections[k];
    // stable_sort keeps the input order of words whose cleaned keys are equal.
    std::stable_sort(section.begin(), section.end(), [](const DictLine& a, const DictLine& b) {
      return lumeran::CleanWord(a.key) < lumeran::CleanWord(b.key);
    });
    d.lines.insert(d.lines.end(), section.begin(), section.end());
  }
  return d;
}

int SlotOf(const MainDictFiles& d, const std::string& key) {
  // The first line with an exactly equal raw key wins; keys are not cleaned here.
  for (std::size_t i = 0; i < d.lines.size(); ++i)
    if (d.lines[i].key == key) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace testsupport
