// Routines shared by the question panes (fill-in RDT, multiple choice RABCD,
// find the error Rsai, word order Rxep) and the listening question pane RN2:
// the closing "<Back>    <Next>" line with its click zones, the question
// and score captions, the score count and the red frame of the hint box.
// Their state (AnswerState, Score, CodeMask, QHeading, BackStart/BackEnd,
// NextStart/NextEnd) is program-wide, in Globals.
#pragma once

#include <cstdint>

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Appends a line break and the centred red line "<Back>    <Next>" (indent
// 0) at the end of rtb, records the zones (BackEnd = BackStart + 6, NextEnd =
// NextStart + 6, caret positions) and leaves the caret between the two words
// in the colour it had before.
void AppendBackNext(platform::RichTextBox& rtb);
// The click zones of the closing line, for a pane position p = caret + 1:
// "<Next>" from NextStart to NextEnd, "<Back>" after BackStart up to
// BackEnd. So a caret from just before the "<" of "<Back>" to just before
// its ">" is on <Back>, while the zone of <Next> starts one caret earlier,
// between the last two of the four blanks.
bool InNextZone(std::int32_t p);
bool InBackZone(std::int32_t p);
// The code of pane position p (caret + 1): character p of CodeMask. A
// position outside it reads as the empty code, '\0', which is not "@".
char CodeAt(long long p);
// The score of a unit exercise or listening run into the window caption:
// "  Ban da lam dung  7/25 = 28%". Nothing when Score is 0 or the section is
// neither listening (4) nor a unit (10 to 18). total must be above 0 then.
void ShowScore(std::int32_t total);
// Counts the question on show when it was right at the first try in a unit
// exercise (sections 10 to 18), unless it was answered when on show before
// in this run of the exercise.
void CountCorrect();
// The caption "    Cau " and QNumber (with its leading blank).
void ShowQuestionCaption();
// Puts the program's title back into the window caption.
void RestoreCaption();
// Grows the hint box RHDBT by two blanks' width and shows the red frame
// Rnen2 around it.
void PlaceHintFrame();

}  // namespace lumeran
