// The hint box RHDBT of the exercise panes and the hover highlight: a word
// or part shown in another colour while the pointer rests on it.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Gives the highlighted text of the pane back its own colour.
void UnhighlightWord(platform::RichTextBox& rtb);

}  // namespace lumeran
