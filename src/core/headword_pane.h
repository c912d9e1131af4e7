// The headword pane RTD: every headword of the main dictionary in one
// pane, opened by typing a letter in a pane that allows it, with type-ahead
// that follows the typed word.
//
// Line i of the pane is slot i of the main index; it starts at PanePos of
// slot i - 1 (0 for line 1), so the pane is never searched as text: a jump is
// one dictionary search and two caret moves. While the pane is open CurWord
// is the search word typed so far, shown in the window caption.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

// The search word stops growing (and shrinking) at this length.
constexpr std::size_t kMaxSearchWord = 50;

// Loads "\datatu.txt" into the pane under the "Loading Data..." message,
// with the busy flag waitkd set meanwhile. A missing file fails.
void LoadDictionaryText();
// Opens the headword pane over the central text area and feeds it the
// first typed character. The list is loaded on first use (without the list
// or its positions in the folder nothing opens, and the missing file is
// named); the carets of the lesson and list panes are saved for the return.
// Failures from the focus move on are ignored.
void GoiRTD(const Bytes& key);
// Applies one key (a character, Backspace = character 8, or empty) to the
// search word, shows the word in the caption and jumps to the nearest
// headword, which it highlights. With the word empty the caret goes to the
// top and nothing is highlighted.
void TypeAheadRTD(Bytes key);
// Puts the caret at the start of line n (1 to the last slot) after first
// sending it to the start of line n + 10 (at most to the end of the last
// line), so that the pane scrolls the headwords after line n into view.
// A position outside the pane's text (a damaged position file) is not
// followed.
void ShowRTDLine(std::int32_t n);
// Highlights the line at the pane's caret and makes it the current one
// (RTDIndex, RTDHeadword); a line that would begin outside the pane is none:
// RTDIndex 0, nothing highlighted.
void HighlightRTDLine();
// The highlighted line's headword opens in the pop-up, enlarged to pane
// size; the headword pane closes and the pop-up keeps the focus. When there
// is no entry to show, the pane closes as Esc closes it and the focus goes
// back to the pane the learner typed in.
void OpenRTDEntry();

// The headword line of slot RTDIndex as read (set by HighlightRTDLine).
const Bytes& RTDHeadword();

}  // namespace lumeran
