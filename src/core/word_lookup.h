// Word look-up: what happens when the learner clicks a word. Only English
// words are looked up; the main dictionary is searched for the word, then for
// its base form, then for ever shorter prefixes, and the entry found is shown
// in the pop-up RHD under the form that found it. A text a caller prepared in
// LookupResult (a sentence translation, a context sentence) is shown as it is.
//
// Also the closing of the pop-up and of the headword pane, and the return of
// the caret and focus to the pane the learner was working in.
#pragma once

#include <functional>

#include "core/globals.h"

namespace lumeran {

// Looks up CurWord (or shows a prepared LookupResult) and shows the pop-up.
void LookupWord();
// False for the Vietnamese syllables that are also English-looking words, for
// an empty text, and for any text with a character outside
// letters, comma, apostrophe, period, blank and hyphen.
bool IsEnglishWord(const Bytes& w);
// The lower-cased word with one ending replaced, each rule on the result of
// the one before and only on texts longer than 3: -ies -> -y, -ing -> -e,
// -ied -> -y.
Bytes BaseForm(Bytes word);
// How a look-up came to its entry.
enum class LookupStep { kNone, kExact, kBaseForm, kPrefix };
struct LookupFind {
  LookupStep step = LookupStep::kNone;
  Bytes form;  // the form that found it, shown in the pop-up; empty for none
};
// The forms a look-up of `word` tries, in order, until `found` accepts one:
// the word as it stands, its BaseForm, then the word and ever shorter
// prefixes of it down to two characters (a one-character word is tried once
// more, as it is). `found` is called for each form in that order, repeats
// included, so that a search with side effects leaves what LookupWord's
// leaves. The data builder runs the same steps over the lines it writes.
LookupFind FollowLookupSteps(const Bytes& word, const std::function<bool(const Bytes&)>& found);
// Shows the entry of the headword pane's slot RTDIndex under CurWord.
void LookupTyped();
// Stops speech and sound; a visible pop-up is taken down and the focus given
// back to the working pane.
void HideRHD();
// Stops the speech control, and a recording that is playing.
void StopSpeech();
// Caret and focus back to the first visible working pane (dictation, word
// order, hint box, exercise pane, word list, topic index, topic, list of a
// listening unit, reading list, lesson).
void RestoreFocus();
// Hides the headword pane and puts the title back in the caption.
void CloseRTD();

}  // namespace lumeran
