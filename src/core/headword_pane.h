// The headword pane RTD: every headword of the main dictionary in one
// pane, opened by typing a letter in a pane that allows it, with type-ahead
// that follows the typed word.
#pragma once

#include "core/globals.h"

namespace lumeran {

// Opens the headword pane over the central text area and feeds it the
// first typed character.
void GoiRTD(const Bytes& key);

}  // namespace lumeran
