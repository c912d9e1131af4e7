/*
 * Builds the question store from the questions folder, where each file is a unit or a topic, with
 * units numbered first. Parse maps each file to its group and fills groups_ with that group's
 * questions and lines_ with their source lines. Validate assembles and checks the store from
 * groups_ and sets store_. Write saves store_, and Check reads the written files back through the
 * program's read loop and reports. Calls must come in that order, since each step uses the members
 * the one before it set. Dump turns a written folder back into source files.
 */
#include <set>

#include "lib/dictionary_corpora.h"
#include "lib/lesson_words.h"
#include "lib/questions.h"
#include "lib/topics.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

// Plain decimal with no thousands grouping, for numbers that name questions and groups.
std::string Num(long long n) { return std::to_string(n); }

// Groups past the units are topics numbered from 1: with kQuestionUnits units, group
// kQuestionUnits + 3 is "topic 3".
std::string GroupName(long g) {
  return g <= kQuestionUnits ? "unit " + Num(g) : "topic " + Num(g - kQuestionUnits);
}

// The folder check's messages name the data file.
Location FolderPlace(long /*group*/, long /*k*/) { return {kQuestionTextFile, 0}; }

// Turns stored text back into source form: UTF-8 text, with each CR line break as a newline.
std::string ToSourceLines(const Bytes& x1) {
  std::string s = platform::codepage::X1ToUtf8(x1);
  for (char& c : s)
    if (c == '\r') c = '\n';
  return s;
}

class QuestionCorpus : public Corpus {
 public:
  std::string Name() const override { return "question store"; }
  std::vector<std::string> OutputFiles() const override {
    return {kQuestionCountFile, kQuestionIndexFile, kQuestionTextFile};
  }
  // Any path under the folder counts, even a notes file, so a folder holding only notes still
  // marks the store as present.
  bool HasSources(const SourceSet& s) const override {
    const std::string prefix = std::string(kQuestionSourceDir) + "/";
    for (const std::string& rel : s.List())
      if (rel.rfind(prefix, 0) == 0) return true;
    return false;
  }

  void Parse(BuildContext& ctx) override {
    // One empty slot per group, reset on each run; a group left empty gets the placeholder
    // question when the store is assembled.
    groups_.assign(static_cast<std::size_t>(kQuestionGroups), {});
    lines_.assign(static_cast<std::size_t>(kQuestionGroups), {});
    ok_ = true;
    const std::string prefix = std::string(kQuestionSourceDir) + "/";
    std::set<long> present;
    for (const std::string& rel : ctx.sources().List()) {
      if (rel.rfind(prefix, 0) != 0) continue;
      const std::string leaf = rel.substr(prefix.size());
      // 0 means the name is not a question file and a negative value means a number out of range;
      // anything else is the group number.
      const long g = QuestionGroupOfLeaf(leaf);
      if (g == 0) {
        // Notes for authors (README.md) stand beside the questions.
        if (leaf.size() >= 4 && leaf.compare(leaf.size() - 4, 4, ".txt") == 0)
          ctx.diags().Warning(ctx.At(rel), "not a question file (unit1.txt to unit9.txt, topic001.txt to "
                                           "topic357.txt): left out");
        continue;
      }
      if (g < 0) {
        ctx.diags().Error(ctx.At(rel), "units are 1 to 9 and topics 1 to 357");
        ok_ = false;
        continue;
      }
      present.insert(g);
    }
    // A partial build may lack the folder altogether; a full build needs at least one file.
    if (present.empty() && !ctx.options().partial)
      ctx.diags().Error(ctx.At(kQuestionSourceDir), "no question sources (" + QuestionFile(1) + " to " +
                                                        QuestionFile(kQuestionUnits) +
                                                        "): the exercise units need their questions");
    // The set holds each group once and yields them in ascending order.
    for (long g : present) {
      const std::string rel = QuestionFile(g);
      std::optional<std::string> content = ctx.sources().Read(rel);
      if (!content) {
        ctx.diags().Error(ctx.At(rel), "cannot be read");
        ok_ = false;
        continue;
      }
      std::optional<std::vector<QuestionSource>> qs = ParseQuestionSource(ctx, rel, *content);
      if (!qs) {
        ok_ = false;
        continue;
      }
      // Messages give the limit as a 16-bit count, so a group with more questions is rejected
      // whole.
      if (static_cast<long>(qs->size()) > kMaxQuestionNumber) {
        ctx.diags().Error(ctx.At(rel), Num(static_cast<long long>(qs->size())) + " questions: a count is 16-bit");
        ok_ = false;
        continue;
      }
      // Only the first question is checked, because the "@@ UNCOUNTED" mark takes the first
      // question's place.
      if (g <= kQuestionUnits && !qs->empty() && qs->front().uncounted) {
        ctx.diags().Error(ctx.At(rel), "a unit counts its questions: \"@@ UNCOUNTED\" is for topics");
        ok_ = false;
        continue;
      }
      // lines_ runs in parallel with groups_: entry k - 1 is the source line of question k, which
      // Place uses.
      for (const QuestionSource& q : *qs) lines_[static_cast<std::size_t>(g - 1)].push_back(q.line);
      groups_[static_cast<std::size_t>(g - 1)] = std::move(*qs);
    }
  }

