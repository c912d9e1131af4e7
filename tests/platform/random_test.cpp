#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace platform {
namespace {

std::vector<int> Draws(Random& r, int count, int n) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(r.Draw(n));
  return out;
}

TEST(Random, FollowsThe24BitGeneratorFromAGivenState) {
  Random r;
  r.SetState(12345);
  std::uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    x = static_cast<std::uint32_t>((std::uint64_t{x} * 1140671485u + 12820163u) % (1u << 24));
    EXPECT_EQ(r.Rnd(), x / 16777216.0);
    EXPECT_EQ(r.State(), x);
  }
}

TEST(Random, SameStateGivesSameSequence) {
  Random a(777), b(777);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Rnd(), b.Rnd());
  a.Randomize(45296.25);
  b.Randomize(45296.25);
  EXPECT_EQ(Draws(a, 50, 1000), Draws(b, 50, 1000));
}

TEST(Random, ValuesStayInRange) {
  // Includes the states whose next value is the largest, 1 - 2^-24: Draw
  // must still not exceed n.
  Random r(0);
  for (int i = 0; i < 200000; ++i) {
    const double v = r.Rnd();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  for (int n : {1, 2, 110, 32767}) {
    for (int i = 0; i < 20000; ++i) {
      const int d = r.Draw(n);
      ASSERT_GE(d, 1);
      ASSERT_LE(d, n);
    }
  }
  // The state just before the one that yields the largest value.
  Random edge;
  for (std::uint32_t s = 0; s < (1u << 24); ++s) {
    edge.SetState(s);
    if (edge.Rnd() == 1.0 - 1.0 / 16777216.0) {
      edge.SetState(s);
      EXPECT_EQ(edge.Draw(110), 110);
      break;
    }
  }
}

TEST(Random, ReseedingWithAnUnchangedClockContinuesTheSequence) {
  const double t = 45296.0;  // the clock did not move between the seedings
  for (std::uint32_t start : {0u, 0x50000u, 0xABCDEFu, 1u}) {
    Random once(start);
    once.Randomize(t);
    const auto after_once = Draws(once, 20, 1000000);

    Random twice(start);
    twice.Randomize(t);
    twice.Randomize(t);
    const auto after_twice = Draws(twice, 20, 1000000);
    EXPECT_NE(after_once, after_twice) << "start " << start;
    // Nor does the second seeding undo the first.
    Random unseeded(start);
    EXPECT_NE(Draws(unseeded, 20, 1000000), after_twice) << "start " << start;

    // Draws between the two seedings do not make the second seeding repeat
    // the first one's sequence either.
    Random drawn(start);
    drawn.Randomize(t);
    const auto first = Draws(drawn, 5, 1000000);
    drawn.Randomize(t);
    const auto second = Draws(drawn, 5, 1000000);
    EXPECT_NE(first, second) << "start " << start;
    EXPECT_NE(second, std::vector<int>(after_once.begin(), after_once.begin() + 5));
  }
}

TEST(Random, RandomizeDependsOnTheClockValue) {
  std::set<std::uint32_t> states;
  for (double t : {0.0, 0.01, 1.0, 45296.0, 45296.01, 86399.99}) {
    Random r(0x50000);
    r.Randomize(t);
    states.insert(r.State());
  }
  EXPECT_EQ(states.size(), 6u);
}

TEST(Random, DrawSpreadsEvenlyOverOneToN) {
  Random r(0x50000);
  std::array<int, 111> counts{};
  const int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(r.Draw(110))];
  int up_to_36 = 0;
  double chi2 = 0;
  const double expected = kDraws / 110.0;
  for (int v = 1; v <= 110; ++v) {
    EXPECT_GT(counts[static_cast<std::size_t>(v)], 0) << v;
    if (v <= 36) up_to_36 += counts[static_cast<std::size_t>(v)];
    const double d = counts[static_cast<std::size_t>(v)] - expected;
    chi2 += d * d / expected;
  }
  // 36 of 110 is 32.7%; the standard deviation over 10,000 draws is ~0.47%.
  EXPECT_NEAR(up_to_36 / double(kDraws), 36.0 / 110.0, 0.02);
  // 109 degrees of freedom: 170 is beyond the 99.9th percentile.
  EXPECT_LT(chi2, 170.0);
}

}  // namespace
}  // namespace platform
