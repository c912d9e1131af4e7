// The rich engine of the pane, on QTextEdit. The document stores one
// character per pane byte (a CR is a block break), so document positions are
// the program's character positions.
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/pane.h"

namespace platform {

namespace {

// Exact values the program wrote, kept beside what Qt paints.
constexpr int kColorProp = QTextFormat::UserProperty + 1;
constexpr int kFontNameProp = QTextFormat::UserProperty + 2;
constexpr int kIndentProp = QTextFormat::UserProperty + 3;
constexpr int kAlignProp = QTextFormat::UserProperty + 4;
constexpr int kHangingProp = QTextFormat::UserProperty + 5;

// The indents in Qt's terms: a left margin for every line, the first line
// moved back from it by the hanging indent.
void SetIndents(QTextBlockFormat& b, double indent_twips, double hanging_twips) {
  b.setLeftMargin((indent_twips + hanging_twips) / kTwipsPerPixel);
  b.setTextIndent(-hanging_twips / kTwipsPerPixel);
  b.setProperty(kIndentProp, indent_twips);
  b.setProperty(kHangingProp, hanging_twips);
}

int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

QString FontQName(const Bytes& n) { return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size())); }

void ApplyFontName(QTextCharFormat& f, const Bytes& name) {
  f.setProperty(kFontNameProp, FontQName(name));
  f.setFontFamilies(QStringList{MakeFont(name, 0, false).family()});
}

void ApplyColor(QTextCharFormat& f, Color c) {
  f.setProperty(kColorProp, static_cast<int>(c));
  f.setForeground(ToQColor(c));
}

QTextCharFormat ToQt(const CharFormat& c) {
  QTextCharFormat f;
  ApplyFontName(f, c.font_name);
  f.setFontPointSize(c.size);
  f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(c.italic);
  f.setFontUnderline(c.underline);
  ApplyColor(f, c.color);
  return f;
}

CharFormat FromQt(const QTextCharFormat& f) {
  CharFormat c;
  if (f.hasProperty(kFontNameProp)) c.font_name = f.property(kFontNameProp).toString().toLatin1().toStdString();
  c.size = f.fontPointSize();
  c.bold = f.fontWeight() >= QFont::DemiBold;
  c.italic = f.fontItalic();
  c.underline = f.fontUnderline();
  c.color = f.hasProperty(kColorProp) ? static_cast<Color>(f.intProperty(kColorProp)) : 0;
  return c;
}

QTextBlockFormat ToQt(const ParaFormat& p) {
  QTextBlockFormat b;
  b.setAlignment(p.alignment == 2 ? Qt::AlignHCenter : p.alignment == 1 ? Qt::AlignRight : Qt::AlignLeft);
  b.setProperty(kAlignProp, p.alignment);
  SetIndents(b, p.indent_twips, p.hanging_twips);
  return b;
}

ParaFormat FromQt(const QTextBlockFormat& b) {
  ParaFormat p;
  p.alignment = b.hasProperty(kAlignProp) ? b.intProperty(kAlignProp) : 0;
  p.indent_twips = b.hasProperty(kIndentProp) ? b.doubleProperty(kIndentProp) : 0.0;
  p.hanging_twips = b.hasProperty(kHangingProp) ? b.doubleProperty(kHangingProp) : 0.0;
  return p;
}

class PaneEdit : public QTextEdit {
 public:
  explicit PaneEdit(QWidget* parent) : QTextEdit(parent) {}
  void BaseKeyPress(QKeyEvent* e) { QTextEdit::keyPressEvent(e); }
  void BaseMousePress(QMouseEvent* e) { QTextEdit::mousePressEvent(e); }
  void BaseMouseMove(QMouseEvent* e) { QTextEdit::mouseMoveEvent(e); }
  void BaseMouseRelease(QMouseEvent* e) { QTextEdit::mouseReleaseEvent(e); }

 protected:
  // Nothing reaches the editor but through the program.
  void insertFromMimeData(const QMimeData*) override {}
  bool canInsertFromMimeData(const QMimeData*) const override { return false; }
  QMimeData* createMimeDataFromSelection() const override { return nullptr; }
};

class RichPane;

// Ends a pane's burst of program writes before anything is painted: on the
// viewport's paint, and on the window's update request, which comes first.
class BurstCloser : public QObject {
 public:
  explicit BurstCloser(RichPane* pane) : pane_(pane) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  RichPane* pane_;
};

