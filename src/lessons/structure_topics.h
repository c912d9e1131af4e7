// The language-structure topics: the topic index RVP1 and the topic pane RVP2.
#pragma once

namespace lumeran {

// Selects the index line at the caret of RVP1 and sets CurItem.
void LocateVanPhamEntry();

}  // namespace lumeran
