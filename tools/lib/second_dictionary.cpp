/*
 * Builds the second dictionary from dict/second.tsv. Parse reads the own headwords and, in a full
 * build, adds common English words with composed glosses until kSecondLines would be reached.
 * Validate merges both lists in key order, stores each distinct entry once and pads with
 * kSecondPadKey lines up to kSecondLines. Write stores that DictionaryData, and Check reads the
 * written files back and compares them line by line. Each of these four uses the members the one
 * before it fills, so they run in that order. CheckFolder and Dump work from the files on disk
 * alone.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/clean_word.h"
#include "lib/dictionary_corpora.h"
#include "lib/dictionary_files.h"
#include "lib/dictionary_sources.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "dict/second.tsv";

// True when w has min_len to max_len bytes and each is a to z, so "Don", "café" or any word with a
// digit or hyphen fails.
bool PlainLowerWord(const Bytes& w, std::size_t min_len, std::size_t max_len) {
  if (w.size() < min_len || w.size() > max_len) return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

class SecondDictionary : public Corpus {
 public:
  std::string Name() const override { return "second dictionary"; }
  std::vector<std::string> OutputFiles() const override { return {"datatuD.txt", "dataD.vt", "dataD.av"}; }
  bool HasSources(const SourceSet& s) const override { return s.Has(kSource); }

  void Parse(BuildContext& ctx) override {
    std::optional<std::vector<HeadwordRow>> rows = ParseDictionarySource(ctx, kSource, DictionaryKind::kSecond);
    if (!rows) return;
    own_ = std::move(*rows);
    // More own headwords than the program searches is an error, and no English words are added
    // then.
    if (static_cast<long>(own_.size()) > kSecondLines) {
      ctx.diags().Error(ctx.At(kSource), Thousands(static_cast<long long>(own_.size())) +
                                             " headwords: the program searches only the first " +
                                             Thousands(kSecondLines));
      return;
    }
    // English words fill the remaining lines only in a full-size build with a lexicon at hand;
    // otherwise the remaining lines become padding.
    if (ctx.options().size != Size::kFull) return;
    const EnglishLexicon* english = ctx.English();
    if (!english) return;
    // Common words first: the most sense-tagged in WordNet, then the shorter.
    std::unordered_set<Bytes> own_keys;
    for (const HeadwordRow& r : own_) own_keys.insert(r.key);
    struct Pick {
      int tagged;
      const EnglishWord* word;
    };
    std::vector<Pick> picks;
    for (const EnglishWord& w : english->Candidates()) {
      // Kept are only tier 0 words whose key is the word itself, with 2 to 10 lowercase letters,
      // that are not already own headwords.
      if (w.tier != 0 || w.key != w.word || !PlainLowerWord(w.word, 2, 10) || own_keys.count(w.key)) continue;
      picks.push_back({english->Tagged(w.word), &w});
    }
    // Most tagged first, then shorter, then alphabetical, so the order is fixed: with equal tag
    // counts "ox" precedes "cat", and "at" precedes "go".
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
      if (a.tagged != b.tagged) return a.tagged > b.tagged;
      if (a.word->word.size() != b.word->word.size()) return a.word->word.size() < b.word->word.size();
      return a.word->word < b.word->word;
    });
    // The check above keeps own_ within kSecondLines, so this cannot wrap. With 100 lines and 30
    // own headwords, at most 70 English words are taken, and words whose glosses give no entry are
    // skipped without counting.
    const std::size_t need = static_cast<std::size_t>(kSecondLines) - own_.size();
    for (const Pick& p : picks) {
      if (english_.size() == need) break;
      std::optional<Bytes> entry = SecondGlossEntry(p.word->word, english->Glosses(p.word->word));
      if (!entry) continue;
      english_.push_back({p.word->word, std::move(*entry)});
    }
  }

  void Validate(BuildContext&) override {
    struct Line {
      const Bytes* key;
      const Bytes* headword;
      const Bytes* entry;
      long source_line;
    };
    // english_keys is sized before lines takes pointers into it, own_ and english_, so none of
    // these may grow while lines is in use.
    std::vector<Bytes> english_keys(english_.size());
    std::vector<Line> lines;
    for (const HeadwordRow& r : own_) lines.push_back({&r.key, &r.headword, &r.entry, r.line});
    for (std::size_t i = 0; i < english_.size(); ++i) {
      english_keys[i] = lumeran::CleanWord(english_[i].first);
      lines.push_back({&english_keys[i], &english_[i].first, &english_[i].second, 0});
    }
    // Own and English lines are interleaved by key and, for equal keys, by headword, both compared
    // with KeyLess.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
      if (*a.key != *b.key) return lumeran::KeyLess(*a.key, *b.key);
      return lumeran::KeyLess(*a.headword, *b.headword);
    });
    data_ = {};
    source_line_.clear();
    std::unordered_map<Bytes, std::size_t> stored;
    // An entry text is stored only the first time it appears; later lines with the same text reuse
    // its index, so entry_of may repeat numbers. source_line_ runs parallel to headwords, with 0
    // where no source row exists.
    auto add = [&](const Bytes& headword, const Bytes& entry, long source_line) {
      auto [it, fresh] = stored.emplace(entry, data_.entries.size());
      if (fresh) data_.entries.push_back(entry);
      data_.headwords.push_back(headword);
      data_.entry_of.push_back(it->second);
      source_line_.push_back(source_line);
    };
    for (const Line& l : lines) add(*l.headword, *l.entry, l.source_line);
    // Padding after every real key, all sharing one empty entry.
    padding_ = kSecondLines - static_cast<long>(lines.size());
    // padding_ is kSecondLines minus the real lines: for example, 100 - 97 gives 3 padding lines,
    // and the first of them stores the empty entry.
    for (long i = 0; i < padding_; ++i) add(kSecondPadKey, Bytes(), 0);
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteSecondDictionary(dir, data_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics found;
    if (std::optional<SecondDictionaryView> view = ReadSecondDictionary(dir, found)) {
      CheckSecondDictionary(*view, found);
      long mismatched = 0;
      // Compares over the shorter of the two lists; every differing line is counted, but only the
      // first 20 are reported, each at its 1-based line in datatuD.txt.
      for (std::size_t j = 0; j < data_.headwords.size() && j < view->keys.size(); ++j) {
        const bool same_key = view->keys[j] == data_.headwords[j];
        const bool same_entry = view->decoded[view->entry_of[j]] == data_.entries[data_.entry_of[j]];
        if ((!same_key || !same_entry) && ++mismatched <= 20)
          found.Error({"datatuD.txt", static_cast<long>(j + 1)},
                      same_key ? "the entry does not decode to its source text"
                               : "the headword line does not read back as written");
      }
    }
    // The messages gathered in found go to ctx together with source_line_, the source row of each
    // written line (0 for English and padding lines).
    PointAtSources(std::move(found), ctx, source_line_, kSource, {"datatuD.txt", "dataD.vt"});
    ctx.Report("second dictionary: " + Thousands(static_cast<long long>(data_.headwords.size())) + " lines (" +
               Thousands(static_cast<long long>(own_.size())) + " own headwords, " +
               Thousands(static_cast<long long>(english_.size())) + " English words, " + Thousands(padding_) +
               " padding lines); " + Thousands(static_cast<long long>(data_.entries.size())) + " distinct entries");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    if (std::optional<SecondDictionaryView> view = ReadSecondDictionary(dir, diags))
      CheckSecondDictionary(*view, diags);
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    std::optional<SecondDictionaryView> view = ReadSecondDictionary(dir, diags);
    if (!view) return {};
    std::string body;
    long padding = 0;
    for (std::size_t j = 0; j < view->keys.size(); ++j) {
      // Padding lines are only counted for the header line, so the dump holds real headwords
      // alone, each with a tab and its decoded entry.
      if (view->keys[j] == kSecondPadKey) {
        ++padding;
        continue;
      }
      body += platform::codepage::X1ToUtf8(view->keys[j]) + '\t' +
              platform::codepage::X1ToUtf8(view->decoded[view->entry_of[j]]) + '\n';
    }
    const std::string text = "#! second dictionary decoded from datatuD.txt, dataD.vt and dataD.av: " +
                             Thousands(static_cast<long long>(view->keys.size())) + " lines, of which " +
                             Thousands(padding) + " padding lines " +
                             platform::codepage::X1ToUtf8(kSecondPadKey) + " are left out\n" + body;
    fs::create_directories(out / "dict");
    // The dump lands at dict/second.tsv under out, the path Parse reads, and opens with a "#!"
    // line, the comment form SplitTsv skips.
    platform::WriteFileAtomically((out / "dict" / "second.tsv").string(), text);
    return {"dict/second.tsv"};
  }

 private:
  std::vector<HeadwordRow> own_;
  std::vector<std::pair<Bytes, Bytes>> english_;  // headword, entry
  long padding_ = 0;
  DictionaryData data_;
  std::vector<long> source_line_;
};

}  // namespace

std::unique_ptr<Corpus> MakeSecondDictionary() { return std::make_unique<SecondDictionary>(); }

}  // namespace builder
