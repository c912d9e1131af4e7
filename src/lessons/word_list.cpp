#include "lessons/word_list.h"

namespace lumeran {

// Built with the word list module.
void SelectChosenLine() {}

// Built with the word list module.
void ShowChosenContext(const Bytes& /*text*/) {}

}  // namespace lumeran
