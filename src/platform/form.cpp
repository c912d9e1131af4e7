#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QPointer>
#include <chrono>
#include <future>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {

namespace {
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

QString FontFamilyQString(const Bytes& name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

// The program's font names, drawn with installed fonts that have every
// Vietnamese letter. The names themselves stay what the program set.
void InstallFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitution("x1", "DejaVu Sans");
  QFont::insertSubstitution("Vni-centur", "DejaVu Serif Condensed");
  QFont::insertSubstitutions("Vni-centur", {"DejaVu Serif", "DejaVu Sans"});
  QFont::insertSubstitution("VNI-Centur", "DejaVu Serif Condensed");
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
}

// Removes the mnemonic markers of a caption: "&&" shows as "&".
QString StripMnemonics(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      out += s[i];
    } else if (s[i] != '&') {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

QColor ToQColor(Color c) {
  if (static_cast<std::uint32_t>(c) & 0x80000000u) {
    switch (static_cast<std::uint32_t>(c) & 0xFF) {
      case 0x00: return QColor(212, 208, 200);  // scroll bar
      case 0x01: return QColor(58, 110, 165);   // desktop
      case 0x02: return QColor(10, 36, 106);    // active caption
      case 0x03: return QColor(128, 128, 128);  // inactive caption
      case 0x04: return QColor(212, 208, 200);  // menu
      case 0x05: return QColor(255, 255, 255);  // window
      case 0x08: return QColor(0, 0, 0);        // window text
      case 0x0F: return QColor(212, 208, 200);  // button face
      case 0x10: return QColor(128, 128, 128);  // button shadow
      case 0x11: return QColor(128, 128, 128);  // grey text
      case 0x12: return QColor(0, 0, 0);        // button text
      case 0x13: return QColor(212, 208, 200);  // inactive caption text
      case 0x14: return QColor(255, 255, 255);  // button highlight
      default: return QColor(212, 208, 200);
    }
  }
  const auto v = static_cast<std::uint32_t>(c);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QFont MakeFont(const Bytes& name, double size_points, bool bold) {
  InstallFontSubstitutions();
  QFont f(FontFamilyQString(name));
  if (size_points > 0) f.setPointSizeF(size_points);
  f.setBold(bold);
  return f;
}

double TextWidthInFont(const Bytes& font_name, double size_points, bool bold, const Bytes& text) {
  const QFontMetricsF fm(MakeFont(font_name, size_points, bold));
  return fm.horizontalAdvance(codepage::X1ToQString(text)) * kTwipsPerPixel;
}

// ---- Form ------------------------------------------------------------------------

class FormWidget : public QWidget {
 public:
  explicit FormWidget(Form& f) : f_(f) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(f_.BackColor()));
  }
  bool event(QEvent* e) override {
    const bool r = QWidget::event(e);
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        f_.FrameChanged();
        break;
      default:
        break;
    }
    return r;
  }
  void closeEvent(QCloseEvent* e) override {
    // The request waits in the input queue like a key, so it is answered
    // after the current handler and never in the middle of a wait.
    e->ignore();
    if (Runtime::Exists()) Runtime::Get().PostCloseRequest();
  }

 private:
  Form& f_;
};

Form::Form(Bytes name) : Control(std::move(name)), w_(new FormWidget(*this)) {
  InstallFontSubstitutions();
  w_->setAttribute(Qt::WA_DeleteOnClose, false);
  RegisterSelf();
  w_->setFocusPolicy(Qt::StrongFocus);
}

Form::~Form() { delete w_; }

QWidget* Form::widget() const { return w_; }

void Form::ApplyGeometry() {
  const int w = std::max(0, Px(width_) - frame_.left() - frame_.right());
  const int h = std::max(0, Px(height_) - frame_.top() - frame_.bottom());
  w_->move(Px(left_), Px(top_));
  w_->resize(w, h);
}

double Form::ScaleHeight() const {
  return std::max(0, Px(height_) - frame_.top() - frame_.bottom()) * kTwipsPerPixel;
}

void Form::FrameChanged() {
  if (!w_->isVisible()) return;
  const QRect outer = w_->frameGeometry(), inner = w_->geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  if (frame == frame_) return;
  frame_ = frame;
  ApplyGeometry();
}

void Form::SetCaption(const Bytes& caption) {
  caption_ = caption;
  w_->setWindowTitle(codepage::X1ToQString(caption));
}

