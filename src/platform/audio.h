// The sound card: independent output lines that keep their own timeline.
//
// Whether a line is playing is decided by the platform clock alone: a piece
// handed to a line occupies [start, start + duration) on the clock, and
// IsPlaying() compares that with Clock::NowMs(). The program polls speech and
// wave playback in loops that never run the Qt event loop, so no answer may
// depend on a queued signal; and tests drive a VirtualClock with no sound
// device, where the silent sink must report exactly the times a real device
// would.
//
// When a sound device exists, the samples also go to a QAudioSink owned by a
// dedicated thread with its own event loop; that output follows the timeline
// on a best-effort basis (device latency is not accounted for), and Stop()
// silences it promptly.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace platform {

namespace audio_detail {
// Where a line's samples go besides the timeline: nowhere (silent sink) or a
// device line on the audio thread. Implemented in audio.cpp.
class OutputLine {
 public:
  virtual ~OutputLine() = default;
  virtual void Replace(std::vector<std::int16_t> samples, int sample_rate) = 0;
  virtual void Append(std::vector<std::int16_t> samples, int sample_rate) = 0;
  virtual void Stop() = 0;
};
}  // namespace audio_detail

// One independent output line (speech and waves get one each). Thread-safe:
// the speech synthesis worker enqueues while the user-interface thread polls
// and stops. The clock must be safe to read from every thread that calls in
// (RealClock is; a VirtualClock must only be used from one thread).
class AudioChannel {
 public:
  AudioChannel(Clock& clock, std::unique_ptr<audio_detail::OutputLine> line);
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  // Replaces whatever plays or is queued; the piece starts now. An empty piece
  // just stops the line. Throws PlatformError(kInvalidCall) for a rate <= 0.
  void Play(std::vector<std::int16_t> mono_samples, int sample_rate);
  // Appends after what is queued: the piece starts at max(now, EndMs()).
  // An empty piece changes nothing.
  void Enqueue(std::vector<std::int16_t> mono_samples, int sample_rate);
  // Ends everything at once: IsPlaying() is false right after it.
  void Stop();
  // True while now < the end of the last piece, or while the line is stuck.
  bool IsPlaying();
  // A device fault, for tests: while set, the line reports playing whatever
  // it is told, Stop included, as a driver that never reports the end.
  void SetStuck(bool stuck);
  // The clock time at which the last piece ends (or ended, or was stopped).
  std::int64_t EndMs();

  // Duration of a piece on the timeline: samples * 1000 / rate, rounded to
  // the nearest millisecond.
  static std::int64_t DurationMs(std::size_t sample_count, int sample_rate);

 private:
  std::mutex mutex_;
  Clock& clock_;
  std::unique_ptr<audio_detail::OutputLine> line_;
  std::int64_t end_ms_;
  bool stuck_ = false;
};

// The sound card: hands out channels, all sharing one clock and, when there is
// one, one audio device and its thread.
class AudioOut {
 public:
  // With want_device and a default audio output known to Qt Multimedia, the
  // channels really sound; otherwise they are silent but keep the same time.
  // Having no device is not an error. A device needs a QCoreApplication; the
  // AudioOut must be destroyed before it.
  static std::unique_ptr<AudioOut> Create(Clock& clock, bool want_device);

  virtual ~AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  virtual bool HasDevice() const = 0;
  // A new independent line, owned by this AudioOut and valid as long as it.
  virtual AudioChannel& CreateChannel() = 0;

 protected:
  AudioOut() = default;
};

}  // namespace platform
