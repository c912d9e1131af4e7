// The eighteen menu buttons: the pointer follows a focus moved by the arrow
// keys, the pointer resting on a button animates it, Esc quits, and a click
// opens the button's section.
#pragma once

namespace lumeran {

// A point in program screen pixels.
struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Whether the screen is one of the three the pointer spots of the button
// columns were tuned to (640 x 480, 800 x 600, 1024 x 768 pixels).
bool IsDesignedScreen();
// Where the pointer goes when an arrow key brings the focus to button n:
// the column's spot on a designed screen, the button's centre elsewhere.
ScreenPoint ButtonSpot(int n);

// The event procedures of button n (1 to 18).
void MenuButton_GotFocus(int n);
void MenuButton_MouseMove(int n);
void MenuButton_KeyPress(int n, int& key_ascii);
void MenuButton_Click(int n);

}  // namespace lumeran
