// The curtain transition over a pane that has just opened: where the two
// halves start on each screen-width tier, the 600 ms they stay closed, the
// steps by which they open (growing, then even), their unloading, the
// pointer's moves and the focus given to the pane at the end.
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <QObject>
#include <cmath>
#include <memory>
#include <vector>

#include "core/program.h"
#include "core/panes.h"
#include "main_window/curtain.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace {

using lumeran::E;
using lumeran::G;
namespace vk = platform::vk;

// Where both halves stand each time one of them is drawn.
struct Frame {
  double l1, t1, w1, h1;  // FC1
  double l2, t2, w2, h2;  // FC2
  std::int64_t at;
  bool operator==(const Frame& o) const {
    return l1 == o.l1 && t1 == o.t1 && w1 == o.w1 && h1 == o.h1 && l2 == o.l2 && t2 == o.t2 && w2 == o.w2 &&
           h2 == o.h2;
  }
};

class PaintRecorder : public QObject {
 public:
  PaintRecorder(platform::VirtualClock& clock, std::vector<Frame>& frames) : clock_(clock), frames_(frames) {}

 protected:
  bool eventFilter(QObject* painted, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) {
      lumeran::FormE& e = E();
      if (e.CurtainsLoaded() && e.FC1().Visible()) {
        const platform::CurtainPanel& a = e.FC1();
        const platform::CurtainPanel& b = e.FC2();
        Frame f{a.Left(), a.Top(), a.Width(), a.Height(), b.Left(), b.Top(), b.Width(), b.Height(), clock_.NowMs()};
        if (frames_.empty() || !(frames_.back() == f)) frames_.push_back(f);
        // Whichever half is drawn is dark blue at 100/255.
        const platform::CurtainPanel& p = painted == a.widget() ? a : b;
        ok_ = ok_ && p.Alpha() == 100 && p.BackColor() == 0x400000;
      }
    }
    return false;
  }

 public:
  bool ok_ = true;

 private:
  platform::VirtualClock& clock_;
  std::vector<Frame>& frames_;
};

struct TierCase {
  const char* name;
  int width_px, height_px;
  // The left half at the start (the pane lies at 1200, 900, 9000 x 6000).
  double top, left, width, height;
  double right_width;           // the right half, W \ 80 wider
  double middle;                // W \ 2: the right half's first left edge
  std::vector<double> phase1;   // the left half's widths after each growing step
  double even_step;             // s
  int even_steps;               // how many even steps follow
  QPoint spot;                  // the pointer while the curtain shows
  QPoint aside;                 // the click aside, left of the pane's frame
};

void PrintTo(const TierCase& c, std::ostream* os) { *os << c.name; }

class CurtainTest : public ::testing::TestWithParam<TierCase> {};

