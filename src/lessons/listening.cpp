#include "lessons/listening.h"

namespace lumeran {

// Built with the listening lessons.
void OpenListPane() {}

}  // namespace lumeran
