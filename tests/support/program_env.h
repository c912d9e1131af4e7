// A whole tutor for a test: the platform in test mode, a fake speech engine
// on the silent sound card, the wave device, and a fresh Program whose
// folder (the current folder while the test runs) is a temporary one.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/program.h"
#include "platform/audio.h"
#include "platform/speech.h"
#include "platform/wave.h"
#include "support/platform_env.h"

namespace testsupport {

// A screen size in pixels, for the tests run on each designed screen.
struct ScreenSize {
  int w, h;
};
inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class ProgramEnv : public PlatformEnv {
 public:
  // A screen of the given size in pixels, and a speech engine with that many
  // voices.
  explicit ProgramEnv(int screen_w_px = 1024, int screen_h_px = 768, int voices = 10);
  ~ProgramEnv();

  lumeran::Program& program() { return *program_; }
  platform::SpeechControl& speech() { return *speech_; }
  platform::FakeSpeechEngine& engine() { return *engine_; }
  platform::WaveDevice& wave() { return *wave_; }
  // The sound line the speech control plays on.
  platform::AudioChannel& speech_channel() { return *speech_channel_; }
  TempDir& dir() { return dir_; }
  // Writes the two files without which the tutor refuses to start.
  void WriteEmptyMainDictionary();
  // Runs Main and reports whether it ended the program (and with what).
  struct Outcome {
    bool ended = false;
    int status = 0;
  };
  Outcome RunMain();

 private:
  TempDir dir_;
  std::string old_cwd_;
  std::unique_ptr<platform::AudioOut> audio_;
  platform::AudioChannel* speech_channel_ = nullptr;
  std::unique_ptr<platform::FakeSpeechEngine> engine_;
  std::unique_ptr<platform::SpeechControl> speech_;
  std::unique_ptr<platform::WaveDevice> wave_;
  std::unique_ptr<lumeran::Program> program_;
};

// Runs `action` and returns the texts of the timed messages it showed in
// the pop-up RHD (a message blocks the program; the virtual clock looks at
// the screen every 50 ms while it waits).
std::vector<platform::Bytes> TimedMessagesDuring(platform::VirtualClock& clock, const std::function<void()>& action);
// The same, each message as the pop-up shows it, in UTF-8: the names of
// files and folders in it as the system spells them.
std::vector<std::string> TimedMessagesShownDuring(platform::VirtualClock& clock, const std::function<void()>& action);
// What a pane of the rich engine shows, in UTF-8 (line breaks as CR).
std::string ShownText(const platform::RichTextBox& pane);

// A message's words on one line: each run of blanks and line breaks becomes
// one blank, and none is left at either end.
platform::Bytes OneLine(const platform::Bytes& text);

}  // namespace testsupport
