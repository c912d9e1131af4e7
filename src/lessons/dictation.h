// Dictation: the sentences of a reading lesson heard one by one and typed
// in the pane Rviet.
#pragma once

namespace lumeran {

// Starts the dictation of entry CurItem of the current reading list.
void BatDauNgheViet();

}  // namespace lumeran
