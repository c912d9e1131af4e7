// Multiple choice: the pane with its codes, answering by a click on an
// option's label (the right one first, or wrong ones), the explanations of a
// right click, the look-up of a clicked word, and questions whose answer
// letter names no option.
#include <gtest/gtest.h>

#include <string>

#include "exercises/exercise_engine.h"
#include "exercises/multiple_choice.h"
#include "core/speech.h"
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

// Adds helpers that find options in the RABCD pane by their "(a)\t" to "(d)\t" labels, so tests
// need not hard-code offsets that depend on the heading's length.
class MultipleChoiceTest : public KindsTest {
 protected:
  RichTextBox& pane() { return e().RABCD; }
  // The caret offset where the label of option k (1 to 4) begins.
  int Label(int k) {
    // The label is three characters and a tab, which is why OptionText adds 4 to the label's
    // offset.
    const Bytes label = Bytes("(") + static_cast<char>('a' + k - 1) + ")\t";
    // Find returns the 0-based offset of the first match, and the question text holds no "(x)\t",
    // so each label is found once.
    return Find(pane(), label);
  }
  // The caret offset of option k's text.
  int OptionText(int k) { return Label(k) + 4; }
  // Clicks one past the label's find offset, the same position TimABCD is given for a label in the
  // location test.
  void ClickLabel(int k) { env().ClickChar(pane(), Label(k) + 1); }
  void RightClick(int offset) { env().ClickChar(pane(), offset, platform::kRightButton); }
  // "g" grey, "b" blue and bold, "B" blue, per option.
  std::string OptionColours() {
    std::string s;
    for (int k = 1; k <= 4; ++k) {
      const platform::CharFormat f = FormatAt(pane(), OptionText(k));
      // Reads the format of each option's first character, so it reflects one run only, not the
      // whole option.
      s += f.color == kindstest::kGrey ? (f.bold ? 'G' : 'g') : f.color == kindstest::kBlue ? (f.bold ? 'b' : 'B') : '?';
    }
    return s;
  }
};

// Checks that the pane has the heading, the question and four options, each followed by a blank
// line, and then the closing line.
TEST_F(MultipleChoiceTest, ThePaneListsTheOptionsAfterTheirLabelsWithTheirCodes) {
  Ask(kindstest::kChoice);
  const Bytes heading = lumeran::ExerciseHeading(10, false);
  ASSERT_EQ(pane().Text(), heading + "\r\rWe ______ to school.\r\r(a)\twalk\r\r(b)\twalks\r\r(c)\twalking\r\r(d)\twalked\r\r"
                               "<Back>    <Next>");
  EXPECT_EQ(G().RightAnswer, 1);
  const Bytes question(Bytes("We ______ to school.\r\r").size(), '@');
  // CodeMask has one code per pane character. It is '5' over the heading and separators, '@' over
  // the question and its two CRs, and "9999" over the right option's label but "0000" over the
  // others. Each option's text and first CR carry its number: "walk\r" gives five 1s, and
  // "walked\r" gives seven 4s.
  EXPECT_EQ(G().CodeMask, Bytes(heading.size() + 2, '5') + question + "9999" + "11111" + "5" + "0000" + "222222" +
                              "5" + "0000" + "33333333" + "5" + "0000" + "4444444" + "5" + "<Back>    <Next>");
  // "(d)\twalked\r\r" is 12 characters, so Label(4) + 12 is where "<Back>" begins.
  EXPECT_EQ(G().BackStart, Label(4) + 12);
  EXPECT_EQ(G().NextStart, G().BackEnd + 4);
  EXPECT_EQ(OptionColours(), "BBBB");
  EXPECT_EQ(FormatAt(pane(), Label(2)).color, kindstest::kBlue);
  EXPECT_EQ(FormatAt(pane(), Find(pane(), "school")).color, kindstest::kBody);
}

// Checks that TimABCD fills the shared ChoiceVars with the same option whether the position is on
// the label or inside the option's text.
TEST_F(MultipleChoiceTest, AnOptionIsLocatedFromItsLabelOrAnyCharacterOfItsText) {
  Ask(kindstest::kChoice);
  lumeran::ChoiceVars& v = lumeran::MultipleChoice();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    lumeran::TimABCD(Label(k) + 1);
    const lumeran::ChoiceVars from_label = v;
    EXPECT_EQ(from_label.OptNo, k);
    EXPECT_EQ(from_label.OptStart, OptionText(k) + 1);
    EXPECT_EQ(from_label.OptRight, k == 1);
    v = {};
    lumeran::TimABCD(OptionText(k) + 3);  // its third character
    EXPECT_EQ(v.OptNo, k);
    EXPECT_EQ(v.OptStart, from_label.OptStart);
    EXPECT_EQ(v.OptEnd, from_label.OptEnd);
  }
  EXPECT_EQ(v.OptEnd - v.OptStart, 6);  // "walked" without its line end
  // The heading, the question and the closing line locate nothing.
  for (int pos : {1, Find(pane(), "school") + 1, G().NextStart + 2, 0, 100000}) {
    lumeran::TimABCD(pos);
    EXPECT_EQ(v.OptNo, 4) << pos;
  }
}