class RichPane : public RichTextBox {
 public:
  RichPane(Form& parent, Bytes name);
  ~RichPane() override;
  QWidget* widget() const override { return edit_; }

  Bytes Text() const override;
  void SetText(const Bytes& text) override;
  int Length() const override { return doc_->characterCount() - 1; }

  int SelStart() const override;
  void SetSelStart(int pos) override;
  int SelLength() const override;
  void SetSelLength(int length) override;
  Bytes SelText() const override;
  void SetSelText(const Bytes& text) override;
  void SetSelSystemText(std::string_view system_text) override;

  std::optional<Color> SelColor() const override {
    return ReadChar<Color>([](const CharFormat& f) { return f.color; });
  }
  void SetSelColor(Color c) override {
    WriteChar([c](QTextCharFormat& f) { ApplyColor(f, c); }, [c](CharFormat& f) { f.color = c; });
  }
  std::optional<bool> SelBold() const override {
    return ReadChar<bool>([](const CharFormat& f) { return f.bold; });
  }
  void SetSelBold(bool b) override {
    WriteChar([b](QTextCharFormat& f) { f.setFontWeight(b ? QFont::Bold : QFont::Normal); },
              [b](CharFormat& f) { f.bold = b; });
  }
  std::optional<bool> SelItalic() const override {
    return ReadChar<bool>([](const CharFormat& f) { return f.italic; });
  }
  void SetSelItalic(bool b) override {
    WriteChar([b](QTextCharFormat& f) { f.setFontItalic(b); }, [b](CharFormat& f) { f.italic = b; });
  }
  std::optional<bool> SelUnderline() const override {
    return ReadChar<bool>([](const CharFormat& f) { return f.underline; });
  }
  void SetSelUnderline(bool b) override {
    WriteChar([b](QTextCharFormat& f) { f.setFontUnderline(b); }, [b](CharFormat& f) { f.underline = b; });
  }
  std::optional<Bytes> SelFontName() const override {
    return ReadChar<Bytes>([](const CharFormat& f) { return f.font_name; });
  }
  void SetSelFontName(const Bytes& n) override {
    WriteChar([&n](QTextCharFormat& f) { ApplyFontName(f, n); }, [&n](CharFormat& f) { f.font_name = n; });
  }
  std::optional<double> SelFontSize() const override {
    return ReadChar<double>([](const CharFormat& f) { return f.size; });
  }
  void SetSelFontSize(double s) override {
    WriteChar([s](QTextCharFormat& f) { f.setFontPointSize(s); }, [s](CharFormat& f) { f.size = s; });
  }
  std::optional<double> SelIndent() const override {
    return ReadPara<double>([](const ParaFormat& p) { return p.indent_twips; });
  }
  void SetSelIndent(double twips) override {
    WritePara([twips](QTextBlockFormat& b) {
      SetIndents(b, twips, b.hasProperty(kHangingProp) ? b.doubleProperty(kHangingProp) : 0.0);
    });
  }
  std::optional<double> SelHangingIndent() const override {
    return ReadPara<double>([](const ParaFormat& p) { return p.hanging_twips; });
  }
  void SetSelHangingIndent(double twips) override {
    WritePara([twips](QTextBlockFormat& b) {
      SetIndents(b, b.hasProperty(kIndentProp) ? b.doubleProperty(kIndentProp) : 0.0, twips);
    });
  }
  std::optional<int> SelAlignment() const override {
    return ReadPara<int>([](const ParaFormat& p) { return p.alignment; });
  }
  void SetSelAlignment(int a) override {
    if (a < 0 || a > 2) throw PlatformError(ErrorKind::kInvalidCall, "Invalid alignment");
    WritePara([a](QTextBlockFormat& b) {
      b.setAlignment(a == 2 ? Qt::AlignHCenter : a == 1 ? Qt::AlignRight : Qt::AlignLeft);
      b.setProperty(kAlignProp, a);
    });
  }

  int GetLineFromChar(int pos) const override;
  LineSpan LineBounds(int pos) const override;
  double ContentHeight() const override;
  void Span(const Bytes& set, bool forward, bool negate) override;
  void SetBackColor(Color c) override;
  void SetScrollBars(int bars) override;
  void SetBorderStyle(int style) override;
  void SetTabWidth(double twips) override;

  RichDoc Content() const override;
  void SetContent(const RichDoc& doc) override;
  QPointF CharToPixel(int pos) const override;
  int PixelToChar(QPointF local_px) const override;
  int FirstVisibleLine() const override;

