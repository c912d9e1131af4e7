// The word-order exercise as the learner meets it: F6 in a lesson opens it
// in Rxep over the lesson, a right click carries a word to the end of the
// correct (blue) beginning, Enter shows the answer and then sets the next
// sentence, <Next> and <Back> step, F6 switches the word line, Esc leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lesson_text.h"
#include "core/program.h"
#include "exercises/exercise_engine.h"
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
  void SetUp() override { OpenOnScreen(1024, 768); }
  // The tutor on a screen of w x h pixels, the exercise opened by F6 in the
  // walk lesson.
  void OpenOnScreen(int w, int h) {
    Start(w, h);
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
  // The open lesson's sentence tables replaced by a text of these sentences
  // (the first is the title, each translated "cau k"), and the exercise
  // started again on it by F6 twice (word mode off, then on).
  void UseLesson(const std::vector<Bytes>& sentences) {
    Bytes text = "_" + sentences.at(0) + "\r_\t";
    std::vector<Bytes> trans{"cau 1"};
    for (std::size_t i = 1; i < sentences.size(); ++i) {
      text += sentences[i] + "_";
      trans.push_back("cau " + std::to_string(i + 1));
    }
    G().ItemText = text;
    lumeran::MarkSentences();
    G().LessonTrans = trans;
    Type(vk::kF6);
    Type(vk::kF6);
    ASSERT_TRUE(G().XTWordMode);
  }
  // Puts a known word line in place of the shuffled one.
  void SetLine(const Bytes& line) {
    auto& v = WordOrder();
    rxep().SetSelStart(v.XTLineStart);
    rxep().SetSelLength(static_cast<int>(v.XTLine.size()));
    rxep().SetSelText(line);
    v.XTLine = v.XTLineSaved = line;
    lumeran::MarkXepTuPrefix(rxep());
  }
  // The pane as a question with this word line shows it.
  Bytes Layout(const Bytes& line) {
    return kInstruction + "\r\r" + WordOrder().XTTranslation + "\r\r" + line + "\r\r\r\r\r<Back>    <Next>";
  }
  // The colour of every character of the pane ('B' blue, '.' other), read
  // without moving the caret.
  std::string PaneColours() {
    std::string out;
    const platform::RichDoc doc = rxep().Content();
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
      if (i) out += '.';
      for (const platform::Run& r : doc.paragraphs[i].runs) out.append(r.text.size(), r.format.color == kBlue ? 'B' : '.');
    }
    return out;
  }
  // The pane shows `line` as its word line, the first `blue` characters of
  // it blue and no others, the state holds the same line, and the <Back>
  // and <Next> zones lie over the words drawn.
  void ExpectLayout(const Bytes& line, int blue) {
    const auto& v = WordOrder();
    const Bytes text = rxep().Text();
    EXPECT_EQ(text, Layout(line));
    EXPECT_EQ(v.XTLine, line);
    EXPECT_EQ(v.XTPrefixLen, blue);
    const std::string colours = PaneColours();
    EXPECT_EQ(colours.find('B'), static_cast<std::size_t>(v.XTLineStart)) << colours;
    EXPECT_EQ(colours.substr(static_cast<std::size_t>(v.XTLineStart), line.size()),
              std::string(static_cast<std::size_t>(blue), 'B') + std::string(line.size() - blue, '.'));
    EXPECT_EQ(colours.rfind('B'), static_cast<std::size_t>(v.XTLineStart + blue - 1));
    EXPECT_EQ(platform::Mid(text, G().BackStart + 1, 6), "<Back>");
    EXPECT_EQ(G().BackEnd, G().BackStart + 6);
    EXPECT_EQ(platform::Mid(text, G().NextStart + 1, 6), "<Next>");
    EXPECT_EQ(G().NextEnd, G().NextStart + 6);
  }
  // Right clicks on the first word still to place, in the pane's word line
  // after the blue beginning, until the line is right; false when that
  // word is not on the line.
  bool CarryAllWords() {
    auto& v = WordOrder();
    for (int moves = 0; moves < 30 && v.XTPrefixLen < static_cast<int>(v.XTLine.size()); ++moves) {
      const std::vector<Bytes> rest = platform::Split(v.XTAnswer.substr(std::min<std::size_t>(v.XTPrefixLen, v.XTAnswer.size())), ' ');
      const std::size_t at = (" " + v.XTLine).find(" " + rest.front() + " ", static_cast<std::size_t>(v.XTPrefixLen));
      if (rest.front().empty() || at == Bytes::npos) return false;
      RightClick(v.XTLineStart + static_cast<int>(at) + 1);
    }
    return v.XTPrefixLen == static_cast<int>(v.XTLine.size());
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

TEST_F(WordOrderPaneTest, NextDecidesItsZoneBeforeTheNewSentenceIsWritten) {
  // The next sentence's question is ten characters longer, so its <Back>
  // comes to stand under the place where <Next> was clicked.
  UseLesson({"Title", "We go to school.", "We walk to the big school.", "They like green rivers."});
  auto& v = WordOrder();
  ASSERT_EQ(v.XTSentence, "We go to school.");
  const std::int32_t pos = G().NextStart + 3;  // ClickZone clicks its third character
  ClickZone(G().NextStart);
  ASSERT_EQ(v.XTSentence, "We walk to the big school.");
  ASSERT_TRUE(G().BackStart < pos && pos <= G().BackEnd) << "the clicked place is now in <Back>";
  // The click was a <Next> only: no <Back> was counted, so the sentence is
  // not set afresh, and the sentences that follow come one by one.
  EXPECT_EQ(G().XTStep2, 0);
  EXPECT_EQ(G().XTSentIndex, 3);
  Type(vk::kReturn, 13);
  Type(vk::kReturn, 13);
  EXPECT_EQ(v.XTSentence, "They like green rivers.");
}

TEST_F(WordOrderPaneTest, WhileOneBackWasClickedSinceNextEnterAdvancesTwoSentences) {
  UseLesson({"Title", "We go to school.", "They like green rivers.", "I read a good book.", "She has a cat.",
             "He plays the old piano.", "You sing very well."});
  auto& v = WordOrder();
  struct Step {
    const char* name;
    int action;  // 0 <Next>, 1 <Back>, 2 Enter twice (the answer, then the next sentence)
    const char* sentence;
    int step2;
  };
  const Step steps[] = {
      {"<Next>", 0, "They like green rivers.", 0},
      {"<Back>: the same sentence afresh", 1, "They like green rivers.", 1},
      {"Enter: two sentences on", 2, "She has a cat.", 1},
      {"Enter again: two more", 2, "You sing very well.", 1},
      {"a second <Back>: one back", 1, "He plays the old piano.", 2},
      {"Enter: one on again", 2, "You sing very well.", 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.action == 0) ClickZone(G().NextStart);
    if (s.action == 1) ClickZone(G().BackStart);
    if (s.action == 2) {
      Type(vk::kReturn, 13);
      ASSERT_TRUE(v.XTAnswerShown);
      Type(vk::kReturn, 13);
    }
    EXPECT_EQ(v.XTSentence, s.sentence);
    EXPECT_EQ(G().XTStep2, s.step2);
    EXPECT_FALSE(v.XTAnswerShown);
  }
}

TEST_F(WordOrderPaneTest, OneSentenceQuestionsOfOneTwoOrAlikeWordsSetUpAndFinish) {
  auto& v = WordOrder();
  struct Case {
    Bytes sentence, line;
  };
  const Case cases[] = {{"Hi", "Hi "}, {"Go home", "Go home "}, {"No no no", "No no no "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    // As the exercise engine serves a word-order question.
    G().ItemText = c.sentence;
    G().ExplText = "nghia";
    lumeran::ShowWordOrderQuestion();
    EXPECT_EQ(v.XTSentence, c.sentence);
    EXPECT_EQ(v.XTLine, c.line) << "nothing can be out of order";
    EXPECT_EQ(PaneLine(), c.line);
    EXPECT_EQ(LineColours(), std::string(c.line.size(), 'B')) << "the line is right from the start";
    EXPECT_NE(rxep().Text().find("nghia\r\r"), Bytes::npos);
    Type(vk::kReturn, 13);
    EXPECT_TRUE(v.XTAnswerShown);
    const Bytes answer = "<Next>\r\r" + c.sentence;
    ASSERT_GE(rxep().Text().size(), answer.size());
    EXPECT_EQ(rxep().Text().substr(rxep().Text().size() - answer.size()), answer) << "no '!'";
    // The next Enter sets the one sentence again.
    Type(vk::kReturn, 13);
    EXPECT_FALSE(v.XTAnswerShown);
    EXPECT_EQ(v.XTSentence, c.sentence);
    EXPECT_EQ(PaneLine(), c.line);
  }
}

TEST_F(WordOrderPaneTest, SpaceAfterALookUpKeepsTheWordAndEveryMoveKeepsTheLayout) {
  auto& v = WordOrder();
  UseLesson({"Title", "We walk to the green river."});
  SetLine("We river green the to walk ");
  ExpectLayout("We river green the to walk ", 3);
  // A left click selects "green" for its look-up; Space then types a blank
  // before it and deletes nothing.
  env().ClickChar(rxep(), WordAfterPrefix("green") + 3);
  ASSERT_TRUE(e().RHD.Visible());
  ASSERT_EQ(rxep().SelText(), "green");
  Type(vk::kSpace, ' ');
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(rxep().Text(), Layout("We river  green the to walk "));
  EXPECT_EQ(platform::Mid(rxep().Text(), G().NextStart + 1, 6), "<Next>") << "the zones moved with the line";
  EXPECT_EQ(platform::Mid(rxep().Text(), G().BackStart + 1, 6), "<Back>");
  // The hand leaves the looked-up word, which lets the word go.
  const QPointF looked = rxep().CharToPixel(WordAfterPrefix("green") + 3);
  env().Move(rxep(), looked);
  env().Move(rxep(), looked + QPointF(0, G().MoveTolerance / 15.0 + 5));
  ASSERT_TRUE(G().CurWord.empty());

  struct Step {
    const char* name;
    Bytes click;  // the word right-clicked, or "" to type a blank at `at`
    int at;       // from the line's start
    Bytes line;
    int blue;
  };
  const Step steps[] = {
      {"a wrong word: the last accepted line is put back, without the blank", "to", 0, "We river green the to walk ", 3},
      {"the right word", "walk", 0, "We walk river green the to ", 8},
      {"a blank typed inside the blue beginning", "", 2, "", 0},
      {"the right word after it", "to", 0, "We walk to river green the ", 11},
      {"a blank typed at the line's end", "", 27, "", 0},
      {"a wrong word", "green", 0, "We walk to river green the ", 11},
      {"a blank typed before a word still to place", "", 11, "", 0},
      {"a blank typed at the line's start", "", 0, "", 0},
      {"the right word", "the", 0, "We walk to the river green ", 15},
      {"the last word but one, which puts the last in place", "green", 0, "We walk to the green river ", 27},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.click.empty()) {
      const Bytes text = rxep().Text();
      const auto start = static_cast<std::size_t>(v.XTLineStart);
      const Bytes before = text.substr(start, text.find('\r', start) - start);  // blanks typed before and all
      rxep().SetSelStart(v.XTLineStart + s.at);
      Type(vk::kSpace, ' ');
      EXPECT_EQ(rxep().Text(), Layout(before.substr(0, s.at) + " " + before.substr(s.at)));
      EXPECT_EQ(platform::Mid(rxep().Text(), G().NextStart + 1, 6), "<Next>");
      continue;
    }
    const std::size_t at = rxep().Text().find(" " + s.click + " ", static_cast<std::size_t>(v.XTLineStart));
    ASSERT_NE(at, Bytes::npos);
    RightClick(static_cast<int>(at) + 2);
    ExpectLayout(s.line, s.blue);
  }
  // The right line takes no "!", and a click on the last character of
  // <Next> still leads on.
  Type(vk::kReturn, 13);
  EXPECT_EQ(rxep().Text(), Layout("We walk to the green river ") + "\r\rWe walk to the green river.");
  env().ClickChar(rxep(), G().NextEnd - 1);
  EXPECT_FALSE(v.XTAnswerShown);
  EXPECT_EQ(rxep().Text(), Layout(v.XTLine));
}

TEST_F(WordOrderPaneTest, SpaceOutsideTheWordLineOrWithoutItTypesNothing) {
  auto& v = WordOrder();
  SetLine("I school to walk ");
  const Bytes text = rxep().Text();
  const std::int32_t next = G().NextStart;
  // The instruction, the translation, the blank lines, the navigation line
  // and the end of the pane are the program's own.
  for (int at : {0, v.XTLineStart - 3, v.XTLineStart - 1, v.XTLineStart + 18, G().BackStart + 2, rxep().Length()}) {
    SCOPED_TRACE(at);
    rxep().SetSelStart(at);
    Type(vk::kSpace, ' ');
    EXPECT_EQ(rxep().Text(), text);
    EXPECT_EQ(G().NextStart, next);
  }
  // A selection reaching past the line is dropped, not typed over.
  rxep().SetSelStart(v.XTLineStart + 12);
  rxep().SetSelLength(10);
  Type(vk::kSpace, ' ');
  EXPECT_EQ(rxep().Text(), Layout("I school to  walk "));
  // Without the word line there is no line to type into.
  Type(vk::kF6);
  ASSERT_FALSE(G().XTWordMode);
  const Bytes plain = rxep().Text();
  rxep().SetSelStart(v.XTLineStart);
  Type(vk::kSpace, ' ');
  EXPECT_EQ(rxep().Text(), plain);
}

// The learner's blank typed with the caret inside a word, on each designed
// screen: the caret put there by a left click on the word, the pointer then
// moved away (the word's entry goes and the caret stays where it was
// clicked).
class WordOrderPaneOnScreenTest : public WordOrderPaneTest,
                                  public ::testing::WithParamInterface<testsupport::ScreenSize> {
 protected:
  void SetUp() override { OpenOnScreen(GetParam().w, GetParam().h); }
};

INSTANTIATE_TEST_SUITE_P(Screens, WordOrderPaneOnScreenTest,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));

