#include "exercises/hint_box.h"

namespace lumeran {

// Built with the hint box.
void UnhighlightWord(platform::RichTextBox& /*rtb*/) {}

// Built with the hint box.
void ShowBaseWordPrompt(int /*pos*/) {}

}  // namespace lumeran
