/*
 * Keeps each channel's play state on a timeline built only from the clock and, when a sound device
 * exists, also sends the samples to it. AudioChannel moves end_ms_ under its mutex and hands each
 * piece to an OutputLine: SilentLine drops it, while DeviceLine posts it to the AudioThread that
 * owns the QAudioSinks. On that thread AppendOn buffers samples per line, and Pump, run at once
 * and then every 10 ms by a timer, writes as much as each sink has room for. AudioOutImpl destroys
 * its channels before the thread, because a DeviceLine's destructor still posts a stop to it.
 */
#include "platform/audio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>

#include "platform/errors.h"

namespace platform {

using audio_detail::OutputLine;

// --- the timeline -------------------------------------------------------------

AudioChannel::AudioChannel(Clock& clock, std::unique_ptr<OutputLine> line)
    : clock_(clock), line_(std::move(line)), end_ms_(clock.NowMs()) {}

std::int64_t AudioChannel::DurationMs(std::size_t sample_count, int sample_rate) {
  if (sample_rate <= 0) return 0;
  const auto count = static_cast<std::int64_t>(sample_count);
  // Adding half the rate before dividing rounds to the nearest millisecond: 3 samples at 2000 Hz
  // give (3000 + 1000) / 2000 = 2 ms for 1.5 ms.
  return (count * 1000 + sample_rate / 2) / sample_rate;
}

void AudioChannel::Play(std::vector<std::int16_t> mono_samples, int sample_rate) {
  if (sample_rate <= 0) throw PlatformError(ErrorKind::kInvalidCall, "audio: sample rate must be positive");
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.NowMs();
  if (mono_samples.empty()) {
    // The min keeps an end that already lies in the past, so EndMs still reports when the last
    // piece finished rather than the time of this call.
    end_ms_ = std::min(end_ms_, now);
    line_->Stop();
    return;
  }
  // The new piece starts now whatever was queued, because Replace on the line drops everything
  // held before it.
  end_ms_ = now + DurationMs(mono_samples.size(), sample_rate);
  line_->Replace(std::move(mono_samples), sample_rate);
}

void AudioChannel::Enqueue(std::vector<std::int16_t> mono_samples, int sample_rate) {
  if (sample_rate <= 0) throw PlatformError(ErrorKind::kInvalidCall, "audio: sample rate must be positive");
  if (mono_samples.empty()) return;
  std::lock_guard lock(mutex_);
  // A piece queued after the line went quiet starts now, not at the old end: with end 1000, now
  // 1200 and 800 samples at 8000 Hz (100 ms), the new end is 1300.
  const std::int64_t start = std::max(clock_.NowMs(), end_ms_);
  end_ms_ = start + DurationMs(mono_samples.size(), sample_rate);
  line_->Append(std::move(mono_samples), sample_rate);
}

void AudioChannel::Stop() {
  std::lock_guard lock(mutex_);
  end_ms_ = std::min(end_ms_, clock_.NowMs());
  line_->Stop();
}

bool AudioChannel::IsPlaying() {
  std::lock_guard lock(mutex_);
  // While stuck_ is set, this stays true even after Stop has pulled end_ms_ back to now.
  return stuck_ || clock_.NowMs() < end_ms_;
}

void AudioChannel::SetStuck(bool stuck) {
  std::lock_guard lock(mutex_);
  stuck_ = stuck;
}

std::int64_t AudioChannel::EndMs() {
  std::lock_guard lock(mutex_);
  return end_ms_;
}

namespace {

// --- silent sink: the timeline alone ----------------------------------------------

class SilentLine : public OutputLine {
 public:
  void Replace(std::vector<std::int16_t>, int) override {}
  void Append(std::vector<std::int16_t>, int) override {}
  void Stop() override {}
};

// --- device output ------------------------------------------------------------------

// Linear interpolation to another rate; only used when a piece of another
// rate is appended while the device line still holds samples.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& in, int from_rate, int to_rate) {
  // Upsampling 4 samples from 8000 to 16000 Hz gives 8 outputs at step 0.5, each halfway or
  // exactly on an input sample.
  if (in.empty() || from_rate == to_rate) return in;
  const auto out_count = static_cast<std::size_t>(
      static_cast<std::int64_t>(in.size()) * to_rate / from_rate);
  std::vector<std::int16_t> out(out_count);
  const double step = static_cast<double>(from_rate) / to_rate;
  for (std::size_t i = 0; i < out_count; ++i) {
    const double pos = static_cast<double>(i) * step;
    const auto j = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(j);
    // Both indices are clamped to the last sample, so the final outputs repeat it instead of
    // reading past the end.
    const double a = in[std::min(j, in.size() - 1)];
    const double b = in[std::min(j + 1, in.size() - 1)];
    out[i] = static_cast<std::int16_t>(a + (b - a) * frac);
  }
  return out;
}

// The thread that owns every QAudioSink. It runs its own event loop, so the
// device is fed whether or not the user-interface thread runs its loop. All
// members below `context_` are touched on the audio thread only; other
// threads reach them by posting functions, which run in posting order.
class AudioThread {
 public:
  // The timer is created by a posted function so that it belongs to the audio thread, where Pump
  // starts and stops it.
  explicit AudioThread(const QAudioDevice& device) : device_(device) {
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    Post([this] {
      timer_ = new QTimer(context_);
      timer_->setInterval(10);
      QObject::connect(timer_, &QTimer::timeout, context_, [this] { Pump(); });
    });
  }

