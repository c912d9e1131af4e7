// The curtain transition: two translucent halves laid over a pane that has
// just opened, sliding apart from the middle.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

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
