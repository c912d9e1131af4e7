// The speech control: queueing, IsSpeaking on the clock's timeline, stopping
// (also while a text is being synthesised), voice selection, the voice probe
// and the speed mapping; plus a smoke test of the real synthesiser.
#include "platform/speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {
namespace {

// Synthesis inline, on a virtual clock, with the silent sink.
class SpeechInline : public ::testing::Test {
 protected:
  VirtualClock clock_;
  std::unique_ptr<AudioOut> out_ = AudioOut::Create(clock_, false);
  AudioChannel& channel_ = out_->CreateChannel();
  FakeSpeechEngine engine_{3};
  // Members initialise in declaration order, so clock_, out_, channel_ and engine_ already exist
  // when sss_ takes them. The final false keeps synthesis inline, unlike the worker tests, which
  // pass true.
  SpeechControl sss_{engine_, channel_, clock_, false};

  // The fake engine's length for the text at the control's current speed. It goes through the same
  // WordsPerMinute mapping, so expected end times follow any SetSpeed.
  std::int64_t Duration(std::string_view text) {
    return engine_.DurationMs(text, SpeechControl::WordsPerMinute(sss_.Speed()));
  }
};

TEST_F(SpeechInline, OneTextSpeaksForItsDurationThenStops) {
  EXPECT_EQ(sss_.IsSpeaking(), 0);
  sss_.Speak("hello");
  const std::int64_t d = Duration("hello");
  ASSERT_GT(d, 0);
  EXPECT_NE(sss_.IsSpeaking(), 0);
  // Speech ends exactly at start plus d: still speaking at d - 1 ms, silent once the clock reaches
  // d.
  clock_.Advance(d - 1);
  EXPECT_NE(sss_.IsSpeaking(), 0);
  clock_.Advance(1);
  EXPECT_EQ(sss_.IsSpeaking(), 0);
}

TEST_F(SpeechInline, SecondTextIsHeardAfterTheFirst) {
  sss_.Speak("good morning");
  sss_.Speak("hi");
  const std::int64_t d1 = Duration("good morning");
  const std::int64_t d2 = Duration("hi");
  // Keeps d2 - 1 above zero, so the Advance(d2 - 1) step lands strictly inside the second text.
  ASSERT_GT(d2, 1);
  EXPECT_NE(sss_.IsSpeaking(), 0);
  // Queued texts play back to back: the first ends where the second begins, so silence comes only
  // at d1 + d2.
  clock_.Advance(d1);
  EXPECT_NE(sss_.IsSpeaking(), 0) << "the queued text must still be speaking";
  clock_.Advance(d2 - 1);
  EXPECT_NE(sss_.IsSpeaking(), 0);
  clock_.Advance(1);
  EXPECT_EQ(sss_.IsSpeaking(), 0);
  // Each Speak reaches the engine once, inline and in order.
  EXPECT_EQ(engine_.Calls().size(), 2u);
}

TEST_F(SpeechInline, StopSpeakingEndsSpeechAndQueueAtOnce) {
  sss_.Speak("a rather long sentence to read");
  sss_.Speak("and another one");
  // 100 ms into the first text, with the second still queued.
  clock_.Advance(100);
  sss_.StopSpeaking();
  EXPECT_EQ(sss_.IsSpeaking(), 0);
  EXPECT_FALSE(channel_.IsPlaying());
  // Moving the clock past the stop shows the dropped queue never resumes.
  clock_.Advance(10);
  EXPECT_EQ(sss_.IsSpeaking(), 0) << "the queued text must not start after a stop";

  // Speaking works again afterwards, starting now.
  sss_.Speak("yes");
  // After a stop, the new text's end is measured from the current time, not from the old
  // timeline's end.
  EXPECT_EQ(channel_.EndMs(), clock_.NowMs() + Duration("yes"));
  EXPECT_NE(sss_.IsSpeaking(), 0);
}

TEST_F(SpeechInline, TextUsesTheSelectedVoiceSpeedAndUnicode) {
  sss_.Select(2);
  sss_.SetSpeed(50);
  EXPECT_EQ(sss_.Speed(), 50);
  // Built from a raw pane byte to check that Speak converts the text before the engine sees it.
  const Bytes pane_text = std::string("ch") + static_cast<char>(0xE0) + "o";
  sss_.Speak(pane_text);
  sss_.SetSpeed(230);
  sss_.Speak("welcome");

  const auto calls = engine_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Converted pane text reaches the engine, while plain ASCII text (the second call) arrives
  // unchanged.
  const std::string utf8 = codepage::X1ToUtf8(pane_text);
  ASSERT_NE(utf8, pane_text) << "the byte 0xE0 stands for a non-ASCII letter";
  EXPECT_EQ(calls[0].text, utf8);
  EXPECT_EQ(calls[0].voice, 2);
  // Each call carries the speed set at its Speak. The later SetSpeed(230) changes only the second
  // call: 50 gives 99 and 230 gives 270.
  EXPECT_EQ(calls[0].words_per_minute, 99);
  EXPECT_EQ(calls[1].text, "welcome");
  EXPECT_EQ(calls[1].words_per_minute, 270);
}

TEST_F(SpeechInline, FasterSpeedSpeaksTheSameTextInLessTime) {
  sss_.SetSpeed(50);
  sss_.Speak("the same text");
  // The clock has not moved since Speak, so the channel's remaining timeline equals the spoken
  // duration.
  const std::int64_t slow = channel_.EndMs() - clock_.NowMs();
  // Clears the channel, so the second measurement starts from now instead of queueing behind the
  // first.
  sss_.StopSpeaking();
  sss_.SetSpeed(230);
  sss_.Speak("the same text");
  const std::int64_t fast = channel_.EndMs() - clock_.NowMs();
  EXPECT_LT(fast, slow);
  EXPECT_GT(fast, 0);
}

TEST_F(SpeechInline, EmptyTextQueuesNothing) {
  sss_.Speak("");
  EXPECT_EQ(sss_.IsSpeaking(), 0);
  EXPECT_TRUE(engine_.Calls().empty());
}

TEST(SpeechSelect, AcceptsOnlyExistingVoiceNumbers) {
  VirtualClock clock;
  auto out = AudioOut::Create(clock, false);
  AudioChannel& channel = out->CreateChannel();
  // Count 0 means every number fails. For each count, -1, 0 and count + 1 lie outside the
  // one-based range 1..count.
  for (int count : {0, 1, 3, 100}) {
    FakeSpeechEngine engine(count);
    SpeechControl sss(engine, channel, clock, false);
    for (int bad : {-1, 0, count + 1}) {
      try {
        sss.Select(bad);
        FAIL() << "voice " << bad << " of " << count << " was accepted";
      } catch (const PlatformError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::kNoVoice);
      }
    }
    if (count > 0) {
      // Selecting the top and then the bottom voice checks both ends of the range.
      sss.Select(count);
      EXPECT_EQ(sss.SelectedVoice(), count);
      sss.Select(1);
      EXPECT_EQ(sss.SelectedVoice(), 1);
    }
  }
}

