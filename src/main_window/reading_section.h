// Into and out of a reading list and its lessons: the list pane R1 of the
// reading (1), sentence-analysis (5) and speaking (7) sections, and the
// lesson pane R2 opened from it.
#pragma once

namespace lumeran {

// Opens the list of the section the button chose (SetIndexFiles done),
// with the caret back on the entry read last.
void BatdauBut();
// Opens entry CurItem of the list in R2.
void GoiR2();
// Closes the lesson and selects its entry in the list again.
void ExitR2();
// Leaves the list: its caret is saved and the focus goes back to the
// section's button.
void ExitR1();

}  // namespace lumeran
