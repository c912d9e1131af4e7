// A tutor on a data folder with a question of each kind to answer, besides
// the reading fixture's dictionary and lessons. Structure topics 2 to 70 are
// markable, each with a title of its own (topic 1 is a heading), so that
// every reference of a hint names a topic.
//
//   unit 1: 1 fill-in "We *see_ *a\the_ river." with a general hint and a
//             labelled hint per blank (the first with a blue, a red run and
//             a reference to topic 2);
//           2 fill-in "*_ friend walks with *me_." without explanation;
//           3 fill-in with base words "walk, be";
//           4 multiple choice "We ______ to school." (walk, walks,
//             walking, walked; A right; C and D without a section);
//           5 find the error, parts friend / with / the / every, C wrong;
//           6 fill-in whose general hint is wider than the pane and whose
//             blank's hint has 14 lines;
//   unit 2: 7 fill-in whose explanation has no "^" section;
//   units 3 to 9: one fill-in each.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_header.h"
#include "lib/fixture.h"
#include "lib/topics.h"
#include "main_window/form_e.h"
#include "main_window/reading_env.h"
#include "platform/rich_doc.h"
#include "support/program_env.h"

namespace kindstest {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::Color;
using platform::RichTextBox;
using readingtest::X1;
namespace vk = platform::vk;

constexpr int kTwoBlanks = 1;
constexpr int kEmptyAnswer = 2;
constexpr int kBaseWords = 3;
constexpr int kChoice = 4;
constexpr int kFindError = 5;
constexpr int kLongHints = 6;
constexpr int kUnit2FillIn = 7;

constexpr Color kBody = 0x750000;
constexpr Color kBlankColour = 0x393971;
constexpr Color kBlue = 0xFF0000;
constexpr Color kRed = 255;
constexpr Color kGrey = static_cast<Color>(0x80000003);

// The title of topic t (2 to 70): "Chủ đề " and two letters; a title
// holds no digit, which the second expansion of units 2 and 3 would read.
inline std::string TopicTitle(int t) {
  return "Chủ đề " + std::string(1, static_cast<char>('a' + t / 26)) + static_cast<char>('a' + t % 26);
}

inline std::string LongGeneralHint() {
  std::string s;
  for (int k = 1; k <= 60; ++k) s += (k > 1 ? " " : "") + std::string("dài");
  return s;
}

inline builder::SourceFiles KindSources() {
  builder::SourceFiles s;
  std::string fourteen;
  for (int k = 1; k <= 14; ++k) fourteen += "Dòng " + std::to_string(k) + ".\n";
  s["questions/unit1.txt"] =
      "@@ Q 4 13\n"
      "We *see_ *a\\the_ river.\n"
      "@@ E\n"
      "Chung: nhìn thấy dòng sông.\n"
      "^1\n"
      "Thì hiện tại &see& và #see.\n"
      "?2\n"
      "^2\n"
      "Mạo từ a hoặc the.\n"
      "@@ Q 4 13\n"
      "*_ friend walks with *me_.\n"
      "@@ Q 5 5\n"
      "|walk, be\n"
      "My friend *walks_ with me; we *are_ friends.\n"
      "@@ Q 1 10\n"
      "We ______ to school.\n"
      "+walk\n+walks\n+walking\n+walked\n+A\n"
      "@@ E\n"
      "Chủ ngữ số nhiều.\n"
      "^A\n"
      "Đúng: &walk&.\n"
      "^B\n"
      "Sai: #walks.\n"
      "@@ Q 2 12\n"
      "My*friend_walk*with_me to*the_school*every_day.\n"
      "+C\n"
      "@@ E\n"
      "Tìm chỗ sai.\n"
      "^A\n"
      "A đúng.\n"
      "^B\n"
      "B đúng.\n"
      "^C\n"
      "C sai: không có the.\n"
      "^D\n"
      "D đúng.\n"
      "@@ Q 4 13\n"
      "We *walk_ to school.\n"
      "@@ E\n" +
      LongGeneralHint() + "\n^1\n" + fourteen;
  s["questions/unit2.txt"] =
      "@@ Q 4 2\n"
      "We walk to *the_ river.\n"
      "@@ E\n"
      "Chung.\n";
  for (int u = 3; u <= 9; ++u)
    s["questions/unit" + std::to_string(u) + ".txt"] = "@@ Q 4 13\nUnit " + std::to_string(u) + " *a_ b.\n";
  s[builder::TopicFile(1)] = "*Ngữ pháp\nGiới thiệu.\n";
  for (int t = 2; t <= 70; ++t) s[builder::TopicFile(t)] = "." + TopicTitle(t) + "\nNội dung.\n";
  return s;
}

inline const fs::path& KindsFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    lessons.recordings = false;
    builder::SourceFiles files = builder::DictionarySources(readingtest::Dictionary());
    files.merge(builder::ReadingSources(lessons));
    files.merge(KindSources());
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

// The format of the character at pos of a pane.
inline platform::CharFormat FormatAt(const RichTextBox& pane, int pos) {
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

class KindsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpOnScreen(1024, 768); }
  // The tutor on a screen of w x h pixels.
  void SetUpOnScreen(int w, int h) {
    env_ = std::make_unique<testsupport::ProgramEnv>(w, h);
    fs::copy(KindsFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }

  testsupport::ProgramEnv& env() { return *env_; }
  lumeran::FormE& e() { return E(); }

  // Opens unit `unit` through its button and asks question q alone, as the
  // engine shows it.
  void Ask(int q, int unit = 1) {
    e().But(unit + 9).Click();
    env().Pump();  // the list selects its line with simulated keys
    G().Score = 0;
    G().QList[1] = static_cast<std::int16_t>(q);
    G().QCount = 1;
    lumeran::StartExercise();
    env().Pump();
  }
  // Asks a question text that the store would not hold (the builder refuses
  // it), prepared the way the engine prepares a question read from the
  // store. An exercise must be running.
  void AskText(const Bytes& text, const Bytes& explanation = "") {
    G().ItemText = text;
    G().ExplText = explanation;
    if (G().ExplText.size() > 1) lumeran::ExpandTopicRefs();
    lumeran::ParseQuestionHeader();
    lumeran::ShowQuestionPane();
  }
  // A key typed by the learner.
  void Type(int key_code, int ascii = -1) { env().Key(key_code, ascii); }
  // Characters typed one by one (a letter's key is its capital).
  void TypeText(const std::string& s) {
    for (char c : s) {
      const int code = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
      Type(code, static_cast<unsigned char>(c));
    }
  }
  // The pane offset of the first occurrence of `what` at or after `from`.
  static int Find(const RichTextBox& pane, const Bytes& what, int from = 0) {
    const auto at = pane.Text().find(what, static_cast<std::size_t>(from));
    EXPECT_NE(at, Bytes::npos) << what;
    return static_cast<int>(at);
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

}  // namespace kindstest
