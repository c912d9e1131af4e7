/*
 * Writes the two dictionary stores and reads them back for checking. Each store is a headword file
 * of CR LF ended lines, a file of little-endian 32-bit positions per line, and a text of encoded
 * entries each ended by CR. In the main store each record also holds a running PanePos, and lines
 * that share an entry point at one copy. The writers produce these files; the readers load them
 * with the program's own readers into views. The checkers test each view against what the
 * program's start-up and search rely on, ending by running the search on every headword.
 */
#include "lib/dictionary_files.h"

#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "core/clean_word.h"
#include "core/coded_store.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/vbrt.h"

namespace builder {

namespace fs = std::filesystem;

const Bytes kSecondPadKey(8, static_cast<char>(0xF5));

// Gives the letter section (1 to 26) that a cleaned key's first byte is searched in. The bytes a
// to z give 1 to 26, and a few bytes above 127 give 1, 5 or 15. Any other byte gives 0, which
// CheckMainDictionary searches over the whole list.
int LetterOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c == 224 || c == 225 || c == 226) return 1;
  if (c == 232 || c == 233 || c == 234) return 5;
  if (c == 243 || c == 245) return 15;
  return 0;
}

// Replays a binary search over 1-based slots whose keys are `cleaned`; a slot outside the list
// reads as an empty key. While hi exceeds lo by two or more, mid lies strictly between them, so lo
// and hi are compared only after the loop. There found_index ends on the first of them equal to w,
// else on the last whose key is not below w. Example: with keys a, b, c, d, w = c, lo 1 and hi 4,
// mid 2 holds b, so lo becomes 2; then mid 3 holds c and is found.
SearchResult SearchSlots(const std::vector<Bytes>& cleaned, const Bytes& w, long lo, long hi) {
  static const Bytes kEmpty;
  auto key = [&](long slot) -> const Bytes& {
    return slot >= 1 && static_cast<std::size_t>(slot) <= cleaned.size() ? cleaned[slot - 1] : kEmpty;
  };
  SearchResult r;
  while (hi != lo + 1) {
    if (hi <= lo) {  // the bounds cannot narrow: the program would loop here
      r.stuck = true;
      return r;
    }
    const long mid = (lo + hi) / 2;
    const Bytes& k = key(mid);
    if (w == k) {
      r.found = true;
      r.found_index = mid;
      hi = lo + 1;
      break;
    }
    if (lumeran::KeyLess(w, k))
      hi = mid;
    else
      lo = mid;
  }
  if (!r.found) {
    for (long i : {lo, hi}) {
      const Bytes& k = key(i);
      if (!lumeran::KeyLess(k, w)) r.found_index = i;  // w <= key
      if (w == k) {
        r.found = true;
        break;
      }
    }
  }
  return r;
}

namespace {

// Stores v at `at`, lowest byte first; `out` must already hold four bytes there.
void PutLe32(std::string& out, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[at + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
}

// Each byte goes through unsigned char, so bytes of 0x80 and above do not sign-extend into the
// higher bits. The caller must leave four bytes from `at`.
std::int32_t GetLe32(const std::string& s, std::size_t at) {
  std::uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + b])) << (8 * b);
  return static_cast<std::int32_t>(u);
}

std::string ProgramPath(const fs::path& dir, const char* name) { return (dir / name).string(); }

