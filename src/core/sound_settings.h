// The sound settings pane RAmthanh: a small menu to switch the sound on or
// off and to choose the reading speed 1 to 10. One left click applies an
// item at once (marked red, the other choice of its group black); with the
// sound on, every applied choice speaks a sample sentence at the chosen
// speed. The choices reach "\data.Kcu" only when the pane is left.
//
// The pane's items, in the order they are written (their ends in
// ItemEnd(1..15), the pane's text in ItemText, for the item search):
//   1 the bold header, 2 sound on, 3 sound off (same line), 4 the bold speed
//   heading, 5..14 the speeds 1..10 (one line), 15 the closing line.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

struct SoundSettingsVars {
  std::int16_t AmThanhItemCount = 0;
};
SoundSettingsVars& SoundSettings();

// The sentence spoken after a choice, at the chosen speed.
inline constexpr const char* kSoundSample = "Welcom to lumeran 2.4";

// Builds the pane and marks the current choices (the pane is already open).
void ShowAmThanhSettings();
// Selects the item at the caret (without its Tab and the character after
// it) and sets CurItem; a bold header or heading selects nothing (CurItem 1).
void LocateAmThanhItem();
// Applies item CurItem: the sound switched on or off, or a speed chosen.
void ApplySoundChoice();

}  // namespace lumeran
