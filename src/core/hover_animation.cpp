#include "core/hover_animation.h"

namespace lumeran {

void AnimateBut(platform::CommandButton&) {}

}  // namespace lumeran
