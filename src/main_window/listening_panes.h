// The listening panes: the list pane RN1 (the nine listening lessons, or an
// exercise unit's exercises) and the listening question RN2. GoiRN2 opens
// the line at RN1's caret; the event procedures turn keys and clicks into
// the operations of the listening run and of the exercise engine.
//
// RN1 has no key help, no headword pane, no Ctrl look-up and leaves the
// clipboard alone; a click below its last line opens nothing and leaves the
// line chosen before. In RN2 a click on the right choice reveals the transcript
// (a point at the first try), a click anywhere else while it is hidden
// counts as a wrong answer (greying the wrong choice under the caret), the
// red "<Back>    <Next>" line steps through the items, a right press replays
// the sentence, and once the transcript is shown its words can be looked
// up.
#pragma once

namespace lumeran {

// Opens the list line at RN1's caret: a listening lesson, or a unit's
// exercise.
void GoiRN2();

void RN1_KeyDown(int& key_code, int shift);
void RN1_KeyPress(int& key_ascii);
void RN1_MouseDown(int button, int shift, double x, double y);
void RN1_MouseUp(int button, int shift, double x, double y);

void RN2_DblClick();
void RN2_KeyDown(int& key_code, int shift);
void RN2_KeyPress(int& key_ascii);
void RN2_KeyUp(int& key_code, int shift);
void RN2_MouseDown(int button, int shift, double x, double y);
void RN2_MouseMove(int button, int shift, double x, double y);
void RN2_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
