// A tutor started on a data folder with a question store besides the
// reading fixture's dictionary, lessons and documents, and a few structure
// topics:
//   unit 1: 60 fill-in questions (two exercises: 25 and 35), numbers 1-60;
//   unit 2: 24 (no exercise), 61-84;
//   unit 3: one question of each kind, cycled to 25, 85-109;
//   unit 4: a fill-in whose explanation refers to topics 2 and 6, cycled to
//           25, 110-134; units 5-9: 25 fill-ins each;
//   topics: 1 heading, 2 markable without questions (its one record), 3
//           markable with 3 questions, 4 plain, 5 heading, 6 markable with 4.
// Each question's text names its unit (or topic) and its number there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/program.h"
#include "exercises/question_store.h"
#include "lib/fixture.h"
#include "lib/topics.h"
#include "main_window/form_e.h"
#include "main_window/reading_env.h"
#include "support/program_env.h"

namespace exercisetest {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
using readingtest::X1;
namespace vk = platform::vk;

constexpr int kUnit3Base = 84;  // 60 + 24
constexpr int kUnit4Base = 109;
// The first question number of topics 2, 3 and 6 (groups 11, 12 and 15):
// 9 units of 60 + 24 + 7 x 25 = 259 questions, topic 1 owns 260.
constexpr int kTopic2First = 261;
constexpr int kTopic3First = 262;
constexpr int kTopic6First = 267;  // topics 4 and 5 own 265 and 266

// n fill-ins "<who> question k *a_ b." with heading 13.
inline std::string FillIns(const std::string& who, int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) s += "@@ Q 4 13\n" + who + " question " + std::to_string(k) + " *a_ b.\n";
  return s;
}

inline std::map<long, std::string> TopicSources() {
  return {{1, "*Ngữ pháp cơ bản\nGiới thiệu.\n"},
          {2, ".Mạo từ\nWe `walk to school.\n"},
          {3, ".Thì hiện tại\nThe green river.\n"},
          {4, "Cách đọc\nNội dung.\n"},
          {5, "*Mở rộng\nThêm.\n"},
          {6, ".Câu điều kiện\nIf it is hot, we walk.\n"}};
}

inline builder::SourceFiles QuestionSources() {
  builder::SourceFiles s;
  s["questions/unit1.txt"] = FillIns("Unit 1", 60);
  s["questions/unit2.txt"] = FillIns("Unit 2", 24);
  s["questions/unit3.txt"] =
      "@@ Q 1 10\n"
      "We ____ to school.\n"
      "+walk\n+walks\n+walking\n+walked\n+A\n"
      "@@ E\nChọn động từ.\n"
      "@@ Q 2 12\n"
      "My*friend_walk*with_me to*the_school*every_day.\n"
      "+A\n"
      "@@ Q 3 0\n"
      "I walk to school with my friend.\n"
      "@@ E\nTôi đi bộ đến trường với bạn tôi.\n?2\nkhông đọc\n"
      "@@ Q 4 13\n"
      "We *walk_ to *the_ river.\n"
      "@@ Q 5 5\n"
      "|walk\n"
      "My friend *walks_ with me.\n"
      "@@ CYCLE 25\n";
  s["questions/unit4.txt"] =
      "@@ Q 4 13\n"
      "Unit 4 question 1 *a_ b.\n"
      "@@ E\n"
      "Chung.\n"
      "^1\n"
      "Xem:\n"
      "?2\n"
      "?6\n"
      "@@ CYCLE 25\n";
  for (int u = 5; u <= 9; ++u) s["questions/unit" + std::to_string(u) + ".txt"] = FillIns("Unit " + std::to_string(u), 25);
  s["questions/topic003.txt"] = FillIns("Topic 3", 3);
  s["questions/topic006.txt"] = FillIns("Topic 6", 4);
  return s;
}

inline const fs::path& ExerciseFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    lessons.recordings = false;
    builder::SourceFiles files = builder::DictionarySources(readingtest::Dictionary());
    files.merge(builder::ReadingSources(lessons));
    for (const auto& [t, text] : TopicSources()) files[builder::TopicFile(t)] = text;
    files.merge(QuestionSources());
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

class ExerciseTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(1024, 768); }
  // The tutor on a screen of the given size in pixels.
  void Start(int width_px, int height_px) {
    env_ = std::make_unique<testsupport::ProgramEnv>(width_px, height_px);
    fs::copy(ExerciseFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }

  testsupport::ProgramEnv& env() { return *env_; }
  lumeran::FormE& e() { return E(); }
  // The question list of the exercise, slots 1 to QCount.
  std::vector<int> QList() const {
    std::vector<int> l;
    for (int k = 1; k <= G().QCount; ++k) l.push_back(G().QList[static_cast<std::size_t>(k)]);
    return l;
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

}  // namespace exercisetest