TEST_P(CurtainTest, TheHalvesCoverThePaneWaitThenSlideApartAndAreUnloaded) {
  const TierCase& c = GetParam();
  testsupport::ProgramEnv env(c.width_px, c.height_px);
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  lumeran::FormE& e = E();
  platform::RichTextBox& pane = e.R2;
  lumeran::OpenPane(pane, e.Frame2);
  pane.Move(1200, 900, 9000, 6000);
  e.but1.SetVisible(true);
  e.but1.SetFocus();

  std::vector<Frame> frames;
  PaintRecorder recorder(env.clock(), frames);
  e.FC1().widget()->installEventFilter(&recorder);
  e.FC2().widget()->installEventFilter(&recorder);
  // A key the learner presses meanwhile waits until the transition is over.
  std::vector<std::int64_t> delivered;
  pane.KeyDown = [&](int&, int) { delivered.push_back(env.clock().NowMs()); };
  const std::int64_t t0 = env.clock().NowMs();
  env.clock().At(t0 + 300, [&] { env.rt().InjectKey(vk::kF2, true); });
  const std::size_t moves_before = env.rt().CursorHistory().size();
  const auto shown = [&e] {
    int n = 0;
    for (const QWidget* w : e.widget()->findChildren<QWidget*>()) n += w->isVisibleTo(e.widget());
    return n;
  };
  const int shown_before = shown();

  lumeran::KeoMan(pane);

  ASSERT_GE(frames.size(), 3u);
  EXPECT_TRUE(recorder.ok_) << "alpha 100 and back colour &H400000 on both halves";
  // Both halves as first drawn.
  const Frame& first = frames[1];
  EXPECT_DOUBLE_EQ(first.l1, c.left);
  EXPECT_NEAR(first.t1, c.top, 1e-6);
  EXPECT_DOUBLE_EQ(first.w1, c.width);
  EXPECT_DOUBLE_EQ(first.h1, c.height);
  EXPECT_DOUBLE_EQ(first.l2, c.middle);
  EXPECT_EQ(first.t2, first.t1);
  EXPECT_DOUBLE_EQ(first.w2, c.right_width);
  EXPECT_DOUBLE_EQ(first.h2, c.height);
  // Then every drawing is one step: the left half narrower and the right
  // half further right by the same amount, nothing else moving.
  std::vector<double> widths;
  for (std::size_t n = 2; n < frames.size(); ++n) {
    const Frame& was = frames[n - 1];
    const Frame& now = frames[n];
    SCOPED_TRACE(n);
    EXPECT_EQ(now.l1, first.l1);
    EXPECT_EQ(now.t1, first.t1);
    EXPECT_EQ(now.h1, first.h1);
    EXPECT_EQ(now.w2, first.w2);
    EXPECT_DOUBLE_EQ(now.l2 - was.l2, was.w1 - now.w1);
    widths.push_back(now.w1);
  }
  ASSERT_EQ(widths.size(), c.phase1.size() + static_cast<std::size_t>(c.even_steps));
  EXPECT_EQ(std::vector<double>(widths.begin(), widths.begin() + static_cast<long>(c.phase1.size())), c.phase1);
  double w = c.phase1.back();
  for (std::size_t n = c.phase1.size(); n < widths.size(); ++n) {
    w -= c.even_step;
    EXPECT_DOUBLE_EQ(widths[n], w) << n;
  }
  // The left half is never left at zero width: it ends no wider than a step.
  EXPECT_GT(widths.back(), 0);
  EXPECT_LE(widths.back(), c.even_step);
  // Closed for 600 ms before the first step (give or take a frame's pacing).
  EXPECT_GE(frames[2].at - frames[1].at, 600);
  EXPECT_LE(frames[2].at - frames[1].at, 600 + 32);

  // The halves are gone, the pane has the focus, and the pointer went to the
  // corner, to the spot, to the click aside and back to the spot.
  EXPECT_FALSE(e.CurtainsLoaded());
  EXPECT_EQ(shown(), shown_before) << "nothing of the halves is left on the screen";
  EXPECT_TRUE(pane.HasFocus());
  const auto& moves = env.rt().CursorHistory();
  ASSERT_EQ(moves.size() - moves_before, 4u);
  EXPECT_EQ(moves[moves_before], QPoint(0, 0));
  EXPECT_EQ(moves[moves_before + 1], c.spot);
  EXPECT_EQ(moves[moves_before + 2], c.aside);
  EXPECT_EQ(moves[moves_before + 3], c.spot);
  // The right button was pressed (a simulated click, still queued).
  EXPECT_NE(platform::GetAsyncKeyState(2) & 1, 0);
  EXPECT_TRUE(delivered.empty());
  env.Pump();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_GT(delivered[0], t0 + 600);
}

INSTANTIATE_TEST_SUITE_P(
    Tiers, CurtainTest,
    ::testing::Values(
        // W = 12000, H = 8730: b = H / 40, no extra unit, u = 4880 \ 100 = 48.
        TierCase{"w12000", 800, 600, 900 + 8730.0 / 40, 1120, 4880, 6240, 5030, 6000,
                 {4640, 4160, 3440, 2480, 1280}, 42, 30, {400, 50}, {28, 100}},
        // W = 15360, H = 11174: b = H / 70, u = 6582 \ 100 = 65.
        TierCase{"w15360", 1024, 768, 900 + 11174.0 / 70, 1098, 6582, 6307, 6774, 7680,
                 {6257, 5607, 4632, 3332, 1707}, 56, 30, {512, 55}, {102, 110}},
        // W = 19200, H = 14899: b = H / 100, u = 8528 \ 100 + 19200 \ 60 = 405.
        TierCase{"w19200", 1280, 1024, 900 + 14899.0 / 100, 1072, 8528, 6384, 8768, 9600, {6503, 2453}, 81, 30,
                 {612, 70}, {122, 140}}),
    [](const ::testing::TestParamInfo<TierCase>& i) { return std::string(i.param.name); });

