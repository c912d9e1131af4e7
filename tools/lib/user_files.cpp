/*
 * Builds, checks and decodes the learner's own files: a settings file of 19 little-endian 32-bit
 * records, a word-list file of 24-byte records, an empty marker and an optional README copy. Parse
 * reads settings.txt and wordlist.tsv into settings_ and words_. Validate records which output
 * files already exist in keep_ and turns each word's list, entry and sentence into a byte position
 * through the shared reading and speaking list products. Write and Check rely on both, so Validate
 * must run before them. CheckFolder and Dump work from a built folder alone and locate each stored
 * position with SentenceAt over lists read from that folder.
 */
#include "lib/user_files.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "lib/lesson_corpora.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/vbrt.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsSource = "settings.txt";
constexpr const char* kWordsSource = "wordlist.tsv";
constexpr const char* kSettingsFile = "data.Kcu";
constexpr const char* kWordsFile = "data.c";
constexpr const char* kMarkerFile = "Yes1";
constexpr const char* kReadmeFile = "README.md";

std::string Num(long long n) { return std::to_string(n); }

// The settings by name, with their record numbers.
const std::map<std::string, int>& SettingRecords() {
  // Record numbers are 1-based. caret-unit1 to caret-unit9 map to records 11 to 19 (caret-unit4
  // gives 14), so the highest record is 19, matching kSettingsRecords. Records 3, 5 and 7 have no
  // name and stay 0.
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m = {{"caret-reading", 1},  {"sound", 2},          {"speed", 4},           {"runs", 6},
                                    {"caret-speaking", 8}, {"caret-analysis", 9}, {"caret-listening", 10}};
    for (int u = 1; u <= 9; ++u) m["caret-unit" + std::to_string(u)] = 10 + u;
    return m;
  }();
  return names;
}

// A record value's fault, or "".
std::string SettingFault(int record, long long v) {
  // The checks apply in order: record 2 only 0 or 1, and record 4 only 0 to 10. Every record,
  // these two included, must also fit a non-negative int32. For example, speed 11 gets the speed
  // message and runs -1 gets the caret message.
  if (record == 2 && v != 0 && v != 1) return "sound is 0 (off) or 1 (on)";
  if (record == 4 && (v < 0 || v > 10)) return "speed is a level from 1 to 10 (0: never set)";
  if (v < 0 || v > 0x7FFFFFFF) return "a caret or count is 0 or more";
  return "";
}

// Least significant byte first, through uint32, so 258 gives 02 01 00 00 and -1 gives FF FF FF FF.
std::string Le32(std::int32_t v) {
  std::string out(4, '\0');
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(b)] = static_cast<char>((u >> (8 * b)) & 0xFF);
  return out;
}

// Inverse of Le32. Callers keep at + 4 within s. The cast to unsigned char stops bytes of 0x80 or
// more from sign-extending before the shift.
std::int32_t GetLe32(const std::string& s, std::size_t at) {
  std::uint32_t u = 0;
  for (int b = 0; b < 4; ++b)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + static_cast<std::size_t>(b)])) << (8 * b);
  return static_cast<std::int32_t>(u);
}

