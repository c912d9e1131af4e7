#include "exercises/multiple_choice.h"

namespace lumeran {

// Built with the multiple-choice questions.
void ParseABCD() {}

// Built with the multiple-choice questions.
void ShowABCD() {}

}  // namespace lumeran
