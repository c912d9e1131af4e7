// Runtime helpers for numbers and texts, with the exact semantics the program's
// formulas and text handling rely on.
//
// Numbers: rounding is half-to-even everywhere (Round, Int16, Int32 and both
// operands of IDiv); conversions into a fixed-width integer fail with
// kOverflow instead of wrapping.
//
// Texts are Bytes (code-page bytes, one character per byte). Every comparison
// goes by unsigned byte value, and only ASCII letters have a case: the pane
// code page puts lower-case Vietnamese letters in the Latin-1 upper-case
// slots, so a locale-aware case mapping would corrupt them.
//
// Positions are 1-based, as in the program's formulas. Arguments outside what a
// helper accepts throw PlatformError(kInvalidCall).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// ---- numbers ---------------------------------------------------------------

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). NaN and infinities are returned unchanged.
double Round(double x);

// Round(x) as a 16-bit / 32-bit integer; kOverflow when it does not fit (so
// Int16(32767.5) fails because it rounds to 32768, while Int16(32766.5) is
// 32766). NaN fails as well.
std::int16_t Int16(double x);
std::int32_t Int32(double x);

// a \ b: both operands rounded like Round, then the quotient truncated toward
// zero (7.5 \ 2 = 8 \ 2 = 4; -7 \ 2 = -3). A divisor that rounds to 0 throws
// kInvalidCall; operands or a quotient beyond 64 bits throw kOverflow.
std::int64_t IDiv(double a, double b);

// A number as text: its decimal digits behind a blank when n >= 0, behind a
// minus sign otherwise (Str(3) == " 3", Str(0) == " 0", Str(-3) == "-3").
Bytes Str(long long n);

// ---- pattern matching ------------------------------------------------------

// The Like operator, case-sensitive, by byte value. The whole text must match.
//   ?        any one character
//   *        any run of characters, the empty run included
//   #        one digit 0-9
//   [set]    one character of the set; [!set] one character not in it
// Inside a set, x-y is the range of byte values x..y (x <= y, else
// kInvalidCall); every other character stands for itself, the comma included;
// a hyphen first in the set (after a leading "!") or last stands for itself.
// So in "[a-z,A-Z,'. ()-?!]" the piece ")-?" is the range 0x29..0x3F.
// "[]" matches the empty run. A "[" without its "]" throws kInvalidCall.
bool Like(std::string_view text, std::string_view pattern);

// ---- case and blanks -------------------------------------------------------

// ASCII letters only; every other byte is kept.
Bytes LCase(std::string_view s);
Bytes UCase(std::string_view s);

// Remove blanks (byte 32) only; tabs, CR and the non-breaking 160 are kept.
Bytes Trim(std::string_view s);
Bytes LTrim(std::string_view s);
Bytes RTrim(std::string_view s);

// ---- pieces of texts -------------------------------------------------------

// Splits at every separator: adjacent separators give empty pieces
// ("3  12" at ' ' -> "3", "", "12"), a separator at either end gives an empty
// first or last piece, and a text without the separator is one piece.
// An EMPTY text gives NO pieces at all (an empty vector, not one empty piece):
// callers that index piece 0 must check the size first.
std::vector<Bytes> Split(std::string_view text, char sep);

// Up to `length` characters from the 1-based position `start`; length -1 means
// "to the end". A start past the end gives "", a length past the end is cut.
// start < 1 or length < -1 throws kInvalidCall.
Bytes Mid(std::string_view s, long long start, long long length = -1);
// The first / last n characters (the whole text when n exceeds its length);
// n < 0 throws kInvalidCall.
Bytes Left(std::string_view s, long long n);
Bytes Right(std::string_view s, long long n);

// 1-based position of the first occurrence of `find` at or after `start`,
// 0 when absent. An empty `find` gives `start` when start <= Len(s) + 1 and 0
// otherwise. start < 1 throws kInvalidCall.
long long InStr(std::string_view s, std::string_view find);
long long InStr(long long start, std::string_view s, std::string_view find);

// The one-character text of byte `code` (0..255, else kInvalidCall).
Bytes Chr(int code);
// The unsigned value of the first byte; an empty text throws kInvalidCall.
int Asc(std::string_view s);

}  // namespace platform
