// From the authors' UTF-8 to stored pane bytes, and the glosses the builder
// composes for English padding words.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/dictionary_sources.h"
#include "lib/source_text.h"
#include "platform/codepage.h"

namespace {

using builder::Diagnostics;
using builder::TextRules;
using platform::Bytes;

// multi_line lets line breaks through, each stored as a single CR.
struct Conversion {
  const char* utf8;
  Bytes expected;
  bool multi_line = false;
};

TEST(SourceText, NormalisesTypographyAndConvertsToPaneBytes) {
  const Conversion cases[] = {
      {"it’s ‘so’", "it's 'so'"},
      {"“quoted”", "\x93quoted\x94"},        // word delimiters, kept
      {"wait…", "wait..."},
      {"a – b — c", "a - b - c"},
      {"no\u00A0break", "no break"},
      {"cafe\u0301", "caf\xE9"},               // decomposed é composed first
      {"Việt", "Vi\xCBt"},
      {"đọc", "\xF0\xF6" "c"},
      {"line\nnext\r\nlast", "line\rnext\rlast", true},
  };
  for (const Conversion& c : cases) {
    Diagnostics d;
    TextRules rules;
    rules.multi_line = c.multi_line;
    const auto out = builder::ToPaneText(c.utf8, {"f.tsv", 3}, d, rules);
    // On failure, the first error's text is shown.
    ASSERT_TRUE(out.has_value()) << c.utf8 << (d.errors().empty() ? "" : d.errors()[0].Format());
    EXPECT_EQ(*out, c.expected) << c.utf8;
  }
}

TEST(SourceText, RefusesWhatCannotBeStoredNamingFileLineAndCharacter) {
  struct Refusal {
    const char* utf8;
    const char* message;
    bool allow_at = false;
  };
  const Refusal cases[] = {
      {"naïve", "f.tsv:3: character U+00EF 'ï' in the entry has no byte in the pane code page"},
      {"猫", "f.tsv:3: character U+732B '猫' in the entry has no byte"},
      {"\xC3", "f.tsv:3: the entry is not valid UTF-8"},
      {"€", "f.tsv:3: character U+20AC '€' (byte 0x80) in the entry is a fragment code"},
      {"a\x1F" "b", "(byte 0x1F) in the entry is a fragment code"},
      {"a\x7F", "(byte 0x7F) in the entry is a fragment code"},
      {"a\rb", "(byte 0x0D) in the entry is a line break (CR) inside a one-line text"},
      {"a@b", "(byte 0x40) in the entry is \"@\""},
  };
  for (const Refusal& c : cases) {
    Diagnostics d;
    TextRules rules;
    rules.what = "entry";
    // A refused text gives no value and exactly one error.
    EXPECT_FALSE(builder::ToPaneText(c.utf8, {"f.tsv", 3}, d, rules).has_value()) << c.utf8;
    ASSERT_EQ(d.errors().size(), 1u) << c.utf8;
    EXPECT_NE(d.errors()[0].Format().find(c.message), std::string::npos) << d.errors()[0].Format();
  }
  // With allow_at set, "@" passes unchanged, here with an empty source location.
  Diagnostics d;
  TextRules at_allowed;
  at_allowed.allow_at = true;
  EXPECT_EQ(builder::ToPaneText("a@b", {}, d, at_allowed), Bytes("a@b"));
}

TEST(GlossEntries, AreShortBalancedAndFreeOfMarkUp) {
  const std::vector<builder::Gloss> glosses = {
      {"n.", "a long definition with an_underscore, a #hash and a ^caret and ~tilde that goes on and on "
             "and on well past the limit of what fits into one line of the pop-up",
       5},
      {"v.", "to do something", 2},
  };
  // The first gloss is far too long, so the result must be cut to at most 160 bytes.
  const auto entry = builder::MainGlossEntry(glosses, 160);
  ASSERT_TRUE(entry.has_value());
  EXPECT_LE(entry->size(), 160u);
  // The underscore becomes a space; "#", "^" and "~" are removed from the text, and the part of
  // speech is wrapped in one pair of "#".
  EXPECT_EQ(entry->rfind("#n.# a long definition with an underscore, a hash and a caret and tilde", 0), 0u) << *entry;
  EXPECT_EQ(std::count(entry->begin(), entry->end(), '#') % 2, 0);
  EXPECT_EQ(std::count(entry->begin(), entry->end(), '^'), 0);
  EXPECT_EQ(std::count(entry->begin(), entry->end(), '~'), 0);

  const auto both = builder::MainGlossEntry({{"n.", "a dog", 3}, {"v.", "to follow", 1}}, 160);
  // Glosses are joined by "_", each headed "#pos#".
  EXPECT_EQ(both, Bytes("#n.# a dog_#v.# to follow"));
  // A gloss with a character that has no pane byte yields no entry.
  EXPECT_FALSE(builder::MainGlossEntry({{"n.", "猫", 1}}, 160).has_value());

  // The form is "word~gloss <pos>", with angle brackets removed from the gloss itself.
  EXPECT_EQ(builder::SecondGlossEntry("dog", {{"n.", "a member of the genus Canis <wolf>", 3}}, 60),
            Bytes("dog~a member of the genus Canis wolf <n.>"));
  // In full, "x~" + 30 a + " " + 40 b + " <adj.>" is 80 bytes, over 60, so the text is cut after
  // the "a" word and "..." is added, giving 42 bytes.
  const auto cut = builder::SecondGlossEntry("x", {{"adj.", std::string(30, 'a') + " " + std::string(40, 'b'), 1}}, 60);
  EXPECT_EQ(cut, Bytes("x~" + std::string(30, 'a') + "... <adj.>"));
}

}  // namespace
