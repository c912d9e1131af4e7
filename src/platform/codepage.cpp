/*
 * Converts text between Unicode and two legacy byte schemes: the single-byte pane code page, in
 * both directions, and the two-byte VNI caption scheme, into Unicode only. Each scheme's lookup
 * table is parsed once, on first use, from tab-separated text. The pane table is checked while it
 * is built and throws std::logic_error if it is malformed. The UTF-8 helpers are written by hand,
 * so the data builder and tests can convert without Qt strings.
 */
#include "platform/codepage.h"

#include <QStringList>
#include <array>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace platform::codepage {
namespace tables {
extern const char* const kX1Tsv;
extern const char* const kVniTsv;
}  // namespace tables

namespace {

// After construction to_unicode and from_unicode hold 256 rows and 256 distinct codes, each the
// inverse of the other.
struct X1Table {
  std::array<char16_t, 256> to_unicode{};
  std::unordered_map<char32_t, std::uint8_t> from_unicode;
};

const X1Table& X1() {
  // A function-local static is built once; if the lambda throws, the static stays unbuilt and the
  // next call parses again.
  static const X1Table table = [] {
    X1Table t;
    const QStringList lines = QString::fromUtf8(tables::kX1Tsv).split('\n');
    int rows = 0;
    for (const QString& line : lines) {
      const QStringList cols = line.split('\t');
      // Skips the header row and any line with fewer than two columns, such as the empty piece
      // after a trailing newline.
      if (cols.size() < 2 || cols[0] == "byte") continue;
      bool ok1 = false, ok2 = false;
      const int byte = cols[0].toInt(&ok1, 16);
      const uint code = cols[1].toUInt(&ok2, 16);
      // Codes above 0xFFFF are refused because to_unicode stores char16_t.
      if (!ok1 || !ok2 || byte < 0 || byte > 255 || code > 0xFFFF)
        throw std::logic_error("pane code page table: bad row");
      t.to_unicode[byte] = static_cast<char16_t>(code);
      t.from_unicode[code] = static_cast<std::uint8_t>(byte);
      ++rows;
    }
    // A repeated byte row makes rows exceed 256, and two bytes sharing one code leave from_unicode
    // below 256.
    if (rows != 256 || t.from_unicode.size() != 256)
      throw std::logic_error("pane code page table must map 256 distinct characters");
    return t;
  }();
  return table;
}

struct VniTable {
  // Keyed by the (base byte, mark byte) pair that follows it in the text.
  std::map<std::pair<std::uint8_t, std::uint8_t>, char16_t> compose;
  std::array<char16_t, 256> single{};  // 0 when the byte is no single letter
};

const VniTable& Vni() {
  static const VniTable table = [] {
    VniTable t;
    const QStringList lines = QString::fromUtf8(tables::kVniTsv).split('\n');
    for (const QString& line : lines) {
      const QStringList cols = line.split('\t');
      // Column 0 is the kind, column 1 the hex bytes separated by spaces, column 3 the hex code,
      // whose first word alone is read; column 2 is not read.
      if (cols.size() < 4) continue;
      const QStringList bytes = cols[1].split(' ');
      bool ok = false;
      const uint code = cols[3].split(' ').first().toUInt(&ok, 16);
      // Unlike the pane table, a row with an unreadable code is skipped, not fatal.
      if (!ok) continue;
      if (cols[0] == "single" && bytes.size() == 1) {
        t.single[bytes[0].toUInt(nullptr, 16) & 0xFF] = static_cast<char16_t>(code);
      } else if (cols[0] == "compose" && bytes.size() == 2) {
        t.compose[{static_cast<std::uint8_t>(bytes[0].toUInt(nullptr, 16)),
                   static_cast<std::uint8_t>(bytes[1].toUInt(nullptr, 16))}] =
            static_cast<char16_t>(code);
      }
    }
    return t;
  }();
  return table;
}

// Decodes one UTF-8 character at i; returns false on malformed input.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
  // Anything else, such as a stray continuation byte, gives 0. For example, 0xE1 >> 4 is 14, so 3
  // bytes.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return false;
  c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    // For example, C3 A9 starts with c = 0x03 and ends as (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (b & 0x3F);
  }
  // i moves only on success, so after a failure it still points at the offending lead byte.
  i += len;
  return true;
}

}  // namespace

// For example, 0xE9 is below 0x800, so it becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char16_t X1ToUnicode(std::uint8_t byte) { return X1().to_unicode[byte]; }

std::optional<std::uint8_t> UnicodeToX1(char32_t c) {
  const auto& m = X1().from_unicode;
  auto it = m.find(c);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

QString X1ToQString(std::string_view bytes) {
  QString out;
  out.resize(static_cast<qsizetype>(bytes.size()));
  const auto& t = X1().to_unicode;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[static_cast<qsizetype>(i)] = QChar(t[static_cast<unsigned char>(bytes[i])]);
  return out;
}

Bytes QStringToX1(const QString& text, char fallback) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar ch : text) {
    // Each UTF-16 unit is looked up alone, so a character outside the BMP arrives as two surrogate
    // units.
    if (auto b = UnicodeToX1(ch.unicode()))
      out += static_cast<char>(*b);
    else if (fallback != 0)
      out += fallback;
  }
  return out;
}

std::string X1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) AppendUtf8(out, X1ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

std::optional<Bytes> Utf8ToX1(std::string_view utf8, char32_t* bad_char, std::size_t* bad_index) {
  Bytes out;
  out.reserve(utf8.size());
  // i counts bytes and index counts characters; index is what a failure reports.
  std::size_t i = 0, index = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!NextUtf8(utf8, i, c)) {
      // Malformed UTF-8 has no single character to report, so U+FFFD stands for it.
      if (bad_char) *bad_char = 0xFFFD;
      if (bad_index) *bad_index = index;
      return std::nullopt;
    }
    auto b = UnicodeToX1(c);
    if (!b) {
      if (bad_char) *bad_char = c;
      if (bad_index) *bad_index = index;
      return std::nullopt;
    }
    out += static_cast<char>(*b);
    ++index;
  }
  return out;
}

QString SystemToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString VniToQString(std::string_view bytes) {
  const VniTable& t = Vni();
  QString out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // A compose pair wins whenever a next byte exists and matches; then both bytes are consumed.
    if (i + 1 < bytes.size()) {
      auto it = t.compose.find({b, static_cast<std::uint8_t>(bytes[i + 1])});
      if (it != t.compose.end()) {
        out += QChar(it->second);
        ++i;
        continue;
      }
    }
    // A zero entry in single means no letter, so the byte becomes its own Latin-1 code point.
    out += t.single[b] ? QChar(t.single[b]) : QChar(static_cast<char16_t>(b));
  }
  return out;
}

}  // namespace platform::codepage
