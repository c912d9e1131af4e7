// The common members of every control of the window: name, geometry in
// twips, visibility, enabled state, focus and the key and mouse events with
// their default actions.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/runtime.h"
#include "platform/types.h"

namespace platform {

class Control {
 public:
  explicit Control(Bytes name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const Bytes& Name() const { return name_; }
  virtual QWidget* widget() const = 0;

  // Geometry in twips (15 per pixel), relative to the window's client area.
  // Values are kept as written; the widget is placed at the nearest pixel.
  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);
  void Move(double left, double top, double width, double height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // Gives the control the focus; fails (PlatformError kFocus) when it or its
  // window is hidden, or it is disabled.
  void SetFocus();
  bool HasFocus() const;
  int TabIndex() const { return tab_index_; }
  void SetTabIndex(int i) { tab_index_ = i; }
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool b) { tab_stop_ = b; }
  // Whether the control and every window around it are shown, and it is
  // enabled: the condition for taking the focus and input.
  bool CanTakeFocus() const;

  // Event procedures (any may be left empty).
  std::function<void()> GotFocus, LostFocus;
  std::function<void(int& key_code, int shift)> KeyDown, KeyUp;
  std::function<void(int& key_ascii)> KeyPress;
  std::function<void(int button, int shift, double x, double y)> MouseDown, MouseMove, MouseUp;
  std::function<void()> Click, DblClick;

  // Delivery from the input queue: the event procedures around the
  // control's default actions, in the order the program relies on.
  virtual void DeliverKeyDown(const InputEvent& e);
  virtual void DeliverKeyUp(const InputEvent& e);
  virtual void DeliverMouse(const InputEvent& e);

  // The event position in twips from the control's corner.
  QPointF LocalTwips(QPointF program_px) const;
  QPointF LocalPixels(QPointF program_px) const;

 protected:
  // Places the widget from the twips geometry (controls with their own
  // coordinate rules override it).
  virtual void ApplyGeometry();
  // Default actions; a control overrides what it has.
  virtual void DefaultKeyDown(int /*vk*/, int /*shift*/) {}
  virtual void DefaultChar(int /*ascii*/) {}
  virtual void DefaultKeyUp(int /*vk*/, int /*shift*/) {}
  virtual void DefaultMouseDown(int /*button*/, QPointF /*local_px*/) {}
  virtual void DefaultMouseMove(int /*buttons*/, QPointF /*local_px*/) {}
  virtual void DefaultMouseUp(int /*button*/, QPointF /*local_px*/) {}
  virtual void DefaultDblClick(int /*button*/, QPointF /*local_px*/) {}
  // Whether a left release at this place completes a click.
  virtual bool ClickOnRelease(QPointF /*local_px*/) const { return true; }
  // Snapshots around default actions, for Change and SelChange.
  virtual void BeforeInput() {}
  virtual void AfterInput() {}

  // A left press gives the focus to a control that can take it.
  void FocusFromClick();
  void RegisterSelf();
  // Deletes the control's widget unless its window already did: controls
  // whose widgets paint from the control call this in their destructor.
  void DeleteWidget();

  Bytes name_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = false;
  bool enabled_ = true;
  int tab_index_ = 0;
  bool tab_stop_ = false;
  int pressed_button_ = 0;  // the button whose press this control received
  bool registered_ = false;
  bool after_dblclick_ = false;
  QPointer<QWidget> own_widget_;
};

// Moves the focus from `from` to the next (or previous) control that can take
// it, by TabIndex, among the controls with a tab stop.
void MoveFocusByTab(Control* from, bool forward);

}  // namespace platform