double Form::TextWidth(const Bytes& text) const {
  QFontMetricsF fm(MakeFont(font_name_, font_size_, font_bold_), w_);
  double widest = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = text.find('\r', start);
    const Bytes line = text.substr(start, cr == Bytes::npos ? Bytes::npos : cr - start);
    widest = std::max(widest, fm.horizontalAdvance(codepage::X1ToQString(line)));
    if (cr == Bytes::npos) break;
    start = cr + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1);
  }
  return widest * kTwipsPerPixel;
}

double Form::SystemTextWidth(std::string_view system_text) const {
  QFontMetricsF fm(MakeFont(font_name_, font_size_, font_bold_), w_);
  return fm.horizontalAdvance(codepage::SystemToQString(system_text)) * kTwipsPerPixel;
}

double Form::TextHeight(const Bytes& text) const {
  QFontMetricsF fm(MakeFont(font_name_, font_size_, font_bold_), w_);
  const auto lines = 1 + std::count(text.begin(), text.end(), '\r');
  return fm.lineSpacing() * static_cast<double>(lines) * kTwipsPerPixel;
}

void Form::SetBackColor(Color c) {
  back_color_ = c;
  w_->update();
}

void Form::Show() {
  visible_ = true;
  w_->show();
  // Activated at once, so that the focused pane shows its caret and
  // selection even where no window manager hands out the focus.
  w_->raise();
  w_->activateWindow();
}

void Form::Refresh() {
  ++refresh_count_;
  // A control just shown is painted only once the update Qt posts for it
  // has been handed out (a message box shown before a long load stood as an
  // empty frame over the pane under it), so that update is handed out
  // first. Then all that changed is painted at once: every control asks
  // for its repaint when it changes, and painting the whole window again
  // for each of the load's progress steps only copied the same picture.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  if (w_->isVisible()) QCoreApplication::sendPostedEvents(w_, QEvent::UpdateRequest);
  if (Runtime::Exists()) Runtime::Get().ProcessWindowEvents();
}

void Form::SetIcon(const QIcon& icon) { w_->setWindowIcon(icon); }

void Form::SetCursorImage(const QPixmap& pixmap, int hot_x, int hot_y) {
  w_->setCursor(QCursor(pixmap, hot_x, hot_y));
}

void Form::SetStackingOrder(const std::vector<Control*>& top_first) {
  for (auto it = top_first.rbegin(); it != top_first.rend(); ++it) (*it)->widget()->raise();
}

void Form::HandleCloseRequest() {
  bool cancel = false;
  if (QueryUnload) QueryUnload(cancel);
  if (!cancel) Runtime::Get().End(0);
}

// ---- CommandButton -------------------------------------------------------------------

// Pictures made once and kept until they are no longer among the last few
// used: repaints then only copy them (the window repaints often while the
// dictionary loads, and the hover animation paints a button for every
// frame).
template <class Key>
class KeptPictures {
 public:
  explicit KeptPictures(std::size_t capacity) : capacity_(capacity) {}
  // The picture kept for `key`, made by `make` the first time.
  template <class Make>
  const QPixmap& Get(const Key& key, const Make& make) {
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == kept_.end()) {
      if (kept_.size() >= capacity_) kept_.erase(kept_.begin());
      kept_.push_back({key, make()});
    } else {
      std::rotate(it, it + 1, kept_.end());  // the most recently used stay longest
    }
    return kept_.back().pixmap;
  }

 private:
  struct Entry {
    Key key;
    QPixmap pixmap;
  };
  std::size_t capacity_;
  std::vector<Entry> kept_;
};