  // Program writes come in bursts (a question written a run at a time, every
  // word of a lesson coloured in turn), and Qt lays a changed paragraph out
  // again after each edit, which made a burst over one long paragraph
  // quadratic. A write opens a burst: one edit block on the document, which
  // holds the layout back, with the caret kept here meanwhile. Anything that
  // needs the layout (a pixel, a line number, the learner's input, a paint)
  // and the next turn of the event loop end the burst: the changed text is
  // laid out once, and the caret moves the burst made are shown in their
  // order, so that the pane scrolls as it would have step by step.
  void CloseEdits() const;

 protected:
  void ApplyGeometry() override;
  std::uint64_t ContentRevision() const override {
    CloseEdits();
    return revision_;
  }
  void DefaultKeyDown(int vk, int shift) override;
  void DefaultChar(int ascii) override;
  void DefaultMouseDown(int button, QPointF local_px) override;
  void DefaultMouseMove(int buttons, QPointF local_px) override;
  void DefaultMouseUp(int button, QPointF local_px) override;
  void DefaultDblClick(int button, QPointF local_px) override;

 private:
  // The format of the character at pos (a CR included).
  QTextCharFormat FormatAt(int pos) const;
  // The format the next insert at the caret takes.
  QTextCharFormat InsertionFormat() const;
  QTextCharFormat DerivedInsertionFormat(int pos) const;
  unsigned char ByteAt(int pos) const override;
  template <class T>
  std::optional<T> ReadChar(const std::function<T(const CharFormat&)>& get) const;
  void WriteChar(const std::function<void(QTextCharFormat&)>& qt_change,
                 const std::function<void(CharFormat&)>& change);
  template <class T>
  std::optional<T> ReadPara(const std::function<T(const ParaFormat&)>& get) const;
  void WritePara(const std::function<void(QTextBlockFormat&)>& change);
  QTextBlock LastTouchedBlock(const QTextCursor& c) const;
  void Reset();
  void InsertBytes(QTextCursor& c, const Bytes& text, const QTextCharFormat& fmt);
  void UpdateWrapWidth();
  QPoint ViewportPoint(QPointF local_px) const;
  void DeleteBackward();
  void OpenEdits();
  // The caret and selection: the editor's, or the burst's own while one is open.
  QTextCursor Cursor() const { return burst_ ? burst_cursor_ : edit_->textCursor(); }
  void SetCursor(const QTextCursor& c);
  // Scrolls the caret into view (at the end of an open burst).
  void ShowCaret();
  // After the caret scrolled the pane from `scrolled_from` (the scroll
  // value before), the top line is shown whole, as the rich-text control
  // scrolls by lines.
  void KeepTopLineWhole(int scrolled_from) const;
  int ScrollValue() const { return edit_->verticalScrollBar()->value(); }

  PaneEdit* edit_;
  QTextDocument* doc_;
  std::optional<QTextCharFormat> pending_;
  std::uint64_t revision_ = 0;
  int scroll_bars_ = 0;
  int border_style_ = 1;
  bool dragging_ = false;
  mutable bool burst_ = false;
  mutable QTextCursor block_;          // holds the document's edit block
  mutable QTextCursor burst_cursor_;
  mutable std::vector<QTextCursor> burst_carets_;  // each caret the burst placed, in order
  std::unique_ptr<BurstCloser> closer_;
};

// Carets a burst keeps for the scrolling replayed at its end; beyond this the
// oldest half is dropped (only the latest moves decide where the pane ends).
constexpr std::size_t kBurstCaretLimit = 1024;

bool BurstCloser::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest) pane_->CloseEdits();
  return false;
}

