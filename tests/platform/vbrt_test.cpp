/*
 * Tests the vbrt helpers for numbers and byte strings: rounding to even, checked conversions to
 * 16- and 32-bit integers, integer division, Str, Like patterns, case changes, trimming, Split,
 * and the one-based Mid, Left, Right, InStr, Chr and Asc. Failures surface as PlatformError, and
 * ExpectError checks their ErrorKind: kOverflow for results out of range, kInvalidCall for bad
 * arguments or patterns. Bytes are compared as unsigned values, so pane bytes of 0x80 and above
 * sort above ASCII.
 */
#include "platform/vbrt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

// Passes only if fn throws a PlatformError of the given kind; returning normally adds a failure.
// Other exception types are not caught here.
template <typename Fn>
void ExpectError(ErrorKind kind, Fn&& fn) {
  try {
    fn();
    ADD_FAILURE() << "no error thrown";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), kind) << e.what();
  }
}

// ---- numbers ---------------------------------------------------------------

TEST(VbrtRound, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in, out;
  };
  // Only exact halves go to the even neighbour; anything else rounds to nearest. 1e15 + 0.5 is
  // exactly representable, so it is a true half and goes to 1e15.
  const Case cases[] = {
      {2.5, 2},    {3.5, 4},     {-2.5, -2},  {-3.5, -4}, {0.5, 0},    {1.5, 2},
      {-0.5, -0},  {2.4999, 2},  {2.5001, 3}, {-2.6, -3}, {7, 7},      {-7, -7},
      {1e15 + 0.5, 1e15},        {32767.5, 32768},        {32766.5, 32766},
  };
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
  // NaN passes through; it needs isnan because NaN never compares equal.
  EXPECT_TRUE(std::isnan(Round(std::nan(""))));
}

TEST(VbrtRound, Int16RoundsThenFailsOutsideItsRange) {
  struct Case {
    double in;
    int out;
  };
  // Int16 rounds before checking the range, so -32768.5 becomes the even -32768 and fits.
  const Case ok[] = {{32766.5, 32766}, {32767.4, 32767}, {-32768.5, -32768},
                     {-32767.5, -32768}, {2.5, 2}, {-1.5, -2}};
  for (const auto& c : ok) EXPECT_EQ(Int16(c.in), c.out) << c.in;
  // 32767.5 rounds to the even 32768, one past the top; -32768.5 rounds to
  // the even -32768 and fits, -32769.5 does not.
  for (double bad : {32767.5, 32768.0, -32769.5, -32768.6, 1e300,
                     std::numeric_limits<double>::quiet_NaN()}) {
    // NaN also fails with kOverflow, since it has no integer value.
    ExpectError(ErrorKind::kOverflow, [&] { Int16(bad); });
  }
}

TEST(VbrtRound, Int32RoundsThenFailsOutsideItsRange) {
  // 2147483646.5 rounds to the even 2147483646, while 2147483647.5 rounds to 2147483648, one past
  // the maximum.
  EXPECT_EQ(Int32(2147483646.5), 2147483646);
  EXPECT_EQ(Int32(-2147483648.5), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Int32(40000.5), 40000);
  ExpectError(ErrorKind::kOverflow, [] { Int32(2147483647.5); });
  ExpectError(ErrorKind::kOverflow, [] { Int32(-2147483649.0); });
}

TEST(VbrtIDiv, RoundsOperandsThenTruncatesTowardZero) {
  struct Case {
    double a, b;
    std::int64_t q;
  };
  const Case cases[] = {
      {7, 2, 3},       {-7, 2, -3},    {7, -2, -3},  {-7, -2, 3},
      {7.5, 2, 4},     // 7.5 rounds to 8
      {6.5, 2, 3},     // 6.5 rounds to 6
      {9, 2.5, 4},     // 2.5 rounds to 2
      {9, 3.5, 2},     // 3.5 rounds to 4
      {1, 3, 0},       {-1, 3, 0},     {15360, 15, 1024},
  };
  for (const auto& c : cases) EXPECT_EQ(IDiv(c.a, c.b), c.q) << c.a << " \\ " << c.b;
  // A divisor that rounds to zero is a division by zero.
  ExpectError(ErrorKind::kInvalidCall, [] { IDiv(5, 0); });
  // 0.5 rounds to 0, so it counts as a zero divisor.
  ExpectError(ErrorKind::kInvalidCall, [] { IDiv(5, 0.5); });
  // An operand too large for an integer fails with kOverflow before any division.
  ExpectError(ErrorKind::kOverflow, [] { IDiv(1e30, 2); });
}

