/*
 * Turns Qt input into a queue of InputEvents and delivers it to the program's Controls in order.
 * The application-wide event filter captures keys and mouse events; InjectKey, InjectMouse,
 * keybd_event and mouse_event add events of their own. A posted drain event, or DoEvents and
 * DoEventsFor, delivers the queue. Sleeps, waits and message boxes hold a Block, which lets the
 * window system run but keeps handlers from running. Two key tables are kept: keys_ changes as
 * input is captured and sync_keys_ as it is delivered. The file also provides the default dialog,
 * clipboard and launcher services, program ending and key-code mapping.
 */
#include "platform/runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/control.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/random.h"

namespace platform {

namespace {

// The runtime that Get returns. The constructor sets it, and the destructor clears it only if it
// still points to that runtime.
Runtime* g_runtime = nullptr;
// A type number registered once for the event that asks the runtime to deliver its queue from the
// event loop.
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// A yield asks the window system for news at most this often: the loaders
// yield tens of thousands of times, and input is still taken in well within
// a frame.
constexpr std::int64_t kPumpEveryMs = 4;

// The character a virtual key types for simulated input.
int AsciiForSimulatedKey(int vk, bool shift) {
  // Letter keys have the codes of the capital letters. Without Shift, 32 is added to give the
  // small letter, e.g. 'A' (65) types 'a' (97).
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk + 32;
  if (vk >= '0' && vk <= '9') return vk;
  // These keys type the character equal to their own code. Every other key types nothing (-1).
  switch (vk) {
    case vk::kSpace: case vk::kReturn: case vk::kEscape: case vk::kBack: case vk::kTab:
      return vk;
    default:
      return -1;
  }
}

}  // namespace

// ---- KeyState ---------------------------------------------------------------

void KeyState::Press(int vk) {
  // Codes outside 0..255 are ignored, because the tables hold 256 entries.
  if (vk < 0 || vk > 255) return;
  down_[vk] = true;
  // The press stays latched until the next Query, so a poll still sees a key that was pressed and
  // released between two polls.
  pressed_since_[vk] = true;
}

void KeyState::Release(int vk) {
  if (vk < 0 || vk > 255) return;
  down_[vk] = false;
}

bool KeyState::IsDown(int vk) const { return vk >= 0 && vk <= 255 && down_[vk]; }

int KeyState::Query(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // Bit 0x8000 means held and bit 1 means pressed since the last Query. For example, a key pressed
  // and still held gives 0x8001 on the first Query and 0x8000 after that. Reading clears the
  // latch.
  int v = (down_[vk] ? 0x8000 : 0) | (pressed_since_[vk] ? 1 : 0);
  pressed_since_[vk] = false;
  return v;
}

int KeyState::ShiftMask() const {
  return (down_[vk::kShift] ? kShiftMask : 0) | (down_[vk::kControl] ? kCtrlMask : 0) |
         (down_[vk::kMenu] ? kAltMask : 0);
}

void KeyState::Reset() {
  down_.fill(false);
  pressed_since_.fill(false);
}

// Every entry is released except 1, 2 and 4, the codes the mouse buttons are recorded under. The
// three modifier entries are then set from the mask.
void KeyState::ReleaseKeysHolding(int modifiers) {
  for (int k = 0; k < 256; ++k)
    if (k != 1 && k != 2 && k != 4) down_[static_cast<std::size_t>(k)] = false;
  down_[vk::kShift] = (modifiers & kShiftMask) != 0;
  down_[vk::kControl] = (modifiers & kCtrlMask) != 0;
  down_[vk::kMenu] = (modifiers & kAltMask) != 0;
}

// ---- default services -------------------------------------------------------

namespace {

// Message boxes and error reports shown with Qt, with code-page bytes converted to QString.
class QtDialogs : public Dialogs {
 public:
  int MsgBox(const Bytes& prompt, int flags, const Bytes& title) override {
    return Show(codepage::X1ToQString(prompt), flags, title);
  }
  int MsgBoxNaming(const Bytes& before, const std::string& system_name, const Bytes& after, int flags,
                   const Bytes& title) override {
    return Show(codepage::X1ToQString(before) + codepage::SystemToQString(system_name) + codepage::X1ToQString(after),
                flags, title);
  }
  void ErrorReport(const std::string& message) override {
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QString::fromStdString("Run-time error:\n" + message));
  }

