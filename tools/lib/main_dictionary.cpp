#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/clean_word.h"
#include "core/word_lookup.h"
#include "lib/dictionary_corpora.h"
#include "lib/dictionary_files.h"
#include "lib/dictionary_sources.h"
#include "lib/inflections.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

Bytes SharedMainEntry() {
  static const Bytes entry = *TryPaneText("(từ tiếng Anh; từ điển mẫu chưa có nghĩa tiếng Việt của từ này)");
  return entry;
}

namespace {

constexpr const char* kSource = "dict/main.tsv";

class MainDictionary : public Corpus {
 public:
  std::string Name() const override { return "main dictionary"; }
  std::vector<std::string> OutputFiles() const override { return {"datatu.txt", "data.mtd", "data.avt"}; }
  bool HasSources(const SourceSet& s) const override { return s.Has(kSource); }

  void Parse(BuildContext& ctx) override {
    std::optional<std::vector<HeadwordRow>> rows = ParseDictionarySource(ctx, kSource, DictionaryKind::kMain);
    if (!rows) return;
    own_ = std::move(*rows);
    bool letter[26] = {};
    for (const HeadwordRow& r : own_)
      if (r.letter_line) letter[r.headword[0] - 'a'] = true;
    for (int k = 0; k < 26; ++k)
      if (!letter[k])
        ctx.diags().Error(ctx.At(kSource), "letter line \"" + std::string(1, static_cast<char>('a' + k)) +
                                               "\" is missing: each of \"a\" to \"z\" must be a headword with "
                                               "its own entry");

    const long target = ctx.options().pad_main_to > 0
                            ? ctx.options().pad_main_to
                            : (ctx.options().size == Size::kFull ? kMainLines : 0);
    if (target <= 0) return;
    if (static_cast<long>(own_.size()) > target) {
      ctx.diags().Error(ctx.At(kSource), Thousands(static_cast<long long>(own_.size())) +
                                             " headwords: more than the " + Thousands(target) + " lines asked for");
      return;
    }
    const EnglishLexicon* english = ctx.English();
    if (!english) return;
    std::unordered_set<Bytes> own_keys;
    for (const HeadwordRow& r : own_) own_keys.insert(r.key);
    // The inflected forms of our headwords stay out, so that the look-up's
    // base-form and prefix steps reach our entry instead of stopping on an
    // English one. Where such a look-up would still stop on another word of
    // the lists on the way ("visiting": its base form "visite"; "trying":
    // "trye"), that word stays out too when WordNet does not know it (it
    // would only show the shared entry); when WordNet knows it ("being":
    // "bee"), the form keeps its own line and its English gloss instead.
    std::vector<Bytes> words;
    for (const HeadwordRow& r : own_)
      if (!r.letter_line) words.push_back(r.key);
    std::unordered_set<Bytes> forms = FormsOfOurWords(words, *english);
    std::unordered_set<Bytes> in_the_way;
    const std::vector<EnglishWord>& candidates = english->Candidates();
    // The place among the candidates of every word the look-up of a form
    // may ask for.
    std::unordered_map<Bytes, std::size_t> rank;
    for (const Bytes& form : forms)
      lumeran::FollowLookupSteps(form, [&rank](const Bytes& w) {
        rank.emplace(w, std::numeric_limits<std::size_t>::max());
        return false;
      });
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (const auto it = rank.find(candidates[i].key); it != rank.end()) it->second = std::min(it->second, i);
    const std::size_t need = static_cast<std::size_t>(target) - own_.size();
    kept_.clear();
    // Each round either takes forms back or puts more words out of the way,
    // never undoing either, so the rounds come to an end.
    for (bool settled = false; !settled;) {
      english_.clear();
      left_out_.clear();
      cleared_.clear();
      std::size_t taken_to = 0;  // the candidates before this place are in the list unless left out
      for (const EnglishWord& w : candidates) {
        if (english_.size() == need) break;
        ++taken_to;
        if (own_keys.count(w.key)) continue;
        if (forms.count(w.key)) {
          left_out_.push_back(&w);
        } else if (in_the_way.count(w.key)) {
          cleared_.push_back(&w);
        } else {
          english_.push_back(&w);
        }
      }
      // The line a look-up would find for a form: ours, an English word (its
      // place among the candidates), or none. In a sorted list the search
      // finds exactly the keys it holds.
      const std::size_t ours = candidates.size();
      auto line_of = [&](const Bytes& w) -> std::optional<std::size_t> {
        if (own_keys.count(w)) return ours;
        const auto it = rank.find(w);
        if (it == rank.end() || it->second >= taken_to || forms.count(w) || in_the_way.count(w)) return std::nullopt;
        return it->second;
      };
      settled = true;
      for (const EnglishWord* w : left_out_) {
        std::optional<std::size_t> line;
        const lumeran::LookupFind f = lumeran::FollowLookupSteps(w->key, [&](const Bytes& form) {
          line = line_of(form);
          return line.has_value();
        });
        if (line == ours) continue;
        if (line && candidates[*line].tier % 2 == 1) {  // a word WordNet does not know
          in_the_way.insert(candidates[*line].key);
          settled = false;
          continue;
        }
        kept_.push_back({w->key, f.form});
        forms.erase(w->key);
        settled = false;
      }
    }
    if (english_.size() < need) {
      ctx.diags().Error({}, "the word lists give only " + Thousands(static_cast<long long>(english_.size())) +
                                " English words for the " + Thousands(static_cast<long long>(need)) +
                                " lines to fill");
      return;
    }
    english_entry_.resize(english_.size());
    const Bytes shared = SharedMainEntry();
    for (std::size_t i = 0; i < english_.size(); ++i) {
      const EnglishWord& w = *english_[i];
      std::optional<Bytes> entry;
      if (w.tier == 0 || w.tier == 2) entry = MainGlossEntry(english->Glosses(platform::codepage::X1ToUtf8(w.word)));
      if (entry) ++glossed_;
      english_entry_[i] = entry ? std::move(*entry) : shared;
    }
  }

