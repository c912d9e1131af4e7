#include "exercises/find_error.h"

namespace lumeran {

// Built with the find-the-error questions.
void ShowChonsai() {}

// Built with the find-the-error questions.
void BoChonSai() {}

}  // namespace lumeran
