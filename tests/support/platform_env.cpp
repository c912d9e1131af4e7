/*
 * Stands in for the window system and the user in tests. ScriptedDialogs records each message box
 * and answers it from a queue of scripted replies. PlatformEnv builds a runtime in test mode on a
 * virtual clock and hands it the fake dialogs, clipboard and launcher, keeping plain pointers to
 * objects the runtime then owns. Its input helpers inject key and mouse events and then pump the
 * queue, so a test sees their effects when the call returns. TempDir makes a private folder for a
 * test's files and deletes it at the end.
 */
#include "support/platform_env.h"

#include "platform/codepage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

int ScriptedDialogs::MsgBox(const platform::Bytes& prompt, int flags, const platform::Bytes& title) {
  // The shown text is the prompt bytes converted to UTF-8, so a test can check what the learner
  // would read as well as the raw bytes.
  calls.push_back({prompt, flags, title, platform::codepage::X1ToUtf8(prompt)});
  return Answer(flags);
}

int ScriptedDialogs::MsgBoxNaming(const platform::Bytes& before, const std::string& system_name,
                                  const platform::Bytes& after, int flags, const platform::Bytes& title) {
  namespace cp = platform::codepage;
  // The system name is put in unconverted in both fields: only the pane bytes before and after it
  // go through the conversion for the shown text.
  calls.push_back({before + system_name + after, flags, title, cp::X1ToUtf8(before) + system_name + cp::X1ToUtf8(after)});
  return Answer(flags);
}

int ScriptedDialogs::Answer(int flags) {
  // Scripted answers are used first, in the order queued; each answer serves one box.
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // With the queue empty, flags whose low three bits are 4 get 6 (Yes) and all others get 1 (OK).
  return (flags & 7) == 4 ? 6 : 1;
}

PlatformEnv::PlatformEnv(bool loop_dispatch) {
  // The runtime takes ownership of the clock and the fakes; the plain pointers kept here stay
  // valid only as long as rt_ lives.
  auto clock = std::make_unique<platform::VirtualClock>();
  clock_ = clock.get();
  platform::Runtime::Options o;
  o.testing = true;
  o.loop_dispatch = loop_dispatch;
  rt_ = std::make_unique<platform::Runtime>(o, std::move(clock));
  auto d = std::make_unique<ScriptedDialogs>();
  dialogs_ = d.get();
  rt_->SetDialogs(std::move(d));
  auto c = std::make_unique<CountingClipboard>();
  clipboard_ = c.get();
  rt_->SetClipboard(std::move(c));
  auto l = std::make_unique<FakeLauncher>();
  launcher_ = l.get();
  rt_->SetLauncher(std::move(l));
}

PlatformEnv::~PlatformEnv() = default;

std::unique_ptr<platform::Form> PlatformEnv::MakeMainForm(int width_px, int height_px) {
  auto form = std::make_unique<platform::Form>("E");
  // Pixel sizes are scaled by 15 into the form's own units, the same factor ProgramEnv uses for
  // the screen size.
  form->Move(0, 0, width_px * 15.0, height_px * 15.0);
  rt_->SetMainForm(form.get());
  form->Show();
  return form;
}

void PlatformEnv::Key(int vk, int ascii) {
  // Down with its character, then up, and a single pump after both, so handlers see the pair
  // before the call returns.
  rt_->InjectKey(vk, true, ascii);
  rt_->InjectKey(vk, false);
  Pump();
}

void PlatformEnv::Press(platform::Control& c, QPointF px, int button) {
  rt_->InjectMouse(platform::InputEvent::Type::kMouseDown, &c, px, button);
  Pump();
}

void PlatformEnv::Release(platform::Control& c, QPointF px, int button) {
  rt_->InjectMouse(platform::InputEvent::Type::kMouseUp, &c, px, button);
  Pump();
}

void PlatformEnv::Move(platform::Control& c, QPointF px) {
  rt_->InjectMouse(platform::InputEvent::Type::kMouseMove, &c, px, 0);
  Pump();
}

void PlatformEnv::ClickChar(platform::RichTextBox& pane, int pos, int button) {
  const QPointF px = pane.CharToPixel(pos);
  Press(pane, px, button);
  Release(pane, px, button);
}

void PlatformEnv::DoubleClickChar(platform::RichTextBox& pane, int pos) {
  const QPointF px = pane.CharToPixel(pos);
  Press(pane, px);
  Release(pane, px);
  // After the first click, the second press of a double click is delivered as a double-click
  // event, followed by its release.
  rt_->InjectMouse(platform::InputEvent::Type::kMouseDblClick, &pane, px, platform::kLeftButton);
  rt_->InjectMouse(platform::InputEvent::Type::kMouseUp, &pane, px, platform::kLeftButton);
  Pump();
}

TempDir::TempDir() {
  // A fresh folder every time: a name from the process number alone may meet
  // the leftovers of an earlier process that ended without cleaning up.
  std::string pattern = (std::filesystem::temp_directory_path() / "lumeran-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so after success `pattern` holds the name of
  // the folder it made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when the folder is already gone or
  // cannot be removed.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const auto p = std::filesystem::path(path_) / name;
  // Names may hold subfolders, as in "sound/1.wav", so the parent folders are made first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
