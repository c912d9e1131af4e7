// Fill-in questions in the pane RDT: sentences with blanks ("*answer_" in the
// question text, drawn as underscores) that the learner types over and
// grades with Enter.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Cuts the question part of ItemText off its option part (ItemText keeps the
// options), puts it into CodeMask and DisplayText and draws the blanks of
// DisplayText as underscores.
void SplitFillInText();
// Writes the question into RDT and prepares its blanks and hints.
void ShowFillInQuestion();

}  // namespace lumeran
