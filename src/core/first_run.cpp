#include "core/first_run.h"

#include "core/data_files.h"
#include "core/program.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace lumeran {

namespace {

constexpr const char* kMarker = "\\Yes1";
// The folder's optional set-up helpers.
constexpr const char* kSetupHelperFirst = "\\s1";
constexpr const char* kSetupHelperSecond = "\\s3";
// The window styles the helpers are started with: minimised and active,
// then normal and not activated (the window manager may not honour them).
constexpr int kMinimizedActive = 2;
constexpr int kNormalInactive = 4;

const Bytes kReadmeHint =
    "Neu chuong trinh bi loi thi xem muc <Huong dan cach hoc> Hoac doc file README trong thu muc: ";
const Bytes kConfirmAndRestart =
    "Xin nhan muc YES trong chuong trinh duoi day. Sau do chay lai chuong trinh LUMERAN:";

void StartIfPresent(const char* name, int window_style) {
  const Bytes path = AppFile(name);
  if (platform::FileExists(path)) platform::Runtime::Get().launcher().Start(path, window_style);
}

}  // namespace

void FirstRunSetup() {
  if (platform::FileExists(AppFile(kMarker))) return;
  // The marker comes first, so that the set-up counts as done even when a
  // helper fails or the learner cancels it.
  platform::FileTable& files = platform::Runtime::Get().files();
  files.Open(kFileLoader, AppFile(kMarker), 1);
  files.Close(kFileLoader);

  StartIfPresent(kSetupHelperFirst, kMinimizedActive);
  platform::MsgBox(kReadmeHint + G().AppPath, 0, "");
  if (platform::FileExists(AppFile(kSetupHelperSecond))) {
    platform::MsgBox(kConfirmAndRestart, 0, "");
    StartIfPresent(kSetupHelperSecond, kNormalInactive);
  }
  platform::End(0);
}

}  // namespace lumeran
