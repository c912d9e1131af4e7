/*
 * Builds the analysis-note records for reading entries 4 to 14 from the source files
 * analysis/004.txt to 014.txt, one record per entry. AnalysisCorpus is driven in order: Parse
 * reads each source file into a FileNotes slot and sets ok_, Validate encodes the records into
 * store_ and keeps their plain form in records_, Write saves store_, and Check reads the written
 * files back. Check then compares each record's note count with the segment count the reading list
 * yields. Validate relies on ok_ from Parse, and Write and Check rely on store_ and records_ from
 * Validate, so the calls must come in that order. CheckFolder and Dump work from an existing data
 * folder alone, without a parse.
 */
#include "lib/analysis_notes.h"

#include <cstdio>
#include <sstream>

#include "core/coded_store.h"
#include "core/lesson_text.h"
#include "core/text_at_caret.h"
#include "exercises/question_store.h"
#include "exercises/sentence_analysis.h"
#include "lib/lesson_store.h"
#include "lib/source_text.h"
#include "lib/topics.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr char kCR = '\r';
constexpr long kTopics = 357;

std::string Num(long long n) { return std::to_string(n); }

// A line is a topic reference only when its first byte is "?"; an empty line never is.
bool IsReference(const Bytes& line) { return !line.empty() && line[0] == '?'; }

// The entry of a file name "NNN.txt" in the analysis folder, 0 for another
// name, -1 for a number outside the eleven entries.
long EntryOfFile(const std::string& leaf) {
  // Only seven-character names ending ".txt" with three digits are entries: "004.txt" gives 4,
  // "015.txt" gives -1 since 15 reaches 4 + 11, and "4.txt" or "abc.txt" give 0.
  if (leaf.size() != 7 || leaf.compare(3, 4, ".txt") != 0) return 0;
  long n = 0;
  for (int k = 0; k < 3; ++k) {
    const char c = leaf[static_cast<std::size_t>(k)];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  if (n < kFirstAnalysisEntry || n >= kFirstAnalysisEntry + kAnalysisRecords) return -1;
  return n;
}

// The record as the tutor's reader gives it: without its "@", each "?" that
// opens a line turned into the grave accent.
Bytes ReadForm(const Bytes& stored) {
  // Only a "?" right after a CR is turned into the mark, so a "?" at the record's first byte stays
  // as it is. Copying stops at the first "@". For example " a\r?5\r@" becomes " a\r`5\r".
  Bytes out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    if (c == '@') break;
    if (c == '?' && i > 0 && stored[i - 1] == kCR) c = lumeran::kTopicRefMark;
    out += c;
  }
  return out;
}

// The two files in memory: the coded text and records 1..11.
struct NoteStore {
  Bytes text;
  std::vector<std::int32_t> index;
};

// ReadIndexedText reports its own problems into diags; here a failure only turns into nullopt.
std::optional<NoteStore> ReadNoteStore(const fs::path& dir, Diagnostics& diags) {
  NoteStore s;
  if (!ReadIndexedText(dir, kAnalysisIndexFile, kAnalysisTextFile, kAnalysisRecords, ", one per analysis lesson", s.index, s.text, diags)) return std::nullopt;
  return s;
}

// Record r read with the tutor's reader from the text file in `dir`.
Bytes ReadRecord(const fs::path& dir, std::int32_t index_value) {
  platform::RecordFile file;
  file.Open((dir / kAnalysisTextFile).string(), 1);
  return lumeran::ReadNoteRecord(file, index_value);
}

// Every record inside the text file and ended by "@" before the end.
void CheckRecordsEnded(const NoteStore& store, Diagnostics& diags) {
  for (long r = 1; r <= kAnalysisRecords; ++r) {
    const std::int32_t v = store.index[static_cast<std::size_t>(r - 1)];
    const Location at{kAnalysisTextFile, 0};
    // An index value equal to the text size is outside too, since no byte starts there.
    if (v < 0 || v >= static_cast<std::int32_t>(store.text.size())) {
      diags.Error(at, "record " + Num(r) + " starts outside the file (" + Num(v) + ")");
      continue;
    }
    bool ended = false;
    // The scan is started at v + 1 and returns false to stop at the first "@". If the text runs
    // out first, ended stays false and the record is reported.
    LoopOverBytes(store.text)(static_cast<long long>(v) + 1, [&](std::uint8_t b, std::string_view, long long) {
      if (b == '@') ended = true;
      return !ended;
    });
    if (!ended) diags.Error(at, "record " + Num(r) + " is not ended by \"@\"");
  }
}

