// The hint box RHDBT of the exercise panes and the hover highlight: a word
// or part shown in another colour while the pointer rests on it.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Gives the highlighted text of the pane back its own colour.
void UnhighlightWord(platform::RichTextBox& rtb);
// Shows the base word of the blank at caret position pos of RDT in the
// message bar.
void ShowBaseWordPrompt(int pos);

}  // namespace lumeran