// The start-up probe selects 1, 2, ... up to 100 and stops at the first
// failure; the last accepted number must be the engine's voice count.
TEST(SpeechSelect, ProbeEndsAtTheVoiceCount) {
  VirtualClock clock;
  auto out = AudioOut::Create(clock, false);
  AudioChannel& channel = out->CreateChannel();
  for (int count : {0, 1, 3, 100}) {
    FakeSpeechEngine engine(count);
    SpeechControl sss(engine, channel, clock, false);
    // Stays 0 when voice 1 already fails, which is the count-0 case.
    int last_accepted = 0;
    // The bound of 100 lets count 100 finish without any failure, leaving last_accepted at 100.
    for (int i = 1; i <= 100; ++i) {
      try {
        sss.Select(i);
      } catch (const PlatformError&) {
        break;
      }
      last_accepted = i;
    }
    EXPECT_EQ(last_accepted, count);
  }
}

TEST(SpeechSpeed, MapsWrittenValuesLinearlyToWordsPerMinute) {
  struct Case {
    int value;
    int wpm;
  };
  // The expected rates fit wpm = 0.95 × value + 51.5, clamped to 80..450. For example, 130 gives
  // 123.5 + 51.5 = 175, and 30 gives exactly 80.
  const Case cases[] = {
      {-5, 80},  {0, 80},    {30, 80},   // unset level and below: slowest
      {50, 99},  {70, 118},  {130, 175}, // levels 1, 2 and 5
      {230, 270},                        // level 10
      {420, 450}, {100000, 450},         // clamped to the synthesiser's range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeechControl::WordsPerMinute(c.value), c.wpm) << "value " << c.value;
  }
  // Levels 1..10 map to values 50..230 by level × 20 + 30, and each step up must raise the rate
  // strictly.
  for (int level = 1; level < 10; ++level) {
    EXPECT_LT(SpeechControl::WordsPerMinute(level * 20 + 30),
              SpeechControl::WordsPerMinute((level + 1) * 20 + 30));
  }
}

