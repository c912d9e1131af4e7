// A tutor started on a small data folder built by the data builder: a few
// reading lessons (one with two paragraphs, one with a sentence of
// punctuation only, a heading, recorded lessons, one of whose recordings is
// missing), a few speaking texts, a dictionary that serves their words, the
// analysis notes of one lesson, one structure topic and the study guide. The
// folder is built once per test program and copied for each test; Main then
// runs in it on a 1024 x 768 screen (another size when a test asks for it)
// with every menu button shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "lib/analysis_notes.h"
#include "lib/fixture.h"
#include "main_window/form_e.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace readingtest {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

// The pane bytes of a UTF-8 text.
inline Bytes X1(const std::string& utf8) {
  const std::optional<Bytes> b = platform::codepage::Utf8ToX1(utf8);
  if (!b) throw std::runtime_error("no pane bytes for " + utf8);
  return *b;
}

// Entries of the reading list used by the tests.
constexpr int kWalkEntry = 4;       // two paragraphs, plain words (also the first analysis lesson)
constexpr int kSummerEntry = 16;    // commas, quotes, apostrophes, hyphens
constexpr int kHeadingEntry = 20;   // a heading line
constexpr int kQuietEntry = 6;      // a sentence with nothing to type
constexpr int kRecordedEntry = 400; // recording 1
constexpr int kHeardEntry = 401;    // recording 2, three sentences
constexpr int kMissingEntry = 408;  // recording 9, missing from the folder
constexpr int kSpeakingEntry = 3;   // a text of the speaking list

inline builder::LessonFixture WalkLesson() {
  return {"A Walk",
          "Một cuộc đi dạo",
          {{"I walk to school.", "Tôi đi bộ đến trường."},
           {"My friend walks with me.", "Bạn tôi đi bộ cùng tôi."},
           {"We like the green river.", "Chúng tôi thích dòng sông xanh.", true}}};
}

inline builder::LessonFixture SummerLesson() {
  return {"A Hot Day",
          "Một ngày nóng",
          {{"It was a hot day, and the weather was very hot.", "Đó là một ngày nóng, và trời rất nóng."},
           {"“We would like some ice-cream, please,” said Lan.", "“Bọn cháu muốn mua kem ạ,” Lan nói."},
           {"It's the best ice-cream in town!", "Đây là kem ngon nhất thị trấn!"}}};
}

inline builder::LessonFixture QuietLesson() {
  return {"Be Quiet",
          "Im lặng",
          {{"We sit here.", "Chúng tôi ngồi đây."}, {"?!", "Hả?"}, {"We walk to the river.", "Chúng tôi đi bộ ra sông."}}};
}

inline builder::LessonFixture HeardLesson() {
  return {"Heard", "Nghe", {{"We hear one.", "Một."}, {"We hear two.", "Hai."}, {"We hear three.", "Ba."}}};
}

inline builder::DictionaryFixture Dictionary() {
  builder::DictionaryFixture d;
  d.main = {{"walk", "đi bộ"},       {"school", "trường học"}, {"friend", "bạn"},
            {"with", "với"},         {"me", "tôi"},            {"like", "thích"},
            {"green", "xanh lá"},    {"river", "con sông"},    {"the", "cái"},
            {"to", "đến"},           {"we", "chúng tôi"},      {"my", "của tôi"},
            {"hot", "nóng"},         {"day", "ngày"},          {"was", "đã là"},
            {"weather", "thời tiết"}, {"very", "rất"},         {"and", "và"},
            {"would", "sẽ"},         {"some", "một ít"},       {"ice-cream", "kem"},
            {"please", "làm ơn"},    {"said", "đã nói"},       {"it's", "nó là"},
            {"best", "tốt nhất"},    {"town", "thị trấn"},     {"in", "trong"},
            {"it", "nó"},            {"lesson", "bài học"},    {"text", "bài"},
            {"still", "vẫn"},        {"empty", "trống"},       {"this", "này"},
            {"is", "là"},            {"speak", "nói"},         {"slowly", "chậm rãi"}};
  d.second = {{"walk", "walk~đi bộ <v.>"}, {"river", "river~con sông <n.>"}};
  return d;
}

