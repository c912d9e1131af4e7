// The wave device: opening recordings, playing [From, To) slices with Mode
// following the clock, stopping, and refusing files it cannot read.
#include "platform/wave.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Fixture rate; kFixtureFrames is 22050 * 13 / 10 = 28665 frames, which is exactly the 1300 ms
// that LengthMs is expected to report.
constexpr int kRate = 22050;
constexpr int kFixtureFrames = kRate * 13 / 10;  // 1.3 s

// Sample i is round(12000 * sin(2π * hz * i / kRate)), so the peak stays well inside int16 and
// leaves room for the ±1000 stereo offsets used later.
std::vector<std::int16_t> Sine(int frames, double hz) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    s[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2 * std::numbers::pi * hz * i / kRate)));
  }
  return s;
}

// Writes interleaved 16-bit frames with the given container/encoding.
void WriteWave(const fs::path& path, const std::vector<std::int16_t>& interleaved, int channels,
               int rate, int format) {
  // ASSERT_NE in a void helper ends only this helper; the calling test goes on, but it is marked
  // failed.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  // Float files hold samples in [-1, 1], as every audio program writes them.
  sf_command(f, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
  // The frame count is interleaved samples divided by channels, so a stereo buffer of 57330
  // samples writes 28665 frames.
  sf_writef_short(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
  sf_close(f);
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, and an empty string
  // gives a zero-length file.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file so a valid wave can be cut to its first bytes.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WaveDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named from the process id and the test name, so parallel runs and separate
    // cases never share files; TearDown removes it.
    dir_ = fs::temp_directory_path() /
           ("wave_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "sound");
    recordings_[1] = Sine(kFixtureFrames, 440);
    recordings_[2] = Sine(kFixtureFrames, 660);
    for (int n : {1, 2}) {
      WriteWave(dir_ / "sound" / (std::to_string(n) + ".wav"), recordings_[n], 1, kRate,
                SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // How the program names a recording: AppPath & "\sound\" & n & ".wav".
  std::string ProgramPath(const std::string& name) const {
    // Builds the backslash-separated form the program uses, while FileName is expected to give the
    // native path back.
    return dir_.string() + "\\sound\\" + name;
  }

  // Close comes first so any open recording is closed and its playback stopped before the new
  // properties are set, and Open acts on them last.
  void Open(const std::string& name) {
    mm_.SetCommand("Close");
    mm_.SetNotify(false);
    mm_.SetWait(true);
    mm_.SetShareable(false);
    mm_.SetDeviceType("WaveAudio");
    mm_.SetFileName(ProgramPath(name));
    mm_.SetCommand("Open");
  }

  void Play(std::int32_t from, std::int32_t to) {
    mm_.SetFrom(from);
    mm_.SetTo(to);
    mm_.SetCommand("Play");
  }

  fs::path dir_;
  std::vector<std::int16_t> recordings_[3];
  // Members are initialised in declaration order: clock_, then out_ using it, then channel_ from
  // out_, then mm_ bound to channel_; reordering these would use an object before it exists.
  VirtualClock clock_;
  std::unique_ptr<AudioOut> out_ = AudioOut::Create(clock_, false);
  AudioChannel& channel_ = out_->CreateChannel();
  WaveDevice mm_{channel_};
};

TEST_F(WaveDeviceTest, OpensARecordingNamedWithBackslashes) {
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped) << "nothing open";
  Open("1.wav");
  EXPECT_EQ(mm_.FileName(), (dir_ / "sound" / "1.wav").string());
  EXPECT_TRUE(mm_.IsOpen());
  EXPECT_EQ(mm_.Error(), 0);
  // 28665 frames at 22050 Hz is exactly 1.3 s.
  EXPECT_EQ(mm_.LengthMs(), 1300);
  EXPECT_EQ(mm_.SampleRate(), kRate);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
}

// The segments of two recordings cut at 1, 500, 900 and 1, 300, 700, 1200.
TEST_F(WaveDeviceTest, PlaysEachSegmentForItsLengthThenStopsByItself) {
  struct Segment {
    int recording;
    std::int32_t from, to;
  };
  // Adjacent segments share a boundary, so each recording is tiled from 1 ms up to its last cut.
  const Segment segments[] = {{1, 1, 500}, {1, 500, 900}, {2, 1, 300}, {2, 300, 700}, {2, 700, 1200}};
  for (const Segment& seg : segments) {
    SCOPED_TRACE(std::to_string(seg.recording) + ": " + std::to_string(seg.from) + ".." +
                 std::to_string(seg.to));
    Open(std::to_string(seg.recording) + ".wav");
    ASSERT_TRUE(mm_.IsOpen());
    Play(seg.from, seg.to);
    EXPECT_EQ(mm_.Error(), 0);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModePlaying);
    // A slice plays for To - From ms: for 1..500, Mode is still playing after 498 ms and stopped
    // after 499.
    clock_.Advance(seg.to - seg.from - 1);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModePlaying);
    clock_.Advance(1);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);

    // The slice holds the file's samples from From to To: boundaries map to
    // sample positions, so adjacent segments tile the recording.
    const std::size_t begin = static_cast<std::size_t>(seg.from) * kRate / 1000;
    // Integer division maps ms to sample indices: 1 → 22, 500 → 11025, 900 → 19845, so 500..900
    // begins exactly where 1..500 ended.
    const std::size_t end = static_cast<std::size_t>(seg.to) * kRate / 1000;
    const auto& slice = mm_.LastSliceSamples();
    ASSERT_EQ(slice.size(), end - begin);
    // For 1..500 the slice holds 11003 samples, against the exact 499 * 22.05 = 11002.95.
    EXPECT_LT(std::abs(static_cast<double>(slice.size()) - (seg.to - seg.from) * kRate / 1000.0), 1.0);
    const auto& source = recordings_[seg.recording];
    // Compares sample for sample with the generated source, starting at the From index.
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), source.begin() + static_cast<std::ptrdiff_t>(begin)));
  }
}

