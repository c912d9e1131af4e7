// The header of a question: its kind digit (1 multiple choice, 2 find the
// error, 3 word order, 4 fill-in, 5 fill-in with base words) and its heading
// number, which chooses the instruction line shown above the question from
// the table of unit exercises or of topic exercises. The header is taken off
// ItemText, a base-word line ("|" w1, w2, ... CR) is read, and the question
// is handed to its kind.
#pragma once

#include "core/globals.h"

namespace lumeran {

// Splits the header off ItemText, sets QType, QSub and QHeading, reads the
// base words and prepares the pane of the question's kind.
void ParseQuestionHeader();
// Clears the state of the question on show.
void ResetQuestionState();
// Reads the base-word line of ItemText (which begins with "|") into
// BaseWords and removes it with its CR; a line without CR leaves ItemText
// whole.
void ParseBaseWords();
// QHeading from QSub and TopicMode; empty for a number without a line.
void SetExerciseHeading();
// The instruction line of heading number sub in unit or topic exercises.
Bytes ExerciseHeading(int sub, bool topic_mode);
// Prepares the pane of QType (nothing for a kind outside 1 to 5).
void DispatchQuestionType();

}  // namespace lumeran
