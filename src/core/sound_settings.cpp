#include "core/sound_settings.h"

namespace lumeran {

// Built with the sound settings.
void ShowAmThanhSettings() {}

}  // namespace lumeran
