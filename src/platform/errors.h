// Errors raised by the platform layer.
//
// A failing platform operation throws PlatformError. Call sites that expect a
// failure (a focus move to a hidden pane, the voice probe) catch it; anything
// else reaches the top level, which reports it and ends the program.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

enum class ErrorKind {
  kFocus,          // SetFocus on a hidden or disabled control
  kFileNotFound,   // opening or loading a file that does not exist
  kFileIo,         // a read or write that the file system refused
  kOverflow,       // a number does not fit its integer type
  kSubscript,      // an index outside a table
  kInvalidCall,    // an argument outside what the member accepts
  kNoVoice,        // the speech control has no voice of that number
  kBadFormat,      // a document or wave file that cannot be read
};

class PlatformError : public std::runtime_error {
 public:
  PlatformError(ErrorKind kind, const std::string& what, std::string reason = {})
      : std::runtime_error(what), kind_(kind), reason_(std::move(reason)) {}
  ErrorKind kind() const { return kind_; }
  // What the operating system gave as the cause ("No space left on device"),
  // without the file or the step; empty when the failure has no such cause.
  const std::string& reason() const { return reason_; }

 private:
  ErrorKind kind_;
  std::string reason_;
};

// Thrown by End() in test mode so that a test can observe "the program ended".
class ProgramEnded : public std::exception {
 public:
  explicit ProgramEnded(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "program ended"; }

 private:
  int status_;
};

}  // namespace platform
