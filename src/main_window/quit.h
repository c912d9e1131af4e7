// Leaving the program: the quit question behind Esc on a menu button, the
// window's close request, and the shared yes/no question.
#pragma once

#include "core/globals.h"

namespace lumeran {

// Shows a yes/no question titled with the trimmed caption; the default
// answer is Yes when `default_answer` is "yes" (any case), else No. True on Yes.
bool AskYesNo(const Bytes& prompt, const Bytes& default_answer);

// Esc on a menu button: with no section open, asks whether to quit and on
// Yes writes the run counter and ends the program.
void ExitChuongTrinh();

// The close request of the window: closes at once while a section is open;
// otherwise asks, and sets cancel on No.
void E_QueryUnload(bool& cancel);

}  // namespace lumeran
