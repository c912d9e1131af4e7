// The regular inflected forms of a word (studies, studied, studying; stops,
// stopped, stopping; hopes, hoped, hoping). The main dictionary leaves the
// forms of our own headwords out of its English padding: a click on
// "studied" then falls through the look-up's base-form and prefix steps to
// our Vietnamese entry for "study" instead of stopping on a headword of its
// own that has only an English gloss.
#pragma once

#include <unordered_set>
#include <vector>

#include "lib/english.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

// What a word's inflections depend on.
struct WordClass {
  bool noun = false;  // it has a plural
  bool verb = false;  // it has -s, -ing and -ed forms
};

// The class WordNet gives a word. A word WordNet does not have as a noun or
// a verb (an adjective, a pronoun, a preposition) has no inflections, so
// "news" is never taken for a form of "new", nor "herring" for one of "her".
WordClass ClassOf(const Bytes& word, const EnglishLexicon& english);

// The regular forms of a lower-case word of two or more of the letters a-z
// (none for any other word), each once:
//   nouns and verbs: -s; -es after s, x, z, ch, sh and o; -ies for a y after
//   a consonant;
//   verbs: -ing, with a final silent "e" dropped (hoping; not after ee, oe,
//   ye: seeing) and -ie turned into -ying (lying); -ed (-d after "e", -ied for
//   a y after a consonant).
// A final consonant after a single vowel is doubled before -ed and -ing
// (stopped, stopping): in a word of one syllable only the doubled form is
// given, in a longer one both (visited, beginning), as the stress decides
// and the spelling does not tell. Before -es both are given (buses, quizzes).
// Irregular verbs get their regular forms too: "sanged" is in no word list,
// and the forms that are words of their own are told apart by
// FormsOfOurWords.
std::vector<Bytes> RegularInflections(const Bytes& word, const WordClass& c);

// The forms to leave out of the padding for our headwords (cleaned keys): the
// regular forms of each, but not
//   - a form that is one of our headwords itself;
//   - a form that may belong to a word that is not ours: one that WordNet's
//     exception lists give it to ("seed" is listed as a form of "seed", so
//     it is not taken for "see" + "d"), or one whose regular forms include it
//     ("singed" of "singe", not of "sing").
std::unordered_set<Bytes> FormsOfOurWords(const std::vector<Bytes>& own_keys, const EnglishLexicon& english);

}  // namespace builder
