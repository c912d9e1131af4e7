// The sound settings pane RAmthanh: sound on or off and the speech speed.
#pragma once

namespace lumeran {

// Builds the pane and marks the current choices (the pane is already open).
void ShowAmThanhSettings();

}  // namespace lumeran
