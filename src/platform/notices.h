// The window system's and the sound system's notices about the machine's
// set-up that change nothing for the learner: Qt Multimedia reports a
// missing sound server (the tutor then plays on its silent sound card,
// which keeps time all the same), and Qt a session without a runtime
// folder. They would fill the tutor's error output on every start of such
// a machine; every other message passes unchanged.
#pragma once

#include <string_view>

namespace platform {

// Whether a message is one of those notices.
bool IsSetupNotice(std::string_view message);

// Installs the filter in front of Qt's message handler (before the
// application object, whose creation may already report).
void QuietSetupNotices();

}  // namespace platform