RichPane::RichPane(Form& parent, Bytes name) : RichTextBox(std::move(name)), edit_(new PaneEdit(parent.widget())) {
  doc_ = edit_->document();
  doc_->setUndoRedoEnabled(false);
  doc_->setDocumentMargin(2);
  edit_->setAcceptRichText(false);
  edit_->setAcceptDrops(false);
  edit_->viewport()->setAcceptDrops(false);
  edit_->setContextMenuPolicy(Qt::NoContextMenu);
  edit_->setTabChangesFocus(false);
  // Default tab stops every half inch, where the rich-text control puts them
  // (Qt's own are wider, which pushes tabbed lines past the pane's width).
  edit_->setTabStopDistance(TabWidth() / kTwipsPerPixel);
  edit_->setLineWrapMode(QTextEdit::FixedPixelWidth);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setFrameStyle(QFrame::Box | QFrame::Plain);
  edit_->setLineWidth(1);
  edit_->viewport()->setMouseTracking(true);
  edit_->viewport()->setFocusPolicy(Qt::NoFocus);
  edit_->viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
  QObject::connect(doc_, &QTextDocument::contentsChange, [this](int, int, int) { ++revision_; });
  QPalette pal = edit_->palette();
  // The selection shows only while the pane has the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 0, 0));
  pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush());
  edit_->setPalette(pal);
  RegisterSelf();
  closer_ = std::make_unique<BurstCloser>(this);
  edit_->viewport()->installEventFilter(closer_.get());
  edit_->window()->installEventFilter(closer_.get());
  SetBackColor(back_color_);
  Reset();
}

RichPane::~RichPane() {
  CloseEdits();
  closer_.reset();
  DeleteWidget();
}

void RichPane::OpenEdits() {
  if (burst_) return;
  burst_cursor_ = edit_->textCursor();
  block_ = QTextCursor(doc_);
  block_.beginEditBlock();
  burst_ = true;
  burst_carets_.clear();
  // The next turn of the event loop ends it, whatever comes first.
  QMetaObject::invokeMethod(closer_.get(), [this] { CloseEdits(); }, Qt::QueuedConnection);
}

void RichPane::CloseEdits() const {
  if (!burst_) return;
  burst_ = false;
  block_.endEditBlock();
  block_ = QTextCursor();
  std::vector<QTextCursor> carets = std::move(burst_carets_);
  burst_carets_.clear();
  // Each move scrolls, and keeps the top line whole, as it would have alone.
  const auto show = [this](const QTextCursor& c) {
    const int scrolled_from = ScrollValue();
    edit_->setTextCursor(c);
    KeepTopLineWhole(scrolled_from);
  };
  for (const QTextCursor& c : carets) show(c);
  show(burst_cursor_);
  burst_cursor_ = QTextCursor();
}

void RichPane::SetCursor(const QTextCursor& c) {
  if (!burst_) {
    const int scrolled_from = ScrollValue();
    edit_->setTextCursor(c);
    KeepTopLineWhole(scrolled_from);
    return;
  }
  burst_cursor_ = c;
  if (!burst_carets_.empty() && burst_carets_.back().position() == c.position() &&
      burst_carets_.back().anchor() == c.anchor())
    return;
  if (burst_carets_.size() >= kBurstCaretLimit)
    burst_carets_.erase(burst_carets_.begin(), burst_carets_.begin() + kBurstCaretLimit / 2);
  burst_carets_.push_back(c);
}

void RichPane::ShowCaret() {
  if (burst_) return;
  const int scrolled_from = ScrollValue();
  edit_->ensureCursorVisible();
  KeepTopLineWhole(scrolled_from);
}

void RichPane::KeepTopLineWhole(int scrolled_from) const {
  QScrollBar* bar = edit_->verticalScrollBar();
  const int value = bar->value();
  if (value == scrolled_from || value <= 0) return;
  // The line that the pane's top edge crosses.
  const QTextCursor at_top = edit_->cursorForPosition(QPoint(0, 0));
  const QTextBlock b = at_top.block();
  const QTextLayout* tl = b.layout();
  if (!tl) return;
  const QTextLine line = tl->lineForTextPosition(at_top.position() - b.position());
  if (!line.isValid()) return;
  const double top = tl->position().y() + line.y();
  const double bottom = top + line.height();
  const int view_h = edit_->viewport()->height();
  if (top >= value || bottom - top >= view_h) return;
  // The cut line leaves the view when the caret's line still shows whole
  // then; otherwise the whole line comes into view, when that keeps the
  // caret's line in view. At the end of the text, where the pane scrolls no
  // further, a caret on the last line keeps the top line cut rather than
  // its own.
  const QRect caret = edit_->cursorRect();
  const double caret_top = caret.top() + value;
  const double caret_bottom = caret.bottom() + 1 + value;
  const int down = static_cast<int>(std::ceil(bottom));
  const int up = static_cast<int>(std::floor(top));
  if (down <= bar->maximum() && caret_top >= down && caret_bottom <= down + view_h)
    bar->setValue(down);
  else if (up >= bar->minimum() && caret_bottom <= up + view_h)
    bar->setValue(up);
}

