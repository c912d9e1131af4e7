// The fill-in pane's events: overwrite typing confined to the blanks,
// Backspace and Delete, Enter to grade and then to go on, the hint and the
// right answer of a graded blank, the Ctrl look-up, the base-word prompt, the
// headword pane after grading, <Back> and Esc.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exercises/exercise_engine.h"
#include "exercises/kinds_env.h"

namespace {

using kindstest::FormatAt;
using kindstest::KindsTest;
using kindstest::X1;
using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

class FillInPaneTest : public KindsTest {
 protected:
  RichTextBox& rdt() { return e().RDT; }
  // The caret offset of blank k's first character (its "*").
  int BlankAt(int k) { return G().Blanks[static_cast<std::size_t>(k)].Start - 1; }
  Bytes BlankText(int k) {
    const lumeran::BlankRec& b = G().Blanks[static_cast<std::size_t>(k)];
    return rdt().Text().substr(static_cast<std::size_t>(b.Start - 1), static_cast<std::size_t>(b.End - b.Start + 1));
  }
  void Caret(int offset) { env().ClickChar(rdt(), offset); }
  // A question of two blanks whose second begins a line of its own (the
  // line before it wrapped), as long a text as that takes on this screen.
  void AskWithBlankOnAWrappedLine() {
    Ask(kindstest::kTwoBlanks);
    Bytes words;
    for (int n = 1; n < 200; ++n) {
      words += "word ";
      AskText("413We *see_ " + words + "*the_ river.");
      const int b = BlankAt(2);
      if (rdt().GetLineFromChar(b) != rdt().GetLineFromChar(b - 1)) return;
    }
    FAIL() << "no text puts the second blank at a line's start";
  }
};

TEST_F(FillInPaneTest, TypingOverwritesTheBlanksOnlyAndStopsAtTheirEnd) {
  Ask(kindstest::kTwoBlanks);
  const Bytes fresh = rdt().Text();
  TypeText("se");
  EXPECT_EQ(BlankText(1), "_se__");
  EXPECT_TRUE(FormatAt(rdt(), BlankAt(1) + 1).underline);
  // Letters and Delete on fixed text change nothing, and open no headword
  // pane before the grading.
  Caret(Find(rdt(), "river") + 1);
  TypeText("xy");
  Type(vk::kDelete);
  EXPECT_EQ(rdt().Text().substr(BlankAt(2)), fresh.substr(BlankAt(2)));
  EXPECT_FALSE(e().RTD.Visible());
  // The blank's last character takes a key; the next falls on fixed text.
  Caret(G().Blanks[1].End - 1);
  TypeText("kz");
  EXPECT_EQ(BlankText(1), "_se_k");
  EXPECT_EQ(rdt().Text().size(), fresh.size());
  // Delete inside a blank changes nothing either.
  Caret(BlankAt(1) + 1);
  Type(vk::kDelete);
  EXPECT_EQ(BlankText(1), "_se_k");
}

TEST_F(FillInPaneTest, OnlyCharactersThatShowAreWrittenIntoABlank) {
  Ask(kindstest::kTwoBlanks);
  TypeText("s");
  // Ctrl with a letter types a control character, as Tab does.
  env().KeyDown(vk::kControl);
  env().Pump();
  Type('V', 22);
  Type('A', 1);
  env().KeyUp(vk::kControl);
  env().Pump();
  Type(vk::kTab, 9);
  TypeText("e");
  EXPECT_EQ(BlankText(1), "_se__");
  EXPECT_TRUE(rdt().HasFocus());
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().AnswerState, -1) << "the second blank is still empty";
}