// The segment count of every analysis entry of the reading list in `dir`
// (index entry - kFirstAnalysisEntry); nullopt when the list is not there.
std::optional<std::vector<long>> SegmentCounts(const fs::path& dir) {
  // Both files of the reading list must be present in `dir`. Otherwise nullopt tells the caller
  // that notes cannot be matched to segments.
  if (!platform::FileExists((dir / ReadingShape().index_file).string()) ||
      !platform::FileExists((dir / ReadingShape().text_file).string()))
    return std::nullopt;
  platform::RecordFile index;
  index.Open((dir / ReadingShape().index_file).string(), 4);
  std::vector<long> counts;
  // Counts are pushed for entries 4 to 14 in order, so counts[k] belongs to record k + 1.
  for (long e = kFirstAnalysisEntry; e < kFirstAnalysisEntry + kAnalysisRecords; ++e)
    counts.push_back(CountAnalysisSegments(dir / ReadingShape().text_file, index.GetLong(e)));
  return counts;
}

class AnalysisCorpus : public Corpus {
 public:
  std::string Name() const override { return "analysis notes"; }
  std::vector<std::string> OutputFiles() const override { return {kAnalysisIndexFile, kAnalysisTextFile}; }
  // In a partial build this decides whether the corpus runs at all: one source under "analysis/"
  // is enough.
  bool HasSources(const SourceSet& s) const override {
    const std::string prefix = std::string(kAnalysisSourceDir) + "/";
    for (const std::string& rel : s.List())
      if (rel.rfind(prefix, 0) == 0) return true;
    return false;
  }

  void Parse(BuildContext& ctx) override {
    // Each Parse starts with one empty slot per record and a fresh ok_.
    files_.assign(static_cast<std::size_t>(kAnalysisRecords), std::nullopt);
    ok_ = true;
    Diagnostics& d = ctx.diags();
    const std::string prefix = std::string(kAnalysisSourceDir) + "/";
    for (const std::string& rel : ctx.sources().List()) {
      if (rel.rfind(prefix, 0) != 0) continue;
      const std::string leaf = rel.substr(prefix.size());
      // Notes for authors (README.md) stand beside the files.
      if (leaf.size() < 4 || leaf.compare(leaf.size() - 4, 4, ".txt") != 0) continue;
      // This first loop only reports stray names. Files in range are read by name in the loop
      // below, so each appears there exactly once.
      const long entry = EntryOfFile(leaf);
      if (entry == 0) {
        d.Warning(ctx.At(rel), "not an analysis lesson (004.txt to 014.txt): left out");
      } else if (entry < 0) {
        d.Error(ctx.At(rel), "the analysis lessons are reading entries 4 to 14 (004.txt to 014.txt)");
        ok_ = false;
      }
    }
    // Entries are fetched by their generated names, which also catches entries that have no file.
    for (long entry = kFirstAnalysisEntry; entry < kFirstAnalysisEntry + kAnalysisRecords; ++entry) {
      const std::string rel = AnalysisFile(entry);
      const std::optional<std::string> content = ctx.sources().Read(rel);
      if (!content) {
        // A fixture may leave lessons without notes; the tutor's lessons
        // each need theirs.
        if (!ctx.options().partial) {
          d.Error(ctx.At(rel), "missing: reading entry " + Num(entry) + " is an analysis lesson and needs a note for "
                                   "each of its segments");
          ok_ = false;
        }
        continue;
      }
      ParseFile(ctx, entry, rel, *content);
    }
  }

