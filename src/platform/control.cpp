/*
 * Gives every window control its twips geometry, its shown and enabled state, and a focus model
 * kept by Runtime instead of by Qt. The Deliver methods run the program's event procedures around
 * the subclass's default actions. Each default action is bracketed by BeforeInput and AfterInput,
 * and an event procedure can cancel it by zeroing its code. A subclass calls RegisterSelf once its
 * widget exists. The destructor or DeleteWidget then unregisters the control. MoveFocusByTab walks
 * the registered controls of one window in TabIndex order.
 */
#include "platform/control.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/form.h"

namespace platform {

namespace {
// Rounds to the nearest pixel; at 15 twips per pixel, 1000 twips is 66.67, so 67.
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
// Left is 1, right is 2 and any other button is 4; these bits accumulate in pressed_button_.
int ButtonBit(int button) { return button == kLeftButton ? 1 : button == kRightButton ? 2 : 4; }
}  // namespace

Control::Control(Bytes name) : name_(std::move(name)) {}

Control::~Control() {
  if (registered_ && Runtime::Exists()) Runtime::Get().Unregister(this);
}

// Cannot run from Control's constructor, because widget() is pure virtual there; repeated calls do
// nothing.
void Control::RegisterSelf() {
  if (registered_) return;
  Runtime::Get().Register(this);
  registered_ = true;
  QWidget* w = widget();
  // A QPointer, so DeleteWidget sees null if the window has already deleted the widget.
  own_widget_ = w;
  // Our own focus model decides; Qt must not move the focus on a click.
  w->setFocusPolicy(Qt::NoFocus);
  w->setMouseTracking(true);
  w->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Applies the stored flag, false by default, so a new control stays hidden until
  // SetVisible(true).
  w->setVisible(visible_);
}

void Control::DeleteWidget() {
  if (registered_ && Runtime::Exists()) {
    Runtime::Get().Unregister(this);
    registered_ = false;
  }
  delete own_widget_.data();
}

void Control::ApplyGeometry() {
  QWidget* w = widget();
  // Widths and heights clamp at 0; positions may be negative.
  w->setGeometry(Px(left_), Px(top_), std::max(0, Px(width_)), std::max(0, Px(height_)));
}

void Control::SetLeft(double t) { left_ = t; ApplyGeometry(); }
void Control::SetTop(double t) { top_ = t; ApplyGeometry(); }
void Control::SetWidth(double t) { width_ = t; ApplyGeometry(); }
void Control::SetHeight(double t) { height_ = t; ApplyGeometry(); }

void Control::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  widget()->setVisible(visible);
  // Hiding the focused control leaves no control with the focus rather than moving it on.
  if (!visible && Runtime::Exists() && Runtime::Get().Focus() == this) Runtime::Get().MoveFocus(nullptr);
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget()->setEnabled(enabled);
  if (!enabled && Runtime::Exists() && Runtime::Get().Focus() == this) Runtime::Get().MoveFocus(nullptr);
}

bool Control::CanTakeFocus() const {
  if (!visible_ || !enabled_) return false;
  const QWidget* w = widget();
  // In testing mode, a control counts as shown when it would be visible within its window and that
  // window is shown, even if isVisible() is false.
  return w->isVisible() || (Runtime::Exists() && Runtime::Get().options().testing && w->isVisibleTo(w->window()) &&
                            w->window()->isVisible());
}

void Control::SetFocus() {
  if (!CanTakeFocus())
    throw PlatformError(ErrorKind::kFocus, "Invalid procedure call: the control " + name_ +
                                               " is hidden or disabled and cannot take the focus");
  Runtime::Get().MoveFocus(this);
}

bool Control::HasFocus() const { return Runtime::Exists() && Runtime::Get().Focus() == this; }

// Unlike SetFocus, a control that cannot take the focus is silently passed over.
void Control::FocusFromClick() {
  if (CanTakeFocus()) Runtime::Get().MoveFocus(this);
}

QPointF Control::LocalPixels(QPointF program_px) const {
  Runtime& rt = Runtime::Get();
  const QPointF client = rt.ProgramToClient(program_px);
  // Client coordinates are already local for the main form itself; any other widget subtracts its
  // offset within the main form.
  if (!rt.MainForm() || widget() == rt.MainForm()->widget()) return client;
  const QPointF origin = widget()->mapTo(rt.MainForm()->widget(), QPoint(0, 0));
  return client - origin;
}

QPointF Control::LocalTwips(QPointF program_px) const { return LocalPixels(program_px) * kTwipsPerPixel; }

