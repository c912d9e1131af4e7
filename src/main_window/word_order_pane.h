// The word-order pane Rxep: a right click carries the word under the
// pointer to the end of the sentence's correct beginning, Enter shows the
// answer and then sets the next sentence, <Next> and <Back> go to another
// sentence, F6 switches the word line on and off, and a left click on the
// word line or the answer looks the word up. Typed letters open the
// headword pane; of the typed characters only a blank reaches the pane.
#pragma once

namespace lumeran {

// Opens the exercise on the open lesson's sentences in Frame3, from
// sentence 1.
void GoiRxep();

void Rxep_DblClick();
void Rxep_KeyDown(int& key_code, int shift);
void Rxep_KeyPress(int& key_ascii);
void Rxep_KeyUp(int& key_code, int shift);
void Rxep_MouseMove(int button, int shift, double x, double y);
void Rxep_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
