// The word-order exercise as the learner meets it: F6 in a lesson opens it
// in Rxep over the lesson, a right click carries a word to the end of the
// correct (blue) beginning, Enter shows the answer and then sets the next
// sentence, <Next> and <Back> step, F6 switches the word line, Esc leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "lessons/word_order.h"
#include "main_window/reading_env.h"
#include "platform/rich_doc.h"
#include "platform/vbrt.h"

namespace {

using namespace readingtest;
using lumeran::WordOrder;

constexpr platform::Color kBlue = 0xFF0000;
constexpr platform::Color kRed = 255;
const Bytes kInstruction = "X\xC9p \xF0\xFAng c\xE1" "c t\xD9 trong c\xE2u Ti\xC9ng Anh.";

class WordOrderPaneTest : public ReadingTest {
 protected:
  void SetUp() override {
    Start();
    G().SoundOn = 1;
    OpenReadingList();
    ClickTitle(kWalkEntry);
    ASSERT_TRUE(e().R2.Visible());
    Type(vk::kF6);
    ASSERT_TRUE(e().Rxep.Visible());
    ASSERT_TRUE(e().Rxep.HasFocus());
  }

  RichTextBox& rxep() { return e().Rxep; }

  // The word line as the pane shows it.
  Bytes PaneLine() {
    const auto& v = WordOrder();
    return platform::Mid(rxep().Text(), v.XTLineStart + 1, static_cast<long long>(v.XTLine.size()));
  }
  // The colour of each character of the word line: 'B' blue, '.' other.
  std::string LineColours() {
    const auto& v = WordOrder();
    std::string out;
    for (int i = 0; i < static_cast<int>(v.XTLine.size()); ++i) {
      rxep().SetSelStart(v.XTLineStart + i);
      rxep().SetSelLength(1);
      out += rxep().SelColor() == std::optional<platform::Color>(kBlue) ? 'B' : '.';
    }
    rxep().SetSelStart(v.XTLineStart + v.XTPrefixLen);
    return out;
  }
  // The words of the answer still to be placed, in order.
  std::vector<Bytes> MissingWords() {
    const auto& v = WordOrder();
    const Bytes rest = v.XTAnswer.substr(std::min<std::size_t>(v.XTPrefixLen, v.XTAnswer.size()));
    return platform::Split(rest, ' ');
  }
  // The pane offset of `word` in the line after the blue beginning.
  int WordAfterPrefix(const Bytes& word) {
    const auto& v = WordOrder();
    const Bytes line = " " + v.XTLine;
    const std::size_t at = line.find(" " + word + " ", static_cast<std::size_t>(v.XTPrefixLen));
    EXPECT_NE(at, Bytes::npos) << word;
    return v.XTLineStart + static_cast<int>(at);
  }
  // A right click on the character at pos, with the carry click it makes.
  void RightClick(int pos) { env().ClickChar(rxep(), pos, platform::kRightButton); }
  void ClickZone(std::int32_t start) { env().ClickChar(rxep(), start + 2); }
  std::vector<std::string> NewlySpoken() {
    const auto calls = env().engine().Calls();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < calls.size(); ++i) out.push_back(calls[i].text);
    seen_ = calls.size();
    return out;
  }
  std::size_t seen_ = 0;
};

TEST_F(WordOrderPaneTest, F6InALessonShowsTheInstructionTranslationAndShuffledWords) {
  const auto& v = WordOrder();
  EXPECT_TRUE(e().Frame3.Visible());
  EXPECT_TRUE(e().R2.Visible()) << "the lesson stays under the exercise";
  EXPECT_TRUE(G().XTWordMode);
  // The title (one blank) is passed over: the first sentence with three
  // blanks comes first.
  EXPECT_EQ(G().XTSentIndex, 2);
  EXPECT_EQ(v.XTSentence, "I walk to school.");
  EXPECT_EQ(v.XTAnswer, "I walk to school");
  const Bytes translation = X1("Tôi đi bộ đến trường.");
  EXPECT_EQ(rxep().Text(),
            kInstruction + "\r\r" + translation + "\r\r" + v.XTLine + "\r\r\r\r\r<Back>    <Next>");
  // The line starts with the sentence's first word, never with its first two.
  EXPECT_EQ(v.XTLine.substr(0, 2), "I ");
  EXPECT_NE(v.XTLine.substr(0, 7), "I walk ");
  EXPECT_EQ(v.XTLine.size(), v.XTAnswer.size() + 1);
  EXPECT_EQ(v.XTPrefixLen, 2);
  EXPECT_EQ(LineColours(), "BB" + std::string(v.XTLine.size() - 2, '.'));
  EXPECT_EQ(rxep().SelStart(), v.XTLineStart + 2) << "the caret waits after the blue beginning";
  // The <Back> and <Next> zones are those of the pane's last line.
  EXPECT_EQ(platform::Mid(rxep().Text(), G().BackStart + 1, 6), "<Back>");
  EXPECT_EQ(platform::Mid(rxep().Text(), G().NextStart + 1, 6), "<Next>");
}

