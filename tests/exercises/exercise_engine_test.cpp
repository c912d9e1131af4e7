// The exercise engine: unit exercises of 25 questions (the last taking the
// rest), exercises from marked topics (an empty topic asks its one record),
// the shuffle of longer lists, <Next> and <Back>, the end of a unit exercise
// with its score and the endless topic exercise, the pane of each kind, Esc,
// and the topic opened from a hint reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/panes.h"
#include "core/program.h"
#include "exercise_env.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_store.h"
#include "lessons/structure_topics.h"
#include "lessons/word_order.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace {

using exercisetest::ExerciseTest;
using exercisetest::X1;
using platform::RichTextBox;
namespace vk = platform::vk;
using lumeran::Bytes;
using lumeran::G;

std::vector<int> Range(int from, int to) {
  std::vector<int> v(static_cast<std::size_t>(to - from + 1));
  std::iota(v.begin(), v.end(), from);
  return v;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class ExerciseEngineTest : public ExerciseTest {
 protected:
  // Opens unit n through its menu button and starts exercise b of it.
  void StartUnitExercise(int n, int b) {
    e().But(n + 9).Click();
    G().CurItem = b;
    G().Score = 0;
    lumeran::BuildUnitExercise();
  }
  // Opens the structure section, marks the topics and starts their exercise.
  void StartTopicExercise(std::initializer_list<int> topics) {
    e().but3.Click();
    for (int t : topics) lumeran::VanPham().VPFlag[static_cast<std::size_t>(t)] = lumeran::kTopicMarked;
    lumeran::BuildTopicExercise();
  }
  void Next() {
    G().NavDir = 0;
    lumeran::ShowQuestion();
  }
  void Back() {
    G().NavDir += 1;
    lumeran::ShowQuestion();
  }
  int OnShow() const { return G().QList[static_cast<std::size_t>(G().QPos)]; }
  Bytes QuestionCaption(int slot) const {
    return G().CaptionPad + "    Cau " + platform::Str(G().QList[static_cast<std::size_t>(slot)]);
  }
  // Opens unit n with its button and its exercise b with Enter on the line.
  void OpenUnitExercise(int n, int b) {
    e().But(n + 9).Click();
    env().Pump();
    ASSERT_TRUE(e().RN1.HasFocus());
    const Bytes list = e().RN1.Text();
    std::size_t at = 0;
    for (int k = 1; k < b; ++k) at = list.find('\r', at) + 1;
    e().RN1.SetSelStart(static_cast<int>(at) + 2);
    env().Key(vk::kReturn, 13);
    env().Pump();
    ASSERT_EQ(G().CurItem, b);
  }
  // The question pane on show.
  RichTextBox* PaneOnShow() {
    for (RichTextBox* p : {&e().RABCD, &e().Rsai, &e().RDT, &e().Rxep})
      if (p->Visible()) return p;
    return nullptr;
  }
  // A click on "<Next>" or "<Back>" of the pane on show.
  void ClickNext() {
    RichTextBox* pane = PaneOnShow();
    ASSERT_NE(pane, nullptr);
    env().ClickChar(*pane, G().NextStart + 2);
  }
  void ClickBack() {
    RichTextBox* pane = PaneOnShow();
    ASSERT_NE(pane, nullptr);
    env().ClickChar(*pane, G().BackStart + 2);
  }
  // Brings the first question from slot `slot` on that `is` picks into that
  // slot (the exercise's order otherwise kept).
  template <class Pick>
  void PutInSlot(int slot, Pick is) {
    auto& l = G().QList;
    for (int k = slot; k <= G().QCount; ++k) {
      if (is(l[static_cast<std::size_t>(k)])) {
        std::swap(l[static_cast<std::size_t>(slot)], l[static_cast<std::size_t>(k)]);
        return;
      }
    }
    FAIL() << "no such question from slot " << slot;
  }
  // The kind of a question of unit 3, whose five questions of each kind
  // come in turn: multiple choice, find the error, word order, fill-in,
  // fill-in with base words.
  static int Unit3Kind(int q) { return (q - exercisetest::kUnit3Base - 1) % 5 + 1; }
  // Whether the backdrop behind the question panes is out of the way.
  bool BackdropAway() { return !e().Rnen3.Visible() && e().Rnen3.Top() == G().ScreenH + 100; }
  // An exercise of question q alone.
  void AskOnly(int q) {
    G().QList.assign({0, q});
    G().QCount = 1;
  }
  // Right clicks on the next word of the sentence after the blue beginning
  // of the word-order question on show, until its line is right.
  void CarryWordsHome() {
    const auto& v = lumeran::WordOrder();
    for (int moves = 0; moves < 30 && v.XTPrefixLen < static_cast<int>(v.XTLine.size()); ++moves) {
      const Bytes word = platform::Split(v.XTAnswer.substr(static_cast<std::size_t>(v.XTPrefixLen)), ' ').front();
      const std::size_t at = (" " + v.XTLine).find(" " + word + " ", static_cast<std::size_t>(v.XTPrefixLen));
      ASSERT_NE(at, Bytes::npos) << word << " on " << v.XTLine;
      env().ClickChar(e().Rxep, v.XTLineStart + static_cast<int>(at) + 1, platform::kRightButton);
    }
    ASSERT_EQ(v.XTPrefixLen, static_cast<int>(v.XTLine.size())) << v.XTLine;
  }
};

TEST_F(ExerciseEngineTest, AUnitListsOneExercisePerTwentyFiveQuestions) {
  e().but10.Click();
  EXPECT_EQ(G().CurSection, 10);
  EXPECT_EQ(G().Unit, 1);
  EXPECT_EQ(G().UnitCount, 60);
  EXPECT_TRUE(e().RN1.Visible());
  EXPECT_EQ(e().RN1.Text(), X1("\tBài Tập  1\r\tBài Tập  2\r"));
  // The topic titles are loaded for the hints.
  EXPECT_EQ(lumeran::VanPham().VPTitle[2], X1("Mạo từ"));

  e().but11.Click();  // 24 questions: no exercise
  EXPECT_EQ(G().UnitCount, 24);
  EXPECT_EQ(e().RN1.Text(), "");
}

TEST_F(ExerciseEngineTest, AnExerciseAsksTwentyFiveQuestionsTheLastAlsoTheRest) {
  struct Case {
    int unit, exercise;
    std::vector<int> questions;
  };
  const Case cases[] = {
      {1, 1, Range(1, 25)},
      {1, 2, Range(26, 60)},  // 35 questions
      {3, 1, Range(exercisetest::kUnit3Base + 1, exercisetest::kUnit3Base + 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit) + "/" + std::to_string(c.exercise));
    StartUnitExercise(c.unit, c.exercise);
    EXPECT_EQ(Sorted(QList()), c.questions);
    EXPECT_EQ(G().QPos, 1);
    EXPECT_EQ(G().QNumber, OnShow());
    lumeran::ExitExercise(e().RDT);
  }
}

TEST_F(ExerciseEngineTest, ALinePastTheListOpensNothing) {
  StartUnitExercise(1, 3);
  EXPECT_EQ(G().QCount, 0);
  EXPECT_FALSE(e().RDT.Visible());
  EXPECT_TRUE(e().RN1.Visible());
}

TEST_F(ExerciseEngineTest, TheListLineOpensTheExercise) {
  e().but10.Click();
  ASSERT_TRUE(e().RN1.HasFocus());
  e().RN1.SetSelStart(static_cast<int>(e().RN1.Text().find('\r')) + 3);  // on line 2
  env().Key(vk::kReturn, 13);
  env().Pump();
  EXPECT_EQ(G().CurItem, 2);
  EXPECT_EQ(G().QCount, 35);
  EXPECT_TRUE(e().RDT.Visible());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "    Cau " + platform::Str(OnShow()));
}

