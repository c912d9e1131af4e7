// The menu buttons' hover animation: busy flags, the picture cycle, no
// restart on the button animated last, the arrow-key restart and the stop
// when the focus moves on.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "core/hover_animation.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace {

using lumeran::E;
using lumeran::G;
namespace vk = platform::vk;

class HoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteEmptyMainDictionary();
    ASSERT_FALSE(env.RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().R2.SetVisible(true);
  }
  qint64 Face(int n) { return E().But(n).Picture().cacheKey(); }
  qint64 Anim(int k) { return (k == 14 ? E().but18 : E().But(k)).DownPicture().cacheKey(); }
  // Moves the focus to a pane `frames` pictures from now (each picture waits
  // one frame of the virtual clock).
  void StopAfterFrames(int frames) {
    env.clock().At(env.clock().NowMs() + frames * lumeran::kHoverFrameMs - 1, [] { E().R2.SetFocus(); });
  }
  lumeran::HoverVars& Vars() { return lumeran::ModuleVars<lumeran::HoverVars>(); }
  testsupport::ProgramEnv env;
};

TEST_F(HoverTest, NothingHappensWhileTheProgramIsBusy) {
  const qint64 before = Face(3);
  E().waitkd.SetEnabled(true);
  lumeran::AnimateBut(E().but3);
  E().waitkd.SetEnabled(false);
  G().DictationBusy = true;
  lumeran::AnimateBut(E().but3);
  G().DictationBusy = false;
  EXPECT_EQ(Face(3), before);
  EXPECT_FALSE(E().but3.HasFocus());
}

TEST_F(HoverTest, TheAnimationRunsUntilTheFocusMovesOnAndKeepsItsLastPicture) {
  StopAfterFrames(5);
  lumeran::AnimateBut(E().but4);
  // The loop stopped within the cycle: the button shows one of its pictures.
  bool animated = false;
  for (int k = 1; k <= 14; ++k) animated = animated || Face(4) == Anim(k);
  EXPECT_TRUE(animated);
  EXPECT_NE(Face(4), E().but16.DownPicture().cacheKey());
  EXPECT_EQ(Vars().AnimButNo, 4);
  EXPECT_EQ(Vars().AnimFrameCount, 0);
  EXPECT_EQ(Face(5), E().but16.DownPicture().cacheKey());  // the others are idle
  EXPECT_EQ(Face(12), E().but16.DownPicture().cacheKey());
  EXPECT_EQ(Face(17), E().but17.DownPicture().cacheKey());
}

TEST_F(HoverTest, TheButtonAnimatedLastIsNotRestartedButAnArrowKeyRestartsIt) {
  StopAfterFrames(3);
  lumeran::AnimateBut(E().but2);
  const qint64 last = Face(2);
  lumeran::AnimateBut(E().but2);  // hovering again: nothing
  EXPECT_EQ(Face(2), last);
  // With an arrow key down every face is reset and picture 14 shown; the
  // key still down stops the loop at its first test.
  // (The key is only held: delivered, it would move the focus on.)
  E().but2.SetFocus();
  env.rt().keys().Press(vk::kDown);
  lumeran::AnimateBut(E().but2);
  EXPECT_EQ(Face(2), Anim(14));
  env.rt().keys().Release(vk::kDown);
}

TEST_F(HoverTest, AMoveReachingARunningAnimationOnlyHandsTheFocusOver) {
  Vars().AnimFrameCount = 3;  // as if an animation were running
  lumeran::AnimateBut(E().but7);
  EXPECT_TRUE(E().but7.HasFocus());
  EXPECT_EQ(Vars().AnimFrameCount, 0);
  EXPECT_NE(Face(7), Anim(14));
}

// ---- driven by the pointer through the event loop ---------------------------

class HoverByPointer : public HoverTest {
 protected:
  // The animation picture a face shows (0 for an idle or other face).
  int PictureOn(int n) {
    for (int k = 1; k <= 14; ++k)
      if (Face(n) == Anim(k)) return k;
    return 0;
  }
  // The pointer moves over a button as the window system reports it; the
  // move is dispatched after the current handler.
  void PointerOver(int n) { env.rt().InjectMouse(platform::InputEvent::Type::kMouseMove, &E().But(n), {20, 10}, 0); }
  qint64 LeftIdle() { return E().but16.DownPicture().cacheKey(); }
  qint64 RightIdle() { return E().but17.DownPicture().cacheKey(); }
};

// Notes each picture a button is drawn with while an animation counts its
// pictures, once per picture and moment.
class FaceRecorder : public QObject {
 public:
  FaceRecorder(std::function<void()> note) : note_(std::move(note)) {}

 protected:
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) note_();
    return false;
  }

 private:
  std::function<void()> note_;
};

