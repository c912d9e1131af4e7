// Cleaning a word before it is compared with headwords or looked up; shared
// by the program's searches and the data builder's ordering.
#pragma once

#include "core/globals.h"

namespace lumeran {

// Lower-cases (ASCII letters only), drops one leading apostrophe, opening
// parenthesis or slash, keeps letters, comma, apostrophe, period, blank and
// the eight accented letters of headwords, turns any other character into a
// blank (unless the character before it in the word is a blank), and trims.
// A word of at most one character is only trimmed.
Bytes CleanWord(const Bytes& w);

// The binary comparison of the searches: character by character on the
// unsigned codes, a prefix sorting first.
inline bool KeyLess(const Bytes& a, const Bytes& b) { return a < b; }

}  // namespace lumeran
