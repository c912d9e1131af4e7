// Nothing of a closed section stays on the screen: its panes and their red
// frames (the dictation's frame, the hint box's, the word pop-up's) are put
// away when it closes, so that the next section shows nothing of them over
// or beside its own panes, on both designed screens.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <vector>

#include "core/reading_lists.h"
#include "exercises/exercise_engine.h"
#include "exercises/kinds_env.h"
#include "lessons/dictation.h"
#include "lessons/structure_topics.h"
#include "main_window/form_e.h"
#include "support/sample_folder.h"

namespace {

using kindstest::KindsTest;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

// A control's place in the window, in pixels.
QRect Pixels(const platform::Control& c) {
  const double px = platform::kTwipsPerPixel;
  return QRect(static_cast<int>(c.Left() / px), static_cast<int>(c.Top() / px), static_cast<int>(c.Width() / px),
               static_cast<int>(c.Height() / px));
}

// What the learner sees: the red pixels of the window outside the given
// controls (the panes on show, whose own text may be red) and outside the
// message bar (its key help names the keys in red). None belongs to
// anything on show.
int RedOutside(testsupport::ProgramEnv& env, const std::vector<const platform::Control*>& shown) {
  env.Pump();
  lumeran::FormE& e = lumeran::E();
  const QImage shot = e.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> skip;
  for (const platform::Control* c : shown) skip.push_back(Pixels(*c));
  if (e.RDOS.Visible()) skip.push_back(Pixels(e.RDOS));
  int red = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) != qRgb(255, 0, 0)) continue;
      bool inside = false;
      for (const QRect& r : skip) inside = inside || r.contains(x, y);
      if (!inside) ++red;
    }
  }
  return red;
}

// The learner's click on a control's middle.
void ClickControl(testsupport::ProgramEnv& env, platform::Control& c, int button = platform::kLeftButton) {
  const QPointF middle(c.Width() / 30.0, c.Height() / 30.0);
  env.Press(c, middle, button);
  env.Release(c, middle, button);
}

// The question pane on show, if any.
const RichTextBox* QuestionPane() {
  lumeran::FormE& e = lumeran::E();
  for (const RichTextBox* p : {&e.RDT, &e.RABCD, &e.Rsai, &e.Rxep})
    if (p->Visible()) return p;
  return nullptr;
}

