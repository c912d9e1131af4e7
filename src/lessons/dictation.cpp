#include "lessons/dictation.h"

namespace lumeran {

// Built with the dictation.
void BatDauNgheViet() {}

}  // namespace lumeran
