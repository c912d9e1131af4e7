// The two dictionary corpora.
#pragma once

#include <memory>
#include <vector>

#include "lib/corpus.h"

namespace builder {

// dict/main.tsv -> datatu.txt, data.mtd, data.avt. The 26 letter lines and
// our own headwords; for the full size (or pad_main_to) real English words
// fill it to the fixed count, each with a WordNet gloss or, lacking one, a
// shared Vietnamese entry; the regular inflected forms of our headwords are
// left out of them, so that a look-up of a form reaches our entry of its
// base word (inflections.h).
std::unique_ptr<Corpus> MakeMainDictionary();

// dict/second.tsv -> datatuD.txt, dataD.vt, dataD.av. Our headwords; for the
// full size common English words with WordNet glosses; padded to 12,238
// lines with a key that sorts after every word.
std::unique_ptr<Corpus> MakeSecondDictionary();

// Whose entry a line of the main dictionary carries.
enum class EntrySource : unsigned char {
  kOwn,     // ours, from dict/main.tsv, in Vietnamese
  kGloss,   // an English padding word's WordNet gloss
  kShared,  // an English padding word's shared placeholder entry
};

// What the main dictionary shares with the corpora after it (the lessons'
// word check): its headword lines in slot order and whose entry each one
// carries.
struct MainHeadwords {
  const std::vector<Bytes>* lines = nullptr;
  std::vector<EntrySource> sources;  // per line
  // English words fill it up: a look-up can end on an entry that is not ours.
  bool padded = false;
};
inline constexpr const char* kHeadwordsProduct = "main dictionary headwords";

// The entry every English padding word without a WordNet gloss shares
// (pane bytes).
Bytes SharedMainEntry();

}  // namespace builder
