// Messages of a build: every error and warning names the source file and line
// it comes from ("dict/main.tsv:12: ..."), and all of them are collected so
// that one run reports every problem at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace builder {

// Where a message points: a file as the user named it, and a line from 1
// (0 when the message concerns the whole file).
struct Location {
  std::string file;
  long line = 0;
};

struct Diagnostic {
  Location where;
  std::string message;
  // "file:line: message", or "file: message" without a line, or the message
  // alone without a file.
  std::string Format() const;
};

class Diagnostics {
 public:
  void Error(const Location& where, std::string message);
  void Warning(const Location& where, std::string message);

  const std::vector<Diagnostic>& errors() const { return errors_; }
  const std::vector<Diagnostic>& warnings() const { return warnings_; }
  bool HasErrors() const { return !errors_.empty(); }
  // Moves every message of `other` into this one.
  void Append(Diagnostics&& other);

 private:
  std::vector<Diagnostic> errors_;
  std::vector<Diagnostic> warnings_;
};

// A character of a message in the form authors recognise: U+1EA1 'ạ'.
std::string DescribeChar(char32_t c);
// A count with thousands separators: 385,082.
std::string Thousands(long long n);
// A pane-code-page text quoted for a message (converted to UTF-8).
std::string Quote(const std::string& pane_bytes);

}  // namespace builder
