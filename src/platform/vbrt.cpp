/*
 * Implements the number and text helpers declared alongside: half-to-even rounding and checked
 * integer conversion, the Like matcher, ASCII-only case mapping, blank trimming, and 1-based piece
 * and search functions. Round is the one rounding step under Int16, Int32 and IDiv, so they all
 * round halves the same way. Like works in two stages: ParseLike turns the pattern into LikeTokens
 * on each call, then a greedy loop matches them against the text and backtracks only to the most
 * recent star. Bad arguments throw PlatformError, either kInvalidCall through InvalidCall or
 * kOverflow, and are never signalled by a sentinel return value.
 */
#include "platform/vbrt.h"

#include <bitset>
#include <cmath>
#include <limits>
#include <string>

#include "platform/errors.h"

namespace platform {

namespace {

[[noreturn]] void InvalidCall(const char* what) {
  throw PlatformError(ErrorKind::kInvalidCall, what);
}

// Round(x) as an integer of the range lo..hi, else kOverflow.
template <typename Int>
Int RoundInto(double x, const char* what) {
  // The range test is a negated conjunction. NaN fails every comparison, and Round passes
  // infinities through unchanged, so both reach the overflow branch instead of an undefined cast.
  const double r = Round(x);
  // Both bounds are exactly representable for 16 and 32 bits; a NaN fails
  // both comparisons and so overflows too.
  if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        r <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    throw PlatformError(ErrorKind::kOverflow,
                        std::string(what) + ": " + std::to_string(x) + " overflows");
  }
  return static_cast<Int>(r);
}

std::int64_t RoundToInt64(double x) {
  const double r = Round(x);
  // 2^63 is exactly representable; every double below it fits.
  constexpr double kLimit = 9223372036854775808.0;
  // The upper bound is exclusive because 2^63 is not an int64 value, while -2^63 is, so the lower
  // bound is inclusive; casting a double outside this range would be undefined behaviour.
  if (!(r >= -kLimit && r < kLimit)) {
    throw PlatformError(ErrorKind::kOverflow, "integer division: operand overflows");
  }
  return static_cast<std::int64_t>(r);
}

}  // namespace