TEST_P(WordOrderPaneOnScreenTest, ABlankTypedInsideAWordIsRefusedAndTheSentenceCanStillBeFinished) {
  auto& v = WordOrder();
  UseLesson({"Title", "We like the green river with my friend."});
  SetLine("We friend river the my like green with ");
  struct Step {
    const char* name;
    Bytes word;  // the word the step is about
    int inside;  // 0: carry the word; else type a blank after this many of its letters
    Bytes line;
    int blue;
  };
  const Step steps[] = {
      {"inside a word still to place", "river", 2, "We friend river the my like green with ", 3},
      {"after the first letter of the blue first word", "We", 1, "We friend river the my like green with ", 3},
      {"carried", "like", 0, "We like friend river the my green with ", 8},
      {"inside the line's last word", "with", 3, "We like friend river the my green with ", 8},
      {"carried", "the", 0, "We like the friend river my green with ", 12},
      {"inside a blue word after the first", "like", 2, "We like the friend river my green with ", 12},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::size_t at = (" " + PaneLine()).find(" " + s.word + " ");
    ASSERT_NE(at, Bytes::npos);
    const int word = v.XTLineStart + static_cast<int>(at);
    if (s.inside == 0) {
      RightClick(word + 1);
    } else {
      env().ClickChar(rxep(), word + s.inside);
      ASSERT_TRUE(e().RHD.Visible()) << "the word's entry";
      const QPointF clicked = rxep().CharToPixel(word + s.inside);
      env().Move(rxep(), clicked);
      env().Move(rxep(), clicked + QPointF(0, G().MoveTolerance / 15.0 + 5));
      ASSERT_FALSE(e().RHD.Visible());
      ASSERT_EQ(rxep().SelStart(), word + s.inside);
      ASSERT_EQ(rxep().SelLength(), 0);
      Type(vk::kSpace, ' ');
    }
    ExpectLayout(s.line, s.blue);
  }
  // Every word can still be carried, and the sentence is finished.
  EXPECT_TRUE(CarryAllWords()) << v.XTLine;
  ExpectLayout("We like the green river with my friend ", 39);
  Type(vk::kReturn, 13);
  EXPECT_EQ(rxep().Text(), Layout("We like the green river with my friend ") + "\r\rWe like the green river with my friend.");
}