TEST(Curtain, APaneThatCannotTakeTheFocusStillEndsWithTheClickAside) {
  testsupport::ProgramEnv env(1024, 768);
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  lumeran::FormE& e = E();
  e.R2.Move(1200, 900, 9000, 6000);
  e.R2.SetVisible(false);
  const std::size_t moves_before = env.rt().CursorHistory().size();
  lumeran::KeoMan(e.R2);
  EXPECT_FALSE(e.CurtainsLoaded());
  EXPECT_FALSE(e.R2.HasFocus());
  EXPECT_EQ(env.rt().CursorHistory().size() - moves_before, 4u);
  EXPECT_EQ(env.rt().CursorHistory().back(), QPoint(512, 55));
}

// ---- the width tiers at their edges, in twips ------------------------------

// The halves and the pointer during one transition over a pane at
// (left, 900) of 9000 x 6000 twips on a screen W twips wide, 768 pixels high
// (ScreenH 11174).
struct CurtainRun {
  std::vector<Frame> frames;
  std::vector<QPoint> moves;
  std::int64_t took = 0;
};

CurtainRun CurtainOver(testsupport::ProgramEnv& env, double left) {
  lumeran::FormE& e = E();
  platform::RichTextBox& pane = e.R2;
  lumeran::OpenPane(pane, e.Frame2);
  pane.Move(left, 900, 9000, 6000);
  CurtainRun run;
  PaintRecorder recorder(env.clock(), run.frames);
  e.FC1().widget()->installEventFilter(&recorder);
  e.FC2().widget()->installEventFilter(&recorder);
  const std::size_t before = env.rt().CursorHistory().size();
  const std::int64_t t0 = env.clock().NowMs();
  lumeran::KeoMan(pane);
  run.took = env.clock().NowMs() - t0;
  const auto& all = env.rt().CursorHistory();
  run.moves.assign(all.begin() + static_cast<long>(before), all.end());
  EXPECT_TRUE(recorder.ok_);
  return run;
}

