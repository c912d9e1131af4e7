// The line engine of the pane: a plain text held as one byte buffer and a
// table of line starts, shown by a scroll area that paints only the lines in
// view. It serves the headword pane, whose 385,082 lines would take the rich
// engine seconds to lay out; here a load is one pass over the bytes and a
// jump to any position is a binary search.
//
// Every line has the height of the pane's font and is never wrapped: a line
// wider than the pane is clipped. The vertical scroll bar counts whole lines,
// its value is the first visible line.
//
// The whole text is drawn in the pane's Font, black, on BackColor. Format
// reads answer that single format; format writes are accepted and ignored,
// since the pane keeps no per-character format. The paragraph indent is one
// for the whole pane: every line starts that far right (emptying the pane
// resets it, as in the rich engine). Input never changes the text
// (the pane serves a read-only list): typed characters, Backspace and Delete
// do nothing, whatever edits the pane is given. Only the program changes the
// text, with Text, FileName, SelText or SetContent.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/errors.h"
#include "platform/form.h"
#include "platform/large_memory.h"
#include "platform/pane.h"

namespace platform {

namespace {

// Room between the pane's left edge and the first character.
constexpr double kLeftMarginPx = 2.0;
// Lines are measured and drawn up to this many characters; the rest of a
// longer line lies far beyond any pane's width.
constexpr int kMaxDrawnChars = 1024;

class LinePane;

class LineView : public QAbstractScrollArea {
 public:
  LineView(LinePane& pane, QWidget* parent);
  // Shows the caret at once and restarts its blinking.
  void RestartBlink();
  bool CaretShown() const { return caret_shown_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void focusInEvent(QFocusEvent*) override { RestartBlink(); }
  void focusOutEvent(QFocusEvent*) override { viewport()->update(); }
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void timerEvent(QTimerEvent* e) override;
  // Keys reach the pane through the program's input queue only; the scroll
  // area's own paging must not act on a key that slipped past it.
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }

 private:
  LinePane& pane_;
  int blink_timer_ = 0;
  bool caret_shown_ = true;
  bool painted_focused_ = false;
};

class LinePane : public RichTextBox {
 public:
  LinePane(Form& parent, Bytes name);
  ~LinePane() override;
  QWidget* widget() const override { return view_; }

  Bytes Text() const override { return Bytes(text_.data(), text_.size()); }
  void SetText(const Bytes& text) override;
  int Length() const override { return static_cast<int>(text_.size()); }

  int SelStart() const override { return std::min(anchor_, caret_); }
  void SetSelStart(int pos) override;
  int SelLength() const override { return std::abs(caret_ - anchor_); }
  void SetSelLength(int length) override;
  Bytes SelText() const override {
    return Bytes(std::string_view(text_).substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength())));
  }
  void SetSelText(const Bytes& text) override;

  // One format for the whole pane; writes are accepted and ignored.
  std::optional<Color> SelColor() const override { return Color{0}; }
  void SetSelColor(Color) override {}
  std::optional<bool> SelBold() const override { return font_bold_; }
  void SetSelBold(bool) override {}
  std::optional<bool> SelItalic() const override { return false; }
  void SetSelItalic(bool) override {}
  std::optional<bool> SelUnderline() const override { return false; }
  void SetSelUnderline(bool) override {}
  std::optional<Bytes> SelFontName() const override { return font_name_; }
  void SetSelFontName(const Bytes&) override {}
  std::optional<double> SelFontSize() const override { return font_size_; }
  void SetSelFontSize(double) override {}
  std::optional<double> SelIndent() const override { return indent_twips_; }
  void SetSelIndent(double twips) override;
  std::optional<double> SelHangingIndent() const override { return 0.0; }
  void SetSelHangingIndent(double) override {}
  std::optional<int> SelAlignment() const override { return 0; }
  void SetSelAlignment(int a) override {
    if (a < 0 || a > 2) throw PlatformError(ErrorKind::kInvalidCall, "Invalid alignment");
  }

  int GetLineFromChar(int pos) const override;
  LineSpan LineBounds(int pos) const override;
  double ContentHeight() const override {
    return (LineCount() * M().line_height + view_->height() - TextArea().height()) * kTwipsPerPixel;
  }
  void Span(const Bytes& set, bool forward, bool negate) override;
  void SetBackColor(Color c) override;
  void SetScrollBars(int bars) override;
  void SetBorderStyle(int style) override;

  RichDoc Content() const override;
  void SetContent(const RichDoc& doc) override { SetText(doc.PlainText()); }
  QPointF CharToPixel(int pos) const override;
  int PixelToChar(QPointF local_px) const override;
  int FirstVisibleLine() const override { return view_->verticalScrollBar()->value(); }

