// Multiple choice in the pane RABCD: a sentence with a gap and four options
// (a) to (d); a click on an option's label answers.
#pragma once

namespace lumeran {

// Fills BaseWords(1 to 4) with the options of ItemText (its option part)
// and RightAnswer with the answer letter.
void ParseABCD();
// Writes the question into RABCD and builds CodeMask.
void ShowABCD();

}  // namespace lumeran
