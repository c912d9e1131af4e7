// The menu buttons' two columns as start-up lays them out on the two
// designed screens, and their faces for a table of drawn values.
#include <gtest/gtest.h>

#include "core/button_layout.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace {

using lumeran::E;
using lumeran::G;

struct ColumnsCase {
  const char* name;
  int screen_w_px, screen_h_px;
  std::int32_t gap, btn_h, btn_w, top, left, pitch;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class ButtonColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ButtonColumns, StartUpLaysTwoColumnsOfNineInTabOrder) {
  const ColumnsCase& c = GetParam();
  testsupport::ProgramEnv env(c.screen_w_px, c.screen_h_px);
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  const lumeran::Globals& g = G();
  // These three keep their twips; the other four became pointer spots at the
  // end of the start-up, so the buttons tell their values.
  EXPECT_EQ(g.LayGap, c.gap);
  EXPECT_EQ(g.LayBtnH, c.btn_h);
  EXPECT_EQ(g.LayBtnW, c.btn_w);
  lumeran::FormE& e = E();
  const double left2 = c.left + c.btn_w + c.gap;
  for (int n = 1; n <= 18; ++n) {
    SCOPED_TRACE(n);
    const int row = n <= 9 ? n - 1 : n - 10;
    EXPECT_DOUBLE_EQ(e.But(n).Height(), c.btn_h);
    EXPECT_DOUBLE_EQ(e.But(n).Width(), c.btn_w);
    EXPECT_DOUBLE_EQ(e.But(n).Top(), c.top + row * c.pitch);
    EXPECT_DOUBLE_EQ(e.But(n).Left(), n <= 9 ? c.left : left2);
    EXPECT_EQ(e.But(n).TabIndex(), n);
  }
  EXPECT_DOUBLE_EQ(e.but9.Top(), c.top + 8 * c.pitch);
  EXPECT_DOUBLE_EQ(e.but10.Top(), e.but1.Top());
  EXPECT_DOUBLE_EQ(e.but18.Top(), e.but9.Top());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ButtonColumns,
    ::testing::Values(
        // ScreenW 15360, ScreenH 11174: but9 at 3128 + 8 x 670 = 8488.
        ColumnsCase{"s1024x768", 1024, 768, 154, 447, 3993, 3128, 3610, 670},
        // ScreenW 12000, ScreenH 8730.
        ColumnsCase{"s800x600", 800, 600, 120, 349, 3120, 2444, 2820, 524}),
    [](const ::testing::TestParamInfo<ColumnsCase>& i) { return std::string(i.param.name); });

// A generator state from which seeding twice with the clock's value and
// drawing from 1 to 110 gives r, while seeding once would give a value of
// the other picture set (so that a single seeding shows).
std::uint32_t StateDrawing(int r, double clock) {
  for (std::uint32_t s = 0; s < (1u << 24); ++s) {
    platform::Random twice(s);
    twice.Randomize(clock);
    twice.Randomize(clock);
    if (twice.Draw(110) != r) continue;
    platform::Random once(s);
    once.Randomize(clock);
    if ((once.Draw(110) % 3 == 0) != (r % 3 == 0)) return s;
  }
  ADD_FAILURE() << "no state draws " << r;
  return 0;
}

struct SkinCase {
  int r;
  bool second_set;
};

class ButtonSkin : public ::testing::TestWithParam<SkinCase> {};

TEST_P(ButtonSkin, TheDrawnValueChoosesThePictureSetOfBothColumns) {
  const SkinCase& c = GetParam();
  testsupport::ProgramEnv env;
  lumeran::FormE& e = E();
  const qint64 left = (c.second_set ? e.but14 : e.but16).DownPicture().cacheKey();
  const qint64 right = (c.second_set ? e.but15 : e.but17).DownPicture().cacheKey();
  ASSERT_NE(e.but14.DownPicture().cacheKey(), e.but16.DownPicture().cacheKey());
  ASSERT_NE(e.but15.DownPicture().cacheKey(), e.but17.DownPicture().cacheKey());
  env.rt().random().SetState(StateDrawing(c.r, env.clock().Timer()));

  lumeran::PickButtonSkin();

  // The chosen pair is now the idle stores the animation restores from.
  EXPECT_EQ(e.but16.DownPicture().cacheKey(), left);
  EXPECT_EQ(e.but17.DownPicture().cacheKey(), right);
  for (int n = 1; n <= 18; ++n) EXPECT_EQ(e.But(n).Picture().cacheKey(), n <= 9 ? left : right) << n;
}

INSTANTIATE_TEST_SUITE_P(Draws, ButtonSkin,
                         ::testing::Values(SkinCase{1, false}, SkinCase{2, false}, SkinCase{3, true},
                                           SkinCase{108, true}, SkinCase{110, false}),
                         [](const ::testing::TestParamInfo<SkinCase>& i) { return "r" + std::to_string(i.param.r); });

}  // namespace
