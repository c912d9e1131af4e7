// The menu buttons' hover animation.
#pragma once

namespace platform {
class CommandButton;
}

namespace lumeran {

// Plays the looping picture animation of a button while the pointer rests
// on it. Built with the animation itself; until then it shows nothing.
void AnimateBut(platform::CommandButton& button);

}  // namespace lumeran
