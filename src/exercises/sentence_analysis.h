// Sentence analysis: the notes of an analysis lesson, one per segment of
// its text, shown when the learner right-clicks a segment in R2.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Loads the notes of record r (the list entry less 3) into the segments.
void LoadPTCau(int r);
// Analyses the segment under the caret of the pane.
void ClickPTCau(platform::RichTextBox& pane);

}  // namespace lumeran
