// A tutor started on a data folder with listening lessons: the recorded
// reading entries 400 to 408 (recording 9 missing), their tone recordings,
// the question template and a listening store whose lesson 1 has ten items
// (one per sentence of entry 400), lesson 2 two items with choices written
// with a leading "-" (a right one and a wrong one), and lessons 3 to 9 one
// item each, and a question store of one question a unit. The folder is built once
// per test program; Main runs in a copy for each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "lessons/listening.h"
#include "lessons/listening_run.h"
#include "lib/fixture.h"
#include "lib/listening_store.h"
#include "platform/rich_doc.h"
#include "reading_env.h"

namespace listeningtest {

using namespace readingtest;
using lumeran::Listening;
using lumeran::ListenRun;

// Entry 400: the title and ten sentences, one per item of lesson 1.
inline const std::vector<std::string>& LessonOneSentences() {
  static const std::vector<std::string> s = {
      "I walk to school.",          "My friend walks with me.",  "We like the green river.",
      "It was a hot day.",          "The weather was very hot.", "We would like some ice-cream.",
      "It is the best town.",       "This lesson is still empty.", "Please speak slowly.",
      "The river is very green."};
  return s;
}

// The two sentences of entries 401 to 408 (lessons 2 to 9).
inline std::array<std::string, 2> TwoSentences(int lesson) {
  if (lesson == 2) return {"We like the green river.", "The day was hot."};
  return {"Lesson " + std::string(1, static_cast<char>('0' + lesson)) + " is short.", "We walk with my friend."};
}

inline builder::ListeningItemSource Item(long segment, const std::string& transcript,
                                         std::vector<std::string> choices) {
  builder::ListeningItemSource it;
  it.segment = segment;
  it.transcript = transcript;
  for (std::string& c : choices) it.choices.push_back(std::move(c));
  return it;
}

// The items of each lesson, by lesson.
inline std::vector<std::vector<builder::ListeningItemSource>> ListeningItems() {
  std::vector<std::vector<builder::ListeningItemSource>> lessons(10);
  const std::vector<std::string>& one = LessonOneSentences();
  for (std::size_t k = 0; k < one.size(); ++k)
    lessons[1].push_back(Item(static_cast<long>(k + 1), one[k],
                              {one[k], "Not " + one[k], "Go.", "Maybe " + one[k] + " Maybe not."}));
  lessons[2].push_back(Item(1, "We like the green river.",
                            {"-We like the green river.", "We like the hot river.", "Go.",
                             "  We like the green town.  "}));
  lessons[2].push_back(
      Item(2, "The day was hot.", {"The day was hot.", "-The days were hot.", "The day is hot.", "A hot day."}));
  for (int l = 3; l <= 9; ++l) {
    const std::string s = TwoSentences(l)[0];
    lessons[static_cast<std::size_t>(l)].push_back(Item(1, s, {s, "Lesson two is long.", "It is short.", "No."}));
  }
  return lessons;
}

inline builder::LessonFixture EntryLesson(int lesson) {
  builder::LessonFixture f{"Listening " + std::to_string(lesson), "Bài nghe", {}};
  if (lesson == 1) {
    for (const std::string& s : LessonOneSentences()) f.sentences.push_back({s, "Câu."});
  } else {
    for (const std::string& s : TwoSentences(lesson)) f.sentences.push_back({s, "Câu."});
  }
  return f;
}

inline const fs::path& ListeningFolder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::ReadingFixture lessons;
    for (int l = 1; l <= 9; ++l) lessons.reading[399 + l] = builder::LessonSourceFile(EntryLesson(l));
    lessons.missing_recordings = {9};
    lessons.user_files = true;  // "\data.Kcu" with the sound on
    builder::DictionaryFixture dict = Dictionary();
    // The words of the choices that the reading fixture's dictionary lacks.
    for (const char* w : {"not", "go", "maybe", "short", "long", "two", "no"}) dict.main.push_back({w, "từ"});
    builder::SourceFiles files = builder::DictionarySources(dict);
    files.merge(builder::ReadingSources(lessons));
    const auto items = ListeningItems();
    for (int l = 1; l <= 9; ++l)
      files[builder::ListeningLessonFile(l)] = builder::ListeningLessonSource(items[static_cast<std::size_t>(l)]);
    // The list pane serves the units too, which need a question store.
    for (int u = 1; u <= 9; ++u)
      files["questions/unit" + std::to_string(u) + ".txt"] = "@@ Q 4 13\nUnit question *a_ b.\n";
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

constexpr platform::Color kBody = 0x750000;
constexpr platform::Color kGreyed = static_cast<platform::Color>(0x80000003);
constexpr platform::Color kBlue = 0xFF0000;

// The colour of the character at pos.
inline platform::Color ColourAt(const RichTextBox& pane, int pos) {
  int at = 0;
  for (const platform::Paragraph& p : pane.Content().paragraphs) {
    for (const platform::Run& r : p.runs) {
      if (pos < at + static_cast<int>(r.text.size())) return r.format.color;
      at += static_cast<int>(r.text.size());
    }
    ++at;
  }
  return 0;
}

class ListeningTest : public ReadingTest {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(ListeningFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }
  RichTextBox& rn1() { return e().RN1; }
  RichTextBox& rn2() { return e().RN2; }

  // The listening button, as the learner clicks it.
  void OpenListeningList() {
    ClickControl(e().but4);
    env().Pump();
  }
  // The offset where list line n (from 1) starts: nine characters a line.
  static int ListLine(int n) { return (n - 1) * 9; }
  // A click on list line n opens its lesson.
  void OpenLesson(int n) {
    rn1().SetSelStart(ListLine(n) + 2);
    env().ClickChar(rn1(), ListLine(n) + 2);
    env().Pump();
  }
  // Where choice k (1 to 4, as laid out) starts in RN2, and its length with
  // its CR.
  static int ChoiceStart(int k) {
    int c = 43;
    for (int j = 1; j < k; ++j) c += static_cast<int>(ListenRun().Choices[static_cast<std::size_t>(j)].size()) + 4;
    return c;
  }
  static int ChoiceLength(int k) { return static_cast<int>(ListenRun().Choices[static_cast<std::size_t>(k)].size()); }
  // A click in the middle of choice k.
  void ClickChoice(int k, int button = platform::kLeftButton) {
    env().ClickChar(rn2(), ChoiceStart(k) + 2, button);
    env().Pump();
  }
  void ClickRightChoice() { ClickChoice(ListenRun().RightChoice); }
  // A wrong choice's number (the first one).
  static int AWrongChoice() { return ListenRun().RightChoice == 1 ? 2 : 1; }
  void ClickNext() {
    env().ClickChar(rn2(), G().NextStart + 2);
    env().Pump();
  }
  void ClickBack() {
    env().ClickChar(rn2(), G().BackStart + 2);
    env().Pump();
  }
  // The items of the lesson on show (record numbers) in the order shown.
  std::vector<int> Shown() const {
    std::vector<int> out;
    const lumeran::ListeningRun& r = ListenRun();
    for (int i = 1; i <= r.HistPos; ++i) out.push_back(r.LessonOffset + r.History[static_cast<std::size_t>(i)]);
    return out;
  }
};

}  // namespace listeningtest
