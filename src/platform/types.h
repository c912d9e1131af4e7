// Basic types shared by the platform and the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Text inside the program: bytes of the pane code page (or of the two-byte
// VNI scheme for the first nine button captions), one character per byte.
using Bytes = std::string;

// Colours are BGR numbers (&H750000 is dark blue), or system colours with the
// high bit set (&H80000013 and the like).
using Color = std::int32_t;

constexpr double kTwipsPerPixel = 15.0;

// Virtual-key codes of the keys the program names.
namespace vk {
constexpr int kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17,
              kMenu = 18, kEscape = 27, kSpace = 32, kPrior = 33, kNext = 34,
              kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
              kDown = 40, kDelete = 46, kF1 = 112, kF2 = 113, kF4 = 115,
              kF6 = 117, kF9 = 120;
}  // namespace vk

// Shift masks of key and mouse events.
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
// Mouse buttons.
constexpr int kLeftButton = 1, kRightButton = 2;

}  // namespace platform