struct EdgeCase {
  const char* name;
  double screen_w;  // twips
  double b;         // how far below the pane's top the halves start
  double left, w0, right_width, middle;
  double after1, after2;  // the left half after the first two growing steps
  QPoint spot;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class CurtainEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CurtainEdges, TheTierDecidesTheDropTheUnitAndThePointerSpot) {
  const EdgeCase& c = GetParam();
  testsupport::ProgramEnv env(1024, 768);
  platform::screen::SetSizeForTesting(c.screen_w, 768 * 15.0);
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  ASSERT_EQ(G().ScreenW, c.screen_w);
  ASSERT_EQ(G().ScreenH, 11174);
  const CurtainRun run = CurtainOver(env, 1200);

  ASSERT_GE(run.frames.size(), 4u);
  const Frame& first = run.frames[1];
  EXPECT_NEAR(first.t1, 900 + c.b, 1e-6);
  EXPECT_DOUBLE_EQ(first.l1, c.left);
  EXPECT_DOUBLE_EQ(first.w1, c.w0);
  EXPECT_DOUBLE_EQ(first.l2, c.middle);
  EXPECT_DOUBLE_EQ(first.w2, c.right_width);
  EXPECT_DOUBLE_EQ(run.frames[2].w1, c.after1);
  EXPECT_DOUBLE_EQ(run.frames[3].w1, c.after2);
  // The growing steps (at most 16), then even ones while the left half is
  // wider than one; it never reaches zero.
  std::vector<double> steps;
  for (std::size_t n = 2; n < run.frames.size(); ++n) steps.push_back(run.frames[n - 1].w1 - run.frames[n].w1);
  const double unit = c.w0 - c.after1;
  std::size_t growing = 0;
  while (growing < steps.size() && steps[growing] == unit * static_cast<double>(growing + 1)) ++growing;
  EXPECT_LE(growing, 16u);
  ASSERT_LT(growing, steps.size());
  const double even = std::floor(run.frames[growing + 1].w1 / 30);  // the width is whole here
  for (std::size_t n = growing; n < steps.size(); ++n) EXPECT_EQ(steps[n], even) << n;
  EXPECT_GT(run.frames.back().w1, 0);
  EXPECT_LE(run.frames.back().w1, even);

  ASSERT_EQ(run.moves.size(), 4u);
  EXPECT_EQ(run.moves[0], QPoint(0, 0));
  EXPECT_EQ(run.moves[1], c.spot);
  EXPECT_EQ(run.moves[3], c.spot);
  EXPECT_FALSE(E().CurtainsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CurtainEdges,
    ::testing::Values(
        // b = H / 40; c = 80, d = 150, u = 4880 \ 100 = 48.
        EdgeCase{"w12000", 12000, 11174.0 / 40, 1120, 4880, 5030, 6000, 4640, 4160, {400, 50}},
        // Still the lowest tier: c = 100, d = 187, u = 64.
        EdgeCase{"w15000", 15000, 11174.0 / 40, 1100, 6400, 6587, 7500, 6080, 5440, {400, 50}},
        // One twip more: b = H / 70 and the spot moves; W \ 2 = 7500.
        EdgeCase{"w15001", 15001, 11174.0 / 70, 1100, 6400, 6587, 7500, 6080, 5440, {512, 55}},
        // The top of the middle tier: c = 103, d = 194, u = 66, no extra unit.
        EdgeCase{"w15560", 15560, 11174.0 / 70, 1097, 6683, 6877, 7780, 6353, 5693, {512, 55}},
        // One twip more: b = H / 100, u = 66 + 15561 \ 60 = 325.
        EdgeCase{"w15561", 15561, 11174.0 / 100, 1097, 6683, 6877, 7780, 5058, 1808, {612, 70}}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

// ---- a left half too narrow for the steps ----------------------------------

struct NarrowCase {
  const char* name;
  double pane_left;
  std::vector<double> widths;  // the left half as drawn, the first included
};

void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.name; }

class CurtainNarrow : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(CurtainNarrow, ASecondPhaseStepOfNothingEndsThePhaseAtOnce) {
  const NarrowCase& c = GetParam();
  testsupport::ProgramEnv env(1024, 768);  // W = 15360: c = 102, W \ 2 = 7680
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  const CurtainRun run = CurtainOver(env, c.pane_left);
  std::vector<double> widths;
  for (std::size_t n = 1; n < run.frames.size(); ++n) widths.push_back(run.frames[n].w1);
  EXPECT_EQ(widths, c.widths);
  // The left half, narrower than 30 twips after the first phase, gives an
  // even step of 0: no repeated empty steps keep the window frozen, the
  // transition lasts its wait and the growing steps only.
  EXPECT_LT(run.took, 600 + 100 * static_cast<std::int64_t>(c.widths.size()));
  EXPECT_FALSE(E().CurtainsLoaded());
  EXPECT_TRUE(E().R2.HasFocus());
  ASSERT_EQ(run.moves.size(), 4u);
  EXPECT_EQ(run.moves[3], QPoint(512, 55));
}

INSTANTIATE_TEST_SUITE_P(
    Narrow, CurtainNarrow,
    ::testing::Values(
        // w0 = 100, u = 1: steps of 5, 10, 15, 20, 25 leave 25 twips, and
        // 25 \ 30 = 0.
        NarrowCase{"w0_100", 7682, {100, 95, 85, 70, 50, 25}},
        // w0 = 25, u = 0: no step at all.
        NarrowCase{"w0_25", 7757, {25}}),
    [](const ::testing::TestParamInfo<NarrowCase>& i) { return std::string(i.param.name); });

TEST(Curtain, SetFormTrongGivesAPanelItsAlphaWhenTheFlagsAskForIt) {
  testsupport::ProgramEnv env(1024, 768);
  platform::CurtainPanel& fc = E().FC1();
  struct Case {
    int alpha, flags, want;
  };
  const Case cases[] = {{100, lumeran::kLayeredAlpha, 100},
                        {150, lumeran::kLayeredAlpha | lumeran::kLayeredColorKey, 150},
                        {40, lumeran::kLayeredColorKey, 150},  // a colour key alone leaves the alpha
                        {0, lumeran::kLayeredAlpha, 0}};
  for (const Case& k : cases) {
    EXPECT_NE(lumeran::SetFormTrong(fc, 0, k.alpha, k.flags), 0);
    EXPECT_EQ(fc.Alpha(), k.want) << k.alpha << " " << k.flags;
  }
  E().UnloadCurtains();
}

}  // namespace