TEST_F(WaveDeviceTest, PlayStopsTheRunningSliceAndStopEndsAtOnce) {
  Open("1.wav");
  Play(1, 500);
  clock_.Advance(100);
  // 400 ms is 900 - 500; the 100 ms already played of the first slice do not count.
  Play(500, 900);  // cut off and replaced: 400 ms from now
  clock_.Advance(399);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModePlaying);
  clock_.Advance(1);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);

  Play(1, 900);
  clock_.Advance(10);
  // Stop ends playback at once, with no clock advance, and leaves the channel idle.
  mm_.SetCommand("Stop");
  EXPECT_EQ(mm_.Error(), 0);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
  EXPECT_FALSE(channel_.IsPlaying());

  Play(1, 900);
  // Closing while playing also stops the channel.
  mm_.SetCommand("Close");
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
  EXPECT_FALSE(mm_.IsOpen());
  EXPECT_FALSE(channel_.IsPlaying());
}

TEST_F(WaveDeviceTest, ClampsFromAndToToTheFile) {
  struct Case {
    std::int32_t from, to;
    std::int64_t plays_ms;  // 0: nothing plays
  };
  // From below 0 clamps to 0 (200 ms); To past the end clamps to 1300 (300 ms); equal, reversed or
  // wholly past-the-end ranges play nothing.
  const Case cases[] = {
      {-100, 200, 200},  {1000, 5000, 300}, {0, 1300, 1300},
      {700, 700, 0},     {900, 500, 0},     {2000, 3000, 0},
  };
  Open("2.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    // Priming with a playing slice shows that an empty Play still stops what played and leaves
    // LastSliceSamples empty.
    Play(1, 1300);  // whatever plays is stopped by the next Play
    Play(c.from, c.to);
    if (c.plays_ms == 0) {
      EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
      EXPECT_TRUE(mm_.LastSliceSamples().empty());
      continue;
    }
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModePlaying);
    clock_.Advance(c.plays_ms - 1);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModePlaying);
    clock_.Advance(1);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
  }
}

TEST_F(WaveDeviceTest, PlayingWithNothingOpenPlaysNothing) {
  // With no file open, Play sets a nonzero Error and leaves the channel silent.
  Play(1, 500);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
  EXPECT_NE(mm_.Error(), 0);
  EXPECT_FALSE(channel_.IsPlaying());
  mm_.SetCommand("Stop");  // stopping nothing is harmless
  // A successful command resets Error to 0.
  EXPECT_EQ(mm_.Error(), 0);
}