void RichPane::ApplyGeometry() {
  Control::ApplyGeometry();
  UpdateWrapWidth();
}

void RichPane::UpdateWrapWidth() {
  int w = std::max(0, Px(width_)) - 2 * edit_->frameWidth();
  if (scroll_bars_ & 2) w -= edit_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit_);
  w = std::max(1, w);
  // Qt lays the whole text out again on every call, even for the width it
  // has: a pane moved or made taller keeps its layout. An open burst stays
  // open: its text is laid out at the new width only (a box filled while
  // still narrow and then widened took seconds to lay out at its old width).
  if (edit_->lineWrapColumnOrWidth() == w) return;
  edit_->setLineWrapColumnOrWidth(w);
}

void RichPane::SetScrollBars(int bars) {
  scroll_bars_ = bars;
  edit_->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateWrapWidth();
}

void RichPane::SetBorderStyle(int style) {
  border_style_ = style;
  edit_->setFrameStyle(style ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  UpdateWrapWidth();
}

void RichPane::SetTabWidth(double twips) {
  if (!(twips > 0)) throw PlatformError(ErrorKind::kInvalidCall, "Invalid property value: tab width");
  if (twips == TabWidth()) return;
  CloseEdits();
  RichTextBox::SetTabWidth(twips);
  edit_->setTabStopDistance(twips / kTwipsPerPixel);
}

void RichPane::SetBackColor(Color c) {
  RichTextBox::SetBackColor(c);
  QPalette pal = edit_->viewport()->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  edit_->viewport()->setPalette(pal);
}

void RichPane::Reset() {
  // Emptying the document inside an edit block would leave the block's
  // change range pointing into the old text.
  CloseEdits();
  pending_.reset();
  doc_->clear();
  QTextCursor c(doc_);
  c.setBlockFormat(ToQt(ParaFormat{}));
  c.setBlockCharFormat(ToQt(DefaultFormat()));
  SetCursor(c);
  ++revision_;
}

void RichPane::InsertBytes(QTextCursor& c, const Bytes& text, const QTextCharFormat& fmt) {
  if (text.empty()) return;
  c.insertText(PaneStringOfBytes(text), fmt);
}

Bytes RichPane::Text() const {
  Bytes out;
  out.reserve(static_cast<std::size_t>(std::max(0, Length())));
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    out += PaneBytesOfString(b.text());
    if (b.next().isValid()) out += '\r';
  }
  return out;
}

void RichPane::SetText(const Bytes& text) {
  // Emptying resets everything; a new text keeps the paragraph format of the
  // first paragraph (a list indented before its text is written stays
  // indented) and takes the pane's font in black.
  const QTextBlockFormat first = doc_->begin().blockFormat();
  Reset();
  OpenEdits();
  QTextCursor c(doc_);
  if (!text.empty()) c.setBlockFormat(first);
  InsertBytes(c, text, ToQt(DefaultFormat()));
  c.setPosition(0);
  SetCursor(c);
}

unsigned char RichPane::ByteAt(int pos) const {
  if (pos < 0 || pos >= Length()) return 0;
  return static_cast<unsigned char>(PaneByteOfChar(doc_->characterAt(pos)));
}

int RichPane::SelStart() const { return Cursor().selectionStart(); }
int RichPane::SelLength() const {
  const QTextCursor c = Cursor();
  return c.selectionEnd() - c.selectionStart();
}

void RichPane::SetSelStart(int pos) {
  if (pos < 0) throw PlatformError(ErrorKind::kInvalidCall, "Invalid property value: SelStart " + std::to_string(pos));
  QTextCursor c = Cursor();
  c.setPosition(std::min(pos, Length()));
  SetCursor(c);
  ShowCaret();
  pending_.reset();
}

void RichPane::SetSelLength(int length) {
  if (length < 0)
    throw PlatformError(ErrorKind::kInvalidCall, "Invalid property value: SelLength " + std::to_string(length));
  QTextCursor c = Cursor();
  const int start = c.selectionStart();
  c.setPosition(start);
  c.setPosition(std::min(start + length, Length()), QTextCursor::KeepAnchor);
  SetCursor(c);
  pending_.reset();
}

Bytes RichPane::SelText() const {
  const QTextCursor c = Cursor();
  Bytes out;
  for (int p = c.selectionStart(); p < c.selectionEnd(); ++p) out += static_cast<char>(ByteAt(p));
  return out;
}

