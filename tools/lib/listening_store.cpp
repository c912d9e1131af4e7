/*
 * Turns the nine listening lesson sources into the tutor's listening store (an index of item
 * offsets plus encoded text) and checks it. Parse fills items_ and rels_ from lesson1.txt to
 * lesson9.txt and clears ok_ on any source error. Validate builds store_ and facts_ from those
 * items, re-reads them and checks transcripts against the reading list when that product is
 * shared. Write and Check then use store_ and facts_, so they rely on Validate having run after
 * Parse. CheckFolder and Dump work on an existing folder without sources, and Dump writes the
 * store back out as lesson files in the source layout.
 */
#include "lib/listening_store.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "core/coded_store.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "lessons/listening.h"
#include "lib/lesson_corpora.h"
#include "lib/recordings.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/vbrt.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr char kCR = '\r';
constexpr int kChoices = 4;
// Five parts per item: the transcript followed by the four choices.
constexpr std::size_t kParts = 1 + kChoices;
constexpr long kMaxSegment = 32767;
// The shared item of the records past the last lesson.
constexpr const char* kPaddingBody = "Unused item.\rUnused item.\rUnused choice.\rUnused choice.\rUnused choice.";

std::string Num(long long n) { return std::to_string(n); }

// The lesson number of a name "lessonL.txt", 0 for any other name, -1 for a
// lesson name with a number the store does not have (or leading zeros).
int LessonNumber(const std::string& leaf) {
  // At least 11 characters are "lesson", one digit and ".txt". The digits are whatever lies
  // between them. "lesson3.txt" gives 3, "lesson12.txt" and "lesson03.txt" give -1, "lessonx.txt"
  // gives 0.
  if (leaf.rfind("lesson", 0) != 0 || leaf.size() < 11 || leaf.compare(leaf.size() - 4, 4, ".txt") != 0) return 0;
  const std::string digits = leaf.substr(6, leaf.size() - 10);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  if (digits.size() != 1 || digits[0] == '0') return -1;
  return digits[0] - '0';
}

// Splits at the first blank; both sides must be non-empty and all digits. "3 12" passes, while "3
// 12" fails because the second side starts with a blank.
bool HeaderWellFormed(const Bytes& h) {
  const std::size_t blank = h.find(' ');
  if (blank == Bytes::npos || blank == 0 || blank + 1 >= h.size()) return false;
  const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(std::string_view(h).substr(0, blank)) && digits(std::string_view(h).substr(blank + 1));
}

// The unencoded record layout: header, then CR before each part, ended by "@". Lesson 3 segment 7
// gives "3 7\r<transcript>\r<c1>\r<c2>\r<c3>\r<c4>@".
Bytes StoredItem(const ListeningItemSource& item) {
  Bytes s = Num(item.lesson) + " " + Num(item.segment) + kCR + item.transcript;
  for (const Bytes& c : item.choices) s += kCR + c;
  return s + "@";
}

// Sentence k of a lesson as the learner hears it: without the paragraph's
// Tab and the line break, blanks trimmed.
Bytes PlainSentence(const LessonTables& t, long k) {
  Bytes s;
  for (const char c : t.Sentence(k))
    if (c != '\t' && c != kCR) s += c;
  return platform::Trim(s);
}

// The transcript of an item against the sentence its segment plays.
void CheckTranscript(const LessonTables& t, int lesson, long segment, const Bytes& transcript, const Location& at,
                     Diagnostics& diags) {
  // Lesson L is reading entry 399+L. Sentence 1 of an entry is its title, so segment s plays
  // sentence s+1; for example, lesson 2 segment 1 is sentence 2 of entry 401.
  const long entry = 399 + lesson;
  const long k = segment + 1;
  if (k > t.Sentences()) {
    diags.Error(at, "segment " + Num(segment) + " plays no sentence of reading entry " + Num(entry) + " (it has " +
                        Num(t.Sentences() - 1) + " sentences after its title)");
    return;
  }
  const Bytes sentence = PlainSentence(t, k);
  if (sentence != platform::Trim(transcript))
    diags.Error(at, "the transcript " + Quote(transcript) + " is not what segment " + Num(segment) +
                        " plays: sentence " + Num(k) + " of reading entry " + Num(entry) + " is " + Quote(sentence));
}

