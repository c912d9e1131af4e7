// The sentence analysis, driven as the learner drives it: the analysis list
// of the fifth button, an entry opened with a click, a right click on a
// segment of R2 (a simulated left click moves the caret, its release
// analyses), keys and presses that take the highlight away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/reading_lists.h"
#include "exercises/question_store.h"
#include "exercises/sentence_analysis.h"
#include "lib/build.h"
#include "lib/analysis_notes.h"
#include "lib/fixture.h"
#include "main_window/form_e.h"
#include "platform/codepage.h"
#include "platform/pane.h"
#include "platform/rich_doc.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

constexpr lumeran::Color kBody = 0x750000;
constexpr lumeran::Color kBlue = 0xFF0000;
constexpr char kCR = '\r';

Bytes X1(const std::string& utf8) {
  const std::optional<Bytes> b = platform::codepage::Utf8ToX1(utf8);
  if (!b) throw std::runtime_error("no pane bytes for " + utf8);
  return *b;
}

Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

platform::CharFormat FormatAt(const RichTextBox& pane, int pos) {
  const platform::RichDoc doc = pane.Content();
  int at = 0;
  for (const platform::Paragraph& p : doc.paragraphs) {
    for (const platform::Run& r : p.runs) {
      if (pos < at + static_cast<int>(r.text.size())) return r.format;
      at += static_cast<int>(r.text.size());
    }
    if (pos == at) return p.mark_format;
    ++at;
  }
  return {};
}

// Entry 4: the data reference's worked example. Its segments (1-based
// indices in PTBarText): "My name" 10-21, "is Tom." 22-29, "I live" 30-36,
// "in London." 37-47, "I have" 48-56, "a sister." 57-67.
constexpr int kExampleEntry = 4;
// Entry 5: punctuation around segments: "First," "\"Come here" "at once.\""
// "he said." "Run" "!." "The end."
constexpr int kQuoteEntry = 5;
constexpr int kLastEntry = 14;

std::string ExampleLesson() {
  return "T: My Family\nt: Gia đình tôi\n"
         "S: My name|is Tom.\ns: Tên tôi là Tom.\n"
         "S: I live|in London.\ns: Tôi sống ở Luân Đôn.\n"
         "P\nS: I have|a sister.\ns: Tôi có một chị gái.\n";
}

std::string QuoteLesson() {
  return "T: Quotes\nt: Trích dẫn\n"
         "S: First,|\"Come here|at once.\"|he said.\ns: Trước tiên, \"lại đây ngay\", anh ấy nói.\n"
         "S: Run|!.\ns: Chạy!\n"
         "S: The end.\ns: Hết.\n";
}

// Note 1 of entry 4 holds eight "|": the seven labels and the first again;
// note 2 starts its labels afresh; note 3 has no line break; note 4 refers
// to topic 73.
std::vector<builder::AnalysisNoteSource> ExampleNotes() {
  return {{"My name", {"|one|two|three|four|five|six|seven|again"}},
          {"is Tom.", {"|fresh"}},
          {"I live", {}},
          {"in London.", {"|in", "?73"}},
          {"I have", {"|have"}},
          {"a sister.", {"|sister"}}};
}

std::vector<builder::AnalysisNoteSource> NumberedNotes(int n, const std::string& word) {
  std::vector<builder::AnalysisNoteSource> notes;
  for (int k = 1; k <= n; ++k)
    notes.push_back({"segment " + std::to_string(k), {"|" + word + " " + std::to_string(k)}});
  return notes;
}