 private:
  static int Show(const QString& prompt, int flags, const Bytes& title) {
    QMessageBox box;
    box.setWindowTitle(title.empty() ? QApplication::applicationName() : codepage::X1ToQString(title));
    box.setText(prompt);
    // Bits 0x70 choose the icon: 16 critical, 32 question, 48 warning, 64 information. Any other
    // value shows no icon.
    switch (flags & 0x70) {
      case 16: box.setIcon(QMessageBox::Critical); break;
      case 32: box.setIcon(QMessageBox::Question); break;
      case 48: box.setIcon(QMessageBox::Warning); break;
      case 64: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    // Button set 4 is Yes/No. Flag 256 makes No the default button. The result is 6 for Yes and 7
    // for No.
    if ((flags & 7) == 4) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton((flags & 256) ? QMessageBox::No : QMessageBox::Yes);
      return box.exec() == QMessageBox::Yes ? 6 : 7;
    }
    // Every other button set shows OK alone and returns 1.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 1;
  }
};

class QtClipboard : public Clipboard {
 public:
  void Clear() override {
    // What another program put on the clipboard is the user's, not ours to
    // take away: only content of our own is cleared.
    QClipboard* cb = QGuiApplication::clipboard();
    if (cb && cb->ownsClipboard()) cb->clear();
  }
};

// Each Start uses a new RealProcessStarter.
class ProcessLauncher : public Launcher {
 public:
  void Start(const Bytes& program_path, int window_style) override {
    RealProcessStarter starter;
    starter.Start(program_path, window_style);
  }
};

}  // namespace

std::unique_ptr<Clipboard> MakeSystemClipboard() { return std::make_unique<QtClipboard>(); }

// ---- Runtime ----------------------------------------------------------------

Runtime::Runtime(Options options, std::unique_ptr<Clock> clock)
    : options_(options),
      clock_(std::move(clock)),
      random_(std::make_unique<Random>()),
      files_(std::make_unique<FileTable>()),
      dialogs_(std::make_unique<QtDialogs>()),
      clipboard_(MakeSystemClipboard()),
      launcher_(std::make_unique<ProcessLauncher>()) {
  // Input is captured only when a QApplication exists. The filter then sees events for every
  // object of the application.
  g_runtime = this;
  if (qApp) qApp->installEventFilter(this);
}

Runtime::~Runtime() {
  if (qApp) qApp->removeEventFilter(this);
  // Files still open are closed when the runtime goes away.
  if (files_) files_->CloseAll();
  if (g_runtime == this) g_runtime = nullptr;
}

Runtime& Runtime::Get() {
  // Callers that can run without a runtime check Exists first, because Get throws.
  if (!g_runtime) throw std::logic_error("no platform runtime");
  return *g_runtime;
}

bool Runtime::Exists() { return g_runtime != nullptr; }

void Runtime::Register(Control* c) { controls_.push_back(c); }

// Queued events whose widget no longer belongs to any registered control keep their place in the
// queue but lose their target. Deliver then drops them, except a release, which goes to the
// control under the pointer.
void Runtime::Unregister(Control* c) {
  std::erase(controls_, c);
  if (focus_ == c) focus_ = nullptr;
  for (auto& e : fifo_)
    if (e.target && ControlOf(e.target) == nullptr) e.target = nullptr;
}

// Walks from o up its parents and returns the first registered control whose widget is on that
// path. The walk stops at the first object that is not a widget. Each level searches controls_
// linearly.
Control* Runtime::ControlOf(const QObject* o) const {
  for (; o; o = o->parent()) {
    if (!o->isWidgetType()) return nullptr;
    for (Control* c : controls_)
      if (c->widget() == o) return c;
  }
  return nullptr;
}

void Runtime::MoveFocus(Control* to) {
  if (to == focus_) return;
  Control* from = focus_;
  // focus_ changes before any callback runs, so LostFocus and GotFocus already see the new focus.
  focus_ = to;
  if (to && to->widget()) to->widget()->setFocus(Qt::OtherFocusReason);
  // Both show the move (a button its focus mark), also where Qt sends no
  // focus events: a window that is not active.
  if (from && from->widget()) from->widget()->update();
  if (to && to->widget()) to->widget()->update();
  if (from && from->LostFocus) from->LostFocus();
  // If LostFocus moved the focus elsewhere, the control that lost the race gets no GotFocus.
  if (to && focus_ == to && to->GotFocus) to->GotFocus();
}

bool Runtime::AppActive() const {
  // In tests, whether the application is active is a field the tests set, not the window system's
  // answer.
  if (options_.testing) return test_app_active_;
  return QApplication::activeWindow() != nullptr;
}

// ---- the queue --------------------------------------------------------------

Runtime::Block::~Block() {
  // When the outermost Block ends with events still queued, a drain is requested. Input held back
  // during the block is then delivered.
  if (--r_.block_depth_ == 0 && !r_.fifo_.empty()) r_.ScheduleDrain();
}

