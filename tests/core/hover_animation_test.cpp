// The menu buttons' hover animation: busy flags, the picture cycle, no
// restart on the button animated last, the arrow-key restart and the stop
// when the focus moves on.
#include <gtest/gtest.h>

#include "core/hover_animation.h"
#include "core/program.h"
#include "main_window/form_e.h"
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

}  // namespace
