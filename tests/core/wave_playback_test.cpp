// Wave playback: the segment table read from "\DataS", the segments played on
// the wave device and timed on the virtual clock, the once-per-name report of
// a missing recording, and recordings the device cannot open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/wave_playback.h"
#include "pane_services_env.h"
#include "platform/wave.h"
#include "wave_fixtures.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using wavefixture::SliceSamples;
using wavefixture::WriteRecording;
using wavefixture::WriteTable;

// Short names for the two device modes that every check below compares Mode() against.
constexpr int kStopped = platform::WaveDevice::kModeStopped;
constexpr int kPlaying = platform::WaveDevice::kModePlaying;

// Time in these tests moves only through Advance on the virtual clock, so each timing check below
// is exact to the millisecond.
class WavePlaybackTest : public panetest::PaneServicesTest {
 protected:
  // The environment's wave device: the tests read from it the range it was given, its mode, its
  // length and the samples of its last slice.
  platform::WaveDevice& mm() { return env_.wave(); }
  std::int64_t Now() { return env_.clock().NowMs(); }
  void Advance(std::int64_t ms) { env_.clock().Advance(ms); }

  // The boundaries after slot 0, as many as WaveSegCount says.
  static std::vector<std::int32_t> Boundaries() {
    const lumeran::WavePlaybackVars& v = lumeran::WavePlayback();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_EQ(v.WaveSegPos[0], 1);
    return std::vector<std::int32_t>(v.WaveSegPos.begin() + 1, v.WaveSegPos.begin() + 1 + v.WaveSegCount);
  }

  // Plays segment k and checks that it sounds from `from` to `to` on the
  // clock: the device's range, the samples handed over, playing one
  // millisecond before its end and stopped at it.
  void ExpectSegmentPlays(int k, std::int32_t from, std::int32_t to) {
    SCOPED_TRACE("segment " + std::to_string(k));
    lumeran::PlayWaveSegment(k);
    EXPECT_EQ(mm().From(), from);
    EXPECT_EQ(mm().To(), to);
    // The slice is counted by the same rounding as the device; for 1 .. 500 that is 11025 - 22 =
    // 11003 samples.
    EXPECT_EQ(mm().LastSliceSamples().size(), SliceSamples(from, to));
    EXPECT_EQ(mm().Mode(), kPlaying);
    EXPECT_TRUE(lumeran::IsWavePlaying());
    EXPECT_FALSE(lumeran::IsWaveStopped());
    // Segment 1 .. 500 lasts 499 ms, so after 498 ms it must still play and after one more it must
    // have stopped.
    Advance(to - from - 1);
    EXPECT_EQ(mm().Mode(), kPlaying);
    Advance(1);
    EXPECT_EQ(mm().Mode(), kStopped);
    EXPECT_TRUE(lumeran::IsWaveStopped());
  }
};

// Each 1 in the table starts the entry of the next recording number, so recording 1 gets 500, 900
// and recording 2 gets 300, 700, 1200; segment k runs from boundary k-1 to boundary k, with slot 0
// as 1. Recordings of 1300 ms hold every boundary, so no segment is cut short.
TEST_F(WavePlaybackTest, EachRecordingGetsTheBoundariesOfItsEntryAndPlaysThemInTurn) {
  WriteTable(env_.dir(), {1, 500, 900, 1, 300, 700, 1200});
  WriteRecording(env_.dir(), 1, 1300);
  WriteRecording(env_.dir(), 2, 1300);

  lumeran::OpenWave(1);
  ASSERT_TRUE(G().WaveOpen);
  EXPECT_EQ(mm().DeviceType(), "WaveAudio");
  EXPECT_EQ(Boundaries(), (std::vector<std::int32_t>{500, 900}));
  ExpectSegmentPlays(1, 1, 500);
  ExpectSegmentPlays(2, 500, 900);

  // Opening the second recording replaces the boundaries with those of its own entry, three this
  // time instead of two.
  lumeran::OpenWave(2);
  ASSERT_TRUE(G().WaveOpen);
  EXPECT_EQ(Boundaries(), (std::vector<std::int32_t>{300, 700, 1200}));
  ExpectSegmentPlays(1, 1, 300);
  ExpectSegmentPlays(2, 300, 700);
  ExpectSegmentPlays(3, 700, 1200);
}

