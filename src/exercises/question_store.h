// The question store of the exercises.
#pragma once

namespace lumeran {

// Loads the question counts of the nine units and the 357 topics.
void LoadExerciseCounts();

}  // namespace lumeran
