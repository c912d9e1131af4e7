#include "core/message_bar.h"

namespace lumeran {

// Built with the message bar; until then the bar stays parked.
void LayoutRDOS() {}

}  // namespace lumeran
