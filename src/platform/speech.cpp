/*
 * Implements the speech engines and the control that queues texts for them. EspeakEngine drives
 * espeak-ng's process-wide state under one mutex and resolves each listed voice name once, at the
 * first initialisation; FakeSpeechEngine returns silence whose length follows the text and the
 * rate. SpeechControl turns each Speak into a Job stamped with the current generation and either
 * synthesises it inline or hands it to its worker thread. StopSpeaking bumps the generation so
 * that a job finishing later is dropped, and pending_ counts texts not yet on the channel, which
 * IsSpeaking reads together with the channel.
 */
#include "platform/speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {

namespace {

// The synthesiser's accepted rate range: Synthesize clamps into it and WordsPerMinute maps speed
// values onto it.
constexpr int kMinWpm = espeakRATE_MINIMUM;
constexpr int kMaxWpm = espeakRATE_MAXIMUM;

// Voice number n is kVoiceNames[n - 1], so the order matters: the last entry is the voice that
// Start selects and that SpeechControl starts with (VoiceCount()).
constexpr std::array<const char*, 10> kVoiceNames = {
    "en",              // British English ("en-gb" is not a name the data accepts)
    "en-gb-scotland",  //
    "en-gb-x-rp",      // received pronunciation
    "en-gb-x-gbclan",  // Lancaster
    "en-gb-x-gbcwmd",  // West Midlands
    "en-029",          // Caribbean
    "en-us-nyc",       // New York City
    "en+f3",           // British, female variant
    "en-us+f2",        // American, female variant
    "en-us",           // American English: preferred, hence last
};

// espeak-ng's state is process-wide, so is ours. Everything below is guarded
// by `mutex`; the synthesis callback runs inside espeak_Synth, under it.
struct EspeakState {
  std::mutex mutex;
  bool tried = false;
  int sample_rate = 0;  // 0 while the library is unavailable
  std::array<std::string, kVoiceNames.size()> resolved;
  int current_voice = 0;
  // Points at the buffer of the Synthesize call in progress and is set only around espeak_Synth;
  // while it is null the callback appends nothing.
  std::vector<std::int16_t>* out = nullptr;
  // The cancel flag of that same call, also null outside espeak_Synth.
  const std::atomic<bool>* cancel = nullptr;
};
EspeakState g_espeak;

// Runs inside espeak_Synth with the mutex already held by Synthesize; returning 1 asks the library
// to abort the synthesis.
int CollectSamples(short* wav, int count, espeak_EVENT* /*events*/) {
  if (g_espeak.cancel && g_espeak.cancel->load()) return 1;  // abort the synthesis
  if (wav && count > 0 && g_espeak.out) g_espeak.out->insert(g_espeak.out->end(), wav, wav + count);
  return 0;
}

// Requires g_espeak.mutex.
bool InitializeLocked() {
  // Initialisation is tried once only: a failure is remembered, and every later call returns false
  // without touching the library again.
  if (g_espeak.tried) return g_espeak.sample_rate > 0;
  g_espeak.tried = true;
  // Synchronous output delivers samples only through the callback, never to a device; the flag
  // asks the library not to exit the process on failure.
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return false;
  espeak_SetSynthCallback(CollectSamples);
  for (std::size_t i = 0; i < kVoiceNames.size(); ++i) {
    // Probing by selection leaves the last probed voice active in the library, which is why
    // current_voice is reset to 0 below: the next Synthesize then selects its voice whatever
    // number it asks for.
    g_espeak.resolved[i] = espeak_SetVoiceByName(kVoiceNames[i]) == EE_OK ? kVoiceNames[i] : "en";
  }
  g_espeak.current_voice = 0;
  g_espeak.sample_rate = rate;
  return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); for example "é", the bytes C3
// A9, counts as 1.
std::size_t CountCodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

// --- EspeakEngine ----------------------------------------------------------------------

bool EspeakEngine::Initialize() {
  std::lock_guard lock(g_espeak.mutex);
  return InitializeLocked();
}

int EspeakEngine::VoiceCount() const { return static_cast<int>(kVoiceNames.size()); }

Bytes EspeakEngine::VoiceName(int n) const {
  if (n < 1 || n > VoiceCount()) return {};
  return kVoiceNames[static_cast<std::size_t>(n - 1)];
}

int EspeakEngine::SampleRate() const {
  std::lock_guard lock(g_espeak.mutex);
  InitializeLocked();
  // With the library unavailable the rate is still positive; Synthesize then returns an empty
  // buffer, so nothing is enqueued.
  return g_espeak.sample_rate > 0 ? g_espeak.sample_rate : 22050;
}

bool EspeakEngine::Start() {
  std::lock_guard lock(g_espeak.mutex);
  if (!InitializeLocked()) return false;
  // The preferred voice is the last number, VoiceCount().
  const int preferred = VoiceCount();
  if (espeak_SetVoiceByName(g_espeak.resolved[static_cast<std::size_t>(preferred - 1)].c_str()) != EE_OK) {
    return false;
  }
  g_espeak.current_voice = preferred;
  return true;
}

std::vector<std::int16_t> EspeakEngine::Synthesize(std::string_view utf8_text, int voice,
                                                   int words_per_minute,
                                                   const std::atomic<bool>& cancel) {
  std::vector<std::int16_t> out;
  // An empty text or an already set cancel returns before the mutex is taken.
  if (utf8_text.empty() || cancel.load()) return out;
  std::lock_guard lock(g_espeak.mutex);
  if (!InitializeLocked()) return out;
  // A voice number out of range falls back to the preferred voice.
  if (voice < 1 || voice > VoiceCount()) voice = VoiceCount();
  if (voice != g_espeak.current_voice) {
    espeak_SetVoiceByName(g_espeak.resolved[static_cast<std::size_t>(voice - 1)].c_str());
    g_espeak.current_voice = voice;
  }
  espeak_SetParameter(espeakRATE, std::clamp(words_per_minute, kMinWpm, kMaxWpm), 0);
  const std::string text(utf8_text);  // espeak wants it NUL-terminated
  g_espeak.out = &out;
  g_espeak.cancel = &cancel;
  // The size passed includes the terminating NUL; the call returns only when synthesis ends or the
  // callback aborts it.
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               nullptr);
  g_espeak.out = nullptr;
  g_espeak.cancel = nullptr;
  return out;
}

