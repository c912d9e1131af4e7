// Fill-in questions: the pane and its code string, the blanks and the
// explanation split into hints, and the grading of what the learner types
// (keys into RDT, Enter).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/question_header.h"
#include "kinds_env.h"
#include "platform/vbrt.h"

namespace {

using kindstest::FormatAt;
using kindstest::KindsTest;
using kindstest::X1;
using lumeran::Bytes;
using lumeran::G;
using platform::Color;
using platform::RichTextBox;
namespace vk = platform::vk;

constexpr char kCR = '\r';

class FillInTest : public KindsTest {
 protected:
  RichTextBox& rdt() { return e().RDT; }
  // The caret into blank k where typing begins (after its first
  // underscore), by a click as the learner puts it there.
  void ToBlank(int k) { env().ClickChar(rdt(), G().Blanks[static_cast<std::size_t>(k)].Start); }
  Color ColourOf(int pos) { return FormatAt(rdt(), pos).color; }
  // The colour of every character of blank k (its first if they agree, -2
  // when they differ).
  Color BlankColour(int k) {
    const lumeran::BlankRec& b = G().Blanks[static_cast<std::size_t>(k)];
    const Color c = ColourOf(b.Start - 1);
    for (int p = b.Start; p <= b.End; ++p)
      if (ColourOf(p - 1) != c) return -2;
    return c;
  }
};

TEST_F(FillInTest, ThePaneShowsTheBlanksAsUnderscoresAndTheCodesFollowItsText) {
  Ask(kindstest::kTwoBlanks);
  const Bytes heading = lumeran::ExerciseHeading(13, false);
  const Bytes sentence = "We _____ _______ river.";
  ASSERT_EQ(rdt().Text(), heading + kCR + kCR + sentence + kCR + "<Back>    <Next>");
  const Bytes fixed(heading.size() + 2 + 3, '@');
  EXPECT_EQ(G().CodeMask, fixed + "*see_@*a\\the_@@@@@@@@" + "@@@@@@");
  EXPECT_EQ(G().CodeMask.size() + 10, rdt().Text().size());
  const int first = static_cast<int>(heading.size()) + 2 + 3;  // the first blank's "*"
  EXPECT_EQ(rdt().SelStart(), first + 1);  // after the first underscore
  ASSERT_EQ(G().BlankCount, 2);
  EXPECT_EQ(G().Blanks[1].Start, first + 1);
  EXPECT_EQ(G().Blanks[1].End, first + 5);
  EXPECT_EQ(G().Blanks[2].Start, first + 7);
  EXPECT_EQ(G().Blanks[2].End, first + 13);
  for (int p = first; p < first + 5; ++p) {
    const platform::CharFormat f = FormatAt(rdt(), p);
    EXPECT_TRUE(f.underline) << p;
    EXPECT_EQ(f.color, kindstest::kBlankColour) << p;
  }
  EXPECT_FALSE(FormatAt(rdt(), first + 5).underline);
  EXPECT_EQ(FormatAt(rdt(), first - 1).color, kindstest::kBody);
  EXPECT_EQ(FormatAt(rdt(), G().NextStart).color, kindstest::kRed);
  EXPECT_EQ(G().BackStart, static_cast<int>(heading.size() + 2 + sentence.size() + 1));
  EXPECT_EQ(G().NextStart, G().BackEnd + 4);
}

TEST_F(FillInTest, TheExplanationGivesTheGeneralHintAndOneHintPerLabelledSection) {
  Ask(kindstest::kTwoBlanks);
  EXPECT_EQ(G().GeneralHint, X1("Chung: nhìn thấy dòng sông."));
  // Each hint starts with the line end of its "^" line; the labels are gone.
  EXPECT_EQ(G().Blanks[1].Text,
            X1("\rThì hiện tại &see& và #see.\rNhấp chuột để xem:\r`" + kindstest::TopicTitle(2) + "\r"));
  EXPECT_EQ(G().Blanks[2].Text, X1("\rMạo từ a hoặc the."));
}

TEST_F(FillInTest, AQuestionWithoutOptionsKeepsItsWholeText) {
  Ask(kindstest::kTwoBlanks);
  G().CodeMask.clear();
  G().ItemText = "We *see_ it.\r+a line\r+B\r";
  lumeran::SplitFillInText();
  EXPECT_EQ(G().CodeMask, "We *see_ it.\r");
  EXPECT_EQ(G().DisplayText, "We _____ it.\r");
  EXPECT_EQ(G().ItemText, "+a line\r+B\r");
  G().CodeMask.clear();
  G().ItemText = "No options + here.";
  lumeran::SplitFillInText();
  EXPECT_EQ(G().ItemText, "No options + here.");
}

TEST_F(FillInTest, TheBlankMaskEndsABlankWithItsRunOfUnderscores) {
  struct Case {
    const char* text;
    const char* mask;
  };
  const Case cases[] = {
      {"a *bc_ d", "@@*bc_@@"},
      {"a *bc__ d", "@@*bc__@@"},
      {"a *_ d", "@@*_@@"},
      {"*x_*y_ z", "*x_@@@@@"},  // a "*" right after a closing "_" opens none
      {"no blank", "@@@@@@@@"},
  };
  for (const Case& c : cases) {
    G().CodeMask = c.text;
    lumeran::MakeBlankMask();
    EXPECT_EQ(G().CodeMask, c.mask) << c.text;
  }
}

// What the learner types over the two blanks of "We *see_ *a\the_ river."
// and what Enter makes of it. In the typed texts ">" stands for the Right
// arrow.
TEST_F(FillInTest, EnterGradesEachBlankAndTheQuestionIsRightOnlyWhenAllAre) {
  struct Case {
    const char* blank1;
    const char* blank2;
    int state;
    Color colour1, colour2;
    int score;
  };
  const Case cases[] = {
      {"See", "a", 1, kindstest::kBlue, kindstest::kBlue, 1},  // a capital, the first alternative
      {"see", "the", 1, kindstest::kBlue, kindstest::kBlue, 1},  // the second alternative
      {"see", "", -1, kindstest::kBlue, kindstest::kRed, 0},
      {"", "", -1, kindstest::kRed, kindstest::kRed, 0},
      {"s>e", "a", -1, kindstest::kRed, kindstest::kBlue, 0},  // an underscore left inside the word
      {"s e", "a", -1, kindstest::kRed, kindstest::kBlue, 0},  // a blank typed inside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.blank1) + "/" + c.blank2);
    Ask(kindstest::kTwoBlanks);
    for (const char ch : std::string(c.blank1)) {
      if (ch == '>')
        Type(vk::kRight);
      else
        TypeText(std::string(1, ch));
    }
    if (*c.blank2) {
      ToBlank(2);
      TypeText(c.blank2);
    }
    Type(vk::kReturn, 13);
    EXPECT_TRUE(lumeran::AnswersShown());
    EXPECT_EQ(G().AnswerState, c.state);
    EXPECT_EQ(BlankColour(1), c.colour1);
    EXPECT_EQ(BlankColour(2), c.colour2);
    EXPECT_EQ(G().Score, c.score);
  }
}

TEST_F(FillInTest, AnEmptyAnswerIsRightWhenNothingIsTypedOverIt) {
  Ask(kindstest::kEmptyAnswer);
  ASSERT_EQ(G().BlankCount, 2);
  EXPECT_EQ(G().Blanks[1].End - G().Blanks[1].Start, 1);  // "*_": two underscores
  ToBlank(2);
  TypeText("me");
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().AnswerState, 1);
  EXPECT_EQ(BlankColour(1), kindstest::kBlue);
}