// Each real item's segment against the boundaries of its recording.
void CheckSegments(const std::vector<ListeningItemRead>& items, const fs::path& datas, Diagnostics& diags,
                   const ListeningPlaceOf& place) {
  // Segment bounds are read once per lesson. An empty optional caches a recording with no DataS
  // entry, so that lesson is not read again.
  std::map<int, std::optional<std::vector<std::int32_t>>> bounds;
  for (std::size_t r = 0; r < items.size(); ++r) {
    const ListeningItemRead& it = items[r];
    // Padding (lesson 0), out-of-range lessons and segment 0 are reported by CheckListeningStore,
    // not here.
    if (it.lesson < 1 || it.lesson > kListeningLessons || it.segment < 1) continue;
    auto found = bounds.find(it.lesson);
    if (found == bounds.end()) found = bounds.emplace(it.lesson, ReadSegmentBounds(datas, it.lesson)).first;
    if (!found->second) {
      diags.Error(place(static_cast<long>(r + 1)),
                  "recording " + Num(it.lesson) + " has no entry in DataS: the item has no segment to play");
      continue;
    }
    const long count = static_cast<long>(found->second->size());
    // Segments count from 1, so a recording with count bounds plays segments 1 to count.
    if (it.segment > count)
      diags.Error(place(static_cast<long>(r + 1)), "segment " + Num(it.segment) + " of recording " + Num(it.lesson) +
                                                       ", which has " + Num(count) + " segments: it plays nothing");
  }
}

