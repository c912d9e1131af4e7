#include "core/first_run.h"

#include "core/data_files.h"
#include "core/program.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/speech.h"

namespace lumeran {

namespace {

constexpr const char* kMarker = "\\Yes1";

const Bytes kReadmeHint =
    "Neu chuong trinh bi loi thi xem muc <Huong dan cach hoc> Hoac doc file README trong thu muc: ";
const Bytes kNoSpeechEngine =
    "Khong tim thay bo doc espeak-ng. Hay cai dat goi espeak-ng roi chay lai chuong trinh LUMERAN.";

// Whether the speech control starts and selects an English voice.
bool SpeechWorks() {
  try {
    return Program::Current().speech().Start();
  } catch (const platform::PlatformError&) {
    return false;
  }
}

}  // namespace

void FirstRunSetup() {
  if (platform::FileExists(AppFile(kMarker))) return;
  // The marker comes first, so that the set-up counts as done whatever ends
  // the program after it (a box closed from outside, the process killed).
  platform::FileTable& files = platform::Runtime::Get().files();
  files.Open(kFileLoader, AppFile(kMarker), 1);
  files.Close(kFileLoader);

  platform::MsgBoxNaming(kReadmeHint, platform::ResolvePath(G().AppPath).string(), "", 0, "");
  if (!SpeechWorks()) platform::MsgBox(kNoSpeechEngine, 0, "");
  platform::End(0);
}

}  // namespace lumeran
