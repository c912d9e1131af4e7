// Fill-in questions in the pane RDT: sentences with blanks ("*answer_" in the
// question text, drawn as underscores) that the learner types over and
// grades with Enter.
//
// CodeMask holds one code per character of the pane's text (a CR is one
// character): "@" for fixed text, a blank's own characters ("*", the answer,
// the closing "_") for its characters. It ends with CR and "<Next>", where
// the pane has CR and "<Back>    <Next>", so it is ten characters shorter;
// past its end the code is empty, which the key handlers take for a blank.
// Once a blank is graded its "*" code becomes a blank character.
#pragma once

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// The capacity of Blanks and AnswerWords (slots 1 to 1000); blanks and
// explanation sections beyond it are ignored.
constexpr int kBlankCapacity = 1000;

// Cuts the question part of ItemText off its option part (ItemText keeps the
// options, from the "+" that opens a line), appends it to CodeMask, copies it
// to DisplayText and draws the blanks of DisplayText as underscores.
void SplitFillInText();
// Writes the question into RDT (heading, the question with its blanks as
// underlined underscores, the centred red "<Back>    <Next>"), puts the
// caret where typing begins and prepares blanks and hints.
void ShowFillInQuestion();
// Every code of CodeMask outside a blank becomes "@". A blank runs from its
// "*" through the run of "_" that closes it; a "*" right after a closing "_"
// opens none.
void MakeBlankMask();
// Fills Blanks from CodeMask (one per "*"), adds the topic lists of units 2
// and 3 and splits the explanation.
void IndexBlanks();
// GeneralHint (the explanation before its first "^", without "&") and, from
// each "^" section without its label line, the hint of the next blank.
void SplitExplanation();
// Grades every blank of the pane against its answer (case and surrounding
// blanks ignored, a typed "_" read as a blank, either of the first two
// alternatives accepted), colours it blue or red, records the answers shown
// on hover and counts the question.
void CheckFillIn(platform::RichTextBox& rtb);

}  // namespace lumeran
