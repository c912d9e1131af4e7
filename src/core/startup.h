// The start-up: Main, the size presets, the button fonts, the pointer spots
// of the button columns and the caption setter.
#pragma once

#include "core/globals.h"

namespace lumeran {

// The program's entry point: runs every start-up step in order and returns
// when the hover animation of the first button returns.
void Main();

// Sets the size presets from the screen width tier and pads the caption.
void SetScreenMetrics();
// The menu buttons' font: "Vni-centur" at ButtonFontSize.
void SetButFonts();
// The pointer spots of the two button columns (screen pixels).
void SetCursorSpots();
// Empties the window caption, then sets it to s.
void SetCaption(const Bytes& s);

// The layout values of the start-up, from ScreenW and ScreenH (also used by
// tests to check the figures for any screen).
void ComputeTextArea();

// Before anything opens a file: the main dictionary must be in the folder.
// Otherwise a message names the folder and the missing file and the program
// ends with a non-zero status, having created nothing.
void RequireMainDictionary();

}  // namespace lumeran