TEST_F(WaveDeviceTest, RefusesWhatItCannotRead) {
  const fs::path sound = dir_ / "sound";
  // A fixed seed gives the same noise file on every run.
  std::mt19937 random(7);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  WriteBytes(sound / "noise.wav", noise);
  // A valid header cut to 30 bytes, with no sample data after it.
  WriteBytes(sound / "header.wav", ReadBytes(sound / "1.wav").substr(0, 30));
  WriteBytes(sound / "text.wav", "RIFF is not enough to make this a wave file.\r\n");
  WriteBytes(sound / "empty.wav", "");
  // Readable by the library but not a format the device plays.
  WriteWave(sound / "ulaw.wav", recordings_[1], 1, kRate, SF_FORMAT_WAV | SF_FORMAT_ULAW);
  WriteWave(sound / "aiff.wav", recordings_[1], 1, kRate, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
  // 300 samples over three channels is 100 frames.
  std::vector<std::int16_t> three(300, 0);
  WriteWave(sound / "three.wav", three, 3, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // A directory carrying a wave name.
  fs::create_directories(sound / "folder.wav");

  for (const char* name : {"noise.wav", "header.wav", "text.wav", "empty.wav", "ulaw.wav",
                           "aiff.wav", "three.wav", "folder.wav", "missing.wav"}) {
    SCOPED_TRACE(name);
    // Each round first plays a valid recording, so the refusal is also shown to close it and
    // silence the channel.
    Open("1.wav");
    Play(1, 900);
    Open(name);  // closes the playing recording first
    EXPECT_FALSE(mm_.IsOpen());
    EXPECT_NE(mm_.Error(), 0);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(mm_.LengthMs(), 0);
    Play(1, 500);
    EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
    EXPECT_FALSE(channel_.IsPlaying());
  }
}

TEST_F(WaveDeviceTest, RefusesRecordingsLongerThanAnHour) {
  // 61 minutes at the lowest accepted rate, 8 bits per sample: 3.7 MB.
  const fs::path path = dir_ / "sound" / "long.wav";
  SF_INFO info{};
  info.samplerate = 1000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  const std::vector<short> minute(60 * 1000, 0);
  // 61 writes of 60000 frames is 3,660,000 frames, 61 minutes at 1000 Hz, just past the hour
  // limit.
  for (int m = 0; m < 61; ++m) sf_writef_short(f, minute.data(), static_cast<sf_count_t>(minute.size()));
  sf_close(f);
  Open("long.wav");
  EXPECT_FALSE(mm_.IsOpen());
  EXPECT_EQ(mm_.Error(), WaveDevice::kErrorTooLong);
  EXPECT_EQ(mm_.Mode(), WaveDevice::kModeStopped);
}

TEST_F(WaveDeviceTest, ConvertsOtherEncodingsAndMixesStereoToMono) {
  struct Case {
    const char* name;
    int format;
    int tolerance;  // 8-bit files lose the low byte
  };
  const Case cases[] = {
      {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 256},
      {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0},
      {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 0},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
      {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0},
  };
  const std::vector<std::int16_t>& mono = recordings_[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool stereo = std::string(c.name) == "stereo.wav";
    // Mono cases write the reference samples unchanged.
    std::vector<std::int16_t> data = mono;
    if (stereo) {
      // Left +d, right -d around each sample: the mix gives the sample back.
      data.clear();
      for (std::int16_t s : mono) {
        // Left and right sit 1000 above and below each sample; with the sine peak at 12000 they
        // stay inside int16, and their average is the sample.
        data.push_back(static_cast<std::int16_t>(s + 1000));
        data.push_back(static_cast<std::int16_t>(s - 1000));
      }
    }
    WriteWave(dir_ / "sound" / c.name, data, stereo ? 2 : 1, kRate, c.format);
    Open(c.name);
    ASSERT_TRUE(mm_.IsOpen());
    EXPECT_EQ(mm_.LengthMs(), 1300);
    // 0..1300 ms maps to samples 0..28665, the whole file, so the slice lines up with mono index
    // for index.
    Play(0, 1300);
    const auto& slice = mm_.LastSliceSamples();
    ASSERT_EQ(slice.size(), mono.size());
    int worst = 0;
    // The largest absolute difference from the reference must stay within the encoding's
    // tolerance.
    for (std::size_t i = 0; i < mono.size(); ++i) worst = std::max(worst, std::abs(slice[i] - mono[i]));
    EXPECT_LE(worst, c.tolerance);
  }
}

TEST_F(WaveDeviceTest, CommandErrorsAndRecovery) {
  // An unknown command sets a nonzero Error.
  mm_.SetCommand("Rewind");
  EXPECT_NE(mm_.Error(), 0);
  // The device type is checked when Open runs, so a wrong type fails the Open even with a valid
  // file.
  mm_.SetDeviceType("CDAudio");
  mm_.SetFileName(ProgramPath("1.wav"));
  mm_.SetCommand("Open");
  EXPECT_FALSE(mm_.IsOpen());
  EXPECT_NE(mm_.Error(), 0);
  Open("1.wav");  // device type WaveAudio again
  EXPECT_TRUE(mm_.IsOpen());
  EXPECT_EQ(mm_.Error(), 0);
  // Lower-case command names are accepted.
  mm_.SetCommand("play");  // letter case does not matter
  EXPECT_EQ(mm_.Error(), 0);
}

}  // namespace
}  // namespace platform
