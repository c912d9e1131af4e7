// The window and its standard controls: graphical command buttons, frames,
// a label, an image, a timer used as a flag, the two translucent curtain
// panels, and the screen.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/control.h"
#include "platform/types.h"

namespace platform {

// Paints a BGR number or a system colour (&H80000000 and up) with a fixed
// classic palette.
QColor ToQColor(Color c);
// The Qt font for a program font name ("x1", "Vni-centur"): the program's
// names are kept, a font with every Vietnamese letter draws them.
QFont MakeFont(const Bytes& name, double size_points, bool bold);
// The width in twips of one line of text (code-page bytes) in a program font,
// as the panes draw it.
double TextWidthInFont(const Bytes& font_name, double size_points, bool bold, const Bytes& text);

// ---- the window ---------------------------------------------------------------

class FormWidget;

class Form : public Control {
 public:
  explicit Form(Bytes name);
  ~Form() override;
  QWidget* widget() const override;

  // The client area's origin in program screen pixels. The program places
  // the pointer in screen pixels tuned to a window whose client area starts
  // 4 pixels right of and 23 pixels below its outer corner at the screen's
  // corner; program coordinates are translated by this origin.
  static QPointF ClientOrigin() { return {4, 23}; }

  const Bytes& Caption() const { return caption_; }
  void SetCaption(const Bytes& caption);
  const Bytes& FontName() const { return font_name_; }
  void SetFontName(const Bytes& name) { font_name_ = name; }
  double FontSize() const { return font_size_; }
  void SetFontSize(double points) { font_size_ = points; }
  bool FontBold() const { return font_bold_; }
  void SetFontBold(bool b) { font_bold_ = b; }
  // The client area's height in twips, where the controls stand (the
  // window's Height less its border and caption).
  double ScaleHeight() const;
  // Text measurement in the form's font, in twips (code-page bytes).
  double TextWidth(const Bytes& text) const;
  // The width of a text of the system's own (a file or folder name as the
  // file system spells it, UTF-8) in the form's font, as a pane shows it.
  double SystemTextWidth(std::string_view system_text) const;
  double TextHeight(const Bytes& text) const;
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);

  // Shows the window (non-modal).
  void Show();
  // Paints the window now, even though the caller keeps computing or blocks:
  // every part of it that changed since it was last painted. Input that
  // arrives meanwhile is queued; no event procedure runs.
  void Refresh();
  int RefreshCount() const { return refresh_count_; }

  void SetIcon(const QIcon& icon);
  void SetCursorImage(const QPixmap& pixmap, int hot_x, int hot_y);
  // Orders the controls: the first lies on top of all the others.
  void SetStackingOrder(const std::vector<Control*>& top_first);

  // The close request (close box, Alt+F4): set cancel to keep the window.
  // When not cancelled the program ends.
  std::function<void(bool& cancel)> QueryUnload;
  // Answers a close request taken from the input queue: QueryUnload, then
  // the end of the program unless it cancelled.
  void HandleCloseRequest();
  // Width and Height are the window's outer size. The frame the window
  // manager draws is known once the window is shown (none without a window
  // manager); the client area is the outer size less that frame.
  void FrameChanged();

 protected:
  void ApplyGeometry() override;

 private:
  FormWidget* w_;
  Bytes caption_;
  Bytes font_name_ = "MS Sans Serif";
  double font_size_ = 8.25;
  bool font_bold_ = false;
  Color back_color_ = static_cast<Color>(0x8000000F);
  int refresh_count_ = 0;
  QMargins frame_{4, 23, 4, 4};
};

// ---- graphical command button -------------------------------------------------

class ButtonWidget;

class CommandButton : public Control {
 public:
  CommandButton(Form& parent, Bytes name);
  ~CommandButton() override;
  QWidget* widget() const override;