void Runtime::Post(InputEvent e) {
  // Only a move that directly follows a move to the same widget is merged. Moves separated by a
  // click or a key stay distinct, so the click keeps its own position.
  if (e.type == InputEvent::Type::kMouseMove && !fifo_.empty()) {
    InputEvent& last = fifo_.back();
    if (last.type == InputEvent::Type::kMouseMove && last.target == e.target) {
      last = e;  // moves that arrive together coalesce into the last one
      return;
    }
  }
  fifo_.push_back(std::move(e));
  ScheduleDrain();
}

void Runtime::ScheduleDrain() {
  // At most one drain event is outstanding at a time. Without loop_dispatch, no drain is posted
  // and the queue is delivered only by DoEvents and DoEventsFor.
  if (!options_.loop_dispatch || drain_scheduled_ || !qApp) return;
  drain_scheduled_ = true;
  QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

bool Runtime::event(QEvent* e) {
  if (e->type() == kDrainEvent) {
    drain_scheduled_ = false;
    if (dispatch_depth_ > 0) return true;  // the running dispatch loop delivers it
    if (pump_depth_ > 0 || Blocked()) {
      // Reached inside a repaint or a wait: nothing runs now; the drain is
      // posted again once the window system has been left.
      drain_deferred_ = true;
      return true;
    }
    // An exception from a handler ends the program through Fail, except in tests.
    Guard([this] { DispatchPending(); });
    return true;
  }
  return QObject::event(e);
}

// Delivers events front to back. dispatch_depth_ lets a drain event that arrives inside a handler
// see that this loop will deliver the rest.
void Runtime::DispatchPending() {
  for (;;) {
    // Back in the window system once the queue is empty: a pointer warp made
    // by the handlers is reported now.
    if (fifo_.empty()) ReportWarp();
    // block_depth_ is checked before each event. A handler that opens a Block, such as a message
    // box, stops delivery there, and the Block's end requests a new drain.
    if (fifo_.empty() || block_depth_ > 0) break;
    InputEvent e = std::move(fifo_.front());
    fifo_.pop_front();
    ++dispatch_depth_;
    try {
      Deliver(e);
    } catch (...) {
      // The depth is restored before the exception leaves, so later drains are not taken for
      // nested ones.
      --dispatch_depth_;
      throw;
    }
    --dispatch_depth_;
  }
}

void Runtime::Deliver(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::kKeyDown:
    case T::kKeyUp: {
      // The keyboard state seen by the handlers follows the queue.
      if (e.type == T::kKeyDown) {
        sync_keys_.Press(e.key_code);
      } else {
        sync_keys_.Release(e.key_code);
      }
      Control* c = focus_;
      // Keys go to the focused control if it can take focus, otherwise to the main form. With
      // neither, the key is dropped.
      if (c && !c->CanTakeFocus()) c = nullptr;
      if (!c) c = main_form_;
      if (!c) return;
      if (e.type == T::kKeyDown)
        c->DeliverKeyDown(e);
      else
        c->DeliverKeyUp(e);
      return;
    }
    case T::kClose:
      if (main_form_) main_form_->HandleCloseRequest();
      return;
    case T::kResync:
      sync_keys_.ReleaseKeysHolding(e.modifiers);
      return;
    case T::kMouseDown:
    case T::kMouseUp:
    case T::kMouseDblClick:
    case T::kMouseMove: {
      // mouse_buttons_down_ bits: 1 for left, 2 for right, 4 for button code 4. Other buttons give
      // 0 and change nothing.
      const int bit = e.button == kLeftButton ? 1 : e.button == kRightButton ? 2 : e.button == 4 ? 4 : 0;
      if (e.type == T::kMouseDown || e.type == T::kMouseDblClick) mouse_buttons_down_ |= bit;
      if (e.type == T::kMouseUp) mouse_buttons_down_ &= ~bit;
      Control* c = e.target ? ControlOf(e.target) : nullptr;
      if (c && !c->CanTakeFocus()) c = nullptr;
      // A release whose control was hidden meanwhile goes to the control
      // now under the pointer.
      if (!c && e.type == T::kMouseUp) c = ControlAt(e.screen_px);
      // The control found under the pointer must also be able to take focus, or the release is
      // dropped.
      if (c && !c->CanTakeFocus()) c = nullptr;
      if (!c) return;
      c->DeliverMouse(e);
      return;
    }
  }
}

int Runtime::ShiftMask() const { return sync_keys_.ShiftMask(); }

