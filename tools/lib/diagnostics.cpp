/*
 * Implements the message collection: Error and Warning append to two separate lists in call order,
 * Append moves another collection's lists onto the end of these and empties it, and Format renders
 * one message. The helpers render characters, counts and pane-code-page texts for message text.
 */
#include "lib/diagnostics.h"

#include <cstdio>

#include "platform/codepage.h"

namespace builder {

std::string Diagnostic::Format() const {
  if (where.file.empty()) return message;
  if (where.line <= 0) return where.file + ": " + message;
  return where.file + ":" + std::to_string(where.line) + ": " + message;
}

void Diagnostics::Error(const Location& where, std::string message) {
  errors_.push_back({where, std::move(message)});
}

void Diagnostics::Warning(const Location& where, std::string message) {
  warnings_.push_back({where, std::move(message)});
}

void Diagnostics::Append(Diagnostics&& other) {
  for (auto& d : other.errors_) errors_.push_back(std::move(d));
  for (auto& d : other.warnings_) warnings_.push_back(std::move(d));
  other.errors_.clear();
  other.warnings_.clear();
}


std::string DescribeChar(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string out = code;
  // Control characters have no glyph worth printing.
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
    out += " '";
    platform::codepage::AppendUtf8(out, c);
    out += "'";
  }
  return out;
}

std::string Thousands(long long n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  // Commas go in from the right. For 1234567 the digits are "1234567"; i starts at 4, giving
  // "1234,567", then 1, giving "1,234,567". A negative n is formatted on its magnitude and the
  // sign put back.
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
  return n < 0 ? "-" + s : s;
}

std::string Quote(const std::string& pane_bytes) {
  return "\"" + platform::codepage::X1ToUtf8(pane_bytes) + "\"";
}

}  // namespace builder
