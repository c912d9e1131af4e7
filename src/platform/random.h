// The one random generator of the run.
//
// A 24-bit linear congruential generator:
//   x <- (x * 1140671485 + 12820163) mod 2^24,   Rnd = x / 2^24
// which has the full period 2^24 and yields values uniform in [0, 1).
//
// Randomize mixes a clock value into the CURRENT state rather than replacing
// it, so seeding again with an unchanged clock value (two calls within one
// tick of the clock) continues the sequence instead of restarting it:
//   x <- step(x XOR H(clock))
// where H is a 24-bit hash of the clock value's bits and step is one LCG
// step. The map is a bijection of the states for a given clock value but not
// an involution, so a second seeding does not undo the first.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  static constexpr std::uint32_t kInitialState = 0x50000;

  explicit Random(std::uint32_t state = kInitialState) { SetState(state); }

  // Next value, uniform in [0, 1), a multiple of 2^-24.
  double Rnd();
  // Int(n * Rnd() + 1): 1..n for n >= 1.
  int Draw(int n);
  // Mixes the clock value (seconds since midnight) into the state.
  void Randomize(double clock_seconds);

  std::uint32_t State() const { return state_; }
  // Only the low 24 bits are kept.
  void SetState(std::uint32_t state) { state_ = state & kMask; }

 private:
  static constexpr std::uint32_t kMask = (1u << 24) - 1;
  void Step();

  std::uint32_t state_;
};

}  // namespace platform
