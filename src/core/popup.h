// The dictionary pop-up RHD: a rich-text pane shown next to the pointer with
// a dictionary entry (headword in bold red, blue "#" ranges, italic red "^"
// words, one sense per line) or a sentence's translation in a dark box sized
// to the sentence; and the red border Rnen behind it.
#pragma once

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Speaks the word, places the pop-up beside the pointer (right of and below
// it in the left and upper halves of the text area, left of and above it
// otherwise), fills it and shows it.
void ShowRHD(const Bytes& text);
// Empties RHD and renders the entry, or the sentence LookupText when there is
// one.
void FillRHD(const Bytes& text);
// Renders "headword~body" with the body's mark-up.
void RenderEntry(const Bytes& text);
// Renders LookupText in a dark box as wide as its first line.
void RenderSentence();
// Shows the pane and sets its height from its number of lines (13 lines or
// more get the height of 10).
void FitPaneHeight(platform::RichTextBox& pane);
// Makes RHD a little taller and shows the red border Rnen around it.
void ShowRnen();

}  // namespace lumeran
