// The recordings of the reading lessons 400 to 408: the segment table DataS
// as the tutor reads it, the 16-bit mono wave files, a recording left out on
// purpose, spoken recordings whose segments hold one sentence each.
#include "lib/recordings.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>

#include "lib/fixture.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::Le32At;
using buildertest::ReadFile;
using buildertest::Warnings;

// Writes v as four bytes, lowest first, by shifting its unsigned value right by 0, 8, 16 and 24
// bits. For example, 500 (0x1F4) becomes F4 01 00 00, and -4 becomes FC FF FF FF through the
// unsigned cast.
std::string Le32(std::int32_t v) {
  std::string out;
  for (int b = 0; b < 4; ++b) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
  return out;
}

// As the expected bytes show, each entry is a record 1 followed by its bounds in milliseconds, so
// entry n is found by counting 1 records. With two entries, asking for entry 3 yields no value.
TEST(SegmentTable, ReadsBackAsTheTutorCutsTheRecordings) {
  testsupport::TempDir tmp;
  const fs::path datas = fs::path(tmp.path()) / "DataS";
  const std::string bytes = builder::SegmentTableBytes({{500, 900}, {300, 700, 1200}});
  std::string want;
  // Entry {500, 900} becomes the records 1, 500, 900, and entry {300, 700, 1200} becomes 1, 300,
  // 700, 1200, all concatenated.
  for (std::int32_t v : {1, 500, 900, 1, 300, 700, 1200}) want += Le32(v);
  EXPECT_EQ(bytes, want);
  tmp.Write("DataS", bytes);
  EXPECT_EQ(builder::ReadSegmentBounds(datas, 1), (std::vector<std::int32_t>{500, 900}));
  EXPECT_EQ(builder::ReadSegmentBounds(datas, 2), (std::vector<std::int32_t>{300, 700, 1200}));
  EXPECT_FALSE(builder::ReadSegmentBounds(datas, 3).has_value());

  // A record of 0 or less inside an entry is skipped, not an end.
  std::string gaps;
  // The 0 and -4 are dropped from entry 1. Entry 2 ends at the end of the file with the single
  // bound 300.
  for (std::int32_t v : {1, 500, 0, 900, -4, 1, 300}) gaps += Le32(v);
  tmp.Write("DataS", gaps);
  EXPECT_EQ(builder::ReadSegmentBounds(datas, 1), (std::vector<std::int32_t>{500, 900}));
  EXPECT_EQ(builder::ReadSegmentBounds(datas, 2), (std::vector<std::int32_t>{300}));
}

std::string ThreeSentences() {
  return builder::LessonSourceFile({"At the Beach",
                                    "Tại bãi biển",
                                    {{"We went to the beach.", "Chúng tôi đi biển."},
                                     {"The sea was blue.", "Biển xanh."},
                                     {"We swam all day.", "Chúng tôi bơi cả ngày."}}});
}

// Uses lesson 400's three sentences, with recording 2 left out. Recording 1 is replaced by
// generated tones.
TEST(Recordings, ToneSegmentsAndARecordingLeftOut) {
  builder::ReadingFixture f;
  f.reading[400] = ThreeSentences();
  f.missing_recordings = {2};
  builder::SourceFiles sources = builder::ReadingSources(f);
  // At the 22050 Hz rate checked below, tones of 1000, 1500 and 500 ms are 22050, 33075 and 11025
  // frames. Their running sums, 1000, 2500 and 3000, become entry 1's bounds.
  sources["sound/1.txt"] = "#! three tones\ngen tone 1000 1500 500\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);

  const std::optional<builder::WaveFacts> w = builder::ReadWaveFacts(dir / "sound/1.wav");
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->pcm16);
  EXPECT_EQ(w->channels, 1);
  EXPECT_EQ(w->rate, 22050);
  EXPECT_EQ(w->frames, 22050 + 33075 + 11025);
  EXPECT_EQ(builder::ReadSegmentBounds(dir / "DataS", 1), (std::vector<std::int32_t>{1000, 2500, 3000}));

  // Recording 2 keeps its table entry but has no wave file.
  EXPECT_FALSE(fs::exists(dir / "sound/2.wav"));
  // A left-out recording still has a readable entry, so the entries of later recordings keep their
  // places in the table.
  EXPECT_EQ(builder::ReadSegmentBounds(dir / "DataS", 2), (std::vector<std::int32_t>{500}));
  EXPECT_NE(Warnings(r.diags).find("sound/2.txt: sound/2.wav is left out on purpose"), std::string::npos);
  // Recordings 3 to 9 are all written and entry 9 is the last one, so entry 10 does not exist.
  for (int n = 3; n <= 9; ++n) EXPECT_TRUE(fs::exists(dir / ("sound/" + std::to_string(n) + ".wav"))) << n;
  EXPECT_TRUE(builder::ReadSegmentBounds(dir / "DataS", 9).has_value());
  EXPECT_FALSE(builder::ReadSegmentBounds(dir / "DataS", 10).has_value());

  // Left out in a later build: the file of the earlier one goes.
  f.missing_recordings = {2, 3};
  // The rebuild goes into the same folder, so 3.wav from the first build must be removed. 4.wav,
  // which is still wanted, stays.
  ASSERT_TRUE(BuildSources(builder::ReadingSources(f), dir).ok);
  EXPECT_FALSE(fs::exists(dir / "sound/3.wav"));
  EXPECT_TRUE(fs::exists(dir / "sound/4.wav"));
}