void RichPane::SetSelText(const Bytes& text) {
  OpenEdits();
  QTextCursor c = Cursor();
  const QTextCharFormat fmt = c.hasSelection() ? FormatAt(c.selectionStart()) : InsertionFormat();
  if (c.hasSelection()) c.removeSelectedText();
  InsertBytes(c, text, fmt);
  c.clearSelection();
  SetCursor(c);
  pending_.reset();
}

void RichPane::SetSelSystemText(std::string_view system_text) {
  OpenEdits();
  QTextCursor c = Cursor();
  const QTextCharFormat fmt = c.hasSelection() ? FormatAt(c.selectionStart()) : InsertionFormat();
  if (c.hasSelection()) c.removeSelectedText();
  const QString text = codepage::SystemToQString(system_text);
  if (!text.isEmpty()) c.insertText(text, fmt);
  c.clearSelection();
  SetCursor(c);
  pending_.reset();
}

QTextCharFormat RichPane::FormatAt(int pos) const {
  const QTextBlock b = doc_->findBlock(pos);
  if (!b.isValid()) return ToQt(DefaultFormat());
  const int in_block = pos - b.position();
  if (in_block >= b.length() - 1) {
    // The block's break: its format is the one the next block starts with.
    const QTextBlock next = b.next();
    return next.isValid() ? next.charFormat() : b.charFormat();
  }
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (pos >= f.position() && pos < f.position() + f.length()) return f.charFormat();
  }
  return b.charFormat();
}

QTextCharFormat RichPane::DerivedInsertionFormat(int pos) const {
  const int len = Length();
  const bool para_start = pos == 0 || ByteAt(pos - 1) == '\r';
  if (!para_start) return FormatAt(pos - 1);
  if (pos < len) return FormatAt(pos);
  const QTextBlock last = doc_->lastBlock();
  return last.charFormat();
}

QTextCharFormat RichPane::InsertionFormat() const {
  if (pending_) return *pending_;
  return DerivedInsertionFormat(Cursor().position());
}

template <class T>
std::optional<T> RichPane::ReadChar(const std::function<T(const CharFormat&)>& get) const {
  const QTextCursor c = Cursor();
  const int s = c.selectionStart(), e = c.selectionEnd();
  if (s == e) return get(FromQt(InsertionFormat()));
  std::optional<T> value;
  bool first = true;
  auto visit = [&](const QTextCharFormat& f) {
    const T v = get(FromQt(f));
    if (first) {
      value = v;
      first = false;
    } else if (value && !(*value == v)) {
      value.reset();
    }
  };
  for (QTextBlock b = doc_->findBlock(s); b.isValid() && b.position() < e; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.position() + f.length() <= s || f.position() >= e) continue;
      visit(f.charFormat());
      if (!first && !value) return std::nullopt;
    }
    const int brk = b.position() + b.length() - 1;
    if (b.next().isValid() && brk >= s && brk < e) {
      visit(b.next().charFormat());
      if (!value) return std::nullopt;
    }
  }
  return value;
}

void RichPane::WriteChar(const std::function<void(QTextCharFormat&)>& qt_change,
                         const std::function<void(CharFormat&)>& /*change*/) {
  QTextCursor c = Cursor();
  if (!c.hasSelection()) {
    QTextCharFormat f = InsertionFormat();
    qt_change(f);
    pending_ = f;
    return;
  }
  OpenEdits();
  QTextCharFormat delta;
  qt_change(delta);
  c.mergeCharFormat(delta);
  SetCursor(c);
  ++revision_;
}

// The last paragraph a selection touches: one that ends with a paragraph's
// CR does not reach into the next paragraph.
QTextBlock RichPane::LastTouchedBlock(const QTextCursor& c) const {
  const int end = c.selectionEnd();
  if (c.hasSelection() && end > c.selectionStart()) {
    const QTextBlock b = doc_->findBlock(end);
    if (b.position() == end) return doc_->findBlock(end - 1);
    return b;
  }
  return doc_->findBlock(end);
}

