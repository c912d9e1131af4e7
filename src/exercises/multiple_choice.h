// Multiple choice in the pane RABCD: a sentence with a gap and four options
// (a) to (d); a click on an option's label answers, a right click shows the
// option's explanation.
//
// CodeMask in RABCD, one code per pane character: "5" for the heading with
// its two CRs and for the CR written after each option, "@" for the question
// part, "0" for an option's label ("(a)" and a tab; "9" for the right
// option's), the option's number "1" to "4" for its text with its CR, and
// the closing "<Back>    <Next>" as its own characters.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

// The option located last: OptStart and OptEnd the positions in CodeMask
// (from 1) of the first and last code of its text (its CR), OptNo its number
// (0 before any), OptRight whether it is the right one.
struct ChoiceVars {
  std::int32_t OptStart = 0;
  std::int32_t OptEnd = 0;
  std::int32_t OptNo = 0;
  bool OptRight = false;
};
ChoiceVars& MultipleChoice();

// Fills BaseWords(1 to 4) with the options of ItemText (its option part; an
// option runs from its "+" to its CR, kept) and RightAnswer with the answer
// letter, the text's second-last character. A letter outside A to D names
// no option: every answer is then wrong.
void ParseABCD();
// Writes the question into RABCD and builds CodeMask.
void ShowABCD();
// Inserts text at RABCD's caret and appends the digit `code` to CodeMask
// once for each of its characters.
void AppendWithMask(const Bytes& text, int code);
// Locates the option at position pos of CodeMask (caret + 1): from its
// label or from a character of its text. Any other code locates nothing and
// the option located before stays.
void TimABCD(std::int32_t pos);
// Colours the located option's text (without its CR); bold when it is the
// right one.
void ToMauABCD(Color colour);
// Answers with the option whose label holds pos: right at the first try
// greys the three others, makes it blue and bold and scores; a wrong one is
// greyed.
void ChonABCD(std::int32_t pos);
// The explanation of the option at pos, or the general hint on question
// text; nothing on the heading or the closing line.
void HuongDanABCD(std::int32_t pos);

}  // namespace lumeran
