// Dictation: the sentences of a reading lesson heard one by one and typed
// in the small pane Rviet. Every key is checked at once against the next
// character of the sentence: a right key writes that character (in the
// sentence's own case), a wrong key flashes the pane red and plays the
// sentence again, and a finished sentence moves on to the next. The
// sentence's translation stands in the hint box RHDBT above. While a
// dictation runs the list pane R1 is disabled and DictationBusy is set.
//
// Only letters, digits, blanks, commas, apostrophes and hyphens are asked
// for; a blank typed where a comma or hyphen is expected counts as that
// character, and a "." is added when the sentence is complete.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// The dictation's own state, one instance per run. ExpectedText and DictPos
// are program-wide (the look-up's focus return reads them).
struct DictationVars {
  std::int32_t MatchedLen = 0;   // characters of ExpectedText typed right
  std::int32_t DictSentIdx = 0;  // the sentence dictated, 2 to SentenceCount - 1
  int HintRviet = 0;             // pointer state of Rviet, 0 when a dictation starts
};
DictationVars& Dictation();

// Starts the dictation of entry CurItem of the current reading list (a right
// click on its title). The tutorial lesson is never dictated.
void BatDauNgheViet();
// Opens and places Rviet, its red frame and the translation box.
void ShowRviet();
// Places the red frame Rnen3 behind Rviet.
void VienRviet();
// Empties Rviet for a new sentence.
void XoaRviet();
// Places the translation box RHDBT above Rviet.
void DatRHDBT();
// Writes LookupText into the translation box.
void ShowNghiaViet();
// Goes to the next (step > 0) or previous (step < 0) sentence, never before
// sentence 2; past the last sentence the dictation ends.
void GoiCauViet(int step);
// Cleans CurWord into the text to type (ExpectedText).
void LocCauViet();
// Checks one typed key: a one-character text, or "^" for "type the next
// character for me".
void KiemPhim(const Bytes& key);
// Flashes a pane red for 20 ms (the window waits).
void NhayDo(platform::RichTextBox& pane);
// Ends the dictation: the list pane R1 takes over again.
void ExitRviet();

}  // namespace lumeran
