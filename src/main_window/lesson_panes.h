// The key and mouse procedures of the two reading panes: the list pane R1
// (titles under their headings) and the lesson pane R2 (the open lesson),
// in the reading, sentence-analysis and speaking sections. Both panes are
// read-only: every typed character is consumed here. No KeyDown code is
// consumed, so the pane's own arrow and paging moves follow the handler.
#pragma once

namespace lumeran {

// ---- the list pane R1 ----
void R1_KeyDown(int& key_code, int shift);
void R1_KeyPress(int& key_ascii);
void R1_KeyUp(int& key_code, int shift);
void R1_MouseMove(int button, int shift, double x, double y);
void R1_MouseUp(int button, int shift, double x, double y);

// ---- the lesson pane R2 ----
void R2_Click();
void R2_DblClick();
void R2_KeyDown(int& key_code, int shift);
void R2_KeyPress(int& key_ascii);
void R2_KeyUp(int& key_code, int shift);
void R2_MouseDown(int button, int shift, double x, double y);
void R2_MouseMove(int button, int shift, double x, double y);
void R2_MouseUp(int button, int shift, double x, double y);
void R2_SelChange();

// Word-wise caret moves of R2 before the pane's own Right / Left move:
// together they land on the start of the next word (past punctuation and
// sentence markers) or of the current or previous word.
void seekPhaiR2();
void seekTraiR2();

// Whether the caret of R1 stands on an entry line (not a heading): by the
// heading colour when the whole list is bold, by the bold attribute
// otherwise.
bool IsEntryLineAtCaret();

}  // namespace lumeran
