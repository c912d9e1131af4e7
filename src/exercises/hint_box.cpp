#include "exercises/hint_box.h"

namespace lumeran {

// Built with the hint box.
void UnhighlightWord(platform::RichTextBox& /*rtb*/) {}

}  // namespace lumeran
