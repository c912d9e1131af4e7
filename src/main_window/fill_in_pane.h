// The fill-in pane RDT: typing over the blanks in overwrite mode, Enter to
// grade and then to go on, <Next> and <Back> by mouse, the base word of a
// blank in the message bar, the hints and right answers of graded blanks,
// word look-up by click or Ctrl, the key help and Esc. The pane's only edit
// of its own is Backspace's deletion, which the handler turns into an
// underscore put back in the blank.
#pragma once

namespace lumeran {

void RDT_KeyDown(int& key_code, int shift);
void RDT_KeyPress(int& key_ascii);
void RDT_KeyUp(int& key_code, int shift);
void RDT_MouseDown(int button, int shift, double x, double y);
void RDT_MouseMove(int button, int shift, double x, double y);
void RDT_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
