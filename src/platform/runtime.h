// The execution model of the tutor: one user-interface thread, an input queue
// of our own, and the services that the program reaches as plain calls
// (Sleep, DoEvents, GetAsyncKeyState, SetCursorPos, keybd_event, mouse_event,
// message boxes, the clipboard, the end of the program).
//
// Real input aimed at the window's controls is captured into a FIFO (moves
// coalesced) and the asynchronous key table is updated at once. The FIFO is
// dispatched only by the top-level loop and by DoEvents, never from inside a
// repaint, a Sleep or another event procedure, so a handler always finishes
// before the next event starts. Sleep and Refresh let the window system
// paint and capture input but run no event procedure: input that arrives
// meanwhile is delivered afterwards in its order while the key table stays
// live. Simulated keys and clicks and the window's close request go into the
// same FIFO, so they reach the program after the current handler returns.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/types.h"

namespace platform {

class Control;
class Form;
class FileTable;
class Random;

struct InputEvent {
  // kClose is the window's close request; kResync brings the keyboard
  // state seen by the handlers in line with a resynchronised key table.
  enum class Type { kKeyDown, kKeyUp, kMouseDown, kMouseUp, kMouseDblClick, kMouseMove, kClose, kResync };
  Type type = Type::kKeyDown;
  // Keys: the virtual-key code, the character it types (KeyAscii, -1 for a
  // key that types nothing), and whether it is an auto-repeat.
  int key_code = 0;
  int ascii = -1;
  bool auto_repeat = false;
  // Mouse: the control the event belongs to (decided when the input
  // happened), the button (1 left, 2 right, 4 middle) and the place in
  // program screen pixels.
  QPointer<QWidget> target;
  int button = 0;
  QPointF screen_px;
  bool simulated = false;
  // kResync: the modifiers still down (the Shift mask of key events).
  int modifiers = 0;
};

// Down now, or pressed since the last query; a query clears the latter.
class KeyState {
 public:
  void Press(int vk);
  void Release(int vk);
  bool IsDown(int vk) const;
  // The classic asynchronous key state: bit 15 down now, bit 0 pressed since
  // the previous query of this key (that bit is cleared by the query).
  int Query(int vk);
  // The Shift mask of key and mouse events from the tracked modifiers.
  int ShiftMask() const;
  void Reset();
  // Releases every key (not the mouse buttons), then holds the modifiers
  // of a Shift mask down.
  void ReleaseKeysHolding(int modifiers);

 private:
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressed_since_{};
};

// Message boxes: the real one shows a Qt box; tests script the answers.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // flags as the classic message box: 0 OK only, 4 Yes/No, +32 question
  // icon, +256 second button default. Returns 1 OK, 6 Yes, 7 No.
  virtual int MsgBox(const Bytes& prompt, int flags, const Bytes& title) = 0;
  // The same with a prompt that names a file or folder: `before`, the name
  // as the file system spells it (UTF-8, shown as it is), then `after`.
  virtual int MsgBoxNaming(const Bytes& before, const std::string& system_name, const Bytes& after, int flags,
                           const Bytes& title) = 0;
  // The platform's error report before the program ends.
  virtual void ErrorReport(const std::string& message) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard of what this program put there; what another
  // program owns stays.
  virtual void Clear() = 0;
};
// The system's clipboard, the one a Runtime starts with.
std::unique_ptr<Clipboard> MakeSystemClipboard();

// Starts another program (never through a shell).
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual void Start(const Bytes& program_path, int window_style) = 0;
};

class Runtime : public QObject {
  Q_OBJECT
 public:
  struct Options {
    // Tests: a virtual clock, no automatic dispatch from the Qt loop (the
    // test pumps), the end of the program thrown as ProgramEnded, errors
    // propagated to the test instead of reported.
    bool testing = false;
    // Whether the real pointer is warped (a real display) or only modelled.
    bool real_pointer = false;
    // Whether queued input is dispatched from the Qt event loop (the
    // program's top-level loop). Tests pump by hand unless they exercise
    // that path.
    bool loop_dispatch = true;
  };

  explicit Runtime(Options options, std::unique_ptr<Clock> clock);
  ~Runtime() override;

  // The current instance (one per process run, or one per test).
  static Runtime& Get();
  static bool Exists();

  const Options& options() const { return options_; }
  Clock& clock() { return *clock_; }
  // The asynchronous key table (live, also during blocking waits).
  KeyState& keys() { return keys_; }
  // The keyboard state as seen by the event being handled: it follows the
  // queue, so a queued Shift-End extends the selection even when the Shift
  // release is already in the queue.
  const KeyState& sync_keys() const { return sync_keys_; }
  int ShiftMask() const;
  // Mouse buttons down as seen by the event being handled (1 left, 2 right).
  int MouseButtonsDown() const { return mouse_buttons_down_; }
  Random& random() { return *random_; }
  FileTable& files() { return *files_; }

