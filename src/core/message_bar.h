// The message bar RDOS with its key help, and the timed messages.
#pragma once

namespace lumeran {

// Places the message bar at the top of the window.
void LayoutRDOS();

}  // namespace lumeran
