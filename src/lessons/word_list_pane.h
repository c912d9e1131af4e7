// The learner's word list as the pane Rchon shows it: one numbered line per
// chosen word.
#pragma once

namespace lumeran {

// Writes the numbered list into Rchon.
void ShowChosenWords();

}  // namespace lumeran
