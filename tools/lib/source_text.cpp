/*
 * Turns the authors' UTF-8 into pane code page bytes: NormaliseSource folds the text, Utf8ToX1
 * converts it, and RefusedByte rejects bytes that would not come back unchanged from a stored
 * text. ToPaneText reports every problem at a location, while TryPaneText takes the same steps
 * silently.
 */
#include "lib/source_text.h"

#include <QString>
#include <cstdio>

#include "core/coded_store.h"
#include "platform/codepage.h"

namespace builder {

namespace {

// Pure ASCII needs no NFC pass, so Qt is skipped for it.
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The reason a pane byte may not stand in a stored text, or null.
const char* RefusedByte(unsigned char b, const TextRules& rules) {
  // Fragment codes are tested first, so a byte that is also refused for another reason gets the
  // fragment message.
  if (lumeran::IsFragmentCode(b)) return "is a fragment code of the coded stores and would not read back as itself";
  if (b == 0xA0) return "is the program's in-memory sentence marker (byte 0xA0)";
  if (b == '\n') return "is a line feed";
  if (b == '\r' && !rules.multi_line) return "is a line break (CR) inside a one-line text";
  if (b == '@' && !rules.allow_at) return "is \"@\", which ends coded texts";
  return nullptr;
}

}  // namespace

std::string NormaliseSource(std::string_view utf8, bool multi_line) {
  std::string s;
  if (IsAscii(utf8)) {
    s.assign(utf8);
  } else {
    const QString q = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QByteArray composed = q.normalized(QString::NormalizationForm_C).toUtf8();
    s.assign(composed.constData(), static_cast<std::size_t>(composed.size()));
  }
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // In multi-line texts CR LF and a lone CR both become one CR, and a lone LF becomes CR. In
    // one-line texts they stay and are refused later by RefusedByte.
    if (c == '\r' && multi_line) {
      out += '\r';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '\n' && multi_line) {
      out += '\r';
      continue;
    }
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {  // U+00A0
      out += ' ';
      ++i;
      continue;
    }
    // The bytes E2 80 xx encode U+2000 to U+203F. Only the quotes, ellipsis and dashes listed here
    // are folded, so “ ” (E2 80 9C and 9D) pass through unchanged.
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
      const auto c2 = static_cast<unsigned char>(s[i + 2]);
      const char* repl = nullptr;
      if (c2 == 0x98 || c2 == 0x99) repl = "'";        // ‘ ’
      else if (c2 == 0xA6) repl = "...";               // …
      else if (c2 == 0x93 || c2 == 0x94) repl = "-";   // – —
      if (repl) {
        out += repl;
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

std::optional<Bytes> ToPaneText(std::string_view utf8, const Location& where, Diagnostics& diags,
                                const TextRules& rules) {
  const std::string norm = NormaliseSource(utf8, rules.multi_line);
  char32_t bad = 0;
  std::size_t index = 0;
  std::optional<Bytes> x1 = platform::codepage::Utf8ToX1(norm, &bad, &index);
  if (!x1) {
    // Utf8ToX1 reports U+FFFD for input that is not UTF-8; any other bad character is one the code
    // page lacks.
    if (bad == 0xFFFD)
      diags.Error(where, "the " + std::string(rules.what) + " is not valid UTF-8");
    else
      diags.Error(where, "character " + DescribeChar(bad) + " in the " + std::string(rules.what) +
                             " has no byte in the pane code page");
    return std::nullopt;
  }
  bool ok = true;
  // Every refused byte gets its own message, not only the first, before the text is rejected.
  for (char ch : *x1) {
    const auto b = static_cast<unsigned char>(ch);
    if (const char* why = RefusedByte(b, rules)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", b);
      diags.Error(where, "character " + DescribeChar(platform::codepage::X1ToUnicode(b)) + " (byte " + hex +
                             ") in the " + std::string(rules.what) + " " + why);
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  return x1;
}

std::optional<Bytes> TryPaneText(std::string_view utf8, bool allow_at) {
  // Without multi_line, any CR or LF is refused here.
  const std::string norm = NormaliseSource(utf8);
  std::optional<Bytes> x1 = platform::codepage::Utf8ToX1(norm);
  if (!x1) return std::nullopt;
  TextRules rules;
  rules.allow_at = allow_at;
  for (char ch : *x1)
    if (RefusedByte(static_cast<unsigned char>(ch), rules)) return std::nullopt;
  return x1;
}

}  // namespace builder