// Encodes each entry once, followed by its CR; returns the 1-based position
// of each entry's first byte. The encoder is a pure function, so the full
// size's tens of thousands of entries are encoded on several threads; the
// output is joined in order, the same whatever the number of threads.
std::vector<std::int32_t> EncodeEntries(const std::vector<Bytes>& entries, std::string& text) {
  std::vector<std::string> coded(entries.size());
  // Entries are dealt out in stride: thread t encodes entries t, t + threads, and so on into its
  // own slots of `coded`, so no two threads write the same string. Under 4,096 entries one thread
  // does all the work; otherwise the hardware's thread count is bounded to 1 to 8, where the lower
  // bound also covers a reported count of 0.
  const std::size_t threads =
      entries.size() < 4096 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (std::size_t e = t; e < entries.size(); e += threads) coded[e] = lumeran::EncodeText(entries[e] + '\r');
    });
  for (std::thread& th : pool) th.join();
  std::vector<std::int32_t> pos(entries.size());
  std::size_t size = text.size();
  for (const std::string& c : coded) size += c.size();
  text.reserve(size);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    // Positions are 1-based and count the bytes already in `text`: starting from an empty text,
    // coded sizes 5 and 7 give positions 1 and 6.
    pos[e] = static_cast<std::int32_t>(text.size() + 1);
    text += coded[e];
  }
  return pos;
}

std::string HeadwordFile(const std::vector<Bytes>& headwords) {
  std::string out;
  std::size_t size = 0;
  for (const Bytes& h : headwords) size += h.size() + 2;
  out.reserve(size);
  for (const Bytes& h : headwords) {
    out += h;
    out += "\r\n";
  }
  return out;
}

std::string ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads a headword file with the program's line reader, and notes where the
// bytes on disk do not end each line with CR LF.
bool ReadHeadwords(const fs::path& dir, const char* name, std::vector<Bytes>& keys, std::vector<long>& faults,
                   bool& trailing, Diagnostics& diags) {
  try {
    platform::LineReader reader;
    reader.Open(ProgramPath(dir, name));
    Bytes line;
    while (reader.ReadLine(line)) keys.push_back(line);
  } catch (const std::exception& e) {
    diags.Error({name, 0}, std::string("cannot be read: ") + e.what());
    return false;
  }
  const std::string raw = ReadRaw(dir / name);
  std::size_t at = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    at += keys[i].size();
    // The size test comes first because compare throws when at is past the end. An at equal to the
    // size compares an empty string and counts as a fault.
    if (at > raw.size() || raw.compare(at, 2, "\r\n") != 0) {
      faults.push_back(static_cast<long>(i + 1));
      // Resynchronise on what the line reader took as the terminator.
      at += (at < raw.size() && raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') ? 2 : 1;
    } else {
      at += 2;
    }
  }
  trailing = at < raw.size();
  return true;
}

// Reads each distinct position once; `keep_cr` as the corpus's reader does.
void ReadEntries(platform::RecordFile& text, const std::vector<std::int32_t>& pos, bool keep_cr,
                 std::vector<Bytes>& decoded, std::vector<std::size_t>& entry_of, std::vector<char>& starts) {
  // Lines sharing a position share one decoded entry: `seen` maps a position to its index in
  // `decoded`, and entry_of gives that index for each line.
  std::unordered_map<std::int32_t, std::size_t> seen;
  const long long length = text.LengthBytes();
  entry_of.resize(pos.size());
  starts.resize(pos.size());
  for (std::size_t i = 0; i < pos.size(); ++i) {
    const std::int32_t p = pos[i];
    auto it = seen.find(p);
    if (it == seen.end()) {
      it = seen.emplace(p, decoded.size()).first;
      decoded.push_back(lumeran::ReadCodedText(text, p, "\r", keep_cr));
    }
    entry_of[i] = it->second;
    // A position starts an entry when it is 1, or when the byte before it unscrambles to CR, the
    // terminator EncodeEntries puts after each entry. A position outside the text never counts as
    // a start.
    starts[i] = p == 1 || (p > 1 && p <= length && lumeran::UnscrambleByte(text.GetByte(p - 1)) == '\r');
  }
}

// Reports every missing file, not only the first.
bool AllPresent(const fs::path& dir, std::initializer_list<const char*> names, Diagnostics& diags) {
  bool ok = true;
  for (const char* name : names) {
    if (!platform::FileExists(ProgramPath(dir, name))) {
      diags.Error({name, 0}, "missing");
      ok = false;
    }
  }
  return ok;
}

