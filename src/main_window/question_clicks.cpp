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
  // Where the last move put the pointer, when its steps changed what lay
  // there, and the position (caret + 1) that lay there before.
  const RichTextBox* MovePane = nullptr;
  double MoveX = 0, MoveY = 0;
  std::int32_t MovePos = 0;
  // The pane and position (caret + 1) of the left press not yet released.
  const RichTextBox* PressPane = nullptr;
  std::int32_t PressPos = 0;
  // The press of the release under way, taken by BeginQuestionRelease.
  std::optional<std::int32_t> ReleasePressPos;
};
QuestionClickVars& V() { return ModuleVars<QuestionClickVars>(); }

}  // namespace

void MoveOverQuestion(RichTextBox& pane, int buttons, double x, double y, const std::function<void()>& steps) {
  QuestionClickVars& v = V();
  // What a move changed under the pointer holds while the pointer stays
  // there; a move with a button down drags, and only the pointer's way to
  // a press counts.
  if (v.MovePane != &pane || v.MoveX != x || v.MoveY != y || buttons != 0) v.MovePane = nullptr;
  if (buttons != 0) {
    steps();
    return;
  }
  const int before = pane.CaretAtPoint(x, y);
  steps();
  if (pane.CaretAtPoint(x, y) == before) return;
  v.MovePane = &pane;
  v.MoveX = x;
  v.MoveY = y;
  v.MovePos = before + 1;
}

void BeginQuestionPress(RichTextBox& pane, int button, double x, double y) {
  QuestionClickVars& v = V();
  const bool moved_here = v.MovePane == &pane && v.MoveX == x && v.MoveY == y;
  v.MovePane = nullptr;
  v.PressPane = nullptr;
  if (button != kLeftButton) return;
  v.PressPane = &pane;
  v.PressPos = moved_here ? v.MovePos : pane.CaretAtPoint(x, y) + 1;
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
