// The wave device `MM` of the main window: the multimedia control with its
// "WaveAudio" device.
//
// The program writes the device type, a file name and a few flags, then runs
// commands by writing them ("Open", "Play", "Stop", "Close"), and polls Mode in
// loops that do not run the event loop. "Open" decodes the whole file into
// memory; "Play" hands the slice [From, To) to the wave channel and returns at
// once; Mode reads 526 while the channel's timeline says the slice sounds and
// 525 otherwise, so it flips back by itself when the slice has been played.
//
// Failures never throw: a failed command leaves Error() non-zero (and a failed
// "Open" leaves the device closed), because the program reads no error state
// and must simply go on with nothing playing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/types.h"

namespace platform {

class WaveDevice {
 public:
  static constexpr int kModeStopped = 525;
  static constexpr int kModePlaying = 526;

  // Error numbers (0: the last command succeeded).
  static constexpr int kErrorNone = 0;
  static constexpr int kErrorUnknownCommand = 1;
  static constexpr int kErrorDeviceType = 2;   // a device type other than "WaveAudio"
  static constexpr int kErrorFileNotFound = 3;
  static constexpr int kErrorBadFormat = 4;    // unreadable or unsupported contents
  static constexpr int kErrorTooLong = 5;      // longer than kMaxLengthMs
  static constexpr int kErrorNotOpen = 6;      // "Play" with no file open

  // Files longer than this are refused.
  static constexpr std::int64_t kMaxLengthMs = 60LL * 60 * 1000;

  // Plays on `channel`, which it uses alone.
  explicit WaveDevice(AudioChannel& channel);
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;

  void SetDeviceType(const Bytes& type);
  // A program path (AppPath & "\sound\3.wav"); backslashes become '/'.
  void SetFileName(std::string_view program_path);
  void SetNotify(bool notify);
  void SetWait(bool wait);
  void SetShareable(bool shareable);
  void SetFrom(std::int32_t ms);
  void SetTo(std::int32_t ms);
  // Runs "Open", "Play", "Stop" or "Close" (any letter case) at once.
  void SetCommand(std::string_view command);

  const Bytes& DeviceType() const { return device_type_; }
  const std::string& FileName() const { return file_name_; }
  bool Notify() const { return notify_; }
  bool Wait() const { return wait_; }
  bool Shareable() const { return shareable_; }
  std::int32_t From() const { return from_; }
  std::int32_t To() const { return to_; }

  // 526 while a slice plays, 525 otherwise (also when nothing is open).
  int Mode();
  int Error() const { return error_; }
  bool IsOpen() const { return open_; }
  // Length of the open file in milliseconds (0 when nothing is open).
  std::int64_t LengthMs() const;
  int SampleRate() const { return sample_rate_; }
  // The mono samples handed to the channel by the last "Play" (empty when it
  // played nothing).
  const std::vector<std::int16_t>& LastSliceSamples() const { return last_slice_; }

 private:
  void Open();
  void Play();
  void Stop();
  void Close();

  AudioChannel& channel_;
  Bytes device_type_;
  std::string file_name_;
  bool notify_ = false;
  bool wait_ = false;
  bool shareable_ = false;
  std::int32_t from_ = 0;
  std::int32_t to_ = 0;

  bool open_ = false;
  bool playing_ = false;  // a slice was started and not stopped since
  int error_ = kErrorNone;
  int sample_rate_ = 0;
  std::vector<std::int16_t> samples_;  // the whole open file, mono
  std::vector<std::int16_t> last_slice_;
};

}  // namespace platform