  // The caption as stored (two-byte VNI or plain ASCII); "&&" shows "&".
  const Bytes& Caption() const { return caption_; }
  void SetCaption(const Bytes& caption);
  // Captions in the two-byte scheme are drawn through its table.
  void SetCaptionIsVni(bool vni);
  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& p);
  const QPixmap& DownPicture() const { return down_picture_; }
  void SetDownPicture(const QPixmap& p);
  const Bytes& FontName() const { return font_name_; }
  void SetFontName(const Bytes& name);
  double FontSize() const { return font_size_; }
  void SetFontSize(double points);
  bool FontBold() const { return font_bold_; }
  void SetFontBold(bool b);
  bool IsPressed() const { return pressed_; }

  // Paints the button at once.
  void Refresh();

 protected:
  void DefaultKeyDown(int vk, int shift) override;
  void DefaultKeyUp(int vk, int shift) override;
  void DefaultMouseDown(int button, QPointF local_px) override;
  void DefaultMouseUp(int button, QPointF local_px) override;
  bool ClickOnRelease(QPointF local_px) const override;

 private:
  friend class ButtonWidget;
  ButtonWidget* w_;
  Bytes caption_;
  bool caption_vni_ = false;
  QPixmap picture_, down_picture_;
  Bytes font_name_ = "MS Sans Serif";
  double font_size_ = 8.25;
  bool font_bold_ = true;
  bool pressed_ = false;
  bool space_down_ = false;
};

// ---- frame, label, image --------------------------------------------------------

class FrameWidget;

class Frame : public Control {
 public:
  Frame(Form& parent, Bytes name);
  ~Frame() override;
  QWidget* widget() const override;
  const Bytes& Caption() const { return caption_; }
  void SetCaption(const Bytes& c);
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);

 private:
  friend class FrameWidget;
  FrameWidget* w_;
  Bytes caption_;
  Color back_color_ = static_cast<Color>(0x8000000F);
};

class LabelWidget;

class Label : public Control {
 public:
  Label(Form& parent, Bytes name);
  ~Label() override;
  QWidget* widget() const override;
  const Bytes& Caption() const { return caption_; }
  void SetCaption(const Bytes& c);
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);
  Color ForeColor() const { return fore_color_; }
  void SetForeColor(Color c);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centred
  void SetAlignment(int a);
  const Bytes& FontName() const { return font_name_; }
  void SetFontName(const Bytes& n);
  double FontSize() const { return font_size_; }
  void SetFontSize(double s);

 private:
  friend class LabelWidget;
  LabelWidget* w_;
  Bytes caption_;
  Color back_color_ = static_cast<Color>(0x8000000F);
  Color fore_color_ = static_cast<Color>(0x80000012);
  int alignment_ = 0;
  Bytes font_name_ = "MS Sans Serif";
  double font_size_ = 8.25;
};

class ImageWidget;

class Image : public Control {
 public:
  Image(Form& parent, Bytes name);
  ~Image() override;
  QWidget* widget() const override;
  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& p);
  // A picture read from a file (or resource), decoded straight to the size
  // it is drawn at: a large photograph stretched over the window decodes
  // several times faster that way. The decoding starts as soon as the size
  // is known and runs beside the program; until it is done the image shows
  // nothing.
  void SetPictureFile(const QString& path);
  const QString& PictureFile() const { return picture_file_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s);

 protected:
  void ApplyGeometry() override;

 private:
  friend class ImageWidget;
  ImageWidget* w_;
  QPixmap picture_;
  QString picture_file_;
  bool stretch_ = false;
};

// A timer whose tick the program may leave empty; only Enabled is used as a
// flag, but ticks are delivered like any other event when a handler is set.
class Timer {
 public:
  explicit Timer(Bytes name);
  const Bytes& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  std::function<void()> Tick;

 private:
  Bytes name_;
  bool enabled_ = false;
  int interval_ = 0;
  QTimer timer_;
};

// ---- curtain panel -------------------------------------------------------------------

class CurtainWidget;

// A borderless panel laid over the window with a uniform translucency; its
// geometry is given in screen twips like a top-level window's.
class CurtainPanel : public Control {
 public:
  CurtainPanel(Form& over, Bytes name);
  ~CurtainPanel() override;
  QWidget* widget() const override;
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);
  // Opacity 0..255 of the whole panel (the layered-window alpha).
  int Alpha() const { return alpha_; }
  void SetAlpha(int a);
  void Show();
  void Refresh();

 protected:
  void ApplyGeometry() override;

 private:
  friend class CurtainWidget;
  CurtainWidget* w_;
  Form& over_;
  Color back_color_ = static_cast<Color>(0x8000000F);
  int alpha_ = 255;
};

// ---- the screen ---------------------------------------------------------------------

namespace screen {
// The screen size in twips (15 per pixel).
double Width();
double Height();
// Tests fix the screen size (in twips, so that sizes between pixels can be
// tried); 0 returns to the real screen.
void SetSizeForTesting(double width_twips, double height_twips);
// The control that has the focus, or nullptr when none (the application
// inactive counts as none).
Control* ActiveControl();
}  // namespace screen

}  // namespace platform
