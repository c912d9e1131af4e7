// The structure section's panes: the index as the button opens it, a topic
// opened by a click or Enter and closed back to the index, marking with the
// right button and Enter in marking mode, Esc clearing the marks and then
// leaving, the arrows between headings, and the topic pane's look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reading_lists.h"
#include "lessons/structure_topics.h"
#include "main_window/topic_panes.h"
#include "platform/rich_doc.h"
#include "study_env.h"

namespace {

using namespace studytest;
using lumeran::Lists;
using lumeran::VanPham;

constexpr platform::Color kBody = 0x750000;
constexpr platform::Color kHeading = 0x393971;
constexpr platform::Color kMarked = 0xFF0000;

// The colour of the character at pos.
platform::Color ColourAt(const RichTextBox& pane, int pos) {
  int at = 0;
  for (const platform::Paragraph& p : pane.Content().paragraphs) {
    for (const platform::Run& r : p.runs) {
      if (pos < at + static_cast<int>(r.text.size())) return r.format.color;
      at += static_cast<int>(r.text.size());
    }
    ++at;
  }
  return 0;
}

class TopicPanesTest : public StudyTest {
 protected:
  void SetUp() override {
    StudyTest::SetUp();
    ClickControl(e().but3);
    ASSERT_TRUE(rvp1().Visible());
    // The pointer moving over the index takes the start hint out of the
    // message bar.
    env().Move(rvp1(), QPointF(10, 10));
    env().Move(rvp1(), QPointF(210, 210));
    ASSERT_FALSE(e().RDOS.Visible());
  }
  RichTextBox& rvp1() { return e().RVP1; }
  RichTextBox& rvp2() { return e().RVP2; }
  static int LineStart(int t) { return t <= 1 ? 0 : Lists().ItemEnd[static_cast<std::size_t>(t - 1)]; }
  // A click on the title of topic t's index line.
  void ClickTopic(int t, int button = platform::kLeftButton) {
    const int at = LineStart(t) + 5;
    rvp1().SetSelStart(at);
    env().ClickChar(rvp1(), at, button);
  }
  // The colours of topic t's title in the index, one letter per character:
  // 'n' body, 'h' heading, 'B' marked.
  std::string TitleColours(int t) {
    std::string out;
    for (int pos = LineStart(t + 1) - 3; pos < LineStart(t + 1) - 1; ++pos) {
      const platform::Color c = ColourAt(rvp1(), pos);
      out += c == kBody ? 'n' : c == kHeading ? 'h' : c == kMarked ? 'B' : '?';
    }
    return out;
  }
  std::uint8_t Flag(int t) { return VanPham().VPFlag[static_cast<std::size_t>(t)]; }
};

TEST_F(TopicPanesTest, TheButtonOpensTheNumberedIndexUnderItsHeadings) {
  EXPECT_EQ(G().CurSection, 3);
  EXPECT_TRUE(G().TopicMode);
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_TRUE(rvp1().HasFocus());
  const Bytes start = X1("*Ngữ pháp cơ bản\r 1.\t\tMạo từ\r 2.\t\tThì hiện tại\r 3\t\tCách đọc\r*Mở rộng\r 4.\t\tCâu điều kiện\r"
                         " 5\t\tChủ đề phụ AG\r");
  EXPECT_EQ(rvp1().Text().substr(0, start.size()), start);
  EXPECT_EQ(G().VanPhamIndexText, rvp1().Text());
  for (int t : {1, 5}) EXPECT_EQ(TitleColours(t), "hh") << t;
  for (int t : {2, 3, 4, 6}) EXPECT_EQ(TitleColours(t), "nn") << t;
}

TEST_F(TopicPanesTest, AClickOpensTheTopicAndEscInTheIndexTakesItDown) {
  ClickTopic(3);
  ASSERT_TRUE(rvp2().Visible());
  EXPECT_TRUE(e().Frame2.Visible());
  EXPECT_EQ(G().CurItem, 3);
  EXPECT_EQ(rvp2().Text(), X1("Thì hiện tại\rThe green river.\r"));
  EXPECT_EQ(ColourAt(rvp2(), 0), kHeading);
  EXPECT_EQ(ColourAt(rvp2(), static_cast<int>(X1("Thì hiện tại\r").size())), kBody);
  EXPECT_TRUE(rvp2().HasFocus());
  EXPECT_EQ(G().IndexCaretPos, LineStart(3) + 1);

  // With the topic on show, Esc reaching the index closes the topic and
  // selects its line again.
  rvp1().SetFocus();
  Press(vk::kEscape, 27);
  EXPECT_FALSE(rvp2().Visible());
  EXPECT_FALSE(e().Frame2.Visible());
  EXPECT_TRUE(rvp1().Visible());
  EXPECT_TRUE(rvp1().HasFocus());
  EXPECT_EQ(rvp1().SelStart(), LineStart(3) + 1);
  EXPECT_EQ(rvp1().SelLength(), LineStart(4) - LineStart(3) - 1);
  EXPECT_EQ(G().CurItem, 3);
}

TEST_F(TopicPanesTest, EscInTheTopicGoesBackToItsLineAndThenToTheMenu) {
  ClickTopic(6);
  ASSERT_TRUE(rvp2().Visible());
  Press(vk::kEscape, 27);
  EXPECT_FALSE(rvp2().Visible());
  EXPECT_FALSE(e().Frame2.Visible());
  ASSERT_TRUE(rvp1().HasFocus());
  EXPECT_EQ(G().CurItem, 6);
  EXPECT_EQ(rvp1().SelStart(), LineStart(6) + 1);
  EXPECT_EQ(rvp1().SelLength(), LineStart(7) - LineStart(6) - 1);
  Press(vk::kEscape, 27);
  EXPECT_FALSE(rvp1().Visible());
  EXPECT_TRUE(e().but3.HasFocus());
}

TEST_F(TopicPanesTest, TheArrowsChooseALineAndEnterOpensIt) {
  Press(vk::kDown);
  EXPECT_EQ(G().CurItem, 2);
  EXPECT_EQ(rvp1().SelStart(), LineStart(2) + 1);
  // Right jumps to the next heading (the pane's own move follows).
  Press(vk::kRight);
  EXPECT_EQ(G().CurItem, 5);
  EXPECT_EQ(rvp1().SelStart(), LineStart(5) + 1);
  Press(vk::kDown);
  EXPECT_EQ(G().CurItem, 6);
  Press(vk::kReturn, 13);
  ASSERT_TRUE(rvp2().Visible());
  EXPECT_EQ(rvp2().Text(), X1("Câu điều kiện\rIf it is hot, we walk.\r"));
}

// With the keys alone, the pointer never moving over the index, the start
// hint stays in the message bar until the topic's curtain parks the pointer
// on it: that move takes it down, and the first Esc in the topic goes back
// to the index.
TEST_F(StudyTest, WithTheKeysAloneTheCurtainsParkedPointerTakesTheStartHintDown) {
  ClickControl(e().but3);
  ASSERT_TRUE(e().RVP1.Visible());
  ASSERT_TRUE(e().RDOS.Visible());
  Press(vk::kDown);
  Press(vk::kReturn, 13);
  env().Pump();  // the curtain's click aside and the pointer's moves
  ASSERT_TRUE(e().RVP2.Visible());
  EXPECT_FALSE(e().RDOS.Visible());
  Press(vk::kEscape, 27);
  EXPECT_FALSE(e().RVP2.Visible());
  EXPECT_TRUE(e().RVP1.HasFocus());
}

TEST_F(TopicPanesTest, EnterBeforeALineIsChosenOpensNoTopic) {
  G().CurItem = 400;  // a line of the reading list, left from before
  Press(vk::kReturn, 13);
  EXPECT_FALSE(rvp2().Visible());
  EXPECT_TRUE(rvp1().HasFocus());
}

TEST_F(TopicPanesTest, AFreshIndexOpensNoTopicChosenInAnotherList) {
  // Line 3 chosen in the reading list, a number that is also a topic's.
  Press(vk::kEscape, 27);
  ASSERT_FALSE(rvp1().Visible());
  ClickControl(e().but1);
  ASSERT_TRUE(e().R1.HasFocus());
  Press(vk::kDown);
  Press(vk::kDown);
  ASSERT_EQ(G().CurItem, 3);
  // Esc takes the start hint down, then leaves the list.
  Press(vk::kEscape, 27);
  Press(vk::kEscape, 27);
  ASSERT_TRUE(e().but1.HasFocus());

  ClickControl(e().but3);
  ASSERT_TRUE(rvp1().HasFocus());
  EXPECT_EQ(rvp1().SelStart(), 0);
  Press(vk::kReturn, 13);
  EXPECT_FALSE(rvp2().Visible()) << "topic " << G().CurItem << " opened";
  EXPECT_TRUE(rvp1().HasFocus());
  // Once a line is chosen, Enter opens it.
  Press(vk::kDown);
  Press(vk::kReturn, 13);
  ASSERT_TRUE(rvp2().Visible());
  EXPECT_EQ(G().CurItem, 2);
}

TEST_F(TopicPanesTest, TheRightButtonMarksAndUnmarksMarkableTopics) {
  ClickTopic(2, platform::kRightButton);
  EXPECT_EQ(Flag(2), lumeran::kTopicMarked);
  EXPECT_TRUE(G().RightClickPending);
  EXPECT_EQ(TitleColours(2), "BB");
  EXPECT_EQ(rvp1().SelLength(), 0);
  EXPECT_FALSE(rvp2().Visible());

  ClickTopic(6, platform::kRightButton);
  EXPECT_EQ(Flag(6), lumeran::kTopicMarked);
  // In marking mode a left click toggles instead of opening.
  ClickTopic(2);
  EXPECT_EQ(Flag(2), lumeran::kTopicMarkable);
  EXPECT_EQ(TitleColours(2), "nn");
  EXPECT_TRUE(G().RightClickPending);
  EXPECT_EQ(rvp1().SelLength(), 0);
  EXPECT_FALSE(rvp2().Visible());

  // Unmarking the last mark ends marking mode; the line stays selected.
  ClickTopic(6, platform::kRightButton);
  EXPECT_EQ(Flag(6), lumeran::kTopicMarkable);
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_EQ(TitleColours(6), "nn");
  EXPECT_EQ(rvp1().SelStart(), LineStart(6) + 1);
  EXPECT_GT(rvp1().SelLength(), 0);
  // A left click opens topics again.
  ClickTopic(6);
  EXPECT_TRUE(rvp2().Visible());
}

TEST_F(TopicPanesTest, PlainTopicsAndHeadingsCannotBeMarked) {
  for (int t : {4, 1, 5}) {
    SCOPED_TRACE(t);
    ClickTopic(t, platform::kRightButton);
    EXPECT_EQ(Flag(t), lumeran::kTopicPlain);
    EXPECT_FALSE(G().RightClickPending) << "marking mode ends at once";
    EXPECT_EQ(TitleColours(t).find('B'), std::string::npos);
    EXPECT_FALSE(rvp2().Visible());
  }
}

TEST_F(TopicPanesTest, EnterInMarkingModeGoesToTheExerciseNotToTheTopic) {
  ClickTopic(3, platform::kRightButton);
  ASSERT_TRUE(G().RightClickPending);
  Press(vk::kReturn, 13);
  EXPECT_FALSE(rvp2().Visible());
  EXPECT_TRUE(G().TopicMode);
}

TEST_F(TopicPanesTest, EscClearsTheMarksFirstAndThenLeavesTheSection) {
  ClickTopic(2, platform::kRightButton);
  ClickTopic(6, platform::kRightButton);
  ClickTopic(3, platform::kRightButton);
  const int caret = rvp1().SelStart();
  // The key help in the message bar goes first.
  Press(vk::kF2);
  ASSERT_TRUE(e().RDOS.Visible());
  Press(vk::kEscape, 27);
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_EQ(Flag(2), lumeran::kTopicMarked);

  Press(vk::kEscape, 27);
  for (int t : {2, 3, 6}) EXPECT_EQ(Flag(t), lumeran::kTopicMarkable) << t;
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_TRUE(rvp1().Visible());
  EXPECT_EQ(rvp1().Text(), G().VanPhamIndexText);
  for (int t : {2, 3, 6}) EXPECT_EQ(TitleColours(t), "nn") << t;
  EXPECT_EQ(TitleColours(1), "hh");
  EXPECT_EQ(rvp1().SelStart(), caret);
  EXPECT_TRUE(rvp1().HasFocus());

  Press(vk::kEscape, 27);
  EXPECT_FALSE(rvp1().Visible());
  EXPECT_FALSE(e().Frame1.Visible());
  EXPECT_FALSE(G().TopicMode);
  EXPECT_TRUE(e().but3.HasFocus());
}

TEST_F(TopicPanesTest, EscInTheIndexWaitsWhileAPopUpIsShown) {
  for (RichTextBox* popup : {&e().RHD, &e().RTD}) {
    SCOPED_TRACE(popup->Name());
    popup->SetVisible(true);
    rvp1().SetFocus();
    Press(vk::kEscape, 27);
    EXPECT_TRUE(rvp1().Visible());
    popup->SetVisible(false);
  }
}

TEST_F(TopicPanesTest, AWordOfTheTopicIsLookedUpAndHeardAgain) {
  ClickTopic(2);
  ASSERT_TRUE(rvp2().Visible());
  // "Mạo từ\rWe walk to school.\r..."
  const int walk = static_cast<int>(rvp2().Text().find("walk"));
  // A right click with no current word says nothing.
  const std::size_t before = env().engine().Calls().size();
  env().ClickChar(rvp2(), walk + 1, platform::kRightButton);
  EXPECT_EQ(env().engine().Calls().size(), before);

  env().ClickChar(rvp2(), walk + 1);
  EXPECT_EQ(G().CurWord, "walk");
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_NE(e().RHD.Text().find(X1("đi bộ")), Bytes::npos);
  // A Vietnamese word is not looked up.
  Press(vk::kShift);
  ASSERT_FALSE(e().RHD.Visible());
  env().ClickChar(rvp2(), 1);
  EXPECT_FALSE(e().RHD.Visible());
}

// A click anywhere inside a word of a topic, from just before its first
// letter to just after its last, takes the whole word the pane shows, on
// lines that follow the topic's marks (a red word, a blue line) as well as
// at a line's start and after a comma.
class TopicWordsOnScreen : public StudyTest, public ::testing::WithParamInterface<testsupport::ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    fs::copy(StudyFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    ClickControl(e().but3);
    ASSERT_TRUE(e().RVP1.Visible());
  }
  void OpenTopic(int t) {
    RichTextBox& index = e().RVP1;
    const int at = (t <= 1 ? 0 : lumeran::Lists().ItemEnd[static_cast<std::size_t>(t - 1)]) + 5;
    index.SetSelStart(at);
    env().ClickChar(index, at);
    ASSERT_TRUE(e().RVP2.Visible());
  }
};