  void SetDialogs(std::unique_ptr<Dialogs> d) { dialogs_ = std::move(d); }
  Dialogs& dialogs() { return *dialogs_; }
  void SetClipboard(std::unique_ptr<Clipboard> c) { clipboard_ = std::move(c); }
  Clipboard& clipboard() { return *clipboard_; }
  void SetLauncher(std::unique_ptr<Launcher> l) { launcher_ = std::move(l); }
  Launcher& launcher() { return *launcher_; }

  // ---- controls and focus ------------------------------------------------
  void Register(Control* c);
  void Unregister(Control* c);
  // The control that owns a widget (or one of its inner widgets).
  Control* ControlOf(const QObject* o) const;
  const std::vector<Control*>& AllControls() const { return controls_; }
  Control* Focus() const { return focus_; }
  // Moves our focus (raising LostFocus and GotFocus); nullptr for none.
  void MoveFocus(Control* to);
  // The main window: its client area is where pointer coordinates live.
  void SetMainForm(Form* f) { main_form_ = f; }
  Form* MainForm() const { return main_form_; }
  // Whether the application is active (no active window counts as none).
  bool AppActive() const;
  // Tests decide whether the application counts as active.
  void SetAppActiveForTesting(bool active) { test_app_active_ = active; }

  // ---- the input queue ---------------------------------------------------
  void Post(InputEvent e);
  // Dispatches queued input until the queue is empty (unless blocked).
  void DispatchPending();
  bool HasPending() const { return !fifo_.empty(); }
  std::size_t PendingCount() const { return fifo_.size(); }
  // While a block is held (Sleep, a modal box) nothing is dispatched.
  class Block {
   public:
    explicit Block(Runtime& r) : r_(r) { ++r_.block_depth_; }
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

   private:
    Runtime& r_;
  };
  bool Blocked() const { return block_depth_ > 0; }
  // Whether the learner has already asked for more than the event being
  // handled: a key press or the window's close request waits in the queue
  // (a key's release or a pointer move does not count). Feedback that holds
  // the window (a flash, a pause) gives way to it, so that a burst of keys
  // never piles up behind it, and Esc or the close box with them.
  bool InputWaiting() const;

  // The program's primitives.
  void Sleep(std::int64_t ms);
  // Sleep, ended as soon as InputWaiting holds: a pause that the learner's
  // next key cuts short.
  void SleepUnlessInput(std::int64_t ms);
  // Sleep, ended as soon as `until` holds; it is asked again whenever input
  // has been taken in (on the virtual clock, every millisecond).
  void SleepUntil(std::int64_t ms, const std::function<bool()>& until);
  // Whether a press of the key (a key-down) or the window's close request
  // waits in the queue.
  bool KeyPressWaiting(int vk) const;
  bool CloseRequestWaiting() const;
  // Answers the first waiting press of the key outside the event procedures:
  // it leaves the queue with its repeats and its release, also those still
  // to come, so that no event procedure sees any of it. Returns whether a
  // press was waiting.
  bool TakeKeyPress(int vk);
  // Yields: lets the window system run, then dispatches the queued input
  // re-entrantly. A yield with nothing pending is cheap: the window system
  // is asked at most every few milliseconds.
  void DoEvents();
  // Yields until ms have passed, waiting on the event loop (no spinning) and
  // dispatching input as it arrives: the pace of an animation's frames.
  void DoEventsFor(std::int64_t ms);
  // Lets the window system paint and captures its input into the queue,
  // running no event procedure (used by Refresh and Sleep).
  void ProcessWindowEvents();
  // The window lost or regained activation: every key believed down is
  // released, the modifiers are read again from the window system.
  void ResyncKeys();
  // The close box (or the window manager) asks the window to close.
  void PostCloseRequest();

  // ---- pointer (program screen pixels) ----------------------------------
  QPointF PointerPos() const;
  // Moves the pointer. The window system reports the move like any other
  // (the modelled pointer too: on the next pass through the window system,
  // to the control under the pointer by then).
  void SetCursorPos(int x, int y);
  // Program screen pixels <-> the main form's client coordinates.
  QPointF ProgramToClient(QPointF p) const;
  QPointF ClientToProgram(QPointF p) const;
  // The control under a program screen point (nullptr for none).
  Control* ControlAt(QPointF program_px) const;
  // Every SetCursorPos call, for tests.
  const std::vector<QPoint>& CursorHistory() const { return cursor_history_; }

