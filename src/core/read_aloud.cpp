#include "core/read_aloud.h"

namespace lumeran {

// Built with the read-aloud.
void ReadAloudR2() {}

}  // namespace lumeran
