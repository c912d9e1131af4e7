// A fresh platform for each test: a runtime in test mode on a virtual clock,
// scripted message boxes, a clipboard that counts clears, and helpers that
// inject input as the window system would deliver it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"

namespace testsupport {

class ScriptedDialogs : public platform::Dialogs {
 public:
  struct Call {
    platform::Bytes prompt;  // as the program gave it: pane bytes, and any name as the system spells it
    int flags;
    platform::Bytes title;
    std::string shown;  // what the box shows, in UTF-8
  };
  // Answers given in turn (6 Yes, 7 No, 1 OK); with none left, OK / Yes.
  std::deque<int> answers;
  std::vector<Call> calls;
  std::vector<std::string> error_reports;
  int MsgBox(const platform::Bytes& prompt, int flags, const platform::Bytes& title) override;
  int MsgBoxNaming(const platform::Bytes& before, const std::string& system_name, const platform::Bytes& after,
                   int flags, const platform::Bytes& title) override;
  void ErrorReport(const std::string& message) override { error_reports.push_back(message); }

 private:
  int Answer(int flags);
};

class CountingClipboard : public platform::Clipboard {
 public:
  int clears = 0;
  void Clear() override { ++clears; }
};

class FakeLauncher : public platform::Launcher {
 public:
  std::vector<std::pair<platform::Bytes, int>> started;
  void Start(const platform::Bytes& path, int style) override { started.emplace_back(path, style); }
};

class PlatformEnv {
 public:
  // With loop_dispatch the Qt event loop drains the input queue as in the
  // real program (run it with QCoreApplication::processEvents); otherwise
  // the test pumps.
  explicit PlatformEnv(bool loop_dispatch = false);
  ~PlatformEnv();
  platform::Runtime& rt() { return *rt_; }
  platform::VirtualClock& clock() { return *clock_; }
  ScriptedDialogs& dialogs() { return *dialogs_; }
  CountingClipboard& clipboard() { return *clipboard_; }
  FakeLauncher& launcher() { return *launcher_; }

  // A shown main window of the given size in pixels (its controls' parent).
  std::unique_ptr<platform::Form> MakeMainForm(int width_px = 1024, int height_px = 745);

  // Dispatches everything queued.
  void Pump() { rt_->DispatchPending(); }
  // A key pressed and released by the learner (down, character, up).
  void Key(int vk, int ascii = -1);
  void KeyDown(int vk, int ascii = -1) { rt_->InjectKey(vk, true, ascii); }
  void KeyUp(int vk) { rt_->InjectKey(vk, false); }
  // Mouse input at a pane-local pixel, or at a character of a pane.
  void Press(platform::Control& c, QPointF px, int button = platform::kLeftButton);
  void Release(platform::Control& c, QPointF px, int button = platform::kLeftButton);
  void Move(platform::Control& c, QPointF px);
  void ClickChar(platform::RichTextBox& pane, int pos, int button = platform::kLeftButton);
  void DoubleClickChar(platform::RichTextBox& pane, int pos);

 private:
  std::unique_ptr<platform::Runtime> rt_;
  platform::VirtualClock* clock_;
  ScriptedDialogs* dialogs_;
  CountingClipboard* clipboard_;
  FakeLauncher* launcher_;
};

// A temporary folder, removed with its content at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // The program's spelling of a file in it: folder + "\" + name.
  std::string ProgramPath(const std::string& name) const { return path_ + "\\" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace testsupport
