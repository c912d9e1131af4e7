// Sentence analysis: the notes of an analysis lesson (reading entries 4 to
// 14, opened from section 5), one per segment of its text, shown in the hint
// box when the learner right-clicks a segment in R2.
//
// The segments are cut from PTBarText by its "|" marks; note record r of
// "\dataPt.v" belongs to entry r + 3. A record's notes are separated by "^";
// the first line of each note is not shown; each "|" of a note becomes the
// next of seven labels; a "?" opening a line refers to a structure topic.
#pragma once

#include <cstdint>
#include <vector>

#include "core/globals.h"

namespace platform {
class RecordFile;
class RichTextBox;
}  // namespace platform

namespace lumeran {

// The number of labels a note cycles through.
constexpr int kAnalysisLabelCount = 7;
// Label n (1 to 7) of a note, in the pane code page.
const char* AnalysisLabel(int n);

// Loads the notes of record r (the list entry less 3) into the segments.
void LoadPTCau(int r);
// Cuts PTBarText into the segments (Blanks 1 to BlankCount).
void RangePTCau();
// Puts the notes of PTRecord into the segments' texts.
void FillPTCau5();
// Analyses the segment under the caret of the pane.
void ClickPTCau(platform::RichTextBox& pane);
// Highlights the segment at the caret of the pane in blue.
void ChonDoanPT(platform::RichTextBox& pane);

// The note record of the lesson last opened, its references expanded.
const Bytes& PTRecord();

// The pieces the builder shares with the program, so that what it checks is
// what the tutor will do.
//
// A note record as LoadPTCau reads it from the note file, from the byte
// after `before` up to "@" (not kept), a "?" that follows a carriage return
// turned into the grave accent of a topic reference.
Bytes ReadNoteRecord(platform::RecordFile& file, std::int32_t before);
// The segments of a bar text as RangePTCau cuts them: each the range from
// its start to its closing "|", the first starting two before first_pos.
// At most kBlankCapacity: later ones are beyond the table.
struct SegmentRange {
  std::int32_t Start = 0;
  std::int32_t End = 0;
};
std::vector<SegmentRange> CutSegments(const Bytes& bar, std::int32_t first_pos);
// The notes of a record as FillPTCau5 shows them, note k at index k - 1
// ("^" count + 1 of them; those beyond kBlankCapacity dropped).
std::vector<Bytes> SplitNotes(const Bytes& record);

}  // namespace lumeran