  void Validate(BuildContext& ctx) override {
    if (!ok_) return;
    Diagnostics& d = ctx.diags();
    const TopicProduct* topics = ctx.Shared<TopicProduct>(kTopicsProduct);
    store_ = NoteStore{};
    records_.clear();
    for (std::size_t k = 0; k < files_.size(); ++k) {
      // A slot without a file stores "@" alone, which the tutor's reader gives back as an empty
      // record. Each index value is the text size before the record is appended, so it is the
      // offset of that record's encoded bytes.
      const Bytes record = files_[k] ? StoredAnalysisRecord(files_[k]->notes) : Bytes("@");
      records_.push_back(record);
      store_.index.push_back(static_cast<std::int32_t>(store_.text.size()));
      store_.text += lumeran::EncodeText(record);
      // The title check needs the shared topic product; when it is absent the check is skipped.
      if (!files_[k] || !topics) continue;
      // A title is written into the note in place of its reference: a "|" or
      // "^" in it would be read as a label or the end of the note.
      for (const AnalysisNote& n : files_[k]->notes)
        for (const Bytes& line : n.lines) {
          if (!IsReference(line)) continue;
          const long t = lumeran::DigitsToNumber(line);
          // Out-of-range numbers were already reported by ParseFile against 1 to kTopics, so they
          // are only passed over here.
          if (t < 1 || t > static_cast<long>(topics->titles.size())) continue;
          const Bytes& title = topics->titles[static_cast<std::size_t>(t - 1)].title;
          if (title.find_first_of("|^") != Bytes::npos)
            d.Error(ctx.At(files_[k]->rel, n.line), "topic " + Num(t) + "'s title holds \"|\" or \"^\", which the note "
                                                    "would read as a label or as its end");
        }
    }
  }