// long_entry is one entry of 305 boundaries (2 .. 306) followed by a second entry holding only 42;
// first_300 keeps 2 .. 301, the part expected to survive the cap.
TEST_F(WavePlaybackTest, SegmentTableEntries) {
  std::vector<std::int32_t> long_entry{1};
  std::vector<std::int32_t> first_300;
  for (std::int32_t b = 2; b < 2 + 305; ++b) {
    long_entry.push_back(b);
    if (first_300.size() < 300) first_300.push_back(b);
  }
  long_entry.push_back(1);
  long_entry.push_back(42);

  struct Case {
    const char* what;
    std::string table;
    int recording;
    std::vector<std::int32_t> boundaries;
  };
  using wavefixture::TableBytes;
  // The cut-off case adds two bytes, less than one 4-byte record, after the last whole record.
  const Case cases[] = {
      {"0 and below are skipped inside an entry", TableBytes({1, 500, 0, 900, -5, 1, 300}), 1, {500, 900}},
      {"the entry after the skipped records", TableBytes({1, 500, 0, 900, -5, 1, 300}), 2, {300}},
      {"the last entry runs to the end of the file", TableBytes({1, 500, 900}), 1, {500, 900}},
      {"a recording beyond the table has none", TableBytes({1, 500, 900}), 2, {}},
      {"an entry with no boundary above 1", TableBytes({1, 1, 400}), 1, {}},
      {"records before the first entry belong to none", TableBytes({700, 1, 500}), 1, {500}},
      {"a cut-off last record adds nothing", TableBytes({1, 500}) + std::string("\x84\x03", 2), 1, {500}},
      {"more than 300 boundaries keep the first 300", TableBytes(long_entry), 1, first_300},
      {"the entry after an overlong one", TableBytes(long_entry), 2, {42}},
      {"an empty table", "", 1, {}},
  };
  // Each case rewrites the table and loads it straight through LoadWaveSegments, so no recording
  // needs to exist.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env_.dir().Write("DataS", c.table);
    lumeran::LoadWaveSegments(c.recording);
    EXPECT_EQ(Boundaries(), c.boundaries);
  }
}

// The table gives three segments, so every k here falls outside 1 .. 3; 300 and 301 sit at the
// boundary cap. Segment 2 is started first each round so that the stop can be seen.
TEST_F(WavePlaybackTest, ANumberOutsideTheTablePlaysNothingButStillStopsTheSegmentPlaying) {
  WriteTable(env_.dir(), {1, 300, 700, 1200});
  WriteRecording(env_.dir(), 1, 1300);
  lumeran::OpenWave(1);
  ASSERT_TRUE(G().WaveOpen);
  for (const int k : {0, -1, 4, 300, 301}) {
    SCOPED_TRACE(k);
    lumeran::PlayWaveSegment(2);
    ASSERT_EQ(mm().Mode(), kPlaying);
    lumeran::PlayWaveSegment(k);
    EXPECT_EQ(mm().Mode(), kStopped);
    // Segment 2 would have left From at 300, so 1 here shows the out-of-range call set no new
    // range.
    EXPECT_EQ(mm().From(), 1) << "no range was set for a play";
  }
}

// The one-entry table has nothing for recording 2, so its WaveSegCount is 0.
TEST_F(WavePlaybackTest, ARecordingWithoutSegmentsPlaysNothing) {
  WriteTable(env_.dir(), {1, 500, 900});
  WriteRecording(env_.dir(), 2, 1300);
  lumeran::OpenWave(2);
  ASSERT_TRUE(G().WaveOpen);
  EXPECT_TRUE(Boundaries().empty());
  lumeran::PlayWaveSegment(1);
  EXPECT_TRUE(lumeran::IsWaveStopped());
}

