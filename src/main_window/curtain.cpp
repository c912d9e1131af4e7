#include "main_window/curtain.h"

namespace lumeran {

// Built with the curtain transition.
void KeoMan(platform::RichTextBox& /*pane*/) {}

}  // namespace lumeran
