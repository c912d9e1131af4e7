// The learner's word list as the pane Rchon shows it: one numbered line per
// chosen word (" n", two Tabs, the word, CR), a click on a line looking the
// word up and a double click showing the sentence it came from.
#pragma once

namespace lumeran {

// Writes the numbered list into Rchon (also into ItemText), caret at the
// start.
void ShowChosenWords();
// A click on a line: its word is selected and its dictionary entry shown.
void ClickChosenList();
// A double click on a line: the sentence the word came from is shown in the
// pop-up with the word in red.
void PickChosenEntry();

}  // namespace lumeran
