// What a learner sees at a glance on the sample content, on each designed
// screen: the topic index's titles in one column and its headings off the
// pane's border, the headword list and the study guide off the border too,
// and a reading list that shows its top line whole when it comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/reading_lists.h"
#include "lessons/structure_topics.h"
#include "reading_env.h"
#include "support/sample_folder.h"

namespace {

using namespace readingtest;
using testsupport::ScreenSize;

// The list panes' margin in pixels, right of the pane's left edge.
constexpr double kMarginPx = lumeran::kListIndentTwips / platform::kTwipsPerPixel;

class SampleLayoutTest : public ReadingTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    testsupport::CopySampleFolder(env_->dir().path());
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }

  // x (pane pixels) where the character at pos starts.
  static double X(const RichTextBox& pane, int pos) { return pane.CharToPixel(pos).x(); }

  // The topic index as it stands: every numbered line's title starts in one
  // column, and goes on there when it wraps; every heading starts off the
  // border.
  void ExpectIndexLayout() {
    RichTextBox& index = e().RVP1;
    const lumeran::ListTables& lists = lumeran::Lists();
    const Bytes text = index.Text();
    ASSERT_EQ(text, lists.ListText);
    double column = -1;
    int numbered = 0;
    for (int t = 1; t <= lumeran::kTopicCount; ++t) {
      const int start = t == 1 ? 0 : lists.ItemEnd[static_cast<std::size_t>(t - 1)];
      const int end = lists.ItemEnd[static_cast<std::size_t>(t)] - 1;  // its CR
      const std::size_t tabs = text.find("\t\t", static_cast<std::size_t>(start));
      if (text[static_cast<std::size_t>(start)] != ' ' || tabs == Bytes::npos || static_cast<int>(tabs) > end) {
        EXPECT_GE(X(index, start), kMarginPx) << "heading of topic " << t;
        continue;
      }
      ++numbered;
      const int title = static_cast<int>(tabs) + 2;
      if (column < 0) column = X(index, title);
      EXPECT_NEAR(X(index, title), column, 0.5) << "the title of topic " << t;
      const double first_line = index.LineBounds(title).top;
      for (int p = title + 1; p < end; ++p) {
        if (index.LineBounds(p).top == first_line) continue;
        EXPECT_NEAR(X(index, p), column, 0.5) << "the wrapped title of topic " << t;
        break;
      }
    }
    EXPECT_GT(numbered, 300);
  }

  // The line at the top of a scrolled list pane shows whole: it starts no
  // higher than the pane's text area (inside its one-pixel border).
  void ExpectTopLineWhole(RichTextBox& pane) {
    ASSERT_GT(pane.FirstVisibleLine(), 0) << "the list did not scroll";
    const int at_top = pane.PixelToChar(QPointF(40, 2));
    EXPECT_GE(pane.LineBounds(at_top).top, platform::kTwipsPerPixel - 0.01)
        << "the top line (at " << at_top << ") is cut";
  }
};

TEST_P(SampleLayoutTest, TheTopicIndexShowsItsTitlesInOneColumnAndItsHeadingsOffTheBorder) {
  ClickControl(e().but3);
  RichTextBox& index = e().RVP1;
  ASSERT_TRUE(index.Visible());
  {
    SCOPED_TRACE("opened");
    ExpectIndexLayout();
  }
  // Esc with a topic marked draws the index again.
  int topic = 1;
  while (lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)] != lumeran::kTopicMarkable) ++topic;
  const int at = lumeran::Lists().ItemEnd[static_cast<std::size_t>(topic - 1)] + 5;
  index.SetSelStart(at);
  env().ClickChar(index, at, platform::kRightButton);
  ASSERT_EQ(lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)], lumeran::kTopicMarked);
  for (int i = 0; i < 3 && G().RightClickPending; ++i) Type(vk::kEscape, 27);
  ASSERT_TRUE(index.Visible());
  ASSERT_EQ(lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)], lumeran::kTopicMarkable);
  SCOPED_TRACE("drawn again");
  ExpectIndexLayout();
}

TEST_P(SampleLayoutTest, TheHeadwordListStandsOffTheBorder) {
  OpenReadingList();
  ASSERT_TRUE(e().R1.HasFocus());
  Type('W', 'w');
  RichTextBox& headwords = e().RTD;
  ASSERT_TRUE(headwords.Visible());
  const int line = headwords.SelStart();
  ASSERT_EQ(headwords.SelText(), "w");
  EXPECT_GE(X(headwords, line), kMarginPx);
  // A click on a line still finds its first character.
  EXPECT_EQ(headwords.PixelToChar(headwords.CharToPixel(line)), line);
}

TEST_P(SampleLayoutTest, TheStudyGuideStandsOffTheBorder) {
  ClickControl(e().but9);
  RichTextBox& guide = e().Rcachhoc;
  ASSERT_TRUE(guide.Visible());
  const Bytes text = guide.Text();
  ASSERT_GT(text.size(), 1000u);
  int paragraphs = 0;
  for (std::size_t p = 0; p < text.size(); p = text.find('\r', p) + 1) {
    if (text[p] != '\r') {
      ++paragraphs;
      EXPECT_GE(X(guide, static_cast<int>(p)), kMarginPx) << "the paragraph at " << p;
    }
    if (text.find('\r', p) == Bytes::npos) break;
  }
  EXPECT_GT(paragraphs, 20);
}

// The two ways back to a reading list whose caret stands far down.
class ReadingListReturns : public SampleLayoutTest {
 public:
  void LeaveAndReopen() {
    for (int i = 0; i < 3 && e().R1.Visible(); ++i) Type(vk::kEscape, 27);
    ASSERT_FALSE(e().R1.Visible());
    OpenReadingList();
  }
  void OpenAndCloseTheLesson() {
    Type(vk::kReturn, 13);
    ASSERT_TRUE(e().R2.Visible());
    Type(vk::kEscape, 27);
    ASSERT_FALSE(e().R2.Visible());
  }
};

TEST_P(ReadingListReturns, ShowingItsTopLineWhole) {
  struct Case {
    const char* name;
    void (ReadingListReturns::*come_back)();
  };
  for (const Case& c : {Case{"reopened", &ReadingListReturns::LeaveAndReopen},
                        Case{"back from a lesson", &ReadingListReturns::OpenAndCloseTheLesson}}) {
    SCOPED_TRACE(c.name);
    OpenReadingList();
    RichTextBox& list = e().R1;
    ASSERT_TRUE(list.HasFocus());
    list.SetSelStart(0);
    for (int i = 0; i < 22; ++i) Type(vk::kDown);
    ASSERT_GT(G().CurItem, 20);
    (this->*c.come_back)();
    ASSERT_TRUE(list.Visible());
    ExpectTopLineWhole(list);
    for (int i = 0; i < 3 && list.Visible(); ++i) Type(vk::kEscape, 27);
  }
}

const auto kDesignedScreens = ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768});
std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& i) {
  return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleLayoutTest, kDesignedScreens, ScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, ReadingListReturns, kDesignedScreens, ScreenName);

}  // namespace