// Counts a pass through the window system; on the way out of the outermost
// one, a drain that arrived meanwhile is posted again, unless a dispatch loop
// below us delivers the queue anyway.
class Runtime::PumpScope {
 public:
  explicit PumpScope(Runtime& r) : r_(r) { ++r_.pump_depth_; }
  ~PumpScope() {
    if (--r_.pump_depth_ > 0 || !r_.drain_deferred_) return;
    r_.drain_deferred_ = false;
    if (!r_.fifo_.empty() && r_.dispatch_depth_ == 0) r_.ScheduleDrain();
  }
  PumpScope(const PumpScope&) = delete;
  PumpScope& operator=(const PumpScope&) = delete;

 private:
  Runtime& r_;
};

// A pending warp is queued first, so its move comes before any input captured in this pass. The
// time of the pass feeds the throttle in DoEvents.
void Runtime::ProcessWindowEvents() {
  ReportWarp();
  if (!qApp) return;
  {
    PumpScope scope(*this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  last_pump_ms_ = clock_->NowMs();
}

void Runtime::Sleep(std::int64_t ms) {
  // During the sleep, captured input is queued but no handler runs. On the virtual clock, time
  // jumps at once and one window-system pass follows.
  Block block(*this);
  if (clock_->IsVirtual() || !qApp) {
    clock_->Wait(ms);
    ProcessWindowEvents();
    return;
  }
  ProcessWindowEvents();
  PumpUntil(clock_->NowMs() + ms, false);
}

bool Runtime::InputWaiting() const {
  return std::any_of(fifo_.begin(), fifo_.end(), [](const InputEvent& e) {
    // Only key presses and close requests count as input here: mouse events do not cut a
    // SleepUnlessInput short.
    return e.type == InputEvent::Type::kKeyDown || e.type == InputEvent::Type::kClose;
  });
}

void Runtime::SleepUnlessInput(std::int64_t ms) {
  SleepUntil(ms, [this] { return InputWaiting(); });
}

void Runtime::SleepUntil(std::int64_t ms, const std::function<bool()>& until) {
  Block block(*this);
  // The deadline is fixed before waiting, so the time spent in the first pass counts toward ms.
  const std::int64_t deadline = clock_->NowMs() + ms;
  if (clock_->IsVirtual() || !qApp) {
    // Input scheduled on the virtual clock arrives as its time passes: the
    // time is passed a millisecond at a time.
    while (!until() && clock_->NowMs() < deadline) clock_->Wait(1);
    ProcessWindowEvents();
    return;
  }
  ProcessWindowEvents();
  PumpUntil(deadline, false, until);
}

bool Runtime::KeyPressWaiting(int vk) const {
  return std::any_of(fifo_.begin(), fifo_.end(), [vk](const InputEvent& e) {
    return e.type == InputEvent::Type::kKeyDown && e.key_code == vk;
  });
}

bool Runtime::CloseRequestWaiting() const {
  return std::any_of(fifo_.begin(), fifo_.end(),
                     [](const InputEvent& e) { return e.type == InputEvent::Type::kClose; });
}

// Removes the first queued press of vk. After it, auto-repeats of vk are removed up to and
// including its first release. Events of other keys stay in place. Returns false when no press of
// vk is queued.
bool Runtime::TakeKeyPress(int vk) {
  using T = InputEvent::Type;
  auto it = std::find_if(fifo_.begin(), fifo_.end(),
                         [vk](const InputEvent& e) { return e.type == T::kKeyDown && e.key_code == vk; });
  if (it == fifo_.end()) return false;
  it = fifo_.erase(it);
  bool released = false;
  while (it != fifo_.end()) {
    if (it->key_code == vk && it->type == T::kKeyUp) {
      fifo_.erase(it);
      released = true;
      break;
    }
    if (it->key_code == vk && it->type == T::kKeyDown && it->auto_repeat) {
      it = fifo_.erase(it);
      continue;
    }
    ++it;
  }
  // Still held: what the key sends until it is let go belongs to this press.
  if (!released && keys_.IsDown(vk) && vk >= 0 && vk <= 255) taken_presses_[static_cast<std::size_t>(vk)] = true;
  keys_.Query(vk);  // nor does a poll of the key table see it
  return true;
}

// Each pass waits in processEvents until something arrives or the timer fires. The deadline and
// the stop test are checked before every wait. With dispatch set, the queue is delivered after
// each pass unless a Block is open.
void Runtime::PumpUntil(std::int64_t deadline, bool dispatch, const std::function<bool()>& stop) {
  // The timer wakes the event loop at the deadline; the window system's own
  // events (paint, input taken into the queue) are handled as they come.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    const std::int64_t left = deadline - clock_->NowMs();
    if (left <= 0 || (stop && stop())) break;
    // The wait is capped at 2^30 ms so the int conversion cannot overflow. A longer wait simply
    // takes more passes.
    wake.start(static_cast<int>(std::min<std::int64_t>(left, 1 << 30)));
    {
      PumpScope scope(*this);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    last_pump_ms_ = clock_->NowMs();
    if (dispatch && !Blocked()) DispatchPending();
  }
}

void Runtime::DoEvents() {
  // On the real clock, the window system is asked only if 4 ms have passed since the last pass.
  // For example, after a pass at t=100, calls at 101 to 103 skip it and one at 104 pumps.
  if (clock_->IsVirtual() || clock_->NowMs() - last_pump_ms_ >= kPumpEveryMs) ProcessWindowEvents();
  if (!Blocked()) DispatchPending();
}

// Unlike Sleep, this delivers input to handlers while it waits.
void Runtime::DoEventsFor(std::int64_t ms) {
  if (clock_->IsVirtual() || !qApp) {
    clock_->Wait(ms);
    DoEvents();
    return;
  }
  const std::int64_t deadline = clock_->NowMs() + ms;
  DoEvents();
  PumpUntil(deadline, true);
}

// keys_ is reset at once from the modifiers Qt reports. A kResync event resets sync_keys_ at the
// same point of the queue, after the input already captured. Presses taken by TakeKeyPress are
// forgotten.
void Runtime::ResyncKeys() {
  int modifiers = 0;
  if (qApp) {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (m & Qt::ShiftModifier) modifiers |= kShiftMask;
    if (m & Qt::ControlModifier) modifiers |= kCtrlMask;
    if (m & Qt::AltModifier) modifiers |= kAltMask;
  }
  keys_.ReleaseKeysHolding(modifiers);
  taken_presses_.fill(false);
  taken_release_ = {};
  InputEvent e;
  e.type = InputEvent::Type::kResync;
  e.modifiers = modifiers;
  Post(std::move(e));
}

void Runtime::PostCloseRequest() {
  InputEvent e;
  e.type = InputEvent::Type::kClose;
  Post(std::move(e));
}

// ---- capture of real input --------------------------------------------------

bool Runtime::eventFilter(QObject* watched, QEvent* event) {
  // Returning true for captured input keeps Qt widgets from handling it themselves. The program
  // sees it only through the queue.
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return CaptureKey(watched, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return CaptureMouse(watched, event);
    case QEvent::ContextMenu:
      return ControlOf(watched) != nullptr;  // right clicks belong to the program
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      // Keys released while another window had the keyboard never reach us.
      if (main_form_ && watched == main_form_->widget()) ResyncKeys();
      return false;
    default:
      return false;
  }
}

bool Runtime::CaptureKey(QObject* watched, QEvent* event) {
  // Keys are captured only for widgets in the main form's window. Other windows handle their own
  // keys.
  if (!watched->isWidgetType() || !main_form_) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w->window() != main_form_->widget()->window()) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  const int vk = VirtualKeyFromQt(k->key(), k->modifiers() & Qt::KeypadModifier);
  const bool down = event->type() == QEvent::KeyPress;
  if (!down && k->isAutoRepeat()) return true;  // held keys: one release at the end
  int ascii = -1;
  // The typed byte comes from one character of text. Backtab gives 9, Delete gives nothing and
  // control characters are kept. Other characters become a code-page byte if one exists, or
  // nothing (-1).
  if (down) {
    const QString t = k->text();
    if (k->key() == Qt::Key_Backtab) {
      ascii = 9;
    } else if (t.size() == 1) {
      const char16_t c = t[0].unicode();
      if (c == 127) {
        ascii = -1;  // Delete types nothing
      } else if (c < 32) {
        ascii = c;
      } else if (auto b = codepage::UnicodeToX1(c)) {
        ascii = *b;
      }
    }
  }
  const int code = vk == 0 && k->key() == Qt::Key_Backtab ? vk::kTab : vk;
  bool repeat = k->isAutoRepeat();
  if (code >= 0 && code <= 255) {
    // A held key repeats as a release and a press at one time, which Qt now
    // and then reports as a real release and a new press: for a press
    // already answered (TakeKeyPress), such a pair goes on being its repeat.
    const auto i = static_cast<std::size_t>(code);
    // A release of a taken press is remembered with its timestamp. A later non-repeat press of
    // that key with the identical timestamp counts as a repeat, e.g. release at t=500 and press at
    // t=500. A press at t=520 is new and clears the record.
    if (!down && taken_presses_[i]) {
      taken_release_ = {code, k->timestamp()};
    } else if (down && !repeat && taken_release_.key == code && taken_release_.time == k->timestamp()) {
      taken_presses_[i] = true;
      repeat = true;
    }
    if (down && !repeat) taken_release_ = {};
  }
  InjectKey(code, down, ascii, repeat);
  return true;
}

bool Runtime::CaptureMouse(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType() || !main_form_) return false;
  // Events on a scroll bar, or on any widget inside one, go to Qt untouched.
  for (const QObject* o = watched; o; o = o->parent())
    if (qobject_cast<const QScrollBar*>(o)) return false;  // scroll bars scroll
  Control* c = ControlOf(watched);
  if (!c) return false;
  auto* m = static_cast<QMouseEvent*>(event);
  // Global position to main-form client pixels, then to program pixels by adding ClientOrigin.
  const QPointF client = main_form_->widget()->mapFromGlobal(m->globalPosition());
  const QPointF program = ClientToProgram(client);
  // With a real pointer, pointer_ follows the captured events. Otherwise it keeps the program's
  // own position.
  if (options_.real_pointer) pointer_ = program;
  InputEvent e;
  e.target = c->widget();
  e.screen_px = program;
  switch (m->button()) {
    case Qt::LeftButton: e.button = kLeftButton; break;
    case Qt::RightButton: e.button = kRightButton; break;
    case Qt::MiddleButton: e.button = 4; break;
    default: e.button = 0;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      e.type = InputEvent::Type::kMouseDown;
      // Buttons are recorded in keys_ under 1 for left, 2 for right and 4 for any other button. A
      // double click counts as a press.
      keys_.Press(e.button == kLeftButton ? 1 : e.button == kRightButton ? 2 : 4);
      break;
    case QEvent::MouseButtonRelease:
      e.type = InputEvent::Type::kMouseUp;
      keys_.Release(e.button == kLeftButton ? 1 : e.button == kRightButton ? 2 : 4);
      break;
    case QEvent::MouseButtonDblClick:
      e.type = InputEvent::Type::kMouseDblClick;
      keys_.Press(e.button == kLeftButton ? 1 : e.button == kRightButton ? 2 : 4);
      break;
    default:
      e.type = InputEvent::Type::kMouseMove;
  }
  Post(std::move(e));
  return true;
}