class ListeningCorpus : public Corpus {
 public:
  std::string Name() const override { return "listening store"; }
  std::vector<std::string> OutputFiles() const override { return {kListeningIndexFile, kListeningTextFile}; }
  bool HasSources(const SourceSet& s) const override {
    const std::string prefix = std::string(kListeningSourceDir) + "/";
    for (const std::string& rel : s.List())
      if (rel.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Clears all state, so every Parse starts fresh and a repeated build does not add items twice.
  void Parse(BuildContext& ctx) override {
    items_.clear();
    rels_.clear();
    ok_ = true;
    Diagnostics& d = ctx.diags();
    const std::string prefix = std::string(kListeningSourceDir) + "/";
    for (const std::string& rel : ctx.sources().List()) {
      if (rel.rfind(prefix, 0) != 0) continue;
      const int n = LessonNumber(rel.substr(prefix.size()));
      // Other names in the folder are only warned about. A lesson name with a number outside 1 to
      // 9, or with a leading zero, fails the build.
      if (n == 0) {
        d.Warning(ctx.At(rel), "not a listening lesson (lesson1.txt to lesson9.txt): left out");
      } else if (n < 0) {
        d.Error(ctx.At(rel), "the listening lessons are lesson1.txt to lesson9.txt");
        ok_ = false;
      }
    }
    // Every lesson is required; a missing file is an error, not a skip.
    for (int lesson = 1; lesson <= kListeningLessons; ++lesson) {
      const std::string rel = ListeningLessonFile(lesson);
      const std::optional<std::string> content = ctx.sources().Read(rel);
      if (!content) {
        d.Error(ctx.At(rel), "missing: the listening list offers lessons 1 to 9, and each needs at least one item");
        ok_ = false;
        continue;
      }
      ParseLesson(ctx, lesson, rel, *content);
    }
  }

  void Validate(BuildContext& ctx) override {
    // Parse errors leave items_ incomplete, so nothing is assembled from them.
    if (!ok_) return;
    Diagnostics& d = ctx.diags();
    // Too many items cannot fit in the fixed record count, and AssembleListeningStore would write
    // past it.
    if (static_cast<long>(items_.size()) > kListeningItems) {
      d.Error(ctx.At(kListeningSourceDir), Num(static_cast<long long>(items_.size())) +
                                               " items: the listening store has " + Num(kListeningItems) + " records");
      return;
    }
    store_ = AssembleListeningStore(items_);
    const ListeningPlaceOf place = [&](long r) { return Place(ctx, r); };
    facts_ = CheckListeningStore(store_, d, place);
    // The store must read back as the sources say.
    for (std::size_t r = 0; r < items_.size() && r < facts_.items.size(); ++r)
      CompareWithSource(items_[r], facts_.items[r], Place(ctx, static_cast<long>(r + 1)), d);
    const ListProduct* reading = ctx.Shared<ListProduct>(kReadingProduct);
    // Report uses this flag to say whether the transcripts were checked.
    transcripts_checked_ = reading != nullptr;
    if (reading)
      for (std::size_t r = 0; r < items_.size(); ++r) {
        const ListeningItemSource& it = items_[r];
        // The table index is 398+lesson: the 0-based position of reading entry 399+lesson.
        CheckTranscript(reading->facts.tables[static_cast<std::size_t>(398 + it.lesson)], it.lesson, it.segment,
                        it.transcript, Place(ctx, static_cast<long>(r + 1)), d);
      }
  }

  // Writes the store_ built in Validate.
  void Write(const fs::path& dir, BuildContext&) override { WriteListeningStore(dir, store_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    const std::optional<ListeningStoreFiles> read = ReadListeningStore(dir, d);
    if (!read) return;
    // A byte-for-byte comparison with what Validate built, so any difference in writing stops the
    // item checks.
    if (read->text != store_.text || read->index != store_.index) {
      d.Error({kListeningTextFile, 0}, "the written files do not read back as written");
      return;
    }
    platform::RecordFile file;
    // Items are re-read from the text file on disk, not from the bytes in memory, so the
    // comparison covers the written file.
    file.Open((dir / kListeningTextFile).string(), 1);
    const TokenLoop loop = LoopOverFile(file);
    for (std::size_t r = 0; r < items_.size(); ++r)
      CompareWithSource(items_[r], ReadListeningItem(loop, read->index[r]), Place(ctx, static_cast<long>(r + 1)), d);
    // The recordings written by this build, when it has them.
    const bool with_recordings = fs::exists(dir / "DataS");
    // Uses facts_ from Validate; those records match the files, as the comparison above showed.
    if (with_recordings) CheckSegments(facts_.items, dir / "DataS", d, [&](long r) { return Place(ctx, r); });
    Report(ctx, with_recordings);
  }

  // Without sources, every problem is placed at the text file. Transcripts are checked only when
  // the reading list in the same folder can be read and has a full index; problems reading that
  // list go to a throwaway Diagnostics.
  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    const std::optional<ListeningStoreFiles> read = ReadListeningStore(dir, diags);
    if (!read) return;
    const ListeningFacts facts = CheckListeningStore(*read, diags, [](long) { return Location{kListeningTextFile, 0}; });
    if (fs::exists(dir / "DataS"))
      CheckSegments(facts.items, dir / "DataS", diags, [](long) { return Location{kListeningTextFile, 0}; });
    Diagnostics ignored;
    const std::optional<ListStore> list = ReadListStore(dir, ReadingShape(), ignored);
    if (!list || static_cast<long>(list->index.size()) < 2 * ReadingShape().entries) return;
    const TokenLoop lessons = LoopOverBytes(list->text);
    for (std::size_t r = 0; r < facts.items.size(); ++r) {
      const ListeningItemRead& it = facts.items[r];
      // parts[0] is the transcript, so records whose body did not split are skipped.
      if (it.lesson < 1 || it.lesson > kListeningLessons || it.parts.empty()) continue;
      const LessonTables t = ReadLessonTables(lessons, list->index[static_cast<std::size_t>(398 + it.lesson)]);
      CheckTranscript(t, it.lesson, it.segment, it.parts[0], {kListeningTextFile, 0}, diags);
    }
  }

  // Groups records by lesson in a std::map, so files come out in lesson order with items in record
  // order. Padding (lesson 0) is skipped.
  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<ListeningStoreFiles> read = ReadListeningStore(dir, diags);
    if (!read) return {};
    const TokenLoop loop = LoopOverBytes(read->text);
    std::map<int, std::string> lessons;
    for (std::size_t r = 0; r < read->index.size(); ++r) {
      const ListeningItemRead it = ReadListeningItem(loop, read->index[r]);
      if (it.lesson == 0) continue;
      std::string& text = lessons[it.lesson];
      // A record that would not parse back is kept as a "#!" line, which ParseLesson ignores, with
      // its raw header and body joined by "|".
      if (!HeaderWellFormed(it.header) || it.parts.size() != kParts || !it.body_ended) {
        Bytes raw = it.header + "|" + it.body;
        text += "#! record " + Num(static_cast<long long>(r + 1)) +
                " is not in the source layout: " + platform::codepage::X1ToUtf8(raw) + "\n";
        continue;
      }
      text += "@@ " + Num(it.segment) + "\n";
      for (const Bytes& part : it.parts) text += platform::codepage::X1ToUtf8(part) + "\n";
    }
    fs::create_directories(out / kListeningSourceDir);
    std::vector<std::string> written;
    for (const auto& [lesson, text] : lessons) {
      // Only lessons 1 to 9 have a source file name the store accepts.
      if (lesson < 1 || lesson > kListeningLessons) {
        diags.Warning({kListeningTextFile, 0}, "items of lesson " + Num(lesson) + " left out of the dump");
        continue;
      }
      const std::string rel = ListeningLessonFile(lesson);
      platform::WriteFileAtomically((out / rel).string(), text);
      written.push_back(rel);
    }
    return written;
  }

 private:
  // Reads one lesson file line by line. "@@ <segment>" opens an item, finish() closes it, and the
  // next non-blank lines fill the transcript and then the four choices.
  void ParseLesson(BuildContext& ctx, int lesson, const std::string& rel, const std::string& content) {
    Diagnostics& d = ctx.diags();
    std::istringstream in(content);
    std::string line;
    std::optional<ListeningItemSource> item;
    long items = 0;
    // Keeps an item only when it has exactly four choices; items_ and rels_ grow together, so they
    // stay parallel.
    auto finish = [&] {
      if (!item) return;
      if (item->choices.size() != static_cast<std::size_t>(kChoices)) {
        d.Error(ctx.At(rel, item->line), "an item has five lines after its \"@@\" line: the transcript, the right "
                                         "choice and three wrong ones (this one has " +
                                             Num(static_cast<long long>(item->choices.size()) + 1) + ")");
        ok_ = false;
      } else {
        items_.push_back(std::move(*item));
        rels_.push_back(rel);
        ++items;
      }
      item.reset();
    };
    for (long no = 1; std::getline(in, line); ++no) {
      // Removes the CR of CRLF files before any other test.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "#!" lines are recognised only at the very start of a line, before blanks are trimmed.
      if (line.rfind("#!", 0) == 0) continue;
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      const Location at = ctx.At(rel, no);
      if (line.rfind("@@", 0) == 0) {
        finish();
        item.emplace();
        item->line = no;
        item->lesson = lesson;
        const std::string s = line.substr(2);
        const std::size_t first = s.find_first_not_of(' ');
        const std::string digits = first == std::string::npos ? std::string() : s.substr(first);
        // Five digits at most keeps stol within range. "@@ 12" and "@@12" both give 12, while "@@
        // 0" and "@@ 40000" fail. A failed header still opens an item, so its lines are counted
        // rather than reported as stray text.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(digits) < 1 || std::stol(digits) > kMaxSegment) {
          d.Error(at, "\"@@\" takes the segment of recording " + Num(lesson) +
                          " that holds the item's sentence: a whole number from 1 to " + Num(kMaxSegment));
          ok_ = false;
        } else {
          item->segment = std::stol(digits);
        }
        continue;
      }
      if (!item) {
        d.Error(at, "text before the first item: an item starts with a line \"@@ <segment>\"");
        ok_ = false;
        continue;
      }
      TextRules rules;
      // The label names which kind of line ToPaneText reports on.
      rules.what = item->transcript.empty() && item->choices.empty() ? "transcript" : "choice";
      std::optional<Bytes> text = ToPaneText(line, at, d, rules);
      if (!text) {
        ok_ = false;
        continue;
      }
      // ReadListeningItem turns every CR of a body into "_" and the body is split there, so a "_"
      // in the text would create an extra part.
      if (text->find('_') != Bytes::npos) {
        d.Error(at, "\"_\" cannot stand in an item: the tutor reads every line break of an item as \"_\" and cuts the "
                    "item there");
        ok_ = false;
        continue;
      }
      if (item->transcript.empty() && item->choices.empty()) {
        item->transcript = *text;
      } else if (item->choices.size() < static_cast<std::size_t>(kChoices)) {
        item->choices.push_back(*text);
      } else {
        d.Error(at, "a sixth line in the item of line " + Num(item->line) +
                        ": an item is the transcript, the right choice and three wrong ones");
        ok_ = false;
      }
    }
    finish();
    // Only reported when no other error occurred, so a file already in error is not also called
    // empty.
    if (items == 0 && ok_) {
      d.Error(ctx.At(rel), "no item: each lesson of the listening list needs at least one");
      ok_ = false;
    }
  }

