// Find the error: a sentence with four marked parts, A to D, one of which
// holds the error; the learner clicks the part, which turns red (the error)
// or blue, and bold. A right click marks a part the same way without grading
// and shows its explanation.
//
// CodeMask in Rsai: "@" for the heading, the text outside the parts and six
// positions over "<Back>"; a part's own characters ("*", its text, the "_"
// that close it) for a part without the error; the backtick mark throughout
// the part that holds it.
#pragma once

#include <cstdint>

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Writes the question into Rsai (the parts blue and underlined, their marks
// shown as blanks) and builds CodeMask; the caret stands at the start of the
// first part's text.
void ShowChonsai();
// Codes the part named by RightAnswer with the backtick mark; nothing when
// it names no part.
void DanhDauSai();
// Chooses the part at Rsai's caret: red for the error, blue otherwise, bold
// with the character after it. Mode 1 grades the choice, mode 0 only marks.
void ChonSai(int mode);
// Takes the bold off the part chosen last (its colour stays).
void BoChonSai();
// The explanation of the part at pos (caret + 1) of rtb, which is marked
// first, or the general hint outside the parts.
void HuongDanSai(std::int32_t pos, platform::RichTextBox& rtb);

}  // namespace lumeran
