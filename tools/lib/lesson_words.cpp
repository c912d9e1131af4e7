/*
 * Answers two questions about a lesson for the tutor's look-up. The constructor indexes headword
 * lines once. Lookup runs the shared look-up steps over that index through a search callback.
 * ClickableEnglishWords splits lesson text the way the pane selects words and keeps the cleaned
 * English ones.
 */
#include "lib/lesson_words.h"

#include <unordered_set>

#include "core/clean_word.h"
#include "core/word_lookup.h"
#include "platform/vbrt.h"

namespace builder {

LookupOracle::LookupOracle(const std::vector<Bytes>& lines) {
  for (const Bytes& line : lines) lumeran::AddHeadwordLine(index_, starts_, line);
  // Called once, after every line has been added, to close the index before any look-up.
  lumeran::EndHeadwordLines(index_, starts_);
}

LookupOracle::Result LookupOracle::Lookup(const Bytes& word) const {
  long slot = 0;
  const lumeran::LookupFind f = lumeran::FollowLookupSteps(word, [&](const Bytes& form) {
    // As FindWord: the form lower-cased; an empty one finds nothing.
    const Bytes w = platform::LCase(form);
    if (w.empty()) return false;
    const lumeran::IndexSearch s = lumeran::SearchMainIndex(index_, starts_, w);
    // The callback may run once per step, so slot holds the result of the last call; a miss resets
    // it to 0.
    slot = s.found ? s.match : 0;
    return s.found;
  });
  return {f.step, f.form, f.step == Via::kNone ? 0 : slot};
}

std::vector<Bytes> ClickableEnglishWords(const Bytes& text) {
  // Where the lesson pane's word selection stops, both ways.
  static const Bytes kStops = Bytes("<>,;:.?! \r\t") + '\x93' + '\x94' + '\xA0';
  std::vector<Bytes> words;
  std::unordered_set<Bytes> seen;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = text.find_first_not_of(kStops, i);
    if (start == Bytes::npos) break;
    std::size_t end = text.find_first_of(kStops, start);
    if (end == Bytes::npos) end = text.size();
    const Bytes token = text.substr(start, end - start);
    i = end;
    bool foreign = false;
    Bytes spoken;
    for (char ch : token) {
      const auto c = static_cast<unsigned char>(ch);
      // One such byte marks the whole token foreign, so "3rd" or "café" is dropped even though its
      // letters were still collected.
      if (c >= 0x80 || (c >= '0' && c <= '9')) foreign = true;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == ' ' || c == '\'' || c == '-')
        spoken += ch;
    }
    if (foreign) continue;
    const Bytes w = lumeran::CleanWord(spoken);
    if (w.empty() || !lumeran::IsEnglishWord(w)) continue;
    // insert() reports true only for a first sighting, so a repeated word keeps its first
    // position.
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
}

}  // namespace builder
