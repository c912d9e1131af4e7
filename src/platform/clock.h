// One clock for every wait, tick and time of day of the program.
//
// The real clock follows the machine; the virtual clock used by tests moves
// only when told to (a blocking wait advances it at once) and runs callbacks
// scheduled at virtual times, such as a key pressed by a simulated learner.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale.
  virtual std::int64_t NowMs() = 0;
  // Seconds since midnight (used only to seed the random generator).
  virtual double Timer() = 0;
  // Whether waits must be simulated rather than spent.
  virtual bool IsVirtual() const = 0;
  // Passes ms milliseconds without dispatching anything of the program's.
  virtual void Wait(std::int64_t ms) = 0;
};

class RealClock : public Clock {
 public:
  RealClock();
  std::int64_t NowMs() override;
  double Timer() override;
  bool IsVirtual() const override { return false; }
  void Wait(std::int64_t ms) override;

 private:
  std::int64_t origin_ns_;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::int64_t start_ms = 0, double time_of_day = 36000.0)
      : now_(start_ms), time_of_day_(time_of_day) {}
  std::int64_t NowMs() override { return now_; }
  double Timer() override;
  bool IsVirtual() const override { return true; }
  // Advances the time, running every callback that falls due on the way in
  // time order (a callback may schedule further ones).
  void Wait(std::int64_t ms) override { Advance(ms); }
  void Advance(std::int64_t ms);
  void SetTimeOfDay(double seconds) { time_of_day_ = seconds; }
  void At(std::int64_t when_ms, std::function<void()> fn);
  std::size_t PendingCallbacks() const { return scheduled_.size(); }

 private:
  std::int64_t now_;
  double time_of_day_;  // at now_ == 0
  std::multimap<std::int64_t, std::function<void()>> scheduled_;
};

}  // namespace platform