// --- FakeSpeechEngine ------------------------------------------------------------------

FakeSpeechEngine::FakeSpeechEngine(int voice_count, int ms_per_char, int reference_wpm,
                                   int sample_rate)
    : voice_count_(voice_count),
      ms_per_char_(ms_per_char),
      reference_wpm_(reference_wpm),
      sample_rate_(sample_rate) {}

Bytes FakeSpeechEngine::VoiceName(int n) const {
  if (n < 1 || n > voice_count_) return {};
  return "voice " + std::to_string(n);
}

std::int64_t FakeSpeechEngine::DurationMs(std::string_view utf8_text, int words_per_minute) const {
  // A rate of zero or less counts as the reference rate, which also keeps the division below
  // defined. Example: 4 code points at 50 ms, reference 175, rate 350 gives 4 * 50 * 175 / 350 =
  // 100 ms.
  const int wpm = words_per_minute > 0 ? words_per_minute : reference_wpm_;
  return static_cast<std::int64_t>(CountCodePoints(utf8_text)) * ms_per_char_ * reference_wpm_ /
         wpm;
}

std::vector<std::int16_t> FakeSpeechEngine::Synthesize(std::string_view utf8_text, int voice,
                                                       int words_per_minute,
                                                       const std::atomic<bool>& cancel) {
  std::unique_lock lock(mutex_);
  calls_.push_back(Call{std::string(utf8_text), voice, words_per_minute});
  const auto cancelled = [&] { return !ignores_cancel_ && cancel.load(); };
  while (held_ && !cancelled()) released_.wait_for(lock, std::chrono::milliseconds(1));
  if (cancelled()) return {};
  // Milliseconds to samples: 100 ms at 16,000 Hz gives 1,600 samples.
  const std::int64_t samples = DurationMs(utf8_text, words_per_minute) * sample_rate_ / 1000;
  return std::vector<std::int16_t>(static_cast<std::size_t>(samples), 0);
}

bool FakeSpeechEngine::Start() {
  std::lock_guard lock(mutex_);
  return starts_ && voice_count_ > 0;
}

void FakeSpeechEngine::SetStarts(bool starts) {
  std::lock_guard lock(mutex_);
  starts_ = starts;
}

std::vector<FakeSpeechEngine::Call> FakeSpeechEngine::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t FakeSpeechEngine::StartedCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

void FakeSpeechEngine::Hold(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  // Notified after the lock is released, so woken waiters can take it at once.
  released_.notify_all();
}

void FakeSpeechEngine::SetIgnoresCancel(bool ignores) {
  std::lock_guard lock(mutex_);
  ignores_cancel_ = ignores;
}

// --- SpeechControl ---------------------------------------------------------------------