TEST_F(WordOrderPaneTest, SentencesWithNumbersAndLonePunctuationCanBeCompleted) {
  auto& v = WordOrder();
  struct Case {
    Bytes sentence, answer;
  };
  const Case cases[] = {
      {"In 1990 the long war ended.", "In 1990 the long war ended"},
      {"We met - at last - in town.", "We met at last in town"},
      {"\x93 Wait , please ,\x94 she said.", "Wait please she said"},
      {"It cost 5 - 10 dollars in 2001 .", "It cost 5 10 dollars in 2001"},
  };
  auto check = [&](const Case& c) {
    EXPECT_EQ(v.XTAnswer, c.answer);
    std::vector<Bytes> line = platform::Split(v.XTLine, ' ');
    std::vector<Bytes> answer = platform::Split(c.answer + " ", ' ');
    std::sort(line.begin(), line.end());
    std::sort(answer.begin(), answer.end());
    EXPECT_EQ(line, answer) << "every word once, no empty word: " << v.XTLine;
    EXPECT_TRUE(CarryAllWords()) << v.XTLine;
    ExpectLayout(c.answer + " ", static_cast<int>(c.answer.size()) + 1);
    Type(vk::kReturn, 13);
    EXPECT_EQ(rxep().Text(), Layout(c.answer + " ") + "\r\r" + c.sentence) << "no '!'";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    {
      SCOPED_TRACE("F6 in the lesson");
      UseLesson({"Title", c.sentence});
      Type(vk::kEscape, 27);
      ASSERT_TRUE(e().R2.HasFocus());
      Type(vk::kF6);
      ASSERT_TRUE(rxep().HasFocus());
      ASSERT_EQ(v.XTSentence, c.sentence);
      check(c);
    }
    {
      SCOPED_TRACE("a word-order question");
      G().ItemText = c.sentence + "\r";
      G().ExplText = "nghia";
      lumeran::ShowWordOrderQuestion();
      ASSERT_EQ(v.XTSentence, c.sentence);
      check(c);
      // No exercise runs around the question here: the pane goes back to
      // serving lessons, as at the end of an exercise.
      G().XTQuestion = false;
    }
  }
}

