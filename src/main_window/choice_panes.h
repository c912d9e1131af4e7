// The multiple-choice pane RABCD and the find-the-error pane Rsai: a click
// on an option's label or inside a marked part answers, a right click shows
// the explanation of what stands under the pointer, a click on any other
// word looks it up; <Next> and <Back>, Ctrl for the second dictionary, F2
// for the key help and Esc to leave. Neither pane edits its text; neither
// empties the clipboard.
#pragma once

namespace lumeran {

void RABCD_KeyDown(int& key_code, int shift);
void RABCD_KeyPress(int& key_ascii);
void RABCD_KeyUp(int& key_code, int shift);
void RABCD_MouseDown(int button, int shift, double x, double y);
void RABCD_MouseMove(int button, int shift, double x, double y);
void RABCD_MouseUp(int button, int shift, double x, double y);

void Rsai_KeyDown(int& key_code, int shift);
void Rsai_KeyPress(int& key_ascii);
void Rsai_KeyUp(int& key_code, int shift);
void Rsai_MouseDown(int button, int shift, double x, double y);
void Rsai_MouseMove(int button, int shift, double x, double y);
void Rsai_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
