// The English words of a lesson and whether the tutor's look-up can serve
// them: the words a learner can click, taken as the lesson pane takes them,
// and the three steps of the look-up (the word as it is, its base form, ever
// shorter prefixes down to two characters) run over the main dictionary's
// headword lines with the program's own cleaning, base-form rules and
// search.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

namespace builder {

using platform::Bytes;

class LookupOracle {
 public:
  // The headword lines in slot order (line i = slot i), as the start-up
  // reads them.
  explicit LookupOracle(const std::vector<Bytes>& headword_lines);

  enum class Via { kExact, kBaseForm, kPrefix, kNone };
  struct Result {
    Via via = Via::kNone;
    Bytes form;  // the form the pop-up would show
  };
  // The look-up of a clicked word (already cleaned, as the pane hands it on).
  Result Lookup(const Bytes& word) const;

 private:
  bool Find(const Bytes& w) const;
  std::vector<Bytes> cleaned_;
  std::array<long, 28> start_{};
};

// The words of a lesson text (its pane text, markers as the character 160)
// that the tutor would look up when clicked: split where the lesson pane's
// word selection stops, reduced to the characters it speaks, cleaned;
// words with a non-ASCII letter or a digit, and the Vietnamese syllables the
// tutor never looks up, are left out. Each word once, in order.
std::vector<Bytes> ClickableEnglishWords(const Bytes& item_text);

}  // namespace builder
