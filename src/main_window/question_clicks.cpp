#include "main_window/question_clicks.h"

#include "core/message_bar.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

using platform::kLeftButton;
using platform::kRightButton;

std::optional<std::int32_t> BeginQuestionRelease(RichTextBox& pane, int button, double x, double y,
                                                 ReleaseTakesDown takes_down, std::int32_t inert) {
  Globals& g = G();
  FormE& e = E();
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = pane.SelStart();
  const std::int32_t pos = g.CaretPos + 1;
  if (pos < inert) return std::nullopt;
  if (button == kRightButton && g.IgnoreRightUp) {
    g.IgnoreRightUp = false;
    return std::nullopt;
  }
  if (takes_down == ReleaseTakesDown::kHintBox) {
    if (e.RHDBT.Visible()) HideRHDBT();
  } else if (e.RHD.Visible()) {
    HideRHD();
  }
  if (button == kRightButton) {
    g.RightClickPending = true;
    ClickLeft();
    return std::nullopt;
  }
  return pos;
}

bool StepThroughExercise(RichTextBox& pane, int button, std::int32_t pos) {
  Globals& g = G();
  if (button != kLeftButton) return false;
  if (InNextZone(pos)) {
    g.NavDir = 0;
    EndTraTuRDOS(pane);
    ShowQuestion();
    return true;
  }
  if (InBackZone(pos)) {
    g.NavDir += 1;
    ShowQuestion();
    return true;
  }
  return false;
}

}  // namespace lumeran