// Pictures scaled smoothly to a widget's size.
class ScaledPixmapCache {
 public:
  explicit ScaledPixmapCache(std::size_t capacity) : kept_(capacity) {}
  const QPixmap& Get(const QPixmap& source, QSize size) {
    return kept_.Get({source.cacheKey(), size},
                     [&] { return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
  }

 private:
  struct Key {
    qint64 picture;
    QSize size;
    bool operator==(const Key&) const = default;
  };
  KeptPictures<Key> kept_;
};

// The buttons share their pictures (fourteen animation pictures and two
// idle faces, pressed and not), so they share the scaled copies too.
ScaledPixmapCache& ButtonFaces() {
  static ScaledPixmapCache cache(40);
  return cache;
}

// What a button shows, drawn once per look and kept: the hover animation
// shows the same fourteen pictures on one button over and over, and laying
// out its caption again for every picture took more than all the rest of a
// frame.
struct ButtonLook {
  qint64 picture = 0;  // the face's cacheKey, 0 for none
  QSize size;
  qreal pixel_ratio = 1;
  Bytes caption;
  bool caption_vni = false;
  Bytes font_name;
  double font_size = 0;
  bool font_bold = false;
  bool pressed = false;
  bool focused = false;
  bool operator==(const ButtonLook&) const = default;
};

using ButtonLooks = KeptPictures<ButtonLook>;

// Room for every button's resting look and the fourteen pictures of the
// animated one, with and without the focus.
ButtonLooks& KeptButtonLooks() {
  static ButtonLooks looks(64);
  return looks;
}

class ButtonWidget : public QWidget {
 public:
  // Its face covers it whole: what lies below need not be painted first.
  ButtonWidget(CommandButton& b, QWidget* parent) : QWidget(parent), b_(b) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QPixmap& pic = Face();
    ButtonLook look;
    look.picture = pic.isNull() ? 0 : pic.cacheKey();
    look.size = size();
    look.pixel_ratio = devicePixelRatioF();
    look.caption = b_.caption_;
    look.caption_vni = b_.caption_vni_;
    look.font_name = b_.font_name_;
    look.font_size = b_.font_size_;
    look.font_bold = b_.font_bold_;
    look.pressed = b_.pressed_;
    look.focused = b_.HasFocus();
    QPainter(this).drawPixmap(0, 0, KeptButtonLooks().Get(look, [&] {
      QPixmap drawn(look.size * look.pixel_ratio);
      drawn.setDevicePixelRatio(look.pixel_ratio);
      {
        QPainter p(&drawn);
        Draw(p);
      }
      return drawn;
    }));
  }

 private:
  const QPixmap& Face() const {
    return b_.pressed_ && !b_.down_picture_.isNull() ? b_.down_picture_ : b_.picture_;
  }
  void Draw(QPainter& p) const {
    const QPixmap& pic = Face();
    if (!pic.isNull()) {
      p.drawPixmap(0, 0, ButtonFaces().Get(pic, size()));
    } else {
      p.fillRect(rect(), ToQColor(static_cast<Color>(0x8000000F)));
    }
    p.setPen(QColor(0, 0, 0));
    p.setFont(MakeFont(b_.font_name_, b_.font_size_, b_.font_bold_));
    const QString text = StripMnemonics(b_.caption_vni_ ? codepage::VniToQString(b_.caption_)
                                                        : codepage::X1ToQString(b_.caption_));
    QRect r = rect().adjusted(2, 2, -2, -2);
    if (b_.pressed_) r.translate(1, 1);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
    if (b_.HasFocus()) {
      QPen pen(QColor(0, 0, 0), 1, Qt::DotLine);
      p.setPen(pen);
      p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
  }

  CommandButton& b_;
};

CommandButton::CommandButton(Form& parent, Bytes name)
    : Control(std::move(name)), w_(new ButtonWidget(*this, parent.widget())) {
  tab_stop_ = true;
  RegisterSelf();
}

CommandButton::~CommandButton() { DeleteWidget(); }

QWidget* CommandButton::widget() const { return w_; }

void CommandButton::SetCaption(const Bytes& c) {
  caption_ = c;
  w_->update();
}
void CommandButton::SetCaptionIsVni(bool vni) {
  caption_vni_ = vni;
  w_->update();
}
void CommandButton::SetPicture(const QPixmap& p) {
  picture_ = p;
  w_->update();
}
void CommandButton::SetDownPicture(const QPixmap& p) {
  down_picture_ = p;
  w_->update();
}
void CommandButton::SetFontName(const Bytes& n) {
  font_name_ = n;
  w_->update();
}
void CommandButton::SetFontSize(double s) {
  font_size_ = s;
  w_->update();
}
void CommandButton::SetFontBold(bool b) {
  font_bold_ = b;
  w_->update();
}

void CommandButton::Refresh() {
  if (w_->isVisible()) w_->repaint();
}

void CommandButton::DefaultKeyDown(int vk, int shift) {
  switch (vk) {
    case vk::kReturn:
      if (Click) Click();
      break;
    case vk::kSpace:
      space_down_ = true;
      pressed_ = true;
      w_->update();
      break;
    case vk::kLeft:
    case vk::kUp:
      MoveFocusByTab(this, false);
      break;
    case vk::kRight:
    case vk::kDown:
      MoveFocusByTab(this, true);
      break;
    case vk::kTab:
      MoveFocusByTab(this, !(shift & kShiftMask));
      break;
    default:
      break;
  }
}

void CommandButton::DefaultKeyUp(int vk, int) {
  if (vk == vk::kSpace && space_down_) {
    space_down_ = false;
    pressed_ = false;
    w_->update();
    if (Click) Click();
  }
}

void CommandButton::DefaultMouseDown(int button, QPointF) {
  if (button != kLeftButton) return;
  FocusFromClick();
  pressed_ = true;
  w_->update();
}

void CommandButton::DefaultMouseUp(int button, QPointF) {
  if (button != kLeftButton) return;
  pressed_ = false;
  w_->update();
}

bool CommandButton::ClickOnRelease(QPointF local_px) const {
  return QRectF(w_->rect()).contains(local_px);
}

// ---- Frame, Label, Image ------------------------------------------------------------

class FrameWidget : public QWidget {
 public:
  FrameWidget(Frame& f, QWidget* parent) : QWidget(parent), f_(f) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(f_.back_color_));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    if (!f_.caption_.empty()) p.drawText(QPoint(8, 12), codepage::X1ToQString(f_.caption_));
  }

