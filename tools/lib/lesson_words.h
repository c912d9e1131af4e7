// The English words of a lesson and whether the tutor's look-up can serve
// them: the words a learner can click, taken as the lesson pane takes them,
// and the three steps of the look-up (the word as it is, its base form, ever
// shorter prefixes down to two characters) run over the main dictionary's
// headword lines with the program's own index, steps and search.
#pragma once

#include <vector>

#include "core/dictionaries.h"
#include "core/word_lookup.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

class LookupOracle {
 public:
  // The headword lines in slot order (line i = slot i), indexed as the
  // start-up indexes them. Every line is taken to carry its entry (the main
  // dictionary's own checks see to that).
  explicit LookupOracle(const std::vector<Bytes>& headword_lines);

  using Via = lumeran::LookupStep;
  struct Result {
    Via via = Via::kNone;
    Bytes form;     // the form the pop-up would show
    long slot = 0;  // the slot whose entry it would show (0 for none)
  };
  // The look-up of a clicked word (already cleaned, as the pane hands it on):
  // the program's own steps over the program's own search.
  Result Lookup(const Bytes& word) const;

 private:
  lumeran::DictIndexTable index_;
  lumeran::LetterStarts starts_{};
};

// The words of a lesson text (its pane text, markers as the character 160)
// that the tutor would look up when clicked: split where the lesson pane's
// word selection stops, reduced to the characters it speaks, cleaned;
// words with a non-ASCII letter or a digit, and the Vietnamese syllables the
// tutor never looks up, are left out. Each word once, in order.
std::vector<Bytes> ClickableEnglishWords(const Bytes& item_text);

}  // namespace builder