TEST_F(ExerciseEngineTest, MarkedTopicsGiveTheirQuestionsAndAnEmptyTopicItsRecord) {
  // Topics 2 (no questions) and 3 (three): four questions, six or fewer
  // keep their order.
  StartTopicExercise({2, 3});
  EXPECT_TRUE(G().TopicMode);
  EXPECT_EQ(QList(), (std::vector<int>{exercisetest::kTopic2First, exercisetest::kTopic3First,
                                      exercisetest::kTopic3First + 1, exercisetest::kTopic3First + 2}));
  EXPECT_EQ(G().QPos, 1);
  EXPECT_TRUE(e().RDT.Visible());
  EXPECT_TRUE(e().Frame2.Visible());  // over the topic index
}

TEST_F(ExerciseEngineTest, SevenQuestionsAreShuffledByTwentyOneRandomPairs) {
  e().but3.Click();
  for (int t : {3, 6}) lumeran::VanPham().VPFlag[static_cast<std::size_t>(t)] = lumeran::kTopicMarked;
  // The same draws on a copy of the generator.
  platform::Runtime& rt = platform::Runtime::Get();
  platform::Random copy(rt.random().State());
  copy.Randomize(rt.clock().Timer());
  std::vector<int> expected = Range(exercisetest::kTopic3First, exercisetest::kTopic3First + 2);
  for (int q : Range(exercisetest::kTopic6First, exercisetest::kTopic6First + 3)) expected.push_back(q);
  for (int k = 0; k < 21; ++k) {
    const auto a = static_cast<std::size_t>(7 * copy.Rnd());
    const auto b = static_cast<std::size_t>(7 * copy.Rnd());
    std::swap(expected[a], expected[b]);
  }
  lumeran::BuildTopicExercise();
  EXPECT_EQ(QList(), expected);
  EXPECT_EQ(Sorted(QList()), Sorted(expected));
}

