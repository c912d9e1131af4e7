#include "platform/rtf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Reader

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The exact sizes and indents our writer adds as bits are always finite: a
// NaN or infinity there is damage, and the standard word before it stands (a
// NaN size would also reach the font engine, which cannot lay it out).
double FiniteOr(double value, double otherwise) { return std::isfinite(value) ? value : otherwise; }

// Destinations whose content is no visible text of the document; their groups
// are passed over unread, including any data that looks like text.
constexpr std::array<std::string_view, 31> kSkippedDestinations = {
    "pict",      "object",        "fldinst",     "info",
    "stylesheet", "header",       "headerl",     "headerr",
    "headerf",   "footer",        "footerl",     "footerr",
    "footerf",   "footnote",      "themedata",   "colorschememapping",
    "latentstyles", "datastore",  "xmlns",       "xmlnstbl",
    "listtable", "listoverridetable", "rsidtbl", "generator",
    "filetbl",   "revtbl",        "pn",          "shp",
    "nonshppict", "annotation",   "template",
};

bool IsSkippedDestination(std::string_view word) {
  return std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
         kSkippedDestinations.end();
}

enum class Dest { kText, kFontTable, kColorTable };

struct CharState {
  int font = -1;  // -1: the document's default font (\deff)
  double size = 0.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int color = -1;  // -1: the caller's default colour
};

struct GroupState {
  CharState chr;
  ParaFormat para;
  Dest dest = Dest::kText;
  bool hidden = false;  // inside a field, outside its result
};

struct ColorEntry {
  int red = 0, green = 0, blue = 0;
  bool any = false;                // a component was given
  std::optional<Color> exact;      // our private full value
};

struct ControlWord {
  std::string_view word;
  bool has_param = false;
  std::int64_t param = 0;
};

class Reader {
 public:
  Reader(std::string_view src, const CharFormat& defaults)
      : src_(src), defaults_(defaults) {
    plain_.size = defaults.size;
    plain_.bold = defaults.bold;
    plain_.italic = defaults.italic;
    plain_.underline = defaults.underline;
  }

  RichDoc Read() {
    if (src_.substr(0, 5) != "{\\rtf")
      throw PlatformError(ErrorKind::kBadFormat, "not an RTF document");
    bool closed = false;
    while (pos_ < src_.size() && !closed) {
      const char c = src_[pos_];
      if (c == '{') {
        ++pos_;
        Push();
      } else if (c == '}') {
        ++pos_;
        closed = CloseGroup();
      } else if (c == '\\') {
        closed = Control();
      } else {
        ++pos_;
        if (c != '\r' && c != '\n') Text(c);
      }
    }
    if (!closed) Finish();  // missing closing braces: the document ends here
    for (; pos_ < src_.size(); ++pos_) {
      const char c = src_[pos_];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
        throw PlatformError(ErrorKind::kBadFormat,
                            "RTF document has text after its closing brace "
                            "(unbalanced braces)");
    }
    return std::move(doc_);
  }

 private:
  GroupState& Top() { return stack_.back(); }

  void Push() {
    if (stack_.empty()) {
      GroupState root;
      root.chr = plain_;
      stack_.push_back(root);
    } else {
      stack_.push_back(stack_.back());
    }
  }

  // Ends the innermost group; true when that was the document's group.
  bool CloseGroup() {
    if (Top().dest == Dest::kFontTable) CommitFont(false);
    if (stack_.size() == 1) {
      Finish();
      stack_.pop_back();
      return true;
    }
    stack_.pop_back();
    return false;
  }