// Runs once through a topic's button (but3) and once through a unit. AnswerState 1 marks a right
// first answer, but the score rises only in the unit.
TEST_F(MultipleChoiceTest, ARightAnswerAtTheFirstTryScoresInAUnitOnly) {
  for (const bool topic : {false, true}) {
    SCOPED_TRACE(topic ? "topic exercise" : "unit exercise");
    if (topic) {
      e().but3.Click();
      env().Pump();
      G().Score = 0;
      G().QList[1] = kindstest::kChoice;
      G().QCount = 1;
      lumeran::StartExercise();
    } else {
      Ask(kindstest::kChoice);
    }
    ClickLabel(1);
    EXPECT_EQ(OptionColours(), "bggg");
    EXPECT_EQ(G().AnswerState, 1);
    EXPECT_EQ(G().Score, topic ? 0 : 1);
  }
}

// Each wrong click greys only its own option and sets AnswerState to -1. A later right click still
// bolds A and greys the rest, but AnswerState stays -1 and no point is given.
TEST_F(MultipleChoiceTest, WrongAnswersGreyTheirOptionAndARightOneAfterThemScoresNothing) {
  Ask(kindstest::kChoice);
  ClickLabel(2);
  EXPECT_EQ(OptionColours(), "BgBB");
  EXPECT_EQ(G().AnswerState, -1);
  ClickLabel(3);
  EXPECT_EQ(OptionColours(), "BggB");
  EXPECT_EQ(G().AnswerState, -1);
  ClickLabel(1);
  EXPECT_EQ(OptionColours(), "bggg");
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(G().Score, 0);
}

// Checks that a right click shows the explanation section for the part under the pointer. The
// question, and option C which has no "^C" section, get the general text. Option B gets the "^B"
// text with its "#" marker gone, and option A's label gets "^A" with its "&" markers gone.
TEST_F(MultipleChoiceTest, ARightClickExplainsWhatStandsUnderThePointer) {
  struct Case {
    const char* where;
    int offset;
    const char* shown;  // nothing when empty
  };
  Ask(kindstest::kChoice);
  const Case cases[] = {
      {"the question", Find(pane(), "school") + 2, "Chủ ngữ số nhiều."},
      {"option B", OptionText(2) + 2, "Sai: walks."},
      {"option A's label", Label(1) + 1, "Đúng: walk.\r"},
      {"option C, without a section", OptionText(3) + 2, "Chủ ngữ số nhiều."},
      {"the heading", 3, ""},
      {"the line end after an option", OptionText(1) + 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Hides the hint box first, so the visibility check depends only on this click.
    lumeran::HideRHDBT();
    RightClick(c.offset);
    EXPECT_EQ(e().RHDBT.Visible(), *c.shown != 0);
    if (*c.shown) {
      EXPECT_EQ(e().RHDBT.Text(), X1(c.shown));
    }
    EXPECT_EQ(G().AnswerState, 0);  // an explanation grades nothing
  }
  // Option B's hint shows its red run.
  RightClick(OptionText(2) + 2);
  // Offset 6 falls inside "walks", the word marked with "#" in the "^B" section.
  EXPECT_EQ(FormatAt(e().RHDBT, 6).color, kindstest::kRed);
}

// Checks that a left click inside an option's text, not on its label, looks up the word under it
// and grades nothing.
TEST_F(MultipleChoiceTest, AClickOnAWordOfAnOptionLooksItUpWithoutAnswering) {
  Ask(kindstest::kChoice);
  env().ClickChar(pane(), OptionText(1) + 2);
  EXPECT_EQ(G().CurWord, "walk");
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_NE(e().RHD.Text().find(X1("đi bộ")), Bytes::npos);
  EXPECT_EQ(G().AnswerState, 0);
  EXPECT_EQ(OptionColours(), "BBBB");
}

// Checks that with "X" or "@" after "+", no option gets the right code '9'. Clicking all four then
// greys each of them and scores nothing.
TEST_F(MultipleChoiceTest, AnAnswerLetterThatNamesNoOptionMakesEveryAnswerWrong) {
  for (const char* letter : {"X", "@"}) {
    SCOPED_TRACE(letter);
    Ask(kindstest::kChoice);
    AskText(Bytes("110We ______ home.\r+go\r+goes\r+going\r+went\r+") + letter + "\r");
    EXPECT_EQ(G().CodeMask.find('9'), Bytes::npos);
    for (int k = 1; k <= 4; ++k) ClickLabel(k);
    EXPECT_EQ(OptionColours(), "gggg");
    EXPECT_EQ(G().AnswerState, -1);
    EXPECT_EQ(G().Score, 0);
  }
}

// Checks that texts too short to hold an answer line give RightAnswer 0. Of 1005 "+x" lines, slot
// 1000 of BaseWords is still filled and keeps its CR.
TEST_F(MultipleChoiceTest, ShortTextsAndLongOptionListsStayInsideTheTables) {
  Ask(kindstest::kChoice);
  for (const char* text : {"", "+", "x"}) {
    G().ItemText = text;
    lumeran::ParseABCD();
    EXPECT_EQ(G().RightAnswer, 0) << text;
  }
  Bytes many;
  for (int k = 0; k < 1005; ++k) many += "+x\r";
  G().ItemText = many;
  lumeran::ParseABCD();
  EXPECT_EQ(G().BaseWords[1000], "x\r");

  // Nothing located in the question on show: nothing is coloured.
  Ask(kindstest::kChoice);
  const platform::RichDoc before = pane().Content();
  // The fresh Ask has located no option yet. TimABCD(0) also locates nothing, so neither colouring
  // call may change the pane.
  lumeran::ToMauABCD(kindstest::kGrey);
  lumeran::TimABCD(0);
  lumeran::ToMauABCD(kindstest::kGrey);
  EXPECT_EQ(pane().Content(), before);
}

}  // namespace