// The sample content, as the learner meets it.
class ClosedSectionsOnTheSample : public ::testing::TestWithParam<testsupport::ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    testsupport::CopySampleFolder(env_->dir().path());
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
  }
  lumeran::FormE& e() { return E(); }
  void Type(int key_code, int ascii = -1) { env_->Key(key_code, ascii); }

  // A dictation of "My Family" (the reading list's fourth line), ended by
  // Esc once nothing stands over its pane; back in the list, then in the
  // menu.
  void DictateAndLeave() {
    ClickControl(*env_, e().but1);
    RichTextBox& list = e().R1;
    ASSERT_TRUE(list.Visible());
    const int line4 = lumeran::Lists().ItemEnd[3] + 3;
    list.SetSelStart(line4);
    env_->ClickChar(list, line4, platform::kRightButton);
    ASSERT_TRUE(e().Rviet.Visible());
    ASSERT_TRUE(e().Rnen3.Visible());
    for (int k = 0; k < 5 && e().Rviet.Visible(); ++k) Type(vk::kEscape, 27);
    ASSERT_FALSE(e().Rviet.Visible());
    EXPECT_EQ(RedOutside(*env_, {&list}), 0) << "in the list";
    Type(vk::kEscape, 27);
    ASSERT_FALSE(list.Visible());
    EXPECT_EQ(RedOutside(*env_, {}), 0) << "in the menu";
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_P(ClosedSectionsOnTheSample, AFinishedDictationLeavesNoFrameBesideTheNextExercise) {
  DictateAndLeave();
  // The first unit's first exercise, from its list.
  ClickControl(*env_, e().But(10));
  ASSERT_TRUE(e().RN1.HasFocus());
  Type(vk::kReturn, 13);
  for (int q = 1; q <= 2; ++q) {
    SCOPED_TRACE(q);
    const RichTextBox* pane = QuestionPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(RedOutside(*env_, {pane}), 0);
    env_->ClickChar(const_cast<RichTextBox&>(*pane), G().NextStart + 2);
  }
}

TEST_P(ClosedSectionsOnTheSample, AFinishedDictationLeavesNoFrameBesideATopicExercise) {
  DictateAndLeave();
  ClickControl(*env_, e().but3);
  RichTextBox& index = e().RVP1;
  ASSERT_TRUE(index.Visible());
  // The first markable topic marked with the right button, its exercise
  // started with Enter.
  int t = 1;
  while (t < lumeran::kTopicCount && lumeran::VanPham().VPFlag[static_cast<std::size_t>(t)] != 1) ++t;
  const int line = lumeran::Lists().ItemEnd[static_cast<std::size_t>(t - 1)] + 5;
  index.SetSelStart(line);
  env_->ClickChar(index, line, platform::kRightButton);
  ASSERT_TRUE(G().RightClickPending);
  Type(vk::kReturn, 13);
  const RichTextBox* pane = QuestionPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(RedOutside(*env_, {pane}), 0);
}

// A word the learner typed, clicked for its entry, and the dictation then
// ended with the pop-up still open, by Down past the last sentence or by
// Right typing the last character: back in the list, nothing of the
// pop-up shows.
TEST_P(ClosedSectionsOnTheSample, ADictationEndedWithItsPopUpOpenTakesThePopUpAway) {
  for (const int key : {vk::kDown, vk::kRight}) {
    SCOPED_TRACE(key);
    if (!e().R1.Visible()) ClickControl(*env_, e().but1);
    RichTextBox& list = e().R1;
    ASSERT_TRUE(list.Visible());
    const int line4 = lumeran::Lists().ItemEnd[3] + 3;
    list.SetSelStart(line4);
    env_->ClickChar(list, line4, platform::kRightButton);
    RichTextBox& pane = e().Rviet;
    ASSERT_TRUE(pane.Visible());
    // The last sentence; its first word typed with Right, then clicked.
    for (int k = 0; k < 40 && lumeran::Dictation().DictSentIdx < G().SentenceCount - 1; ++k) Type(vk::kDown);
    ASSERT_TRUE(pane.Visible());
    Type(vk::kRight);
    Type(vk::kRight);
    env_->ClickChar(pane, 1);
    ASSERT_TRUE(e().RHD.Visible());
    for (int k = 0; k < 200 && pane.Visible(); ++k) Type(key);
    ASSERT_FALSE(pane.Visible());
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_EQ(RedOutside(*env_, {&list}), 0);
  }
}

// The hint box and the word pop-up of a question, each left open when the
// learner leaves the exercise: back in the list and in the menu nothing of
// them shows.
class ClosedSectionsTest : public KindsTest, public ::testing::WithParamInterface<testsupport::ScreenSize> {
 protected:
  void SetUp() override { SetUpOnScreen(GetParam().w, GetParam().h); }
};

TEST_P(ClosedSectionsTest, LeavingAnExerciseTakesItsHintBoxAndPopUpAway) {
  struct Case {
    const char* name;
    int button;  // a click with it on a word of the question shows the box
    RichTextBox* box;
  };
  const Case cases[] = {{"hint box", platform::kRightButton, &e().RHDBT},
                        {"word pop-up", platform::kLeftButton, &e().RHD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ask(kindstest::kTwoBlanks);
    RichTextBox& pane = e().RDT;
    ASSERT_TRUE(pane.Visible());
    env().ClickChar(pane, Find(pane, "river") + 1, c.button);
    ASSERT_TRUE(c.box->Visible());
    for (int k = 0; k < 4 && pane.Visible(); ++k) Type(vk::kEscape, 27);
    ASSERT_FALSE(pane.Visible());
    EXPECT_FALSE(c.box->Visible());
    EXPECT_EQ(RedOutside(env(), {&e().RN1}), 0) << "in the list";
    Type(vk::kEscape, 27);
    ASSERT_FALSE(e().RN1.Visible());
    EXPECT_EQ(RedOutside(env(), {}), 0) << "in the menu";
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, ClosedSectionsOnTheSample,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));
INSTANTIATE_TEST_SUITE_P(Designed, ClosedSectionsTest,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));

}  // namespace
