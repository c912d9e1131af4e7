#include <gtest/gtest.h>

#include "core/clean_word.h"

namespace {

TEST(CleanWord, CleansAsTheSearchesCompare) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {"X", "X"},           // one character: only trimmed, never lower-cased
      {" a ", "a"},
      {"Fish", "fish"},
      {"(don't)", "don't"},  // one leading parenthesis dropped, the closing one a blank
      {"'tis", "tis"},
      {"/slash", "slash"},
      {"tea-time", "tea time"},
      {"a--b", "a  b"},      // two rejected characters in a row: two blanks
      {"a -b", "a b"},       // a rejected character after a blank adds nothing
      {"-a", "a"},
      {"3rd", "rd"},
      {"\xe0 la carte", "\xe0 la carte"},
      {"caf\xe9", "caf\xe9"},
      {"\xf4ng", "ng"},      // o with circumflex is not kept
      {"ICE-CREAM", "ice cream"},
      {"St. John's", "st. john's"},
  };
  for (const Case& c : cases) EXPECT_EQ(lumeran::CleanWord(c.in), c.out) << c.in;
}

}  // namespace