  void Validate(BuildContext& ctx) override {
    // After any parse failure, store_ and facts_ keep whatever they held before this call.
    if (!ok_) return;
    store_ = AssembleQuestionStore(groups_);
    std::vector<bool> markable;
    const std::vector<bool>* topics = nullptr;
    // The topics' markable flags are passed only when the topics store has shared them; otherwise
    // the check goes without them.
    if (const TopicProduct* tp = ctx.Shared<TopicProduct>(kTopicsProduct)) {
      for (const TopicTitle& t : tp->titles) markable.push_back(t.markable);
      topics = &markable;
    }
    facts_ = CheckQuestionStore(store_, ctx.diags(), [&](long g, long k) { return Place(ctx, g, k); }, topics);
    words_checked_ = false;
    // words_checked_ is reset first, so Check reports words only when headwords were shared in
    // this build.
    if (const auto* heads = ctx.Shared<std::vector<Bytes>>(kHeadwordsProduct)) CheckWords(LookupOracle(*heads));
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteQuestionStore(dir, store_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    const std::optional<QuestionStore> read = ReadQuestionStore(dir, d);
    if (!read) return;
    // All three parts must match byte for byte before any question is read.
    if (read->counts != store_.counts || read->index != store_.index || read->text != store_.text) {
      d.Error({kQuestionTextFile, 0}, "the written files do not read back as written");
      return;
    }
    // Every question and explanation through the program's read loop over
    // the written file, against its source.
    platform::RecordFile file;
    file.Open((dir / kQuestionTextFile).string(), 1);
    const TokenLoop loop = LoopOverFile(file);
    const QuestionSource placeholder = PlaceholderQuestion();
    const long qtotal = store_.QTotal();
    long q = 0;
    for (long g = 1; g <= kQuestionGroups; ++g) {
      const auto& qs = groups_[static_cast<std::size_t>(g - 1)];
      // An empty group still owns one slot, the placeholder, so q stays in step with the index.
      const long owned = qs.empty() ? 1 : static_cast<long>(qs.size());
      for (long k = 1; k <= owned; ++k) {
        ++q;
        const QuestionSource& src = qs.empty() ? placeholder : qs[static_cast<std::size_t>(k - 1)];
        const Bytes text = StoredQuestionText(src), expl = StoredExplanationText(src);
        // The index holds QTotal question records and then QTotal explanation records, so
        // explanation q sits at qtotal + q - 1. A stored text ends in a terminator that the read
        // leaves off, hence the last byte is dropped.
        if (ReadQuestionAt(loop, store_.index[static_cast<std::size_t>(q - 1)]) != text.substr(0, text.size() - 1) ||
            ReadQuestionAt(loop, store_.index[static_cast<std::size_t>(qtotal + q - 1)]) !=
                expl.substr(0, expl.size() - 1))
          d.Error(Place(ctx, g, k), "question " + Num(q) + ": does not read back as its source");
      }
    }
    const std::vector<long> bases = UnitBases(store_.counts);
    std::string units;
    for (long u = 1; u <= kQuestionUnits; ++u) {
      const long c = store_.counts[static_cast<std::size_t>(u - 1)];
      units += (u > 1 ? ", " : "") + Num(u) + ": " + Num(c) + " (base " + Num(bases[static_cast<std::size_t>(u - 1)]) +
               ", " + Num(c / kQuestionsPerExercise) + " exercises)";
    }
    long topics = 0, topic_questions = 0;
    for (long g = kQuestionUnits + 1; g <= kQuestionGroups; ++g) {
      const long c = store_.counts[static_cast<std::size_t>(g - 1)];
      // Uncounted topics have a count of 0 and are left out of both tallies.
      topics += c > 0;
      topic_questions += c;
    }
    ctx.Report("question store: QTotal " + Num(qtotal) + "; units " + units + "; " + Num(topic_questions) +
               " questions in " + Num(topics) + " topics; " + Num(facts_.distinct_texts) + " distinct texts, " +
               kQuestionTextFile + " " + Thousands(static_cast<long long>(store_.text.size())) + " bytes");
    // Where each group begins: what a caption's question number points at.
    const std::vector<long> first = FirstQuestions(store_.counts);
    std::string line;
    for (long g = 1; g <= kQuestionGroups; ++g) {
      const std::string name = g <= kQuestionUnits ? "unit " + Num(g) : "topic " + Num(g - kQuestionUnits);
      line += (line.empty() ? "" : ", ") + name + ": " + Num(first[static_cast<std::size_t>(g - 1)]);
      // A report line goes out after the last unit, after groups 29, 49 and every twentieth group
      // after that, and after the last group.
      if (g == kQuestionUnits || g % 20 == 9 || g == kQuestionGroups) {
        ctx.Report("first questions: " + line);
        line.clear();
      }
    }
    if (words_checked_) {
      std::string line = "question words: " + Num(words_) + " distinct, " +
                         Num(static_cast<long long>(unserved_.size())) + " not found by the look-up";
      for (std::size_t i = 0; i < unserved_.size() && i < 20; ++i) line += (i ? ", " : ": ") + Quote(unserved_[i]);
      if (unserved_.size() > 20) line += ", ...";
      ctx.Report(line);
    }
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    const std::optional<QuestionStore> read = ReadQuestionStore(dir, diags);
    if (!read) return;
    CheckQuestionStore(*read, diags, FolderPlace, nullptr);
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<QuestionStore> read = ReadQuestionStore(dir, diags);
    // Dumping needs exactly two records per counted question; any other shape yields no files.
    if (!read || static_cast<long>(read->index.size()) != 2 * read->QTotal()) return {};
    const TokenLoop loop = LoopOverBytes(read->text);
    fs::create_directories(out / kQuestionSourceDir);
    std::vector<std::string> written;
    const long qtotal = read->QTotal();
    const std::vector<long> first = FirstQuestions(read->counts);
    const Bytes placeholder_text = StoredQuestionText(PlaceholderQuestion());
    for (long g = 1; g <= kQuestionGroups; ++g) {
      long c = read->counts[static_cast<std::size_t>(g - 1)];
      std::string src;
      // The first slot of a count-0 group is either the placeholder, in which case no file is
      // written, or the group's own uncounted question, which is dumped as one question under "@@
      // UNCOUNTED".
      if (c == 0) {
        // A group of count 0 with a question of its own, not the placeholder.
        const long q = first[static_cast<std::size_t>(g - 1)];
        if (ReadQuestionAt(loop, read->index[static_cast<std::size_t>(q - 1)]) + "@" == placeholder_text) continue;
        src += "@@ UNCOUNTED\n";
        c = 1;
      }
      if (c <= 0) continue;
      // A question whose question and explanation positions both equal those of the one before it
      // is folded into "@@ REPEAT n" after it. prev starts at -1 so the first question has nothing
      // to match.
      std::pair<std::int32_t, std::int32_t> prev{-1, -1};
      long repeats = 0;
      auto flush = [&]() {
        if (repeats > 0) src += "@@ REPEAT " + Num(repeats) + "\n";
        repeats = 0;
      };
      for (long k = 0; k < c; ++k) {
        const long q = first[static_cast<std::size_t>(g - 1)] + k;
        const std::pair<std::int32_t, std::int32_t> at{read->index[static_cast<std::size_t>(q - 1)],
                                                       read->index[static_cast<std::size_t>(qtotal + q - 1)]};
        if (at == prev) {
          ++repeats;
          continue;
        }
        flush();
        prev = at;
        Bytes text = ReadQuestionAt(loop, at.first);
        // The header is a kind byte and then a one- or two-digit heading. "312abc" gives kind '3',
        // heading "12" and body "abc", while "35abc" gives heading "5" and body "abc".
        const char kind = text.empty() ? '0' : text[0];
        const std::size_t header = text.size() >= 3 && text[2] >= '0' && text[2] <= '9' ? 3 : 2;
        const std::string heading = text.size() >= header ? text.substr(1, header - 1) : "0";
        Bytes body = text.size() > header ? text.substr(header) : Bytes();
        // For kinds 1 and 2 a trailing CR is dropped, because the dumped body already ends in a
        // newline.
        if ((kind == '1' || kind == '2') && !body.empty() && body.back() == '\r') body.pop_back();
        src += "@@ Q " + std::string(1, kind) + " " + heading + "\n" + ToSourceLines(body) + "\n";
        const Bytes expl = ReadQuestionAt(loop, at.second);
        if (!expl.empty()) src += "@@ E\n" + ToSourceLines(expl) + "\n";
      }
      flush();
      const std::string rel = QuestionFile(g);
      platform::WriteFileAtomically((out / rel).string(), src);
      written.push_back(rel);
    }
    return written;
  }

 private:
  // Where a message about question k of group g points: its block in the
  // source, the source file for the whole group, or the questions folder.
  Location Place(BuildContext& ctx, long g, long k) const {
    if (g < 1 || g > kQuestionGroups) return ctx.At(kQuestionSourceDir);
    const auto& lines = lines_[static_cast<std::size_t>(g - 1)];
    if (lines.empty()) return ctx.At(QuestionFile(g) + " (" + GroupName(g) + ", no questions: placeholder)");
    if (k < 1 || k > static_cast<long>(lines.size())) return ctx.At(QuestionFile(g));
    return ctx.At(QuestionFile(g), lines[static_cast<std::size_t>(k - 1)]);
  }

  // Counts the English words of the questions that a click would not find
  // in the main dictionary (each word once), for the report: the sample's
  // small dictionary need not serve every exercise word.
  void CheckWords(const LookupOracle& oracle) {
    // seen makes each word count once; unserved_ keeps the words in the order first met.
    std::set<Bytes> seen;
    unserved_.clear();
    for (const auto& qs : groups_) {
      for (const QuestionSource& q : qs) {
        Bytes shown = q.body;
        // These marks become blanks, so they split the words around them instead of joining them.
        for (char& c : shown)
          if (c == '*' || c == '_' || c == '\\' || c == '+' || c == '|' || c == ',') c = ' ';
        for (const Bytes& w : ClickableEnglishWords(shown))
          if (seen.insert(w).second && oracle.Lookup(w).via == LookupOracle::Via::kNone) unserved_.push_back(w);
      }
    }
    words_ = static_cast<long>(seen.size());
    words_checked_ = true;
  }

  std::vector<std::vector<QuestionSource>> groups_;
  std::vector<std::vector<long>> lines_;
  bool ok_ = true;
  bool words_checked_ = false;
  long words_ = 0;
  std::vector<Bytes> unserved_;
  QuestionStore store_;
  QuestionFacts facts_;
};

}  // namespace

std::unique_ptr<Corpus> MakeQuestionStore() { return std::make_unique<QuestionCorpus>(); }

}  // namespace builder
