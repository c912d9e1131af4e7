// The event procedures of the sound settings pane RAmthanh and the method
// that leaves it. The pane's content and choices are the core's sound
// settings; a choice is kept in memory and written to "\data.Kcu" only when
// the pane is left with Esc.
#pragma once

namespace lumeran {

// Writes the sound switch (record 2) and the speed level (record 4), closes
// the pane and gives the focus back to the sound settings button. When the
// settings file refuses a write, nothing more is written and the choices
// hold for this run only.
void ExitRAmThanh();

// F2 with the message bar hidden: the pane's key help (it has none to show).
void RAmthanh_KeyDown(int& key_code, int shift);
// Esc leaves the pane.
void RAmthanh_KeyPress(int& key_ascii);
// A left click applies the item under the caret.
void RAmthanh_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
