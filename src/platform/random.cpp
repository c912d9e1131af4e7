#include "platform/random.h"

#include <bit>
#include <cmath>

namespace platform {

namespace {

// A 24-bit hash of the clock value's bit pattern (the finaliser of
// SplitMix64), so that nearby clock values give unrelated hashes.
std::uint32_t ClockHash(double clock_seconds) {
  std::uint64_t z = std::bit_cast<std::uint64_t>(clock_seconds + 0.0);  // -0 == +0
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z >> 40);  // the top 24 bits
}

}  // namespace

void Random::Step() {
  state_ = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(state_) * 1140671485u + 12820163u) & kMask);
}

double Random::Rnd() {
  Step();
  return static_cast<double>(state_) / 16777216.0;
}

int Random::Draw(int n) {
  return static_cast<int>(std::floor(static_cast<double>(n) * Rnd() + 1.0));
}

void Random::Randomize(double clock_seconds) {
  state_ ^= ClockHash(clock_seconds);
  Step();
}

}  // namespace platform