  // The blocking call stops every sink and deletes the timer on the audio thread, after all
  // earlier posts, before the event loop is told to quit.
  ~AudioThread() {
    QMetaObject::invokeMethod(
        context_,
        [this] {
          for (std::size_t id = 0; id < lines_.size(); ++id) StopOn(id);
          delete timer_;
          timer_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_;
  }

  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Runs fn on the audio thread, after everything posted before it.
  void Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
  }

  // The id is counted at once on the caller's thread, while the entry is added later; because
  // posts run in order, the entry exists before any posted Replace, Append or Stop that uses this
  // id.
  std::size_t AddLine() {
    const std::size_t id = line_count_++;
    Post([this] { lines_.emplace_back(); });
    return id;
  }

  void ReplaceOn(std::size_t id, std::vector<std::int16_t> samples, int rate) {
    StopOn(id);
    AppendOn(id, std::move(samples), rate);
  }

  void AppendOn(std::size_t id, std::vector<std::int16_t> samples, int rate) {
    if (samples.empty()) return;
    Line& line = lines_[id];
    // A drained line whose rate differs reopens the sink at the new rate. A line still holding
    // samples keeps its rate, and the new piece is resampled to it below: a 16000 Hz piece
    // appended behind 22050 Hz audio is stretched to 22050 Hz.
    if (line.read_pos >= line.buffer.size() && line.rate != rate) {
      // Nothing left to play: reopen the device at the new rate.
      StopOn(id);
      line.rate = rate;
    }
    // A rate of 0 marks a line that has never held samples, so it takes the first piece's rate.
    if (line.rate == 0) line.rate = rate;
    if (rate != line.rate) samples = Resample(samples, rate, line.rate);
    line.buffer.insert(line.buffer.end(), samples.begin(), samples.end());
    if (!line.sink) {
      QAudioFormat format;
      format.setSampleRate(line.rate);
      format.setChannelCount(1);
      format.setSampleFormat(QAudioFormat::Int16);
      line.sink = new QAudioSink(device_, format, context_);
      line.io = line.sink->start();
      // On a failed start StopOn deletes the sink and drops the buffer, so the next append tries
      // to open the device again.
      if (!line.io || line.sink->error() != QAudio::NoError) {
        // Best effort: the timeline goes on without sound.
        StopOn(id);
        return;
      }
    }
    // timer_ is null only once the destructor has run, so no append afterwards restarts it.
    if (timer_ && !timer_->isActive()) timer_->start();
    // An immediate pump starts the sound without waiting up to 10 ms for the first tick.
    Pump();
  }

  void StopOn(std::size_t id) {
    Line& line = lines_[id];
    if (line.sink) {
      // reset discards what the sink has already buffered, so Stop silences the line at once
      // instead of letting it drain.
      line.sink->reset();
      line.sink->stop();
      delete line.sink;
    }
    line.sink = nullptr;
    line.io = nullptr;
    line.buffer.clear();
    line.read_pos = 0;
  }

 private:
  // buffer holds samples not yet written to the sink, starting at read_pos.
  struct Line {
    QAudioSink* sink = nullptr;
    QIODevice* io = nullptr;
    int rate = 0;
    std::vector<std::int16_t> buffer;
    std::size_t read_pos = 0;
  };

  // Moves buffered samples into the sinks as far as they have room.
  void Pump() {
    bool pending = false;
    for (Line& line : lines_) {
      if (!line.sink || !line.io) continue;
      const std::size_t left = line.buffer.size() - line.read_pos;
      // bytesFree counts bytes; halving it gives 16-bit samples, and a negative value counts as no
      // room.
      const auto room = static_cast<std::size_t>(std::max<qsizetype>(line.sink->bytesFree(), 0)) / 2;
      const std::size_t n = std::min(left, room);
      if (n > 0) {
        const qint64 written = line.io->write(
            reinterpret_cast<const char*>(line.buffer.data() + line.read_pos),
            static_cast<qint64>(n * 2));
        if (written > 0) line.read_pos += static_cast<std::size_t>(written) / 2;
      }
      if (line.read_pos >= line.buffer.size()) {
        line.buffer.clear();
        line.read_pos = 0;
      } else {
        pending = true;
        // Written samples are erased only once they fill more than half the buffer, so each erase
        // moves at most as many samples as it removes.
        if (line.read_pos > line.buffer.size() / 2) {
          line.buffer.erase(line.buffer.begin(),
                            line.buffer.begin() + static_cast<std::ptrdiff_t>(line.read_pos));
          line.read_pos = 0;
        }
      }
    }
    // The timer idles once every line is drained; the next AppendOn restarts it.
    if (!pending && timer_) timer_->stop();
  }

  QAudioDevice device_;
  QThread thread_;
  QObject* context_ = nullptr;
  std::size_t line_count_ = 0;  // guarded by AudioOutImpl's mutex
  QTimer* timer_ = nullptr;
  // A deque keeps references to existing lines valid when AddLine's emplace_back adds another.
  std::deque<Line> lines_;
};

class DeviceLine : public OutputLine {
 public:
  DeviceLine(AudioThread& thread, std::size_t id) : thread_(thread), id_(id) {}
  ~DeviceLine() override { Stop(); }

