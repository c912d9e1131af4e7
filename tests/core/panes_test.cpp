// Pane services: a section pane centred in its frame, closing it, the Esc
// chain that closes one pop-up per Esc before a pane may be left, and the
// two pointer moves to the park point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "pane_services_env.h"
#include "platform/runtime.h"

namespace {

using lumeran::G;
using panetest::PaneServicesTest;
using platform::RichTextBox;

class PanesTest : public PaneServicesTest {};

struct PaneGeometry {
  const char* name;
  double screen_w;
  std::int32_t screen_h;
  int pct;
  double top, left, height, width;                   // the pane
  double f_top, f_left, f_height, f_width;           // its frame
};

class OpenPaneGeometry : public PaneServicesTest, public ::testing::WithParamInterface<PaneGeometry> {};

TEST_P(OpenPaneGeometry, CentresThePaneInsideAFrameOnePercentOfTheScreenWider) {
  const PaneGeometry& c = GetParam();
  G().ScreenW = c.screen_w;
  G().ScreenH = c.screen_h;
  G().PaneWidthPct = c.pct;
  lumeran::OpenPane(e().R2, e().Frame1);
  EXPECT_EQ(e().R2.Top(), c.top);
  EXPECT_EQ(e().R2.Left(), c.left);
  EXPECT_EQ(e().R2.Height(), c.height);
  EXPECT_EQ(e().R2.Width(), c.width);
  EXPECT_EQ(e().Frame1.Top(), c.f_top);
  EXPECT_EQ(e().Frame1.Left(), c.f_left);
  EXPECT_EQ(e().Frame1.Height(), c.f_height);
  EXPECT_EQ(e().Frame1.Width(), c.f_width);
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OpenPaneGeometry,
    ::testing::Values(
        // (11174 - 8939) / 2 = 1117.5 goes to the even 1118.
        PaneGeometry{"s1024x768", 15360, 11174, 76, 1118, 1843, 8939, 11674, 1006, 1689, 9162, 11981},
        // (11165 - 8932) / 2 = 1116.5 goes to the even 1116.
        PaneGeometry{"half_to_even_down", 15360, 11165, 76, 1116, 1843, 8932, 11674, 1004, 1689, 9155, 11981},
        PaneGeometry{"s800x600", 12000, 8730, 85, 873, 900, 6984, 10200, 786, 780, 7159, 10440}),
    [](const ::testing::TestParamInfo<PaneGeometry>& i) { return std::string(i.param.name); });

TEST_F(PanesTest, OpeningAPaneThatCannotTakeTheFocusStillShowsIt) {
  e().RVP2.SetEnabled(false);
  EXPECT_NO_THROW(lumeran::OpenPane(e().RVP2, e().Frame3));
  EXPECT_TRUE(e().RVP2.Visible());
  EXPECT_TRUE(e().Frame3.Visible());
  EXPECT_FALSE(e().RVP2.HasFocus());
}

TEST_F(PanesTest, ClosingAnyPaneTakesTheBarAndThePopupDownToo) {
  struct Case {
    RichTextBox* pane;
    platform::Frame* frame;
  };
  const Case cases[] = {{&e().R2, &e().Frame1}, {&e().RVP2, &e().Frame3}, {&e().Rchon, &e().Frame2}};
  const double normal_top = e().RDOS.Top();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane->Name());
    lumeran::OpenPane(*c.pane, *c.frame);
    lumeran::ShowHelpRDOS(*c.pane);
    ASSERT_TRUE(e().RDOS.Visible());
    ASSERT_EQ(e().RDOS.Top(), 0);
    e().RHD.SetVisible(true);
    e().Rnen.SetVisible(true);
    lumeran::ClosePane(*c.pane, *c.frame);
    EXPECT_FALSE(c.pane->Visible());
    EXPECT_FALSE(c.frame->Visible());
    EXPECT_FALSE(e().RDOS.Visible());
    EXPECT_EQ(e().RDOS.Top(), normal_top);  // back at its place above the frame
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_FALSE(e().Rnen.Visible());
  }
}

