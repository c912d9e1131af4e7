// The word-order exercise in the pane Rxep.
#pragma once

namespace lumeran {

// Leaves the exercise (Esc, through the Esc chain of the panes).
void ExitRxep();
// Opens the exercise on the open lesson's sentences in Frame3.
void GoiRxep();

}  // namespace lumeran