TEST_F(ExerciseEngineTest, BackShowsTheSameQuestionThenStepsBackAndWraps) {
  StartUnitExercise(1, 1);
  const std::vector<int> list = QList();
  Next();
  ASSERT_EQ(G().QPos, 2);
  Back();  // the first <Back> after <Next>: the same question afresh
  EXPECT_EQ(G().QPos, 2);
  EXPECT_EQ(G().QNumber, list[1]);
  Back();
  EXPECT_EQ(G().QPos, 1);
  EXPECT_EQ(G().QNumber, list[0]);
  Back();  // from the first to the last
  EXPECT_EQ(G().QPos, 25);
  EXPECT_EQ(G().QNumber, list[24]);
  EXPECT_TRUE(e().RDT.Visible());
}

TEST_F(ExerciseEngineTest, NextAfterTheLastQuestionEndsAUnitExerciseWithItsScore) {
  for (int score : {7, 0}) {
    SCOPED_TRACE(score);
    StartUnitExercise(1, 1);
    while (G().QPos < G().QCount) Next();
    const Bytes last_caption = e().Caption();
    G().Score = score;
    Next();
    EXPECT_FALSE(e().RDT.Visible());
    EXPECT_TRUE(e().Frame1.Visible());
    EXPECT_TRUE(e().RN1.Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
    EXPECT_EQ(G().QPos, 1);
    // The score when there is one; the program's title otherwise, not the
    // caption of the last question.
    EXPECT_NE(last_caption, G().AppTitle);
    EXPECT_EQ(e().Caption(), score ? G().CaptionPad + "Ban da lam dung  7/25 = 28%" : G().AppTitle);
    EXPECT_TRUE(BackdropAway());
  }
}

TEST_F(ExerciseEngineTest, ATopicExerciseStartsAgainWithoutAScore) {
  StartTopicExercise({2, 3});
  G().Score = 3;
  const std::vector<int> list = QList();
  for (int k = 0; k < 4; ++k) Next();
  EXPECT_EQ(G().QPos, 1);
  EXPECT_EQ(G().QNumber, list[0]);
  EXPECT_TRUE(e().RDT.Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "    Cau " + platform::Str(list[0]));
}

TEST_F(ExerciseEngineTest, EachKindOpensItsPane) {
  struct Case {
    int number;  // in unit 3
    int kind;
    RichTextBox* pane;
    const char* heading;
  };
  const Case cases[] = {
      {1, 1, &e().RABCD, "Hãy chọn câu đúng để thay vào ______"},
      {2, 2, &e().Rsai, "Hãy chọn chỗ sai trong câu sau đây:"},
      {4, 4, &e().RDT, "Điền Từ thích hợp vào chỗ trống hoặc không điền:"},
      {5, 5, &e().RDT, "THE SIMPLE PRESENT \\ THE PRESENT CONTINUOUS?"},
  };
  e().but12.Click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AskOnly(exercisetest::kUnit3Base + c.number);
    lumeran::StartExercise();
    EXPECT_EQ(G().QType, c.kind);
    EXPECT_EQ(G().QHeading, X1(c.heading));
    for (RichTextBox* p : {&e().RABCD, &e().Rsai, &e().RDT}) EXPECT_EQ(p->Visible(), p == c.pane);
    EXPECT_TRUE(e().Frame1.Visible());
    if (c.kind == 2) {
      EXPECT_EQ(G().RightAnswer, 1);
    }
    if (c.kind == 5) {
      EXPECT_EQ(G().BaseWords[1], "walk");
    }
    lumeran::ExitExercise(*c.pane);
  }
}

