/*
 * Runs the whole tutor inside a test. The constructor moves the current folder into a temporary
 * folder, sets a test screen size, and builds the sound output, the fake speech engine, the speech
 * control, the wave device and the Program in that order, each one on top of the ones before it.
 * The destructor closes open files and frees the objects in reverse order before putting the
 * screen and the folder back. TimedMessagesDuring polls the pop-up RHD on the virtual clock while
 * an action runs. ShownText and OneLine turn pane text into strings that are easy to compare.
 */
#include "support/program_env.h"

#include <QTextEdit>
#include <filesystem>

#include "core/startup.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/form.h"
#include "main_window/form_e.h"

namespace testsupport {

ProgramEnv::ProgramEnv(int w, int h, int voices) {
  // The previous folder is saved so the destructor can return to it; the tutor then finds its data
  // files in the temporary folder.
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());
  platform::screen::SetSizeForTesting(w * 15.0, h * 15.0);
  audio_ = platform::AudioOut::Create(clock(), false);
  engine_ = std::make_unique<platform::FakeSpeechEngine>(voices);
  // The speech control and the wave device each get their own channel of the same audio output.
  speech_channel_ = &audio_->CreateChannel();
  speech_ = std::make_unique<platform::SpeechControl>(*engine_, *speech_channel_, clock(), false);
  wave_ = std::make_unique<platform::WaveDevice>(audio_->CreateChannel());
  program_ = std::make_unique<lumeran::Program>(*speech_, *wave_);
  program_->g.AppPath = dir_.path();
  dir_.Write("Yes1", "");  // a folder set up before: the first-run tests remove it
}

ProgramEnv::~ProgramEnv() {
  // Files are closed before the Program is freed, and the Program is freed before the speech and
  // wave objects it was built on, so no object outlives what it uses.
  rt().files().CloseAll();
  program_.reset();
  wave_.reset();
  speech_.reset();
  engine_.reset();
  audio_.reset();
  // A size of 0 by 0 clears the test screen size for whatever runs next.
  platform::screen::SetSizeForTesting(0, 0);
  std::filesystem::current_path(old_cwd_);
}

void ProgramEnv::WriteEmptyMainDictionary() {
  // Both files are empty; as the header says, the tutor only needs them to exist in order to
  // start.
  dir_.Write("datatu.txt", "");
  dir_.Write("data.mtd", "");
}

ProgramEnv::Outcome ProgramEnv::RunMain() {
  // The first button's hover animation, Main's last step, runs until the
  // focus leaves it; with the application inactive it stops at once.
  rt().SetAppActiveForTesting(false);
  // The destructor of this guard makes the application active again on every way out, including
  // exceptions other than ProgramEnded.
  struct Restore {
    platform::Runtime& rt;
    ~Restore() { rt.SetAppActiveForTesting(true); }
  } restore{rt()};
  try {
    lumeran::Main();
  } catch (const platform::ProgramEnded& e) {
    // Ending the program is reported as an outcome, not as an exception; a normal return gives
    // ended false and status 0.
    return {true, e.status()};
  }
  return {};
}

namespace {

// Runs `action` and reads the pop-up RHD with `read` each time a timed
// message comes up in it.
template <class Text>
std::vector<Text> MessagesReadDuring(platform::VirtualClock& clock, const std::function<void()>& action,
                                     std::function<Text()> read) {
  // The poll state is shared, so callbacks still queued on the clock after this function returns
  // only see `active` false and stop.
  struct Poll {
    bool active = true;
    bool was_visible = false;
    std::vector<Text> texts;
  };
  auto poll = std::make_shared<Poll>();
  std::function<void()> look;
  look = [poll, &clock, &look, &read] {
    if (!poll->active) return;
    const bool visible = lumeran::E().RHD.Visible();
    // A text is read only when the pop-up goes from hidden to shown, so a message that stays up
    // across several polls is counted once.
    if (visible && !poll->was_visible) poll->texts.push_back(read());
    poll->was_visible = visible;
    // Each poll schedules the next one 50 ms later on the virtual clock; the first one runs 1 ms
    // after the action starts.
    clock.At(clock.NowMs() + 50, look);
  };
  clock.At(clock.NowMs() + 1, look);
  action();
  poll->active = false;
  return poll->texts;
}

}  // namespace

std::vector<platform::Bytes> TimedMessagesDuring(platform::VirtualClock& clock, const std::function<void()>& action) {
  return MessagesReadDuring<platform::Bytes>(clock, action, [] { return lumeran::E().RHD.Text(); });
}

std::vector<std::string> TimedMessagesShownDuring(platform::VirtualClock& clock, const std::function<void()>& action) {
  return MessagesReadDuring<std::string>(clock, action, [] { return ShownText(lumeran::E().RHD); });
}

std::string ShownText(const platform::RichTextBox& pane) {
  const auto* edit = qobject_cast<const QTextEdit*>(pane.widget());
  // A pane whose widget is not a QTextEdit shows nothing here and gives an empty string.
  if (!edit) return {};
  QString text = edit->toPlainText();
  // toPlainText separates paragraphs with LF; they are changed to CR to match the program's line
  // breaks.
  text.replace(QChar('\n'), QChar('\r'));
  return text.toStdString();
}

platform::Bytes OneLine(const platform::Bytes& text) {
  platform::Bytes out;
  bool gap = false;
  // Example: "  a\r\n  b " gives "a b": the leading gap is dropped because nothing has been
  // written yet, the middle run becomes one blank, and the trailing gap is never written.
  for (const char c : text) {
    if (c == ' ' || c == '\r' || c == '\n') {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

}  // namespace testsupport
