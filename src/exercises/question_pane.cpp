#include "exercises/question_pane.h"

#include "core/program.h"
#include "core/startup.h"

namespace lumeran {

void RestoreCaption() { SetCaption(G().AppTitle); }

}  // namespace lumeran