 private:
  Frame& f_;
};

Frame::Frame(Form& parent, Bytes name) : Control(std::move(name)), w_(new FrameWidget(*this, parent.widget())) {
  RegisterSelf();
}
Frame::~Frame() { DeleteWidget(); }
QWidget* Frame::widget() const { return w_; }
void Frame::SetCaption(const Bytes& c) {
  caption_ = c;
  w_->update();
}
void Frame::SetBackColor(Color c) {
  back_color_ = c;
  w_->update();
}

class LabelWidget : public QWidget {
 public:
  LabelWidget(Label& l, QWidget* parent) : QWidget(parent), l_(l) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(l_.back_color_));
    p.setPen(ToQColor(l_.fore_color_));
    p.setFont(MakeFont(l_.font_name_, l_.font_size_, false));
    const int align = l_.alignment_ == 2 ? Qt::AlignHCenter : l_.alignment_ == 1 ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(rect(), align | Qt::AlignTop | Qt::TextWordWrap, codepage::X1ToQString(l_.caption_));
  }

 private:
  Label& l_;
};

Label::Label(Form& parent, Bytes name) : Control(std::move(name)), w_(new LabelWidget(*this, parent.widget())) {
  RegisterSelf();
}
Label::~Label() { DeleteWidget(); }
QWidget* Label::widget() const { return w_; }
void Label::SetCaption(const Bytes& c) { caption_ = c; w_->update(); }
void Label::SetBackColor(Color c) { back_color_ = c; w_->update(); }
void Label::SetForeColor(Color c) { fore_color_ = c; w_->update(); }
void Label::SetAlignment(int a) { alignment_ = a; w_->update(); }
void Label::SetFontName(const Bytes& n) { font_name_ = n; w_->update(); }
void Label::SetFontSize(double s) { font_size_ = s; w_->update(); }

class ImageWidget : public QWidget {
 public:
  ImageWidget(Image& i, QWidget* parent) : QWidget(parent), i_(i) {}

