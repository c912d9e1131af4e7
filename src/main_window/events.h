// The event procedures of the window's controls: each hands its event to the
// procedure of the module that serves the control.
#pragma once

namespace lumeran {

class FormE;

void ConnectEvents(FormE& e);

}  // namespace lumeran