TEST_F(ExerciseEngineTest, AQuestionOfNoKnownKindOpensNoPane) {
  e().but12.Click();
  // A number outside the store reads as an empty text: no kind at all.
  AskOnly(G().QTotal + 1);
  lumeran::StartExercise();
  EXPECT_EQ(G().QType, 0);
  for (RichTextBox* p : {&e().RABCD, &e().Rsai, &e().RDT, &e().Rxep}) EXPECT_FALSE(p->Visible()) << p->Name();
}

TEST_F(ExerciseEngineTest, SixQuestionsKeepTheirOrderSevenAreShuffled) {
  e().but12.Click();
  for (int n : {6, 7}) {
    SCOPED_TRACE(n);
    G().QList.assign(1, 0);
    for (int k = 1; k <= n; ++k) G().QList.push_back(exercisetest::kUnit3Base + k);
    G().QCount = n;
    const std::vector<int> before = QList();
    platform::Runtime& rt = platform::Runtime::Get();
    const auto state = rt.random().State();
    lumeran::StartExercise();
    EXPECT_EQ(QList() == before, n == 6);
    EXPECT_EQ(rt.random().State() == state, n == 6) << "a list of six draws nothing";
    EXPECT_EQ(Sorted(QList()), before);
    lumeran::ExitExercise(e().RDT);
  }
}

TEST_F(ExerciseEngineTest, ATopicExerciseListsAllMarkedQuestionsHoweverMany) {
  // A topic of 3000 questions (numbers past what a list of fixed size held):
  // every one is listed, in 32 bits.
  e().but3.Click();
  G().GroupCount[12] = 3000;  // topic 3
  lumeran::VanPham().VPFlag[3] = lumeran::kTopicMarked;
  lumeran::VanPham().VPFlag[6] = lumeran::kTopicMarked;
  lumeran::BuildTopicExercise();
  EXPECT_EQ(G().QCount, 3004);
  const std::vector<int> list = Sorted(QList());
  EXPECT_EQ(list.front(), exercisetest::kTopic3First);
  EXPECT_EQ(list.back(), exercisetest::kTopic3First + 3000 + 1 + 1 + 3);  // topic 6's last, after 4 and 5
}

TEST_F(ExerciseEngineTest, EnterInMarkingModeStartsTheExerciseOfTheMarkedTopic) {
  e().but3.Click();
  ASSERT_TRUE(e().RVP1.HasFocus());
  lumeran::VanPham().VPFlag[3] = lumeran::kTopicMarked;
  G().RightClickPending = true;  // marking mode, as a right click leaves it
  env().Key(vk::kReturn, 13);
  env().Pump();
  EXPECT_FALSE(e().RVP2.Visible());
  EXPECT_EQ(QList(), Range(exercisetest::kTopic3First, exercisetest::kTopic3First + 2));
  EXPECT_TRUE(e().RDT.Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "    Cau " + platform::Str(exercisetest::kTopic3First));
}

