#include "core/speech.h"

#include "core/program.h"
#include "platform/errors.h"
#include "platform/speech.h"

namespace lumeran {

void FindLastVoice() {
  platform::SpeechControl& sss = Program::Current().speech();
  int i = 1;
  for (; i <= 100; ++i) {
    try {
      sss.Select(i);
    } catch (const platform::PlatformError&) {
      break;
    }
  }
  if (i > 1) --i;
  G().VoiceCount = i;
}

}  // namespace lumeran