void Runtime::InjectKey(int vk, bool down, int ascii, bool auto_repeat) {
  ReportWarp();  // input taken in after a warp comes after its move
  // Only a key marked by TakeKeyPress is filtered: its release clears the mark, its repeats are
  // swallowed, and a real new press clears the mark and is queued.
  if (vk >= 0 && vk <= 255 && taken_presses_[static_cast<std::size_t>(vk)]) {
    // The rest of a press already answered: its repeats and its release.
    if (!down) {
      taken_presses_[static_cast<std::size_t>(vk)] = false;
      keys_.Release(vk);
      return;
    }
    if (auto_repeat) {
      keys_.Press(vk);  // down again after a release that was a repeat's
      keys_.Query(vk);  // and no new press for a poll
      return;
    }
    taken_presses_[static_cast<std::size_t>(vk)] = false;  // a new press
  }
  PostKey(vk, down, ascii, auto_repeat);
}

void Runtime::PostKey(int vk, bool down, int ascii, bool auto_repeat) {
  if (down) {
    // keys_ changes immediately, so a poll sees the key before its event is delivered. The typed
    // byte is kept only for presses.
    keys_.Press(vk);
  } else {
    keys_.Release(vk);
  }
  InputEvent e;
  e.type = down ? InputEvent::Type::kKeyDown : InputEvent::Type::kKeyUp;
  e.key_code = vk;
  e.ascii = down ? ascii : -1;
  e.auto_repeat = auto_repeat;
  Post(std::move(e));
}

