// Listening and the exercise units' lists: the list pane RN1 of the
// current section.
#pragma once

namespace lumeran {

// Opens the list of the current section (listening, or a unit's exercises).
void OpenListPane();

}  // namespace lumeran