// --- synthesis on the worker thread (real clock) -------------------------------

bool WaitFor(const std::function<bool()>& condition) {
  // Polls every millisecond for up to ten seconds and returns false on timeout, so a stuck worker
  // fails the ASSERT instead of hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SpeechWorker : public ::testing::Test {
 protected:
  // A real clock, because the worker thread's synthesis and the channel's playback run in real
  // time.
  RealClock clock_;
  std::unique_ptr<AudioOut> out_ = AudioOut::Create(clock_, false);
  AudioChannel& channel_ = out_->CreateChannel();
  // At 5 ms per character, the 600-character text lasts 3 s and "x" lasts 5 ms.
  FakeSpeechEngine engine_{3, /*ms_per_char=*/5};
};

TEST_F(SpeechWorker, SpeakReturnsAtOnceAndSpeakingEndsAfterBothTexts) {
  // Built inside each test so engine settings such as SetIgnoresCancel can be made before the
  // control exists. true puts synthesis on the worker thread.
  SpeechControl sss(engine_, channel_, clock_, true);
  // While held, the fake engine does not finish synthesising, so the test decides when texts
  // become sound.
  engine_.Hold(true);
  sss.Speak("first");
  sss.Speak("second");
  // Nothing is synthesised yet, yet the control already speaks.
  EXPECT_NE(sss.IsSpeaking(), 0);
  engine_.Hold(false);
  // StartedCount 2 shows the second synthesis began, and IsSpeaking 0 shows both texts finished
  // playing.
  ASSERT_TRUE(WaitFor([&] { return engine_.StartedCount() == 2 && sss.IsSpeaking() == 0; }));
  const auto calls = engine_.Calls();
  EXPECT_EQ(calls[0].text, "first");
  EXPECT_EQ(calls[1].text, "second");
}

// An engine that cannot abort delivers the stopped text anyway; the control
// must drop it rather than let it sound after StopSpeaking.
TEST_F(SpeechWorker, TextStoppedDuringSynthesisNeverSounds) {
  engine_.SetIgnoresCancel(true);
  SpeechControl sss(engine_, channel_, clock_, true);
  engine_.Hold(true);
  const std::string long_text(600, 'a');  // 3 s of speech
  sss.Speak(long_text);
  // Waits until the worker is inside the held synthesis, so the stop hits a running synthesis
  // rather than the queue.
  ASSERT_TRUE(WaitFor([&] { return engine_.StartedCount() == 1; }));
  EXPECT_NE(sss.IsSpeaking(), 0);
  sss.StopSpeaking();
  EXPECT_EQ(sss.IsSpeaking(), 0);

  sss.Speak("x");  // 5 ms, queued behind the held synthesis
  // Taken before release; the channel's end is compared against it.
  const std::int64_t released_at = clock_.NowMs();
  engine_.Hold(false);
  ASSERT_TRUE(WaitFor([&] { return engine_.StartedCount() == 2 && sss.IsSpeaking() == 0; }));
  // Only "x" reached the channel: had the long text been queued first, the
  // channel's timeline would run seconds past the release.
  EXPECT_LT(channel_.EndMs() - released_at, 1000);
  EXPECT_EQ(engine_.Calls()[1].text, "x");
}