void Runtime::InjectMouse(InputEvent::Type type, Control* target, QPointF local_px, int button) {
  ReportWarp();
  InputEvent e;
  e.type = type;
  e.target = target ? target->widget() : nullptr;
  e.button = button;
  if (target && main_form_) {
    // mapTo takes whole pixels, so the fraction lost by toPoint's rounding is added back. For
    // example, local (10.25, 3.5) rounds to (10, 4), leaving (0.25, -0.5). With an offset of (100,
    // 50), that gives client (110.25, 53.5).
    const QPointF client = target->widget()->mapTo(main_form_->widget(), local_px.toPoint()) +
                           (local_px - QPointF(local_px.toPoint()));
    e.screen_px = ClientToProgram(client);
  }
  pointer_ = e.screen_px;
  // Any button other than left and right is recorded under 4.
  const int vkb = button == kLeftButton ? 1 : button == kRightButton ? 2 : 4;
  if (type == InputEvent::Type::kMouseDown || type == InputEvent::Type::kMouseDblClick) keys_.Press(vkb);
  if (type == InputEvent::Type::kMouseUp) keys_.Release(vkb);
  Post(std::move(e));
}

// ---- pointer ------------------------------------------------------------------

QPointF Runtime::PointerPos() const {
  // With a real pointer, the answer is the cursor's actual position. Otherwise it is the last
  // position the program set or injected.
  if (options_.real_pointer && main_form_)
    return ClientToProgram(main_form_->widget()->mapFromGlobal(QCursor::pos()));
  return pointer_;
}

