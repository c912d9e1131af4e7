// The exercise engine: turns the question store into exercises and runs
// them. An exercise is a list of question numbers (QList) built from one
// exercise unit (25 consecutive questions of the unit, the last exercise also
// taking the rest) or from the structure topics the learner marked. The list
// is shuffled when it holds more than six questions, shown one question at a
// time in the pane of its kind, navigated with <Back> and <Next>, scored in
// the caption (unit exercises only) and left with Esc. A topic exercise keeps
// no score and starts again at its first question after its last.
#pragma once

namespace platform {
class RichTextBox;
}

namespace lumeran {

// Opens the exercise list of unit n (1 to 9) in RN1.
void OpenUnit(int n);
// Builds and starts exercise CurItem of Unit (opening a line of RN1 in
// sections 10 to 18).
void BuildUnitExercise();
// Builds and starts an exercise from the marked structure topics.
void BuildTopicExercise();
// Resets the exercise state, shuffles and shows the first question.
void StartExercise();
// A random order of QList(1 to QCount): 3 x QCount random swaps.
void ShuffleQuestions();
// Hides the question on show and shows the next (NavDir 0), the same (1) or
// the previous one (above 1); <Next> past the last question of a unit
// exercise ends it with the score (the program's title without one).
void ShowQuestion();
// Sets a word-order question up as a one-sentence lesson in Rxep, which
// then serves the exercise (XTQuestion) rather than a lesson.
void ShowWordOrderQuestion();
// Opens the pane of QType in its frame.
void ShowQuestionPane();
// Opens a question pane in Frame2 (topic exercise) or Frame1.
void PutPaneInFrame(platform::RichTextBox& pane);
// Closes a question pane in its frame, leaving the backdrop Rnen3 in its
// place.
void HideQuestionPane(platform::RichTextBox& pane);
// Leaves the exercise of a question pane (RABCD, RDT, Rsai, or Rxep when it
// serves the exercise), with the backdrop Rnen3 hidden and parked.
void ExitExercise(platform::RichTextBox& pane);
// Turns the topic references of ExplText (the backtick mark and a topic
// number to the line end) into topic titles.
void ExpandTopicRefs();
// Opens the structure topic of the hint-box reference at pos (the hint
// box's caret + 1).
void ClickHintReference(int pos);
// Shows topic `topic` (1 to 357) in RVP2 over the question.
void OpenTopicFromHint(int topic);
// Closes the topic pane RVP2.
void CloseTopicView();
// Whether the question on show has been graded and its answers are shown.
bool AnswersShown();
void SetAnswersShown(bool shown);

}  // namespace lumeran
