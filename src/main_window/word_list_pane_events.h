// The learner's word list pane Rchon: its key and mouse procedures, the way
// out of the section, and the delete of the list lines the learner has
// dragged over (their numbers and part of a word), after a question.
#pragma once

#include "core/globals.h"

namespace lumeran {

void Rchon_KeyDown(int& key_code, int shift);
void Rchon_KeyPress(int& key_ascii);
void Rchon_KeyUp(int& key_code, int shift);
void Rchon_MouseDown(int button, int shift, double x, double y);
void Rchon_MouseMove(int button, int shift, double x, double y);
void Rchon_MouseUp(int button, int shift, double x, double y);
void Rchon_DblClick();
void Rchon_SelChange();

// Leaves the word list: the pane and its frame close, the lists are loaded
// afresh next time and the focus goes back to the word-list button.
void ExitRChon();

// Whether the selection s asks for a delete: not after a double click, and
// only when it holds a digit of a line's number and part of a word, whatever
// the word's letters.
bool KiemTraXoaTuVung(const Bytes& s);
// Asks whether to delete the selected lines (No is the default) and on Yes
// removes them, rewrites "\data.c" and redraws the list, or leaves the
// section when no word remains.
void XoaTuVung();

}  // namespace lumeran
