// The word-order exercise in the pane Rxep.
#pragma once

namespace lumeran {

// Leaves the exercise (Esc, through the Esc chain of the panes).
void ExitRxep();

}  // namespace lumeran
