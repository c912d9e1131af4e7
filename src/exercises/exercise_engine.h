// The exercise engine: question lists, the question on show and the leaving
// of an exercise or of a topic opened from one.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Leaves the exercise of a question pane (RABCD, RDT or Rsai).
void ExitExercise(platform::RichTextBox& pane);
// Closes the topic pane RVP2.
void CloseTopicView();
// Opens the exercise list of unit n (1 to 9).
void OpenUnit(int n);
// Whether the question on show has been graded and its answers are shown.
bool AnswersShown();
void SetAnswersShown(bool shown);

}  // namespace lumeran
