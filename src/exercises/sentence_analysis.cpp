#include "exercises/sentence_analysis.h"

namespace lumeran {

// Built with the sentence analysis.
void LoadPTCau(int /*r*/) {}

// Built with the sentence analysis.
void ClickPTCau(platform::RichTextBox& /*pane*/) {}

}  // namespace lumeran
