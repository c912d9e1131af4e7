// The curtain transition: two translucent halves laid over a pane that has
// just opened, sliding apart from the middle.
#pragma once

#include "platform/types.h"

namespace platform {
class CurtainPanel;
class RichTextBox;
}

namespace lumeran {

// What SetFormTrong's flags ask for: the colour key, the alpha.
constexpr int kLayeredColorKey = 1;
constexpr int kLayeredAlpha = 2;

// Makes a curtain half translucent: with kLayeredAlpha in the flags the
// whole panel shows at alpha (0 to 255) over the window. Our halves are
// painted in one colour, so a colour key (only ever 0) has nothing to cut
// out and is not applied. Returns non-zero, as the window call does on
// success.
int SetFormTrong(platform::CurtainPanel& panel, platform::Color color_key, int alpha, int flags);

// Runs the transition over the pane, then gives the pane the focus.
void KeoMan(platform::RichTextBox& pane);

// The transition itself: the halves FC1 (left) and FC2 (right) cover the
// pane at 100/255 opacity, stay 600 ms, then the left one shrinks towards
// the left while the right one moves off to the right, in steps that first
// grow and then stay even; both are unloaded, the pane gets the focus and a
// right click aside brings the pointer back to the park point. Blocks the
// user-interface thread throughout.
void KeoManNgang(platform::RichTextBox& pane);

}  // namespace lumeran
