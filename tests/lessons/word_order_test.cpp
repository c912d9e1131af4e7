// The word-order exercise's routines on sentence tables built in the test:
// the shuffle of a sentence's words, the correct beginning of a word line,
// the choice of the next sentence, the answer and the way out of an
// exercise built from structure topics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lesson_text.h"
#include "core/pane_services_env.h"
#include "core/program.h"
#include "lessons/structure_topics.h"
#include "lessons/word_order.h"
#include "platform/vbrt.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using lumeran::WordOrder;

class WordOrderTest : public panetest::PaneServicesTest {
 protected:
  // A lesson of the given sentences (the first holds the title), in the
  // layout of the lesson texts: marker, title, CR, then marker and Tab
  // before the first sentence and a marker before each further one.
  void Lesson(const std::vector<Bytes>& sentences) {
    Bytes text = "_" + sentences.at(0) + "\r_\t";
    std::vector<Bytes> trans{"tieu de"};
    for (std::size_t i = 1; i < sentences.size(); ++i) {
      text += sentences[i] + "_";
      trans.push_back("cau " + std::to_string(i + 1));
    }
    G().ItemText = text;
    lumeran::MarkSentences();
    G().LessonTrans = trans;
  }
  // The question of a lesson of this one sentence, with the word line.
  void AskSentence(const Bytes& sentence) {
    G().XTWordMode = true;
    Lesson({"Title", sentence});
    G().XTSentIndex = G().SentenceCount;
    lumeran::NewXepTuQuestion(rxep());
  }
  // Shuffles `sentence` as the exercise does.
  const lumeran::WordOrderVars& Shuffle(const Bytes& sentence) {
    WordOrder().XTSentence = sentence;
    lumeran::ShuffleXepTuWords();
    return WordOrder();
  }
  std::vector<Bytes> SortedWords(const Bytes& s) {
    std::vector<Bytes> w = platform::Split(s, ' ');
    w.erase(std::remove(w.begin(), w.end(), Bytes()), w.end());
    std::sort(w.begin(), w.end());
    return w;
  }
  platform::RichTextBox& rxep() { return e().Rxep; }
};

TEST_F(WordOrderTest, TheShuffleKeepsTheFirstWordAndNeverLeavesTheFirstTwoInOrder) {
  // Numbers are words of the line; punctuation standing alone is none, even
  // first.
  const Bytes sentences[] = {"I walk to school.",
                             "We like the green river.",
                             "Cats sleep often",
                             "It's the best ice-cream in town!",
                             "a b c d e f g h i j k l",
                             "In 1990 the long war ended.",
                             "We met - at last - in town.",
                             "- Where are  you going ?"};
  for (const Bytes& s : sentences) {
    SCOPED_TRACE(s);
    const Bytes answer = platform::Mid(s, 1);
    for (int draw = 0; draw < 40; ++draw) {
      // Each shuffle is seeded afresh from the clock; the time moves on.
      env_.clock().SetTimeOfDay(36000.0 + draw * 0.37);
      const auto& v = Shuffle(s);
      const std::vector<Bytes> words = platform::Split(s, ' ');
      EXPECT_EQ(v.XTWordCount, static_cast<int>(words.size()));
      // Letters, digits, blanks and apostrophes only, each word followed
      // by one blank; the answer is the same words in order.
      ASSERT_FALSE(v.XTLine.empty());
      EXPECT_EQ(v.XTLine.back(), ' ');
      EXPECT_EQ(v.XTLine.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 '"),
                Bytes::npos);
      EXPECT_EQ(v.XTLine.find("  "), Bytes::npos) << "no empty word: " << v.XTLine;
      EXPECT_NE(v.XTLine.front(), ' ');
      EXPECT_EQ(v.XTAnswer.find("  "), Bytes::npos) << v.XTAnswer;
      EXPECT_EQ(v.XTLine.size(), v.XTAnswer.size() + 1);
      EXPECT_EQ(SortedWords(v.XTLine), SortedWords(v.XTAnswer)) << "the same words";
      const std::vector<Bytes> line = platform::Split(v.XTLine, ' ');
      const std::vector<Bytes> in_order = platform::Split(v.XTAnswer, ' ');
      EXPECT_EQ(line[0], in_order[0]) << "the first word stays first";
      EXPECT_NE(line[1], in_order[1]) << v.XTLine;
      EXPECT_EQ(v.XTPrefixLen, static_cast<int>(in_order[0].size()) + 1) << "only the first word is right";
      EXPECT_EQ(v.XTLineSaved, v.XTLine);
    }
  }
}

