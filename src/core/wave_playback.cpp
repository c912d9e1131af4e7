#include "core/wave_playback.h"

#include <algorithm>

#include "core/data_files.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "platform/wave.h"

namespace lumeran {

namespace {

WavePlaybackVars& Vars() { return ModuleVars<WavePlaybackVars>(); }
platform::WaveDevice& MM() { return Program::Current().wave(); }

constexpr std::int16_t kMissingMessageMs = 10000;

Bytes SoundFolder() { return G().AppPath + "\\sound"; }

// Closes the table however its reading ends.
struct WaveTableFile {
  platform::FileTable& files;
  platform::RecordFile& file;
  explicit WaveTableFile(platform::FileTable& table)
      : files(table), file(table.Open(kFileWaveTable, AppFile("\\DataS"), 4, platform::Missing::kReadAsEmpty)) {}
  ~WaveTableFile() { files.Close(kFileWaveTable); }
  WaveTableFile(const WaveTableFile&) = delete;
  WaveTableFile& operator=(const WaveTableFile&) = delete;
  // The next record, or false once a read met the end of the file (a record
  // past the end adds nothing).
  bool Next(long long& rec, std::int32_t& value) {
    value = file.GetLong(rec++);
    return !file.Eof();
  }
};

}  // namespace

const WavePlaybackVars& WavePlayback() { return Vars(); }

bool SoundFileExists(std::int32_t n) {
  WavePlaybackVars& v = Vars();
  v.SoundFileName = platform::Trim(platform::Str(n)) + ".wav";
  return platform::FileExists(SoundFolder() + "\\" + v.SoundFileName);
}

void OpenWave(std::int32_t n) {
  Globals& g = G();
  WavePlaybackVars& v = Vars();
  if (SoundFileExists(n)) {
    platform::WaveDevice& mm = MM();
    mm.SetCommand("Close");
    mm.SetNotify(false);
    mm.SetWait(true);
    mm.SetShareable(false);
    mm.SetDeviceType("WaveAudio");
    mm.SetFileName(SoundFolder() + "\\" + v.SoundFileName);
    mm.SetCommand("Open");
    // A file that is there but cannot be opened or decoded leaves the device
    // closed: the voice then speaks instead, and nobody waits for a segment
    // that never plays.
    g.WaveOpen = mm.IsOpen() && mm.Error() == platform::WaveDevice::kErrorNone;
    LoadWaveSegments(n);
    // Without the segment table a recording cannot be cut into sentences:
    // the voice speaks them instead, and the learner is told once a run
    // which file is missing.
    if (g.WaveOpen && MissingStoreFile({"DataS"})) {
      mm.SetCommand("Close");
      g.WaveOpen = false;
      if (!v.SegmentTableMissingTold) {
        v.SegmentTableMissingTold = true;
        ShowMissingFile("DataS");
      }
    }
    return;
  }
  g.WaveOpen = false;
  if (std::find(v.MissingSounds.begin(), v.MissingSounds.end(), v.SoundFileName) != v.MissingSounds.end()) return;
  v.MissingSounds.push_back(v.SoundFileName);
  ++v.MissingSoundCount;
  ShowMsgNaming("Thi\xc9u File \xe2m thanh  " + v.SoundFileName + "  trong th\x9f m\xfc" "c ", SoundFolder(),
                kMissingMessageMs);
}

void LoadWaveSegments(std::int32_t n) {
  WavePlaybackVars& v = Vars();
  v.WaveSegPos[0] = 1;
  std::int32_t c = 0;
  try {
    WaveTableFile table(platform::Runtime::Get().files());
    long long rec = 1;
    std::int32_t value = 0;
    // Skip to the entry: the n-th record holding 1.
    for (std::int32_t ones = 0; ones < n;) {
      if (!table.Next(rec, value)) break;
      if (value == 1) ++ones;
    }
    // Its boundaries, up to the next entry or the end of the file; an entry
    // longer than the table keeps its first boundaries.
    while (c < WavePlaybackVars::kMaxBoundaries && table.Next(rec, value) && value != 1) {
      if (value > 1) v.WaveSegPos[static_cast<std::size_t>(++c)] = value;
    }
  } catch (const platform::PlatformError&) {
    // A table that cannot be opened or read gives the recording no segments.
    c = 0;
  }
  v.WaveSegCount = c;
}

void PlayWaveSegment(std::int32_t k) {
  StopWave();
  const WavePlaybackVars& v = Vars();
  if (k < 1 || k > v.WaveSegCount) return;
  platform::WaveDevice& mm = MM();
  // The device clamps both ends to the length of the file.
  mm.SetFrom(v.WaveSegPos[static_cast<std::size_t>(k - 1)]);
  mm.SetTo(v.WaveSegPos[static_cast<std::size_t>(k)]);
  mm.SetCommand("Play");
}

void StopWave() {
  platform::WaveDevice& mm = MM();
  mm.SetCommand("Stop");
  mm.SetNotify(false);
  mm.SetWait(false);
  mm.SetFrom(1);
}

void CloseWave() {
  MM().SetCommand("Close");
  G().WaveOpen = false;
}

bool IsWavePlaying() { return MM().Mode() == platform::WaveDevice::kModePlaying; }

bool IsWaveStopped() { return MM().Mode() == platform::WaveDevice::kModeStopped; }

}  // namespace lumeran