std::string ReadRaw(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Strips spaces only, not tabs. An empty or all-blank input gives an empty result, so a padded
// record "cat" plus 17 blanks gives "cat".
Bytes Trim(const Bytes& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == Bytes::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The sentence k of an entry as a word-list position reads it back.
Bytes ExpectedContext(const LessonSource& s, long k) {
  Bytes t = k == 1 ? s.title : s.sentences[static_cast<std::size_t>(k - 2)].text;
  for (char& c : t)
    if (c == '|') c = ' ';
  return t;
}

// One accepted wordlist.tsv line. list holds 1 or 22 as written, and position stays 0 until
// Validate resolves it.
struct ChosenWord {
  long line = 0;
  Bytes word;
  int list = 1;
  long entry = 0, sentence = 0;
  std::int32_t position = 0;
};

// Where a position of data.c lies in the lists: the entry and sentence whose
// first byte it is, or {0, 0}.
std::pair<long, long> SentenceAt(const ListFacts& facts, const ListStore& store, long entries, std::int64_t pos) {
  std::set<std::int32_t> done;
  for (long i = 1; i <= entries; ++i) {
    if (facts.heading[static_cast<std::size_t>(i - 1)]) continue;
    if (!done.insert(store.index[static_cast<std::size_t>(i - 1)]).second) continue;
    const auto& sfp = facts.tables[static_cast<std::size_t>(i - 1)].sentence_file_pos;
    for (std::size_t k = 0; k < sfp.size(); ++k)
      if (sfp[k] == pos) return {i, static_cast<long>(k + 1)};
  }
  return {0, 0};
}

// The lists of a built folder, checked quietly, for the word list's checks.
struct FolderLists {
  std::optional<ListStore> store[2];
  ListFacts facts[2];
};
// Each list's diagnostics go to a local that is discarded, so a broken list adds no message here.
// A store whose check yields no tables is dropped, and callers then leave positions in that list
// unchecked.
FolderLists ReadFolderLists(const fs::path& dir) {
  FolderLists f;
  const ListShape* shapes[2] = {&ReadingShape(), &SpeakingShape()};
  for (int l = 0; l < 2; ++l) {
    Diagnostics quiet;
    f.store[l] = ReadListStore(dir, *shapes[l], quiet);
    if (f.store[l]) f.facts[l] = CheckListStore(*f.store[l], *shapes[l], quiet, [](long, long) { return Place{}; });
    if (f.store[l] && f.facts[l].tables.empty()) f.store[l].reset();
  }
  return f;
}

// The faults of a data.c image against the lists (messages name data.c's
// records): length, unique words, positions at sentence starts.
void CheckWordFile(const std::string& bytes, const FolderLists& lists, Diagnostics& diags, bool as_warnings,
                   const std::string& what) {
  // Every message is keyed to a data.c record and prefixed by what. The same checks serve as
  // errors for a built folder and as warnings for a kept learner file.
  auto report = [&](long record, const std::string& m) {
    if (as_warnings)
      diags.Warning({kWordsFile, record}, what + m);
    else
      diags.Error({kWordsFile, record}, what + m);
  };
  // A trailing partial record is reported at record 0. The loop below then reads only whole
  // 24-byte records and ignores the rest.
  if (bytes.size() % kWordRecord != 0)
    report(0, Num(static_cast<long long>(bytes.size())) + " bytes: not a whole number of 24-byte records");
  std::set<Bytes> seen;
  const ListShape* shapes[2] = {&ReadingShape(), &SpeakingShape()};
  for (std::size_t r = 0; (r + 1) * kWordRecord <= bytes.size(); ++r) {
    const long rec = static_cast<long>(r + 1);
    const Bytes word = Trim(bytes.substr(r * kWordRecord, kWordBytes));
    const std::int32_t pos = GetLe32(bytes, r * kWordRecord + kWordBytes);
    if (word.empty()) report(rec, "an empty word");
    if (!seen.insert(platform::LCase(word)).second) report(rec, "the word " + Quote(word) + " is listed twice");
    // The sign picks the list: a stored -1500 looks for position 1500 in the speaking list, and
    // 1500 looks in the reading list.
    const int l = pos < 0 ? 1 : 0;
    if (!lists.store[l]) continue;
    const std::pair<long, long> at = SentenceAt(lists.facts[l], *lists.store[l], shapes[l]->entries,
                                                pos < 0 ? -static_cast<std::int64_t>(pos) : pos);
    if (at.first == 0)
      report(rec, "the position of " + Quote(word) + " (" + Num(pos) + ") is not the start of a sentence in " +
                      shapes[l]->text_file);
  }
}

// A corpus whose outputs are never overwritten once present. Its state runs from Parse through
// Validate and Write to Check.
class UserFiles : public Corpus {
 public:
  std::string Name() const override { return "learner's files"; }
  std::vector<std::string> OutputFiles() const override { return {kSettingsFile, kWordsFile, kMarkerFile}; }
  std::vector<std::string> WrittenFiles() const override { return written_; }
  // Either source is enough to take part. Parse then reports the other one as missing.
  bool HasSources(const SourceSet& s) const override { return s.Has(kSettingsSource) || s.Has(kWordsSource); }

  // readme_ is reset so an earlier run's copy does not carry over. An empty readme option means
  // nothing is copied, and settings_ is refilled with 19 zeros so records without a line stay 0.
  void Parse(BuildContext& ctx) override {
    readme_.reset();
    const fs::path& readme = ctx.options().readme;
    if (!readme.empty()) {
      if (fs::is_regular_file(readme))
        readme_ = ReadRaw(readme);
      else
        ctx.diags().Error({readme.string(), 0}, "the README to copy into the folder was not found");
    }
    settings_.assign(kSettingsRecords, 0);
    words_.clear();
    ParseSettings(ctx);
    ParseWords(ctx);
  }

  void Validate(BuildContext& ctx) override {
    const fs::path out = fs::absolute(ctx.options().out_dir);
    // keep_ is taken against the absolute output folder before anything is written. Write and
    // Check treat a file found there as the learner's and skip it.
    for (const char* f : {kSettingsFile, kWordsFile, kMarkerFile}) keep_[f] = fs::exists(out / f);
    // Either product is null when that list is not built. A word that needs it is then an error
    // rather than a lookup.
    const ListProduct* lists[2] = {ctx.Shared<ListProduct>(kReadingProduct), ctx.Shared<ListProduct>(kSpeakingProduct)};
    Diagnostics& d = ctx.diags();
    for (ChosenWord& w : words_) {
      const Location at = ctx.At(kWordsSource, w.line);
      const ListProduct* list = lists[w.list == 1 ? 0 : 1];
      if (!list) {
        d.Error(at, std::string("the ") + (w.list == 1 ? "reading" : "speaking") +
                        " list is not part of this build, so the position cannot be found");
        continue;
      }
      const long n = list->shape->entries;
      if (w.entry < 1 || w.entry > n) {
        d.Error(at, "entry " + Num(w.entry) + ": the list has entries 1 to " + Num(n));
        continue;
      }
      if (list->facts.heading[static_cast<std::size_t>(w.entry - 1)]) {
        d.Error(at, "entry " + Num(w.entry) + " is a heading, which the tutor never opens");
        continue;
      }
      const LessonTables& t = list->facts.tables[static_cast<std::size_t>(w.entry - 1)];
      if (w.sentence < 1 || w.sentence > t.Sentences()) {
        d.Error(at, "sentence " + Num(w.sentence) + ": entry " + Num(w.entry) + " has sentences 1 (its title) to " +
                        Num(t.Sentences()));
        continue;
      }
      // sentence_file_pos is 0-based while w.sentence starts at 1. Speaking positions are negated,
      // so sentence 3 of a speaking entry at byte 1200 stores -1200.
      const std::int64_t pos = t.sentence_file_pos[static_cast<std::size_t>(w.sentence - 1)];
      w.position = static_cast<std::int32_t>(w.list == 1 ? pos : -pos);
      // Only a warning. This is a lower-case substring search, so "cat" also matches inside
      // "catch".
      const Bytes context =
          platform::LCase(ExpectedContext(*list->sources[static_cast<std::size_t>(w.entry - 1)], w.sentence));
      if (context.find(platform::LCase(w.word)) == Bytes::npos)
        d.Warning(at, "the word " + Quote(w.word) + " does not occur in its sentence " + Quote(context));
    }
  }

  // Settings become 19 × 4 = 76 bytes. Words are written in wordlist.tsv order, and README.md,
  // unlike the other three, is written whenever one was loaded.
  void Write(const fs::path& dir, BuildContext&) override {
    written_.clear();
    if (!keep_[kSettingsFile]) {
      std::string bytes;
      for (std::int32_t v : settings_) bytes += Le32(v);
      platform::WriteFileAtomically((dir / kSettingsFile).string(), bytes);
      written_.push_back(kSettingsFile);
    }
    if (!keep_[kWordsFile]) {
      std::string bytes;
      for (const ChosenWord& w : words_) bytes += WordRecord(w.word, w.position);
      platform::WriteFileAtomically((dir / kWordsFile).string(), bytes);
      written_.push_back(kWordsFile);
    }
    if (!keep_[kMarkerFile]) {
      platform::WriteFileAtomically((dir / kMarkerFile).string(), "");
      written_.push_back(kMarkerFile);
    }
    if (readme_) {
      platform::WriteFileAtomically((dir / kReadmeFile).string(), *readme_);
      written_.push_back(kReadmeFile);
    }
  }

  // Everything written is read back: the README byte for byte, each settings record through a
  // RecordFile of 4-byte records, and each word record with the sentence at its position.
  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    if (readme_ && ReadRaw(dir / kReadmeFile) != *readme_) d.Error({kReadmeFile, 0}, "does not read back as copied");
    const fs::path out = fs::absolute(ctx.options().out_dir);
    if (!keep_[kSettingsFile]) {
      platform::RecordFile kcu;
      kcu.Open((dir / kSettingsFile).string(), 4);
      for (int r = 1; r <= kSettingsRecords; ++r)
        if (kcu.GetLong(r) != settings_[static_cast<std::size_t>(r - 1)])
          d.Error({kSettingsFile, r}, "record " + Num(r) + " does not read back as written");
    }
    const ListProduct* lists[2] = {ctx.Shared<ListProduct>(kReadingProduct), ctx.Shared<ListProduct>(kSpeakingProduct)};
    if (!keep_[kWordsFile]) {
      platform::RecordFile c;
      c.Open((dir / kWordsFile).string(), static_cast<int>(kWordRecord));
      // Must be exactly words × 24 bytes. For example, 3 words give 72.
      if (c.LengthBytes() != static_cast<long long>(words_.size() * kWordRecord))
        d.Error({kWordsFile, 0}, "does not hold one record per word");
      for (std::size_t i = 0; i < words_.size(); ++i) {
        const ChosenWord& w = words_[i];
        const Bytes rec = c.GetRecord(static_cast<long long>(i + 1));
        const std::int32_t pos = GetLe32(rec, kWordBytes);
        const ListProduct& list = *lists[pos < 0 ? 1 : 0];
        platform::RecordFile text;
        text.Open((dir / list.shape->text_file).string(), 1);
        // The sentence is read from the written text file at the absolute position and must equal
        // ExpectedContext for the entry and sentence given in wordlist.tsv.
        const Bytes context = ReadContextSentence(LoopOverFile(text), pos < 0 ? -static_cast<long long>(pos) : pos);
        const Bytes want = ExpectedContext(*list.sources[static_cast<std::size_t>(w.entry - 1)], w.sentence);
        if (Trim(rec.substr(0, kWordBytes)) != w.word || context != want)
          d.Error(ctx.At(kWordsSource, w.line), "the word list's record " + Num(static_cast<long long>(i + 1)) +
                                                    " reads back as " + Quote(Trim(rec.substr(0, kWordBytes))) +
                                                    " with the sentence " + Quote(context) + ", not " + Quote(want));
      }
    } else if (fs::exists(out / kWordsFile) && (lists[0] || lists[1])) {
      // The learner's own list against the new lists: a position that no
      // longer starts a sentence shows a wrong context sentence.
      FolderLists now;
      // Only the lists of this build are copied in. An absent one stays empty, so positions in it
      // are not checked.
      for (int l = 0; l < 2; ++l)
        if (lists[l]) {
          now.store[l] = lists[l]->store;
          now.facts[l] = lists[l]->facts;
        }
      CheckWordFile(ReadRaw(out / kWordsFile), now, d, true, "the learner's word list: ");
    }
    auto state = [&](const char* f, const std::string& made) {
      return std::string(f) +
             (keep_[f] ? ": kept (the output folder has the learner's own; never overwritten)" : ": written " + made);
    };
    // settings_[1] is record 2 (sound) and settings_[3] is record 4 (speed).
    ctx.Report(
        state(kSettingsFile, "from settings.txt (sound " + Num(settings_[1]) + ", speed " + Num(settings_[3]) + ")") +
        "; " + state(kWordsFile, "from wordlist.tsv (" + Num(static_cast<long long>(words_.size())) + " words)") +
        "; " + state(kMarkerFile, "(empty)") + (readme_ ? "; README.md copied" : ""));
  }

  // Only whole 4-byte records are checked, up to 19, so a short file checks fewer. data.c is
  // checked as errors against the lists read from the same folder.
  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    if (fs::exists(dir / kSettingsFile)) {
      const std::string kcu = ReadRaw(dir / kSettingsFile);
      for (int r = 1; r <= kSettingsRecords && static_cast<std::size_t>(r) * 4 <= kcu.size(); ++r) {
        const std::string fault = SettingFault(r, GetLe32(kcu, static_cast<std::size_t>(r - 1) * 4));
        if (!fault.empty()) diags.Error({kSettingsFile, r}, "record " + Num(r) + ": " + fault);
      }
    }
    if (fs::exists(dir / kWordsFile)) CheckWordFile(ReadRaw(dir / kWordsFile), ReadFolderLists(dir), diags, false, "");
  }

  // Settings come out in the map's name order, skipping records that hold 0 or lie past the file's
  // end. A word whose position starts no sentence is kept as a "#!" line instead of a row.
  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics&) const override {
    std::vector<std::string> written;
    fs::create_directories(out);
    if (fs::exists(dir / kSettingsFile)) {
      const std::string kcu = ReadRaw(dir / kSettingsFile);
      std::string text = "#! settings decoded from data.Kcu (records that hold 0 left out)\n";
      for (const auto& [name, r] : SettingRecords()) {
        if (static_cast<std::size_t>(r) * 4 > kcu.size()) continue;
        const std::int32_t v = GetLe32(kcu, static_cast<std::size_t>(r - 1) * 4);
        if (v != 0) text += name + " " + Num(v) + "\n";
      }
      platform::WriteFileAtomically((out / kSettingsSource).string(), text);
      written.push_back(kSettingsSource);
    }
    if (fs::exists(dir / kWordsFile)) {
      const std::string c = ReadRaw(dir / kWordsFile);
      const FolderLists lists = ReadFolderLists(dir);
      const ListShape* shapes[2] = {&ReadingShape(), &SpeakingShape()};
      std::string text = "#! word list decoded from data.c: word, list, entry, sentence\n";
      for (std::size_t r = 0; (r + 1) * kWordRecord <= c.size(); ++r) {
        const Bytes word = Trim(c.substr(r * kWordRecord, kWordBytes));
        const std::int32_t pos = GetLe32(c, r * kWordRecord + kWordBytes);
        const int l = pos < 0 ? 1 : 0;
        std::pair<long, long> at{0, 0};
        if (lists.store[l])
          at = SentenceAt(lists.facts[l], *lists.store[l], shapes[l]->entries,
                          pos < 0 ? -static_cast<std::int64_t>(pos) : pos);
        if (at.first)
          text += platform::codepage::X1ToUtf8(word) + "\t" + Num(shapes[l]->number) + "\t" + Num(at.first) + "\t" +
                  Num(at.second) + "\n";
        else
          text +=
              "#! " + platform::codepage::X1ToUtf8(word) + " at position " + Num(pos) + ", which starts no sentence\n";
      }
      platform::WriteFileAtomically((out / kWordsSource).string(), text);
      written.push_back(kWordsSource);
    }
    return written;
  }

 private:
  // A trailing CR is dropped for CRLF files, and "#!" lines and blank lines are skipped. Each line
  // is checked in order for an unknown name, then a value that is not one whole number (such as
  // "7x" or an extra token), then a repeat, then a range fault. A malformed line therefore does
  // not claim its name; "speed 7" stores 7 in settings_[3].
  void ParseSettings(BuildContext& ctx) {
    const std::optional<std::string> content = ctx.sources().Read(kSettingsSource);
    if (!content) {
      ctx.diags().Error(ctx.At(kSettingsSource), "missing");
      return;
    }
    std::istringstream lines(*content);
    std::string line;
    std::set<std::string> seen;
    for (long no = 1; std::getline(lines, line); ++no) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("#!", 0) == 0 || line.find_first_not_of(" \t") == std::string::npos) continue;
      std::istringstream in(line);
      std::string name, value, rest;
      in >> name >> value;
      const Location at = ctx.At(kSettingsSource, no);
      const auto it = SettingRecords().find(name);
      char* end = nullptr;
      const long long v = std::strtoll(value.c_str(), &end, 10);
      if (it == SettingRecords().end()) {
        ctx.diags().Error(at, "unknown setting " + Quote(name) +
                                  " (sound, speed, runs, caret-reading, caret-speaking, caret-analysis, "
                                  "caret-listening, caret-unit1 to caret-unit9)");
      } else if (value.empty() || *end != '\0' || (in >> rest)) {
        ctx.diags().Error(at, "a line is \"<setting> <whole number>\"");
      } else if (!seen.insert(name).second) {
        ctx.diags().Error(at, "setting " + name + " given twice");
      } else if (const std::string fault = SettingFault(it->second, v); !fault.empty()) {
        ctx.diags().Error(at, fault);
      } else {
        settings_[static_cast<std::size_t>(it->second - 1)] = static_cast<std::int32_t>(v);
      }
    }
  }

  // Each row needs exactly four fields. The word goes through ToPaneText first, so the length and
  // case checks below see pane bytes.
  void ParseWords(BuildContext& ctx) {
    const std::optional<std::string> content = ctx.sources().Read(kWordsSource);
    if (!content) {
      ctx.diags().Error(ctx.At(kWordsSource), "missing");
      return;
    }
    std::set<Bytes> seen;
    for (const TsvRow& row : SplitTsv(*content)) {
      const Location at = ctx.At(kWordsSource, row.line);
      if (row.fields.size() != 4) {
        ctx.diags().Error(at, "a line is word<TAB>list (1 or 22)<TAB>entry<TAB>sentence");
        continue;
      }
      TextRules rules;
      rules.what = "word";
      std::optional<Bytes> word = ToPaneText(row.fields[0], at, ctx.diags(), rules);
      if (!word) continue;
      ChosenWord w;
      w.line = row.line;
      w.word = *word;
      // The whole field must parse, and an empty field is rejected, so "12" passes while "" and
      // "12a" fail.
      auto number = [&](const std::string& s, long* out) {
        char* end = nullptr;
        *out = std::strtol(s.c_str(), &end, 10);
        return !s.empty() && *end == '\0';
      };
      long list = 0;
      if (!number(row.fields[1], &list) || (list != 1 && list != 22) || !number(row.fields[2], &w.entry) ||
          !number(row.fields[3], &w.sentence)) {
        ctx.diags().Error(at, "the list is 1 (reading) or 22 (speaking); entry and sentence are whole numbers");
        continue;
      }
      w.list = static_cast<int>(list);
      if (w.word.empty() || Trim(w.word) != w.word) {
        ctx.diags().Error(at, "the word is empty or has blanks at its ends");
        continue;
      }
      // The limit is in pane bytes, matching the 20-byte field that WordRecord pads or cuts.
      if (w.word.size() > kWordBytes) {
        ctx.diags().Error(at, "the word " + Quote(w.word) + " has " + Num(static_cast<long long>(w.word.size())) +
                                  " characters: the tutor keeps words of at most 20");
        continue;
      }
      if (w.word[0] != 'I' && platform::LCase(w.word) != w.word) {
        ctx.diags().Error(at, "the tutor stores a word in lower case unless it begins with \"I\": write " +
                                  Quote(platform::LCase(w.word)));
        continue;
      }
      // Compared in lower case, so "i" after "I" counts as a repeat.
      if (!seen.insert(platform::LCase(w.word)).second) {
        ctx.diags().Error(at, "the word " + Quote(w.word) + " is listed twice (the tutor compares in lower case)");
        continue;
      }
      words_.push_back(std::move(w));
    }
  }

  // settings_ is indexed by record - 1, keep_ is keyed by output file name, and readme_ is empty
  // when no README is copied.
  std::vector<std::int32_t> settings_;
  std::vector<ChosenWord> words_;
  std::map<std::string, bool> keep_;
  std::vector<std::string> written_;
  std::optional<std::string> readme_;
};

}  // namespace

// The word is cut or blank-padded to 20 bytes and followed by the position in 4 little-endian
// bytes, 24 bytes in all. "cat" with -1200 gives "cat", 17 blanks and then the bytes of -1200.
std::string WordRecord(const Bytes& word, std::int32_t position) {
  std::string rec = word.substr(0, kWordBytes);
  rec.resize(kWordBytes, ' ');
  return rec + Le32(position);
}

std::unique_ptr<Corpus> MakeUserFiles() { return std::make_unique<UserFiles>(); }

}  // namespace builder