  // The item read back against its source: header fields and parts.
  static void CompareWithSource(const ListeningItemSource& src, const ListeningItemRead& read, const Location& at,
                                Diagnostics& d) {
    // The read-back parts must equal the transcript followed by the choices, in that order.
    std::vector<Bytes> parts = {src.transcript};
    parts.insert(parts.end(), src.choices.begin(), src.choices.end());
    if (read.lesson != src.lesson || read.segment != src.segment || read.parts != parts)
      d.Error(at, "the item does not read back as its source");
  }

  // r counts records from 1. Records holding items point to their source line, r below 1 means the
  // store as a whole (place(0)), and higher records are padding.
  Location Place(BuildContext& ctx, long r) const {
    if (r >= 1 && r <= static_cast<long>(items_.size())) {
      const std::size_t i = static_cast<std::size_t>(r - 1);
      return ctx.At(rels_[i], items_[i].line);
    }
    if (r < 1) return ctx.At(kListeningSourceDir);
    return ctx.At(std::string(kListeningSourceDir) + " (record " + Num(r) + ", padding)");
  }

  void Report(BuildContext& ctx, bool with_recordings) const {
    std::string counts;
    for (int l = 1; l <= kListeningLessons; ++l)
      counts += (l > 1 ? ", " : "") + Num(l) + ": " + Num(facts_.lesson_items[static_cast<std::size_t>(l)]);
    ctx.Report("listening store: " + Num(kListeningItems) + " records, " +
               Num(static_cast<long long>(items_.size())) + " items (per lesson " + counts + "), " +
               Num(kListeningItems - static_cast<long long>(items_.size())) +
               " padding records sharing one item of lesson 0; " + kListeningTextFile + " " +
               Thousands(static_cast<long long>(store_.text.size())) + " bytes; transcripts " +
               (transcripts_checked_ ? "checked against the reading list" : "not checked (no reading list)") +
               "; segments " + (with_recordings ? "checked against DataS" : "not checked (no recordings)"));
    for (const ListeningItemSource& it : items_)
      ctx.Report("  lesson " + Num(it.lesson) + " segment " + Num(it.segment) + " (entry " + Num(399 + it.lesson) +
                 ", sentence " + Num(it.segment + 1) + "): " + platform::codepage::X1ToUtf8(it.transcript));
  }