template <class T>
std::optional<T> RichPane::ReadPara(const std::function<T(const ParaFormat&)>& get) const {
  const QTextCursor c = Cursor();
  const QTextBlock first = doc_->findBlock(c.selectionStart());
  const QTextBlock last = LastTouchedBlock(c);
  std::optional<T> value = get(FromQt(first.blockFormat()));
  for (QTextBlock b = first.next(); b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
    if (!(get(FromQt(b.blockFormat())) == *value)) return std::nullopt;
  return value;
}

void RichPane::WritePara(const std::function<void(QTextBlockFormat&)>& change) {
  OpenEdits();
  QTextCursor c = Cursor();
  const QTextBlock first = doc_->findBlock(c.selectionStart());
  const QTextBlock last = LastTouchedBlock(c);
  for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
    QTextCursor bc(b);
    QTextBlockFormat f = b.blockFormat();
    change(f);
    bc.setBlockFormat(f);
  }
}

int RichPane::GetLineFromChar(int pos) const {
  CloseEdits();
  pos = std::clamp(pos, 0, Length());
  const QTextBlock target = doc_->findBlock(pos);
  auto* layout = doc_->documentLayout();
  int line = 0;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    layout->blockBoundingRect(b);  // lays the block out
    const QTextLayout* tl = b.layout();
    const int count = std::max(1, tl ? tl->lineCount() : 1);
    if (b == target) {
      if (!tl || tl->lineCount() == 0) return line;
      QTextLine l = tl->lineForTextPosition(pos - b.position());
      return line + (l.isValid() ? l.lineNumber() : count - 1);
    }
    line += count;
  }
  return line;
}

void RichPane::Span(const Bytes& set, bool forward, bool negate) {
  const auto [s, e] = SpanRange(set, forward, negate);
  QTextCursor c = Cursor();
  c.setPosition(s);
  c.setPosition(e, QTextCursor::KeepAnchor);
  SetCursor(c);
  pending_.reset();
}

RichDoc RichPane::Content() const {
  RichDoc d;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    Paragraph p;
    p.format = FromQt(b.blockFormat());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      Run r{PaneBytesOfString(f.text()), FromQt(f.charFormat())};
      if (!p.runs.empty() && p.runs.back().format == r.format)
        p.runs.back().text += r.text;
      else if (!r.text.empty())
        p.runs.push_back(std::move(r));
    }
    p.mark_format = b.next().isValid() ? FromQt(b.next().charFormat()) : FromQt(DerivedInsertionFormat(Length()));
    d.paragraphs.push_back(std::move(p));
  }
  return d;
}

void RichPane::SetContent(const RichDoc& d) {
  Reset();
  OpenEdits();
  QTextCursor c(doc_);
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const Paragraph& p = d.paragraphs[i];
    if (i > 0) c.insertBlock(ToQt(p.format), ToQt(d.paragraphs[i - 1].mark_format));
    else c.setBlockFormat(ToQt(p.format));
    for (const Run& r : p.runs) InsertBytes(c, r.text, ToQt(r.format));
  }
  if (d.paragraphs.size() == 1 && d.paragraphs[0].runs.empty())
    c.setBlockCharFormat(ToQt(d.paragraphs[0].mark_format));
  c.setPosition(0);
  SetCursor(c);
  pending_.reset();
}

QPoint RichPane::ViewportPoint(QPointF local_px) const {
  return (local_px - QPointF(edit_->viewport()->pos())).toPoint();
}

QPointF RichPane::CharToPixel(int pos) const {
  CloseEdits();
  QTextCursor c(doc_);
  c.setPosition(std::clamp(pos, 0, Length()));
  const QRect r = edit_->cursorRect(c);
  // Just right of the caret place: inside the character that follows it.
  return QPointF(r.left() + 2, r.center().y()) + QPointF(edit_->viewport()->pos());
}

RichTextBox::LineSpan RichPane::LineBounds(int pos) const {
  CloseEdits();
  pos = std::clamp(pos, 0, Length());
  const QTextBlock b = doc_->findBlock(pos);
  doc_->documentLayout()->blockBoundingRect(b);  // lays the block out
  const QTextLayout* tl = b.layout();
  QTextLine line = tl ? tl->lineForTextPosition(pos - b.position()) : QTextLine();
  if (!line.isValid() && tl && tl->lineCount() > 0) line = tl->lineAt(tl->lineCount() - 1);
  const double y0 = edit_->viewport()->pos().y();
  if (!line.isValid()) {
    QTextCursor c(doc_);
    c.setPosition(pos);
    const QRect r = edit_->cursorRect(c);
    return {(y0 + r.top()) * kTwipsPerPixel, (y0 + r.top() + r.height()) * kTwipsPerPixel};
  }
  // Document to pane: less the scrolled part, plus the viewport's place
  // inside the pane's border.
  const double top = tl->position().y() + line.y() - edit_->verticalScrollBar()->value() + y0;
  return {top * kTwipsPerPixel, (top + line.height()) * kTwipsPerPixel};
}