QPointF Runtime::ProgramToClient(QPointF p) const {
  // Program pixels are client pixels shifted by ClientOrigin. Before a main form exists, the two
  // are the same.
  return main_form_ ? p - main_form_->ClientOrigin() : p;
}

QPointF Runtime::ClientToProgram(QPointF p) const {
  return main_form_ ? p + main_form_->ClientOrigin() : p;
}

// Returns null outside the client rectangle. Otherwise it returns the control of the child widget
// at the point, or the main form itself when no child control is there.
Control* Runtime::ControlAt(QPointF program_px) const {
  if (!main_form_) return nullptr;
  QWidget* client = main_form_->widget();
  const QPoint pt = ProgramToClient(program_px).toPoint();
  if (!client->rect().contains(pt)) return nullptr;
  QWidget* w = client->childAt(pt);
  Control* c = w ? ControlOf(w) : nullptr;
  return c ? c : static_cast<Control*>(main_form_);
}

void Runtime::SetCursorPos(int x, int y) {
  // Every call is recorded, including calls that repeat the current position.
  cursor_history_.emplace_back(x, y);
  const QPointF p(x, y);
  const bool moved = p != pointer_;
  pointer_ = p;
  if (options_.real_pointer) {
    // Before the window exists, program pixels are the screen's own.
    QCursor::setPos(main_form_ ? main_form_->widget()->mapToGlobal(ProgramToClient(p).toPoint()) : p.toPoint());
    return;  // the window system reports the move like any other
  }
  // The window system reports the move on its next pass, to whatever lies
  // under the pointer by then (a bar shown after the warp gets it), after
  // the input already taken in and before any that comes later.
  if (moved) warp_pending_ = true;
}

// Queues a simulated move to the control under pointer_. A warp outside the client area posts
// nothing.
void Runtime::ReportWarp() {
  if (!warp_pending_) return;
  warp_pending_ = false;
  if (Control* c = ControlAt(pointer_)) {
    InputEvent e;
    e.type = InputEvent::Type::kMouseMove;
    e.target = c->widget();
    e.screen_px = pointer_;
    e.simulated = true;
    Post(std::move(e));
  }
}

// ---- simulated input ----------------------------------------------------------

void Runtime::keybd_event(int vk, bool key_up) {
  // Shift is read from keys_, so a preceding simulated Shift press affects the typed character at
  // once.
  const bool shift = keys_.IsDown(vk::kShift);
  PostKey(vk, !key_up, key_up ? -1 : AsciiForSimulatedKey(vk, shift), false);
}

// Flag bits: 2 left down, 4 left up, 8 right down, 16 right up. Several bits post in that order,
// so 6 gives a left click at the current pointer position.
void Runtime::mouse_event(int flags) {
  const QPointF p = PointerPos();
  Control* c = ControlAt(p);
  auto post = [&](InputEvent::Type type, int button) {
    InputEvent e;
    e.type = type;
    e.target = c ? c->widget() : nullptr;
    e.button = button;
    e.screen_px = p;
    e.simulated = true;
    const int vkb = button == kLeftButton ? 1 : 2;
    if (type == InputEvent::Type::kMouseDown) keys_.Press(vkb); else keys_.Release(vkb);
    Post(std::move(e));
  };
  if (flags & 2) post(InputEvent::Type::kMouseDown, kLeftButton);
  if (flags & 4) post(InputEvent::Type::kMouseUp, kLeftButton);
  if (flags & 8) post(InputEvent::Type::kMouseDown, kRightButton);
  if (flags & 16) post(InputEvent::Type::kMouseUp, kRightButton);
}

// ---- ending -------------------------------------------------------------------

void Runtime::RunShutdownHooks() {
  // ending_ makes the hooks run once, even if End is reached again from a hook. Exceptions are
  // swallowed so that every hook runs and files still get closed.
  if (ending_) return;
  ending_ = true;
  for (auto& hook : shutdown_hooks_) {
    try {
      hook();
    } catch (...) {
    }
  }
  try {
    files_->CloseAll();
  } catch (...) {
  }
}

