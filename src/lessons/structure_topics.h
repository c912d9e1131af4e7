// The language-structure topics: the topic index RVP1 and the topic pane RVP2.
#pragma once

namespace lumeran {

// Selects the index line at the caret of RVP1 and sets CurItem.
void LocateVanPhamEntry();
// Builds the topic index (and the topic titles) into RVP1.
void LoadVanPham();
// Formats the heading lines of RVP1.
void FormatVanPhamHeadings();

}  // namespace lumeran
