// Real English words for the full-size dictionaries: Debian's word lists
// (wamerican-huge, topped up from wamerican-insane) for the headwords, and
// WordNet (wordnet-base) for short English glosses, for how common a word is
// (its count of sense-tagged occurrences) and for its word classes and
// irregular forms.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/diagnostics.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

struct EnglishSources {
  std::filesystem::path word_list = "/usr/share/dict/american-english-huge";
  std::filesystem::path more_words = "/usr/share/dict/american-english-insane";
  std::filesystem::path wordnet_dir = "/usr/share/wordnet";
  // Every file the lexicon reads (for the change stamp).
  std::vector<std::filesystem::path> Files() const;
};

// A candidate headword from the word lists.
struct EnglishWord {
  Bytes word;  // pane bytes, as the headword line is written
  Bytes key;   // CleanWord(word)
  // 0: in the first list and known to WordNet; 1: in the first list only;
  // 2: only in the second list, known to WordNet; 3: only in the second list.
  int tier = 0;
};

// One part of speech of a WordNet lemma: its label ("n.", "v.", "adj.",
// "adv."), the first definition of its most frequent sense (UTF-8), and how
// many sense-tagged occurrences it has.
struct Gloss {
  std::string pos;
  std::string text;
  int tagged = 0;
};

class EnglishLexicon {
 public:
  // Reads the word lists and WordNet; a missing file is an error naming the
  // Debian package that provides it. Loads once; later calls return the first
  // answer.
  bool Load(const EnglishSources& sources, Diagnostics& diags);

  // Candidate headwords, lower-case, possessives left out, only ASCII and the
  // eight accented letters headwords may hold, first character a letter, at
  // least two characters, a cleaned key of 2 to 50 characters that begins
  // with a letter of a section; one word per cleaned key (the first list
  // first, then file order). Ranked: by tier, then by a fixed hash of the key
  // (an even spread over the alphabet whatever number is taken), then by key.
  const std::vector<EnglishWord>& Candidates() const { return candidates_; }

  // The glosses of a single-word lemma, most tagged part of speech first
  // (ties: n., v., adj., adv.); empty when WordNet does not know it.
  std::vector<Gloss> Glosses(std::string_view word) const;
  bool Knows(std::string_view word) const { return index_.count(std::string(word)) != 0; }
  // Whether WordNet has the word as a noun / as a verb.
  bool IsNoun(std::string_view word) const { return HasPart(word, 0); }
  bool IsVerb(std::string_view word) const { return HasPart(word, 1); }
  // The words WordNet's exception lists (noun.exc, verb.exc) give a form
  // to: "sing" for "sang", "leaf" and "leave" for "leaves", "seed" for
  // "seed" (not a form of "see"); empty for a form they do not list.
  std::vector<std::string> ExceptionBases(std::string_view form) const;
  // Sense-tagged occurrences over all parts of speech (0 when unknown).
  int Tagged(std::string_view word) const;

 private:
  struct Lemma {
    std::array<long, 4> first_offset{-1, -1, -1, -1};  // noun, verb, adj, adv
    std::array<int, 4> tagged{0, 0, 0, 0};
  };
  bool HasPart(std::string_view word, int part) const;
  bool loaded_ = false;
  bool ok_ = false;
  std::vector<EnglishWord> candidates_;
  std::unordered_map<std::string, Lemma> index_;
  std::array<std::string, 4> data_;  // data.noun, data.verb, data.adj, data.adv
  std::unordered_map<std::string, std::vector<std::string>> exceptions_;  // form -> words
};

// FNV-1a, 64 bits: a fixed hash for deterministic choices and change stamps.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t seed = 1469598103934665603ULL);

}  // namespace builder