  void Validate(BuildContext& ctx) override {
    const std::vector<Line> lines = SortedLines();
    if (static_cast<long>(lines.size()) > kMainLines)
      ctx.diags().Error(ctx.At(kSource), Thousands(static_cast<long long>(lines.size())) + " headwords: more than " +
                                             Thousands(kMainLines));
    long per_section[27] = {};
    long letter_line[27] = {};
    for (const Line& l : lines) {
      ++per_section[l.section];
      if (l.own && l.own->letter_line) letter_line[l.section] = l.own->line;
    }
    for (int k = 1; k <= 26; ++k)
      if (per_section[k] == 1 && letter_line[k] > 0)
        ctx.diags().Error(ctx.At(kSource, letter_line[k]),
                          "the section of \"" + std::string(1, static_cast<char>('a' + k - 1)) +
                              "\" would hold only its letter line, and the program's search cannot narrow a "
                              "section of one line: add a headword beginning with \"" +
                              std::string(1, static_cast<char>('a' + k - 1)) + "\"");

    data_ = {};
    source_line_.clear();
    headwords_ = {};
    headwords_.lines = &data_.headwords;
    headwords_.padded = !english_.empty();
    headwords_.sources.reserve(lines.size());
    std::unordered_map<Bytes, std::size_t> stored;
    data_.headwords.reserve(lines.size());
    data_.entry_of.reserve(lines.size());
    source_line_.reserve(lines.size());
    const Bytes shared = SharedMainEntry();
    for (const Line& l : lines) {
      const Bytes& entry = l.own ? l.own->entry : english_entry_[l.english];
      auto [it, fresh] = stored.emplace(entry, data_.entries.size());
      if (fresh) data_.entries.push_back(entry);
      data_.headwords.push_back(*l.headword);
      data_.entry_of.push_back(it->second);
      source_line_.push_back(l.own ? l.own->line : 0);
      headwords_.sources.push_back(l.own ? EntrySource::kOwn
                                         : entry == shared ? EntrySource::kShared : EntrySource::kGloss);
    }
    // The lessons check that the look-up serves their words.
    ctx.Share(kHeadwordsProduct, &headwords_);

  }

