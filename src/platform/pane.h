// The rich-text pane: every text pane of the window.
//
// Text is bytes of the pane code page, one character per byte; a line break
// is one CR, in Text and in every position. The pane draws the bytes as
// Unicode and reads back the same bytes.
//
// Formatting follows the classic rich-edit rules the program relies on:
//  - a format read over a selection gives the common value, or nothing
//    (std::nullopt) when the selected characters differ;
//  - with an empty selection the read gives the format of the character
//    before the caret, or of the one after it at the start of a paragraph;
//  - a character format set with an empty selection applies to the next
//    insert, until the caret moves;
//  - text that replaces a selection takes the format of its first character
//    (including a format just set on that selection);
//  - a CR inserted splits the paragraph, both halves keep its format;
//  - emptying the pane resets it to its Font, black, left-aligned, indent 0;
//    setting a new Text gives it the Font in black and the paragraph format
//    the first paragraph had.
// The learner's keys change the text only through the edits a pane takes
// (see SetEdits); typed text never bypasses the program: no paste, cut,
// undo, drag and drop, context menu or input-method pre-edit, and Tab never
// moves the focus out of a pane. Change and SelChange fire for what the learner's input changes, not
// for writes by the program.
#pragma once

#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

#include "platform/control.h"
#include "platform/large_memory.h"
#include "platform/rich_doc.h"
#include "platform/types.h"

namespace platform {

class Form;

// What the learner's keys may change in a pane by themselves.
enum PaneEdit : int {
  kEditNone = 0,
  kEditBackspace = 1,  // Backspace deletes the selection or the character before the caret
  kEditSpace = 2,      // a typed blank is inserted
};

class RichTextBox : public Control {
 public:
  // The rich engine lays out formatted paragraphs; the line engine holds a
  // plain list of lines (the 385,082 headwords) and jumps anywhere at once.
  enum class Engine { kRich, kLines };
  static std::unique_ptr<RichTextBox> Create(Form& parent, Bytes name, Engine engine = Engine::kRich);

  // ---- content ----
  virtual Bytes Text() const = 0;
  virtual void SetText(const Bytes& text) = 0;
  // The formatted content, for a lossless copy into another pane.
  Bytes TextRTF() const;
  void SetTextRTF(const Bytes& rtf);
  // Loads a file, replacing the content: RTF when it starts with "{\rtf",
  // otherwise plain text with each CR LF read as one CR. A missing file is a
  // PlatformError (kFileNotFound), one that cannot be read kFileIo, an RTF
  // document that does not read kBadFormat; the content then stays as it was.
  const Bytes& FileName() const { return file_name_; }
  void SetFileName(const Bytes& program_path);
  // Loads an RTF document, replacing the content; as SetFileName, but a file
  // that is no RTF document (an empty one included) is kBadFormat.
  void LoadFile(const Bytes& program_path);
  virtual int Length() const = 0;

  // ---- caret and selection (characters from 0) ----
  virtual int SelStart() const = 0;
  // Places the caret (clamped to the length; negative fails), empties the
  // selection and scrolls the caret into view.
  virtual void SetSelStart(int pos) = 0;
  virtual int SelLength() const = 0;
  // Extends the selection from SelStart (clamped at the end).
  virtual void SetSelLength(int length) = 0;
  virtual Bytes SelText() const = 0;
  // Replaces the selection, or inserts at the caret; the caret then stands
  // after the insert with nothing selected.
  virtual void SetSelText(const Bytes& text) = 0;
  // Inserts a text of the system's own, a file or folder name as the file
  // system spells it (UTF-8), as SetSelText inserts, and shows it as it is,
  // letters that the pane code page lacks included. Read back (Text,
  // SelText) each of its characters gives its pane byte, or '?' where the
  // code page has none; a character beyond the first 65,536 of Unicode
  // takes two positions.
  virtual void SetSelSystemText(std::string_view system_text);

  // ---- formatting of the selection or of the next insert ----
  virtual std::optional<Color> SelColor() const = 0;
  virtual void SetSelColor(Color c) = 0;
  virtual std::optional<bool> SelBold() const = 0;
  virtual void SetSelBold(bool b) = 0;
  virtual std::optional<bool> SelItalic() const = 0;
  virtual void SetSelItalic(bool b) = 0;
  virtual std::optional<bool> SelUnderline() const = 0;
  virtual void SetSelUnderline(bool b) = 0;
  virtual std::optional<Bytes> SelFontName() const = 0;
  virtual void SetSelFontName(const Bytes& name) = 0;
  virtual std::optional<double> SelFontSize() const = 0;
  virtual void SetSelFontSize(double points) = 0;
  // Paragraph formats apply to every paragraph the selection or caret
  // touches. Indent in twips; alignment 0 left, 1 right, 2 centred.
  virtual std::optional<double> SelIndent() const = 0;
  virtual void SetSelIndent(double twips) = 0;
  // Where the paragraph's lines after the first start, right of its first
  // line (twips): a wrapped list item continues under its own text.
  virtual std::optional<double> SelHangingIndent() const = 0;
  virtual void SetSelHangingIndent(double twips) = 0;
  virtual std::optional<int> SelAlignment() const = 0;
  virtual void SetSelAlignment(int a) = 0;

