// The hint box RHDBT of the exercise panes and the hover highlight.
//
// The box shows either the general hint of a question (light text on dark
// blue, centred on the screen) or the hint of one blank (black on the
// system's tooltip colour) with its mark-up: "&" blue runs, "#" red runs and
// references to structure topics (the backtick mark, italic blue, opened by a
// click). A graded blank that is clicked shows its right answer in bold in
// the pane itself (the hover highlight); for questions with base words the
// message bar shows the base word of the blank under the caret.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Places the box over rtb near the pointer (MouseX, MouseY), fills it with
// text (a blank's hint, shown only once the question is graded) or, for an
// empty text, the general hint, and shows it. With nothing to show the box
// stays as it was.
void ShowHint(const Bytes& text, platform::RichTextBox& rtb);
// The hint of the blank at pos (caret + 1) of rtb, blank 1's when it has
// none, and its right answer highlighted in bold blue.
void HoverBlank(std::int32_t pos, platform::RichTextBox& rtb);
// Empties the box and writes the general hint or a blank's hint.
void FillHintBox(const Bytes& text, platform::RichTextBox& rtb);
// Writes the general hint, the box as wide as its longest estimated line and
// centred on the screen.
void ShowGeneralHint(platform::RichTextBox& rtb);
// Writes a blank's hint with its mark-up and records its topic references
// in HintRefs. text loses its first character and surrounding blanks.
void FormatBlankHint(Bytes& text);
// The box's height from its number of lines (13 or more get the height of
// 10); a general hint is centred across the screen.
void FitHintBox();
// The box's top and height from the pointer.
void PlaceHintVertically();
// Keeps the box and its frame inside the window and, over a question, in
// free room clear of the whole question (below its "<Back>    <Next>" line
// or above its first line) wherever there is such room; otherwise clear of
// the paragraph (or at least the line) clicked in rtb and of rtb's
// "<Back>    <Next>" line wherever there is room for that. The box stays
// where it was put when that is clear, otherwise it moves to the nearest
// clear place.
void KeepHintOnScreen(platform::RichTextBox& box, platform::RichTextBox& rtb);
// Gives the focus back to the pane whose hint the box showed, when that pane
// is on show, or to a topic opened from the hint while it stands over that
// pane (a failure is ignored).
void FocusHintOwner();
// Shows the answer of the graded blank at pos in place of its text, bold in
// `colour`; pos becomes the blank's start.
void HighlightAnswerAt(std::int32_t& pos, Color colour, platform::RichTextBox& rtb);
// Removes the hover highlight: in the fill-in pane only its bold, elsewhere
// the earlier text comes back in its colour.
void UnhighlightWord(platform::RichTextBox& rtb);
// Removes the bold of the highlight in the fill-in pane; the answer stays.
void UnhighlightRDT(platform::RichTextBox& rtb);
// Shows the base word of the blank at pos (caret + 1) of RDT in the
// message bar.
void ShowBaseWordPrompt(std::int32_t pos);

}  // namespace lumeran
