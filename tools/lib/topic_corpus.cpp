/*
 * Builds the structure-topic store from the files in kTopicSourceDir. Parse fills each of the
 * kTopicCount slots with its parsed source file or a placeholder. Validate encodes the slots into
 * one store and shares their titles as kTopicsProduct, Write stores it, and Check reads the
 * written files back topic by topic. A bad or unreadable source clears ok_, and Validate then
 * builds nothing. CheckFolder and Dump need only a store on disk, and Dump writes out only topics
 * that differ from their placeholder.
 */
#include <set>

#include "lib/topics.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

std::string Num(long long n) { return std::to_string(n); }

// The topic number of a file name "NNN.txt", or 0 for any other name.
long TopicNumber(const std::string& leaf) {
  // Only three digits plus ".txt" count: "007.txt" gives 7, "7.txt" and "0071.txt" give 0, and
  // "000.txt" gives -1, which Parse reports as out of range rather than as not a topic.
  if (leaf.size() != 7 || leaf.compare(3, 4, ".txt") != 0) return 0;
  long n = 0;
  for (int k = 0; k < 3; ++k) {
    const char c = leaf[static_cast<std::size_t>(k)];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n == 0 ? -1 : n;
}

// The folder check's messages name the data file (and the topic in their
// text).
Location FolderPlace(long /*topic*/) { return {kTopicTextFile, 0}; }

class TopicCorpus : public Corpus {
 public:
  std::string Name() const override { return "structure topics"; }
  std::vector<std::string> OutputFiles() const override { return {kTopicIndexFile, kTopicTextFile}; }
  bool HasSources(const SourceSet& s) const override {
    const std::string prefix = std::string(kTopicSourceDir) + "/";
    for (const std::string& rel : s.List())
      if (rel.rfind(prefix, 0) == 0) return true;
    return false;
  }

  void Parse(BuildContext& ctx) override {
    topics_.assign(static_cast<std::size_t>(kTopicCount), std::nullopt);
    own_ = 0;
    ok_ = true;
    const std::string prefix = std::string(kTopicSourceDir) + "/";
    std::set<long> present;
    for (const std::string& rel : ctx.sources().List()) {
      if (rel.rfind(prefix, 0) != 0) continue;
      const std::string leaf = rel.substr(prefix.size());
      const long t = TopicNumber(leaf);
      // Notes for authors (README.md) stand beside the topics.
      if (t == 0 && (leaf.size() < 4 || leaf.compare(leaf.size() - 4, 4, ".txt") != 0)) continue;
      // A .txt file not named NNN.txt only draws a warning, but a number outside 1 to kTopicCount
      // is an error that stops the store.
      if (t == 0) {
        ctx.diags().Warning(ctx.At(rel), "not a topic (topics are " + TopicFile(1).substr(prefix.size()) + " to " +
                                             TopicFile(kTopicCount).substr(prefix.size()) + "): left out");
        continue;
      }
      if (t < 1 || t > kTopicCount) {
        ctx.diags().Error(ctx.At(rel), "the topic store has topics 1 to " + Num(kTopicCount));
        ok_ = false;
        continue;
      }
      present.insert(t);
    }
    // A partial build may have no topic files at all; every slot is then a placeholder.
    if (present.empty() && !ctx.options().partial)
      ctx.diags().Error(ctx.At(kTopicSourceDir), "no topic sources (" + TopicFile(1) + " to " + TopicFile(kTopicCount) +
                                                     "): the tutor needs its structure topics");
    // A slot stays nullopt only when its file cannot be read or fails to parse, and that clears
    // ok_.
    for (long t = 1; t <= kTopicCount; ++t) {
      auto& slot = topics_[static_cast<std::size_t>(t - 1)];
      if (!present.count(t)) {
        slot = PlaceholderTopic(t);
        continue;
      }
      ++own_;
      const std::string rel = TopicFile(t);
      if (std::optional<std::string> content = ctx.sources().Read(rel)) slot = ParseTopicSource(ctx, rel, *content);
      else
        ctx.diags().Error(ctx.At(rel), "cannot be read");
      if (!slot) ok_ = false;
    }
  }

  void Validate(BuildContext& ctx) override {
    // When ok_ is true, every slot holds a topic, which the dereference below needs.
    if (!ok_) return;
    std::vector<Bytes> texts;
    texts.reserve(topics_.size());
    for (const auto& t : topics_) texts.push_back(StoredTopicText(*t));
    store_ = AssembleTopicStore(texts);
    // Place turns the store check's topic numbers into source locations.
    facts_ = CheckTopicStore(store_, ctx.diags(), [&](long t) { return Place(ctx, t); });
    product_.titles = facts_.titles;
    ctx.Share(kTopicsProduct, &product_);
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteTopicStore(dir, store_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    const std::optional<TopicStore> read = ReadTopicStore(dir, d);
    if (!read) return;
    // The per-topic checks below run only when the written bytes match what was built.
    if (read->text != store_.text || read->index != store_.index) {
      d.Error({kTopicTextFile, 0}, "the written files do not read back as written");
      return;
    }
    platform::RecordFile file;
    // This second pass reads the topics through the written text file on disk rather than from
    // memory.
    file.Open((dir / kTopicTextFile).string(), 1);
    const TokenLoop loop = LoopOverFile(file);
    for (long t = 1; t <= kTopicCount; ++t) {
      const TopicSource& src = *topics_[static_cast<std::size_t>(t - 1)];
      const std::int32_t v = read->index[static_cast<std::size_t>(t - 1)];
      const Bytes expected = StoredTopicText(src);
      const std::string who = "topic " + Num(t) + ": ";
      // StoredTopicText ends with "@", which ReadTopicText stops at and leaves out, so the
      // expected text drops its last byte.
      if (ReadTopicText(loop, v) != expected.substr(0, expected.size() - 1))
        d.Error(Place(ctx, t), who + "the topic does not read back as its source");
      const TopicTitle title = ReadTopicTitle(loop, v);
      // A title beginning with "." is markable and shown without the dot, and a "*" anywhere in it
      // makes it a heading, as ReadTopicTitle reads them.
      const bool markable = !src.title.empty() && src.title[0] == '.';
      const Bytes shown = markable ? src.title.substr(1) : src.title;
      if (title.title != shown || title.markable != markable ||
          title.heading != (src.title.find('*') != Bytes::npos))
        d.Error(Place(ctx, t), who + "the index line does not read back as the title");
    }
    ctx.Report("structure topics: " + Num(kTopicCount) + " topics, " + Num(facts_.headings) + " headings, " +
               Num(facts_.markable) + " markable, " + Num(own_) + " with a file of their own, " +
               Num(kTopicCount - own_) + " placeholders; " + kTopicTextFile + " " +
               Thousands(static_cast<long long>(store_.text.size())) + " bytes");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    const std::optional<TopicStore> read = ReadTopicStore(dir, diags);
    if (!read) return;
    CheckTopicStore(*read, diags, FolderPlace);
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<TopicStore> read = ReadTopicStore(dir, diags);
    if (!read) return {};
    const TokenLoop loop = LoopOverBytes(read->text);
    fs::create_directories(out / kTopicSourceDir);
    std::vector<std::string> written;
    for (long t = 1; t <= kTopicCount; ++t) {
      const Bytes text = ReadTopicText(loop, read->index[static_cast<std::size_t>(t - 1)]);
      const Bytes placeholder = StoredTopicText(PlaceholderTopic(t));
      // A topic that reads back as its placeholder is skipped, so dumping a built store gives back
      // only the topics that had files.
      if (text == placeholder.substr(0, placeholder.size() - 1)) continue;
      std::string src = platform::codepage::X1ToUtf8(text);
      // Line breaks are stored as CR; the dump turns them into LF and ends the file with one.
      for (char& c : src)
        if (c == '\r') c = '\n';
      const std::string rel = TopicFile(t);
      platform::WriteFileAtomically((out / rel).string(), src + "\n");
      written.push_back(rel);
    }
    return written;
  }

 private:
  // Where a message about topic t points: its source file's title line, or
  // the topics folder for the whole store and the placeholders.
  Location Place(BuildContext& ctx, long t) const {
    // CheckTopicStore asks for topic 0 for messages about the whole store.
    if (t < 1 || t > kTopicCount) return ctx.At(kTopicSourceDir);
    const auto& topic = topics_[static_cast<std::size_t>(t - 1)];
    if (!topic || topic->rel.empty()) return ctx.At(TopicFile(t) + " (placeholder)");
    return ctx.At(topic->rel, topic->title_line);
  }

  std::vector<std::optional<TopicSource>> topics_;
  long own_ = 0;
  bool ok_ = true;
  TopicStore store_;
  TopicFacts facts_;
  TopicProduct product_;
};

}  // namespace

std::unique_ptr<Corpus> MakeTopicStore() { return std::make_unique<TopicCorpus>(); }

}  // namespace builder
