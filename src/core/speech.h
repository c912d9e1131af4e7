// Speech: the voice probe, the speaking of CurWord (or the recorded segment
// of the selected sentence), and the pointer rules that take the dictionary
// pop-up RHD and the hint box RHDBT down once the pointer has moved away.
//
// The pointer has left the square around its anchor (MouseX, MouseY) when it
// lies more than MoveTolerance twips from it along either axis.
#pragma once

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Selects voices 1, 2, ... up to 100 until the first is refused; VoiceCount
// becomes the last accepted number (1 when even voice 1 is refused).
void FindLastVoice();

// Whether the voice may speak a text: letters, blanks, digits and plain
// punctuation only (no double quote, no Vietnamese letters).
bool IsSpeakable(const Bytes& text);

// Stops what is speaking or playing, then, with the sound on and a CurWord
// made only of letters, blanks, digits and plain punctuation: plays the
// segment of sentence AudioSentenceNo when a recorded lesson's sentence is
// selected (sentence 1, the title, has none), otherwise speaks CurWord in
// lower case, twice when it is shorter than 15 characters. Returns at once.
void SpeakWord();

// The pointer moved over the pane to (x, y) twips: once it has left the
// square, a pop-up shown for CurWord is taken down (not while Ctrl or Space
// holds a look-up) and the caret goes back to CaretPos. LookupResult is
// always emptied.
void HoverLeaveRHD(platform::RichTextBox& pane, double x, double y);
// The same for the hint box and the hover highlight of the exercise panes
// and the lesson: once the pointer has left the square, the box goes down
// and the highlight (the bold part in the find-the-error pane) is removed.
void HoverLeaveRHDBT(platform::RichTextBox& pane, double x, double y);
// Stops speech; a visible hint box gets its usual background back and goes
// down with its red frame.
void HideRHDBT();
// Enlarges the pop-up to the size and place of a section pane and gives it
// the focus; a sentence pop-up (dark background) stays as it is.
void ExpandRHD();

}  // namespace lumeran