// An 800 ms file against boundaries reaching 1200 ms shows how a segment is clipped to the file's
// length.
TEST_F(WavePlaybackTest, SegmentsAreCutAtTheEndOfTheFile) {
  WriteTable(env_.dir(), {1, 500, 900, 1200});
  WriteRecording(env_.dir(), 1, 800);
  lumeran::OpenWave(1);
  ASSERT_EQ(mm().LengthMs(), 800);

  lumeran::PlayWaveSegment(2);  // 500 .. 900 sounds 500 .. 800
  // 500 .. 800 is 17640 - 11025 = 6615 samples, and it sounds for 300 ms instead of 400.
  EXPECT_EQ(mm().LastSliceSamples().size(), SliceSamples(500, 800));
  Advance(299);
  EXPECT_TRUE(lumeran::IsWavePlaying());
  Advance(1);
  EXPECT_TRUE(lumeran::IsWaveStopped());

  lumeran::PlayWaveSegment(3);  // 900 .. 1200 lies wholly past the end
  EXPECT_TRUE(lumeran::IsWaveStopped());
  // A segment starting past the end hands the device no samples and leaves it stopped.
  EXPECT_TRUE(mm().LastSliceSamples().empty());
}

// Segment 3 (700 .. 1200) has played 100 ms when segment 1 replaces it.
TEST_F(WavePlaybackTest, ANewSegmentCutsOffThePlayingOne) {
  WriteTable(env_.dir(), {1, 300, 700, 1200});
  WriteRecording(env_.dir(), 1, 1300);
  lumeran::OpenWave(1);
  lumeran::PlayWaveSegment(3);
  Advance(100);
  // The new segment is timed from its own start, 299 ms, not from what was left of segment 3.
  lumeran::PlayWaveSegment(1);  // 1 .. 300: ends 299 ms from now, not 400
  EXPECT_EQ(mm().From(), 1);
  EXPECT_EQ(mm().To(), 300);
  Advance(298);
  EXPECT_TRUE(lumeran::IsWavePlaying());
  Advance(1);
  EXPECT_TRUE(lumeran::IsWaveStopped());
}

TEST_F(WavePlaybackTest, StopAndCloseEndPlaybackAtOnce) {
  WriteTable(env_.dir(), {1, 300, 700});
  WriteRecording(env_.dir(), 1, 1300);
  lumeran::OpenWave(1);

  lumeran::PlayWaveSegment(2);
  // Stopping ends the sound at once, puts the device's start back at 1 and leaves nothing for Wait
  // to wait on.
  lumeran::StopWave();
  EXPECT_TRUE(lumeran::IsWaveStopped());
  EXPECT_EQ(mm().From(), 1);
  EXPECT_FALSE(mm().Wait());

  lumeran::PlayWaveSegment(2);
  // After closing, the device is not open and a later play stays stopped.
  lumeran::CloseWave();
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_FALSE(mm().IsOpen());
  EXPECT_TRUE(lumeran::IsWaveStopped());
  lumeran::PlayWaveSegment(1);
  EXPECT_TRUE(lumeran::IsWaveStopped());

  // Opening closes what plays first.
  lumeran::OpenWave(1);
  lumeran::PlayWaveSegment(2);
  // Opening again while segment 2 plays stops it, and the reopened recording counts as open.
  lumeran::OpenWave(1);
  EXPECT_TRUE(lumeran::IsWaveStopped());
  EXPECT_TRUE(G().WaveOpen);
}

