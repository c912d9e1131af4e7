/*
 * Converts between pane bytes and the Unicode characters a pane stores, and supplies the
 * engine-independent parts of RichTextBox on top of each engine's Content, SetContent, ByteAt and
 * ContentRevision. That covers RTF copies, file loads, the background colour, the Span and
 * double-click ranges, and the input bracket that fires Change and SelChange. BeforeInput must run
 * before AfterInput, which compares the state the input left against what BeforeInput saved.
 */
#include "platform/pane.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/rtf.h"

namespace platform {

namespace {
// The sentence marker (160) is drawn as a blank the lines may break at, so
// the last word of a sentence and the first of the next never wrap as one.
// No other byte maps to this character, so it reads back as 160.
constexpr char16_t kSentenceMarkShown = 0x2004;  // three-per-em space
}  // namespace

QChar PaneCharOfByte(unsigned char b) {
  // Each byte maps to one distinct character so PaneByteOfChar reverses it exactly: control bytes
  // other than Tab land in 0xE000 to 0xE01F, so byte 7 shows as U+E007 and reads back as 7.
  if (b == '\r') return QChar(QChar::ParagraphSeparator);
  if (b == 160) return QChar(kSentenceMarkShown);
  if (b < 32 && b != '\t') return QChar(static_cast<char16_t>(0xE000 + b));
  return QChar(codepage::X1ToUnicode(b));
}

char PaneByteOfChar(QChar c) {
  const char16_t u = c.unicode();
  // Both separators read back as CR; a character with no pane byte reads back as '?'.
  if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) return '\r';
  if (u >= 0xE000 && u < 0xE020) return static_cast<char>(u - 0xE000);
  if (u == kSentenceMarkShown) return static_cast<char>(160);
  if (auto b = codepage::UnicodeToX1(u)) return static_cast<char>(*b);
  return '?';
}

QString PaneStringOfBytes(std::string_view bytes) {
  QString s;
  // Sized once up front, since every byte becomes exactly one character.
  s.resize(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    s[static_cast<qsizetype>(i)] = PaneCharOfByte(static_cast<unsigned char>(bytes[i]));
  return s;
}

Bytes PaneBytesOfString(const QString& s) {
  Bytes out;
  out.resize(static_cast<std::size_t>(s.size()));
  for (qsizetype i = 0; i < s.size(); ++i) out[static_cast<std::size_t>(i)] = PaneByteOfChar(s[i]);
  return out;
}

CharFormat RichTextBox::DefaultFormat() const {
  CharFormat f;
  f.font_name = font_name_;
  f.size = font_size_;
  f.bold = font_bold_;
  return f;
}

Bytes RichTextBox::TextRTF() const { return WriteRtf(Content()); }

void RichTextBox::SetTextRTF(const Bytes& rtf) { SetContent(ParseRtf(rtf, DefaultFormat())); }

namespace {

// Each CR LF becomes one CR, in place.
void DropLineFeedsAfterCr(LargeBytes& text) {
  // Copies each stretch up to and including a CR down to out, then skips one LF right after it;
  // out never passes in, so moving within the buffer suffices. Example: "a\r\nb" becomes "a\rb",
  // size 3; an LF not after a CR stays.
  char* const begin = text.data();
  const char* const end = begin + text.size();
  char* out = begin;
  for (const char* in = begin; in < end;) {
    const char* cr = static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
    const char* stop = cr ? cr + 1 : end;
    if (out != in) std::memmove(out, in, static_cast<std::size_t>(stop - in));
    out += stop - in;
    in = stop;
    if (cr && in < end && *in == '\n') ++in;
  }
  text.resize(static_cast<std::size_t>(out - begin));
}

}  // namespace

void RichTextBox::SetFileName(const Bytes& program_path) {
  if (!FileExists(program_path))
    throw PlatformError(ErrorKind::kFileNotFound, "File not found: " + program_path);
  LargeBytes data = ReadWholeFile(program_path);
  // rfind at position 0 tests only whether the data starts with the RTF prefix.
  if (data.rfind("{\\rtf", 0) == 0) {
    SetContent(ParseRtf(Bytes(data.data(), data.size()), DefaultFormat()));
  } else {
    DropLineFeedsAfterCr(data);
    TakeText(std::move(data));
  }
  // Set only after the load succeeded, so a throw leaves the old name.
  file_name_ = program_path;
}

void RichTextBox::LoadFile(const Bytes& program_path) {
  if (!FileExists(program_path))
    throw PlatformError(ErrorKind::kFileNotFound, "File not found: " + program_path);
  const LargeBytes data = ReadWholeFile(program_path);
  // Read whole before the pane changes: a document that does not read
  // leaves the pane as it was.
  SetContent(ParseRtf(Bytes(data.data(), data.size()), DefaultFormat()));
  file_name_ = program_path;
}

void RichTextBox::SetSelSystemText(std::string_view system_text) {
  SetSelText(codepage::QStringToX1(codepage::SystemToQString(system_text), '?'));
}

void RichTextBox::SetBackColor(Color c) {
  back_color_ = c;
  QPalette pal = widget()->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  pal.setColor(QPalette::Window, ToQColor(c));
  widget()->setPalette(pal);
  widget()->update();
}

std::pair<int, int> RichTextBox::SpanRange(const Bytes& set, bool forward, bool negate) const {
  // With negate a character in the set stops the scan; without it, one outside the set does.
  auto stops = [&](unsigned char ch) {
    const bool in_set = set.find(static_cast<char>(ch)) != Bytes::npos;
    return negate ? in_set : !in_set;
  };
  int s = SelStart(), e = s + SelLength();
  const int len = Length();
  if (forward) {
    while (e < len && !stops(ByteAt(e))) ++e;
  } else {
    while (s > 0 && !stops(ByteAt(s - 1))) --s;
  }
  return {s, e};
}

std::pair<int, int> RichTextBox::WordRangeAt(int pos) const {
  const int len = Length();
  if (len == 0) return {0, 0};
  // 0 blank, 1 line break, 2 word character, 3 punctuation.
  auto cls = [this](int p) {
    const unsigned char ch = ByteAt(p);
    // Byte 160, the sentence marker, counts as a blank, so a double click takes it with the
    // trailing blanks.
    if (ch == ' ' || ch == '\t' || ch == 0xA0) return 0;
    if (ch == '\r') return 1;
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '\'' ||
        ch == 0x92 || ch >= 0xA1 || (ch >= 0x80 && ch != 0x93 && ch != 0x94 && ch != 0x85))
      return 2;
    return 3;
  };
  // Clamping lets a position at or past the end pick the last character.
  int s = std::clamp(pos, 0, len - 1);
  const int k = cls(s);
  int e = s;
  while (s > 0 && cls(s - 1) == k && k != 1) --s;
  while (e < len && cls(e) == k && (k != 1 || e == s)) ++e;
  if (k == 2 || k == 3)
    while (e < len && cls(e) == 0) ++e;
  return {s, e};
}

void RichTextBox::BeforeInput() {
  before_start_ = SelStart();
  before_length_ = SelLength();
  before_rev_ = ContentRevision();
}

void RichTextBox::AfterInput() {
  // SelChange fires when either the selection or the text moved; Change only when the content
  // revision moved.
  const bool sel_changed = SelStart() != before_start_ || SelLength() != before_length_;
  const bool text_changed = ContentRevision() != before_rev_;
  if (sel_changed || text_changed) {
    if (SelChange) SelChange();
  }
  if (text_changed && Change) Change();
}

}  // namespace platform