  void Write(const fs::path& dir, BuildContext&) override {
    // Only store_ is written, as Validate built it.
    WriteIndexedText(dir, kAnalysisIndexFile, kAnalysisTextFile, store_.index, store_.text);
  }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    const std::optional<NoteStore> read = ReadNoteStore(dir, d);
    if (!read) return;
    // The comparison is byte for byte against store_. A mismatch ends the check, because offsets
    // into unequal text would mean nothing.
    if (read->text != store_.text || read->index != store_.index) {
      d.Error({kAnalysisTextFile, 0}, "the written files do not read back as written");
      return;
    }
    CheckRecordsEnded(*read, d);
    const std::optional<std::vector<long>> segments = SegmentCounts(dir);
    if (!segments) {
      d.Error(ctx.At(kAnalysisSourceDir), "the notes belong to reading entries 4 to 14: build them with the reading "
                                          "list (reading/)");
      return;
    }
    long total_segments = 0, total_notes = 0;
    for (long r = 1; r <= kAnalysisRecords; ++r) {
      const std::size_t k = static_cast<std::size_t>(r - 1);
      const long entry = r + kFirstAnalysisEntry - 1;
      // The tutor's reader must return exactly ReadForm of the source record. For example "
      // a\r?5\r@" must read back as " a\r`5\r".
      const Bytes record = ReadRecord(dir, read->index[k]);
      if (record != ReadForm(records_[k])) {
        d.Error(ctx.At(AnalysisFile(entry)), "the notes do not read back as their source");
        continue;
      }
      const long notes = static_cast<long>(lumeran::SplitNotes(record).size());
      const long segs = (*segments)[k];
      total_segments += segs;
      // An entry with no source file still adds its segments to the total but adds no notes, and
      // its count is not compared.
      if (!files_[k]) {
        ctx.Report("analysis notes: entry " + Num(entry) + ": " + Num(segs) + " segments, no notes");
        continue;
      }
      total_notes += notes;
      const auto& file = *files_[k];
      if (notes != segs) {
        const long line = file.notes.empty() ? 0 : file.notes.back().line;
        d.Error(ctx.At(file.rel, line), Num(notes) + " notes, but reading entry " + Num(entry) + " has " + Num(segs) +
                                            " analysis segments: one note for each, in their order");
      }
      ctx.Report("analysis notes: entry " + Num(entry) + ": " + Num(segs) + " segments, " + Num(notes) + " notes");
    }
    ctx.Report("analysis notes: " + Num(total_segments) + " segments, " + Num(total_notes) + " notes; " +
               kAnalysisTextFile + " " + Thousands(static_cast<long long>(store_.text.size())) + " bytes");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    const std::optional<NoteStore> read = ReadNoteStore(dir, diags);
    if (!read) return;
    CheckRecordsEnded(*read, diags);
    // Any error already held in diags skips the segment comparison, including an error from
    // another corpus.
    if (diags.HasErrors()) return;
    const std::optional<std::vector<long>> segments = SegmentCounts(dir);
    if (!segments) return;
    for (long r = 1; r <= kAnalysisRecords; ++r) {
      const std::size_t k = static_cast<std::size_t>(r - 1);
      const Bytes record = ReadRecord(dir, read->index[k]);
      const long notes = static_cast<long>(lumeran::SplitNotes(record).size());
      // An empty record is a lesson without notes.
      if (record.empty() || notes == (*segments)[k]) continue;
      diags.Error({kAnalysisTextFile, 0}, "record " + Num(r) + ": " + Num(notes) + " notes, but reading entry " +
                                              Num(r + kFirstAnalysisEntry - 1) + " has " + Num((*segments)[k]) +
                                              " analysis segments");
    }
  }

  // Turns each non-empty record back into a source file. The record is split into notes at "^" and
  // into lines at CR. The first line of a note becomes "== label", later empty lines are dropped,
  // and a leading grave mark becomes "?" again. For example " My name\r| x\r`102\r" gives "== My
  // name", "| x" and "?102". The files are written through the codepage conversion back to UTF-8.
  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<NoteStore> read = ReadNoteStore(dir, diags);
    if (!read) return {};
    fs::create_directories(out / kAnalysisSourceDir);
    std::vector<std::string> written;
    for (long r = 1; r <= kAnalysisRecords; ++r) {
      const Bytes record = ReadRecord(dir, read->index[static_cast<std::size_t>(r - 1)]);
      if (record.empty()) continue;
      std::string src;
      // The first character is never shown; the notes follow it.
      std::istringstream notes(record.substr(1));
      std::string note;
      while (std::getline(notes, note, '^')) {
        std::istringstream lines(note);
        std::string line;
        bool first = true;
        while (std::getline(lines, line, kCR)) {
          if (!line.empty() && line[0] == lumeran::kTopicRefMark) line[0] = '?';
          if (first)
            src += "== " + platform::codepage::X1ToUtf8(line) + "\n";
          else if (!line.empty())
            src += platform::codepage::X1ToUtf8(line) + "\n";
          first = false;
        }
        // An empty note, such as the text between "^^", yields no line at all, so it is written as
        // a bare "==".
        if (first) src += "==\n";
      }
      const std::string rel = AnalysisFile(r + kFirstAnalysisEntry - 1);
      platform::WriteFileAtomically((out / rel).string(), src);
      written.push_back(rel);
    }
    return written;
  }

 private:
  struct FileNotes {
    std::string rel;
    std::vector<AnalysisNote> notes;
  };

  // Fills the slot of `entry` with the notes of one file. Any line that breaks a rule sets ok_ to
  // false and is left out. Header lines with a bad label are still kept as notes, so the following
  // lines attach to them and the note count stays in step with the file.
  void ParseFile(BuildContext& ctx, long entry, const std::string& rel, const std::string& content) {
    Diagnostics& d = ctx.diags();
    FileNotes file;
    file.rel = rel;
    std::istringstream in(content);
    std::string line;
    // The number counts every physical line, including comments and blank lines, so each
    // diagnostic names the line an author sees.
    for (long no = 1; std::getline(in, line); ++no) {
      // CRLF files are accepted by dropping the CR before anything else.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("#!", 0) == 0) continue;
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      const Location at = ctx.At(rel, no);
      const bool header = line.rfind("==", 0) == 0;
      std::string body = header ? line.substr(2) : line;
      // "== My name" and "==My name" both give the label "My name"; a bare "==" gives an empty
      // label.
      if (header && !body.empty() && body[0] == ' ') body.erase(0, 1);
      TextRules rules;
      rules.what = header ? "label" : "note line";
      // ToPaneText reports its own errors, so a failed conversion only needs ok_ cleared here.
      std::optional<Bytes> text = ToPaneText(body, at, d, rules);
      if (!text) {
        ok_ = false;
        continue;
      }
      // These checks run on the converted pane bytes, which are what the tutor will read.
      if (text->find(lumeran::kTopicRefMark) != Bytes::npos) {
        d.Error(at, "\"`\" cannot stand in a note: the hint box takes it for a topic reference (write a line \"?n\")");
        ok_ = false;
        continue;
      }
      if (text->find('^') != Bytes::npos) {
        d.Error(at, "\"^\" cannot stand in a note: it ends the note (start the next one with \"==\")");
        ok_ = false;
        continue;
      }
      if (header) {
        if (!text->empty() && (*text)[0] == '?') {
          d.Error(at, "a label line cannot start with \"?\"");
          ok_ = false;
        } else if (text->find('|') != Bytes::npos) {
          d.Error(at, "\"|\" cannot stand in a label line: it would move the labels of the note on");
          ok_ = false;
        }
        AnalysisNote n;
        n.line = no;
        n.label = *text;
        file.notes.push_back(std::move(n));
        continue;
      }
      if (file.notes.empty()) {
        d.Error(at, "text before the first note: a note starts with a line \"== label\"");
        ok_ = false;
        continue;
      }
      // "?102" gives topic 102. "?0", or any number above kTopics, is rejected.
      if (IsReference(*text)) {
        const long t = lumeran::DigitsToNumber(*text);
        if (t < 1 || t > kTopics) {
          d.Error(at, "\"?\" at the start of a line refers to a structure topic: topic " + Num(t) +
                          " is outside 1 to " + Num(kTopics));
          ok_ = false;
          continue;
        }
      }
      file.notes.back().lines.push_back(*text);
    }
    // This is only a warning, so a lone label still counts as one note.
    for (const AnalysisNote& n : file.notes)
      if (n.lines.empty())
        d.Warning(ctx.At(rel, n.line), "a note without lines shows the note of the first segment");
    if (file.notes.empty()) {
      d.Error(ctx.At(rel), "no note: entry " + Num(entry) + " needs one for each of its segments");
      ok_ = false;
    }
    // The slot is entry - 4, so entry 14 fills slot 10.
    files_[static_cast<std::size_t>(entry - kFirstAnalysisEntry)] = std::move(file);
  }

  // One slot per record; nullopt means the entry had no source file.
  std::vector<std::optional<FileNotes>> files_;
  // Cleared by any rule broken in Parse, and read by Validate to skip all encoding.
  bool ok_ = true;
  // Built by Validate from files_; Write saves it and Check compares the read-back files with it.
  NoteStore store_;
  // The records before encoding, kept for Check's read-back comparison.
  std::vector<Bytes> records_;
};

}  // namespace

