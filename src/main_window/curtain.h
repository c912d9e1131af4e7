// The curtain transition: two translucent halves laid over a pane that has
// just opened, sliding apart from the middle.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Runs the transition over the pane, then gives the pane the focus.
void KeoMan(platform::RichTextBox& pane);

}  // namespace lumeran