double Round(double x) {
  if (!std::isfinite(x)) return x;
  const double f = std::floor(x);
  const double diff = x - f;  // exact for doubles: 0 <= diff < 1
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1.0;
  // An exact half goes to the even neighbour. For 2.5, f is 2 and fmod gives 0, so the result is
  // 2. For -2.5, f is -3 and fmod(-3, 2) is -1, so the result is f + 1 = -2.
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::int16_t Int16(double x) { return RoundInto<std::int16_t>(x, "Int16"); }

std::int32_t Int32(double x) { return RoundInto<std::int32_t>(x, "Int32"); }

std::int64_t IDiv(double a, double b) {
  const std::int64_t ia = RoundToInt64(a);
  const std::int64_t ib = RoundToInt64(b);
  if (ib == 0) InvalidCall("integer division by zero");
  // INT64_MIN / -1 is the one quotient that does not fit in 64 bits and is undefined in C++, so it
  // is rejected before dividing.
  if (ia == std::numeric_limits<std::int64_t>::min() && ib == -1) {
    throw PlatformError(ErrorKind::kOverflow, "integer division: quotient overflows");
  }
  return ia / ib;  // C++ truncates toward zero
}

Bytes Str(long long n) {
  if (n < 0) return std::to_string(n);
  // The blank sits where a minus sign would go, so a non-negative result is one character longer
  // than its digits.
  return " " + std::to_string(n);
}

// ---- Like ------------------------------------------------------------------

namespace {

struct LikeToken {
  // kEmpty is the "[]" token, which consumes no character; kStar never matches a character by
  // itself and is handled by the loop in Like.
  enum Kind { kLiteral, kAny, kDigit, kStar, kSet, kEmpty } kind;
  unsigned char literal = 0;
  std::bitset<256> set;  // for kSet, already negated when the set was [!...]
};

std::vector<LikeToken> ParseLike(std::string_view p) {
  std::vector<LikeToken> tokens;
  tokens.reserve(p.size());
  std::size_t i = 0;
  while (i < p.size()) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    LikeToken t{LikeToken::kLiteral, 0, {}};
    if (c == '?') {
      t.kind = LikeToken::kAny;
      ++i;
    } else if (c == '#') {
      t.kind = LikeToken::kDigit;
      ++i;
    } else if (c == '*') {
      t.kind = LikeToken::kStar;
      ++i;
      // Runs of stars behave like one.
      if (!tokens.empty() && tokens.back().kind == LikeToken::kStar) continue;
    } else if (c == '[') {
      // The set ends at the first ']' after the '[', so ']' can never be a member, and any '['
      // before it is an ordinary member.
      const std::size_t close = p.find(']', i + 1);
      if (close == std::string_view::npos) InvalidCall("Like: '[' without ']'");
      std::size_t j = i + 1;
      bool negate = false;
      if (j < close && p[j] == '!') {
        negate = true;
        ++j;
      }
      // "[!]" has negate set, so it becomes a kSet whose empty set is flipped to all 256 bytes and
      // matches any one character.
      if (j == close && !negate) {
        t.kind = LikeToken::kEmpty;  // "[]" matches the empty run
      } else {
        t.kind = LikeToken::kSet;
        while (j < close) {
          const unsigned char lo = static_cast<unsigned char>(p[j]);
          // x-y is a range unless the hyphen is the last character of the set
          // (a hyphen first in the set is taken as the literal lo here).
          if (j + 2 < close && p[j + 1] == '-') {
            const unsigned char hi = static_cast<unsigned char>(p[j + 2]);
            if (hi < lo) InvalidCall("Like: range out of order");
            // v is unsigned rather than unsigned char, so a range ending at 255 cannot wrap around
            // and loop forever.
            for (unsigned v = lo; v <= hi; ++v) t.set.set(v);
            j += 3;
          } else {
            t.set.set(lo);
            ++j;
          }
        }
        if (negate) t.set.flip();
      }
      i = close + 1;
    } else {
      t.literal = c;
      ++i;
    }
    tokens.push_back(t);
  }
  return tokens;
}

bool MatchOne(const LikeToken& t, unsigned char c) {
  switch (t.kind) {
    case LikeToken::kLiteral: return c == t.literal;
    case LikeToken::kAny: return true;
    case LikeToken::kDigit: return c >= '0' && c <= '9';
    case LikeToken::kSet: return t.set.test(c);
    case LikeToken::kStar:
    case LikeToken::kEmpty: break;
  }
  return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern) {
  const std::vector<LikeToken> tokens = ParseLike(pattern);
  // Every token but the star consumes exactly one character (or none, for
  // "[]"), so backtracking to the last star is enough.
  const std::size_t np = tokens.size();
  std::size_t ti = 0, pi = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  while (true) {
    // Empty tokens are skipped before the end-of-text test, so a trailing "[]" is still consumed
    // once the text is used up.
    if (pi < np && tokens[pi].kind == LikeToken::kEmpty) {
      ++pi;
      continue;
    }
    if (ti == text.size()) break;
    if (pi < np && tokens[pi].kind == LikeToken::kStar) {
      // This records the token after the star and the text position where the star began; the star
      // first tries the empty run.
      star_p = ++pi;
      star_t = ti;
      continue;
    }
    if (pi < np && MatchOne(tokens[pi], static_cast<unsigned char>(text[ti]))) {
      ++pi;
      ++ti;
      continue;
    }
    // On a mismatch, the last star absorbs one more character and matching resumes after it.
    // Tracing "abc" against "a*c": the star is met at text position 1, "c" fails against "b",
    // star_t moves to 2, and "c" then matches "c".
    if (star_p == std::string_view::npos) return false;
    pi = star_p;
    ti = ++star_t;
  }
  // With the text used up, the match holds only if every remaining token can match the empty run.
  for (; pi < np; ++pi) {
    if (tokens[pi].kind != LikeToken::kStar && tokens[pi].kind != LikeToken::kEmpty) {
      return false;
    }
  }
  return true;
}

// ---- case and blanks -------------------------------------------------------

Bytes LCase(std::string_view s) {
  Bytes out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Bytes UCase(std::string_view s) {
  Bytes out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

Bytes LTrim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? Bytes() : Bytes(s.substr(b));
}

Bytes RTrim(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? Bytes() : Bytes(s.substr(0, e + 1));
}

Bytes Trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return Bytes();
  const std::size_t e = s.find_last_not_of(' ');
  // b was found, so some non-blank exists, and e is at or after b.
  return Bytes(s.substr(b, e - b + 1));
}

// ---- pieces of texts -------------------------------------------------------

std::vector<Bytes> Split(std::string_view text, char sep) {
  std::vector<Bytes> pieces;
  if (text.empty()) return pieces;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(sep, from);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(from));
      return pieces;
    }
    pieces.emplace_back(text.substr(from, at - from));
    // When the separator is the last byte, from becomes text.size(); find then returns npos and
    // substr yields the empty last piece.
    from = at + 1;
  }
}

Bytes Mid(std::string_view s, long long start, long long length) {
  if (start < 1) InvalidCall("Mid: start < 1");
  if (length < -1) InvalidCall("Mid: negative length");
  const auto size = static_cast<long long>(s.size());
  if (start > size) return Bytes();
  // For example, Mid("abcde", 2, 10) has avail 4, so n is cut to 4 and the result is "bcde".
  const long long avail = size - (start - 1);
  const long long n = (length == -1 || length > avail) ? avail : length;
  return Bytes(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

Bytes Left(std::string_view s, long long n) {
  if (n < 0) InvalidCall("Left: negative length");
  if (n >= static_cast<long long>(s.size())) return Bytes(s);
  return Bytes(s.substr(0, static_cast<std::size_t>(n)));
}

Bytes Right(std::string_view s, long long n) {
  if (n < 0) InvalidCall("Right: negative length");
  if (n >= static_cast<long long>(s.size())) return Bytes(s);
  return Bytes(s.substr(s.size() - static_cast<std::size_t>(n)));
}

long long InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

long long InStr(long long start, std::string_view s, std::string_view find) {
  if (start < 1) InvalidCall("InStr: start < 1");
  const auto size = static_cast<long long>(s.size());
  // An empty search text is found at start itself, one past the end included: InStr(4, "abc", "")
  // is 4, while InStr(5, "abc", "") is 0.
  if (find.empty()) return start <= size + 1 ? start : 0;
  if (start > size) return 0;
  const std::size_t at = s.find(find, static_cast<std::size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

Bytes Chr(int code) {
  if (code < 0 || code > 255) InvalidCall("Chr: code outside 0..255");
  // Going through unsigned char keeps codes 128..255 as the same byte whatever the signedness of
  // char.
  return Bytes(1, static_cast<char>(static_cast<unsigned char>(code)));
}

int Asc(std::string_view s) {
  if (s.empty()) InvalidCall("Asc: empty text");
  return static_cast<unsigned char>(s[0]);
}

}  // namespace platform