// ---- the Esc chain -------------------------------------------------------------

class EscChainTest : public PaneServicesTest {
 protected:
  EscChainTest() { lumeran::OpenPane(e().R2, e().Frame1); }
  void ShowBar() {
    lumeran::ShowHelpRDOS(e().R2);
    ASSERT_TRUE(e().RDOS.Visible());
  }
  // The names of the visible items among those the chain closes.
  std::vector<std::string> VisibleItems() {
    std::vector<std::string> v;
    for (RichTextBox* p :
         {&e().Rxep, &e().RDOS, &e().RTD, &e().RVP2, &e().RHDBT, &e().RHD, &e().Rsai, &e().RABCD, &e().RDT})
      if (p->Visible()) v.push_back(p->Name());
    return v;
  }
};

TEST_F(EscChainTest, BarThenPopupThenNothingLeftSoTheLessonMayBeLeft) {
  ShowBar();
  e().RHD.SetVisible(true);
  EXPECT_TRUE(lumeran::CloseTopPopup(e().R2));
  EXPECT_EQ(VisibleItems(), std::vector<std::string>{"RHD"});
  EXPECT_TRUE(e().R2.HasFocus());
  EXPECT_TRUE(lumeran::CloseTopPopup(e().R2));
  EXPECT_TRUE(VisibleItems().empty());
  EXPECT_TRUE(e().R2.HasFocus());
  EXPECT_FALSE(lumeran::CloseTopPopup(e().R2));
  EXPECT_TRUE(e().R2.Visible());  // leaving is the caller's business
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(EscChainTest, EachEscClosesExactlyOneItemInTheChainsOrder) {
  ShowBar();
  e().RTD.SetVisible(true);
  e().RHDBT.SetVisible(true);
  e().Rnen2.SetVisible(true);
  e().RHD.SetVisible(true);
  const std::vector<std::vector<std::string>> after = {
      {"RTD", "RHDBT", "RHD"}, {"RHDBT", "RHD"}, {"RHD"}, {}};
  for (const auto& expected : after) {
    EXPECT_TRUE(lumeran::CloseTopPopup(e().R2));
    EXPECT_EQ(VisibleItems(), expected);
  }
  EXPECT_FALSE(e().Rnen2.Visible());  // the hint box went with its red frame
  EXPECT_FALSE(lumeran::CloseTopPopup(e().R2));
}

TEST_F(EscChainTest, TheWordOrderExerciseComesFirstWhateverElseIsVisible) {
  e().Rxep.SetVisible(true);
  ShowBar();
  e().RTD.SetVisible(true);
  e().RHDBT.SetVisible(true);
  e().RHD.SetVisible(true);
  EXPECT_TRUE(lumeran::CloseTopPopup(e().R2));
  // Leaving the exercise never closes the headword pane or the hint box:
  // had the chain started anywhere else, one of them would be gone.
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_TRUE(e().RHDBT.Visible());
}

TEST_F(EscChainTest, ATopicOpenedFromAnExerciseClosesBeforeTheHintBox) {
  e().RVP2.SetVisible(true);
  e().RHDBT.SetVisible(true);
  EXPECT_TRUE(lumeran::CloseTopPopup(e().RVP2));
  EXPECT_TRUE(e().RHDBT.Visible());
}

TEST_F(EscChainTest, ThePopupClosesBeforeTheExercisePaneBeneathIt) {
  for (RichTextBox* pane : {&e().Rsai, &e().RABCD, &e().RDT}) {
    SCOPED_TRACE(pane->Name());
    pane->SetVisible(true);
    e().RHD.SetVisible(true);
    EXPECT_TRUE(lumeran::CloseTopPopup(*pane));
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_TRUE(pane->Visible());
    // The next Esc leaves the exercise (the chain's last items).
    EXPECT_TRUE(lumeran::CloseTopPopup(*pane));
    pane->SetVisible(false);
  }
}

TEST_F(EscChainTest, ThePaneGetsTheFocusBackAndAHiddenPaneIsNoFailure) {
  e().RVP1.SetVisible(true);
  e().RVP1.SetFocus();
  EXPECT_FALSE(lumeran::CloseTopPopup(e().R2));
  EXPECT_TRUE(e().R2.HasFocus());
  e().RHD.SetVisible(true);
  bool closed = false;
  EXPECT_NO_THROW(closed = lumeran::CloseTopPopup(e().RN2));  // RN2 is hidden
  EXPECT_TRUE(closed);
  EXPECT_FALSE(e().RHD.Visible());
}

// ---- the park point --------------------------------------------------------------

struct ParkCase {
  double screen_w;
  QPoint park;
  QPoint aside;  // where the curtain's right click lands
};

class ParkPoint : public PaneServicesTest, public ::testing::WithParamInterface<ParkCase> {
 protected:
  // The width tier and the text area of a screen that wide.
  void SetUp() override {
    G().ScreenW = GetParam().screen_w;
    lumeran::SetScreenMetrics();
    lumeran::ComputeTextArea();
  }
};

TEST_P(ParkPoint, FollowsTheScreenWidthTier) {
  lumeran::ParkCursor();
  ASSERT_FALSE(env_.rt().CursorHistory().empty());
  EXPECT_EQ(env_.rt().CursorHistory().back(), GetParam().park);
}

// At a fifth of the park point's x and twice its y, unless that would not lie
// left of the panes' frames: then halfway between the window's edge and them.
TEST_P(ParkPoint, RightClickAsideClicksLeftOfThePanesThenParks) {
  const ParkCase& c = GetParam();
  const double frame_left_px =
      (G().TextAreaLeft - platform::Round(c.screen_w / 100)) / 15.0 + platform::Form::ClientOrigin().x();
  EXPECT_LT(c.aside.x(), frame_left_px);
  RichTextBox& under = e().R1;
  under.Move(0, 0, 4000, 4000);
  under.SetVisible(true);
  struct Press {
    bool down;
    int button;
    double x, y;
  };
  std::vector<Press> got;
  under.MouseDown = [&](int b, int, double x, double y) { got.push_back({true, b, x, y}); };
  under.MouseUp = [&](int b, int, double x, double y) { got.push_back({false, b, x, y}); };

  lumeran::RightClickAside();
  const auto& moves = env_.rt().CursorHistory();
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[moves.size() - 2], c.aside);
  EXPECT_EQ(moves.back(), c.park);
  // The click is simulated input: nothing has arrived yet.
  EXPECT_TRUE(got.empty());
  env_.Pump();
  // The control under the point got a right press and release there (in
  // twips from its corner), and nothing else.
  const QPointF client = c.aside - platform::Form::ClientOrigin();
  ASSERT_EQ(got.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(got[i].down, i == 0);
    EXPECT_EQ(got[i].button, platform::kRightButton);
    EXPECT_DOUBLE_EQ(got[i].x, client.x() * 15);
    EXPECT_DOUBLE_EQ(got[i].y, client.y() * 15);
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, ParkPoint,
                         ::testing::Values(
                             // 800 pixels: (80, 100) would fall into the pane (its frame starts at 56).
                             ParkCase{12000, {400, 50}, {28, 100}}, ParkCase{15000, {400, 50}, {80, 100}},
                             ParkCase{15001, {512, 55}, {102, 110}}, ParkCase{15360, {512, 55}, {102, 110}},
                             ParkCase{15560, {512, 55}, {102, 110}},
                             // (122, 140) would touch the frame, which starts at 118.
                             ParkCase{15561, {612, 70}, {59, 140}}, ParkCase{28800, {612, 70}, {122, 140}},
                             ParkCase{76800, {612, 70}, {122, 140}}));

}  // namespace
