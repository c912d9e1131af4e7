// The dictation pane Rviet: every typed character goes to the check of the
// dictation, Right types the next character for the learner, Left plays the
// sentence again, Up and Down step between sentences, Esc closes the
// pop-ups one by one and then ends the dictation, and a click looks up a
// typed word without moving the typing position.
#pragma once

namespace lumeran {

void Rviet_DblClick();
void Rviet_KeyDown(int& key_code, int shift);
void Rviet_KeyPress(int& key_ascii);
void Rviet_KeyUp(int& key_code, int shift);
void Rviet_MouseDown(int button, int shift, double x, double y);
void Rviet_MouseMove(int button, int shift, double x, double y);
void Rviet_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