// Caps the messages of each kind, so that a broken folder of 385,082 lines
// reports a readable list.
class Budget {
 public:
  explicit Budget(Diagnostics& diags, int per_kind = 20) : diags_(diags), per_kind_(per_kind) {}
  // Summaries are emitted when the Budget is destroyed, after every capped message and in the
  // alphabetical order of the kinds. With the default cap of 20, 25 messages of one kind give 20
  // messages plus "... and 5 more: kind". A kind that received any error is summarised as an
  // error.
  ~Budget() {
    for (const auto& [kind, n] : count_) {
      if (n > per_kind_) {
        const std::string msg = "... and " + std::to_string(n - per_kind_) + " more: " + kind;
        if (errors_.count(kind))
          diags_.Error({}, msg);
        else
          diags_.Warning({}, msg);
      }
    }
  }
  void Error(const std::string& kind, const Location& at, const std::string& msg) {
    errors_.insert(kind);
    // Errors and warnings given the same kind share one count.
    if (++count_[kind] <= per_kind_) diags_.Error(at, msg);
  }
  void Warning(const std::string& kind, const Location& at, const std::string& msg) {
    if (++count_[kind] <= per_kind_) diags_.Warning(at, msg);
  }

 private:
  Diagnostics& diags_;
  int per_kind_;
  std::map<std::string, int> count_;
  std::set<std::string> errors_;
};

bool BlankEdged(const Bytes& k) { return !k.empty() && (k.front() == ' ' || k.back() == ' '); }

// Upper-case letters count too, so a line A is counted among the letter lines and then reported
// for not being the lower-case letter.
bool IsOneLetterLine(const Bytes& k) {
  return k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z'));
}

// Runs the checks both headword files share: line-ending faults found by ReadHeadwords, trailing
// bytes, then empty, blank-edged and line-feed-holding keys, each kind under its own cap.
void CheckKeys(const std::vector<Bytes>& keys, const char* file, const std::vector<long>& faults, bool trailing,
               Budget& budget) {
  for (long slot : faults)
    budget.Error("lines not ended by CR LF", {file, slot}, "the line does not end with CR LF");
  if (trailing) budget.Error("bytes after the last line", {file, 0}, "bytes after the last CR LF");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Location at{file, static_cast<long>(i + 1)};
    const Bytes& k = keys[i];
    if (k.empty())
      budget.Error("empty lines", at, "empty headword line");
    else if (BlankEdged(k))
      budget.Error("blank-edged headwords", at, "headword " + Quote(k) + " begins or ends with a blank");
    if (k.find('\n') != Bytes::npos) budget.Error("line feeds", at, "line feed inside the headword");
  }
}

}  // namespace

void WriteMainDictionary(const fs::path& dir, const DictionaryData& data) {
  std::string avt;
  const std::vector<std::int32_t> entry_pos = EncodeEntries(data.entries, avt);
  // Eight bytes per headword line: first the 1-based start in data.avt of the line's entry, then
  // PanePos, the running total of headword lengths each plus one. For example, headwords a and ab
  // give PanePos 2 and 5. The at() calls throw if entry_of is shorter than the headwords or names
  // no entry.
  std::string mtd(8 * data.headwords.size(), '\0');
  std::int64_t pane = 0;
  for (std::size_t i = 0; i < data.headwords.size(); ++i) {
    pane += static_cast<std::int64_t>(data.headwords[i].size()) + 1;
    PutLe32(mtd, 8 * i, entry_pos.at(data.entry_of.at(i)));
    PutLe32(mtd, 8 * i + 4, static_cast<std::int32_t>(pane));
  }
  platform::WriteFileAtomically(ProgramPath(dir, "datatu.txt"), HeadwordFile(data.headwords));
  platform::WriteFileAtomically(ProgramPath(dir, "data.mtd"), mtd);
  platform::WriteFileAtomically(ProgramPath(dir, "data.avt"), avt);
}

