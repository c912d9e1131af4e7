// A tutor started on a data folder with what the word-list and structure
// sections need besides the reading fixture's lessons and dictionary: a
// learner's word list of three words (two from a reading lesson, one from a
// speaking text) and a few structure topics (two headings, markable and
// plain topics whose bodies hold dictionary words).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/fixture.h"
#include "lib/topics.h"
#include "reading_env.h"

namespace studytest {

using namespace readingtest;

// Topic t's source.
inline std::map<long, std::string> TopicSources() {
  return {{1, "*Ngữ pháp cơ bản\nGiới thiệu các chủ đề.\n"},
          {2, ".Mạo từ\nWe `walk to school.\n~My friend walks with me.\n"},
          {3, ".Thì hiện tại\nThe green river.\n"},
          {4, "Cách đọc\nNội dung.\n"},
          {5, "*Mở rộng\nThêm.\n"},
          {6, ".Câu điều kiện\nIf it is hot, we walk.\n"}};
}

inline const fs::path& StudyFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    lessons.reading[kWalkEntry] = builder::LessonSourceFile(WalkLesson());
    lessons.speaking[kSpeakingEntry] = builder::LessonSourceFile(
        {"Speak Slowly", "Nói chậm", {{"Please speak slowly.", "Xin hãy nói chậm."}}});
    lessons.recordings = false;
    lessons.user_files = true;
    // Sentence 1 is the title: "I walk to school.", "We like the green
    // river." and the speaking text's "Please speak slowly.".
    lessons.wordlist = "walk\t1\t4\t2\nriver\t1\t4\t4\nslowly\t22\t3\t2\n";
    builder::SourceFiles files = builder::DictionarySources(Dictionary());
    files.merge(builder::ReadingSources(lessons));
    for (const auto& [t, text] : TopicSources()) files[builder::TopicFile(t)] = text;
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

class StudyTest : public ReadingTest {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(StudyFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }

  // A left drag in a pane from one character to another.
  void Drag(RichTextBox& pane, int from, int to) {
    pane.SetSelStart(std::min(from, to));  // scrolls the place into view
    env().Press(pane, pane.CharToPixel(from));
    env().rt().InjectMouse(platform::InputEvent::Type::kMouseMove, &pane, pane.CharToPixel(to), 0);
    env().Release(pane, pane.CharToPixel(to));
  }
  // A key pressed and released in the focused control.
  void Press(int key_code, int ascii = -1) { env().Key(key_code, ascii); }
};

}  // namespace studytest