void Control::DeliverKeyDown(const InputEvent& e) {
  Runtime& rt = Runtime::Get();
  const int shift = rt.ShiftMask();
  int code = e.key_code;
  // The handler may zero the code to cancel the default action, but DefaultKeyDown still receives
  // the original key code.
  if (KeyDown) KeyDown(code, shift);
  if (code != 0) {
    BeforeInput();
    DefaultKeyDown(e.key_code, shift);
    AfterInput();
  }
  // The character goes to the control that got the key, even when the key's
  // handler moved the focus elsewhere.
  if (e.ascii >= 0) {
    int ascii = e.ascii;
    // The ascii value the handler leaves, if nonzero, is what DefaultChar receives, so a handler
    // can substitute the character.
    if (KeyPress) KeyPress(ascii);
    if (ascii != 0) {
      BeforeInput();
      DefaultChar(ascii);
      AfterInput();
    }
  }
}

void Control::DeliverKeyUp(const InputEvent& e) {
  const int shift = Runtime::Get().ShiftMask();
  int code = e.key_code;
  if (KeyUp) KeyUp(code, shift);
  if (code != 0) DefaultKeyUp(e.key_code, shift);
}

void Control::DeliverMouse(const InputEvent& e) {
  Runtime& rt = Runtime::Get();
  const QPointF px = LocalPixels(e.screen_px);
  // Event procedures get twips; default actions get local pixels.
  const double x = px.x() * kTwipsPerPixel, y = px.y() * kTwipsPerPixel;
  const int shift = rt.ShiftMask();
  using T = InputEvent::Type;
  switch (e.type) {
    case T::kMouseDown:
      pressed_button_ |= ButtonBit(e.button);
      if (MouseDown) MouseDown(e.button, shift, x, y);
      // The event procedure always runs; the default action runs only on a control that can take
      // the focus.
      if (CanTakeFocus()) {
        BeforeInput();
        DefaultMouseDown(e.button, px);
        AfterInput();
      }
      break;
    case T::kMouseMove: {
      // Only the left and right bits are reported.
      const int buttons = rt.MouseButtonsDown() & 3;
      if (MouseMove) MouseMove(buttons, shift, x, y);
      if (CanTakeFocus()) {
        BeforeInput();
        DefaultMouseMove(buttons, px);
        AfterInput();
      }
      break;
    }
    case T::kMouseUp: {
      // Read before the bit is cleared; a release without a press here raises no Click.
      const bool was_pressed = pressed_button_ & ButtonBit(e.button);
      pressed_button_ &= ~ButtonBit(e.button);
      // The default release runs even on a control that cannot take the focus, and it runs before
      // MouseUp and Click.
      BeforeInput();
      DefaultMouseUp(e.button, px);
      AfterInput();
      if (MouseUp) MouseUp(e.button, shift, x, y);
      // The release that ends a double click raises no second Click.
      if (e.button == kLeftButton && was_pressed && !after_dblclick_ && ClickOnRelease(px) && Click) Click();
      if (e.button == kLeftButton) after_dblclick_ = false;
      break;
    }
    case T::kMouseDblClick:
      // A double click sets the press bit, so its release passes the was_pressed test;
      // after_dblclick_ then suppresses that release's Click.
      pressed_button_ |= ButtonBit(e.button);
      BeforeInput();
      DefaultDblClick(e.button, px);
      AfterInput();
      if (e.button == kLeftButton) {
        after_dblclick_ = true;
        if (DblClick) DblClick();
      }
      break;
    case T::kKeyDown:
    case T::kKeyUp:
    case T::kClose:
    case T::kResync:
      break;
  }
}

void MoveFocusByTab(Control* from, bool forward) {
  if (!from) return;
  Runtime& rt = Runtime::Get();
  std::vector<Control*> stops;
  // Candidates have a tab stop, can take the focus and share the top-level window of `from`.
  for (Control* c : rt.AllControls())
    if (c->TabStop() && c->CanTakeFocus() && c->widget()->window() == from->widget()->window())
      stops.push_back(c);
  if (stops.empty()) return;
  // stable_sort keeps registration order among equal TabIndex values.
  std::stable_sort(stops.begin(), stops.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  Control* target = nullptr;
  if (forward) {
    for (Control* c : stops)
      if (c->TabIndex() > from->TabIndex()) { target = c; break; }
    if (!target) target = stops.front();
  } else {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
      if ((*it)->TabIndex() < from->TabIndex()) { target = *it; break; }
    if (!target) target = stops.back();
  }
  // When `from` is the only stop, the focus stays put.
  if (target != from) rt.MoveFocus(target);
}

}  // namespace platform
