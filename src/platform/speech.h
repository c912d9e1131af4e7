// The speech control `sss`: English voices synthesised to samples and played
// on an audio channel.
//
// The program selects a voice by number, writes a speed, speaks texts (which
// queue behind each other), stops, and polls IsSpeaking in busy loops that do
// not run the event loop. IsSpeaking is therefore decided by state this class
// keeps itself (texts handed over but not yet synthesised) and by the channel's
// clock timeline, never by a signal.
//
// Speed: the program writes SpeechSpeed * 20 + 30, i.e. 30 for an unset level
// and 50 .. 230 for levels 1 .. 10. It is mapped linearly to words per minute,
//   wpm = 80 + (value - 30) * 0.95, rounded to the nearest integer,
// and clamped to the synthesiser's range 80 .. 450:
//   value  30 -> 80 wpm,  50 -> 99,  130 -> 175 (espeak's normal rate),
//   value 230 -> 270 wpm; values below 30 give 80.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/types.h"

namespace platform {

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Voices are numbered 1 .. VoiceCount().
  virtual int VoiceCount() const = 0;
  virtual Bytes VoiceName(int n) const = 0;
  virtual int SampleRate() const = 0;
  // Starts the synthesiser and selects an English voice; false when either
  // fails (no library data, no English voice).
  virtual bool Start() = 0;
  // Mono samples at SampleRate() of the text spoken with voice `voice` at
  // words_per_minute. Returns early (possibly with a partial or empty result)
  // once `cancel` is set. Never throws for an unspeakable text.
  virtual std::vector<std::int16_t> Synthesize(std::string_view utf8_text, int voice,
                                               int words_per_minute,
                                               const std::atomic<bool>& cancel) = 0;
};

// libespeak-ng, synthesising in memory (it never touches a sound device).
// espeak-ng keeps process-wide state and is not thread-safe: every call into it
// is serialised, and the library is initialised lazily by the first call that
// needs it, so in production all of it runs on the speech worker thread.
//
// Voices: a fixed list of English voices, the preferred one (American English)
// last, so that a probe selecting 1, 2, ... until the first failure ends on it:
//   1 en (British)        2 en-gb-scotland   3 en-gb-x-rp      4 en-gb-x-gbclan
//   5 en-gb-x-gbcwmd      6 en-029           7 en-us-nyc       8 en+f3
//   9 en-us+f2           10 en-us
// A name the installed data refuses is replaced by "en".
class EspeakEngine : public SpeechEngine {
 public:
  EspeakEngine() = default;
  // Initialises the library if needed; false when its data cannot be found.
  // Afterwards Synthesize returns silence (an empty buffer).
  bool Initialize();

  int VoiceCount() const override;
  Bytes VoiceName(int n) const override;
  // The library's rate (22,050 Hz with the usual data); initialises it.
  int SampleRate() const override;
  // Initialises the library and selects the preferred English voice.
  bool Start() override;
  std::vector<std::int16_t> Synthesize(std::string_view utf8_text, int voice,
                                       int words_per_minute,
                                       const std::atomic<bool>& cancel) override;
};

// A stand-in for tests: `voice_count` voices named "voice 1", "voice 2", ...;
// the text lasts ms_per_char per character (UTF-8 code point) at
// reference_wpm, scaled inversely with the rate; the result is silence of that
// duration. Records every call. Synthesis can be held (it then blocks until
// released or cancelled) to test what happens while a text is synthesised,
// and can be made to ignore cancelling, like an engine that cannot abort.
class FakeSpeechEngine : public SpeechEngine {
 public:
  struct Call {
    std::string text;  // UTF-8
    int voice;
    int words_per_minute;
  };

  explicit FakeSpeechEngine(int voice_count, int ms_per_char = 50, int reference_wpm = 175,
                            int sample_rate = 16000);

  int VoiceCount() const override { return voice_count_; }
  Bytes VoiceName(int n) const override;
  int SampleRate() const override { return sample_rate_; }
  // True unless told otherwise (an engine whose data is missing) or without
  // voices.
  bool Start() override;
  void SetStarts(bool starts);
  std::vector<std::int16_t> Synthesize(std::string_view utf8_text, int voice,
                                       int words_per_minute,
                                       const std::atomic<bool>& cancel) override;

  // How long the fake makes a text last.
  std::int64_t DurationMs(std::string_view utf8_text, int words_per_minute) const;

  std::vector<Call> Calls() const;
  // Calls that have entered Synthesize (including one still held).
  std::size_t StartedCount() const;
  void Hold(bool held);
  void SetIgnoresCancel(bool ignores);

 private:
  const int voice_count_;
  const int ms_per_char_;
  const int reference_wpm_;
  const int sample_rate_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  bool ignores_cancel_ = false;
  bool starts_ = true;
  std::vector<Call> calls_;
};

// What the program calls. Texts are synthesised either inline in Speak (tests,
// with a VirtualClock) or on one worker thread (production, so that Speak
// returns at once). Channel and engine must outlive the control. The clock is
// the one the channel keeps time on; with a worker thread it must be safe to
// read from two threads (a RealClock).
class SpeechControl {
 public:
  SpeechControl(SpeechEngine& engine, AudioChannel& channel, Clock& clock,
                bool synthesis_on_worker);
  ~SpeechControl();
  SpeechControl(const SpeechControl&) = delete;
  SpeechControl& operator=(const SpeechControl&) = delete;

  // Starts the engine and selects an English voice; false when speech cannot
  // work on this machine.
  bool Start();
  // Selects voice n; throws PlatformError(kNoVoice) unless 1 <= n <= VoiceCount.
  void Select(int n);
  // The voice later texts are spoken with (initially the last one).
  int SelectedVoice() const;
  void SetSpeed(int value);
  int Speed() const;
  // Queues a text of the pane code page behind whatever is still speaking and
  // returns at once. An empty text queues nothing.
  void Speak(const Bytes& text);
  // Ends the speech and everything queued at once; a text still being
  // synthesised is dropped when it is done.
  void StopSpeaking();
  // Non-zero from Speak until the last queued text has been heard; 0 after
  // StopSpeaking.
  int IsSpeaking();

  // The rate handed to the synthesiser for a written Speed value.
  static int WordsPerMinute(int speed_value);

 private:
  struct Job {
    std::string utf8;
    int voice;
    int words_per_minute;
    std::uint64_t generation;
  };
  void WorkerLoop();

  SpeechEngine& engine_;
  AudioChannel& channel_;
  const bool on_worker_;

  mutable std::mutex mutex_;
  std::condition_variable work_;
  int voice_;
  int speed_ = 30;
  // Bumped by StopSpeaking: a text synthesised for an older generation is
  // dropped instead of sounding.
  std::uint64_t generation_ = 0;
  // Texts of the current generation handed over but not yet on the channel.
  int pending_ = 0;
  std::deque<Job> queue_;
  std::atomic<bool> cancel_current_{false};
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace platform
