#include "exercises/exercise_engine.h"

#include "core/program.h"

namespace lumeran {

namespace {

struct ExerciseEngineVars {
  bool AnswersShown = false;
};

ExerciseEngineVars& Vars() { return ModuleVars<ExerciseEngineVars>(); }

}  // namespace

// Built with the exercise engine.
void ExitExercise(platform::RichTextBox& /*pane*/) {}

// Built with the exercise engine.
void CloseTopicView() {}

// Built with the exercise engine.
void OpenUnit(int /*n*/) {}

bool AnswersShown() { return Vars().AnswersShown; }

void SetAnswersShown(bool shown) { Vars().AnswersShown = shown; }

}  // namespace lumeran
