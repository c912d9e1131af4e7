/*
 * Provides the two clocks the program measures time with. RealClock counts monotonic milliseconds
 * from its own construction and really sleeps. VirtualClock holds a counter that only Advance or
 * Wait moves, running the callbacks that fall due on the way.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace platform {

namespace {
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : origin_ns_(SteadyNs()) {}

// Nanoseconds since construction are truncated to whole milliseconds.
std::int64_t RealClock::NowMs() { return (SteadyNs() - origin_ns_) / 1000000; }

double RealClock::Timer() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The wall clock's millisecond fraction is added to the local time of day, which to_time_t
  // drops.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
}

void RealClock::Wait(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double VirtualClock::Timer() {
  // With the default 36000 s and now_ at 90,000,000 ms, 36000 + 90000 = 126000 wraps to 39600 s.
  double t = time_of_day_ + static_cast<double>(now_) / 1000.0;
  return std::fmod(t, 86400.0);
}

void VirtualClock::Advance(std::int64_t ms) {
  // A negative step counts as zero, so time never runs backwards.
  const std::int64_t target = now_ + (ms > 0 ? ms : 0);
  // begin() is read again on every pass, so a callback that schedules another before target also
  // runs within this advance.
  while (!scheduled_.empty() && scheduled_.begin()->first <= target) {
    auto it = scheduled_.begin();
    // A callback scheduled before the current time runs without moving now_ back.
    if (it->first > now_) now_ = it->first;
    auto fn = std::move(it->second);
    scheduled_.erase(it);
    fn();
  }
  now_ = target;
}

void VirtualClock::At(std::int64_t when_ms, std::function<void()> fn) {
  scheduled_.emplace(when_ms, std::move(fn));
}

}  // namespace platform