  // For the view.
  void Paint(QPainter& p, const QRect& exposed) const;
  void SyncScrollRange() const;

 protected:
  void ApplyGeometry() override;
  std::uint64_t ContentRevision() const override { return revision_; }
  void TakeText(LargeBytes&& text) override;
  void DefaultKeyDown(int vk, int shift) override;
  void DefaultMouseDown(int button, QPointF local_px) override;
  void DefaultMouseMove(int buttons, QPointF local_px) override;
  void DefaultMouseUp(int button, QPointF local_px) override;
  void DefaultDblClick(int button, QPointF local_px) override;

 private:
  // The font and its line height, re-measured when the pane's font changes
  // (the font setters are plain members of the base).
  struct Metrics {
    Bytes name;
    double size = -1;
    bool bold = false;
    QFont font;
    int line_height = 1;
    double ascent = 0;
  };
  const Metrics& M() const;

  int LineCount() const { return static_cast<int>(line_starts_.size()); }
  int LineStart(int line) const { return line_starts_[static_cast<std::size_t>(line)]; }
  // The position of the line's CR, or the end of the text on the last line.
  int LineEnd(int line) const {
    return line + 1 < LineCount() ? LineStart(line + 1) - 1 : Length();
  }
  // The line without its CR, and as much of it as is drawn.
  std::string_view LineText(int line) const {
    const int s = LineStart(line);
    return std::string_view(text_).substr(static_cast<std::size_t>(s), static_cast<std::size_t>(LineEnd(line) - s));
  }
  std::string_view LineBytes(int line) const {
    return LineText(line).substr(0, static_cast<std::size_t>(kMaxDrawnChars));
  }
  void RebuildLines();
  // The text area of the pane in pane-local pixels (inside the border and
  // left of the scroll bar).
  QRect TextArea() const;
  // Whole lines that fit in the pane (at least 1).
  int FullLines() const;
  // x of a line's first character, from the text area's left edge.
  double LeftPx() const { return kLeftMarginPx + indent_twips_ / kTwipsPerPixel; }
  // x of the caret place before character `column` of the line, from the
  // text area's left edge.
  double ColumnX(int line, int column) const;
  // The column of the caret place nearest to x on that line.
  int ColumnAt(int line, double x) const;
  void SetFirstLine(int line);
  // Scrolls as little as possible so that the caret's line is in view.
  void EnsureCaretVisible();
  // Moves the caret; extend keeps the anchor, otherwise the selection empties.
  void MoveCaret(int pos, bool extend, bool keep_goal = false);
  void Changed();
  unsigned char ByteAt(int pos) const override {
    return pos >= 0 && pos < Length() ? static_cast<unsigned char>(text_[static_cast<std::size_t>(pos)]) : 0;
  }

  QPointer<LineView> view_;
  LargeBytes text_;
  // line_starts_[i] is the position of line i's first character: 0, then one
  // past each CR. A text that ends with a CR has an empty last line.
  LargeVector<int> line_starts_{0};
  int anchor_ = 0, caret_ = 0;
  // The x an Up or Down keeps to across shorter lines (negative: none).
  double goal_x_ = -1;
  std::uint64_t revision_ = 0;
  int scroll_bars_ = 0;
  double indent_twips_ = 0;
  bool dragging_ = false;
  mutable Metrics metrics_;
};

// ---- the view ------------------------------------------------------------------

LineView::LineView(LinePane& pane, QWidget* parent) : QAbstractScrollArea(parent), pane_(pane) {
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // The scroll bar paints all of its strip: what lies under it (the window's
  // picture, the panes below) need not be painted again at every scroll.
  verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void LineView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  painted_focused_ = pane_.HasFocus();
  pane_.Paint(p, e->rect());
}

void LineView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  pane_.SyncScrollRange();
}

void LineView::RestartBlink() {
  caret_shown_ = true;
  viewport()->update();
}

void LineView::showEvent(QShowEvent*) {
  const int flash = QApplication::cursorFlashTime();
  if (!blink_timer_ && flash > 0) blink_timer_ = startTimer(flash / 2);
}

void LineView::hideEvent(QHideEvent*) {
  if (blink_timer_) killTimer(blink_timer_);
  blink_timer_ = 0;
}

void LineView::timerEvent(QTimerEvent* e) {
  if (e->timerId() != blink_timer_) {
    QAbstractScrollArea::timerEvent(e);
    return;
  }
  // Our focus model moves without Qt focus events when the window is not
  // active; the tick also catches those moves.
  const bool focused = pane_.HasFocus();
  if (focused) {
    caret_shown_ = !caret_shown_;
    viewport()->update();
  } else if (painted_focused_) {
    viewport()->update();
  }
}