void Runtime::End(int status) {
  RunShutdownHooks();
  // Tests catch ProgramEnded to see the status. Otherwise stdio is flushed and _exit ends the
  // process without running static destructors.
  if (options_.testing) throw ProgramEnded(status);
  std::fflush(nullptr);
  ::_exit(status);
}

void Runtime::Fail(const std::string& message) {
  // No dialog is shown in tests. A failing dialog does not stop the program from ending with
  // status 1.
  if (!options_.testing) {
    try {
      dialogs_->ErrorReport(message);
    } catch (...) {
    }
  }
  End(1);
}

void Runtime::Guard(const std::function<void()>& fn) {
  // In tests, exceptions reach the caller unchanged.
  if (options_.testing) {
    fn();
    return;
  }
  try {
    fn();
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown failure");
  }
}

void RefuseWritesPastFileSizeLimit() {
  // With SIGXFSZ ignored, a write beyond the process's file size limit fails with an error instead
  // of ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int MsgBox(const Bytes& prompt, int flags, const Bytes& title) {
  Runtime& r = Runtime::Get();
  // The Block keeps queued input from reaching handlers while the modal box runs its own event
  // loop.
  Runtime::Block block(r);
  return r.dialogs().MsgBox(prompt, flags, title);
}

int MsgBoxNaming(const Bytes& before, const std::string& system_name, const Bytes& after, int flags,
                 const Bytes& title) {
  Runtime& r = Runtime::Get();
  Runtime::Block block(r);
  return r.dialogs().MsgBoxNaming(before, system_name, after, flags, title);
}

// ---- key codes ----------------------------------------------------------------

int VirtualKeyFromQt(int k, bool keypad) {
  // Letters and top-row digits share their codes. Keypad digits give 96 plus the digit, and F1 to
  // F24 are consecutive from kF1.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? 96 + (k - Qt::Key_0) : k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vk::kF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return vk::kBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vk::kTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vk::kReturn;
    case Qt::Key_Shift: return vk::kShift;
    case Qt::Key_Control: return vk::kControl;
    case Qt::Key_Alt: case Qt::Key_AltGr: return vk::kMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vk::kEscape;
    case Qt::Key_Space: return vk::kSpace;
    case Qt::Key_PageUp: return vk::kPrior;
    case Qt::Key_PageDown: return vk::kNext;
    case Qt::Key_End: return vk::kEnd;
    case Qt::Key_Home: return vk::kHome;
    case Qt::Key_Left: return vk::kLeft;
    case Qt::Key_Up: return vk::kUp;
    case Qt::Key_Right: return vk::kRight;
    case Qt::Key_Down: return vk::kDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return vk::kDelete;
    // A shifted punctuation key gives the same code as its unshifted form. The keypad variants of
    // plus, minus, period and slash get their own codes.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return keypad && k == Qt::Key_Plus ? 107 : 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return keypad && k == Qt::Key_Minus ? 109 : 189;
    case Qt::Key_Period: case Qt::Key_Greater: return keypad && k == Qt::Key_Period ? 110 : 190;
    case Qt::Key_Slash: case Qt::Key_Question: return keypad && k == Qt::Key_Slash ? 111 : 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    case Qt::Key_Asterisk: return 106;
    default: return 0;
  }
}

// Maps fewer keys than VirtualKeyFromQt. Punctuation, keypad codes, Pause, Caps Lock, Insert and
// unknown codes give 0.
int QtKeyFromVirtualKey(int v) {
  if (v >= 'A' && v <= 'Z') return v;
  if (v >= '0' && v <= '9') return v;
  if (v >= vk::kF1 && v <= vk::kF1 + 23) return Qt::Key_F1 + (v - vk::kF1);
  switch (v) {
    case vk::kBack: return Qt::Key_Backspace;
    case vk::kTab: return Qt::Key_Tab;
    case vk::kReturn: return Qt::Key_Return;
    case vk::kShift: return Qt::Key_Shift;
    case vk::kControl: return Qt::Key_Control;
    case vk::kMenu: return Qt::Key_Alt;
    case vk::kEscape: return Qt::Key_Escape;
    case vk::kSpace: return Qt::Key_Space;
    case vk::kPrior: return Qt::Key_PageUp;
    case vk::kNext: return Qt::Key_PageDown;
    case vk::kEnd: return Qt::Key_End;
    case vk::kHome: return Qt::Key_Home;
    case vk::kLeft: return Qt::Key_Left;
    case vk::kUp: return Qt::Key_Up;
    case vk::kRight: return Qt::Key_Right;
    case vk::kDown: return Qt::Key_Down;
    case vk::kDelete: return Qt::Key_Delete;
    default: return 0;
  }
}

}  // namespace platform
