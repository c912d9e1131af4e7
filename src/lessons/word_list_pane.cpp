#include "lessons/word_list_pane.h"

namespace lumeran {

// Built with the word list pane.
void ShowChosenWords() {}

}  // namespace lumeran