TEST_P(TopicWordsOnScreen, AClickInsideAWordTakesTheWholeWordShown) {
  struct Case {
    int topic;
    std::vector<std::string> words;  // the body's words, in order
  };
  const Case cases[] = {{2, {"We", "walk", "to", "school", "My", "friend", "walks", "with", "me"}},
                        {6, {"If", "it", "is", "hot", "we", "walk"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    OpenTopic(c.topic);
    RichTextBox& topic = e().RVP2;
    const Bytes shown = topic.Text();
    std::size_t from = shown.find('\r');
    for (const std::string& word : c.words) {
      const std::size_t start = shown.find(word, from);
      ASSERT_NE(start, Bytes::npos) << word;
      from = start + word.size();
      for (std::size_t k = 0; k <= word.size(); ++k) {
        SCOPED_TRACE(word + " at " + std::to_string(k));
        env().ClickChar(topic, static_cast<int>(start + k));
        EXPECT_EQ(topic.SelText(), word);  // the look-up may put a word's headword into CurWord
      }
    }
    Press(vk::kEscape, 27);
    if (e().RVP2.Visible()) Press(vk::kEscape, 27);
    ASSERT_FALSE(e().RVP2.Visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, TopicWordsOnScreen,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));

TEST_F(TopicPanesTest, CtrlInTheTopicShowsTheSecondDictionaryUntilReleased) {
  ClickTopic(2);
  const int walk = static_cast<int>(rvp2().Text().find("walk"));
  rvp2().SetSelStart(walk + 1);
  env().KeyDown(vk::kControl);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_NE(e().RDOS.Text().find(X1("đi bộ")), Bytes::npos);
  env().KeyUp(vk::kControl);
  env().Pump();
  EXPECT_FALSE(e().RDOS.Visible());
}

}  // namespace
