// The dictation's steps between sentences on tables built in the test:
// which characters are asked for, and a sentence with nothing to type,
// shown with its translation and left with Down or Up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lesson_text.h"
#include "core/pane_services_env.h"
#include "core/program.h"
#include "lessons/dictation.h"

namespace {

using lumeran::Bytes;
using lumeran::Dictation;
using lumeran::G;

class DictationStepTest : public panetest::PaneServicesTest {
 protected:
  // A lesson of the given sentences after the title, in the layout of the
  // lesson texts; the dictation pane open on it.
  void Lesson(const std::vector<Bytes>& sentences) {
    Bytes text = "_Title\r_\t";
    std::vector<Bytes> trans{"tieu de"};
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      text += sentences[i] + "_";
      trans.push_back("cau " + std::to_string(i + 2));
    }
    G().ItemText = text;
    lumeran::MarkSentences();
    G().LessonTrans = trans;
    lumeran::ShowRviet();
    Dictation().DictSentIdx = 1;
  }
};

TEST_F(DictationStepTest, OnlyLettersDigitsBlanksCommasApostrophesAndHyphensAreAskedFor) {
  Lesson({"It's 5 o'clock, isn't it?", "\"Well-known\": (yes); [no]!", "Dr. Smith arrived."});
  struct Case {
    int step;
    Bytes expected, translation;
  };
  const Case cases[] = {{+1, "It's 5 o'clock, isn't it", "cau 2"},
                        {+1, "Well-known yes no", "cau 3"},
                        {+1, "Dr Smith arrived", "cau 4"}};
  for (const Case& c : cases) {
    lumeran::GoiCauViet(c.step);
    EXPECT_EQ(G().ExpectedText, c.expected);
    EXPECT_EQ(G().CurWord, c.expected) << "the sentence to speak";
    EXPECT_EQ(e().RHDBT.Text(), "\r" + c.translation + "\r");
  }
}

TEST_F(DictationStepTest, ASentenceWithNothingToTypeIsShownEmptyWithItsTranslation) {
  Lesson({"?!", "Hello there.", "...", "Good night."});
  struct Case {
    const char* name;
    int step;
    int sentence;  // 0: the dictation has ended
    Bytes expected;
  };
  const Case cases[] = {
      {"the first sentence has nothing: it is shown", +1, 2, ""},
      {"Down to one with words", +1, 3, "Hello there"},
      {"Down to an empty one: nothing of the one before stays", +1, 4, ""},
      {"Up from an empty one", -1, 3, "Hello there"},
      {"Up to the empty first", -1, 2, ""},
      {"Up at the first stays there", -1, 2, ""},
      {"Down, Down, Down to the last", +1, 3, "Hello there"},
      {"", +1, 4, ""},
      {"", +1, 5, "Good night"},
      {"Down past the last ends", +1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lumeran::GoiCauViet(c.step);
    if (c.sentence == 0) {
      EXPECT_FALSE(e().Rviet.Visible());
      EXPECT_FALSE(G().DictationBusy);
      continue;
    }
    EXPECT_EQ(Dictation().DictSentIdx, c.sentence);
    EXPECT_EQ(G().ExpectedText, c.expected);
    EXPECT_EQ(G().CurWord, c.expected) << "the sentence to speak";
    EXPECT_EQ(e().RHDBT.Text(), "\rcau " + std::to_string(c.sentence) + "\r") << "its translation";
    EXPECT_EQ(e().Rviet.Text(), "\r\r");
    EXPECT_TRUE(e().Rviet.Visible());
  }
  // A lesson that ends with an empty sentence shows it; Down past it ends.
  Lesson({"One more time.", "!!"});
  lumeran::GoiCauViet(+1);
  EXPECT_EQ(G().ExpectedText, "One more time");
  lumeran::GoiCauViet(+1);
  EXPECT_EQ(Dictation().DictSentIdx, 3);
  EXPECT_EQ(G().ExpectedText, "");
  EXPECT_TRUE(e().Rviet.Visible());
  lumeran::GoiCauViet(+1);
  EXPECT_FALSE(e().Rviet.Visible());
}

}  // namespace