  // Items in lesson order, then file order; item i sits in record i+1.
  std::vector<ListeningItemSource> items_;
  std::vector<std::string> rels_;  // the source file of each item
  // Set false by any Parse error; Validate then does nothing.
  bool ok_ = true;
  bool transcripts_checked_ = false;
  // Built by Validate and used by Write and Check.
  ListeningStoreFiles store_;
  ListeningFacts facts_;
};

}  // namespace

std::string ListeningLessonFile(int lesson) { return std::string(kListeningSourceDir) + "/lesson" + Num(lesson) + ".txt"; }

// Each index value is the encoded text length before its item is appended, i.e. the item's 0-based
// offset. One padding item is encoded once, and every remaining record up to kListeningItems
// points at that same offset.
ListeningStoreFiles AssembleListeningStore(const std::vector<ListeningItemSource>& items) {
  ListeningStoreFiles s;
  lumeran::EncodeOptions options;
  options.allow_double_underscore = false;
  for (const ListeningItemSource& item : items) {
    s.index.push_back(static_cast<std::int32_t>(s.text.size()));
    s.text += lumeran::EncodeText(StoredItem(item), options);
  }
  if (static_cast<long>(s.index.size()) < kListeningItems) {
    const auto padding = static_cast<std::int32_t>(s.text.size());
    s.text += lumeran::EncodeText(Bytes("0 0") + kCR + kPaddingBody + "@", options);
    while (static_cast<long>(s.index.size()) < kListeningItems) s.index.push_back(padding);
  }
  return s;
}