  void Replace(std::vector<std::int16_t> samples, int rate) override {
    // The samples travel behind a shared pointer, so copies of the posted function share one
    // vector, which the audio thread then moves out.
    auto shared = std::make_shared<std::vector<std::int16_t>>(std::move(samples));
    thread_.Post([t = &thread_, id = id_, shared, rate] { t->ReplaceOn(id, std::move(*shared), rate); });
  }
  void Append(std::vector<std::int16_t> samples, int rate) override {
    auto shared = std::make_shared<std::vector<std::int16_t>>(std::move(samples));
    thread_.Post([t = &thread_, id = id_, shared, rate] { t->AppendOn(id, std::move(*shared), rate); });
  }
  void Stop() override {
    thread_.Post([t = &thread_, id = id_] { t->StopOn(id); });
  }

 private:
  AudioThread& thread_;
  std::size_t id_;
};

class AudioOutImpl : public AudioOut {
 public:
  AudioOutImpl(Clock& clock, std::unique_ptr<AudioThread> thread)
      : clock_(clock), thread_(std::move(thread)) {}

  ~AudioOutImpl() override {
    channels_.clear();  // before the thread they post to
    thread_.reset();
  }

  bool HasDevice() const override { return thread_ != nullptr; }

  AudioChannel& CreateChannel() override {
    std::lock_guard lock(mutex_);
    std::unique_ptr<OutputLine> line;
    if (thread_) {
      // AddLine runs under mutex_, which guards line_count_ against concurrent calls to
      // CreateChannel.
      line = std::make_unique<DeviceLine>(*thread_, thread_->AddLine());
    } else {
      line = std::make_unique<SilentLine>();
    }
    channels_.push_back(std::make_unique<AudioChannel>(clock_, std::move(line)));
    return *channels_.back();
  }

 private:
  std::mutex mutex_;
  Clock& clock_;
  std::unique_ptr<AudioThread> thread_;
  std::vector<std::unique_ptr<AudioChannel>> channels_;
};

}  // namespace

std::unique_ptr<AudioOut> AudioOut::Create(Clock& clock, bool want_device) {
  std::unique_ptr<AudioThread> thread;
  // Without a QCoreApplication or a default output, thread stays null and every channel gets a
  // SilentLine.
  if (want_device && QCoreApplication::instance() != nullptr) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) thread = std::make_unique<AudioThread>(device);
  }
  return std::make_unique<AudioOutImpl>(clock, std::move(thread));
}

}  // namespace platform
