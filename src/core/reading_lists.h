// The reading lists: the list pane R1 of the reading, analysis and speaking
// sections (list 1: "\data.vt"/"\data.av", 408 entries; list 22:
// "\datasp.vt"/"\datasp.av", 2025 entries), the tables that map caret
// positions to list lines, and the paragraph indent shared by every list and
// question pane.
#pragma once

#include <cstdint>
#include <vector>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Tables shared by every pane that shows a list (the reading list, the topic
// index, the listening and unit lists, the sound settings); each build
// replaces what the previous one left.
struct ListTables {
  Bytes ListText;                    // one line per entry, each ended by CR
  std::vector<std::int32_t> ItemEnd = std::vector<std::int32_t>(4054);  // offset just past line i's CR
  std::vector<std::int32_t> HeadingPos = std::vector<std::int32_t>(41);  // slots 1 to 40
  int HeadingCount = 0;
};
ListTables& Lists();

// Selects list n (1 or 22) and its entry count for the current section.
void SetIndexFiles(int n);
// Prepares R1 for the list of the current section (loads and builds it when
// IndexLoaded is False) and reads the saved caret.
void EnterReading();
void LoadItemPositions();
void BuildReadingList();
void FormatListHeadings();
// Selects the line under the caret of a list pane and sets CurItem.
void SelectListLine(platform::RichTextBox& pane);
// Puts the saved caret back into R1 and shows its line.
void RestoreListSelection();
// Jumps to the next or previous heading line (the pane's own arrow move
// follows).
void NextHeading(platform::RichTextBox& pane);
void PrevHeading(platform::RichTextBox& pane);
// The margin of the list and question panes (twips): the paragraph indent
// that their texts are written with, and that the study guide's paragraphs
// carry.
constexpr double kListIndentTwips = 285.1654;
// The paragraph indent at the pane's selection that list and question texts
// are written with; callers empty the pane, call this, then write.
void SetListIndent(platform::RichTextBox& pane);

}  // namespace lumeran
