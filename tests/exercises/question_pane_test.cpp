// The routines shared by the question panes: the closing "<Back>    <Next>"
// line and its click zones, the score and question captions, the count of
// right answers and the red frame of the hint box.
#include <gtest/gtest.h>

#include "core/program.h"
#include "exercise_env.h"
#include "exercises/question_pane.h"
#include "platform/vbrt.h"

namespace {

using exercisetest::ExerciseTest;
using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;

class QuestionPaneTest : public ExerciseTest {};

TEST_F(QuestionPaneTest, AppendsTheBackNextLineAndRecordsItsZones) {
  RichTextBox& pane = e().RABCD;
  pane.SetText("");
  pane.SetSelColor(0x750000);
  pane.SetSelText("Question\rline two");
  const int L = pane.Length();
  pane.SetSelStart(3);  // the colour at the caret is the question's
  lumeran::AppendBackNext(pane);

  EXPECT_EQ(pane.Text(), "Question\rline two\r<Back>    <Next>");
  EXPECT_EQ(G().BackStart, L + 1);
  EXPECT_EQ(G().BackEnd, L + 7);
  EXPECT_EQ(G().NextStart, L + 11);
  EXPECT_EQ(G().NextEnd, L + 17);
  EXPECT_EQ(pane.SelStart(), L + 9);
  // Red words, black blanks, a centred paragraph without indent.
  auto colour = [&](int from, int n) {
    pane.SetSelStart(from);
    pane.SetSelLength(n);
    return pane.SelColor();
  };
  EXPECT_EQ(colour(L + 1, 6), 255);
  EXPECT_EQ(colour(L + 7, 4), 0);
  EXPECT_EQ(colour(L + 11, 6), 255);
  EXPECT_EQ(colour(0, L), 0x750000);
  pane.SetSelStart(L + 12);
  EXPECT_EQ(pane.SelAlignment(), 2);
  EXPECT_EQ(pane.SelIndent(), 0.0);
  pane.SetSelStart(2);
  EXPECT_EQ(pane.SelAlignment(), 0);
  // The next insert takes the colour the caret had before.
  pane.SetSelStart(3);
  lumeran::AppendBackNext(pane);
  EXPECT_EQ(G().BackStart, L + 17 + 1);  // a second line measures from the new end
  const int x = pane.SelStart();
  pane.SetSelText("x");
  EXPECT_EQ(colour(x, 1), 0x750000);
}

TEST_F(QuestionPaneTest, ZonesFollowTheCaretRules) {
  RichTextBox& pane = e().RDT;
  pane.SetText("Q");
  lumeran::AppendBackNext(pane);  // L = 1: "<Back>" at carets 2..8, "<Next>" at 12..18
  struct Case {
    int caret;
    bool back, next;
  };
  const Case cases[] = {
      {1, false, false},   // just before the line break
      {2, true, false},    // just before the "<" of <Back>
      {7, true, false},    // just before its ">"
      {8, false, false},   // right after its ">"
      {10, false, false},  // between the first blanks
      {11, false, true},   // between the last two blanks
      {12, false, true},   // just before the "<" of <Next>
      {17, false, true},   // just before its ">"
      {18, false, false},  // right after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    EXPECT_EQ(lumeran::InBackZone(c.caret + 1), c.back);
    EXPECT_EQ(lumeran::InNextZone(c.caret + 1), c.next);
  }
}

TEST_F(QuestionPaneTest, ShowsTheScoreOnlyForUnitsAndListening) {
  struct Case {
    const char* name;
    int section, score, total;
    const char* caption;  // after the caption pad; nullptr: unchanged
  };
  const Case cases[] = {
      {"7 of 25 in a unit", 12, 7, 25, "Ban da lam dung  7/25 = 28%"},
      {"all right", 10, 35, 35, "Ban da lam dung  35/35 = 100%"},
      {"listening above its item count", 4, 12, 9, "Ban da lam dung  12/9 = 100%"},
      {"a score of 0", 18, 0, 25, nullptr},
      {"a topic exercise", 3, 5, 25, nullptr},
      {"the reading section", 1, 5, 25, nullptr},
      {"a total of 0", 12, 5, 0, nullptr},
      {"a negative total", 12, 3, -5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lumeran::RestoreCaption();
    G().CurSection = c.section;
    G().Score = c.score;
    lumeran::ShowScore(c.total);
    EXPECT_EQ(e().Caption(), c.caption ? G().CaptionPad + c.caption : G().AppTitle);
  }
}

TEST_F(QuestionPaneTest, CountsOnlyFirstTryAnswersOfUnitExercises) {
  struct Case {
    const char* name;
    int state, section, qpos;
    int added;
  };
  const Case cases[] = {
      {"right at the first try", 1, 14, 3, 1},  {"wrong", -1, 14, 3, 0},
      {"not answered", 0, 14, 3, 0},            {"a topic exercise", 1, 3, 3, 0},
      {"listening", 1, 4, 3, 0},                {"no question on show", 1, 14, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G().Score = 5;
    G().AnswerState = c.state;
    G().CurSection = c.section;
    G().QPos = c.qpos;
    lumeran::CountCorrect();
    EXPECT_EQ(G().Score, 5 + c.added);
  }
}

TEST_F(QuestionPaneTest, CaptionsNameTheQuestionAndComeBack) {
  G().QNumber = 17;
  lumeran::ShowQuestionCaption();
  EXPECT_EQ(e().Caption(), G().CaptionPad + "    Cau  17");
  lumeran::RestoreCaption();
  EXPECT_EQ(e().Caption(), G().AppTitle);
}

TEST_F(QuestionPaneTest, FramesTheHintBoxInRed) {
  RichTextBox& box = e().RHDBT;
  box.Move(3000, 4000, 6000, 1500);
  lumeran::PlaceHintFrame();
  const double grow = e().TextWidth("  ");
  EXPECT_GT(grow, 0);
  EXPECT_EQ(box.Height(), 1500 + grow);
  const RichTextBox& frame = e().Rnen2;
  EXPECT_EQ(frame.BackColor(), 255);
  EXPECT_EQ(frame.Text(), " ");
  EXPECT_TRUE(frame.Visible());
  // On the 1024 x 768 screen: 223 twips taller, 176 wider, 112 higher, 77
  // further left than the box.
  EXPECT_EQ(frame.Height() - box.Height(), 223);
  EXPECT_EQ(frame.Width() - box.Width(), 176);
  EXPECT_EQ(frame.Top() - box.Top(), -112);
  EXPECT_EQ(frame.Left() - box.Left(), -77);
}

}  // namespace
