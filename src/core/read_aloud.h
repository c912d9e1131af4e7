// The read-aloud of the lesson pane (F9): every sentence from the one at the
// caret on, highlighted while it is heard (from the lesson's recording when
// it has one, otherwise through the speech control), starting again at the
// first after the last, until Esc. Left repeats the current sentence until
// another arrow, Up goes back one sentence, Right and Down go on at once.
//
// It runs inside the F9 key-up handler without yielding to the message loop:
// it sleeps in 10 ms steps and polls the keyboard's asynchronous state and
// the speech or wave state, so the keys pressed meanwhile are still queued
// for the lesson pane when it returns.
#pragma once

#include <cstdint>

namespace lumeran {

struct ReadAloudVars {
  bool ReplayFlag = false;       // Left asked for the current sentence again
  std::int32_t ReplayIdx = 0;    // the sentence to repeat
};
ReadAloudVars& ReadAloud();

// Runs the read-aloud on R2 and returns when it is stopped. ReadingAloud
// stays set: the Esc that stopped it still reaches the pane, which clears it
// and keeps the lesson open.
void ReadAloudR2();

// Starts the sentence before idx (idx is one more than the selected
// sentence's number) and waits for its end or a key; the keys change idx,
// and Esc sets stop to 1.
void SpeakSentenceWait(std::int32_t& idx, int& stop);

}  // namespace lumeran