TEST_F(WordOrderPaneTest, RightClicksCarryTheWordsIntoOrderAndEnterShowsTheAnswer) {
  auto& v = WordOrder();
  int carried = 0;
  while (!MissingWords().empty() && carried < 10) {
    const Bytes next = MissingWords().front();
    const int prefix = v.XTPrefixLen;
    RightClick(WordAfterPrefix(next) + 1);
    ++carried;
    // The blue beginning takes in the word, and any right words after it.
    EXPECT_GE(v.XTPrefixLen, prefix + static_cast<int>(next.size()) + 1) << next;
    EXPECT_EQ(v.XTLine.substr(prefix, next.size() + 1), next + " ");
    EXPECT_EQ(PaneLine(), v.XTLine);
    EXPECT_EQ(v.XTLineSaved, v.XTLine);
    EXPECT_FALSE(G().RightClickPending);
  }
  EXPECT_LE(carried, 3);
  EXPECT_EQ(platform::LCase(v.XTLine), platform::LCase(v.XTAnswer + " "));
  EXPECT_EQ(LineColours(), std::string(v.XTLine.size(), 'B')) << "a right line is all blue";

  Type(vk::kReturn, 13);
  EXPECT_TRUE(v.XTAnswerShown);
  const Bytes answer = "<Next>\r\rI walk to school.";
  const Bytes text = rxep().Text();
  ASSERT_GE(text.size(), answer.size());
  EXPECT_EQ(text.substr(text.size() - answer.size()), answer) << "no '!' for a right line";
  // The next Enter sets the next sentence.
  Type(vk::kReturn, 13);
  EXPECT_FALSE(v.XTAnswerShown);
  EXPECT_EQ(v.XTSentence, "My friend walks with me.");
  EXPECT_NE(rxep().Text().find(X1("Bạn tôi đi bộ cùng tôi.")), Bytes::npos);
}

TEST_F(WordOrderPaneTest, AWrongWordOrAClickInTheBlueBeginningChangesNothing) {
  auto& v = WordOrder();
  const Bytes line = v.XTLine;
  const Bytes text = rxep().Text();
  // The word right after the blue beginning is never the right one at first.
  const std::size_t end = line.find(' ', 2);
  const Bytes wrong = line.substr(2, end - 2);
  ASSERT_NE(wrong, MissingWords().front());
  RightClick(v.XTLineStart + 3);
  EXPECT_EQ(v.XTLine, line);
  EXPECT_EQ(rxep().Text(), text);
  EXPECT_EQ(v.XTPrefixLen, 2);
  EXPECT_EQ(LineColours().substr(0, 3), "BB.");
  EXPECT_TRUE(G().CurWord.empty());
  EXPECT_FALSE(G().RightClickPending);

  RightClick(v.XTLineStart);  // on the blue "I"
  EXPECT_EQ(rxep().Text(), text);
  EXPECT_FALSE(G().RightClickPending);
}

TEST_F(WordOrderPaneTest, EnterOnAnUnfinishedLineShowsARedMarkBeforeTheAnswer) {
  auto& v = WordOrder();
  const int length = rxep().Length();
  Type(vk::kReturn, 13);
  EXPECT_TRUE(v.XTAnswerShown);
  EXPECT_EQ(platform::Mid(rxep().Text(), length + 1), "!\r\rI walk to school.");
  rxep().SetSelStart(length);
  rxep().SetSelLength(1);
  EXPECT_EQ(rxep().SelColor(), std::optional<platform::Color>(kRed));
  // A right click with the answer shown sets the next sentence, as Enter does.
  RightClick(v.XTLineStart + 3);
  EXPECT_FALSE(v.XTAnswerShown);
  EXPECT_EQ(v.XTSentence, "My friend walks with me.");
}

TEST_F(WordOrderPaneTest, ALeftClickOnTheWordLineLooksTheWordUpAndMovesNothing) {
  auto& v = WordOrder();
  const Bytes text = rxep().Text();
  env().ClickChar(rxep(), WordAfterPrefix("school") + 2);
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_NE(e().RHD.Text().find(X1("trường học")), Bytes::npos);
  EXPECT_EQ(rxep().Text(), text);
  NewlySpoken();

  // Above the word line (the instruction, the translation) a click only
  // takes the pop-up down.
  env().ClickChar(rxep(), 3);
  EXPECT_FALSE(e().RHD.Visible());
  env().ClickChar(rxep(), v.XTLineStart - 5);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_TRUE(NewlySpoken().empty()) << "nothing was looked up";
  EXPECT_EQ(rxep().Text(), text);
  EXPECT_TRUE(rxep().Visible());
}