// ---- the pane ------------------------------------------------------------------

LinePane::LinePane(Form& parent, Bytes name) : RichTextBox(std::move(name)), view_(new LineView(*this, parent.widget())) {
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setFrameStyle(QFrame::Box | QFrame::Plain);
  view_->setLineWidth(1);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setAcceptDrops(false);
  view_->viewport()->setAcceptDrops(false);
  view_->viewport()->setMouseTracking(true);
  view_->viewport()->setFocusPolicy(Qt::NoFocus);
  view_->viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
  view_->verticalScrollBar()->setSingleStep(1);
  RegisterSelf();
  SetBackColor(back_color_);
  SyncScrollRange();
}

LinePane::~LinePane() {
  // The view calls back into this object; it must not outlive it.
  delete view_.data();
}

const LinePane::Metrics& LinePane::M() const {
  if (metrics_.size != font_size_ || metrics_.bold != font_bold_ || metrics_.name != font_name_) {
    metrics_.name = font_name_;
    metrics_.size = font_size_;
    metrics_.bold = font_bold_;
    metrics_.font = MakeFont(font_name_, font_size_, font_bold_);
    const QFontMetricsF fm(metrics_.font, view_->viewport());
    metrics_.line_height = std::max(1, static_cast<int>(std::ceil(fm.lineSpacing())));
    metrics_.ascent = fm.ascent();
    SyncScrollRange();
  }
  return metrics_;
}

void LinePane::RebuildLines() {
  line_starts_.clear();
  const char* data = text_.data();
  const std::size_t n = text_.size();
  line_starts_.reserve(n / 8 + 1);
  line_starts_.push_back(0);
  for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\r', n - (p - data)))) != nullptr;) {
    ++p;
    line_starts_.push_back(static_cast<int>(p - data));
  }
}

void LinePane::Changed() {
  ++revision_;
  RebuildLines();
  SyncScrollRange();
  view_->viewport()->update();
}

void LinePane::SetText(const Bytes& text) { TakeText(LargeBytes(text.data(), text.size())); }

void LinePane::TakeText(LargeBytes&& text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw PlatformError(ErrorKind::kInvalidCall, "Text too long for the pane");
  text_ = std::move(text);
  if (text_.empty()) indent_twips_ = 0;
  anchor_ = caret_ = 0;
  goal_x_ = -1;
  Changed();
  SetFirstLine(0);
}

void LinePane::SetSelIndent(double twips) {
  if (indent_twips_ == twips) return;
  indent_twips_ = twips;
  view_->viewport()->update();
}

void LinePane::SetSelStart(int pos) {
  if (pos < 0) throw PlatformError(ErrorKind::kInvalidCall, "Invalid property value: SelStart " + std::to_string(pos));
  MoveCaret(std::min(pos, Length()), false);
}

void LinePane::SetSelLength(int length) {
  if (length < 0)
    throw PlatformError(ErrorKind::kInvalidCall, "Invalid property value: SelLength " + std::to_string(length));
  const int start = SelStart();
  anchor_ = start;
  MoveCaret(start + std::min(length, Length() - start), true);
}

void LinePane::SetSelText(const Bytes& text) {
  const int start = SelStart();
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()), text.data(), text.size());
  Changed();
  MoveCaret(start + static_cast<int>(text.size()), false);
}

void LinePane::MoveCaret(int pos, bool extend, bool keep_goal) {
  caret_ = std::clamp(pos, 0, Length());
  if (!extend) anchor_ = caret_;
  if (!keep_goal) goal_x_ = -1;
  EnsureCaretVisible();
  view_->RestartBlink();
}

int LinePane::GetLineFromChar(int pos) const {
  pos = std::clamp(pos, 0, Length());
  return static_cast<int>(std::upper_bound(line_starts_.begin(), line_starts_.end(), pos) - line_starts_.begin()) - 1;
}

void LinePane::Span(const Bytes& set, bool forward, bool negate) {
  const auto [s, e] = SpanRange(set, forward, negate);
  anchor_ = s;
  MoveCaret(e, true);
}

void LinePane::SetBackColor(Color c) {
  RichTextBox::SetBackColor(c);
  view_->viewport()->update();
}

void LinePane::SetScrollBars(int bars) {
  scroll_bars_ = bars;
  // Lines are clipped, never scrolled sideways.
  view_->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  SyncScrollRange();
}

