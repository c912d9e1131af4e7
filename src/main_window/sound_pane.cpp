#include "main_window/sound_pane.h"

#include "core/data_files.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/sound_settings.h"
#include "main_window/form_e.h"
#include "platform/errors.h"

namespace lumeran {

namespace vk = platform::vk;

void ExitRAmThanh() {
  const Globals& g = G();
  FormE& e = E();
  // A settings file that cannot be written (a read-only folder, a full
  // disk) keeps the choices for this run only: the first refused write ends
  // the writing (and is told when no refusal of the file was told this run),
  // and the pane closes as usual.
  if (SaveSetting(kKcuSoundOn, g.SoundOn)) SaveSetting(kKcuSpeechSpeed, g.SpeechSpeed);
  ClosePane(e.RAmthanh, e.Frame1);
  try {
    e.but8.SetFocus();
  } catch (const platform::PlatformError&) {
  }
}

void RAmthanh_KeyDown(int& key_code, int /*shift*/) {
  FormE& e = E();
  if (key_code == vk::kF2 && !e.RDOS.Visible()) ShowHelpRDOS(e.RAmthanh);
}

void RAmthanh_KeyPress(int& key_ascii) {
  if (key_ascii == vk::kEscape) ExitRAmThanh();
}

void RAmthanh_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button != platform::kLeftButton) return;
  LocateAmThanhItem();
  ApplySoundChoice();
}

}  // namespace lumeran
