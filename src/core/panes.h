// Pane services: a section's pane shown centred in its frame and hidden
// again, the Esc chain that closes the topmost pop-up before a pane may be
// left, and two pointer moves to fixed points.
#pragma once

namespace platform {
class Frame;
class RichTextBox;
}  // namespace platform

namespace lumeran {

// Shows the pane at the centre of the window inside its frame (a border of
// 1 % of the screen on every side) and gives it the focus when it can take
// it. Callers set the frame's caption and colour and fill the pane.
void OpenPane(platform::RichTextBox& pane, platform::Frame& frame);
// Takes the message bar and the dictionary pop-up down, then hides the pane
// and its frame.
void ClosePane(platform::RichTextBox& pane, platform::Frame& frame);
// Closes the first visible item of the Esc chain (word order, message bar,
// headword pane, topic, hint box, pop-up, find the error, multiple choice,
// fill-in) and returns True, or returns False when none is visible; the pane
// gets the focus back either way. A pane leaves its section only on False.
bool CloseTopPopup(platform::RichTextBox& pane);
// Puts the pointer on the park point of the screen's width tier.
void ParkCursor();
// Whether the pointer still rests on the park point, where the program put it.
bool PointerParked();
// A right click near the window's top-left corner, left of every pane, the
// pointer then parked.
void RightClickAside();

}  // namespace lumeran
