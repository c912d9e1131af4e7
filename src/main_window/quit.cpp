#include "main_window/quit.h"

#include "core/data_files.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

void StepExitCounter() {
  Globals& g = G();
  if (g.ExitCounter >= 2 && g.ExitCounter <= 19)
    ++g.ExitCounter;
  else
    g.ExitCounter = 1;
}

// The run counter goes into record 6. A refused write must not keep the
// learner from quitting, nor hold the leaving learner with a message about a
// counter that nothing reads: it is not told.
void WriteRunCounter() { SaveSetting(kKcuRunCounter, G().ExitCounter, TellRefusal::kNever); }

}  // namespace

bool AskYesNo(const Bytes& prompt, const Bytes& default_answer) {
  const int flags = platform::LCase(default_answer) == "yes" ? 36 : 292;
  return platform::MsgBox(prompt, flags, platform::Trim(G().AppTitle)) == 6;
}

void ExitChuongTrinh() {
  if (E().AnyFrameVisible()) return;
  if (!AskYesNo("Do you want to quit?", "yes")) return;
  StepExitCounter();
  WriteRunCounter();
  platform::End(0);
}

void E_QueryUnload(bool& cancel) {
  if (E().AnyFrameVisible()) return;  // a section is open: close at once
  if (!AskYesNo("Do you want to quit?", "yes")) {
    cancel = true;
    return;
  }
  StepExitCounter();
  WriteRunCounter();
}

}  // namespace lumeran
