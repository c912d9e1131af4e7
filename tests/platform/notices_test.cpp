// The set-up notices kept off the error output: a missing sound server and
// a session without a runtime folder; every other message still passes.
#include "platform/notices.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_passed;

void Capture(QtMsgType, const QMessageLogContext&, const QString& message) { g_passed.push_back(message.toStdString()); }

TEST(SetupNotices, OnlyTheSetUpNoticesAreKeptBack) {
  // What reaches the handler behind the filter.
  const QtMessageHandler before = qInstallMessageHandler(Capture);
  platform::QuietSetupNotices();
  struct Case {
    const char* message;
    bool kept_back;
  };
  const Case cases[] = {
      {"PulseAudioService: pa_context_connect() failed", true},
      {"PulseAudioService: Context terminated.", true},
      {"PulseAudioService: Connection failure: Connection refused", true},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
      // A device that fails while playing, and everything else, still shows.
      {"PulseAudioService: failed to get sink info", false},
      {"QPulseAudioSink: pa_stream_write failed", false},
      {"QStandardPaths: wrong permissions on runtime directory /tmp/x, 0777 instead of 0700", false},
      {"cannot open the wave file", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsSetupNotice(c.message), c.kept_back) << c.message;
    g_passed.clear();
    qWarning("%s", c.message);
    EXPECT_EQ(g_passed.size(), c.kept_back ? 0u : 1u) << c.message;
  }
  // A critical message is never kept back.
  g_passed.clear();
  qCritical("PulseAudioService: pa_context_connect() failed");
  EXPECT_EQ(g_passed.size(), 1u);
  qInstallMessageHandler(before);
}

}  // namespace
