#include "platform/notices.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdio>

namespace platform {

namespace {

// What the notices begin with. The sound server's: Qt Multimedia could not
// reach it, or lost it; its other complaints (a device that fails while
// playing) still show.
constexpr std::array<std::string_view, 4> kNotices = {
    "PulseAudioService: pa_context_connect() failed",
    "PulseAudioService: Context terminated.",
    "PulseAudioService: Connection failure:",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
};

QtMessageHandler g_previous = nullptr;
bool g_installed = false;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtInfoMsg || type == QtDebugMsg) &&
      IsSetupNotice(message.toStdString())) {
    return;
  }
  if (g_previous) {
    g_previous(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

bool IsSetupNotice(std::string_view message) {
  for (std::string_view n : kNotices)
    if (message.substr(0, n.size()) == n) return true;
  return false;
}

void QuietSetupNotices() {
  if (g_installed) return;
  g_installed = true;
  g_previous = qInstallMessageHandler(Filter);
}

}  // namespace platform
