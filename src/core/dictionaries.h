// The two dictionaries loaded at start-up.
#pragma once

namespace lumeran {

// Loads the second dictionary's headwords and positions.
void LoadDictD();
// Loads the main dictionary's positions and headwords, showing the menu
// buttons one by one, and ends by opening the data files.
void LoadDictHeadwords();

}  // namespace lumeran