  // ---- simulated input (after the current handler) -----------------------
  void keybd_event(int vk, bool key_up);
  // flags: 2 left down, 4 left up, 8 right down, 16 right up.
  void mouse_event(int flags);

  // ---- ending -------------------------------------------------------------
  // Closes every open file and ends the program from any depth.
  [[noreturn]] void End(int status = 0);
  // The platform's error report, then the end of the program.
  [[noreturn]] void Fail(const std::string& message);
  // Runs fn; a failure escaping it is reported (or rethrown when testing).
  void Guard(const std::function<void()>& fn);
  // Called before the program ends (audio stopped, files closed...).
  void AddShutdownHook(std::function<void()> fn) { shutdown_hooks_.push_back(std::move(fn)); }

  // Test support: input as it would arrive from the window system.
  void InjectKey(int vk, bool down, int ascii = -1, bool auto_repeat = false);
  void InjectMouse(InputEvent::Type type, Control* target, QPointF local_px, int button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;

 private:
  class PumpScope;
  // Runs the window system until the deadline, waiting (not spinning) for
  // its events; dispatches the queue after each when asked to; stops early
  // once `stop` (when given) holds.
  void PumpUntil(std::int64_t deadline, bool dispatch, const std::function<bool()>& stop = {});
  void ScheduleDrain();
  void Deliver(const InputEvent& e);
  // The modelled pointer: the move a warp raises, posted at the window
  // system's next pass.
  void ReportWarp();
  // A key into the queue and the key table (input taken in, or simulated).
  void PostKey(int vk, bool down, int ascii, bool auto_repeat);
  void RunShutdownHooks();
  bool CaptureKey(QObject* watched, QEvent* event);
  bool CaptureMouse(QObject* watched, QEvent* event);

  Options options_;
  std::unique_ptr<Clock> clock_;
  KeyState keys_;
  KeyState sync_keys_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<FileTable> files_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<Launcher> launcher_;

  std::vector<Control*> controls_;
  Control* focus_ = nullptr;
  Form* main_form_ = nullptr;

  std::deque<InputEvent> fifo_;
  int block_depth_ = 0;
  bool drain_scheduled_ = false;
  // A drain that arrived inside a repaint or a yield, to be posted again.
  bool drain_deferred_ = false;
  int dispatch_depth_ = 0;
  int pump_depth_ = 0;
  std::int64_t last_pump_ms_ = -1000;

  QPointF pointer_{0, 0};
  bool warp_pending_ = false;
  std::vector<QPoint> cursor_history_;
  int mouse_buttons_down_ = 0;

  // Keys whose press was taken by TakeKeyPress before the learner let go:
  // their repeats and release are dropped as they come in.
  std::array<bool, 256> taken_presses_{};
  // The release of such a press as the window system timed it.
  struct TakenRelease {
    int key = -1;
    unsigned long long time = 0;
  } taken_release_;

  std::vector<std::function<void()>> shutdown_hooks_;
  bool ending_ = false;
  bool test_app_active_ = true;
};

// The program's spelling of the primitives.
inline void Sleep(std::int64_t ms) { Runtime::Get().Sleep(ms); }
inline void DoEvents() { Runtime::Get().DoEvents(); }
inline int GetAsyncKeyState(int vk) { return Runtime::Get().keys().Query(vk); }
inline void SetCursorPos(int x, int y) { Runtime::Get().SetCursorPos(x, y); }
inline void keybd_event(int vk, bool key_up) { Runtime::Get().keybd_event(vk, key_up); }
inline void mouse_event(int flags) { Runtime::Get().mouse_event(flags); }
int MsgBox(const Bytes& prompt, int flags, const Bytes& title);
// A message box whose prompt names a file or folder as the file system
// spells it (see Dialogs::MsgBoxNaming).
int MsgBoxNaming(const Bytes& before, const std::string& system_name, const Bytes& after, int flags,
                 const Bytes& title);
[[noreturn]] inline void End(int status = 0) { Runtime::Get().End(status); }

// A write past the process's file-size limit (ulimit -f) then fails with
// "File too large", told like any other refused write, instead of ending the
// program with SIGXFSZ. The sound system's shared memory is such a write (it
// then plays through its private memory). For main, before anything writes;
// the programs the tutor starts inherit it.
void RefuseWritesPastFileSizeLimit();

// Converts a Qt key to a virtual-key code (0 for keys the program never names).
int VirtualKeyFromQt(int qt_key, bool keypad);
// The Qt key for a virtual-key code (for the controls' default actions).
int QtKeyFromVirtualKey(int vk);

}  // namespace platform
