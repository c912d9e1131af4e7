// The question header: kind and heading number taken off the question, the
// base-word line, the instruction line of unit or topic exercises, the
// answer letter of find the error, and the clearing of the question state.
#include <gtest/gtest.h>

#include "core/program.h"
#include "exercise_env.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_header.h"

namespace {

using exercisetest::ExerciseTest;
using exercisetest::X1;
using lumeran::Bytes;
using lumeran::G;

// Uses the exercise fixture unchanged; each test sets the shared G() state itself.
class QuestionHeaderTest : public ExerciseTest {};

// The first character gives the kind, and the next two digits give the heading number. If the
// third character is not a digit, the heading is the single digit and the body starts at that
// character. A "|" line makes the kind 5 and is split on commas with spaces trimmed. A first
// character that is not a digit, or a 7, gives kind 0.
TEST_F(QuestionHeaderTest, TakesTheHeaderOffTheQuestion) {
  struct Case {
    const char* name;
    Bytes text;
    int type, sub;
    Bytes rest;
    std::vector<Bytes> base_words;
  };
  const Case cases[] = {
      {"three digits: heading 12, body from character 4", "412We *walk_.", 4, 12, "We *walk_.", {}},
      {"a letter third: heading 1, body from that letter", "41abc", 4, 1, "abc", {}},
      {"base words make kind 5 whatever the digit", "413| walk , go\rWe *walk_ and *go_.", 5, 13,
       "We *walk_ and *go_.", {"walk", "go"}},
      {"three base words", "505|a,b ,  c\rx", 5, 5, "x", {"a", "b", "c"}},
      {"a base-word line without CR stays in the text", "413|walk, go", 5, 13, "|walk, go", {"walk", "go"}},
      {"no digit first: nothing to show", "x12abc", 0, 12, "abc", {}},
      {"kind 7 is no kind", "712abc", 7, 12, "abc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears topic mode, so every case parses as a unit question.
    G().TopicMode = false;
    G().ItemText = c.text;
    lumeran::ParseQuestionHeader();
    EXPECT_EQ(G().QType, c.type);
    EXPECT_EQ(G().QSub, c.sub);
    EXPECT_EQ(G().ItemText, c.rest);
    ASSERT_EQ(G().BaseWordCount, static_cast<int>(c.base_words.size()));
    for (std::size_t k = 0; k < c.base_words.size(); ++k) EXPECT_EQ(G().BaseWords[k + 1], c.base_words[k]);
  }
}

// Checks that 1003 base words fill the table only up to slot 1000. The extra words are dropped,
// and the whole "|" line is still removed from the text.
TEST_F(QuestionHeaderTest, BaseWordsBeyondTheTableAreIgnored) {
  Bytes line = "513|";
  for (int k = 1; k <= 1003; ++k) line += (k > 1 ? "," : "") + std::string("w") + std::to_string(k);
  G().ItemText = line + "\rThe *a_.";
  lumeran::ParseQuestionHeader();
  EXPECT_EQ(G().BaseWordCount, 1000);
  EXPECT_EQ(G().BaseWords[1000], "w1000");
  EXPECT_EQ(G().BaseWords[999], "w999");
  EXPECT_EQ(G().ItemText, "The *a_.");
}

// Checks that the heading depends on both QSub and TopicMode. Sub 12 reads differently in units
// and in topics, and subs 4, 14, 1 and 32 have no line.
TEST_F(QuestionHeaderTest, ChoosesTheInstructionLineOfItsTable) {
  struct Case {
    int sub;
    bool topic;
    const char* utf8;
  };
  const Case cases[] = {
      {12, false, "Hãy chọn chỗ sai trong câu sau đây:"},
      {12, true, "Sau động từ này là:"},
      {10, false, "Hãy chọn câu đúng để thay vào ______"},
      {10, true, "Hãy chọn câu đúng để thay vào _________"},
      {2, false, "Điền vào: THE, A, AN (hoặc không điền)"},
      {2, true, "Điền vào: THE, A, AN  (hoặc không điền):"},
      {5, false, "THE SIMPLE PRESENT \\ THE PRESENT CONTINUOUS?"},
      {31, true, "Câu hô khởi:"},
      {4, false, ""},
      {14, false, ""},
      {1, true, ""},
      {32, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + (c.topic ? " topic" : " unit"));
    G().QSub = static_cast<std::uint8_t>(c.sub);
    G().TopicMode = c.topic;
    lumeran::SetExerciseHeading();
    EXPECT_EQ(G().QHeading, X1(c.utf8));
  }
}

// Checks that the answer letter is the character before the final CR, read without regard to case:
// "c" gives 3 and "D" gives 4.
TEST_F(QuestionHeaderTest, TakesTheWrongPartFromTheSecondLastCharacter) {
  G().ItemText = "212We*walk_to*the_river*with_my*friend_.\r+c\r";
  lumeran::ParseQuestionHeader();
  EXPECT_EQ(G().QType, 2);
  EXPECT_EQ(G().RightAnswer, 3);
  G().ItemText = "212A*b_.\r+D\r";
  lumeran::ParseQuestionHeader();
  EXPECT_EQ(G().RightAnswer, 4);
}

// Fills every field ResetQuestionState should clear, then checks that each one is empty again.
TEST_F(QuestionHeaderTest, ClearsTheStateOfThePreviousQuestion) {
  // Fills slot 31 as well, to show that the reset stops at slot 30.
  for (int k = 1; k <= 31; ++k) G().BaseWords[static_cast<std::size_t>(k)] = "w";
  G().CodeMask = "@@@";
  G().BaseWordCount = 5;
  G().BlankCount = 4;
  G().AnswerWordCount = 4;
  G().HighlightedText = "x";
  G().CtrlLookupText = "?";
  G().RightClickPending = true;
  lumeran::SetAnswersShown(true);
  lumeran::ResetQuestionState();
  EXPECT_EQ(G().BaseWords[1], "");
  EXPECT_EQ(G().BaseWords[30], "");
  EXPECT_EQ(G().BaseWords[31], "w");  // slots above 30 are left
  EXPECT_EQ(G().CodeMask, "");
  EXPECT_EQ(G().BaseWordCount, 0);
  EXPECT_EQ(G().BlankCount, 0);
  EXPECT_EQ(G().AnswerWordCount, 0);
  EXPECT_EQ(G().HighlightedText, "");
  EXPECT_EQ(G().CtrlLookupText, "");
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_FALSE(lumeran::AnswersShown());
}

}  // namespace