// The data folder of the tests, built once per test program and removed
// when it ends.
inline const fs::path& FixtureFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    lessons.reading[kWalkEntry] = builder::LessonSourceFile(WalkLesson());
    lessons.reading[kSummerEntry] = builder::LessonSourceFile(SummerLesson());
    lessons.reading[kHeadingEntry] = "T: *Bài đọc thêm\n";
    lessons.reading[kQuietEntry] = builder::LessonSourceFile(QuietLesson());
    lessons.reading[kHeardEntry] = builder::LessonSourceFile(HeardLesson());
    lessons.speaking[kSpeakingEntry] = builder::LessonSourceFile(
        {"Speak Slowly", "Nói chậm", {{"Please speak slowly.", "Xin hãy nói chậm."}}});
    lessons.speaking[5] = "T: *Chủ đề hai\n";
    lessons.missing_recordings = {9};
    builder::SourceFiles files = builder::DictionarySources(Dictionary());
    files.merge(builder::ReadingSources(lessons));
    // The sentence analysis and the structure topics open only with their
    // stores: one note per sentence of the first analysis lesson, one topic.
    files[builder::AnalysisFile(kWalkEntry)] =
        builder::AnalysisSourceFile({{"I walk to school.", {"|walk"}},
                                     {"My friend walks with me.", {"|friend"}},
                                     {"We like the green river.", {"|river"}}});
    files["topics/001.txt"] = ".Mạo từ\nWe walk to school.\n";
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

class ReadingTest : public ::testing::Test {
 protected:
  // Copies the data folder and runs Main on a screen of that size.
  void Start(int width_px = 1024, int height_px = 768) {
    env_ = std::make_unique<testsupport::ProgramEnv>(width_px, height_px);
    fs::copy(FixtureFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }
  void SetUp() override { Start(); }

  testsupport::ProgramEnv& env() { return *env_; }
  lumeran::FormE& e() { return E(); }

  // A click of the learner on a control (at its middle).
  void ClickControl(platform::Control& c) {
    const QPointF middle(c.Width() / 30.0, c.Height() / 30.0);
    env().Press(c, middle);
    env().Release(c, middle);
  }
  // A key typed into the control that has the focus.
  void Type(int key_code, int ascii = -1) { env().Key(key_code, ascii); }

  // Opens the reading list through the first button.
  void OpenReadingList() { ClickControl(e().but1); }
  // The offset in R1 where list line `line` (from 1) starts.
  int LineStart(int line) const;
  // A left (or right) click on the title of list line `entry`, scrolled
  // into view first.
  void ClickTitle(int entry, int button = platform::kLeftButton);

  // A record of "\data.Kcu" as the file holds it now.
  std::int32_t KcuRecord(int record) { return lumeran::ReadSetting(record); }

  // The offset in R2 of the first occurrence of `word` (pane bytes) at or
  // after `from`; fails the test when it is not there.
  int OffsetOf(const Bytes& word, int from = 0) {
    const std::size_t at = G().ItemText.find(word, static_cast<std::size_t>(from));
    EXPECT_NE(at, Bytes::npos) << word;
    return at == Bytes::npos ? 0 : static_cast<int>(at);
  }

  // Runs `action` and returns the texts of the timed messages it showed
  // (a message blocks the program; the virtual clock looks at the screen
  // every 50 ms while it waits).
  std::vector<Bytes> MessagesDuring(const std::function<void()>& action);

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

inline int ReadingTest::LineStart(int line) const {
  const auto& end = lumeran::Lists().ItemEnd;
  return line <= 1 ? 0 : end[static_cast<std::size_t>(line - 1)];
}

inline void ReadingTest::ClickTitle(int entry, int button) {
  RichTextBox& r1 = E().R1;
  // The title's second character, past the line's two tabs (a heading's
  // fourth).
  const int at = LineStart(entry) + 3;
  r1.SetSelStart(at);  // scrolls the line into view
  env().ClickChar(r1, at, button);
}

inline std::vector<Bytes> ReadingTest::MessagesDuring(const std::function<void()>& action) {
  return testsupport::TimedMessagesDuring(env().clock(), action);
}

}  // namespace readingtest