TEST_F(HoverByPointer, OneCycleShowsTheTwentySevenPicturesInOrder) {
  std::vector<std::pair<std::int64_t, int>> drawn;
  FaceRecorder recorder([&] {
    if (Vars().AnimFrameCount == 0) return;
    const std::pair<std::int64_t, int> now{env.clock().NowMs(), PictureOn(4)};
    if (drawn.empty() || drawn.back() != now) drawn.push_back(now);
  });
  E().but4.widget()->installEventFilter(&recorder);
  // The loop tests before every picture but the first: with the pointer
  // moved to a pane meanwhile, the cycle and the next one's first picture
  // are shown, then it stops.
  const std::int64_t t0 = env.clock().NowMs();
  env.clock().At(t0 + 26 * lumeran::kHoverFrameMs + 1, [] { E().R2.SetFocus(); });
  PointerOver(4);
  env.Pump();
  E().but4.widget()->removeEventFilter(&recorder);
  std::vector<int> pictures;
  for (const auto& d : drawn) pictures.push_back(d.second);
  const std::vector<int> cycle = {14, 14, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 14,
                                  7,  6,  5, 4, 3,  2,  1,  2,  3,  4,  5,  6,  7, 14};
  EXPECT_EQ(pictures, cycle);
  // One frame apart, the first two included; the next cycle's first picture
  // comes with the last one, without a test before it.
  ASSERT_EQ(drawn.size(), cycle.size());
  for (std::size_t n = 1; n + 1 < drawn.size(); ++n)
    EXPECT_EQ(drawn[n].first - drawn[n - 1].first, lumeran::kHoverFrameMs) << n;
  EXPECT_EQ(drawn.back().first, drawn[drawn.size() - 2].first);
  EXPECT_EQ(Vars().AnimButNo, 4);
  EXPECT_EQ(Vars().AnimFrameCount, 0);
  EXPECT_EQ(PictureOn(4), 14);
}

TEST_F(HoverByPointer, AMoveOverAnotherButtonHandsOverAndTheNextMoveStartsIt) {
  const std::int64_t t0 = env.clock().NowMs();
  int count_then = -1;
  // Three pictures in, the pointer reaches button 7.
  env.clock().At(t0 + 3 * lumeran::kHoverFrameMs + 5, [&] {
    count_then = Vars().AnimFrameCount;
    PointerOver(7);
  });
  PointerOver(4);
  env.Pump();
  // The running loop saw the focus on button 7 and stopped; button 7 only
  // took the focus.
  EXPECT_GT(count_then, 0) << "the move reached a running animation";
  EXPECT_TRUE(E().but7.HasFocus());
  EXPECT_EQ(Vars().AnimButNo, 4);
  EXPECT_EQ(Vars().AnimFrameCount, 0);
  EXPECT_NE(PictureOn(4), 0) << "button 4 keeps its last picture";
  EXPECT_EQ(PictureOn(7), 0);
  EXPECT_LT(env.clock().NowMs() - t0, 6 * lumeran::kHoverFrameMs);

  // The next move over button 7 starts its animation, every other face idle.
  StopAfterFrames(4);
  PointerOver(7);
  env.Pump();
  EXPECT_EQ(Vars().AnimButNo, 7);
  EXPECT_NE(PictureOn(7), 0);
  EXPECT_EQ(Face(4), LeftIdle());
}

TEST_F(HoverByPointer, AMoveOverTheSameButtonKeepsItRunning) {
  const std::int64_t t0 = env.clock().NowMs();
  env.clock().At(t0 + 3 * lumeran::kHoverFrameMs + 5, [&] { PointerOver(4); });
  StopAfterFrames(10);
  PointerOver(4);
  env.Pump();
  // It ran until the focus moved to the pane, not until the second move.
  EXPECT_GE(env.clock().NowMs() - t0, 10 * lumeran::kHoverFrameMs - 1);
  EXPECT_EQ(Vars().AnimButNo, 4);
}

TEST_F(HoverByPointer, AnArrowKeyResetsEveryFaceAndShowsPictureFourteen) {
  StopAfterFrames(3);
  PointerOver(2);
  env.Pump();
  ASSERT_EQ(Vars().AnimButNo, 2);
  // Faces left over elsewhere, and button 2 mid-cycle.
  E().but9.SetPicture(E().But(3).DownPicture());
  E().but12.SetPicture(E().But(5).DownPicture());
  E().but17.SetPicture(E().But(7).DownPicture());
  E().but2.SetPicture(E().But(1).DownPicture());
  E().but2.SetFocus();
  // The key is only held: delivered, it would move the focus on.
  env.rt().keys().Press(vk::kDown);
  PointerOver(2);
  env.Pump();
  env.rt().keys().Release(vk::kDown);
  EXPECT_EQ(PictureOn(2), 14);
  // Buttons 1 to 15 get the left column's idle face, 16 to 18 the right's.
  for (int n = 1; n <= 18; ++n)
    if (n != 2) EXPECT_EQ(Face(n), n <= 15 ? LeftIdle() : RightIdle()) << n;
  EXPECT_EQ(Vars().AnimFrameCount, 0);
}

TEST_F(HoverByPointer, WhileTheProgramIsBusyAMoveChangesNothing) {
  struct Busy {
    const char* name;
    bool waitkd, dictation;
  };
  for (const Busy& b : {Busy{"waitkd", true, false}, Busy{"DictationBusy", false, true}}) {
    SCOPED_TRACE(b.name);
    const qint64 before = Face(5);
    E().waitkd.SetEnabled(b.waitkd);
    G().DictationBusy = b.dictation;
    PointerOver(5);
    env.Pump();
    E().waitkd.SetEnabled(false);
    G().DictationBusy = false;
    EXPECT_EQ(Face(5), before);
    EXPECT_FALSE(E().but5.HasFocus());
    EXPECT_NE(Vars().AnimButNo, 5);
  }
}

}  // namespace
