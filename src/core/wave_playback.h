// Wave playback: the recordings of the last reading lessons and of listening,
// cut into segments by the table "\DataS" and played on the window's wave
// device. Whether a recording is open is the program-wide WaveOpen.
//
// "\DataS" holds 4-byte records: a record holding 1 opens the entry of the
// next recording (the n-th such record that of recording n); the records
// after it holding more than 1 are its segment boundaries in milliseconds, up
// to the next 1 or the end of the file; 0 or less is skipped. Segment k runs
// from boundary k - 1 to boundary k, boundary 0 being 1.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/globals.h"

namespace lumeran {

struct WavePlaybackVars {
  static constexpr int kMaxBoundaries = 300;
  // The name asked for last: the number without blanks and ".wav".
  Bytes SoundFileName;
  // Slot 0 is always 1; slots past WaveSegCount keep what an earlier
  // recording left there.
  std::array<std::int32_t, kMaxBoundaries + 1> WaveSegPos{};
  std::int32_t WaveSegCount = 0;
  // The names already reported missing in this run.
  std::vector<Bytes> MissingSounds;
  std::int32_t MissingSoundCount = 0;
  // Whether the learner was told that the segment table "\DataS" is missing.
  bool SegmentTableMissingTold = false;
};

// Read access for the callers that show segment data and for the tests.
const WavePlaybackVars& WavePlayback();

// Sets SoundFileName for recording n; whether AppPath\sound\<name> is a file.
bool SoundFileExists(std::int32_t n);
// Opens recording n on the wave device and loads its segments. A missing
// file leaves WaveOpen False and is reported once per name per run (a
// 10-second message); a file the device cannot open or decode leaves WaveOpen
// False silently, so the voice speaks instead.
void OpenWave(std::int32_t n);
// Fills the segment boundaries of recording n from "\DataS" (at most 300).
void LoadWaveSegments(std::int32_t n);
// Stops what plays and starts segment k in the background; a number outside
// 1 .. WaveSegCount plays nothing.
void PlayWaveSegment(std::int32_t k);
// Stops playback.
void StopWave();
// Closes the recording; WaveOpen becomes False.
void CloseWave();
// The device's mode: 526 playing, 525 stopped.
bool IsWavePlaying();
bool IsWaveStopped();

}  // namespace lumeran