void WriteSecondDictionary(const fs::path& dir, const DictionaryData& data) {
  std::string av;
  const std::vector<std::int32_t> entry_pos = EncodeEntries(data.entries, av);
  std::string vt(4 * data.headwords.size(), '\0');
  // Four bytes per headword line, holding only the entry's 1-based start in dataD.av.
  for (std::size_t i = 0; i < data.headwords.size(); ++i) PutLe32(vt, 4 * i, entry_pos.at(data.entry_of.at(i)));
  platform::WriteFileAtomically(ProgramPath(dir, "datatuD.txt"), HeadwordFile(data.headwords));
  platform::WriteFileAtomically(ProgramPath(dir, "dataD.vt"), vt);
  platform::WriteFileAtomically(ProgramPath(dir, "dataD.av"), av);
}

std::optional<MainDictionaryView> ReadMainDictionary(const fs::path& dir, Diagnostics& diags) {
  if (!AllPresent(dir, {"datatu.txt", "data.mtd", "data.avt"}, diags)) return std::nullopt;
  MainDictionaryView v;
  if (!ReadHeadwords(dir, "datatu.txt", v.keys, v.line_ending_faults, v.trailing_bytes, diags)) return std::nullopt;
  try {
    platform::RecordFile mtd;
    mtd.Open(ProgramPath(dir, "data.mtd"), 8);
    // Integer division drops a final partial record from the count.
    v.position_records = mtd.LengthBytes() / 8;
    const std::size_t n = v.keys.size();
    v.file_pos.resize(n);
    v.pane_pos.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Bytes rec = mtd.GetRecord(static_cast<long long>(i + 1));
      v.file_pos[i] = GetLe32(rec, 0);
      v.pane_pos[i] = GetLe32(rec, 4);
    }
    // Records beyond the headword lines are counted, for a warning, only when they are not all
    // zero.
    for (long long r = static_cast<long long>(n) + 1; r <= v.position_records; ++r)
      if (mtd.GetRecord(r) != Bytes(8, '\0')) ++v.nonzero_records_past_lines;
    platform::RecordFile avt;
    avt.Open(ProgramPath(dir, "data.avt"), 1);
    v.text_length = avt.LengthBytes();
    // The main dictionary's entries are kept with their CR, which CheckMainDictionary requires at
    // the end of each one; the second dictionary's entries are read without it.
    ReadEntries(avt, v.file_pos, true, v.decoded, v.entry_of, v.starts_entry);
  } catch (const std::exception& e) {
    diags.Error({"data.mtd", 0}, std::string("cannot be read: ") + e.what());
    return std::nullopt;
  }
  return v;
}