// A letter typed at a blank's first position, where the fixed text before it
// is the character left of the caret, looks like every other letter typed
// into the blank: the blank's colour, underlined.
TEST_F(FillInPaneTest, ALetterAtABlanksFirstPositionLooksLikeTheRestOfTheBlank) {
  struct Case {
    const char* where;
    int blank;
    std::function<void()> to_first;  // brings the caret to the blank's first position
  };
  const Case cases[] = {
      {"after Backspace there", 1,
       [&] {
         Ask(kindstest::kTwoBlanks);
         TypeText("se");
         for (int k = 0; k < 3; ++k) Type(vk::kBack, 8);
       }},
      {"after Home, the blank beginning a wrapped line", 2,
       [&] {
         AskWithBlankOnAWrappedLine();
         Caret(BlankAt(2) + 2);
         Type(vk::kHome);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    c.to_first();
    const int b = BlankAt(c.blank);
    ASSERT_EQ(rdt().SelStart(), b);
    const platform::CharFormat blank = FormatAt(rdt(), b + 4);  // an underscore left as it was
    ASSERT_EQ(blank.color, kindstest::kBlankColour);
    ASSERT_TRUE(blank.underline);
    TypeText("sea");
    EXPECT_EQ(BlankText(c.blank).substr(0, 3), "sea");
    for (int p = b; p < b + 3; ++p) {
      const platform::CharFormat typed = FormatAt(rdt(), p);
      EXPECT_EQ(typed.color, blank.color) << "character " << p - b;
      EXPECT_EQ(typed.underline, blank.underline) << "character " << p - b;
      EXPECT_TRUE(typed == blank) << "character " << p - b;
    }
  }
}

class FillInBlankClickTest : public FillInPaneTest, public ::testing::WithParamInterface<testsupport::ScreenSize> {
 protected:
  void SetUp() override { SetUpOnScreen(GetParam().w, GetParam().h); }
  // Two blanks, the first beginning the question's line, each with a hint.
  void AskTwoBlanks() {
    Ask(kindstest::kTwoBlanks);
    AskText("413*the_ sun rises in *the_ east.", X1("Chung.\r^1\rMột.\r^2\rHai.\r"));
  }
  enum class Spot { kLeftEnd, kMiddle, kRightEnd };
  // A left click on blank k, two pixels inside either end or in its middle.
  void ClickBlank(int k, Spot spot) {
    const lumeran::BlankRec& b = G().Blanks[static_cast<std::size_t>(k)];
    QPointF at;
    switch (spot) {
      case Spot::kLeftEnd: at = rdt().CharToPixel(b.Start - 1); break;
      case Spot::kMiddle: at = rdt().CharToPixel((b.Start + b.End) / 2); break;
      // CharToPixel gives a point two pixels right of where a character
      // begins; the blank ends where the character after it begins.
      case Spot::kRightEnd: at = rdt().CharToPixel(b.End) - QPointF(4, 0); break;
    }
    // The blank and the character after it stand on one line.
    ASSERT_EQ(rdt().GetLineFromChar(b.Start - 1), rdt().GetLineFromChar(b.End));
    env().Press(rdt(), at);
    env().Release(rdt(), at);
  }
};

// A click anywhere on a blank, at either end as in its middle, leaves the
// caret in the blank with nothing selected: the keys go into the blank and
// Enter grades.
TEST_P(FillInBlankClickTest, AClickAnywhereOnABlankLeavesItReadyForTyping) {
  struct Case {
    const char* where;
    int blank;
    Spot spot;
    const char* typed;
    const char* blank_after;
  };
  const Case cases[] = {
      {"the left end of a blank that begins its line", 1, Spot::kLeftEnd, "the", "the__"},
      {"the left end of a blank inside its line", 2, Spot::kLeftEnd, "the", "the__"},
      {"the middle of a blank", 2, Spot::kMiddle, "he", "___he"},
      {"the right end of a blank: its last character", 2, Spot::kRightEnd, "s", "____s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    AskTwoBlanks();
    ClickBlank(c.blank, c.spot);
    EXPECT_EQ(rdt().SelLength(), 0);
    TypeText(c.typed);
    EXPECT_EQ(BlankText(c.blank), c.blank_after);
    Type(vk::kReturn, 13);
    EXPECT_TRUE(lumeran::AnswersShown()) << "Enter grades";
  }
}

// Once the question is graded, a click at a blank's left end shows that
// blank's hint as a click inside it does, and Enter then goes on.
TEST_P(FillInBlankClickTest, AfterGradingAClickAtABlanksLeftEndShowsItsHintAndEnterGoesOn) {
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    AskTwoBlanks();
    Type(vk::kReturn, 13);
    ASSERT_TRUE(lumeran::AnswersShown());
    ClickBlank(k, Spot::kLeftEnd);
    EXPECT_EQ(rdt().SelLength(), 0);
    ASSERT_TRUE(e().RHDBT.Visible());
    EXPECT_EQ(e().RHDBT.Text(), k == 1 ? X1("Một.\r") : X1("Hai.\r"));
    Type(vk::kReturn, 13);  // past the only question: the exercise ends
    EXPECT_FALSE(rdt().Visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FillInBlankClickTest,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<testsupport::ScreenSize>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(FillInPaneTest, BackspaceTurnsTheCharacterBeforeTheCaretIntoAnUnderscore) {
  struct Case {
    const char* where;
    int caret;
    const char* blank1;  // after Backspace
    int caret_after;
  };
  Ask(kindstest::kTwoBlanks);
  const int b = BlankAt(1);
  const Case cases[] = {
      {"inside the blank", b + 3, "_s___", b + 2},
      {"at the blank's start", b, "_se__", b},
      {"at caret 1", 1, "_se__", 1},
      {"at caret 0", 0, "_se__", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Ask(kindstest::kTwoBlanks);
    TypeText("se");
    const Bytes before = rdt().Text();
    Caret(c.caret);
    Type(vk::kBack, 8);
    EXPECT_EQ(BlankText(1), c.blank1);
    EXPECT_EQ(rdt().SelStart(), c.caret_after);
    EXPECT_EQ(rdt().Text().size(), before.size());
  }
}

TEST_F(FillInPaneTest, TypingAfterTheBackWordOverwritesTheLastLine) {
  Ask(kindstest::kTwoBlanks);
  rdt().SetSelStart(G().BackEnd);  // right after the ">" of "<Back>"
  TypeText("ab");
  EXPECT_EQ(rdt().Text().substr(static_cast<std::size_t>(G().BackStart)), "<Back>ab  <Next>");
  rdt().SetSelStart(G().BackStart + 2);  // on "<Back>" itself: fixed text
  TypeText("q");
  EXPECT_EQ(rdt().Text().substr(static_cast<std::size_t>(G().BackStart)), "<Back>ab  <Next>");
}

TEST_F(FillInPaneTest, EnterGradesAndASecondEnterGoesOn) {
  Ask(kindstest::kTwoBlanks);
  Type(vk::kReturn, 13);
  ASSERT_TRUE(lumeran::AnswersShown());
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(FormatAt(rdt(), BlankAt(1)).color, kindstest::kRed);
  EXPECT_TRUE(rdt().Visible());
  Type(vk::kReturn, 13);  // past the only question: the exercise ends
  EXPECT_FALSE(rdt().Visible());
  EXPECT_TRUE(e().RN1.HasFocus());
}

TEST_F(FillInPaneTest, AfterGradingAClickOnABlankShowsItsHintAndItsAnswerInBoldBlue) {
  Ask(kindstest::kTwoBlanks);
  TypeText("saw");
  Type(vk::kReturn, 13);
  ASSERT_EQ(FormatAt(rdt(), BlankAt(1) + 1).color, kindstest::kRed);
  Caret(BlankAt(1) + 2);
  ASSERT_TRUE(e().RHDBT.Visible());
  EXPECT_EQ(e().RHDBT.Text().substr(0, 4), X1("Thì "));
  EXPECT_EQ(BlankText(1), "_see_");
  for (int p = BlankAt(1); p < BlankAt(1) + 5; ++p) {
    EXPECT_TRUE(FormatAt(rdt(), p).bold) << p;
    EXPECT_EQ(FormatAt(rdt(), p).color, kindstest::kBlue) << p;
  }
  // The next press takes the bold off; the answer stays, blue.
  env().Press(rdt(), rdt().CharToPixel(Find(rdt(), "river")));
  EXPECT_EQ(BlankText(1), "_see_");
  EXPECT_FALSE(FormatAt(rdt(), BlankAt(1) + 1).bold);
  EXPECT_EQ(FormatAt(rdt(), BlankAt(1) + 1).color, kindstest::kBlue);
  EXPECT_TRUE(G().HighlightedText.empty());
}

TEST_F(FillInPaneTest, ThePointerLeavingTakesTheHintBoxAndTheBoldAway) {
  Ask(kindstest::kTwoBlanks);
  Type(vk::kReturn, 13);
  const QPointF at = rdt().CharToPixel(BlankAt(2) + 2);
  env().Press(rdt(), at);
  env().Release(rdt(), at);
  ASSERT_TRUE(e().RHDBT.Visible());
  ASSERT_FALSE(G().HighlightedText.empty());
  env().Move(rdt(), at);  // the anchor
  env().Move(rdt(), at + QPointF(0, 200));
  EXPECT_FALSE(e().RHDBT.Visible());
  EXPECT_FALSE(FormatAt(rdt(), BlankAt(2) + 1).bold);
  EXPECT_EQ(BlankText(2), "_a\\the_");
}

TEST_F(FillInPaneTest, CtrlLooksUpFixedTextButNotABlank) {
  Ask(kindstest::kTwoBlanks);
  rdt().SetSelStart(BlankAt(1) + 2);
  env().KeyDown(vk::kControl);
  env().Pump();
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(G().CtrlLookupText.empty());
  env().KeyUp(vk::kControl);
  env().Pump();

  rdt().SetSelStart(Find(rdt(), "river") + 2);
  env().KeyDown(vk::kControl);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_NE(e().RDOS.Text().find(X1("con sông")), Bytes::npos);
  env().KeyUp(vk::kControl);
  env().Pump();
  EXPECT_FALSE(e().RDOS.Visible());
}

TEST_F(FillInPaneTest, TheBaseWordFollowsTheCaretIntoTheBlanks) {
  Ask(kindstest::kBaseWords);
  const Bytes walk = X1("Điền dạng đúng của  walk  vào chỗ trống.");
  const Bytes be = X1("Điền dạng đúng của  be  vào chỗ trống.");
  ASSERT_EQ(e().RDOS.Text(), walk);
  // A key released outside the blanks takes it away.
  Caret(Find(rdt(), "friend ") + 1);
  Type(vk::kRight);
  EXPECT_FALSE(e().RDOS.Visible());
  // A click into a blank shows that blank's.
  Caret(BlankAt(2) + 2);
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_EQ(e().RDOS.Text(), be);
  // Left and Right inside a blank keep it; Up ends it.
  Caret(BlankAt(1) + 2);
  Type(vk::kLeft);
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_EQ(e().RDOS.Text(), walk);
  Type(vk::kUp);
  EXPECT_FALSE(e().RDOS.Visible());
}

TEST_F(FillInPaneTest, AfterGradingALetterOpensTheHeadwordPane) {
  Ask(kindstest::kTwoBlanks);
  Type(vk::kReturn, 13);
  const Bytes graded = rdt().Text();
  const int caret = rdt().SelStart();
  TypeText("w");
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_EQ(rdt().Text(), graded);
  EXPECT_EQ(rdt().SelStart(), caret + 1);
}

TEST_F(FillInPaneTest, BackShowsTheQuestionAfresh) {
  Ask(kindstest::kTwoBlanks);
  const Bytes fresh = rdt().Text();
  TypeText("se");
  Type(vk::kReturn, 13);
  Caret(G().BackStart + 2);
  EXPECT_TRUE(rdt().Visible());
  EXPECT_EQ(rdt().Text(), fresh);
  EXPECT_FALSE(lumeran::AnswersShown());
  EXPECT_EQ(G().AnswerState, 0);
}

TEST_F(FillInPaneTest, EscClosesTheHintBoxFirstThenLeavesTheExercise) {
  Ask(kindstest::kTwoBlanks);
  env().ClickChar(rdt(), Find(rdt(), "river") + 1, platform::kRightButton);
  ASSERT_TRUE(e().RHDBT.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RHDBT.Visible());
  EXPECT_TRUE(rdt().Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rdt().Visible());
  EXPECT_TRUE(e().RN1.HasFocus());
  EXPECT_EQ(e().Caption(), G().AppTitle);
}

}  // namespace
