// A listening lesson: the items of one lesson of the listening store, shown
// one at a time in RN2 in a random order without repeats. The learner hears
// the item's sentence (its segment of the lesson's recording, or the voice
// when the lesson has no recording) and clicks the one of four choices that
// matches; the right choice reveals the transcript and scores a point when
// it was the first try. <Back> and <Next> walk through the items already
// shown and on to new ones; after the last item the score goes into the
// window caption.
//
// The question is laid out on the template that the list pane loaded into
// Rchon: the choices stand at caret 43, 47, 51 and 55 of the template's text,
// each after a group "Tab Tab - blank". ChoiceMask has one character per
// caret position of RN2 (character i for caret i): " " inside a wrong choice
// that is not yet greyed, "0" elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/globals.h"
#include "lessons/listening.h"

namespace lumeran {

struct ListeningRun {
  std::int32_t ListenLesson = 0;     // L, also the number of its recording
  std::int32_t LessonItemCount = 0;  // N, the items of lesson L
  std::int32_t LessonOffset = 0;     // records before the lesson's first
  // History(1 to 556): item numbers (1 to N) in the order first shown;
  // HistPos entries in use.
  std::vector<std::int16_t> History = std::vector<std::int16_t>(kListenItemCount + 1);
  std::int32_t HistPos = 0;
  std::int32_t CurLessonItem = 0;
  std::int32_t BackIndex = 0;  // History index of the item before the one on show
  std::int32_t BackMode = 0;   // 1 from a <Back> click until the item is chosen
  std::int16_t CurSegment = 0;
  Bytes Transcript;             // empty once revealed
  std::array<Bytes, 5> Choices;  // 1 to 4, shuffled, then as inserted
  std::int32_t RightChoice = 0;
  std::int32_t RightChoiceStart = 0, RightChoiceEnd = 0;
  Bytes ChoiceMask;
};
ListeningRun& ListenRun();

// Starts lesson CurItem (a lesson without items shows nothing).
void StartListeningLesson();
// Chooses the next item (a new one, the next in the history, or with
// BackMode the previous one) and shows it.
void NextListeningItem();
// BackIndex = the history index of the item on show, minus 1.
void FindCurrentInHistory();
// Whether CurLessonItem is among History(1 to HistPos - 1).
bool IsItemAlreadyShown();
// CurLessonItem = a random item not yet shown.
void PickRandomItem();
// Reads the item at ReadPos, lays it out in RN2, shows it and plays it.
void ShowListeningItem();
// Cuts ItemText into the transcript and the shuffled choices.
void SplitListeningItem();
// Builds RN2 from the template: heading, choices, mask, Back and Next line.
void LayoutListeningQuestion();
// Plays the item's segment, or speaks CurWord when there is no recording.
void PlayListeningItem();
// Greys the wrong choices and shows the transcript below the pane's text.
void RevealTranscript();
// A point for a right answer at the first try.
void CountListeningCorrect();
// Greys the wrong choice at RN2's caret (once).
void GreySegmentAtCaret();
// Greys every wrong choice still shown.
void GreyAllSegments();
// <Next>, or an accepted <Back>: back to the list, then the score when the
// lesson is over, else the next (or previous) item.
void NextOrScoreListening();
// Closes RN2 and selects the lesson's line in the list again.
void BackToListeningList();

}  // namespace lumeran