void WriteListeningStore(const fs::path& dir, const ListeningStoreFiles& store) {
  WriteIndexedText(dir, kListeningIndexFile, kListeningTextFile, store.index, store.text);
}

std::optional<ListeningStoreFiles> ReadListeningStore(const fs::path& dir, Diagnostics& diags) {
  ListeningStoreFiles s;
  if (!ReadIndexedText(dir, kListeningIndexFile, kListeningTextFile, kListeningItems, ", one per item", s.index, s.text, diags)) return std::nullopt;
  return s;
}

// Starts the loop one past the 0-based offset held by the index. The header runs to the first "@"
// or CR; if it ended, the body runs to the next "@", with each CR becoming "_". A header that
// never ended leaves the body empty and body_ended false.
ListeningItemRead ReadListeningItem(const TokenLoop& loop, std::int32_t index_value) {
  ListeningItemRead it;
  long long after = static_cast<long long>(index_value) + 1;
  loop(static_cast<long long>(index_value) + 1, [&](std::uint8_t, std::string_view token, long long pos) {
    if (token == "@" || token == "\r") {
      it.header_ended = true;
      after = pos + 1;
      return false;
    }
    it.header += token;
    return true;
  });
  it.body_pos = static_cast<std::int32_t>(after);
  if (it.header_ended)
    loop(after, [&](std::uint8_t, std::string_view token, long long) {
      if (token == "@") {
        it.body_ended = true;
        return false;
      }
      if (token == "\r")
        it.body += '_';
      else
        it.body += token;
      return true;
    });
  const lumeran::ListenItemRec rec = lumeran::ParseListeningHeader(it.header);
  it.lesson = rec.Lesson;
  it.segment = rec.Segment;
  it.parts = lumeran::SplitListeningBody(it.body);
  return it;
}