  // Reads the control word or symbol at pos_ (a backslash); true when it
  // closed the document (a skipped destination as the document's group).
  bool Control() {
    ++pos_;
    if (pos_ >= src_.size()) return false;
    const char c = src_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      return Symbol(c);
    }
    const ControlWord cw = ReadWord();
    return Word(cw);
  }

  // Reads letters, an optional signed number and the delimiting blank.
  ControlWord ReadWord() {
    ControlWord cw;
    const std::size_t start = pos_;
    while (pos_ < src_.size() && IsLetter(src_[pos_])) ++pos_;
    cw.word = src_.substr(start, pos_ - start);
    bool negative = false;
    if (pos_ + 1 < src_.size() && src_[pos_] == '-' && IsDigit(src_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    if (pos_ < src_.size() && IsDigit(src_[pos_])) {
      cw.has_param = true;
      std::uint64_t magnitude = 0;
      for (int digits = 0; pos_ < src_.size() && IsDigit(src_[pos_]); ++pos_, ++digits)
        if (digits < 19) magnitude = magnitude * 10 + static_cast<std::uint64_t>(src_[pos_] - '0');
      // Modular conversion keeps the full 64-bit pattern of our private words.
      cw.param = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    }
    if (pos_ < src_.size() && src_[pos_] == ' ') ++pos_;
    return cw;
  }

  bool Symbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Byte(c);
        break;
      case '\'': {
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < src_.size() && HexValue(src_[pos_]) >= 0) {
          value = value * 16 + HexValue(src_[pos_]);
          ++pos_;
          ++digits;
        }
        if (digits) Byte(static_cast<char>(value));
        break;
      }
      case '~':
        Byte('\xA0');
        break;
      case '_':
        Byte('-');
        break;
      case '\r':
      case '\n':
        Par();
        break;
      case '*':
        return SkipGroup();
      default:  // \- and any other symbol
        break;
    }
    return false;
  }

  bool Word(const ControlWord& cw) {
    const std::string_view w = cw.word;
    const bool on = !cw.has_param || cw.param != 0;
    const int n = ClampToInt(cw.param);

    if (IsSkippedDestination(w)) return SkipGroup();
    if (w == "bin") {  // raw data, never text
      const std::size_t len = cw.param > 0 ? static_cast<std::size_t>(cw.param) : 0;
      pos_ += std::min(len, src_.size() - pos_);
      return false;
    }
    if (w == "fonttbl") {
      Top().dest = Dest::kFontTable;
      font_name_.clear();
      font_pending_ = false;
      return false;
    }
    if (w == "colortbl") {
      Top().dest = Dest::kColorTable;
      color_entry_ = ColorEntry{};
      return false;
    }
    if (w == "deff") {
      deff_ = n;
      return false;
    }

    GroupState& g = Top();
    if (g.dest == Dest::kFontTable) {
      if (w == "f") {
        CommitFont(false);
        font_number_ = n;
        font_pending_ = true;
      }
      return false;
    }
    if (g.dest == Dest::kColorTable) {
      if (w == "red") color_entry_.red = n, color_entry_.any = true;
      else if (w == "green") color_entry_.green = n, color_entry_.any = true;
      else if (w == "blue") color_entry_.blue = n, color_entry_.any = true;
      else if (w == "lumerancolor" && cw.has_param)
        color_entry_.exact = static_cast<Color>(static_cast<std::uint32_t>(cw.param));
      return false;
    }

    CharState& ch = g.chr;
    if (w == "field") g.hidden = true;
    else if (w == "fldrslt") g.hidden = false;
    else if (w == "par" || w == "line") Par();
    else if (w == "tab") Byte('\t');
    else if (w == "plain") ch = plain_;
    else if (w == "f") ch.font = cw.has_param ? n : 0;
    else if (w == "fs") ch.size = (cw.has_param ? static_cast<double>(cw.param) : 24.0) / 2.0;
    else if (w == "lumeranfs" && cw.has_param) ch.size = static_cast<double>(cw.param) / 100.0;
    else if (w == "lumeranfsbits" && cw.has_param) ch.size = FiniteOr(std::bit_cast<double>(cw.param), ch.size);
    else if (w == "cf") ch.color = cw.has_param ? n : 0;
    else if (w == "b") ch.bold = on;
    else if (w == "i") ch.italic = on;
    else if (w == "ul" || w == "ulw" || w == "uld" || w == "uldb") ch.underline = on;
    else if (w == "ulnone") ch.underline = false;
    else if (w == "pard") g.para = ParaFormat{};
    else if (w == "ql") g.para.alignment = 0;
    else if (w == "qr") g.para.alignment = 1;
    else if (w == "qc") g.para.alignment = 2;
    else if (w == "li") g.para.indent_twips = cw.has_param ? n : 0;
    else if (w == "lumeranli" && cw.has_param) g.para.indent_twips = static_cast<double>(cw.param) / 100.0;
    else if (w == "lumeranlibits" && cw.has_param)
      g.para.indent_twips = FiniteOr(std::bit_cast<double>(cw.param), g.para.indent_twips);
    // Our own hanging indent, for copies between panes (a document's \fi is
    // not followed).
    else if (w == "lumeranhangbits" && cw.has_param)
      g.para.hanging_twips = FiniteOr(std::bit_cast<double>(cw.param), g.para.hanging_twips);
    // Everything else (\rtf, \ansi, \ansicpg, \fi, \u, \uc, ...) is ignored:
    // the bytes stay bytes, and \u's substitute is read as ordinary text.
    return false;
  }

  // Passes over the rest of the current group, then closes it.
  bool SkipGroup() {
    int depth = 1;
    while (pos_ < src_.size() && depth > 0) {
      const char c = src_[pos_];
      if (c == '\\') {
        ++pos_;
        if (pos_ < src_.size() && IsLetter(src_[pos_])) {
          const ControlWord cw = ReadWord();
          if (cw.word == "bin" && cw.param > 0)
            pos_ += std::min(static_cast<std::size_t>(cw.param), src_.size() - pos_);
        } else if (pos_ < src_.size()) {
          ++pos_;
        }
      } else {
        ++pos_;
        if (c == '{') ++depth;
        else if (c == '}') --depth;
      }
    }
    return CloseGroup();
  }

  // Literal text of the source: in the tables ';' ends an entry.
  void Text(char c) {
    const Dest d = Top().dest;
    if (c == ';' && d == Dest::kFontTable) {
      CommitFont(true);
    } else if (c == ';' && d == Dest::kColorTable) {
      CommitColor();
    } else {
      Byte(c);
    }
  }

  void Byte(char c) {
    GroupState& g = Top();
    if (g.dest == Dest::kFontTable) {
      font_name_ += c;
      font_pending_ = true;
      return;
    }
    if (g.dest != Dest::kText || g.hidden) return;
    CharFormat f = Resolve(g.chr);
    if (para_.runs.empty() || !(para_.runs.back().format == f))
      para_.runs.push_back(Run{Bytes(), std::move(f)});
    para_.runs.back().text += c;
  }

  void Par() {
    const GroupState& g = Top();
    if (g.dest != Dest::kText || g.hidden) return;
    EndParagraph();
  }

  void EndParagraph() {
    para_.format = Top().para;
    para_.mark_format = Resolve(Top().chr);
    doc_.paragraphs.push_back(std::move(para_));
    para_ = Paragraph{};
  }

  // The last paragraph ends with the document, in the format in effect there.
  void Finish() { EndParagraph(); }

  // Ends the font table entry being read: at its ';' (`terminated`), or, when
  // the ';' is missing, at the end of a group once the entry has a name.
  void CommitFont(bool terminated) {
    if (!font_pending_ || (!terminated && font_name_.empty())) return;
    fonts_[font_number_] = font_name_;
    font_name_.clear();
    font_pending_ = false;
  }

  void CommitColor() {
    if (color_entry_.exact) {
      colors_.push_back(color_entry_.exact);
    } else if (color_entry_.any) {
      colors_.push_back(static_cast<Color>((color_entry_.blue & 0xFF) << 16 |
                                           (color_entry_.green & 0xFF) << 8 |
                                           (color_entry_.red & 0xFF)));
    } else {
      colors_.push_back(std::nullopt);  // "auto": the default colour
    }
    color_entry_ = ColorEntry{};
  }

  CharFormat Resolve(const CharState& s) const {
    CharFormat f;
    const int font = s.font < 0 ? deff_ : s.font;
    const auto it = fonts_.find(font);
    f.font_name = it != fonts_.end() ? it->second : defaults_.font_name;
    f.size = s.size;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.color = defaults_.color;
    if (s.color >= 0 && static_cast<std::size_t>(s.color) < colors_.size() &&
        colors_[static_cast<std::size_t>(s.color)])
      f.color = *colors_[static_cast<std::size_t>(s.color)];
    return f;
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  const CharFormat& defaults_;
  CharState plain_;
  std::vector<GroupState> stack_;

  int deff_ = -1;
  std::map<int, Bytes> fonts_;
  int font_number_ = 0;
  Bytes font_name_;
  bool font_pending_ = false;
  std::vector<std::optional<Color>> colors_;
  ColorEntry color_entry_;

  RichDoc doc_;
  Paragraph para_;
};