TEST_F(ExerciseEngineTest, AWordOrderQuestionBecomesAOneSentenceLesson) {
  e().but12.Click();
  AskOnly(exercisetest::kUnit3Base + 3);
  lumeran::StartExercise();
  EXPECT_EQ(G().QType, 3);
  EXPECT_TRUE(G().XTWordMode);
  EXPECT_EQ(G().WordOrderCount, 1);
  ASSERT_FALSE(G().LessonTrans.empty());
  EXPECT_EQ(G().LessonTrans[0], X1("Tôi đi bộ đến trường với bạn tôi.\r"));
  EXPECT_EQ(G().LessonTrans.back(), "end.");
  EXPECT_TRUE(e().Rxep.Visible());
}

// A word-order question of a unit exercise is answered right when its line
// comes right before its answer is shown, and wrong when the answer is shown
// first; it scores once in a run, however often <Back> shows it again. An
// exercise of marked topics keeps no score. Each case is an exercise of the
// one question, where every <Back> shows it afresh.
TEST_F(ExerciseEngineTest, AWordOrderQuestionScoresWhenItsLineComesRightBeforeItsAnswer) {
  enum class S { kCarry, kEnter, kBack, kF6 };
  struct Case {
    const char* name;
    bool topic;
    std::vector<S> steps;
    int state;  // the question's answer state at the end
    int score;
  };
  const Case cases[] = {
      {"carried into order", false, {S::kCarry}, 1, 1},
      {"carried, then its answer", false, {S::kCarry, S::kEnter}, 1, 1},
      {"carried, shown again, carried again", false, {S::kCarry, S::kBack, S::kCarry, S::kBack, S::kCarry}, 1, 1},
      {"its answer, the sentence again, carried", false, {S::kEnter, S::kEnter, S::kCarry}, -1, 0},
      {"its answer, shown again, carried", false, {S::kEnter, S::kBack, S::kCarry}, 1, 0},
      {"shown again before an answer, carried", false, {S::kBack, S::kBack, S::kCarry}, 1, 1},
      {"the word line off and on by F6, carried", false, {S::kF6, S::kF6, S::kCarry}, 1, 1},
      {"the word line off by F6, the answer", false, {S::kF6, S::kEnter}, -1, 0},
      {"carried in an exercise of marked topics", true, {S::kCarry}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.topic) {
      e().but3.Click();
      ASSERT_TRUE(G().TopicMode);
    } else {
      e().but12.Click();
    }
    G().Score = 0;
    AskOnly(exercisetest::kUnit3Base + 3);
    lumeran::StartExercise();
    ASSERT_TRUE(e().Rxep.Visible());
    ASSERT_EQ(G().AnswerState, 0);
    for (const S s : c.steps) {
      switch (s) {
        case S::kCarry:
          CarryWordsHome();
          break;
        case S::kEnter:
          env().Key(vk::kReturn, 13);
          break;
        case S::kBack:
          ClickBack();
          ASSERT_TRUE(e().Rxep.Visible());
          ASSERT_EQ(G().AnswerState, 0) << "shown afresh";
          break;
        case S::kF6:
          env().Key(vk::kF6);
          break;
      }
    }
    EXPECT_EQ(G().AnswerState, c.state);
    EXPECT_EQ(G().Score, c.score);
    env().Key(vk::kEscape, 27);
    env().Pump();
    EXPECT_FALSE(e().Rxep.Visible());
    EXPECT_EQ(e().Caption(), c.score ? G().CaptionPad + "Ban da lam dung  1/1 = 100%" : G().AppTitle);
  }
}

