/*
 * Implements the wave device. SetCommand dispatches text commands to Open, Play, Stop and Close,
 * which decode a WAV file with libsndfile, keep it in memory as mono 16-bit samples, and hand
 * slices of it to the AudioChannel. Open replaces the device's state only after the whole file has
 * been read, so any failure leaves the device closed with an error number. Play needs a prior
 * successful Open and copies the [From, To) slice into last_slice_. Mode combines the device's own
 * playing flag with the channel's state, and every command records its outcome in error_ instead
 * of throwing.
 */
#include "platform/wave.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "platform/files.h"

namespace platform {

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 96000;
constexpr sf_count_t kChunkFrames = 4096;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SupportedContainer(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
      return true;
    default:
      return false;
  }
}

bool SupportedEncoding(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

// libsndfile hands integer data over as floats scaled by 1/32768 (for 16-bit),
// so scaling back is exact for 16-bit files.
std::int16_t ToInt16(float v) {
  // NaN would pass through the clamp unchanged, hence the early return. A full-scale 1.0 scales to
  // 32768, one past the int16 range, so the clamp is needed.
  if (std::isnan(v)) return 0;
  const float scaled = std::nearbyint(v * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

struct SndFileCloser {
  // The libsndfile handle is closed when the unique_ptr goes out of scope, so every early return
  // in Open releases it.
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

WaveDevice::WaveDevice(AudioChannel& channel) : channel_(channel) {}

void WaveDevice::SetDeviceType(const Bytes& type) { device_type_ = type; }
void WaveDevice::SetFileName(std::string_view program_path) {
  file_name_ = ResolvePath(program_path).string();
}
void WaveDevice::SetNotify(bool notify) { notify_ = notify; }
void WaveDevice::SetWait(bool wait) { wait_ = wait; }
void WaveDevice::SetShareable(bool shareable) { shareable_ = shareable; }
void WaveDevice::SetFrom(std::int32_t ms) { from_ = ms; }
void WaveDevice::SetTo(std::int32_t ms) { to_ = ms; }

void WaveDevice::SetCommand(std::string_view command) {
  const std::string cmd = Lower(command);
  if (cmd == "open") {
    Open();
  } else if (cmd == "play") {
    Play();
  } else if (cmd == "stop") {
    Stop();
  } else if (cmd == "close") {
    Close();
  } else {
    // An unrecognised command changes nothing but the error number.
    error_ = kErrorUnknownCommand;
  }
}

int WaveDevice::Mode() {
  // Both conditions are needed: playing_ goes false on Stop, Close or a new Play, and the channel
  // reports when the slice has finished sounding.
  return playing_ && channel_.IsPlaying() ? kModePlaying : kModeStopped;
}

std::int64_t WaveDevice::LengthMs() const {
  if (!open_ || sample_rate_ <= 0) return 0;
  // The division truncates: 22050 samples at 22050 Hz give 1000 ms, while 22049 give 999.
  return static_cast<std::int64_t>(samples_.size()) * 1000 / sample_rate_;
}

void WaveDevice::Open() {
  // Closing first means every failure below leaves the device closed, with no samples.
  Close();
  if (!device_type_.empty() && Lower(device_type_) != "waveaudio") {
    error_ = kErrorDeviceType;
    return;
  }
  const std::filesystem::path path(file_name_);
  std::error_code ec;
  if (file_name_.empty() || !std::filesystem::is_regular_file(path, ec)) {
    error_ = kErrorFileNotFound;
    return;
  }

  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    error_ = kErrorBadFormat;
    return;
  }
  if (!SupportedContainer(info.format) || !SupportedEncoding(info.format) ||
      info.channels < 1 || info.channels > 2 || info.samplerate < kMinRate ||
      info.samplerate > kMaxRate || info.frames < 0) {
    error_ = kErrorBadFormat;
    return;
  }
  // kMaxLengthMs / 1000 is 3600 seconds, so at 44100 Hz the limit is 158760000 frames.
  if (info.frames > kMaxLengthMs / 1000 * info.samplerate) {
    error_ = kErrorTooLong;
    return;
  }

  std::vector<std::int16_t> samples;
  try {
    // The reserve is sized from the header's frame count and may throw bad_alloc, which is
    // reported below as a bad format.
    samples.reserve(static_cast<std::size_t>(info.frames));
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    sf_count_t total = 0;
    while (total < info.frames) {
      const sf_count_t want = std::min(kChunkFrames, info.frames - total);
      const sf_count_t got = sf_readf_float(file.get(), chunk.data(), want);
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; ++i) {
        if (info.channels == 1) {
          samples.push_back(ToInt16(chunk[static_cast<std::size_t>(i)]));
        } else {
          const std::size_t k = static_cast<std::size_t>(i) * 2;
          // A stereo frame is mixed to mono by averaging its two channels before conversion.
          samples.push_back(ToInt16((chunk[k] + chunk[k + 1]) * 0.5f));
        }
      }
      total += got;
    }
    // A short read, or an error libsndfile reports after reading, discards everything read.
    if (total != info.frames || sf_error(file.get()) != SF_ERR_NO_ERROR) {
      error_ = kErrorBadFormat;
      return;
    }
  } catch (const std::bad_alloc&) {
    error_ = kErrorBadFormat;
    return;
  }

  // The device state is assigned only here, after the whole decode has succeeded.
  samples_ = std::move(samples);
  sample_rate_ = info.samplerate;
  open_ = true;
  error_ = kErrorNone;
}

void WaveDevice::Play() {
  channel_.Stop();
  playing_ = false;
  last_slice_.clear();
  if (!open_) {
    error_ = kErrorNotOpen;
    return;
  }
  error_ = kErrorNone;
  const std::int64_t length = LengthMs();
  // From and To are clamped to the file, so out-of-range values stop at the nearest end; a To at
  // or before From plays nothing and reports no error.
  const std::int64_t from = std::clamp<std::int64_t>(from_, 0, length);
  const std::int64_t to = std::clamp<std::int64_t>(to_, 0, length);
  if (to <= from) return;
  // Boundaries map to sample positions, so adjacent slices tile the file.
  const auto rate = static_cast<std::int64_t>(sample_rate_);
  const auto size = static_cast<std::int64_t>(samples_.size());
  // For example, at 22050 Hz From 1000 maps to sample 22050. Both ends use the same formula, so a
  // slice ending at 1000 and one starting there meet at the same sample.
  const std::int64_t begin = std::min(from * rate / 1000, size);
  const std::int64_t end = std::min(to * rate / 1000, size);
  if (end <= begin) return;
  last_slice_.assign(samples_.begin() + begin, samples_.begin() + end);
  playing_ = true;
  // last_slice_ stays unchanged until the next Play or Close, so LastSliceSamples reports what was
  // handed over.
  channel_.Play(last_slice_, sample_rate_);
}

void WaveDevice::Stop() {
  channel_.Stop();
  playing_ = false;
  error_ = kErrorNone;
}

void WaveDevice::Close() {
  channel_.Stop();
  playing_ = false;
  open_ = false;
  sample_rate_ = 0;
  samples_.clear();
  // clear alone keeps the capacity; shrink_to_fit asks the vector to release the decoded file's
  // memory.
  samples_.shrink_to_fit();
  last_slice_.clear();
  error_ = kErrorNone;
}

}  // namespace platform