TEST_F(WordOrderPaneTest, ADoubleClickBeforeACarryPutsTheLastAcceptedLineBack) {
  auto& v = WordOrder();
  SetLine("I school to walk ");
  const Bytes text = rxep().Text();
  // A double click above the word line looks nothing up; the flag waits.
  env().DoubleClickChar(rxep(), v.XTLineStart - 5);
  ASSERT_TRUE(G().DblClickFlag);
  // The carry click that follows puts the line back instead of carrying
  // the right word.
  RightClick(WordAfterPrefix("walk") + 1);
  EXPECT_EQ(rxep().Text(), text);
  EXPECT_EQ(v.XTPrefixLen, 2);
  EXPECT_FALSE(G().DblClickFlag);
  EXPECT_EQ(rxep().SelLength(), 0);
  EXPECT_TRUE(G().CurWord.empty());
  // The next right click carries it.
  RightClick(WordAfterPrefix("walk") + 1);
  EXPECT_EQ(v.XTLine, "I walk school to ");
  EXPECT_EQ(v.XTPrefixLen, 7);
}

TEST_F(WordOrderPaneTest, CtrlHeldShowsTheSecondDictionarysEntryUntilItIsReleased) {
  ASSERT_TRUE(e().RDOS.Visible()) << "the key help F6 put at the top";
  rxep().SetSelStart(WordAfterPrefix("walk") + 2);
  env().KeyDown(vk::kControl);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_NE(e().RDOS.Text().find(X1("đi bộ")), Bytes::npos) << "the key help gave way to the entry";
  env().KeyUp(vk::kControl);
  env().Pump();
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(G().CtrlLookupText.empty());
}

TEST_F(WordOrderPaneTest, TheKeyHelpGoesOnceThePointerLeavesItsSquareAndEachSentenceStartsAgain) {
  auto& v = WordOrder();
  ASSERT_TRUE(e().RDOS.Visible());
  const double tol = G().MoveTolerance / 15.0;  // in pixels
  const QPointF anchor(200, 100);
  env().Move(rxep(), anchor);
  EXPECT_EQ(v.HintRxep, 1);
  env().Move(rxep(), anchor + QPointF(tol - 2, -(tol - 2)));
  EXPECT_TRUE(e().RDOS.Visible()) << "still inside the square";
  env().Move(rxep(), anchor + QPointF(0, tol + 2));
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_EQ(v.HintRxep, 2);
  // A new sentence watches the pointer afresh.
  ClickZone(G().NextStart);
  EXPECT_EQ(v.HintRxep, 0);
}

}  // namespace