TEST_F(ExerciseEngineTest, EscOnATopicExercisesFirstWordOrderQuestionGoesOnUntilItsAnswerIsShown) {
  struct Case {
    const char* name;
    std::int32_t questions;
    bool answer_shown;
    bool goes_on;
  };
  const Case cases[] = {
      {"answer not shown, more questions", 2, false, true},
      {"answer shown", 2, true, false},
      {"the exercise's only question", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartTopicExercise({3});
    ASSERT_TRUE(G().TopicMode);
    // The word-order question first, then one of the topic's fill-ins.
    G().QList.assign({0, exercisetest::kUnit3Base + 3, exercisetest::kTopic3First});
    G().QCount = c.questions;
    G().QPos = c.questions;  // <Next> from the last question: the first, the panes on show hidden
    G().NavDir = 0;
    G().WordOrderCount = 0;
    lumeran::ShowQuestion();
    ASSERT_TRUE(e().Rxep.Visible());
    ASSERT_TRUE(e().Rxep.HasFocus());
    ASSERT_EQ(G().WordOrderCount, 1);
    if (c.answer_shown) env().Key(vk::kReturn, 13);
    env().Key(vk::kEscape, 27);
    EXPECT_FALSE(e().Rxep.Visible());
    EXPECT_EQ(e().RDT.Visible(), c.goes_on);
    EXPECT_EQ(G().QPos, c.goes_on ? 2 : 1);
    EXPECT_EQ(lumeran::VanPham().VPFlag[3], c.goes_on ? lumeran::kTopicMarked : lumeran::kTopicMarkable);
    if (!c.goes_on) {
      EXPECT_EQ(G().WordOrderCount, 0);
      EXPECT_FALSE(e().Rnen3.Visible());
    }
  }
}

TEST_F(ExerciseEngineTest, EscLeavesAUnitExerciseForItsList) {
  for (int score : {4, 0}) {
    SCOPED_TRACE(score);
    StartUnitExercise(1, 2);
    G().Score = score;
    G().BaseWordCount = 3;
    ASSERT_TRUE(lumeran::CloseTopPopup(e().RDT));  // the Esc chain
    EXPECT_FALSE(e().RDT.Visible());
    EXPECT_TRUE(e().Frame1.Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
    EXPECT_FALSE(e().Rnen3.Visible());
    EXPECT_EQ(e().Rnen3.Top(), G().ScreenH + 100);
    EXPECT_EQ(G().BaseWordCount, 0);
    EXPECT_EQ(e().Caption(), score ? G().CaptionPad + "Ban da lam dung  4/35 = 11%" : G().AppTitle);
  }
}

TEST_F(ExerciseEngineTest, EscLeavesATopicExerciseForTheIndexWithoutMarks) {
  StartTopicExercise({2, 3});
  lumeran::ExitExercise(e().RDT);
  EXPECT_FALSE(e().RDT.Visible());
  EXPECT_FALSE(e().Frame2.Visible());
  EXPECT_TRUE(e().RVP1.HasFocus());
  EXPECT_EQ(e().Caption(), G().AppTitle);
  EXPECT_EQ(lumeran::VanPham().VPFlag[2], lumeran::kTopicMarkable);
  EXPECT_EQ(lumeran::VanPham().VPFlag[3], lumeran::kTopicMarkable);
}

TEST_F(ExerciseEngineTest, AHintReferenceOpensItsTopicOverTheQuestion) {
  StartUnitExercise(1, 1);
  G().HintRefCount = 2;
  G().HintRefs[1] = {5, 10, 0};
  G().HintRefs[2] = {20, 30, 3};
  lumeran::ClickHintReference(20);  // Start < pos: not yet
  EXPECT_FALSE(e().RVP2.Visible());
  lumeran::ClickHintReference(6);  // a reference that names no topic
  EXPECT_FALSE(e().RVP2.Visible());
  lumeran::ClickHintReference(30);
  EXPECT_TRUE(e().RVP2.Visible());
  EXPECT_TRUE(e().Frame3.Visible());
  EXPECT_NE(e().RVP2.Text().find(X1("The green river.")), Bytes::npos);

  e().RHDBT.SetVisible(true);
  lumeran::CloseTopicView();
  EXPECT_FALSE(e().RVP2.Visible());
  EXPECT_FALSE(e().Frame3.Visible());
  EXPECT_FALSE(e().Frame2.Visible());
  EXPECT_TRUE(e().RHDBT.HasFocus());
}

// A word-order question in a unit exercise, at both designed screen sizes:
// <Next> and <Back> go on through the exercise as in the other question
// panes, F6 keeps the pane where the exercise shows it, and Esc ends the
// exercise with its score, the focus on the exercise's line of the list.
class UnitWordOrderTest : public ExerciseEngineTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { Start(GetParam().first, GetParam().second); }
};

INSTANTIATE_TEST_SUITE_P(Screens, UnitWordOrderTest, ::testing::Values(std::pair{800, 600}, std::pair{1024, 768}));

TEST_P(UnitWordOrderTest, NextAndBackGoThroughTheExerciseAndEscEndsItWithTheScore) {
  OpenUnitExercise(3, 1);
  ASSERT_EQ(G().QCount, 25);
  // A multiple-choice question next, then a word-order question.
  PutInSlot(2, [](int q) { return Unit3Kind(q) == 1; });
  PutInSlot(3, [](int q) { return Unit3Kind(q) == 3; });
  ClickNext();
  ASSERT_TRUE(e().RABCD.Visible());
  env().ClickChar(e().RABCD, static_cast<int>(G().CodeMask.find('9')) + 1);  // the right option's label
  ASSERT_EQ(G().Score, 1);
  ClickNext();
  ASSERT_TRUE(e().Rxep.Visible());
  ASSERT_TRUE(e().Rxep.HasFocus());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_EQ(e().Caption(), QuestionCaption(3));

  // Enter shows the answer; <Next> goes on to the next question.
  env().Key(vk::kReturn, 13);
  EXPECT_TRUE(lumeran::WordOrder().XTAnswerShown);
  ClickNext();
  EXPECT_EQ(G().QPos, 4);
  EXPECT_FALSE(e().Rxep.Visible());
  ASSERT_NE(PaneOnShow(), nullptr);
  EXPECT_TRUE(PaneOnShow()->HasFocus());
  EXPECT_EQ(e().Caption(), QuestionCaption(4));
  // <Back> shows that question afresh, a second <Back> the word-order
  // question, and <Back> there the question before it.
  ClickBack();
  EXPECT_EQ(G().QPos, 4);
  ClickBack();
  EXPECT_EQ(G().QPos, 3);
  ASSERT_TRUE(e().Rxep.Visible());
  EXPECT_TRUE(e().Rxep.HasFocus());
  ClickBack();
  EXPECT_EQ(G().QPos, 2);
  EXPECT_TRUE(e().RABCD.Visible());
  EXPECT_FALSE(e().Rxep.Visible());
  ClickNext();
  ASSERT_TRUE(e().Rxep.Visible());

  // F6 starts the question again without the word line, in the exercise's
  // frame.
  env().Key(vk::kF6);
  EXPECT_FALSE(G().XTWordMode);
  EXPECT_TRUE(e().Rxep.Visible());
  EXPECT_FALSE(e().Frame3.Visible());

  env().Key(vk::kEscape, 27);
  env().Pump();  // the list selects its line with simulated keys
  EXPECT_FALSE(e().Rxep.Visible());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_FALSE(e().Frame3.Visible());
  EXPECT_TRUE(e().RN1.Visible());
  EXPECT_TRUE(e().RN1.HasFocus());
  EXPECT_EQ(e().RN1.SelStart(), 0);
  EXPECT_EQ(e().RN1.SelText(), X1("\tBài Tập  1"));
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  1/25 = 4%");
  EXPECT_TRUE(BackdropAway());
  // Keys reach the list again.
  env().Key(vk::kDown);
  EXPECT_GT(e().RN1.SelStart(), 0);
}

// A fill-in with base words shows its blank's base word in the message bar;
// <Back> from it to the question before, of any kind, leaves nothing of that
// prompt in the bar, and the fill-in shows its own again when it comes back.
TEST_P(UnitWordOrderTest, ABaseWordPromptGoesWithItsQuestion) {
  const Bytes prompt = "\xD0i\xC8n d\xE4ng \xF0\xFAng c\xFB" "a  walk  v\xE0o ch\xD5 tr\xD3ng.";
  struct Case {
    const char* name;
    int kind;     // of the question before the fill-in
    bool answer;  // answered (its answer shown) before <Next>
  };
  const Case cases[] = {
      {"word order, its answer shown", 3, true},
      {"word order", 3, false},
      {"multiple choice", 1, false},
      {"find the error", 2, false},
      {"a fill-in without base words, graded", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenUnitExercise(3, 1);
    PutInSlot(2, [&](int q) { return Unit3Kind(q) == c.kind; });
    PutInSlot(3, [](int q) { return Unit3Kind(q) == 5; });
    ClickNext();
    ASSERT_EQ(G().QType, c.kind == 4 ? 4 : c.kind);
    if (c.answer) env().Key(vk::kReturn, 13);
    ClickNext();
    ASSERT_EQ(G().BaseWordCount, 1);
    ASSERT_TRUE(e().RDOS.Visible());
    ASSERT_EQ(e().RDOS.Text(), prompt);
    ClickBack();  // the fill-in afresh, with its own prompt
    EXPECT_EQ(G().QPos, 3);
    EXPECT_TRUE(e().RDOS.Visible());
    EXPECT_EQ(e().RDOS.Text(), prompt);
    ClickBack();  // the question before
    ASSERT_EQ(G().QPos, 2);
    ASSERT_NE(PaneOnShow(), nullptr);
    EXPECT_TRUE(PaneOnShow()->HasFocus());
    EXPECT_FALSE(e().RDOS.Visible()) << "the bar shows: " << e().RDOS.Text();
    EXPECT_TRUE(G().CtrlLookupText.empty());
    ClickNext();  // the fill-in again
    EXPECT_TRUE(e().RDOS.Visible());
    EXPECT_EQ(e().RDOS.Text(), prompt);
    env().Key(vk::kEscape, 27);
    env().Key(vk::kEscape, 27);
    env().Pump();
    ASSERT_TRUE(e().RN1.HasFocus());
  }
}

TEST_F(ExerciseEngineTest, EveryEndOfAnExerciseTakesTheBackdropAwayAndPutsTheCaptionBack) {
  // A topic exercise whose second question is a word-order question: its
  // answer shown, Esc ends the exercise.
  StartTopicExercise({3});
  G().QList[2] = exercisetest::kUnit3Base + 3;
  ClickNext();
  ASSERT_TRUE(e().Rxep.Visible());
  ASSERT_TRUE(e().Frame2.Visible());
  env().Key(vk::kReturn, 13);
  env().Key(vk::kEscape, 27);
  EXPECT_FALSE(e().Rxep.Visible());
  EXPECT_FALSE(e().Frame2.Visible());
  EXPECT_TRUE(e().RVP1.HasFocus());
  EXPECT_EQ(e().Caption(), G().AppTitle);
  EXPECT_TRUE(BackdropAway());
  EXPECT_EQ(lumeran::VanPham().VPFlag[3], lumeran::kTopicMarkable);
  env().Key(vk::kEscape, 27);  // the structure section left
  EXPECT_FALSE(e().RVP1.Visible());

  // A unit exercise passed with <Next> to its end, without a point.
  OpenUnitExercise(1, 1);
  for (int k = 0; k < 25; ++k) ClickNext();
  env().Pump();
  EXPECT_EQ(PaneOnShow(), nullptr);
  EXPECT_TRUE(e().RN1.HasFocus());
  EXPECT_FALSE(e().RDOS.Visible()) << "the hint shown as the exercise opened";
  EXPECT_EQ(e().Caption(), G().AppTitle);
  EXPECT_TRUE(BackdropAway());
  env().Key(vk::kEscape, 27);  // the list left for the menu
  EXPECT_FALSE(e().RN1.Visible());
  EXPECT_TRUE(BackdropAway());
}

}  // namespace
