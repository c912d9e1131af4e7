// The first-run set-up: installs what the tutor needs on its first start and
// ends the program; on later starts it does nothing.
#pragma once

namespace lumeran {

void FirstRunSetup();

}  // namespace lumeran