TEST_F(SpeechWorker, StopCancelsTheRunningSynthesisAndTheQueue) {
  SpeechControl sss(engine_, channel_, clock_, true);
  engine_.Hold(true);
  sss.Speak("one");
  sss.Speak("two");
  ASSERT_TRUE(WaitFor([&] { return engine_.StartedCount() == 1; }));
  sss.StopSpeaking();  // the held synthesis sees the cancel flag and returns
  EXPECT_EQ(sss.IsSpeaking(), 0);
  engine_.Hold(false);
  // "two" was dropped, so after the release the second text the engine starts is "three".
  sss.Speak("three");
  ASSERT_TRUE(WaitFor([&] { return engine_.StartedCount() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return sss.IsSpeaking() == 0; }));
  const auto calls = engine_.Calls();
  ASSERT_EQ(calls.size(), 2u) << "the queued text must be dropped by the stop";
  EXPECT_EQ(calls[1].text, "three");
}

// --- the real synthesiser ------------------------------------------------------

TEST(EspeakEngine, SynthesisesEnglishWithEveryVoice) {
  EspeakEngine engine;
  // Skips rather than fails when the library cannot find its data.
  if (!engine.Initialize()) GTEST_SKIP() << "espeak-ng data not found";
  const int rate = engine.SampleRate();
  ASSERT_GT(rate, 0);
  ASSERT_GE(engine.VoiceCount(), 10);
  // The last voice number is "en-us", which the next test speaks with through VoiceCount().
  EXPECT_EQ(engine.VoiceName(engine.VoiceCount()), "en-us");
  // A false flag lets Synthesize run to the end; a true flag, as in the rate test, yields no
  // samples.
  const std::atomic<bool> go{false};
  for (int voice = 1; voice <= engine.VoiceCount(); ++voice) {
    const auto samples = engine.Synthesize("hello", voice, 175, go);
    // Sample count divided by sample rate gives seconds; "hello" at 175 wpm must last between 0.15
    // and 2 seconds.
    const double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_GT(seconds, 0.15) << "voice " << voice;
    EXPECT_LT(seconds, 2.0) << "voice " << voice;
    int peak = 0;
    // Widening to int before std::abs keeps -32768 from overflowing. A peak above 1000 shows the
    // voice produced audible signal.
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "voice " << voice << " is silent";
  }
}

TEST(EspeakEngine, StartsAndSelectsAnEnglishVoiceWhereItsDataIsInstalled) {
  EspeakEngine engine;
  const bool data = engine.Initialize();
  // Start agrees with the library's own finding, and a started engine speaks.
  EXPECT_EQ(engine.Start(), data);
  if (!data) GTEST_SKIP() << "espeak-ng data not found";
  const std::atomic<bool> go{false};
  EXPECT_FALSE(engine.Synthesize("speech works", engine.VoiceCount(), 175, go).empty());
}

TEST(EspeakEngine, RateChangesLengthAndCancelStopsSynthesis) {
  EspeakEngine engine;
  if (!engine.Initialize()) GTEST_SKIP() << "espeak-ng data not found";
  const std::atomic<bool> go{false};
  const std::atomic<bool> cancelled{true};
  const std::string text = "this sentence is read slowly and then quickly";
  const auto slow = engine.Synthesize(text, 10, 80, go);
  const auto fast = engine.Synthesize(text, 10, 450, go);
  // 80 and 450 are the ends of the WordsPerMinute range; at 80 the text must take more than twice
  // the samples it takes at 450.
  EXPECT_GT(slow.size(), fast.size() * 2);
  // A flag that is already set, or an empty text, yields no samples.
  EXPECT_TRUE(engine.Synthesize(text, 10, 175, cancelled).empty());
  EXPECT_TRUE(engine.Synthesize("", 10, 175, go).empty());
}

}  // namespace
}  // namespace platform