TEST(VbrtStr, LeadingBlankForNonNegativeNumbers) {
  // Non-negative numbers get a blank where a minus sign would go. The most negative long long
  // prints all its digits without overflowing.
  EXPECT_EQ(Str(3), " 3");
  EXPECT_EQ(Str(0), " 0");
  EXPECT_EQ(Str(-3), "-3");
  EXPECT_EQ(Str(385082), " 385082");
  EXPECT_EQ(Str(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

// ---- Like ------------------------------------------------------------------

struct LikeCase {
  std::string text, pattern;
  bool match;
};

TEST(VbrtLike, PatternsTheProgramUses) {
  // Inside brackets a comma is just another member, not a separator, and a hyphen that ends the
  // list stands for itself.
  const LikeCase cases[] = {
      // Letters, comma, apostrophe, dot, blank and a trailing literal hyphen.
      {"a", "[a-zA-Z,'. -]", true},
      {"Q", "[a-zA-Z,'. -]", true},
      {",", "[a-zA-Z,'. -]", true},
      {"'", "[a-zA-Z,'. -]", true},
      {" ", "[a-zA-Z,'. -]", true},
      {"-", "[a-zA-Z,'. -]", true},
      {".", "[a-zA-Z,'. -]", true},
      {"3", "[a-zA-Z,'. -]", false},
      {"/", "[a-zA-Z,'. -]", false},
      {"\xE0", "[a-zA-Z,'. -]", false},
      // Backslash and parentheses stand for themselves; hyphen last.
      {"\\", "[a-z,A-Z,'. /\\,()-]", true},
      {"/", "[a-z,A-Z,'. /\\,()-]", true},
      {"(", "[a-z,A-Z,'. /\\,()-]", true},
      {")", "[a-z,A-Z,'. /\\,()-]", true},
      {"-", "[a-z,A-Z,'. /\\,()-]", true},
      {"*", "[a-z,A-Z,'. /\\,()-]", false},
      {"!", "[a-z,A-Z,'. /\\,()-]", false},
      // Digits, blank, comma, apostrophe, hyphen last.
      {"7", "[A-Z,a-z,0-9, ,',-]", true},
      {"-", "[A-Z,a-z,0-9, ,',-]", true},
      {".", "[A-Z,a-z,0-9, ,',-]", false},
      // ")-?" is the range 0x29..0x3F: digits, ':' and '?' are in it, '"'
      // (0x22) and '(' (0x28, listed on its own) are told apart.
      {":", "[a-z,A-Z,'. ()-?!]", true},
      {"3", "[a-z,A-Z,'. ()-?!]", true},
      {"?", "[a-z,A-Z,'. ()-?!]", true},
      {"*", "[a-z,A-Z,'. ()-?!]", true},
      {"(", "[a-z,A-Z,'. ()-?!]", true},
      {"!", "[a-z,A-Z,'. ()-?!]", true},
      {"\"", "[a-z,A-Z,'. ()-?!]", false},
      {"-", "[a-z,A-Z,'. ()-?!]", true},  // 0x2D lies in 0x29..0x3F
      {"@", "[a-z,A-Z,'. ()-?!]", false},
      {"&", "[a-z,A-Z,'. ()-?!]", false},
      // Simple classes.
      {"g", "[a-zA-Z]", true},
      {"G", "[a-zA-Z]", true},
      {"[", "[a-zA-Z]", false},
      {"`", "[a-zA-Z]", false},
      {"5", "[0-9]", true},
      {"a", "[0-9]", false},
      {"z", "[a-z]", true},
      {"Z", "[a-z]", false},
      {"'", "[a-zA-Z ']", true},
      {" ", "[a-zA-Z ']", true},
      {"-", "[a-zA-Z ']", false},
      // A hyphen first stands for itself.
      {"-", "[-,:;!]", true},
      {";", "[-,:;!]", true},
      {"!", "[-,:;!]", true},
      {".", "[-,:;!]", false},
      {"+", "[-,:;!]", false},  // no range from '-' to ','
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Like(c.text, c.pattern), c.match) << '"' << c.text << "\" Like \"" << c.pattern << '"';
  }
}

TEST(VbrtLike, WildcardsAndWholeTextMatching) {
  // A pattern must cover the whole text: an empty pattern matches only empty text, "[!...]"
  // negates a class, and empty brackets "[]" match no character at all.
  const LikeCase cases[] = {
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abc", "a*", true},
      {"a", "a*", true},
      {"", "*", true},
      {"", "", true},
      {"x", "", false},
      {"abcabd", "*abd", true},
      {"abcabc", "*abd", false},
      {"a1b", "a#b", true},
      {"axb", "a#b", false},
      {"abc", "ab", false},  // the whole text must match
      {"ab", "abc", false},
      {"xyz", "[!a-c]*", true},
      {"bxyz", "[!a-c]*", false},
      {"Abc", "abc", false},  // case-sensitive
      {"a*b", "a[*]b", true},
      {"a?b", "a[?]b", true},
      {"axb", "a[?]b", false},
      {"hello world", "*o w*", true},
      {"mississippi", "m*iss*pi", true},
      {"mississippi", "m*iss*pa", false},
      {"ab", "a[]b", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Like(c.text, c.pattern), c.match) << '"' << c.text << "\" Like \"" << c.pattern << '"';
  }
}

TEST(VbrtLike, HighBytesCompareAsUnsigned) {
  // 0xE9 falls inside 0xC0..0xFF only because bytes compare unsigned; "?" matches any single byte.
  EXPECT_TRUE(Like("\xE9", "[\xC0-\xFF]"));
  EXPECT_FALSE(Like("a", "[\xC0-\xFF]"));
  EXPECT_FALSE(Like("\xE9", "[a-z]"));
  EXPECT_TRUE(Like("\xA0", "[ -\xFF]"));
  EXPECT_TRUE(Like("\xE9", "?"));
}

TEST(VbrtLike, MalformedPatternsFail) {
  // An unclosed bracket and a reversed range both fail with kInvalidCall.
  ExpectError(ErrorKind::kInvalidCall, [] { Like("a", "[a-z"); });
  ExpectError(ErrorKind::kInvalidCall, [] { Like("a", "[z-a]"); });
}

// ---- case and blanks -------------------------------------------------------

TEST(VbrtCase, OnlyAsciiLettersChangeCase) {
  // The pane code page keeps lower-case Vietnamese letters in 0xC0..0xDE.
  const std::string mixed = "Hello \xC0\xD0\xE0 World-1";
  // Only A-Z and a-z change case; pane bytes at 0x80 and above stay as they are.
  EXPECT_EQ(LCase(mixed), "hello \xC0\xD0\xE0 world-1");
  EXPECT_EQ(UCase(mixed), "HELLO \xC0\xD0\xE0 WORLD-1");
  // These four characters sit just outside the two ASCII letter ranges and must stay unchanged.
  EXPECT_EQ(LCase("@[`{"), "@[`{");
  EXPECT_EQ(UCase("@[`{"), "@[`{");
}

TEST(VbrtTrim, RemovesBlanksOnly) {
  struct Case {
    std::string in, trim, ltrim, rtrim;
  };
  // Only the blank (0x20) is removed. Tab, carriage return and 0xA0 are kept, at either end.
  const Case cases[] = {
      {"  ab c  ", "ab c", "ab c  ", "  ab c"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\tx\r", "\tx\r", "\tx\r", "\tx\r"},
      {" \xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0 ", " \xA0x\xA0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.in), c.trim) << '"' << c.in << '"';
    EXPECT_EQ(LTrim(c.in), c.ltrim) << '"' << c.in << '"';
    EXPECT_EQ(RTrim(c.in), c.rtrim) << '"' << c.in << '"';
  }
}

// ---- pieces ----------------------------------------------------------------

TEST(VbrtSplit, EverySeparatorSplits) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // n separators give n + 1 pieces, empty ones included. An empty text gives no pieces, not one
  // empty piece.
  const Case cases[] = {
      {"3  12", {"3", "", "12"}},
      {"a b c", {"a", "b", "c"}},
      {"abc", {"abc"}},
      {" a", {"", "a"}},
      {"a ", {"a", ""}},
      {" ", {"", ""}},
      {"", {}},  // an empty text has no pieces at all
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, ' '), c.pieces) << '"' << c.text << '"';
  EXPECT_EQ(Split("1,2,,3", ','), (std::vector<std::string>{"1", "2", "", "3"}));
}

TEST(VbrtMid, OneBasedWithCutsAtTheEnd) {
  struct Case {
    long long start, length;
    std::string out;
  };
  // Start is one-based and a length of -1 means "to the end". A start past the end gives empty
  // text, and a length that runs past the end is cut.
  const Case cases[] = {
      {1, -1, "hello"}, {2, 3, "ell"}, {4, 10, "lo"}, {5, 1, "o"},
      {6, 1, ""},       {99, -1, ""},  {1, 0, ""},    {3, -1, "llo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mid("hello", c.start, c.length), c.out) << c.start << "," << c.length;
  }
  EXPECT_EQ(Mid("hello", 2), "ello");
  // A start of 0 and a length below -1 both fail with kInvalidCall.
  ExpectError(ErrorKind::kInvalidCall, [] { Mid("hello", 0, 1); });
  ExpectError(ErrorKind::kInvalidCall, [] { Mid("hello", 1, -2); });
}

TEST(VbrtLeftRight, WholeTextWhenLongerAndFailOnNegative) {
  // A count above the text length returns the whole text; a negative count fails.
  EXPECT_EQ(Left("hello", 2), "he");
  EXPECT_EQ(Left("hello", 0), "");
  EXPECT_EQ(Left("hello", 9), "hello");
  EXPECT_EQ(Right("hello", 2), "lo");
  EXPECT_EQ(Right("hello", 0), "");
  EXPECT_EQ(Right("hello", 9), "hello");
  ExpectError(ErrorKind::kInvalidCall, [] { Left("x", -1); });
  ExpectError(ErrorKind::kInvalidCall, [] { Right("x", -1); });
}

TEST(VbrtInStr, OneBasedPositionsAndEmptyFind) {
  struct Case {
    long long start;
    std::string s, find;
    long long pos;
  };
  // Returns a one-based position, or 0 when nothing is found. An empty find returns start while
  // start ≤ length + 1: start 4 in "abc" gives 4, start 5 gives 0.
  const Case cases[] = {
      {1, "abcabc", "bc", 2}, {3, "abcabc", "bc", 5}, {6, "abcabc", "bc", 0},
      {1, "abc", "x", 0},     {1, "abc", "abcd", 0},  {9, "abc", "a", 0},
      {1, "", "a", 0},        {1, "abc", "", 1},      {3, "abc", "", 3},
      {4, "abc", "", 4},      {5, "abc", "", 0},      {1, "", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.s, c.find), c.pos) << c.start << " \"" << c.s << "\" \"" << c.find << '"';
  }
  // The two-argument form searches from position 1.
  EXPECT_EQ(InStr("a\rb\r", "\r"), 2);
  ExpectError(ErrorKind::kInvalidCall, [] { InStr(0, "abc", "a"); });
}

TEST(VbrtChrAsc, ByteValuesAreUnsigned) {
  // Chr yields exactly one byte, and Asc reads it back as an unsigned 0..255 value.
  for (int code : {0, 13, 65, 160, 255}) {
    const Bytes c = Chr(code);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(Asc(c), code);
  }
  // Asc looks only at the first byte.
  EXPECT_EQ(Asc("\xE9xyz"), 0xE9);
  ExpectError(ErrorKind::kInvalidCall, [] { Chr(256); });
  ExpectError(ErrorKind::kInvalidCall, [] { Chr(-1); });
  // Codes outside 0..255 and an empty text all fail with kInvalidCall.
  ExpectError(ErrorKind::kInvalidCall, [] { Asc(""); });
}

}  // namespace
}  // namespace platform
