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

namespace {

struct QuestionClickVars {
  // The pane and position (caret + 1) of the left press not yet released.
  const RichTextBox* PressPane = nullptr;
  std::int32_t PressPos = 0;
  // The press of the release under way, taken by BeginQuestionRelease.
  std::optional<std::int32_t> ReleasePressPos;
};
QuestionClickVars& V() { return ModuleVars<QuestionClickVars>(); }

}  // namespace

void BeginQuestionPress(RichTextBox& pane, int button, double x, double y) {
  QuestionClickVars& v = V();
  v.PressPane = nullptr;
  if (button != kLeftButton) return;
  v.PressPane = &pane;
  v.PressPos = pane.CaretAtPoint(x, y) + 1;
}

std::optional<std::int32_t> BeginQuestionRelease(RichTextBox& pane, int button, double x, double y,
                                                 ReleaseTakesDown takes_down, std::int32_t inert) {
  Globals& g = G();
  FormE& e = E();
  QuestionClickVars& v = V();
  // Each press serves one release: a release without a press of its own
  // (the end of a double click) tests the caret.
  v.ReleasePressPos.reset();
  if (button == kLeftButton && v.PressPane == &pane) v.ReleasePressPos = v.PressPos;
  if (button == kLeftButton) v.PressPane = nullptr;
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
  pos = V().ReleasePressPos.value_or(pos);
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
