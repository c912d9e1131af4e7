#include "core/first_run.h"

namespace lumeran {

// Built with the first-run set-up itself; until then every start is a later
// start.
void FirstRunSetup() {}

}  // namespace lumeran
