// Find the error: a sentence with four marked parts, A to D, one of which
// holds the error; the learner clicks the part, which turns bold.
#pragma once

namespace lumeran {

// Writes the question into Rsai and builds CodeMask.
void ShowChonsai();
// Takes the bold off the part chosen last (its colour stays).
void BoChonSai();

}  // namespace lumeran