// Root mean square of samples [from, to) of a mono 16-bit file.
double Rms(const std::vector<short>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  // Samples past the end of s add nothing, but the divisor is still to - from, so they count as
  // silence. An empty or inverted range gives 0.
  for (std::size_t i = from; i < to && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Reads every frame of the file as 16-bit values. For a mono file the frame count equals the
// sample count. If the file cannot be opened, returns an empty vector and leaves *rate unchanged.
std::vector<short> Samples(const fs::path& wave, int* rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(wave.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<short> s(static_cast<std::size_t>(info.frames));
  sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  *rate = info.samplerate;
  return s;
}

// Builds lesson 401 with recording 2 spoken by espeak-ng, then checks that each of the three
// segments holds speech followed by silence.
TEST(Recordings, SpokenSentencesEachFillTheirOwnSegment) {
  builder::ReadingFixture f;
  f.reading[401] = ThreeSentences();
  builder::SourceFiles sources = builder::ReadingSources(f);
  sources["sound/2.txt"] = "gen espeak\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, dir, /*speech=*/true);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  // When the speech engine cannot start, the build still succeeds but only warns, so there is no
  // speech to measure.
  if (Warnings(r.diags).find("espeak-ng cannot start") != std::string::npos)
    GTEST_SKIP() << "espeak-ng has no data here";
  EXPECT_NE(r.report.find("sound/2.wav (entry 401): espeak-ng, voice en-us"), std::string::npos) << r.report;

  int rate = 0;
  const std::vector<short> s = Samples(dir / "sound/2.wav", &rate);
  const std::optional<std::vector<std::int32_t>> b = builder::ReadSegmentBounds(dir / "DataS", 2);
  ASSERT_TRUE(b.has_value());
  ASSERT_EQ(b->size(), 3u);
  // The last bound is the length of the recording in whole milliseconds. For example, 66150
  // samples at 22050 Hz give 66150 * 1000 / 22050 = 3000. The product is computed in long long so
  // it cannot overflow.
  EXPECT_EQ(b->back(), static_cast<std::int32_t>(static_cast<long long>(s.size()) * 1000 / rate));
  // Each segment: speech first, then a pause that ends at its boundary.
  std::int32_t from = 1;
  for (std::int32_t to : *b) {
    // Converts milliseconds to a sample index. For example, 2500 ms at 22050 Hz gives 55125.
    const auto at = [&](std::int32_t ms) { return static_cast<std::size_t>(static_cast<long long>(ms) * rate / 1000); };
    // The speech window stops 400 ms before the boundary and the pause window covers only the last
    // 300 ms. The 100 ms between them belongs to neither window.
    EXPECT_GT(Rms(s, at(from), at(to - 400)), 500.0) << "segment ending at " << to << " holds no speech";
    EXPECT_LT(Rms(s, at(to - 300), at(to)), 50.0) << "segment ending at " << to << " does not end in a pause";
    from = to;
  }
}

// With speech turned off, the same spoken recording is built as one tone for each of the three
// sentences.
TEST(Recordings, WithoutSpeechSpokenRecordingsBecomeOneToneASentence) {
  builder::ReadingFixture f;
  f.reading[401] = ThreeSentences();
  builder::SourceFiles sources = builder::ReadingSources(f);
  sources["sound/2.txt"] = "gen espeak\n";
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildSources(sources, fs::path(tmp.path()) / "data", /*speech=*/false);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_NE(r.report.find("sound/2.wav (entry 401): tones in place of speech, 3 segments"), std::string::npos)
      << r.report;
  // The tones were chosen by passing speech=false, so no espeak warning is expected.
  EXPECT_EQ(Warnings(r.diags).find("espeak"), std::string::npos) << "asked for: no warning";
}

// A stereo 44.1 kHz float recording of `ms` milliseconds, as a file's bytes.
std::string StereoWave(const fs::path& scratch, int ms) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(scratch.c_str(), SFM_WRITE, &info);
  std::vector<float> frames(static_cast<std::size_t>(44100 * ms / 1000) * 2);
  for (std::size_t i = 0; i < frames.size(); ++i)
    frames[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i / 2)));
  sf_writef_float(f, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
  sf_close(f);
  return ReadFile(scratch);
}

// The stereo float source must come out as mono 16-bit at its own 44100 Hz rate. It has 44100
// frames, or 1000 ms, which is the limit the bounds are checked against.
TEST(Recordings, OwnWaveFilesAreConvertedAndTheirBoundsChecked) {
  testsupport::TempDir tmp;
  builder::SourceFiles sources = builder::ReadingSources({});
  sources["sound/own.wav"] = StereoWave(fs::path(tmp.path()) / "scratch.wav", 1000);
  sources["sound/1.txt"] = "wav own.wav\nbounds 500 900\n";
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const std::optional<builder::WaveFacts> w = builder::ReadWaveFacts(dir / "sound/1.wav");
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->pcm16);
  EXPECT_EQ(w->channels, 1);
  EXPECT_EQ(w->rate, 44100);
  EXPECT_EQ(w->frames, 44100);
  EXPECT_EQ(builder::ReadSegmentBounds(dir / "DataS", 1), (std::vector<std::int32_t>{500, 900}));

  sources["sound/1.txt"] = "wav own.wav\nbounds 500 1200\n";
  const builder::BuildResult past = BuildSources(sources, fs::path(tmp.path()) / "past");
  EXPECT_FALSE(past.ok);
  EXPECT_NE(Errors(past.diags)
                .find("sound/1.txt:2: the last boundary, 1200 ms, lies past the end of the recording "
                      "(1000 ms)"),
            std::string::npos)
      << Errors(past.diags);
  sources["sound/1.txt"] = "wav lost.wav\nbounds 500\n";
  const builder::BuildResult lost = BuildSources(sources, fs::path(tmp.path()) / "lost");
  EXPECT_NE(Errors(lost.diags).find("sound/1.txt:1: sound/lost.wav: cannot be read as a wave file (missing)"),
            std::string::npos)
      << Errors(lost.diags);
}

}  // namespace
