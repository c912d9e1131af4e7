// Text at the caret: the word, phrase or sentence a pane selects before it is
// looked up or spoken, and the speakable current word CurWord taken from the
// selection. Also the simulated input (keys and clicks that reach our own
// panes after the current handler returns), the poll of the arrow keys, and
// the number formed by the digits of a text.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// A simulated key going down / up (virtual-key code).
void PressKey(int key_code);
void ReleaseKey(int key_code);
// Simulated Home, Shift+End: the focused pane selects its caret line.
void SelectCurrentLine();
// True when an arrow key is down or was pressed since the last query; then
// the pressed-since state of Esc and the arrows is cleared.
bool IsArrowKeyDown();
// Clears the pressed-since state of Esc and the four arrows.
void FlushKeys();
// A simulated click of the left / right button at the pointer.
void ClickLeft();
void ClickRight();

// Selects the sentence at CaretPos (without a leading Tab or a closing CR);
// sets AudioSentenceNo, CurWord and LookupResult (its translation).
void SelectSentence(platform::RichTextBox& pane);
// Selects the word at the caret by the lesson's rules; sets CurWord.
void SelectWordInLesson(platform::RichTextBox& pane);
// Selects the word at the caret by the rules of the topic, word-order,
// listening and exercise panes (also stops at brackets, slashes, hyphens).
void SelectWord(platform::RichTextBox& pane);
// Selects from the start of the word at the caret to the next blank, Tab or
// line end; sets CurWord.
void SelectPhrase(platform::RichTextBox& pane);
// CurWord = the selection's letters, digits, commas, blanks, apostrophes and
// hyphens, trimmed; an empty selection leaves CurWord as it is.
void TakeSpeakText(platform::RichTextBox& pane);

// The number formed by the decimal digits of a text in their order, other
// characters skipped; 0 for none. A number beyond the 32-bit range gives
// the 32-bit maximum.
std::int32_t DigitsToNumber(const Bytes& text);

}  // namespace lumeran
