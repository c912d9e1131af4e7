// The coded text stores: every text the tutor shows from its data is kept as
// bytes passed through a fixed permutation (UnscrambleByte) and a table of
// 43 one-byte codes that each stand for a frequent fragment (ExpandCode).
// The program and the data builder share this one definition.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/globals.h"

namespace platform {
class RecordFile;
}

namespace lumeran {

// The program's own permutation of the byte values: no key, no state, its
// own inverse (XOR 0x40, which also maps a zero byte to "@").
constexpr std::uint8_t UnscrambleByte(std::uint8_t b) { return static_cast<std::uint8_t>(b ^ 0x40); }

struct Fragment {
  std::uint8_t code;
  const char* text;
};
// The 43 codes: the bytes 1 to 31 but tab, line feed, CR and 30; byte 127;
// and the fifteen bytes 0x80 to 0x8F but 0x8A, which the pane code page
// leaves free.
extern const Fragment FragmentTable[43];

bool IsFragmentCode(std::uint8_t unscrambled);
// The token an unscrambled byte stands for: its fragment, or the byte itself.
std::string_view TokenOf(std::uint8_t unscrambled);
// Sets DecodedToken (a program-wide text) to the token of b.
void ExpandCode(std::uint8_t unscrambled);

// The read loop every reader runs: from byte position `start` (from 1; the
// first byte read), each byte is unscrambled and expanded and handed to
// `visit`, which returns false to stop. The loop also stops at the end of
// the file, so a truncated store ends its text there; a start below 1 or past
// the end reads nothing.
void ReadLoop(platform::RecordFile& file, long long start,
              const std::function<bool(std::uint8_t unscrambled, std::string_view token, long long pos)>& visit);

// The common reader: tokens appended from `start` up to the first byte in
// `terminators` (kept at the end when keep_terminator).
Bytes ReadCodedText(platform::RecordFile& file, long long start, std::string_view terminators,
                    bool keep_terminator);

// Decodes a whole buffer of coded bytes (for the builder's checks and
// dumps).
Bytes DecodeBytes(std::string_view coded);

struct EncodeOptions {
  // Lesson, speaking and listening texts must not use the "__" code: their
  // readers test single "_" tokens as sentence markers.
  bool allow_double_underscore = true;
  // Topic titles keep their first character literal (a leading ". "
  // fragment would hide the "." that marks a topic).
  bool literal_first = false;
};
// Encodes pane text: the longest fragment first (4, 3, then 2 characters),
// then the permutation. Fails (std::invalid_argument) on a character whose
// byte is a code, since it could not be read back.
Bytes EncodeText(std::string_view text, const EncodeOptions& options = {});

}  // namespace lumeran
