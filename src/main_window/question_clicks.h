// The steps that the mouse events of the question panes (fill-in RDT,
// multiple choice RABCD, find the error Rsai, and word order Rxep) share:
// what lay under the pointer when it got somewhere and when a button went
// down, the release recorded, the right click handed over to a simulated
// left click, what stands over the pane taken down, and <Next> and <Back>
// of the closing line. Each pane's own steps follow in its handler.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class RichTextBox;
}

namespace lumeran {

// What a release over a question pane takes down first: the hint box (the
// fill-in, multiple-choice and find-the-error panes) or the word pop-up
// (the word-order pane).
enum class ReleaseTakesDown { kHintBox, kWordPopup };

// A question pane's MouseMove, its own `steps` run inside. When they change
// what lies under the pointer (the pointer leaving the square around the
// last click takes a bold answer away, and the text flows back), the
// position the pointer stood on before them is kept for a press that
// follows at that very point: the learner pressed on what the pane showed
// when the pointer got there (a pointer put somewhere raises a move just
// before the press).
void MoveOverQuestion(platform::RichTextBox& pane, int buttons, double x, double y,
                      const std::function<void()>& steps);

// The beginning of a question pane's MouseDown, before its own steps: the
// position (caret + 1) that a left press puts under the pointer is noted,
// in the text as laid out before those steps may redraw it (a part or an
// answer losing its bold lets the text flow back and moves the closing
// line), or as kept by MoveOverQuestion. The release that follows tests
// <Back> and <Next> there.
void BeginQuestionPress(platform::RichTextBox& pane, int button, double x, double y);

// The beginning of a question pane's MouseUp. The pointer (MouseX, MouseY)
// and the caret (CaretPos) are recorded, and the pane position, caret + 1,
// is returned for the pane's own steps, unless the release ends here:
// - at a position below `inert` (the find-the-error pane ignores clicks
//   within its heading);
// - a right release that the closing of a pop-up asked to ignore;
// - any other right release: once `takes_down` is down, it becomes a
//   simulated left click at the pointer with RightClickPending set, so
//   that the caret moves first and that click's release does the right
//   button's work where the caret then stands.
std::optional<std::int32_t> BeginQuestionRelease(platform::RichTextBox& pane, int button, double x, double y,
                                                 ReleaseTakesDown takes_down, std::int32_t inert = 0);

// A left release on "<Next>" or "<Back>" of the closing line goes on
// through the exercise: the next question, or (each <Back> since the last
// <Next>) the same question afresh, then the ones before it. The word is
// the one the press noted by BeginQuestionPress stood on, or, for a release
// without one, the one at pos (caret + 1). Returns whether it was either.
bool StepThroughExercise(platform::RichTextBox& pane, int button, std::int32_t pos);

}  // namespace lumeran