TEST_F(WordOrderPaneTest, NextAndBackStepBetweenSentences) {
  auto& v = WordOrder();
  struct Step {
    const char* name;
    bool next;
    const char* sentence;
    int step2;
  };
  const Step steps[] = {
      {"<Next>", true, "My friend walks with me.", 0},
      {"first <Back>: the same sentence afresh", false, "My friend walks with me.", 1},
      {"second <Back>: the sentence before", false, "I walk to school.", 2},
      {"<Next>", true, "My friend walks with me.", 0},
      {"<Next>", true, "We like the green river.", 0},
      {"<Next> after the last: the first again", true, "I walk to school.", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ClickZone(s.next ? G().NextStart : G().BackStart);
    EXPECT_EQ(v.XTSentence, s.sentence);
    EXPECT_EQ(G().XTStep2, s.step2);
    EXPECT_FALSE(v.XTAnswerShown);
    EXPECT_EQ(v.XTPrefixLen, static_cast<int>(v.XTLine.find(' ')) + 1) << "the first word is blue";
    EXPECT_EQ(PaneLine(), v.XTLine);
  }
}

TEST_F(WordOrderPaneTest, F6SwitchesTheWordLineAndStartsAgain) {
  auto& v = WordOrder();
  ClickZone(G().NextStart);
  ASSERT_EQ(v.XTSentence, "My friend walks with me.");
  Type(vk::kF6);
  EXPECT_FALSE(G().XTWordMode);
  EXPECT_EQ(v.XTSentence, "I walk to school.") << "the exercise starts again";
  const Bytes translation = X1("Tôi đi bộ đến trường.");
  EXPECT_EQ(rxep().Text(), kInstruction + "\r\r" + translation + "\r\r\r\r\r\r<Back>    <Next>");
  // Without the word line Enter shows the sentence at once, without a mark.
  Type(vk::kReturn, 13);
  EXPECT_EQ(rxep().Text(),
            kInstruction + "\r\r" + translation + "\r\r\r\r\r\r<Back>    <Next>\r\rI walk to school.");

  Type(vk::kF6);
  EXPECT_TRUE(G().XTWordMode);
  EXPECT_EQ(v.XTSentence, "I walk to school.");
  EXPECT_EQ(PaneLine(), v.XTLine);
  EXPECT_NE(rxep().Text().find(v.XTLine + "\r"), Bytes::npos);
}

TEST_F(WordOrderPaneTest, OnlyABlankReachesThePane) {
  auto& v = WordOrder();
  const Bytes text = rxep().Text();
  for (int key : {vk::kBack, vk::kDelete}) {
    rxep().SetSelStart(v.XTLineStart + 4);
    Type(key, key == vk::kBack ? 8 : -1);
    EXPECT_EQ(rxep().Text(), text) << key;
  }
  Type(vk::kReturn, 13);  // shows the answer: appends, but types no CR
  EXPECT_EQ(rxep().Text(), text + "!\r\rI walk to school.");
  const Bytes answered = rxep().Text();
  rxep().SetSelStart(v.XTLineStart + 1);
  Type(vk::kSpace, ' ');
  EXPECT_EQ(rxep().Text(), answered.substr(0, v.XTLineStart + 1) + " " + answered.substr(v.XTLineStart + 1));
  // A letter opens the headword pane and writes nothing.
  Type('W', 'w');
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_EQ(rxep().Text().size(), answered.size() + 1);
}

TEST_F(WordOrderPaneTest, EscLeavesTheExerciseFirstAndTheLessonStays) {
  // F6 in the lesson also put the pane's key help into the message bar;
  // the exercise goes first, and the bar with it.
  ASSERT_TRUE(e().RDOS.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rxep().Visible());
  EXPECT_FALSE(e().Frame3.Visible());
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
  // With a word's entry open, Esc still leaves the exercise, pop-up and all.
  Type(vk::kF6);
  ASSERT_TRUE(rxep().Visible());
  env().ClickChar(rxep(), WordOrder().XTLineStart + 1);
  ASSERT_TRUE(e().RHD.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rxep().Visible());
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
  // The next Esc leaves the lesson.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_TRUE(e().R1.Visible());
}

}  // namespace
