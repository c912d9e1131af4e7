#include "exercises/question_store.h"

namespace lumeran {

// Built with the exercises; until then no counts are loaded.
void LoadExerciseCounts() {}

}  // namespace lumeran