int RichPane::PixelToChar(QPointF local_px) const {
  CloseEdits();
  return edit_->cursorForPosition(ViewportPoint(local_px)).position();
}

double RichPane::ContentHeight() const {
  CloseEdits();
  const double px = doc_->documentLayout()->documentSize().height() + 2 * edit_->frameWidth();
  return px * kTwipsPerPixel;
}

int RichPane::FirstVisibleLine() const {
  CloseEdits();
  const QTextCursor c = edit_->cursorForPosition(QPoint(2, 2));
  return GetLineFromChar(c.position());
}

void RichPane::DeleteBackward() {
  QTextCursor c = Cursor();
  if (c.hasSelection())
    c.removeSelectedText();
  else
    c.deletePreviousChar();
  SetCursor(c);
  ShowCaret();
  pending_.reset();
}

void RichPane::DefaultKeyDown(int vk, int shift) {
  switch (vk) {
    case vk::kBack:
      if (edits_ & kEditBackspace) DeleteBackward();
      return;
    case vk::kDelete:
      return;
    case vk::kPrior: case vk::kNext: case vk::kEnd: case vk::kHome:
    case vk::kLeft: case vk::kUp: case vk::kRight: case vk::kDown: {
      Qt::KeyboardModifiers mods;
      if (shift & kShiftMask) mods |= Qt::ShiftModifier;
      if (shift & kCtrlMask) mods |= Qt::ControlModifier;
      QKeyEvent e(QEvent::KeyPress, QtKeyFromVirtualKey(vk), mods);
      const int scrolled_from = ScrollValue();
      edit_->BaseKeyPress(&e);
      edit_->ensureCursorVisible();
      KeepTopLineWhole(scrolled_from);
      pending_.reset();
      return;
    }
    default:
      return;
  }
}

void RichPane::DefaultChar(int ascii) {
  if (ascii != ' ' || !(edits_ & kEditSpace)) return;
  SetSelText(" ");
  ShowCaret();
}

void RichPane::DefaultMouseDown(int button, QPointF local_px) {
  if (button != kLeftButton) return;  // a right press moves neither caret nor selection
  FocusFromClick();
  // Place the caret first, so that a press inside the selection starts a
  // new selection instead of a drag of the text.
  QTextCursor c = edit_->cursorForPosition(ViewportPoint(local_px));
  SetCursor(c);
  QMouseEvent e(QEvent::MouseButtonPress, ViewportPoint(local_px), edit_->viewport()->mapToGlobal(ViewportPoint(local_px)),
                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  edit_->BaseMousePress(&e);
  dragging_ = true;
  pending_.reset();
}

void RichPane::DefaultMouseMove(int buttons, QPointF local_px) {
  if (!dragging_ || !(buttons & 1)) return;
  QMouseEvent e(QEvent::MouseMove, ViewportPoint(local_px), edit_->viewport()->mapToGlobal(ViewportPoint(local_px)),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  edit_->BaseMouseMove(&e);
}

void RichPane::DefaultMouseUp(int button, QPointF local_px) {
  if (button != kLeftButton || !dragging_) return;
  dragging_ = false;
  QMouseEvent e(QEvent::MouseButtonRelease, ViewportPoint(local_px),
                edit_->viewport()->mapToGlobal(ViewportPoint(local_px)), Qt::LeftButton, Qt::NoButton,
                Qt::NoModifier);
  edit_->BaseMouseRelease(&e);
}

void RichPane::DefaultDblClick(int button, QPointF local_px) {
  if (button != kLeftButton) return;
  FocusFromClick();
  const auto [s, e] = WordRangeAt(PixelToChar(local_px));
  QTextCursor c = Cursor();
  c.setPosition(s);
  c.setPosition(e, QTextCursor::KeepAnchor);
  SetCursor(c);
  dragging_ = false;
  pending_.reset();
}

}  // namespace

std::unique_ptr<RichTextBox> MakeLinePane(Form& parent, Bytes name);

std::unique_ptr<RichTextBox> RichTextBox::Create(Form& parent, Bytes name, Engine engine) {
  if (engine == Engine::kLines) return MakeLinePane(parent, std::move(name));
  return std::make_unique<RichPane>(parent, std::move(name));
}

}  // namespace platform
