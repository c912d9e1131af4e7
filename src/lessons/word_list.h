// The learner's word list "\data.c", shown in the pane Rchon.
#pragma once

#include "core/globals.h"

namespace lumeran {

// Makes the entry on the caret's line of Rchon current and selects its word.
void SelectChosenLine();
// Shows a chosen word's context sentence in the pop-up RHD.
void ShowChosenContext(const Bytes& text);

}  // namespace lumeran
