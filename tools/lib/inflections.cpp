#include "lib/inflections.h"

#include <algorithm>
#include <string_view>

namespace builder {

namespace {

bool IsVowel(const Bytes& w, std::size_t i) {
  const char c = w[i];
  if (c == 'u' && i > 0 && w[i - 1] == 'q') return false;  // the "u" of "qu" is part of the consonant
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool PlainWord(const Bytes& w) {
  return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool EndsWith(const Bytes& w, std::string_view end) {
  return w.size() >= end.size() && std::string_view(w).substr(w.size() - end.size()) == end;
}

// Groups of vowels, a final silent "e" not counted: the syllables as far as
// the spelling shows them.
int Syllables(const Bytes& w) {
  int groups = 0;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (IsVowel(w, i) && (i == 0 || !IsVowel(w, i - 1))) ++groups;
  if (groups > 1 && w.back() == 'e' && !IsVowel(w, w.size() - 2)) --groups;
  return groups;
}

// Ends in one consonant after one vowel, the consonant not w, x or y (stop,
// quiz, begin, visit; not look, fix, stay).
bool EndsConsonantVowelConsonant(const Bytes& w) {
  const std::size_t n = w.size();
  const char last = w[n - 1];
  if (IsVowel(w, n - 1) || last == 'w' || last == 'x' || last == 'y') return false;
  if (!IsVowel(w, n - 2)) return false;
  return n == 2 || !IsVowel(w, n - 3);
}

}  // namespace

std::vector<Bytes> RegularInflections(const Bytes& w, const WordClass& c) {
  std::vector<Bytes> out;
  if (!PlainWord(w) || (!c.noun && !c.verb)) return out;
  auto add = [&out](Bytes form) {
    if (std::find(out.begin(), out.end(), form) == out.end()) out.push_back(std::move(form));
  };
  const std::size_t n = w.size();
  const bool y_after_consonant = w.back() == 'y' && !IsVowel(w, n - 2);
  const bool cvc = EndsConsonantVowelConsonant(w);
  const bool one_syllable = Syllables(w) == 1;
  const Bytes stem_y = w.substr(0, n - 1);
  const Bytes doubled = w + w.back();
  // Endings after which a doubled consonant may come: every one for a word
  // of one syllable ("stopped"), both spellings for a longer one.
  auto add_doubling = [&](const char* ending) {
    if (cvc) add(doubled + ending);
    if (!cvc || !one_syllable) add(w + ending);
  };

  // -s / -es / -ies.
  if (y_after_consonant) {
    add(stem_y + "ies");
  } else if (EndsWith(w, "s") || EndsWith(w, "z")) {
    add(w + "es");  // buses, and busses beside it
    if (cvc) add(doubled + "es");
  } else if (EndsWith(w, "x") || EndsWith(w, "ch") || EndsWith(w, "sh")) {
    add(w + "es");
  } else if (EndsWith(w, "o")) {
    add(w + "s");
    add(w + "es");
  } else {
    add(w + "s");
  }
  if (!c.verb) return out;

  // -ing.
  if (EndsWith(w, "ie")) {
    add(w.substr(0, n - 2) + "ying");
  } else if (w.back() == 'e' && n > 2 && !EndsWith(w, "ee") && !EndsWith(w, "oe") && !EndsWith(w, "ye")) {
    add(stem_y + "ing");
  } else {
    add_doubling("ing");
  }

  // -ed.
  if (w.back() == 'e') {
    add(w + "d");
  } else if (y_after_consonant) {
    add(stem_y + "ied");
  } else {
    add_doubling("ed");
  }
  return out;
}

WordClass ClassOf(const Bytes& word, const EnglishLexicon& english) {
  WordClass c;
  if (!PlainWord(word)) return c;
  c.noun = english.IsNoun(word);
  c.verb = english.IsVerb(word);
  return c;
}

namespace {

// The words a form could be a regular inflection of, by its spelling: the
// form with an ending taken off, and an "e", "y" or "ie" put back.
std::vector<Bytes> PossibleBases(const Bytes& form) {
  std::vector<Bytes> bases;
  for (std::size_t cut = 1; cut <= 4 && cut + 2 <= form.size(); ++cut) {
    const Bytes stem = form.substr(0, form.size() - cut);
    for (const char* back : {"", "e", "y", "ie"}) bases.push_back(stem + back);
  }
  return bases;
}

}  // namespace

std::unordered_set<Bytes> FormsOfOurWords(const std::vector<Bytes>& own_keys, const EnglishLexicon& english) {
  const std::unordered_set<Bytes> own(own_keys.begin(), own_keys.end());
  std::unordered_set<Bytes> forms;
  for (const Bytes& word : own_keys) {
    for (Bytes& form : RegularInflections(word, ClassOf(word, english))) {
      if (own.count(form) || forms.count(form)) continue;
      bool another = false;
      for (const std::string& base : english.ExceptionBases(form))
        if (base != word && !own.count(base)) another = true;
      for (const Bytes& base : PossibleBases(form)) {
        if (another) break;
        if (base == word || own.count(base)) continue;
        const std::vector<Bytes> of_base = RegularInflections(base, ClassOf(base, english));
        another = std::find(of_base.begin(), of_base.end(), form) != of_base.end();
      }
      if (!another) forms.insert(std::move(form));
    }
  }
  return forms;
}

}  // namespace builder