ListeningFacts CheckListeningStore(const ListeningStoreFiles& store, Diagnostics& diags,
                                   const ListeningPlaceOf& place) {
  ListeningFacts f;
  // One counter per lesson number, so lessons 1 to 9 index directly and slot 0 is unused.
  f.lesson_items.assign(static_cast<std::size_t>(kListeningLessons + 1), 0);
  const TokenLoop loop = LoopOverBytes(store.text);
  const long long size = static_cast<long long>(store.text.size());
  if (static_cast<long>(store.index.size()) != kListeningItems)
    diags.Error({kListeningIndexFile, 0}, Num(static_cast<long long>(store.index.size())) + " records: the tutor reads " +
                                              Num(kListeningItems));
  int last_lesson = 0;
  long first_padding = 0;
  for (std::size_t i = 0; i < store.index.size(); ++i) {
    const long r = static_cast<long>(i + 1);
    const Location at = place(r);
    const std::string who = "record " + Num(r) + ": ";
    const std::int32_t v = store.index[i];
    const bool inside = v >= 0 && v < size;
    // An item starts at offset 0 or right after a byte that unscrambles to "@", the end of the
    // previous item.
    const bool at_start = inside && (v == 0 || lumeran::UnscrambleByte(static_cast<std::uint8_t>(
                                                   store.text[static_cast<std::size_t>(v - 1)])) == '@');
    ListeningItemRead it = ReadListeningItem(loop, v);
    // Pushed before any check, so f.items always holds one entry per index record, including bad
    // ones.
    f.items.push_back(it);
    if (!at_start) {
      diags.Error(at, who + "the index value " + Num(v) + " is not the start of an item in " + kListeningTextFile);
      continue;
    }
    if (!it.header_ended || !it.body_ended) {
      diags.Error(at, who + "the item is not ended by \"@\" before the end of " + kListeningTextFile);
      continue;
    }
    if (!HeaderWellFormed(it.header)) {
      diags.Error(at, who + "the header " + Quote(it.header) +
                          " is not a lesson and a segment, digits only, separated by one blank");
      continue;
    }
    // The header passed HeaderWellFormed above, so both find() calls hit the same blank.
    const long lesson_field = lumeran::DigitsToNumber(it.header.substr(0, it.header.find(' ')));
    const long segment_field = lumeran::DigitsToNumber(it.header.substr(it.header.find(' ') + 1));
    if (lesson_field > kListeningLessons) {
      diags.Error(at, who + "lesson " + Num(lesson_field) + ": the listening list offers lessons 1 to " +
                          Num(kListeningLessons));
      continue;
    }
    if (segment_field > kMaxSegment) {
      diags.Error(at, who + "segment " + Num(segment_field) + ": segments are 16-bit numbers up to " +
                          Num(kMaxSegment));
      continue;
    }
    // Every CR of the body became "_": more parts than five mean a "_" of
    // the text itself or an extra line.
    if (it.parts.size() < kParts) {
      diags.Error(at, who + "the body has " + Num(static_cast<long long>(it.parts.size())) +
                          " lines: the tutor needs the transcript and four choices");
      continue;
    }
    if (it.parts.size() > kParts)
      diags.Error(at, who + "the body has " + Num(static_cast<long long>(it.parts.size())) +
                          " parts: a \"_\" in its text, or a line past the fourth choice, which the tutor ignores");
    if (it.lesson == 0) {
      // Remembers the first padding record so later real items can be reported against it.
      if (!first_padding) first_padding = r;
      continue;
    }
    if (first_padding)
      diags.Error(at, who + "an item of lesson " + Num(it.lesson) + " after the padding of lesson 0 (record " +
                          Num(first_padding) + "): the padding comes after lesson 9");
    if (it.lesson < last_lesson)
      diags.Error(at, who + "lesson " + Num(it.lesson) + " after lesson " + Num(last_lesson) +
                          ": a lesson's items are consecutive and the lessons follow in order");
    // The running maximum lets every later record with a lower lesson be reported, not only the
    // first.
    last_lesson = std::max(last_lesson, it.lesson);
    ++f.lesson_items[static_cast<std::size_t>(it.lesson)];
    if (it.segment < 1) diags.Error(at, who + "segment 0 plays nothing: segments count from 1");

    // What the learner hears and sees.
    if (!lumeran::IsSpeakable(it.parts[0]))
      diags.Error(at, who + "the transcript holds characters the voice refuses (only letters, digits, blanks and "
                            "plain punctuation): without the recording the item stays silent");
    // Two choices that read the same cannot be told apart: a click on the
    // first of two right ones would count as wrong.
    std::vector<Bytes> shown;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kChoices); ++k) {
      // Choices are compared as they are shown, not as they are stored.
      const Bytes s = lumeran::ShownChoice(it.parts[k], true);
      if (s.empty()) diags.Warning(at, who + "choice " + Num(static_cast<long long>(k)) + " shows nothing");
      const auto same = std::find(shown.begin(), shown.end(), s);
      if (same != shown.end())
        diags.Error(at, who + "choice " + Num(static_cast<long long>(k)) + " " + Quote(s) + " reads like choice " +
                            Num(static_cast<long long>(same - shown.begin() + 1)) +
                            ": the four choices must differ");
      shown.push_back(s);
    }
  }
  // Missing lessons are placed at place(0), the store as a whole.
  for (int l = 1; l <= kListeningLessons; ++l)
    if (f.lesson_items[static_cast<std::size_t>(l)] == 0)
      diags.Error(place(0), "lesson " + Num(l) + " has no item: the listening list offers lessons 1 to " +
                                Num(kListeningLessons));
  return f;
}

// Writes items in the layout ParseLesson reads ("@@ segment", transcript, four choices), so the
// result parses back into the same items.
std::string ListeningLessonSource(const std::vector<ListeningItemSource>& items_utf8) {
  std::string s;
  for (const ListeningItemSource& it : items_utf8) {
    s += "@@ " + Num(it.segment) + "\n" + it.transcript + "\n";
    for (const Bytes& c : it.choices) s += c + "\n";
  }
  return s;
}

std::unique_ptr<Corpus> MakeListeningStore() { return std::make_unique<ListeningCorpus>(); }

}  // namespace builder
