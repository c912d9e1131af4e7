// The reading lists: the list pane R1 of the reading, analysis and speaking
// sections, and the paragraph indent shared by every list and question pane.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Selects the line under the caret of a list pane and sets CurItem.
void SelectListLine(platform::RichTextBox& pane);
// The paragraph indent at the pane's selection that list and question texts
// are written with; callers empty the pane, call this, then write.
void SetListIndent(platform::RichTextBox& pane);

}  // namespace lumeran
