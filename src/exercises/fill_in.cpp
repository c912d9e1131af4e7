#include "exercises/fill_in.h"

namespace lumeran {

// Built with the fill-in questions.
void SplitFillInText() {}

// Built with the fill-in questions.
void ShowFillInQuestion() {}

}  // namespace lumeran
