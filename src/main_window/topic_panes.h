// The structure-topic section's panes: the topic index RVP1 (Frame1) and one
// topic in RVP2 (Frame2). Their key and mouse procedures, the opening of a
// topic over the index and the ways back to the index and to the menu.
//
// The index has a marking mode: a right click on a markable topic's line
// marks it (blue) for an exercise; while any topic is marked, left clicks
// toggle marks instead of opening topics, Enter starts the exercise of the
// marked topics and Esc clears every mark.
#pragma once

namespace lumeran {

// Opens topic CurItem in RVP2 over the index, behind the curtain.
void GoiRVP2();
// Leaves the section: the focus goes back to the structure button.
void ExitRVP1();
// Closes the topic (when one is shown) and selects its line in the index.
void ExitRVP2();

void RVP1_KeyDown(int& key_code, int shift);
void RVP1_KeyPress(int& key_ascii);
void RVP1_KeyUp(int& key_code, int shift);
void RVP1_MouseMove(int button, int shift, double x, double y);
void RVP1_MouseUp(int button, int shift, double x, double y);

void RVP2_Change();
void RVP2_KeyDown(int& key_code, int shift);
void RVP2_KeyPress(int& key_ascii);
void RVP2_KeyUp(int& key_code, int shift);
void RVP2_MouseMove(int button, int shift, double x, double y);
void RVP2_MouseUp(int button, int shift, double x, double y);

}  // namespace lumeran
