// The menu buttons' hover animation: while the pointer rests on a button,
// the button takes the focus and plays a looping picture sequence, yielding
// to the message loop before every picture so the window keeps working.
// The yield waits for the next frame on the event loop: a menu left idle
// with a focused button must not keep a processor busy.
#pragma once

#include "core/globals.h"

namespace platform {
class CommandButton;
}

namespace lumeran {

// The module's variables: the button animated last and how far it got.
struct HoverVars {
  int AnimButNo = 0;
  Bytes AnimButCaption;
  int AnimFrameCount = 0;
};

// The time from one picture to the next, spent in the event loop.
constexpr int kHoverFrameMs = 30;

// Shows animation picture k (1 to 14) on the button and repaints it.
void ShowButFrame(platform::CommandButton& button, int k);
// Gives every menu button but the one numbered `spared` its idle face.
void ResetButPictures(int spared);
// True when the focus left the animated button, or an arrow key is down.
bool ButAnimationMustStop();
// The animation of one button.
void AnimateBut(platform::CommandButton& button);

}  // namespace lumeran