// ---------------------------------------------------------------------------
// Writer

class Writer {
 public:
  // A control word; the text that follows needs a delimiting blank.
  void Word(std::string_view w) {
    out_ += '\\';
    out_ += w;
    pending_blank_ = true;
  }
  void Word(std::string_view w, std::int64_t param) {
    Word(w);
    out_ += std::to_string(param);
  }
  // Raw RTF that needs no delimiter after it (symbols, braces, escapes).
  void Raw(std::string_view s) {
    out_ += s;
    pending_blank_ = false;
  }
  void LineBreak() { Raw("\r\n"); }

  void Byte(char c, bool in_font_name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      Raw(std::string{'\\', c});
    } else if (c == '\t' && !in_font_name) {
      Word("tab");
    } else if (b < 0x20 || b >= 0x7F || (c == ';' && in_font_name)) {
      static constexpr char kHex[] = "0123456789abcdef";
      Raw(std::string{'\\', '\'', kHex[b >> 4], kHex[b & 15]});
    } else {
      if (pending_blank_) out_ += ' ';
      out_ += c;
      pending_blank_ = false;
    }
  }
  void Text(std::string_view s, bool in_font_name = false) {
    for (char c : s) Byte(c, in_font_name);
  }

  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
  bool pending_blank_ = false;
};

constexpr double kIntLimit = 2e9;