std::string AnalysisFile(long entry) {
  char name[16];
  // Entry 4 gives "analysis/004.txt". The "%03ld" pads to three digits, matching what EntryOfFile
  // accepts.
  std::snprintf(name, sizeof name, "%03ld.txt", entry);
  return std::string(kAnalysisSourceDir) + "/" + name;
}

// Two notes, "a" with line "x" and "b" with line "?7", give " a\rx^b\r?7\r@". An empty list gives
// " @".
Bytes StoredAnalysisRecord(const std::vector<AnalysisNote>& notes) {
  Bytes record = " ";
  for (std::size_t k = 0; k < notes.size(); ++k) {
    if (k > 0) record += '^';
    record += notes[k].label;
    for (const Bytes& line : notes[k].lines) record += kCR + line;
    // A reference runs to its line end.
    if (!notes[k].lines.empty() && IsReference(notes[k].lines.back())) record += kCR;
  }
  record += '@';
  return record;
}

// The entry text is loaded and prepared the same way as the tutor does before it is cut. The cut
// starts two characters past the title's line end. For example, a first CR at 9 means the cut
// starts at 11; with no CR it starts at the text size + 2.
long CountAnalysisSegments(const fs::path& list_text_file, std::int32_t index_value) {
  platform::RecordFile file;
  file.Open(list_text_file.string(), 1);
  Bytes item = lumeran::ReadLessonText(file, index_value);
  Bytes bar = item;
  lumeran::PrepExerciseText(bar, item);
  // The lesson pane's title selection runs from the start up to the first
  // line end; the analysis starts two characters after it.
  const std::size_t cr = item.find(kCR);
  const auto title = static_cast<std::int32_t>(cr == Bytes::npos ? item.size() : cr);
  return static_cast<long>(lumeran::CutSegments(bar, title + 2).size());
}

// Writes the source layout that ParseFile reads, one "== label" line per note followed by its
// lines.
std::string AnalysisSourceFile(const std::vector<AnalysisNoteSource>& notes) {
  std::string s;
  for (const AnalysisNoteSource& n : notes) {
    s += "== " + n.label + "\n";
    for (const std::string& line : n.lines) s += line + "\n";
  }
  return s;
}

std::unique_ptr<Corpus> MakeAnalysisNotes() { return std::make_unique<AnalysisCorpus>(); }

}  // namespace builder