  void Write(const fs::path& dir, BuildContext&) override { WriteMainDictionary(dir, data_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics found;
    std::optional<MainDictionaryView> view = ReadMainDictionary(dir, found);
    if (view) {
      CheckMainDictionary(*view, found);
      // Every line and entry reads back as what was parsed.
      long mismatched = 0;
      for (std::size_t i = 0; i < data_.headwords.size(); ++i) {
        const bool same_key = i < view->keys.size() && view->keys[i] == data_.headwords[i];
        const bool same_entry = i < view->entry_of.size() &&
                                view->decoded[view->entry_of[i]] == data_.entries[data_.entry_of[i]] + '\r';
        if ((!same_key || !same_entry) && ++mismatched <= 20)
          found.Error({"datatu.txt", static_cast<long>(i + 1)},
                      same_key ? "the entry does not decode to its source text"
                               : "the headword line does not read back as written");
      }
      if (view->keys.size() != data_.headwords.size())
        found.Error({"datatu.txt", 0}, "reads " + Thousands(static_cast<long long>(view->keys.size())) +
                                           " lines back for " +
                                           Thousands(static_cast<long long>(data_.headwords.size())) + " written");
    }
    PointAtSources(std::move(found), ctx, source_line_, kSource, {"datatu.txt", "data.mtd"});

    std::error_code ec;
    const auto text_bytes = static_cast<long long>(fs::file_size(dir / "data.avt", ec));
    std::size_t letters = 0;
    for (const HeadwordRow& r : own_) letters += r.letter_line;
    ctx.Report("main dictionary: " + Thousands(static_cast<long long>(data_.headwords.size())) + " lines (" +
               Thousands(static_cast<long long>(letters)) + " letter lines, " +
               Thousands(static_cast<long long>(own_.size() - letters)) + " own headwords, " +
               Thousands(static_cast<long long>(english_.size())) + " English words: " + Thousands(glossed_) +
               " with a WordNet gloss, " + Thousands(static_cast<long long>(english_.size()) - glossed_) +
               " with the shared entry; " + Thousands(static_cast<long long>(left_out_.size())) +
               " inflected forms of our headwords left out" + KeptForms() + "); " +
               Thousands(static_cast<long long>(data_.entries.size())) +
               " distinct entries; data.avt " + Thousands(ec ? 0 : text_bytes) + " bytes");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    if (std::optional<MainDictionaryView> view = ReadMainDictionary(dir, diags)) CheckMainDictionary(*view, diags);
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    std::optional<MainDictionaryView> view = ReadMainDictionary(dir, diags);
    if (!view) return {};
    std::string text = "#! main dictionary decoded from datatu.txt, data.mtd and data.avt: " +
                       Thousands(static_cast<long long>(view->keys.size())) + " lines\n";
    for (std::size_t i = 0; i < view->keys.size(); ++i) {
      Bytes entry = view->decoded[view->entry_of[i]];
      if (!entry.empty() && entry.back() == '\r') entry.pop_back();
      text += platform::codepage::X1ToUtf8(view->keys[i]) + '\t' + platform::codepage::X1ToUtf8(entry) + '\n';
    }
    fs::create_directories(out / "dict");
    platform::WriteFileAtomically((out / "dict" / "main.tsv").string(), text);
    return {"dict/main.tsv"};
  }

 private:
  // A line of the list: one of our rows, or the English word english_[english].
  struct Line {
    int section;
    const HeadwordRow* own;
    std::size_t english;
    const Bytes* key;
    const Bytes* headword;
  };

  // Our rows and the English words in the order of the list: within each
  // letter section by cleaned key (unsigned bytes, as the search compares),
  // the letter line first.
  std::vector<Line> SortedLines() const {
    std::vector<Line> lines;
    lines.reserve(own_.size() + english_.size());
    for (const HeadwordRow& r : own_)
      lines.push_back({LetterOf(static_cast<unsigned char>(r.key[0])), &r, 0, &r.key, &r.headword});
    for (std::size_t i = 0; i < english_.size(); ++i)
      lines.push_back({LetterOf(static_cast<unsigned char>(english_[i]->key[0])), nullptr, i, &english_[i]->key,
                       &english_[i]->word});
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
      if (a.section != b.section) return a.section < b.section;
      const bool a_letter = a.own && a.own->letter_line, b_letter = b.own && b.own->letter_line;
      if (a_letter != b_letter) return a_letter;
      if (*a.key != *b.key) return lumeran::KeyLess(*a.key, *b.key);
      return lumeran::KeyLess(*a.headword, *b.headword);
    });
    return lines;
  }

  // ", N of the lists' words that WordNet does not know left out as they
  // stood in their way (trye, ...), N kept as their look-up would stop on
  // another English word (being -> bee, ...)".
  std::string KeptForms() const {
    std::string s;
    auto list = [](std::size_t n, const auto& text_of) {
      std::string out = " (";
      for (std::size_t k = 0; k < n && k < 20; ++k) out += (k ? ", " : "") + text_of(k);
      return out + (n > 20 ? ", ...)" : ")");
    };
    if (!cleared_.empty())
      s += ", " + Thousands(static_cast<long long>(cleared_.size())) +
           " of the lists' words that WordNet does not know left out as they stood in their way" +
           list(cleared_.size(), [&](std::size_t k) { return platform::codepage::X1ToUtf8(cleared_[k]->word); });
    if (!kept_.empty())
      s += ", " + Thousands(static_cast<long long>(kept_.size())) +
           " kept as their look-up would stop on another English word" + list(kept_.size(), [&](std::size_t k) {
             return platform::codepage::X1ToUtf8(kept_[k].first) + " -> " +
                    platform::codepage::X1ToUtf8(kept_[k].second);
           });
    return s;
  }

  std::vector<HeadwordRow> own_;
  std::vector<const EnglishWord*> english_;
  std::vector<const EnglishWord*> left_out_;  // inflected forms of our headwords
  std::vector<const EnglishWord*> cleared_;   // words that stood in their look-up's way
  // Forms kept in the list: where their look-up would have ended without them.
  std::vector<std::pair<Bytes, Bytes>> kept_;
  std::vector<Bytes> english_entry_;
  long long glossed_ = 0;
  DictionaryData data_;
  MainHeadwords headwords_;
  std::vector<long> source_line_;  // per slot; 0 for English padding words
};

}  // namespace

std::unique_ptr<Corpus> MakeMainDictionary() { return std::make_unique<MainDictionary>(); }

}  // namespace builder
