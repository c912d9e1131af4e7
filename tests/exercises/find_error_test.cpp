// Find the error: the sentence with its four parts, a click inside the part
// with the error or another one (colours, bold, grading and score), the
// explanation of a right click, and answer letters that name no part.
#include <gtest/gtest.h>

#include <string>

#include "core/speech.h"
#include "exercises/exercise_engine.h"
#include "exercises/find_error.h"
#include "exercises/question_header.h"
#include "kinds_env.h"

namespace {

using kindstest::FormatAt;
using kindstest::KindsTest;
using kindstest::X1;
using lumeran::Bytes;
using lumeran::G;
using platform::Color;
using platform::RichTextBox;
namespace vk = platform::vk;

constexpr char kMark = '`';

class FindErrorTest : public KindsTest {
 protected:
  RichTextBox& pane() { return e().Rsai; }
  // A click inside the part whose text is `word`.
  void ClickPart(const Bytes& word, int button = platform::kLeftButton) {
    env().ClickChar(pane(), Find(pane(), " " + word + " ") + 2, button);
  }
  // The part whose text is `word` as the learner sees it: "r"/"b" red or
  // blue, upper case when bold.
  std::string Look(const Bytes& word) {
    const platform::CharFormat f = FormatAt(pane(), Find(pane(), " " + word + " ") + 1);
    const char c = f.color == kindstest::kRed ? 'r' : f.color == kindstest::kBlue ? 'b' : '?';
    return std::string(1, f.bold ? static_cast<char>(c - 'a' + 'A') : c);
  }
};

TEST_F(FindErrorTest, ThePaneShowsThePartsBlueAndUnderlinedAndCodesTheWrongOne) {
  Ask(kindstest::kFindError);
  const Bytes heading = lumeran::ExerciseHeading(12, false);
  const Bytes sentence = "My friend walk with me to the school every day.";
  ASSERT_EQ(pane().Text(), heading + "\r\r" + sentence + "\r\r<Back>    <Next>");
  EXPECT_EQ(G().RightAnswer, 3);
  const Bytes head(heading.size() + 2, '@');
  // "day.", two line ends and six positions over "<Back>" close it.
  EXPECT_EQ(G().CodeMask, head + "@@*friend_@@@@*with_@@@@@" + Bytes(5, kMark) + "@@@@@@*every_" + Bytes(12, '@'));
  EXPECT_EQ(G().CodeMask.size() + 10, pane().Text().size());
  ASSERT_EQ(G().BlankCount, 4);
  const int friend_at = Find(pane(), "friend");
  EXPECT_EQ(pane().SelStart(), friend_at);  // at the start of the first part's text
  EXPECT_EQ(G().Blanks[1].Start, friend_at);  // its "*", shown as a blank
  EXPECT_EQ(G().Blanks[1].End, friend_at + 7);
  for (int p = friend_at - 1; p <= friend_at + 6; ++p) {
    const platform::CharFormat f = FormatAt(pane(), p);
    EXPECT_EQ(f.color, kindstest::kBlue) << p;
    EXPECT_TRUE(f.underline) << p;
  }
  EXPECT_EQ(FormatAt(pane(), Find(pane(), "walk")).color, kindstest::kBody);
  EXPECT_EQ(G().Blanks[3].Text, X1("\rC sai: không có the.\r"));
}

TEST_F(FindErrorTest, AClickInsideTheErrorAtTheFirstTryTurnsItRedAndScores) {
  Ask(kindstest::kFindError);
  ClickPart("the");
  EXPECT_EQ(Look("the"), "R");
  EXPECT_EQ(G().AnswerState, 1);
  EXPECT_EQ(G().Score, 1);
  // The character after the part is chosen with it.
  const int school = Find(pane(), "school");
  EXPECT_TRUE(FormatAt(pane(), school).bold);
  EXPECT_EQ(FormatAt(pane(), school).color, kindstest::kRed);
  EXPECT_FALSE(FormatAt(pane(), school + 1).bold);
  EXPECT_EQ(G().HighlightedText, " the s");

  // Another part after the error was found: wrong, the point stays.
  ClickPart("friend");
  EXPECT_EQ(Look("the"), "r");  // the press took the bold off
  EXPECT_EQ(Look("friend"), "B");
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(G().Score, 1);
}

TEST_F(FindErrorTest, AWrongPartFirstThenTheErrorScoresNothing) {
  Ask(kindstest::kFindError);
  ClickPart("with");
  EXPECT_EQ(Look("with"), "B");
  EXPECT_EQ(G().AnswerState, -1);
  ClickPart("the");
  EXPECT_EQ(Look("with"), "b");
  EXPECT_EQ(Look("the"), "R");
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(G().Score, 0);
}

TEST_F(FindErrorTest, CaretsOutsideTheSentenceGradeNothing) {
  Ask(kindstest::kFindError);
  for (int caret : {0, 1, G().BackStart, G().BackStart + 3}) {
    pane().SetSelStart(caret);
    lumeran::ChonSai(1);
    EXPECT_EQ(G().AnswerState, 0) << caret;
    EXPECT_TRUE(G().HighlightedText.empty()) << caret;
  }
}

TEST_F(FindErrorTest, ARightClickMarksAPartWithoutGradingAndExplainsIt) {
  Ask(kindstest::kFindError);
  ClickPart("with", platform::kRightButton);
  EXPECT_EQ(Look("with"), "B");
  EXPECT_EQ(G().AnswerState, 0);
  ASSERT_TRUE(e().RHDBT.Visible());
  EXPECT_EQ(e().RHDBT.Text(), X1("B đúng.\r"));
  ClickPart("the", platform::kRightButton);
  EXPECT_EQ(Look("the"), "R");
  EXPECT_EQ(G().AnswerState, 0);
  EXPECT_EQ(G().Score, 0);
  // Outside the parts: the general hint, nothing marked.
  env().ClickChar(pane(), Find(pane(), "day") + 1, platform::kRightButton);
  ASSERT_TRUE(e().RHDBT.Visible());
  EXPECT_EQ(e().RHDBT.Text(), X1("Tìm chỗ sai."));
  EXPECT_TRUE(G().HighlightedText.empty());
}

TEST_F(FindErrorTest, ALetterThatNamesNoPartCodesNothingAndEveryChoiceIsWrong) {
  for (const char* letter : {"E", "F", "@"}) {
    SCOPED_TRACE(letter);
    Ask(kindstest::kFindError);
    AskText(Bytes("212We*go_to*the_school*by_bus*every_day.\r+") + letter + "\r");
    EXPECT_EQ(G().CodeMask.find(kMark), Bytes::npos);
    ClickPart("the");
    EXPECT_EQ(Look("the"), "B");
    EXPECT_EQ(G().AnswerState, -1);
  }
}

TEST_F(FindErrorTest, AChoiceThatFindsNoPartSelectsNothing) {
  Ask(kindstest::kFindError);
  AskText("212We*go_to*the_school*by_bus*every_day and night.\r+A\r");
  const platform::RichDoc before = pane().Content();
  pane().SetSelStart(Find(pane(), "night") + 2);  // after the last part
  lumeran::ChonSai(1);
  EXPECT_TRUE(G().HighlightedText.empty());
  EXPECT_EQ(pane().Content(), before);
}

}  // namespace
