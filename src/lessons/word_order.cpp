#include "lessons/word_order.h"

namespace lumeran {

// Built with the word-order exercise.
void ExitRxep() {}

// Built with the word-order exercise.
void GoiRxep() {}

}  // namespace lumeran
