// The read-aloud of the lesson pane: every sentence from the caret on,
// spoken in turn with its translation shown, until Esc.
#pragma once

namespace lumeran {

// Runs the read-aloud on R2 and returns when it is stopped.
void ReadAloudR2();

}  // namespace lumeran
