// The recordings of the reading lessons 400 to 408 (recording N = reading
// entry 399 + N, also listening lesson N): sound/N.wav, 16-bit PCM mono,
// and the segment table DataS that cuts each into one segment per sentence
// after the title. Sources sound/1.txt to sound/9.txt, one of:
//
//   gen espeak           speak sentences 2 .. m+1 of entry 399 + N (American
//                        voice), a short pause after each; the boundaries
//                        are where each pause ends
//   gen tone 1800 2400   sine segments of these lengths (milliseconds)
//   wav lesson1.wav      a recording of our own (in sound/), converted to
//   bounds 2100 4600     16-bit mono, with its boundaries in milliseconds
//   missing              no wave file at all (the tutor then shows its
//   bounds 2500 4800     message and speaks instead); its table entry stays
//
// DataS: 32-bit records; a record holding 1 opens the next recording's
// entry, the records after it are its boundaries in milliseconds (segment 1
// runs from 1 to the first).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"

namespace builder {

// sound/N.txt -> DataS, sound/N.wav.
std::unique_ptr<Corpus> MakeRecordings();

constexpr int kRecordings = 9;
constexpr int kMaxBoundaries = 300;
constexpr int kWaveRate = 22050;

// Writes a 16-bit PCM mono wave file with libsndfile; throws
// std::runtime_error when it cannot.
void WriteWave16(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int rate);

// What a wave file holds, as libsndfile reads it.
struct WaveFacts {
  long long frames = 0;
  int rate = 0;
  int channels = 0;
  bool pcm16 = false;
};
std::optional<WaveFacts> ReadWaveFacts(const std::filesystem::path& path);

// Sine segments of the given lengths (milliseconds), each faded in and out;
// `bounds` receives the boundaries: the cumulative lengths.
std::vector<std::int16_t> ToneSegments(const std::vector<long>& segment_ms, int rate,
                                       std::vector<std::int32_t>* bounds);

// The segment table's bytes for recordings 1, 2, ... with these boundaries.
std::string SegmentTableBytes(const std::vector<std::vector<std::int32_t>>& bounds);

// The boundaries of recording n as the tutor loads them from DataS: after
// the n-th record holding 1, every record above 1 up to the next 1 or the
// end of the file (records of 0 or less skipped), at most 300. nullopt when
// the table has no n-th entry.
std::optional<std::vector<std::int32_t>> ReadSegmentBounds(const std::filesystem::path& datas, int n);

}  // namespace builder
