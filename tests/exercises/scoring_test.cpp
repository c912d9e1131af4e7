// A question of a unit exercise scores once in a run: right at its first
// try, however often <Back> shows it again and it is answered again, and
// never once it was answered wrong. Each kind is answered through its
// pane's clicks and keys in an exercise of that one question, where every
// <Back> shows it afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/exercise_engine.h"
#include "kinds_env.h"

namespace {

using kindstest::KindsTest;
using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

enum class Step { kRight, kWrong, kBack };

class ScoringTest : public KindsTest {
 protected:
  RichTextBox& PaneOf(int question) {
    return question == kindstest::kChoice ? e().RABCD : question == kindstest::kFindError ? e().Rsai : e().RDT;
  }
  void Answer(int question, bool right) {
    RichTextBox& pane = PaneOf(question);
    switch (question) {
      case kindstest::kChoice:  // (a) is right
        env().ClickChar(pane, Find(pane, right ? "(a)\t" : "(b)\t") + 1);
        break;
      case kindstest::kFindError:  // the part "the" holds the error
        env().ClickChar(pane, Find(pane, right ? " the " : " with ") + 2);
        break;
      default:  // "We *see_ *a\the_ river.": the caret waits in the first blank
        if (right) {
          TypeText("see");
          env().ClickChar(pane, G().Blanks[2].Start);
          TypeText("a");
        }
        Type(vk::kReturn, 13);
        break;
    }
  }
  void Back(int question) { env().ClickChar(PaneOf(question), G().BackStart + 2); }
  // Esc until the exercise is left (a first Esc may take down a pop-up).
  void Leave(int question) {
    for (int i = 0; i < 3 && PaneOf(question).Visible(); ++i) Type(vk::kEscape, 27);
    ASSERT_FALSE(PaneOf(question).Visible());
  }
};

TEST_F(ScoringTest, AQuestionScoresOnlyAtItsFirstAnswerInARun) {
  using S = Step;
  struct Case {
    const char* name;
    int question;
    std::vector<Step> steps;
    int score;
  };
  const Case cases[] = {
      {"choice right, again right", kindstest::kChoice, {S::kRight, S::kBack, S::kRight}, 1},
      {"choice right three times", kindstest::kChoice, {S::kRight, S::kBack, S::kRight, S::kBack, S::kRight}, 1},
      {"choice wrong, then right", kindstest::kChoice, {S::kWrong, S::kBack, S::kRight}, 0},
      {"choice shown again before an answer", kindstest::kChoice, {S::kBack, S::kBack, S::kRight}, 1},
      {"error found, found again", kindstest::kFindError, {S::kRight, S::kBack, S::kRight}, 1},
      {"error missed, then found", kindstest::kFindError, {S::kWrong, S::kBack, S::kRight}, 0},
      {"fill-in right, again right", kindstest::kTwoBlanks, {S::kRight, S::kBack, S::kRight}, 1},
      {"fill-in wrong, then right", kindstest::kTwoBlanks, {S::kWrong, S::kBack, S::kRight}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ask(c.question);
    for (const Step s : c.steps) {
      if (s == S::kBack) {
        Back(c.question);
        ASSERT_TRUE(PaneOf(c.question).Visible());
        ASSERT_EQ(G().AnswerState, 0) << "shown afresh";
      } else {
        Answer(c.question, s == S::kRight);
        ASSERT_EQ(G().AnswerState, s == S::kRight ? 1 : -1);
      }
    }
    EXPECT_EQ(G().Score, c.score);
    Leave(c.question);
    EXPECT_EQ(e().Caption(), c.score ? G().CaptionPad + "Ban da lam dung  1/1 = 100%" : G().AppTitle);
  }
}

}  // namespace