void LinePane::SetBorderStyle(int style) {
  view_->setFrameStyle(style ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  SyncScrollRange();
}

void LinePane::ApplyGeometry() {
  Control::ApplyGeometry();
  SyncScrollRange();
}

QRect LinePane::TextArea() const {
  // From the widget's own rectangle rather than the viewport's, which a
  // hidden widget lays out only when it is shown.
  QRect r = view_->contentsRect();
  if (scroll_bars_ & 2) r.setRight(r.right() - view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_));
  return r;
}

int LinePane::FullLines() const { return std::max(1, TextArea().height() / M().line_height); }

void LinePane::SyncScrollRange() const {
  if (!view_) return;
  QScrollBar* bar = view_->verticalScrollBar();
  const int full = FullLines();
  const int max = std::max(0, LineCount() - full);
  if (bar->maximum() != max || bar->minimum() != 0) bar->setRange(0, max);
  if (bar->pageStep() != full) bar->setPageStep(full);
}

void LinePane::SetFirstLine(int line) {
  SyncScrollRange();
  view_->verticalScrollBar()->setValue(line);
}

void LinePane::EnsureCaretVisible() {
  M();
  SyncScrollRange();
  const int line = GetLineFromChar(caret_);
  const int first = FirstVisibleLine();
  const int full = FullLines();
  if (line < first)
    SetFirstLine(line);
  else if (line >= first + full)
    SetFirstLine(line - full + 1);
}

double LinePane::ColumnX(int line, int column) const {
  if (column <= 0) return LeftPx();
  const std::string_view bytes = LineBytes(line);
  const QString s = PaneStringOfBytes(bytes);
  const QFontMetricsF fm(M().font, view_->viewport());
  return LeftPx() + fm.horizontalAdvance(s, std::min(column, static_cast<int>(s.size())));
}

int LinePane::ColumnAt(int line, double x) const {
  const int width = LineEnd(line) - LineStart(line);
  const QString s = PaneStringOfBytes(LineBytes(line));
  const QFontMetricsF fm(M().font, view_->viewport());
  double left = LeftPx();
  for (int k = 0; k < std::min(width, static_cast<int>(s.size())); ++k) {
    const double right = LeftPx() + fm.horizontalAdvance(s, k + 1);
    if (x < (left + right) / 2) return k;
    left = right;
  }
  return std::min(width, static_cast<int>(s.size()));
}

QPointF LinePane::CharToPixel(int pos) const {
  pos = std::clamp(pos, 0, Length());
  const int line = GetLineFromChar(pos);
  const int column = pos - LineStart(line);
  const QRect area = TextArea();
  const double left = ColumnX(line, column);
  // Inside the character, left of its middle, so that a click there puts the
  // caret before it; past the end of a line, just right of the caret place.
  const double x = pos < LineEnd(line) ? left + 0.4 * (ColumnX(line, column + 1) - left) : left + 1;
  const int h = M().line_height;
  const double y = (line - FirstVisibleLine()) * h + h / 2.0;
  return QPointF(area.left() + x, area.top() + y);
}

RichTextBox::LineSpan LinePane::LineBounds(int pos) const {
  const int line = GetLineFromChar(std::clamp(pos, 0, Length()));
  const int h = M().line_height;
  const double top = TextArea().top() + (line - FirstVisibleLine()) * h;
  return {top * kTwipsPerPixel, (top + h) * kTwipsPerPixel};
}

int LinePane::PixelToChar(QPointF local_px) const {
  const QRect area = TextArea();
  const double y = local_px.y() - area.top();
  const int line = std::clamp(FirstVisibleLine() + static_cast<int>(std::floor(y / M().line_height)), 0,
                              LineCount() - 1);
  return LineStart(line) + ColumnAt(line, local_px.x() - area.left());
}

RichDoc LinePane::Content() const {
  RichDoc d;
  const CharFormat f = DefaultFormat();
  d.paragraphs.reserve(line_starts_.size());
  for (int i = 0; i < LineCount(); ++i) {
    Paragraph p;
    p.format.indent_twips = indent_twips_;
    p.mark_format = f;
    const int s = LineStart(i);
    if (LineEnd(i) > s) p.runs.push_back(Run{Bytes(LineText(i)), f});
    d.paragraphs.push_back(std::move(p));
  }
  return d;
}