  // Starts decoding the picture file for the size it will be drawn at,
  // unless that is under way or done.
  void PrepareDecode() {
    if (i_.picture_file_.isEmpty()) return;
    const QSize want = i_.stretch_ ? size() : QSize();
    if (want.isEmpty() && i_.stretch_) return;
    if (Matches(decoded_file_, decoded_for_, want) || (pending_.valid() && Matches(pending_file_, pending_for_, want)))
      return;
    TakeFinished();
    pending_file_ = i_.picture_file_;
    pending_for_ = want;
    QPointer<QWidget> self(this);
    const QString file = pending_file_;
    pending_ = std::async(std::launch::async, [file, want, self] {
      QImageReader reader(file);
      if (want.isValid()) reader.setScaledSize(want);
      QImage image = reader.read();
      // Ask for a repaint on the window's thread once the picture is ready.
      QMetaObject::invokeMethod(qApp, [self] {
        if (self) self->update();
      }, Qt::QueuedConnection);
      return image;
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!i_.picture_file_.isEmpty()) {
      PrepareDecode();
      TakeFinished();
      const QSize want = i_.stretch_ ? size() : QSize();
      if (Matches(decoded_file_, decoded_for_, want)) QPainter(this).drawPixmap(0, 0, decoded_);
      return;
    }
    if (i_.picture_.isNull()) return;
    QPainter p(this);
    if (i_.stretch_)
      p.drawPixmap(0, 0, scaled_.Get(i_.picture_, size()));
    else
      p.drawPixmap(0, 0, i_.picture_);
  }

 private:
  bool Matches(const QString& file, QSize for_size, QSize want) const {
    return file == i_.picture_file_ && for_size == want;
  }
  // Takes a decoded picture that is ready (never waits).
  void TakeFinished() {
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    decoded_ = QPixmap::fromImage(pending_.get());
    decoded_file_ = pending_file_;
    decoded_for_ = pending_for_;
  }

  Image& i_;
  ScaledPixmapCache scaled_{1};
  QPixmap decoded_;
  QString decoded_file_;
  QSize decoded_for_;
  std::future<QImage> pending_;
  QString pending_file_;
  QSize pending_for_;
};

Image::Image(Form& parent, Bytes name) : Control(std::move(name)), w_(new ImageWidget(*this, parent.widget())) {
  RegisterSelf();
}
Image::~Image() { DeleteWidget(); }
QWidget* Image::widget() const { return w_; }
void Image::SetPicture(const QPixmap& p) {
  picture_ = p;
  picture_file_.clear();
  w_->update();
}
void Image::SetPictureFile(const QString& path) {
  picture_file_ = path;
  picture_ = QPixmap();
  w_->PrepareDecode();
  w_->update();
}
void Image::ApplyGeometry() {
  Control::ApplyGeometry();
  w_->PrepareDecode();
}
void Image::SetStretch(bool s) {
  stretch_ = s;
  w_->PrepareDecode();
  w_->update();
}

// ---- Timer -------------------------------------------------------------------------------

Timer::Timer(Bytes name) : name_(std::move(name)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (!Tick || !Runtime::Exists() || Runtime::Get().Blocked()) return;
    Runtime::Get().Guard([this] { Tick(); });
  });
}

void Timer::SetEnabled(bool e) {
  enabled_ = e;
  if (enabled_ && interval_ > 0 && Tick)
    timer_.start(interval_);
  else
    timer_.stop();
}

void Timer::SetInterval(int ms) {
  interval_ = ms;
  SetEnabled(enabled_);
}

// ---- CurtainPanel ------------------------------------------------------------------------

class CurtainWidget : public QWidget {
 public:
  CurtainWidget(CurtainPanel& c, QWidget* parent) : QWidget(parent), c_(c) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor col = ToQColor(c_.back_color_);
    col.setAlpha(c_.alpha_);
    p.fillRect(rect(), col);
  }

 private:
  CurtainPanel& c_;
};

CurtainPanel::CurtainPanel(Form& over, Bytes name)
    : Control(std::move(name)), w_(new CurtainWidget(*this, over.widget())), over_(over) {
  RegisterSelf();
}

CurtainPanel::~CurtainPanel() { DeleteWidget(); }

QWidget* CurtainPanel::widget() const { return w_; }

void CurtainPanel::ApplyGeometry() {
  // Screen twips: the client area starts at the form's client origin.
  const QPointF origin = Form::ClientOrigin();
  w_->setGeometry(Px(left_) - static_cast<int>(origin.x()), Px(top_) - static_cast<int>(origin.y()),
                  std::max(0, Px(width_)), std::max(0, Px(height_)));
}

void CurtainPanel::SetBackColor(Color c) { back_color_ = c; w_->update(); }
void CurtainPanel::SetAlpha(int a) { alpha_ = std::clamp(a, 0, 255); w_->update(); }

void CurtainPanel::Show() {
  SetVisible(true);
  w_->raise();
}

void CurtainPanel::Refresh() {
  if (w_->isVisible()) w_->repaint();
  over_.Refresh();
}

// ---- screen ----------------------------------------------------------------------------------

namespace {
QSizeF g_test_screen;
}

namespace screen {

double Width() {
  if (g_test_screen.isValid()) return g_test_screen.width();
  const QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->size().width() : 1024) * kTwipsPerPixel;
}

double Height() {
  if (g_test_screen.isValid()) return g_test_screen.height();
  const QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->size().height() : 768) * kTwipsPerPixel;
}

void SetSizeForTesting(double w, double h) { g_test_screen = (w > 0 && h > 0) ? QSizeF(w, h) : QSizeF(); }

Control* ActiveControl() {
  if (!Runtime::Exists()) return nullptr;
  Runtime& rt = Runtime::Get();
  if (!rt.AppActive()) return nullptr;
  return rt.Focus();
}

}  // namespace screen

}  // namespace platform
