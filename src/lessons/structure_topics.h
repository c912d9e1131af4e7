// The language-structure topics: the topic store "\datavp.vt" / "\datavp.n"
// (357 topics, each a title line and a body up to "@"), the numbered topic
// index in RVP1 with its heading lines, one topic rendered with its colour
// mark-up in RVP2, and the marks with which the learner picks topics for an
// exercise.
//
// Title mark-up: a first fragment "." makes the topic markable (the "." is
// not shown); a "*" anywhere makes it a heading of the index (no number, the
// "*" stays). Body mark-up: "`" red to the next blank, comma, period, colon
// or line end; "~" blue to the line end; "&" at a line start a blue line.
#pragma once

#include <cstdint>
#include <vector>

#include "core/globals.h"

namespace lumeran {

constexpr int kTopicCount = 357;

// Mark state of a topic.
enum TopicFlag : std::uint8_t {
  kTopicPlain = 0,     // not markable
  kTopicMarkable = 1,  // may be marked for an exercise
  kTopicMarked = 2,    // marked by the learner (in memory only)
};

// The module's tables, one instance per run.
struct VanPhamTables {
  std::vector<std::int32_t> VPOffset = std::vector<std::int32_t>(361);  // slots 1 to 357: the index records
  std::vector<std::uint8_t> VPFlag = std::vector<std::uint8_t>(kTopicCount + 1);  // slots 1 to 357
  std::vector<Bytes> VPTitle = std::vector<Bytes>(kTopicCount + 1);  // without "." and CR, "*" kept
  std::int32_t VPLineStart = 0;  // where the index line selected last begins
};
VanPhamTables& VanPham();

// Prepares the index: RVP1's font size, the offsets, the titles and flags
// (and RVP1's text, unless the sentence-analysis section only needs the
// titles).
void LoadVanPham();
// Reads records 1 to 357 of "\datavp.vt".
void ReadVanPhamOffsets();
// Reads the 357 titles into the list tables, VPFlag and VPTitle, and fills
// RVP1 unless CurSection is 5. The heading table grows with the headings.
void BuildVanPhamIndex();
// Formats the heading lines of RVP1: bold, &H393971, three points larger.
void FormatVanPhamHeadings();
// Reads topic n (1 to 357) and renders it into RVP2; ItemText then holds
// the text the pane shows, its line ends as blanks.
void ShowVanPhamLesson(int n);
// Writes a topic text (as read, with the leading "_") into RVP2 with its
// mark-up, and formats its title line.
void RenderVanPhamLesson(const Bytes& text);
// Selects the index line at the caret of RVP1 and sets CurItem.
void LocateVanPhamEntry();
// True when some topic is marked; the answer is also kept in
// RightClickPending (the marking mode of the index).
bool AnyVanPhamMarked();
// Turns every mark back to markable and redraws the index from
// VanPhamIndexText with the caret at IndexCaretPos.
void ClearVanPhamMarks();

}  // namespace lumeran