SpeechControl::SpeechControl(SpeechEngine& engine, AudioChannel& channel, Clock& /*clock*/,
                             bool synthesis_on_worker)
    : engine_(engine),
      channel_(channel),
      on_worker_(synthesis_on_worker),
      voice_(engine.VoiceCount()) {
  if (on_worker_) worker_ = std::thread([this] { WorkerLoop(); });
}

// Clearing the queue and cancelling the current synthesis lets join return without waiting for the
// queued texts.
SpeechControl::~SpeechControl() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    queue_.clear();
    cancel_current_ = true;
  }
  work_.notify_all();
  if (worker_.joinable()) worker_.join();
}

int SpeechControl::WordsPerMinute(int speed_value) {
  // The remainder rounds steps * 0.95 to the nearest integer: for 130, steps = 100 and (9500 + 50)
  // / 100 = 95 above the minimum.
  if (speed_value <= 30) return kMinWpm;
  const std::int64_t steps = static_cast<std::int64_t>(speed_value) - 30;
  const std::int64_t wpm = kMinWpm + (steps * 95 + 50) / 100;
  return static_cast<int>(std::min<std::int64_t>(wpm, kMaxWpm));
}

bool SpeechControl::Start() { return engine_.Start(); }

void SpeechControl::Select(int n) {
  if (n < 1 || n > engine_.VoiceCount()) {
    throw PlatformError(ErrorKind::kNoVoice, "speech: no voice number " + std::to_string(n));
  }
  std::lock_guard lock(mutex_);
  voice_ = n;
}

int SpeechControl::SelectedVoice() const {
  std::lock_guard lock(mutex_);
  return voice_;
}

void SpeechControl::SetSpeed(int value) {
  std::lock_guard lock(mutex_);
  speed_ = value;
}

int SpeechControl::Speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

void SpeechControl::Speak(const Bytes& text) {
  if (text.empty()) return;
  std::unique_lock lock(mutex_);
  // The voice, rate and generation are captured now, so a later Select or SetSpeed leaves texts
  // already queued unchanged.
  Job job{codepage::X1ToUtf8(text), voice_, WordsPerMinute(speed_), generation_};
  // Counted before the hand-over, so IsSpeaking is non-zero as soon as Speak returns.
  ++pending_;
  if (on_worker_) {
    queue_.push_back(std::move(job));
    lock.unlock();
    work_.notify_one();
    return;
  }
  // Inline: nothing can stop the text while it is synthesised here.
  lock.unlock();
  const std::atomic<bool> never{false};
  std::vector<std::int16_t> samples;
  int rate = 0;
  // Any exception from the engine counts as silence; the text is still counted off below.
  try {
    samples = engine_.Synthesize(job.utf8, job.voice, job.words_per_minute, never);
    rate = engine_.SampleRate();
  } catch (...) {
    samples.clear();
  }
  lock.lock();
  // A StopSpeaking from another thread during synthesis has already set pending_ to 0, so the
  // count is left alone.
  if (job.generation != generation_) return;
  if (!samples.empty() && rate > 0) channel_.Enqueue(std::move(samples), rate);
  --pending_;
}

void SpeechControl::StopSpeaking() {
  std::lock_guard lock(mutex_);
  // The new generation marks every job in flight as stale; pending_ goes to 0 because those jobs
  // never decrement it.
  ++generation_;
  queue_.clear();
  pending_ = 0;
  // Asks the worker's current Synthesize to abort early.
  cancel_current_ = true;
  channel_.Stop();
}

int SpeechControl::IsSpeaking() {
  std::lock_guard lock(mutex_);
  // Texts already handed to the channel are covered by IsPlaying, the rest by pending_.
  return pending_ > 0 || channel_.IsPlaying() ? 1 : 0;
}

void SpeechControl::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate covers spurious wake-ups and a notification sent before the worker started
    // waiting.
    work_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    cancel_current_ = false;  // the queue only holds texts of the current generation
    lock.unlock();
    std::vector<std::int16_t> samples;
    int rate = 0;
    try {
      // cancel_current_ was reset with the mutex held, so a StopSpeaking after the unlock sets it
      // to true and that value is not lost.
      samples = engine_.Synthesize(job.utf8, job.voice, job.words_per_minute, cancel_current_);
      rate = engine_.SampleRate();
    } catch (...) {
      samples.clear();
    }
    lock.lock();
    // No decrement here: StopSpeaking already set pending_ to 0.
    if (job.generation != generation_) continue;  // stopped meanwhile: never sounds
    if (!samples.empty() && rate > 0) channel_.Enqueue(std::move(samples), rate);
    --pending_;
  }
}

}  // namespace platform
