/*
 * Builds, checks, writes and dumps one lesson list, reading or speaking, as a Corpus. Parse
 * collects the numbered entry files, plus the shared placeholder file for numbers that have no
 * file, into one LessonSource pointer per entry. Validate assembles these into the stored text and
 * index and checks the store; when the main dictionary's headwords have been shared, it also looks
 * up every clickable English word, then shares the result as a ListProduct. Write stores the files
 * and Check reads them back against the sources, while CheckFolder and Dump work from a built
 * folder alone. Validate needs Parse's sources, and Check and Report need Validate's store and
 * facts.
 */
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "lib/dictionary_corpora.h"
#include "lib/lesson_corpora.h"
#include "lib/lesson_words.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

std::string Num(long long n) { return std::to_string(n); }

// Pads the number with zeros to the shape's digit count: with digits 3 and i 7 the name is
// "<source_dir>/007.txt".
std::string EntryFile(const ListShape& s, long i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s/%0*ld.txt", s.source_dir, s.digits, i);
  return buf;
}

std::string PlaceholderFile(const ListShape& s) { return std::string(s.source_dir) + "/_placeholder.txt"; }

// The entry number of a file name "NNN.txt" with exactly `digits` digits, or
// 0 for any other name.
long EntryNumber(const std::string& leaf, int digits) {
  // The name must be exactly `digits` characters followed by ".txt": with digits 3, "007.txt"
  // gives 7, while "7.txt" and "0007.txt" give 0.
  if (leaf.size() != static_cast<std::size_t>(digits) + 4 ||
      leaf.compare(static_cast<std::size_t>(digits), 4, ".txt") != 0)
    return 0;
  long n = 0;
  for (int k = 0; k < digits; ++k) {
    const char c = leaf[static_cast<std::size_t>(k)];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // An all-zero name gives -1 rather than 0, so Parse reports it as outside the entry range
  // instead of as a stray file.
  return n == 0 ? -1 : n;
}

// The offset of sentence k's first character in the lesson text (after its
// marker and the Tab of a paragraph).
long SentenceStart(const LessonTables& t, long k) {
  // Index k - 1 because sentences count from 1; the Tab test is bounded, so a position at the very
  // end of the text comes back unchanged.
  std::size_t s = static_cast<std::size_t>(t.sentence_pos[static_cast<std::size_t>(k - 1)]);
  if (s < t.item_text.size() && t.item_text[s] == '\t') ++s;
  return static_cast<long>(s);
}

// Counts from CheckLessonWords: words is the number of distinct words looked up, the two lists
// pair each word found indirectly with the form it was found as, and unserved counts the words
// that found nothing.
struct WordStats {
  long words = 0;
  std::vector<std::pair<Bytes, Bytes>> by_base, by_prefix;  // word -> form
  long unserved = 0;
};

// Wording for the error message below; kNone gives an empty string because a word that finds
// nothing never reaches that message.
std::string HowFound(LookupOracle::Via via) {
  switch (via) {
    case LookupOracle::Via::kExact:
      return "as it stands";
    case LookupOracle::Via::kBaseForm:
      return "by its base form";
    case LookupOracle::Via::kPrefix:
      return "by a prefix";
    case LookupOracle::Via::kNone:
      break;
  }
  return "";
}

// Every clickable English word of every distinct lesson (the tutorial only
// from its practice region on) looked up as the tutor would. In a dictionary
// that English words fill up (`heads` padded), every word must end on one of
// our own entries: a word that finds nothing, or ends on an English gloss or
// the shared placeholder entry (a headword of its own, or an English word on
// the way down its prefixes), fails the build where it first appears. In a
// dictionary of our own entries only, a word that finds nothing is warned
// about. Without `heads` (a built folder) every line counts as ours.
WordStats CheckLessonWords(const LookupOracle& oracle, const MainHeadwords* heads, const ListShape& shape,
                           const ListStore& store, const ListFacts& facts, Diagnostics& diags,
                           const PlaceOf& place) {
  // Only a padded dictionary fails the build; in any other case a word that finds nothing is only
  // a warning.
  const bool strict = heads && heads->padded;
  WordStats stats;
  // Each word is looked up once for the whole list, so it is counted and reported only where it
  // first appears.
  std::unordered_map<Bytes, LookupOracle::Result> seen;
  std::set<std::int32_t> texts;
  for (long i = 1; i <= shape.entries; ++i) {
    // Headings have no sentences; an entry whose stored text position was already seen, such as
    // every entry after the first that takes the placeholder, is skipped.
    if (facts.heading[static_cast<std::size_t>(i - 1)]) continue;
    if (!texts.insert(store.index[static_cast<std::size_t>(i - 1)]).second) continue;
    const LessonTables& t = facts.tables[static_cast<std::size_t>(i - 1)];
    const bool tutorial = shape.number == 1 && i == kTutorialEntry;
    for (long k = 1; k <= t.Sentences(); ++k) {
      // In the tutorial, sentences that start before the offset kTutorialRegions[2] are passed
      // over.
      if (tutorial && SentenceStart(t, k) < kTutorialRegions[2]) continue;
      for (const Bytes& w : ClickableEnglishWords(t.Sentence(k))) {
        if (seen.count(w)) continue;
        const LookupOracle::Result r = oracle.Lookup(w);
        seen.emplace(w, r);
        ++stats.words;
        switch (r.via) {
          case LookupOracle::Via::kExact:
            break;
          case LookupOracle::Via::kBaseForm:
            stats.by_base.push_back({w, r.form});
            break;
          case LookupOracle::Via::kPrefix:
            stats.by_prefix.push_back({w, r.form});
            break;
          case LookupOracle::Via::kNone: {
            ++stats.unserved;
            const Place p = place(i, k);
            const std::string message = p.prefix + "the word " + Quote(w) +
                                        " finds no entry in the main dictionary: "
                                        "not as it stands, not by its base form, not by a prefix of two "
                                        "letters or more";
            if (strict)
              diags.Error(p.where, message + "; give it an entry of our own in dict/main.tsv");
            else
              diags.Warning(p.where, message);
            // A word that found nothing has no slot, so the entry-source test below does not apply
            // to it.
            continue;
          }
        }
        // Without heads, or with a slot outside the headword table, the entry's source cannot be
        // told and the word passes.
        if (!heads || r.slot < 1 || static_cast<std::size_t>(r.slot) > heads->sources.size()) continue;
        const EntrySource source = heads->sources[static_cast<std::size_t>(r.slot - 1)];
        if (source == EntrySource::kOwn) continue;
        const Place p = place(i, k);
        diags.Error(p.where, p.prefix + "the word " + Quote(w) + " is looked up " + HowFound(r.via) +
                                 " as the headword " + Quote((*heads->lines)[static_cast<std::size_t>(r.slot - 1)]) +
                                 ", which has " +
                                 (source == EntrySource::kGloss ? "an English WordNet gloss"
                                                                : "the shared placeholder entry") +
                                 ", not one of our own Vietnamese entries; give " + Quote(w) +
                                 " (or the word it is a form of) an entry in dict/main.tsv");
      }
    }
  }
  return stats;
}

// Lists at most `most` pairs as "word -> form" in UTF-8, followed by ", ..." when there are more;
// an empty list gives an empty string, which keeps the report line short.
std::string Forms(const std::vector<std::pair<Bytes, Bytes>>& pairs, std::size_t most = 100) {
  if (pairs.empty()) return "";
  std::string s = " (";
  for (std::size_t k = 0; k < pairs.size() && k < most; ++k)
    s += (k ? ", " : "") + platform::codepage::X1ToUtf8(pairs[k].first) + " -> " +
         platform::codepage::X1ToUtf8(pairs[k].second);
  if (pairs.size() > most) s += ", ...";
  return s + ")";
}

// Where messages about a built folder point: the text file, with the entry
// and sentence in words.
PlaceOf FolderPlace(const ListShape& shape) {
  return [&shape](long entry, long k) {
    std::string prefix = "entry " + Num(entry);
    if (k > 0) prefix += ", sentence " + Num(k);
    return Place{{shape.text_file, 0}, prefix + ": "};
  };
}

// The headword lines of a built folder's main dictionary, if it has one.
std::optional<std::vector<Bytes>> FolderHeadwords(const fs::path& dir) {
  // Without datatu.txt the folder's words are not checked at all.
  if (!platform::FileExists((dir / "datatu.txt").string())) return std::nullopt;
  std::vector<Bytes> lines;
  platform::LineReader in;
  in.Open((dir / "datatu.txt").string());
  Bytes line;
  while (in.ReadLine(line)) lines.push_back(line);
  return lines;
}

class ListCorpus : public Corpus {
 public:
  ListCorpus(const ListShape& shape, const char* product) : shape_(shape), product_name_(product) {}

  std::string Name() const override { return shape_.name; }
  std::vector<std::string> OutputFiles() const override { return {shape_.index_file, shape_.text_file}; }
  // True when any source path starts with "<source_dir>/"; rfind at position 0 tests only the
  // start of the string.
  bool HasSources(const SourceSet& s) const override {
    const std::string prefix = std::string(shape_.source_dir) + "/";
    for (const std::string& rel : s.List())
      if (rel.rfind(prefix, 0) == 0) return true;
    return false;
  }

  void Parse(BuildContext& ctx) override {
    const long n = shape_.entries;
    // Clears all state left by an earlier run, so that a second Parse starts over.
    own_.assign(static_cast<std::size_t>(n), std::nullopt);
    placeholder_.reset();
    product_ = ListProduct();
    product_.shape = &shape_;
    const std::string prefix = std::string(shape_.source_dir) + "/";
    // Marks every number that has a file, whether or not the file parses, so a broken entry file
    // never falls back to the placeholder.
    std::vector<char> present(static_cast<std::size_t>(n), 0);
    for (const std::string& rel : ctx.sources().List()) {
      if (rel.rfind(prefix, 0) != 0) continue;
      const std::string leaf = rel.substr(prefix.size());
      // The placeholder lives in the same folder but is not an entry.
      if (leaf == "_placeholder.txt") continue;
      const long i = EntryNumber(leaf, shape_.digits);
      if (i == 0) {
        ctx.diags().Warning(ctx.At(rel), "not an entry of the " + std::string(shape_.name) + " (entries are " +
                                             EntryFile(shape_, 1).substr(prefix.size()) + " to " +
                                             EntryFile(shape_, n).substr(prefix.size()) + "): left out");
        continue;
      }
      if (i < 1 || i > n) {
        ctx.diags().Error(ctx.At(rel), "the " + std::string(shape_.name) + " has entries 1 to " + Num(n));
        continue;
      }
      present[static_cast<std::size_t>(i - 1)] = 1;
    }
    // The placeholder is read only when at least one number has no file; a list with every file
    // present never reads it.
    bool need_placeholder = false;
    for (long i = 1; i <= n; ++i) {
      if (!present[static_cast<std::size_t>(i - 1)]) {
        need_placeholder = true;
        continue;
      }
      const std::string rel = EntryFile(shape_, i);
      if (std::optional<std::string> content = ctx.sources().Read(rel))
        own_[static_cast<std::size_t>(i - 1)] = ParseLessonSource(ctx, rel, *content);
      else
        ctx.diags().Error(ctx.At(rel), "cannot be read");
    }
    if (need_placeholder) {
      const std::string rel = PlaceholderFile(shape_);
      if (std::optional<std::string> content = ctx.sources().Read(rel))
        placeholder_ = ParseLessonSource(ctx, rel, *content);
      else
        ctx.diags().Error(ctx.At(rel), "missing: the entries without a file of their own take it");
    }
    product_.sources.assign(static_cast<std::size_t>(n), nullptr);
    for (long i = 1; i <= n; ++i) {
      const auto& own = own_[static_cast<std::size_t>(i - 1)];
      // An entry gets its own parsed source, or the placeholder if it has no file and the
      // placeholder parsed. An entry file that failed to parse, or a placeholder that is missing
      // or broken, leaves null, which Validate takes as refusal.
      product_.sources[static_cast<std::size_t>(i - 1)] =
          own ? &*own : (present[static_cast<std::size_t>(i - 1)] || !placeholder_ ? nullptr : &*placeholder_);
    }
  }

  void Validate(BuildContext& ctx) override {
    // A single null source stops validation before anything is assembled or shared, so later
    // corpora get no product for this list.
    for (const LessonSource* s : product_.sources)
      if (!s) return;  // refused while parsing
    std::vector<StoredEntry> entries;
    entries.reserve(product_.sources.size());
    for (const LessonSource* s : product_.sources) entries.push_back(AssembleEntry(*s));
    product_.store = AssembleListStore(entries);
    const PlaceOf place = [&](long entry, long k) {
      const LessonSource& s = *product_.sources[static_cast<std::size_t>(entry - 1)];
      long line = 0;
      if (k == 1) line = s.title_line;
      if (k >= 2 && static_cast<std::size_t>(k - 2) < s.sentences.size())
        line = s.sentences[static_cast<std::size_t>(k - 2)].line;
      const bool shared = placeholder_ && &s == &*placeholder_;
      return Place{ctx.At(s.rel, line), shared ? "entry " + Num(entry) + " (it takes the placeholder): " : ""};
    };
    product_.facts = CheckListStore(product_.store, shape_, ctx.diags(), place);
    // Word statistics are kept only when the headwords were shared before this corpus runs; in any
    // other case Report says the words were not checked.
    words_.reset();
    if (const auto* heads = ctx.Shared<MainHeadwords>(kHeadwordsProduct)) {
      const LookupOracle oracle(*heads->lines);
      words_ = CheckLessonWords(oracle, heads, shape_, product_.store, product_.facts, ctx.diags(), place);
    }
    // Shared only after the store and facts are filled, since corpora built later read them
    // through this pointer.
    ctx.Share(product_name_, &product_);
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteListStore(dir, shape_, product_.store); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    const std::optional<ListStore> read = ReadListStore(dir, shape_, d);
    if (!read) return;
    // The per-entry checks below run only when both files read back byte for byte as the store
    // built in Validate.
    if (read->text != product_.store.text || read->index != product_.store.index) {
      d.Error({shape_.text_file, 0}, "the written files do not read back as written");
      return;
    }
    platform::RecordFile file;
    file.Open((dir / shape_.text_file).string(), 1);
    const TokenLoop loop = LoopOverFile(file);
    const long n = shape_.entries;
    std::set<std::pair<std::int32_t, std::int32_t>> done;
    for (long i = 1; i <= n; ++i) {
      // The index holds 2n positions: entry i's text at index i - 1 and its translation block at
      // index n + i - 1.
      const std::int32_t tp = read->index[static_cast<std::size_t>(i - 1)];
      const std::int32_t bp = read->index[static_cast<std::size_t>(n + i - 1)];
      // Entries that share both positions, such as those taking the placeholder, are compared
      // once.
      if (!done.insert({tp, bp}).second) continue;
      const LessonSource& src = *product_.sources[static_cast<std::size_t>(i - 1)];
      const Location at = ctx.At(src.rel);
      const std::string who = "entry " + Num(i) + ": ";
      if (ReadListTitle(loop, tp, nullptr) != ExpectedListTitle(src))
        d.Error(at, who + "the list line does not read back as the title");
      if (ReadLessonTables(loop, tp).item_text != ExpectedItemText(src))
        d.Error(at, who + "the lesson text does not read back as its source");
      // Headings store no translations, so only lessons have them compared.
      if (!src.heading && ReadTranslationPieces(loop, bp) != src.translations)
        d.Error(at, who + "the translations do not read back as their source");
    }
    Report(ctx, *read);
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    const std::optional<ListStore> read = ReadListStore(dir, shape_, diags);
    if (!read) return;
    const PlaceOf place = FolderPlace(shape_);
    const ListFacts facts = CheckListStore(*read, shape_, diags, place);
    // Without sentence tables there is nothing to look words up in.
    if (facts.tables.empty()) return;
    // heads is passed as null, so a word that finds nothing is only warned about and no entry's
    // source is checked.
    if (std::optional<std::vector<Bytes>> heads = FolderHeadwords(dir))
      CheckLessonWords(LookupOracle(*heads), nullptr, shape_, *read, facts, diags, place);
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<ListStore> read = ReadListStore(dir, shape_, diags);
    if (!read) return {};
    const long n = shape_.entries;
    const TokenLoop loop = LoopOverBytes(read->text);
    // Gathers tokens from one past position p up to and including the "@" that ends the piece, so
    // the result ends in "@", as LessonSourceText requires.
    auto stored = [&](std::int32_t p) {
      Bytes text;
      loop(p + 1, [&](std::uint8_t, std::string_view token, long long) {
        text += token;
        return token != "@";
      });
      return text;
    };
    // The entry text most entries share is the placeholder.
    std::map<std::pair<std::int32_t, std::int32_t>, long> uses;
    for (long i = 1; i <= n; ++i)
      ++uses[{read->index[static_cast<std::size_t>(i - 1)], read->index[static_cast<std::size_t>(n + i - 1)]}];
    // Only a pair used by more than one entry counts, and on a tie the first key in map order
    // wins. If no pair is shared, shared stays {-1, -1}, matches no entry, and every entry gets
    // its own file.
    std::pair<std::int32_t, std::int32_t> shared{-1, -1};
    long most = 1;
    for (const auto& [key, count] : uses)
      if (count > most) {
        most = count;
        shared = key;
      }
    fs::create_directories(out / shape_.source_dir);
    std::vector<std::string> written;
    auto write = [&](const std::string& rel, const std::pair<std::int32_t, std::int32_t>& key) {
      const Bytes text = stored(key.first), block = stored(key.second);
      std::optional<std::string> src = LessonSourceText(text, block);
      if (!src) {
        diags.Warning({shape_.text_file, 0}, rel +
                                                 ": the stored text is not in the canonical layout; dumped as "
                                                 "comments");
        // Each carriage return becomes "|", so every stored piece stays on its single "#!" line.
        src = "#! stored text: " + platform::codepage::X1ToUtf8(text) +
              "\n#! translations: " + platform::codepage::X1ToUtf8(block) + "\n";
        for (char& c : *src)
          if (c == '\r') c = '|';
      }
      platform::WriteFileAtomically((out / rel).string(), *src);
      written.push_back(rel);
    };
    // The placeholder file is written first, and entries equal to it get no file of their own, so
    // parsing the dumped folder gives them the placeholder again.
    if (most > 1) write(PlaceholderFile(shape_), shared);
    for (long i = 1; i <= n; ++i) {
      const std::pair<std::int32_t, std::int32_t> key{read->index[static_cast<std::size_t>(i - 1)],
                                                      read->index[static_cast<std::size_t>(n + i - 1)]};
      if (key != shared) write(EntryFile(shape_, i), key);
    }
    return written;
  }

 private:
  void Report(BuildContext& ctx, const ListStore& store) const {
    const ListFacts& f = product_.facts;
    long own = 0;
    for (const auto& o : own_) own += o.has_value();
    // Every entry without an own source takes the placeholder, so the placeholder count is entries
    // minus own.
    ctx.Report(std::string(shape_.name) + ": " + Num(shape_.entries) + " entries, " + Num(f.headings) + " headings, " +
               Num(own) + " with a file of their own" +
               (placeholder_ ? ", " + Num(shape_.entries - own) + " take " + PlaceholderFile(shape_) : "") + "; " +
               Num(f.distinct_texts) + " distinct texts; " + shape_.text_file + " " +
               Thousands(static_cast<long long>(store.text.size())) + " bytes; longest lesson text " +
               Thousands(f.longest_item_text) + " characters (entry " + Num(f.longest_entry) + "), at most " +
               Num(f.most_markers) + " sentence markers");
    // Only the first list has a tutorial, and it is reported only when that entry is not a
    // heading.
    if (shape_.number == 1 && !f.heading[kTutorialEntry - 1]) {
      const LessonTables& t = f.tables[kTutorialEntry - 1];
      std::string line = "tutorial (entry 2), " + Num(static_cast<long long>(t.item_text.size())) +
                         " characters; sentence k: first-last character offset:";
      for (long k = 1; k <= t.Sentences(); ++k) {
        // sentence_pos[k] is the offset just after marker k + 1, so two back is the last character
        // of sentence k; this relies on a position after the final marker. A paragraph break "\r"
        // just before the next marker is stepped over.
        long last = t.sentence_pos[static_cast<std::size_t>(k)] - 2;  // before marker k + 1
        if (last >= 0 && t.item_text[static_cast<std::size_t>(last)] == '\r') --last;
        line += " " + Num(k) + ": " + Num(SentenceStart(t, k)) + "-" + Num(last) + ";";
      }
      line += " regions from 700, 986, 1143";
      ctx.Report(line);
    }
    if (words_) {
      ctx.Report(std::string(shape_.name) + " words: " + Num(words_->words) + " distinct English words; " +
                 Num(static_cast<long long>(words_->by_base.size())) + " found by their base form" +
                 Forms(words_->by_base) + "; " + Num(static_cast<long long>(words_->by_prefix.size())) +
                 " only by a prefix" + Forms(words_->by_prefix) + "; " + Num(words_->unserved) + " not served");
    } else {
      ctx.Report(std::string(shape_.name) + " words: not checked (no main dictionary in this build)");
    }
  }

  // A reference, so the shape passed in must outlive the corpus; product_.shape points at it as
  // well.
  const ListShape& shape_;
  const char* product_name_;
  // One slot per entry, filled only for numbers whose file parsed. product_.sources points into
  // these and into placeholder_, so neither may be reassigned after Parse without rebuilding those
  // pointers.
  std::vector<std::optional<LessonSource>> own_;
  std::optional<LessonSource> placeholder_;
  ListProduct product_;
  std::optional<WordStats> words_;
};

}  // namespace

std::unique_ptr<Corpus> MakeReadingList() { return std::make_unique<ListCorpus>(ReadingShape(), kReadingProduct); }
std::unique_ptr<Corpus> MakeSpeakingList() { return std::make_unique<ListCorpus>(SpeakingShape(), kSpeakingProduct); }

}  // namespace builder