// The lambda measures how long OpenWave holds the clock and, 5000 ms into that hold, records the
// pane's text if it is showing. A first miss of a name blocks 10000 ms with the message up; a
// repeat blocks 0 ms.
TEST_F(WavePlaybackTest, AMissingRecordingIsReportedOncePerNameForTenSeconds) {
  WriteTable(env_.dir(), {1, 500, 1, 500});
  std::vector<Bytes> shown;
  auto open = [&](int n) {
    const std::int64_t t0 = Now();
    // The message is up while the program blocks.
    env_.clock().At(t0 + 5000, [&] {
      if (e().RHD.Visible()) shown.push_back(e().RHD.Text());
    });
    lumeran::OpenWave(n);
    const std::int64_t blocked = Now() - t0;
    // When OpenWave returned at once, the 5000 ms callback has not yet run; it runs here with the
    // pane hidden and records nothing.
    Advance(6000);  // lets a callback that was not reached run now, harmlessly
    return blocked;
  };
  // The folder as the system writes it, with its separator.
  const Bytes folder = G().AppPath + "/sound";
  // The two expected messages differ only in the file name and end with the folder path.
  const Bytes message7 = "Thi\xc9u File \xe2m thanh  7.wav  trong th\x9f m\xfc" "c " + folder;
  const Bytes message8 = "Thi\xc9u File \xe2m thanh  8.wav  trong th\x9f m\xfc" "c " + folder;

  EXPECT_EQ(open(7), 10000);
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_FALSE(e().RHD.Visible());
  // Ten seconds have not passed since 7.wav was reported, so it is not reported again.
  EXPECT_EQ(open(7), 0);
  EXPECT_EQ(open(8), 10000);
  EXPECT_EQ(open(7), 0);
  EXPECT_EQ(open(8), 0);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "\r" + message7 + "\r");
  EXPECT_EQ(shown[1], "\r" + message8 + "\r");
  const lumeran::WavePlaybackVars& v = lumeran::WavePlayback();
  // Each name is kept once, in the order first reported, and SoundFileName holds the last name
  // asked for.
  EXPECT_EQ(v.MissingSounds, (std::vector<Bytes>{"7.wav", "8.wav"}));
  EXPECT_EQ(v.MissingSoundCount, 2);
  EXPECT_EQ(v.SoundFileName, "8.wav");
}

// A failed open after a good one must clear WaveOpen, not leave it true from before.
TEST_F(WavePlaybackTest, AMissingRecordingAfterAnOpenOneLeavesWaveOpenFalse) {
  WriteTable(env_.dir(), {1, 500, 1, 500});
  WriteRecording(env_.dir(), 1, 1300);
  lumeran::OpenWave(1);
  ASSERT_TRUE(G().WaveOpen);
  lumeran::OpenWave(2);
  EXPECT_FALSE(G().WaveOpen);
}

// A folder named 5.wav fails the existence check; the check still records the name, and the open
// blocks the same 10000 ms as for a missing file.
TEST_F(WavePlaybackTest, AFolderInPlaceOfTheRecordingCountsAsMissing) {
  std::filesystem::create_directories(std::filesystem::path(env_.dir().path()) / "sound" / "5.wav");
  EXPECT_FALSE(lumeran::SoundFileExists(5));
  EXPECT_EQ(lumeran::WavePlayback().SoundFileName, "5.wav");
  const std::int64_t t0 = Now();
  lumeran::OpenWave(5);
  EXPECT_EQ(Now() - t0, 10000);
  EXPECT_FALSE(G().WaveOpen);
}

// The file exists but the device cannot read it. WaveOpen is set true first so the test can see
// OpenWave clear it, and the unchanged clock shows the missing-file wait never began.
TEST_F(WavePlaybackTest, ARecordingTheDeviceCannotOpenLeavesWaveOpenFalseAndNothingPlaying) {
  WriteTable(env_.dir(), {1, 500, 900});
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The header case gives its length, 16, because its bytes hold NULs that would otherwise end the
  // string.
  const Case cases[] = {
      {"empty", ""},
      {"not a wave", "these bytes are no recording at all"},
      {"a header and nothing after it", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wavefixture::WriteRecordingBytes(env_.dir(), 1, c.bytes);
    G().WaveOpen = true;
    const std::int64_t t0 = Now();
    lumeran::OpenWave(1);
    EXPECT_FALSE(G().WaveOpen);
    EXPECT_EQ(Now(), t0) << "the file is there: no missing-file message";
    lumeran::PlayWaveSegment(1);
    EXPECT_FALSE(lumeran::IsWavePlaying());
    EXPECT_TRUE(lumeran::IsWaveStopped());
  }
}

}  // namespace
