// The audio channels' timeline: what IsPlaying says at which clock time, the
// same with and without a sound device.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

// n milliseconds of silence at 16 kHz (16 samples per millisecond).
std::vector<std::int16_t> Ms(int n) { return std::vector<std::int16_t>(static_cast<std::size_t>(n) * 16, 0); }
constexpr int kRate = 16000;

// Both kinds of sink must keep the same time; on a machine without a sound
// device the second one is silent as well, which is what HasDevice reports.
class AudioTimeline : public ::testing::TestWithParam<bool> {
 protected:
  VirtualClock clock_{1000};
  std::unique_ptr<AudioOut> out_ = AudioOut::Create(clock_, GetParam());
  AudioChannel& channel_ = out_->CreateChannel();
};

TEST_P(AudioTimeline, QueuedPiecesPlayBackToBackAndEndExactly) {
  EXPECT_FALSE(channel_.IsPlaying());
  channel_.Enqueue(Ms(300), kRate);
  channel_.Enqueue(Ms(200), kRate);
  EXPECT_TRUE(channel_.IsPlaying());
  EXPECT_EQ(channel_.EndMs(), 1500);
  clock_.Advance(499);
  EXPECT_TRUE(channel_.IsPlaying());
  clock_.Advance(1);
  EXPECT_FALSE(channel_.IsPlaying());
}

TEST_P(AudioTimeline, PieceEnqueuedAfterSilenceStartsNowNotAtTheOldEnd) {
  channel_.Enqueue(Ms(100), kRate);
  clock_.Advance(400);  // the first piece ended at 1100
  channel_.Enqueue(Ms(100), kRate);
  EXPECT_EQ(channel_.EndMs(), 1500);
  clock_.Advance(99);
  EXPECT_TRUE(channel_.IsPlaying());
  clock_.Advance(1);
  EXPECT_FALSE(channel_.IsPlaying());
}

TEST_P(AudioTimeline, PlayReplacesTheQueueAndStopEndsAtOnce) {
  channel_.Enqueue(Ms(1000), kRate);
  channel_.Enqueue(Ms(1000), kRate);
  clock_.Advance(100);
  channel_.Play(Ms(50), kRate);
  EXPECT_EQ(channel_.EndMs(), 1150);
  clock_.Advance(50);
  EXPECT_FALSE(channel_.IsPlaying());

  channel_.Enqueue(Ms(500), kRate);
  clock_.Advance(10);
  channel_.Stop();
  EXPECT_FALSE(channel_.IsPlaying());
  EXPECT_EQ(channel_.EndMs(), clock_.NowMs());
  // A piece queued after the stop starts now, not behind the stopped one.
  channel_.Enqueue(Ms(20), kRate);
  EXPECT_EQ(channel_.EndMs(), clock_.NowMs() + 20);
}

TEST_P(AudioTimeline, EmptyPiecesAndBadRates) {
  channel_.Enqueue(Ms(100), kRate);
  channel_.Enqueue({}, kRate);
  EXPECT_EQ(channel_.EndMs(), 1100);
  channel_.Play({}, kRate);  // an empty piece replacing the queue is a stop
  EXPECT_FALSE(channel_.IsPlaying());
  for (int rate : {0, -8000}) {
    try {
      channel_.Play(Ms(10), rate);
      FAIL() << "rate " << rate << " was accepted";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kInvalidCall);
    }
    EXPECT_THROW(channel_.Enqueue(Ms(10), rate), PlatformError);
  }
  EXPECT_FALSE(channel_.IsPlaying());
}

TEST_P(AudioTimeline, ChannelsAreIndependent) {
  AudioChannel& other = out_->CreateChannel();
  channel_.Enqueue(Ms(100), kRate);
  other.Enqueue(Ms(300), kRate);
  other.Stop();
  EXPECT_TRUE(channel_.IsPlaying());
  EXPECT_FALSE(other.IsPlaying());
  other.Enqueue(Ms(300), kRate);
  clock_.Advance(100);
  EXPECT_FALSE(channel_.IsPlaying());
  EXPECT_TRUE(other.IsPlaying());
}

TEST_P(AudioTimeline, ConcurrentEnqueuesLoseNoPiece) {
  // The clock does not move here, so reading it from several threads is safe.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < 200; ++i) channel_.Enqueue(Ms(5), kRate);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(channel_.EndMs(), 1000 + 4 * 200 * 5);
}

INSTANTIATE_TEST_SUITE_P(SilentAndDevice, AudioTimeline, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WantDevice" : "Silent"; });

TEST(AudioOut, SilentSinkReportsNoDevice) {
  VirtualClock clock;
  EXPECT_FALSE(AudioOut::Create(clock, false)->HasDevice());
}

TEST(AudioChannelDuration, RoundsToTheNearestMillisecond) {
  struct Case {
    std::size_t samples;
    int rate;
    std::int64_t ms;
  };
  const Case cases[] = {
      {16000, 16000, 1000}, {22050, 22050, 1000}, {11003, 22050, 499},  // 498.999 ms
      {11, 22050, 0},       {12, 22050, 1},       {8, 16000, 1},        // half rounds up
      {0, 44100, 0},        {3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioChannel::DurationMs(c.samples, c.rate), c.ms) << c.samples << " @ " << c.rate;
  }
}

}  // namespace
}  // namespace platform