  // The caret position that a left press at (x, y), twips from the pane's
  // corner as mouse events give them, puts in the text as it is laid out
  // now.
  int CaretAtPoint(double x, double y) const { return PixelToChar(QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel)); }
  // The visual line (from 0) holding the character at pos, at the pane's
  // width; a position at the end of a text that ends with CR lies on the
  // empty last line.
  virtual int GetLineFromChar(int pos) const = 0;
  // The top and bottom of the visual line holding the character at pos, in
  // twips from the pane's top edge, as mouse events give positions (the
  // rich-text control's position of a character); a scrolled pane gives
  // values outside 0 to Height for lines out of view.
  struct LineSpan {
    double top = 0;
    double bottom = 0;
  };
  virtual LineSpan LineBounds(int pos) const = 0;
  // The height (twips) the whole text takes at the pane's width, its border
  // included: the pane shows it all when that is no more than its Height.
  virtual double ContentHeight() const = 0;
  // With negate: forward moves the selection's end right up to the first
  // character in `set` (or the end); backward moves its start left while the
  // character before it is not in `set`. Without negate the same over
  // characters that are in the set.
  virtual void Span(const Bytes& set, bool forward, bool negate) = 0;

  Color BackColor() const { return back_color_; }
  virtual void SetBackColor(Color c);
  // The pane's font: the format of plain loads and of the pane after it is
  // emptied. Changing it does not restyle existing text.
  const Bytes& FontName() const { return font_name_; }
  void SetFontName(const Bytes& n) { font_name_ = n; }
  double FontSize() const { return font_size_; }
  void SetFontSize(double s) { font_size_ = s; }
  bool FontBold() const { return font_bold_; }
  void SetFontBold(bool b) { font_bold_ = b; }

  // ---- design settings ----
  // 0 none, 2 vertical (kept fixed, since line counts depend on it).
  virtual void SetScrollBars(int bars) = 0;
  // 0 none, 1 a single line.
  virtual void SetBorderStyle(int style) = 0;
  // The distance between the default tab stops, in twips: half an inch
  // (720) unless set. The stops count from each paragraph's indent. The line
  // engine keeps the value only: its lines are drawn as they stand.
  double TabWidth() const { return tab_width_; }
  virtual void SetTabWidth(double twips) { tab_width_ = twips; }
  // The pane's own edits of the learner's keys (kEdit flags): none in most
  // panes; Backspace's deletion in the fill-in pane, a typed blank in the
  // word-order pane. The program's own writes work in every pane.
  void SetEdits(int edits) { edits_ = edits; }
  int Edits() const { return edits_; }
  // Two settings the program only writes; kept, with no effect.
  void SetLocked(bool b) { locked_ = b; }
  void SetSelProtected(bool b) { sel_protected_ = b; }

  std::function<void()> Change, SelChange;

  // ---- for tests and the harness ----
  // The whole content with every character's format.
  virtual RichDoc Content() const = 0;
  // Replaces the content (used by RTF loads and TextRTF).
  virtual void SetContent(const RichDoc& doc) = 0;
  // The pane-local pixel at the middle of the character at pos, and the
  // character under a pane-local pixel.
  virtual QPointF CharToPixel(int pos) const = 0;
  virtual int PixelToChar(QPointF local_px) const = 0;
  // The first visible line (for scrolling tests).
  virtual int FirstVisibleLine() const = 0;

 protected:
  explicit RichTextBox(Bytes name) : Control(std::move(name)) {}
  CharFormat DefaultFormat() const;
  void BeforeInput() override;
  void AfterInput() override;
  virtual std::uint64_t ContentRevision() const = 0;
  // SetText with a text the pane may keep as it is (a file just read).
  virtual void TakeText(LargeBytes&& text) { SetText(Bytes(text.data(), text.size())); }
  // The pane byte at pos (0 outside the text).
  virtual unsigned char ByteAt(int pos) const = 0;
  // The range [start, end) that Span selects from the current selection.
  std::pair<int, int> SpanRange(const Bytes& set, bool forward, bool negate) const;
  // The range a double click at pos selects: the word (or run of
  // punctuation) under it with its trailing blanks, or a single line break.
  std::pair<int, int> WordRangeAt(int pos) const;

  Bytes file_name_;
  Color back_color_ = static_cast<Color>(0x80000005);
  Bytes font_name_ = "MS Sans Serif";
  double font_size_ = 8.25;
  double tab_width_ = 720;
  bool font_bold_ = false;
  int edits_ = kEditNone;
  bool locked_ = false;
  bool sel_protected_ = false;

 private:
  int before_start_ = 0, before_length_ = 0;
  std::uint64_t before_rev_ = 0;
};

// Pane bytes <-> the characters a pane stores: a CR is a paragraph break,
// other control bytes get private characters so that every byte stays one
// character.
QChar PaneCharOfByte(unsigned char b);
char PaneByteOfChar(QChar c);
QString PaneStringOfBytes(std::string_view bytes);
Bytes PaneBytesOfString(const QString& s);

}  // namespace platform
