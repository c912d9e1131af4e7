// Routines shared by the question panes of the exercises.
#pragma once

namespace lumeran {

// Puts the program's title back into the window caption.
void RestoreCaption();

}  // namespace lumeran
