// The multiple-choice and find-the-error panes' events beyond answering:
// Esc, the Ctrl look-up (anywhere in RABCD, after the heading in Rsai),
// keys moving the caret in Rsai, clicks in Rsai's heading, a right release
// left over from a pop-up, <Next>, and the clipboard left alone.
#include <gtest/gtest.h>

#include <string>

#include "exercises/exercise_engine.h"
#include "exercises/kinds_env.h"

namespace {

using kindstest::KindsTest;
using kindstest::X1;
using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

class ChoicePanesTest : public KindsTest {
 protected:
  RichTextBox& abcd() { return e().RABCD; }
  RichTextBox& sai() { return e().Rsai; }
  void CtrlDown() {
    env().KeyDown(vk::kControl);
    env().Pump();
  }
  void CtrlUp() {
    env().KeyUp(vk::kControl);
    env().Pump();
  }
};

TEST_F(ChoicePanesTest, EscClosesWhatStandsOverThePaneThenLeaves) {
  struct Case {
    int question;
    RichTextBox* pane;
    const char* at;  // a right click here shows the general hint
  };
  for (const Case& c : {Case{kindstest::kChoice, &abcd(), "school"}, Case{kindstest::kFindError, &sai(), "day"}}) {
    SCOPED_TRACE(c.question);
    Ask(c.question);
    env().ClickChar(*c.pane, Find(*c.pane, c.at) + 1, platform::kRightButton);
    ASSERT_TRUE(e().RHDBT.Visible());
    Type(vk::kEscape, 27);
    EXPECT_FALSE(e().RHDBT.Visible());
    EXPECT_TRUE(c.pane->Visible());
    Type(vk::kEscape, 27);
    EXPECT_FALSE(c.pane->Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
  }
}

// The headword pane opened by a letter gives the caret and the focus back to
// the question when it closes, so that the next Esc leaves the exercise.
TEST_F(ChoicePanesTest, TheHeadwordPaneGivesTheFocusBackToTheQuestion) {
  for (const auto& [question, pane] : {std::pair{kindstest::kChoice, &abcd()}, std::pair{kindstest::kFindError, &sai()}}) {
    SCOPED_TRACE(question);
    Ask(question);
    pane->SetSelStart(Find(*pane, "school"));
    Type('W', 'w');
    ASSERT_TRUE(e().RTD.Visible());
    const int at = pane->SelStart();
    Type(vk::kEscape, 27);  // clears the typed word
    Type(vk::kEscape, 27);  // closes the headword pane
    ASSERT_FALSE(e().RTD.Visible());
    EXPECT_TRUE(pane->HasFocus());
    EXPECT_EQ(pane->SelStart(), at);
    Type(vk::kEscape, 27);
    EXPECT_FALSE(pane->Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
  }
}

TEST_F(ChoicePanesTest, CtrlLooksUpTheWordAtTheCaretAfterRsaisHeading) {
  struct Case {
    int question;
    RichTextBox* pane;
    bool heading;  // the caret in the heading
    bool shown;
  };
  const Case cases[] = {
      {kindstest::kChoice, &abcd(), false, true},
      {kindstest::kChoice, &abcd(), true, true},  // anywhere: nothing found is shown too
      {kindstest::kFindError, &sai(), false, true},
      {kindstest::kFindError, &sai(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.question) + (c.heading ? " heading" : ""));
    Ask(c.question);
    c.pane->SetSelStart(c.heading ? 3 : Find(*c.pane, "walk") + 2);
    CtrlDown();
    EXPECT_EQ(e().RDOS.Visible(), c.shown);
    if (c.shown && !c.heading) {
      EXPECT_NE(e().RDOS.Text().find(X1("đi bộ")), Bytes::npos);
    }
    CtrlUp();
    EXPECT_FALSE(e().RDOS.Visible());
  }
}

TEST_F(ChoicePanesTest, InRsaiEveryKeyButEnterMovesTheCaretRight) {
  struct Case {
    int key, ascii;
    int moved;
  };
  const Case cases[] = {{vk::kSpace, ' ', 1}, {'1', '1', 1}, {vk::kTab, 9, 1}, {vk::kReturn, 13, 0}, {'W', 'w', 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ascii);
    Ask(kindstest::kFindError);
    const Bytes text = sai().Text();
    const int at = Find(sai(), "school");
    sai().SetSelStart(at);
    Type(c.key, c.ascii);
    EXPECT_EQ(sai().SelStart(), at + c.moved);
    EXPECT_EQ(sai().Text(), text);
    EXPECT_EQ(G().AnswerState, 0);
    EXPECT_EQ(e().RTD.Visible(), c.ascii == 'w');  // a letter opens the headword pane
  }
}

// What counts is the caret: a right press leaves it where it stood.
TEST_F(ChoicePanesTest, ClicksWhileRsaisCaretIsInTheHeadingAreIgnored) {
  Ask(kindstest::kFindError);
  env().ClickChar(sai(), 3);
  EXPECT_EQ(sai().SelStart(), 3);
  EXPECT_FALSE(e().RHD.Visible());
  env().ClickChar(sai(), 3, platform::kRightButton);
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_FALSE(e().RHDBT.Visible());
  EXPECT_EQ(G().AnswerState, 0);
}

TEST_F(ChoicePanesTest, ARightReleaseLeftFromAPopUpDoesNothing) {
  struct Case {
    int question;
    RichTextBox* pane;
    const char* at;
  };
  for (const Case& c : {Case{kindstest::kChoice, &abcd(), "walks"}, Case{kindstest::kFindError, &sai(), "with"}}) {
    SCOPED_TRACE(c.question);
    Ask(c.question);
    G().IgnoreRightUp = true;
    env().ClickChar(*c.pane, Find(*c.pane, c.at) + 1, platform::kRightButton);
    EXPECT_FALSE(G().IgnoreRightUp);
    EXPECT_FALSE(G().RightClickPending);
    EXPECT_FALSE(e().RHDBT.Visible());
    EXPECT_TRUE(G().HighlightedText.empty());
  }
}

TEST_F(ChoicePanesTest, NextEndsTheExerciseAndKeysLeaveTheClipboardAlone) {
  for (const auto& [question, pane] : {std::pair{kindstest::kChoice, &abcd()}, std::pair{kindstest::kFindError, &sai()}}) {
    SCOPED_TRACE(question);
    Ask(question);
    const int clears = env().clipboard().clears;
    Type(vk::kSpace, ' ');
    Type(vk::kRight);
    EXPECT_EQ(env().clipboard().clears, clears);
    env().ClickChar(*pane, G().NextStart + 2);
    EXPECT_FALSE(pane->Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
  }
}

}  // namespace