const fs::path& FixtureFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    lessons.reading[kExampleEntry] = ExampleLesson();
    lessons.reading[kQuoteEntry] = QuoteLesson();
    lessons.reading[kLastEntry] = "T: Last\nt: Cuối\nS: The last|entry.\ns: Bài cuối.\n";
    builder::DictionaryFixture dict;
    dict.main = {{"name", "tên"}, {"sister", "chị"}};
    builder::SourceFiles files = builder::DictionarySources(dict);
    files.merge(builder::ReadingSources(lessons));
    files["topics/073.txt"] = ".Mạo từ the\nDùng the trước danh từ đã biết.\n";
    files[builder::AnalysisFile(kExampleEntry)] = builder::AnalysisSourceFile(ExampleNotes());
    files[builder::AnalysisFile(kQuoteEntry)] = builder::AnalysisSourceFile(NumberedNotes(7, "quote"));
    files[builder::AnalysisFile(kLastEntry)] = builder::AnalysisSourceFile(NumberedNotes(2, "last"));
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(FixtureFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }

  testsupport::ProgramEnv& env() { return *env_; }
  RichTextBox& r2() { return E().R2; }

  void ClickControl(platform::Control& c) {
    const QPointF middle(c.Width() / 30.0, c.Height() / 30.0);
    env().Press(c, middle);
    env().Release(c, middle);
  }
  // Opens the analysis list and clicks the title of `entry`.
  void OpenEntry(int entry) {
    ClickControl(E().but5);
    RichTextBox& r1 = E().R1;
    const auto& end = lumeran::Lists().ItemEnd;
    const int at = (entry <= 1 ? 0 : end[static_cast<std::size_t>(entry - 1)]) + 3;
    r1.SetSelStart(at);
    env().ClickChar(r1, at, platform::kLeftButton);
    ASSERT_TRUE(r2().Visible());
    ASSERT_EQ(G().CurItem, entry);
  }
  // A right click that leaves the caret at offset s of R2.
  void RightClickAt(int s) {
    env().ClickChar(r2(), s, platform::kRightButton);
    ASSERT_EQ(r2().SelStart(), s);
  }
  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_F(AnalysisTest, EachEntryReadsTheRecordThreeBelowIt) {
  struct Row {
    int entry;
    std::string note1;  // the shown text of its first note
    int segments;
  };
  const std::vector<Row> rows = {
      {kExampleEntry, "one", 6},
      {kQuoteEntry, "quote 1", 7},
      {kLastEntry, "last 1", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    OpenEntry(row.entry);
    EXPECT_EQ(G().BlankCount, row.segments);
    EXPECT_NE(G().Blanks[1].Text.find(row.note1), Bytes::npos) << G().Blanks[1].Text;
    // The load leaves no answers of an exercise to highlight.
    EXPECT_EQ(G().AnswerWordCount, 0);
    env().Key(vk::kEscape);
  }
}

TEST_F(AnalysisTest, TheWorkedExampleHasSixSegmentsAfterTheTitle) {
  OpenEntry(kExampleEntry);
  EXPECT_EQ(G().PTFirstPos, 12);
  ASSERT_EQ(G().BlankCount, 6);
  const std::vector<std::pair<int, int>> ranges = {{10, 21}, {22, 29}, {30, 36}, {37, 47}, {48, 56}, {57, 67}};
  for (std::size_t k = 1; k <= ranges.size(); ++k) {
    EXPECT_EQ(G().Blanks[k].Start, ranges[k - 1].first) << k;
    EXPECT_EQ(G().Blanks[k].End, ranges[k - 1].second) << k;
  }
}

TEST_F(AnalysisTest, ARightClickWhereNothingCanBeAnalysedDoesNothing) {
  OpenEntry(kExampleEntry);
  struct Row {
    const char* where;
    int caret;
  };
  const std::vector<Row> rows = {
      {"in the title", 3},
      {"at PTFirstPos", 12},
      {"before a blank", 15},         // "My| name"
      {"before a tab", 48},           // the second paragraph's marker, then its tab
      {"at the paragraph's marker", 47},  // the line break stood before it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    RightClickAt(row.caret);
    EXPECT_TRUE(G().HighlightedText.empty());
    EXPECT_FALSE(E().RHDBT.Visible());
    for (int p = 13; p < 66; ++p) EXPECT_EQ(FormatAt(r2(), p).color, kBody) << p;
  }
}

TEST_F(AnalysisTest, ABlankStandingForABarAnalysesTheSegmentItCloses) {
  OpenEntry(kExampleEntry);
  struct Row {
    const char* where;
    int caret;
    int highlight_start;
    std::string highlighted;
    std::string note;
  };
  const std::vector<Row> rows = {
      {"inside a segment", 16, 13, "My name", "one"},
      {"before the blank of a stored bar", 20, 13, "My name", "one"},
      {"before a sentence marker", 28, 21, "is Tom", "fresh"},
      {"inside the last segment", 60, 56, "a sister", "sister"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    RightClickAt(row.caret);
    EXPECT_EQ(G().HighlightedText, row.highlighted);
    EXPECT_EQ(G().HighlightPos, row.highlight_start);
    const int n = static_cast<int>(row.highlighted.size());
    EXPECT_EQ(FormatAt(r2(), row.highlight_start - 1).color, kBody);
    for (int p = row.highlight_start; p < row.highlight_start + n; ++p) EXPECT_EQ(FormatAt(r2(), p).color, kBlue) << p;
    EXPECT_EQ(FormatAt(r2(), row.highlight_start + n).color, kBody);
    // The caret goes back where the click left it, the note shows.
    EXPECT_EQ(r2().SelStart(), row.caret);
    EXPECT_TRUE(E().RHDBT.Visible());
    EXPECT_NE(E().RHDBT.Text().find(row.note), Bytes::npos) << E().RHDBT.Text();
  }
}

TEST_F(AnalysisTest, ClosingPunctuationAndAnOpeningQuoteAreLeftOutOfTheHighlight) {
  OpenEntry(kQuoteEntry);
  struct Row {
    int caret;
    int start;
    std::string highlighted;
  };
  const std::vector<Row> rows = {
      {11, 10, "First"},       // "First,"
      {20, 18, "Come here"},   // "\"Come here"
      {29, 28, "at once"},     // "at once.\"": the quote and then the period
      {39, 38, "he said"},     // "he said."
      {48, 47, "Run"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.highlighted);
    RightClickAt(row.caret);
    EXPECT_EQ(G().HighlightedText, row.highlighted);
    EXPECT_EQ(G().HighlightPos, row.start);
    const int n = static_cast<int>(row.highlighted.size());
    for (int p = row.start; p < row.start + n; ++p) EXPECT_EQ(FormatAt(r2(), p).color, kBlue) << p;
    EXPECT_EQ(FormatAt(r2(), row.start - 1).color, kBody);
    EXPECT_EQ(FormatAt(r2(), row.start + n).color, kBody);
  }
}

TEST_F(AnalysisTest, ASegmentOfDroppedPunctuationOnlyHighlightsNothingButShowsItsNote) {
  OpenEntry(kQuoteEntry);
  RightClickAt(51);  // just before "!."
  EXPECT_TRUE(G().HighlightedText.empty());
  for (int p = 45; p < 56; ++p) EXPECT_EQ(FormatAt(r2(), p).color, kBody) << p;
  EXPECT_TRUE(E().RHDBT.Visible());
  EXPECT_NE(E().RHDBT.Text().find("quote 6"), Bytes::npos) << E().RHDBT.Text();
}

TEST_F(AnalysisTest, TheBarsOfANoteBecomeTheSevenLabelsInTurn) {
  OpenEntry(kExampleEntry);
  // The labels byte for byte, from the table of the program's quoted texts.
  const std::vector<Bytes> labels = {
      FromHex("2654D93A"),           FromHex("2654DC206C6FE4693A"), FromHex("2656EF207472ED3A"),
      FromHex("264368DA63206E9A6E673A"), FromHex("26599263CC6E207669C9743A"), FromHex("265068E5692063F32074D9"),
      FromHex("DF2076EF207472ED206EE0792076EC3A")};
  const std::vector<std::string> words = {"one", "two", "three", "four", "five", "six", "seven"};
  Bytes expected(1, kCR);
  for (std::size_t k = 0; k < labels.size(); ++k) expected += labels[k] + words[k];
  expected += labels[0] + "again";
  EXPECT_EQ(G().Blanks[1].Text, expected);
  // "^" starts the count again.
  EXPECT_EQ(G().Blanks[2].Text, Bytes(1, kCR) + labels[0] + "fresh");

  // In the box the labels' "&" opens a blue run up to the colon.
  RightClickAt(16);
  const Bytes shown = E().RHDBT.Text();
  const std::size_t word = shown.find(X1("Từ:"));
  ASSERT_NE(word, Bytes::npos) << shown;
  for (std::size_t p = word; p < word + 3; ++p) EXPECT_EQ(FormatAt(E().RHDBT, static_cast<int>(p)).color, kBlue) << p;
  EXPECT_NE(FormatAt(E().RHDBT, static_cast<int>(word + 3)).color, kBlue);  // "one"
}

TEST_F(AnalysisTest, ANoteWithoutALineBreakShowsTheFirstSegmentsNote) {
  OpenEntry(kExampleEntry);
  EXPECT_TRUE(G().Blanks[3].Text.empty());
  RightClickAt(32);  // "I l|ive"
  EXPECT_EQ(G().HighlightedText, "I live");
  EXPECT_NE(E().RHDBT.Text().find("one"), Bytes::npos) << E().RHDBT.Text();
}

TEST_F(AnalysisTest, AQuestionMarkOpeningALineRefersToATopic) {
  OpenEntry(kExampleEntry);
  const Bytes& note = G().Blanks[4].Text;
  const Bytes title = X1("Mạo từ the");
  EXPECT_NE(note.find(X1("Nhấp chuột để xem:") + kCR + '`' + title), Bytes::npos) << note;
  RightClickAt(40);  // "in London."
  EXPECT_EQ(G().HintRefCount, 1);
  EXPECT_EQ(G().HintRefs[1].Topic, 73);
}

TEST_F(AnalysisTest, TheNextKeyOrPressInTheLessonTakesTheBlueAway) {
  OpenEntry(kExampleEntry);
  struct Row {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Row> rows = {
      {"a key", [&] { env().Key(vk::kRight); }},
      {"a left press", [&] { env().ClickChar(r2(), 5); }},
      {"another right click", [&] { RightClickAt(60); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RightClickAt(16);
    ASSERT_EQ(FormatAt(r2(), 13).color, kBlue);
    row.act();
    for (int p = 13; p < 20; ++p) EXPECT_EQ(FormatAt(r2(), p).color, kBody) << p;
    EXPECT_EQ(r2().Text().substr(13, 7), "My name");
  }
}

// The curtain ends with a right click aside; on every screen size it must
// land outside the lesson pane, or it would leave a right click pending there
// and turn the learner's first left click on a word into a grammar note.
using testsupport::ScreenSize;

class AnalysisOnScreen : public AnalysisTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    fs::copy(FixtureFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }
};

TEST_P(AnalysisOnScreen, TheFirstLeftClickOnAWordAfterTheCurtainShowsItsEntry) {
  OpenEntry(kExampleEntry);
  env().Pump();  // the curtain's click aside
  EXPECT_FALSE(G().RightClickPending);
  const int name = static_cast<int>(r2().Text().find("name"));
  ASSERT_GT(name, 0);
  env().ClickChar(r2(), name + 1);
  EXPECT_FALSE(E().RHDBT.Visible()) << "a grammar note";
  EXPECT_TRUE(G().HighlightedText.empty());
  EXPECT_EQ(G().CurWord, "name");
  ASSERT_TRUE(E().RHD.Visible());
  EXPECT_NE(E().RHD.Text().find(X1("tên")), Bytes::npos);
}

INSTANTIATE_TEST_SUITE_P(DesignedAndOther, AnalysisOnScreen,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}, ScreenSize{640, 480},
                                           ScreenSize{1280, 1024}, ScreenSize{1920, 1080}));

// The sample's analysis lessons opened in the real program: every segment the
// lesson pane cuts has its own note, and each lesson refers to a topic that
// exists.
class SampleAnalysisTest : public AnalysisTest {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new testsupport::TempDir;
    builder::BuildOptions o;
    o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
    o.out_dir = fs::path(tmp_->path()) / "data";
    o.size = builder::Size::kTiny;
    o.speech = false;
    ok_ = builder::Build(o).ok;
  }
  static void TearDownTestSuite() { delete tmp_; }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "the sample did not build";
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(fs::path(tmp_->path()) / "data", env_->dir().path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }
  static testsupport::TempDir* tmp_;
  static bool ok_;
};
testsupport::TempDir* SampleAnalysisTest::tmp_ = nullptr;
bool SampleAnalysisTest::ok_ = false;

TEST_F(SampleAnalysisTest, EverySegmentOfEntriesFourToFourteenHasItsOwnNote) {
  const Bytes prompt = X1("Nhấp chuột để xem:") + kCR + '`';
  int total = 0;
  for (int entry = 4; entry <= kLastEntry; ++entry) {
    SCOPED_TRACE(entry);
    OpenEntry(entry);
    const std::vector<Bytes> notes = lumeran::SplitNotes(lumeran::PTRecord());
    EXPECT_EQ(static_cast<int>(notes.size()), G().BlankCount);
    total += G().BlankCount;
    for (int k = 1; k <= G().BlankCount; ++k)
      EXPECT_NE(G().Blanks[static_cast<std::size_t>(k)].Text.find(lumeran::AnalysisLabel(1)), Bytes::npos) << k;
    const Bytes& record = lumeran::PTRecord();
    const std::size_t ref = record.find(prompt);
    ASSERT_NE(ref, Bytes::npos) << "no topic reference";
    const std::size_t from = ref + prompt.size();
    Bytes title = record.substr(from, record.find(kCR, from) - from);
    EXPECT_GT(lumeran::FindTopicTitle(title), 0) << title;
    env().Key(vk::kEscape);
  }
  EXPECT_EQ(total, 60);
}

TEST(AnalysisTables, SegmentsAndNotesBeyondAThousandAreIgnored) {
  Bytes bar(2, ' ');
  for (int k = 0; k < 1005; ++k) bar += "ab|";
  const std::vector<lumeran::SegmentRange> segments = lumeran::CutSegments(bar, 2);
  ASSERT_EQ(segments.size(), 1000u);
  EXPECT_EQ(segments.front().Start, 0);
  EXPECT_EQ(segments.back().End, 2 + 3 * 1000);
  Bytes record = " ";
  for (int k = 0; k < 1005; ++k) record += "n\rtext^";
  EXPECT_EQ(lumeran::SplitNotes(record).size(), 1000u);
}

}  // namespace