// A measure with a standard control word in `unit` steps (\fs: 0.5 point,
// \li: 1 twip); when that is not exact, our private word follows with
// hundredths, or with the bits of the number when hundredths are not exact
// either. Other readers see the nearest standard value.
void WriteMeasure(Writer& w, std::string_view word, std::string_view private_word,
                  double value, double unit) {
  const double steps = value / unit;
  if (std::isfinite(steps) && std::fabs(steps) < kIntLimit && steps == std::floor(steps) &&
      steps * unit == value) {
    w.Word(word, static_cast<std::int64_t>(steps));
    return;
  }
  const double nearest =
      std::isfinite(steps) ? std::clamp(std::round(steps), -kIntLimit, kIntLimit) : 0.0;
  w.Word(word, static_cast<std::int64_t>(nearest));
  const double hundredths = std::round(value * 100.0);
  if (std::isfinite(hundredths) && std::fabs(hundredths) < 1e15 &&
      static_cast<double>(static_cast<std::int64_t>(hundredths)) / 100.0 == value) {
    w.Word(private_word, static_cast<std::int64_t>(hundredths));
  } else {
    w.Word(std::string(private_word) + "bits", std::bit_cast<std::int64_t>(value));
  }
}

template <typename T>
std::size_t IndexOf(std::vector<T>& table, const T& value) {
  auto it = std::find(table.begin(), table.end(), value);
  if (it == table.end()) {
    table.push_back(value);
    return table.size() - 1;
  }
  return static_cast<std::size_t>(it - table.begin());
}

}  // namespace

RichDoc ParseRtf(std::string_view rtf, const CharFormat& defaults) {
  return Reader(rtf, defaults).Read();
}

Bytes WriteRtf(const RichDoc& doc) {
  std::vector<Bytes> fonts;
  std::vector<Color> colors;
  auto note = [&](const CharFormat& f) {
    IndexOf(fonts, f.font_name);
    IndexOf(colors, f.color);
  };
  for (const Paragraph& p : doc.paragraphs) {
    if (p.format.alignment < 0 || p.format.alignment > 2)
      throw PlatformError(ErrorKind::kInvalidCall,
                          "paragraph alignment " + std::to_string(p.format.alignment) +
                              " has no RTF form");
    for (const Run& r : p.runs)
      if (!r.text.empty()) note(r.format);
    note(p.mark_format);
  }

  Writer w;
  w.Raw("{");
  w.Word("rtf", 1);
  w.Word("ansi");
  w.Word("deff", 0);
  w.Raw("{");
  w.Word("fonttbl");
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    w.Raw("{");
    w.Word("f", static_cast<std::int64_t>(i));
    w.Word("fnil");
    w.Text(fonts[i], true);
    w.Raw(";}");
  }
  w.Raw("}");
  w.LineBreak();
  w.Raw("{");
  w.Word("colortbl");
  w.Raw(";");  // entry 0: auto
  for (Color c : colors) {
    const auto v = static_cast<std::uint32_t>(c);
    w.Word("red", v & 0xFF);
    w.Word("green", (v >> 8) & 0xFF);
    w.Word("blue", (v >> 16) & 0xFF);
    if (v > 0xFFFFFF) w.Word("lumerancolor", v);
    w.Raw(";");
  }
  w.Raw("}");
  w.LineBreak();

  // The reader's defaults are unknown here, so a format is always written in
  // full after \plain; it is written only where it changes.
  std::optional<CharFormat> current;
  auto format = [&](const CharFormat& f) {
    if (current && *current == f) return;
    w.Word("plain");
    w.Word("f", static_cast<std::int64_t>(IndexOf(fonts, f.font_name)));
    WriteMeasure(w, "fs", "lumeranfs", f.size, 0.5);
    w.Word("cf", static_cast<std::int64_t>(IndexOf(colors, f.color) + 1));
    w.Word(f.bold ? "b" : "b0");
    w.Word(f.italic ? "i" : "i0");
    w.Word(f.underline ? "ul" : "ulnone");
    current = f;
  };

  static constexpr std::array<std::string_view, 3> kAlign = {"ql", "qr", "qc"};
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const Paragraph& p = doc.paragraphs[i];
    if (i) {
      w.Word("par");
      w.LineBreak();
    }
    w.Word("pard");
    w.Word(kAlign[static_cast<std::size_t>(p.format.alignment)]);
    if (p.format.indent_twips != 0.0)
      WriteMeasure(w, "li", "lumeranli", p.format.indent_twips, 1.0);
    if (p.format.hanging_twips != 0.0)
      w.Word("lumeranhangbits", std::bit_cast<std::int64_t>(p.format.hanging_twips));
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      format(r.format);
      w.Text(r.text);
    }
    format(p.mark_format);
  }
  w.Raw("}");
  return w.Take();
}

}  // namespace platform
