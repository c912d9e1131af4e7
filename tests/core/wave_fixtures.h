// Recordings for the tests of speech and wave playback: 16-bit mono wave
// files written with libsndfile into the test folder's "sound" folder, and
// the segment table "\DataS" as little-endian 32-bit records.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/platform_env.h"

namespace wavefixture {

constexpr int kRate = 22050;

// A tone of `ms` milliseconds at kRate as AppPath\sound\<n>.wav.
inline void WriteRecording(const testsupport::TempDir& dir, int n, int ms) {
  const std::filesystem::path folder = std::filesystem::path(dir.path()) / "sound";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (std::to_string(n) + ".wav");
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(ms) * kRate / 1000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
  ASSERT_EQ(sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

// Any bytes as AppPath\sound\<n>.wav.
inline void WriteRecordingBytes(const testsupport::TempDir& dir, int n, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(dir.path()) / "sound");
  dir.Write("sound/" + std::to_string(n) + ".wav", bytes);
}

inline std::string TableBytes(const std::vector<std::int32_t>& records) {
  std::string bytes;
  for (const std::int32_t r : records) {
    const auto u = static_cast<std::uint32_t>(r);
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((u >> (8 * b)) & 0xFF);
  }
  return bytes;
}

inline void WriteTable(const testsupport::TempDir& dir, const std::vector<std::int32_t>& records) {
  dir.Write("DataS", TableBytes(records));
}

// The samples a slice [from, to) of a kRate file holds, as the device cuts it.
inline std::size_t SliceSamples(std::int64_t from_ms, std::int64_t to_ms) {
  return static_cast<std::size_t>(to_ms * kRate / 1000 - from_ms * kRate / 1000);
}

}  // namespace wavefixture