void LinePane::Paint(QPainter& p, const QRect& exposed) const {
  const Metrics& m = M();
  const QWidget* vp = view_->viewport();
  p.fillRect(exposed, ToQColor(back_color_));
  p.setFont(m.font);
  const bool focused = HasFocus();
  const int h = m.line_height;
  const int first = FirstVisibleLine();
  const int sel_s = SelStart(), sel_e = sel_s + SelLength();
  const QColor text_color(0, 0, 0);
  const QColor hl = vp->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor hl_text = vp->palette().color(QPalette::Active, QPalette::HighlightedText);
  const QFontMetricsF fm(m.font, vp);
  const int from = std::max(0, exposed.top() / h);
  const int to = std::min(LineCount() - first, exposed.bottom() / h + 1);
  for (int row = from; row < to; ++row) {
    const int line = first + row;
    const int top = row * h;
    const QString s = PaneStringOfBytes(LineBytes(line));
    const QPointF origin(LeftPx(), top + m.ascent);
    const int ls = LineStart(line), le = LineEnd(line);
    const int a = std::max(sel_s, ls), b = std::min(sel_e, le + 1);
    if (!focused || a >= b) {
      p.setPen(text_color);
      p.drawText(origin, s);
      continue;
    }
    // The selected part of the line: a selected CR shows as a blank's width.
    const double x1 = ColumnX(line, a - ls);
    double x2 = ColumnX(line, std::min(b, le) - ls);
    if (b > le && line + 1 < LineCount()) x2 += fm.horizontalAdvance(QLatin1Char(' '));
    const QRectF sel(x1, top, x2 - x1, h);
    p.fillRect(sel, hl);
    p.save();
    p.setClipRegion(QRegion(QRect(0, top, vp->width(), h)).subtracted(QRegion(sel.toAlignedRect())));
    p.setPen(text_color);
    p.drawText(origin, s);
    p.setClipRect(sel);
    p.setPen(hl_text);
    p.drawText(origin, s);
    p.restore();
  }
  if (focused && view_->CaretShown()) {
    const int line = GetLineFromChar(caret_);
    const int row = line - first;
    if (row >= 0 && row * h < vp->height()) {
      const double x = ColumnX(line, caret_ - LineStart(line));
      p.fillRect(QRectF(x, row * h, 1, h), text_color);
    }
  }
}

// ---- input ---------------------------------------------------------------------

void LinePane::DefaultKeyDown(int vk, int shift) {
  const bool extend = shift & kShiftMask;
  const bool ctrl = shift & kCtrlMask;
  const int line = GetLineFromChar(caret_);
  auto vertical = [&](int target_line) {
    if (goal_x_ < 0) goal_x_ = ColumnX(line, caret_ - LineStart(line));
    target_line = std::clamp(target_line, 0, LineCount() - 1);
    MoveCaret(LineStart(target_line) + ColumnAt(target_line, goal_x_), extend, true);
  };
  switch (vk) {
    case vk::kLeft:
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(caret_ - 1, extend);
      return;
    case vk::kRight:
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(caret_ + 1, extend);
      return;
    case vk::kUp:
      vertical(line - 1);
      return;
    case vk::kDown:
      vertical(line + 1);
      return;
    case vk::kHome:
      MoveCaret(ctrl ? 0 : LineStart(line), extend);
      return;
    case vk::kEnd:
      MoveCaret(ctrl ? Length() : LineEnd(line), extend);
      return;
    case vk::kPrior:
    case vk::kNext: {
      // The view and the caret move by a page together.
      const int page = FullLines();
      const int step = vk == vk::kNext ? page : -page;
      SetFirstLine(FirstVisibleLine() + step);
      vertical(line + step);
      return;
    }
    default:
      return;  // Backspace, Delete and the rest never change the text
  }
}

void LinePane::DefaultMouseDown(int button, QPointF local_px) {
  if (button != kLeftButton) return;  // a right press moves neither caret nor selection
  FocusFromClick();
  const bool extend = Runtime::Get().ShiftMask() & kShiftMask;
  MoveCaret(PixelToChar(local_px), extend);
  dragging_ = true;
}

void LinePane::DefaultMouseMove(int buttons, QPointF local_px) {
  if (!dragging_ || !(buttons & 1)) return;
  // Beyond the top or bottom edge this reaches the line past it, and the
  // view follows one line per move.
  MoveCaret(PixelToChar(local_px), true);
}

void LinePane::DefaultMouseUp(int button, QPointF /*local_px*/) {
  if (button == kLeftButton) dragging_ = false;
}

void LinePane::DefaultDblClick(int button, QPointF local_px) {
  if (button != kLeftButton) return;
  FocusFromClick();
  dragging_ = false;
  if (Length() == 0) return;
  const auto [s, e] = WordRangeAt(PixelToChar(local_px));
  anchor_ = s;
  MoveCaret(e, true);
}

}  // namespace

std::unique_ptr<RichTextBox> MakeLinePane(Form& parent, Bytes name) {
  return std::make_unique<LinePane>(parent, std::move(name));
}

}  // namespace platform