void CheckMainDictionary(const MainDictionaryView& v, Diagnostics& diags) {
  Budget budget(diags);
  const long n = static_cast<long>(v.keys.size());
  // An empty list returns at once, as the checks below read the first line.
  if (n == 0) {
    diags.Error({"datatu.txt", 0}, "no headword lines");
    return;
  }
  if (n > kMainLines)
    diags.Error({"datatu.txt", 0}, Thousands(n) + " lines: more than " + Thousands(kMainLines) +
                                       " (the start-up reads " + Thousands(kMainLines) + " positions, and more than " +
                                       Thousands(kMainLines + 1) + " lines end the program)");
  else if (n < kMainLinesForAllButtons)
    diags.Warning({"datatu.txt", 0}, Thousands(n) + " lines: fewer than " + Thousands(kMainLinesForAllButtons) +
                                         ", so the start-up's progress display leaves menu buttons hidden");
  CheckKeys(v.keys, "datatu.txt", v.line_ending_faults, v.trailing_bytes, budget);

  std::vector<Bytes> cleaned(v.keys.size());
  for (std::size_t i = 0; i < v.keys.size(); ++i) cleaned[i] = lumeran::CleanWord(v.keys[i]);

  // The letter lines, found as the loader finds them.
  std::vector<long> letters;
  // Letter lines are found on the raw keys, before cleaning.
  for (long i = 1; i <= n; ++i)
    if (IsOneLetterLine(v.keys[i - 1])) letters.push_back(i);
  bool sections_ok = letters.size() == 26;
  if (letters.size() > 27)
    diags.Error({"datatu.txt", 0}, std::to_string(letters.size()) +
                                       " one-letter lines: more than 27 end the program at start-up");
  else if (letters.size() != 26)
    diags.Error({"datatu.txt", 0}, std::to_string(letters.size()) +
                                       " one-letter lines: exactly 26 (a to z) open the letter sections");
  for (std::size_t k = 0; k < letters.size() && k < 26; ++k) {
    const Bytes want(1, static_cast<char>('a' + k));
    if (v.keys[letters[k] - 1] != want) {
      diags.Error({"datatu.txt", letters[k]},
                  "one-letter line " + Quote(v.keys[letters[k] - 1]) + " opens section " + std::to_string(k + 1) +
                      ", which must be the lower-case letter line " + Quote(want));
      sections_ok = false;
    }
  }
  // A list whose first line is not a fails the sections even when 26 letter lines are found
  // further down.
  if (v.keys[0] != "a") {
    diags.Error({"datatu.txt", 1}, "the first line must be the letter line \"a\"");
    sections_ok = false;
  }
  std::vector<long> start(28, n + 1);
  if (sections_ok) {
    for (int k = 1; k <= 26; ++k) start[k] = letters[k - 1];
    start[27] = n + 1;
    for (int k = 1; k <= 26; ++k) {
      const Bytes letter(1, static_cast<char>('a' + k - 1));
      if (start[k + 1] - start[k] < 2) {
        diags.Error({"datatu.txt", start[k]}, "the section of " + Quote(letter) +
                                                  " holds only its letter line: the program's search cannot "
                                                  "narrow a section of one line");
        sections_ok = false;
      }
      // The first headword of a section is compared with the section's letter line above it, so it
      // too must not sort before that letter.
      for (long i = start[k] + 1; i < start[k + 1]; ++i) {
        const Bytes& c = cleaned[i - 1];
        const Location at{"datatu.txt", i};
        if (c.empty()) {
          budget.Error("empty cleaned keys", at, "headword " + Quote(v.keys[i - 1]) + " cleans to an empty key");
          sections_ok = false;
          continue;
        }
        const int of = LetterOf(static_cast<unsigned char>(c[0]));
        if (of != k) {
          budget.Error("headwords in the wrong section", at,
                       "headword " + Quote(v.keys[i - 1]) + " (cleaned " + Quote(c) + ") stands in the section of " +
                           Quote(letter) + " but is searched " +
                           (of ? "in the section of " + Quote(Bytes(1, static_cast<char>('a' + of - 1)))
                               : std::string("over the whole list")));
          sections_ok = false;
        }
        if (lumeran::KeyLess(c, cleaned[i - 2])) {
          budget.Error("keys out of order", at,
                       "cleaned key " + Quote(c) + " sorts before " + Quote(cleaned[i - 2]) + " of the line above");
          sections_ok = false;
        }
      }
    }
  }
  for (long i = 1; i <= n; ++i)
    if (cleaned[i - 1].size() > kMaxTypedWord)
      budget.Warning("long headwords", {"datatu.txt", i},
                     "headword of " + std::to_string(cleaned[i - 1].size()) +
                         " characters: the headword pane's search word holds at most 50");

  // Positions and entries.
  if (v.position_records < n)
    diags.Error({"data.mtd", 0}, Thousands(v.position_records) + " records for " + Thousands(n) + " headword lines");
  if (v.nonzero_records_past_lines > 0)
    diags.Warning({"data.mtd", 0}, Thousands(v.nonzero_records_past_lines) + " records after the last line hold positions");
  std::int64_t pane = 0;
  std::vector<char> entry_checked(v.decoded.size(), 0);
  for (long i = 1; i <= n; ++i) {
    const Location at{"data.mtd", i};
    // PanePos is recomputed the same way WriteMainDictionary builds it.
    pane += static_cast<std::int64_t>(v.keys[i - 1].size()) + 1;
    if (v.pane_pos[i - 1] != pane)
      budget.Error("PanePos values", at,
                   "PanePos " + std::to_string(v.pane_pos[i - 1]) + ", expected " + std::to_string(pane) +
                       " (the lengths of lines 1 to " + std::to_string(i) + ", each + 1)");
    const std::int32_t fp = v.file_pos[i - 1];
    if (fp < 1 || fp > v.text_length) {
      budget.Error("FilePos values", at,
                   "FilePos " + std::to_string(fp) + " lies outside data.avt (1 to " + std::to_string(v.text_length) + ")");
      continue;
    }
    if (!v.starts_entry[i - 1])
      budget.Error("FilePos values", at, "FilePos " + std::to_string(fp) + " does not start an entry");
    const std::size_t e = v.entry_of[i - 1];
    // Lines that share an entry have it checked once, at the first such line, so the entry's
    // faults, including an odd count of #, are reported only there.
    if (entry_checked[e]) continue;
    entry_checked[e] = 1;
    const Bytes& text = v.decoded[e];
    if (text.empty() || text.back() != '\r')
      budget.Error("entries without CR", {"data.avt", fp},
                   "the entry of line " + std::to_string(i) + " is not ended by a CR");
    else if (text.size() == 1)
      budget.Warning("empty entries", {"data.avt", fp}, "the entry of line " + std::to_string(i) + " is empty");
    if (std::count(text.begin(), text.end(), '#') % 2 != 0)
      budget.Warning("unbalanced #", {"datatu.txt", i},
                     "odd number of \"#\" in the entry of " + Quote(v.keys[i - 1]) +
                         ": a blue run does not end where meant");
  }

  // The round trip: the program's search finds every headword.
  if (!sections_ok) return;
  for (long i = 1; i <= n; ++i) {
    const Bytes w = platform::LCase(cleaned[i - 1]);
    if (w != cleaned[i - 1]) {
      budget.Error("headwords not found", {"datatu.txt", i},
                   "headword " + Quote(v.keys[i - 1]) +
                       " is never found: the search lower-cases the word but not a one-character key");
      continue;
    }
    const int k = LetterOf(static_cast<unsigned char>(w[0]));
    const long lo = k ? start[k] : start[1];
    const long hi = k ? start[k + 1] - 1 : start[27] - 1;
    const SearchResult r = SearchSlots(cleaned, w, lo, hi);
    // Being found is not enough: the slot the search ends on must hold the word itself.
    if (!r.found || cleaned[r.found_index - 1] != w)
      budget.Error("headwords not found", {"datatu.txt", i},
                   "headword " + Quote(v.keys[i - 1]) + " is not found by the program's search" +
                       (r.stuck ? " (its bounds cannot narrow)" : ""));
  }
}