TEST_F(WordOrderTest, SentencesThatCannotBeShuffledOutOfOrderAreTakenAsTheyCome) {
  struct Case {
    Bytes sentence, line;
    int prefix;
  };
  const Case cases[] = {
      {"Go home.", "Go home ", 8},        // two words: the second has no other place
      {"Run run run", "Run run run ", 12},  // later words all alike
      {"Hello.", "Hello ", 6},
      {"", "", 0},  // nothing to show, nothing to colour
      // The order test is on the text: "Go go" begins the sentence, but
      // "Go gone" does not, so "gone" must come second.
      {"Go go gone", "Go gone go ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto& v = Shuffle(c.sentence);
    EXPECT_EQ(v.XTLine, c.line);
    EXPECT_EQ(v.XTPrefixLen, c.prefix);
  }
}

TEST_F(WordOrderTest, TheCorrectBeginningCountsWholeWordsIgnoringCase) {
  struct Case {
    Bytes line, answer;
    int prefix;
  };
  const Case cases[] = {
      {"I to walk school ", "I walk to school", 2},
      {"I walk school to ", "I walk to school", 7},
      {"i WALK to school ", "I walk to school", 17},
      {"I walks to ", "I walk to", 2},  // a longer word is not the word
      {"We walk ", "I walk", 0},
      {"it's the best ", "It's the best", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WordOrder().XTLine = c.line;
    WordOrder().XTAnswer = c.answer;
    EXPECT_EQ(lumeran::XepTuCorrectPrefix(), c.prefix);
  }
}

TEST_F(WordOrderTest, TheNextSentenceHasThreeBlanksOrIsTheTwentiethTried) {
  G().XTWordMode = true;
  // Sentence numbers as the tables count them; the title is sentence 1.
  Lesson({"The Long Lesson Title", "Short one.", "Too short here.", "This one is long enough.", "No.",
          "And this one is fine too."});
  ASSERT_EQ(G().SentenceCount, 7);
  struct Case {
    const char* name;
    std::int32_t from;
    std::int32_t step2;
    std::int32_t index;
    const char* sentence;
  };
  const Case cases[] = {
      {"opening: sentence 1 with the title", 7, 0, 1, "The Long Lesson Title"},
      {"short sentences passed over", 1, 0, 4, "This one is long enough."},
      {"after the last comes the first", 6, 0, 1, "The Long Lesson Title"},
      {"one <Back> since <Next>: two steps each", 2, 1, 4, "This one is long enough."},
      {"two steps at a time", 4, 1, 6, "And this one is fine too."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G().XTSentIndex = c.from;
    G().XTStep2 = c.step2;
    lumeran::NewXepTuQuestion(rxep());
    EXPECT_EQ(G().XTSentIndex, c.index);
    EXPECT_EQ(WordOrder().XTSentence, c.sentence);
    EXPECT_EQ(WordOrder().XTTranslation, c.index == 1 ? "tieu de" : "cau " + std::to_string(c.index));
  }

  // Twenty short sentences in a row: the twentieth is used.
  std::vector<Bytes> shorts{"Title"};
  for (int i = 2; i <= 30; ++i) shorts.push_back("Word " + std::to_string(i) + ".");
  Lesson(shorts);
  G().XTSentIndex = G().SentenceCount;
  G().XTStep2 = 0;
  lumeran::NewXepTuQuestion(rxep());
  EXPECT_EQ(G().XTSentIndex, 20);
  EXPECT_EQ(WordOrder().XTSentence, "Word 20.");
  EXPECT_EQ(WordOrder().XTLine, "Word 20 ") << "a number is a word of the line";
}

TEST_F(WordOrderTest, TheAnswerIsMarkedOnlyInWordModeWhenTheLineIsNotRight) {
  Lesson({"Title", "I walk to school."});
  struct Case {
    bool word_mode;
    bool solved;
    Bytes appended;
  };
  const Case cases[] = {{true, false, "!\r\rI walk to school."},
                        {true, true, "\r\rI walk to school."},
                        {false, false, "\r\rI walk to school."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.word_mode) + std::to_string(c.solved));
    G().XTWordMode = c.word_mode;
    G().XTSentIndex = G().SentenceCount;
    G().WordOrderCount = 0;
    lumeran::NewXepTuQuestion(rxep());
    ASSERT_EQ(WordOrder().XTSentence, "I walk to school.");
    if (c.solved) {
      // The line put right by hand, as the carried words would leave it.
      auto& v = WordOrder();
      rxep().SetSelStart(v.XTLineStart);
      rxep().SetSelLength(static_cast<int>(v.XTLine.size()));
      rxep().SetSelText("I walk to school ");
      v.XTLine = "I walk to school ";
      lumeran::MarkXepTuPrefix(rxep());
      ASSERT_EQ(v.XTPrefixLen, 17);
    }
    const int length = rxep().Length();
    lumeran::ShowXepTuAnswer(rxep());
    EXPECT_EQ(platform::Mid(rxep().Text(), length + 1), c.appended);
    EXPECT_TRUE(WordOrder().XTAnswerShown);
    EXPECT_EQ(G().WordOrderCount, 2);
  }
}

TEST_F(WordOrderTest, ACarriedWordGoesToTheEndOfTheBlueBeginningOrBack) {
  AskSentence("We like the green river.");
  auto& v = WordOrder();
  // A known line instead of the random one.
  const Bytes line = "We river green like the ";
  rxep().SetSelStart(v.XTLineStart);
  rxep().SetSelLength(static_cast<int>(v.XTLine.size()));
  rxep().SetSelText(line);
  v.XTLine = v.XTLineSaved = line;
  lumeran::MarkXepTuPrefix(rxep());
  ASSERT_EQ(v.XTPrefixLen, 3);

  // Carry "green": refused, the line stays.
  auto carry = [&](const Bytes& word) {
    rxep().SetSelStart(v.XTLineStart + static_cast<int>(v.XTLine.find(" " + word + " ")) + 1);
    rxep().SetSelLength(static_cast<int>(word.size()));
    G().CurWord = word;
    lumeran::MoveXepTuWord(rxep());
  };
  carry("green");
  EXPECT_EQ(v.XTLine, line);
  EXPECT_EQ(v.XTPrefixLen, 3);
  EXPECT_TRUE(G().CurWord.empty());
  // Carry "like": accepted, from after the beginning to its end.
  carry("like");
  EXPECT_EQ(v.XTLine, "We like river green the ");
  EXPECT_EQ(v.XTPrefixLen, 8);
  EXPECT_EQ(v.XTLineSaved, v.XTLine);
  carry("the");
  carry("green");
  EXPECT_EQ(v.XTLine, "We like the green river ");
  EXPECT_EQ(v.XTPrefixLen, 24) << "the whole line is right";
  EXPECT_EQ(platform::Mid(rxep().Text(), v.XTLineStart + 1, 24), v.XTLine);
  EXPECT_EQ(panetest::ColourPattern(rxep()).substr(static_cast<std::size_t>(v.XTLineStart), 24),
            std::string(24, 'B'));
}

TEST_F(WordOrderTest, OnlyAWordOfTheWordLineIsCarried) {
  AskSentence("We like the green river.");
  auto& v = WordOrder();
  const Bytes text = rxep().Text();
  const Bytes line = v.XTLine;
  // Text selected below the line, as a right click before the "<" of
  // <Next> selects it, is not carried into the line nor taken from its
  // place.
  struct Case {
    Bytes selected, word;
  };
  for (const Case& c : {Case{"<Next>", "Next"}, Case{"<Back>", "Back"}}) {
    SCOPED_TRACE(c.selected);
    rxep().SetSelStart(static_cast<int>(text.rfind(c.selected)));
    rxep().SetSelLength(static_cast<int>(c.selected.size()));
    G().CurWord = c.word;
    lumeran::MoveXepTuWord(rxep());
    EXPECT_EQ(rxep().Text(), text);
    EXPECT_EQ(v.XTLine, line);
    EXPECT_EQ(v.XTPrefixLen, 3);
    EXPECT_TRUE(G().CurWord.empty());
  }
}

TEST_F(WordOrderTest, EscInATopicExerciseEndsItAfterItsLastOrAnsweredWordOrderQuestion) {
  G().XTWordMode = true;
  G().TopicMode = true;
  Lesson({"Title", "I walk to school."});
  G().XTSentIndex = G().SentenceCount;
  lumeran::NewXepTuQuestion(rxep());
  auto& topics = lumeran::VanPham();
  topics.VPFlag[5] = lumeran::kTopicMarked;
  struct Case {
    std::int32_t questions, word_order_count;
  };
  for (const Case c : {Case{1, 1}, Case{3, 2}}) {
    SCOPED_TRACE(c.questions);
    topics.VPFlag[5] = lumeran::kTopicMarked;
    G().XTQuestion = true;  // as the engine sets a word-order question up
    G().QCount = c.questions;
    G().WordOrderCount = c.word_order_count;
    rxep().SetVisible(true);
    e().Frame2.SetVisible(true);
    e().Rnen3.SetVisible(true);
    lumeran::ExitRxep();
    EXPECT_FALSE(rxep().Visible());
    EXPECT_FALSE(e().Frame2.Visible());
    EXPECT_FALSE(e().Rnen3.Visible());
    EXPECT_EQ(G().WordOrderCount, 0);
    EXPECT_EQ(topics.VPFlag[5], lumeran::kTopicMarkable) << "the marks are cleared";
  }
}

}  // namespace