TEST_F(FillInTest, OnlyTheFirstTwoAlternativesAreAccepted) {
  struct Case {
    const char* typed;
    int state;
  };
  for (const Case& c : {Case{"a", 1}, Case{"an", 1}, Case{"the", -1}, Case{"one", -1}}) {
    SCOPED_TRACE(c.typed);
    Ask(kindstest::kTwoBlanks);
    AskText("413We *a\\an\\the_ river.");
    TypeText(c.typed);
    Type(vk::kReturn, 13);
    EXPECT_EQ(G().AnswerState, c.state);
  }
}

TEST_F(FillInTest, TheAnswerShownOnHoverIsLowerCaseWithALoneIAsCapital) {
  Ask(kindstest::kTwoBlanks);
  AskText("413*i_ and *I am_ but *so i_ then *do i see_ or *x i i i y_ and *Mi_.");
  Type(vk::kReturn, 13);
  const std::vector<Bytes> shown = {"_i_", "_I am_", "_so I_", "_do I see_", "_x I I i y_", "_mi_"};
  ASSERT_EQ(G().AnswerWordCount, static_cast<int>(shown.size()));
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const lumeran::BlankRec& a = G().AnswerWords[k + 1];
    EXPECT_EQ(a.Text, shown[k]) << k;
    EXPECT_EQ(a.Start, G().Blanks[k + 1].Start);
    EXPECT_EQ(a.End, G().Blanks[k + 1].End);
  }
}

TEST_F(FillInTest, BlanksAndSectionsBeyondTheTablesAreIgnored) {
  Ask(kindstest::kTwoBlanks);
  Bytes mask, expl = "general";
  for (int k = 0; k < 1003; ++k) {
    mask += "*_@";
    expl += "^x\rhint";
  }
  G().CodeMask = mask;
  G().ExplText = expl;
  lumeran::IndexBlanks();
  EXPECT_EQ(G().BlankCount, lumeran::kBlankCapacity);
  EXPECT_EQ(G().Blanks[1000].Start, 2998);
  EXPECT_EQ(G().Blanks[1000].Text, "\rhint");
  EXPECT_EQ(G().GeneralHint, "general");

  // Grading the pane of such a question records the first 1000 answers.
  Bytes text;
  for (int k = 0; k < 1003; ++k) text += "__ ";
  rdt().SetText(text);
  G().CodeMask = mask;
  lumeran::CheckFillIn(rdt());
  EXPECT_EQ(G().AnswerWordCount, lumeran::kBlankCapacity);
  EXPECT_EQ(G().AnswerState, 1);
  EXPECT_EQ(FormatAt(rdt(), 3 * 1002).color, kindstest::kBlue);
}

// A blank past the 32,767th character keeps its true position.
TEST_F(FillInTest, BlanksFarIntoALongTextKeepTheirPositions) {
  Ask(kindstest::kTwoBlanks);
  G().CodeMask = Bytes(40000, '@') + "*__@";
  G().ExplText.clear();
  lumeran::IndexBlanks();
  ASSERT_EQ(G().BlankCount, 1);
  EXPECT_EQ(G().Blanks[1].Start, 40001);
  EXPECT_EQ(G().Blanks[1].End, 40003);
}

}  // namespace