std::optional<SecondDictionaryView> ReadSecondDictionary(const fs::path& dir, Diagnostics& diags) {
  if (!AllPresent(dir, {"datatuD.txt", "dataD.vt", "dataD.av"}, diags)) return std::nullopt;
  SecondDictionaryView v;
  if (!ReadHeadwords(dir, "datatuD.txt", v.keys, v.line_ending_faults, v.trailing_bytes, diags)) return std::nullopt;
  try {
    platform::RecordFile vt;
    vt.Open(ProgramPath(dir, "dataD.vt"), 4);
    v.position_records = vt.LengthBytes() / 4;
    v.file_pos.resize(v.keys.size());
    for (std::size_t j = 0; j < v.keys.size(); ++j) v.file_pos[j] = vt.GetLong(static_cast<long long>(j + 1));
    platform::RecordFile av;
    av.Open(ProgramPath(dir, "dataD.av"), 1);
    v.text_length = av.LengthBytes();
    ReadEntries(av, v.file_pos, false, v.decoded, v.entry_of, v.starts_entry);
  } catch (const std::exception& e) {
    diags.Error({"dataD.vt", 0}, std::string("cannot be read: ") + e.what());
    return std::nullopt;
  }
  return v;
}

void CheckSecondDictionary(const SecondDictionaryView& v, Diagnostics& diags) {
  Budget budget(diags);
  const long n = static_cast<long>(v.keys.size());
  // Any other count is an error, but the checks below still run over the lines there are.
  if (n != kSecondLines)
    diags.Error({"datatuD.txt", 0}, Thousands(n) + " lines: the second dictionary needs exactly " + Thousands(kSecondLines) +
                                        " (its search always runs over slots 1 to " + Thousands(kSecondLines) + ")");
  CheckKeys(v.keys, "datatuD.txt", v.line_ending_faults, v.trailing_bytes, budget);
  if (v.position_records < n)
    diags.Error({"dataD.vt", 0}, Thousands(v.position_records) + " records for " + Thousands(n) + " headword lines");
  std::vector<Bytes> cleaned(v.keys.size());
  for (std::size_t j = 0; j < v.keys.size(); ++j) cleaned[j] = lumeran::CleanWord(v.keys[j]);
  // Order checks and the search go no further than kSecondLines slots; with fewer lines, the slots
  // past the list read as empty keys in SearchSlots.
  const long searched = std::min(n, kSecondLines);
  bool sorted = true;
  for (long j = 2; j <= searched; ++j) {
    if (lumeran::KeyLess(cleaned[j - 1], cleaned[j - 2])) {
      budget.Error("keys out of order", {"datatuD.txt", j},
                   "cleaned key " + Quote(cleaned[j - 1]) + " sorts before " + Quote(cleaned[j - 2]) +
                       " of the line above");
      sorted = false;
    }
  }
  for (long j = 1; j <= n; ++j) {
    const Location at{"dataD.vt", j};
    const std::int32_t fp = v.file_pos[j - 1];
    if (fp < 1 || fp > v.text_length) {
      budget.Error("positions", at,
                   "position " + std::to_string(fp) + " lies outside dataD.av (1 to " + std::to_string(v.text_length) + ")");
      continue;
    }
    if (!v.starts_entry[j - 1]) budget.Error("positions", at, "position " + std::to_string(fp) + " does not start an entry");
    // Entries here are decoded without their CR, so an entry holding a lone ? compares equal.
    if (v.decoded[v.entry_of[j - 1]] == "?")
      budget.Error("\"?\" entries", at, "the entry \"?\" would read as \"not found\"");
  }
  // An unsorted list is not searched, because a binary search over it would not reflect the
  // program's results; the empty-key check below is skipped along with it.
  if (!sorted) return;
  for (long j = 1; j <= searched; ++j) {
    if (cleaned[j - 1].empty()) {
      budget.Error("empty cleaned keys", {"datatuD.txt", j},
                   "headword " + Quote(v.keys[j - 1]) + " cleans to an empty key");
      continue;
    }
    const Bytes w = platform::LCase(cleaned[j - 1]);
    if (w != cleaned[j - 1]) {
      budget.Error("headwords not found", {"datatuD.txt", j},
                   "headword " + Quote(v.keys[j - 1]) +
                       " is never found: the search lower-cases the word but not a one-character key");
      continue;
    }
    // The search always spans slots 1 to kSecondLines, so the first and last slots are compared
    // only after its loop.
    const SearchResult r = SearchSlots(cleaned, w, 1, kSecondLines);
    if (!r.found || cleaned[r.found_index - 1] != w)
      budget.Error("headwords not found", {"datatuD.txt", j},
                   "headword " + Quote(v.keys[j - 1]) + " is not found by the program's search");
  }
}

}  // namespace builder
