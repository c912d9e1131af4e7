// The message bar RDOS, one line above the frame of the central text area:
// the key help of a pane (F2) and of the read-aloud (F9), moved to the top
// of the window at double height; the start hint that F2 shows the help; and
// the second dictionary's entry for the word at the caret while Ctrl is
// held. Also the timed messages, shown centred on the screen in the pop-up
// RHD with its red frame.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Puts the bar and the label L1 at their normal place and size: as wide as
// a pane's frame, ending where the frame begins.
void LayoutRDOS();
// Doubles the bar's height and moves it to the top of the window.
void RDOSToTop();
// Hides the bar at its normal place; the pane gets the focus back when it
// is visible.
void ExitRDOS(platform::RichTextBox& pane);
// Writes the pane's key help into the bar (blue, centred) and moves the bar
// to the top when there is any; the bar is not shown.
void WriteKeyHelp(platform::RichTextBox& pane);
// The pane's key help, shown when the pane has one.
void ShowHelpRDOS(platform::RichTextBox& pane);
// The key help of the read-aloud, with the pointer parked.
void ShowReadAloudHelp();
// Whether the pointer still rests where the read-aloud's help parked it,
// over the help: the move the window system reports for that park is not the
// learner's and leaves the help on show.
bool PointerParkedOnReadAloudHelp();
// The hint that F2 shows the key help, at the bar's normal place, on the
// first three calls of a run (only from the second start of the program on).
void ShowF2Hint();
// Ctrl held: the second dictionary's entry for the word at the pane's caret,
// head red, body black, <...> blue; "not found" when it has none.
void TraTuRDOS(platform::RichTextBox& pane);
// Ctrl released: ends a Ctrl look-up that is on show.
void EndTraTuRDOS(platform::RichTextBox& pane);
// A message centred on the screen in the framed pop-up. With ms > 0 the
// program blocks that long (the window repaints, input waits) and takes the
// box down, at once when Esc (which does nothing else then) or the close
// box comes first; with 0 it returns at once and the box stays until
// HideMsg.
void ShowMsg(const Bytes& message, std::int16_t ms);
// The same with a message that ends in a file or folder, `message` followed
// by the path `program_path` (AppPath & "\sound") shown as the system
// spells it: its letters as they are, Vietnamese ones the pane code page
// lacks included, and the system's separator between its names.
void ShowMsgNaming(const Bytes& message, const Bytes& program_path, std::int16_t ms);
void HideMsg();

}  // namespace lumeran
