// The lesson text and its sentence tables (ItemText, SentencePos,
// SentenceCount, SentenceFilePos, LessonTrans, PTBarText), and the Space
// look-up of the lesson pane.
#pragma once

#include <cstdint>
#include <functional>

#include "core/globals.h"

namespace platform {
class RecordFile;
class RichTextBox;
}  // namespace platform

namespace lumeran {

// Reads entry `item` of the current list into ItemText and its tables and
// shows it in R2.
void LoadLesson(int item);
// Reads the entry's translation block into ExplText and LessonTrans.
void LoadLessonTranslations(int item);
// Turns the "_" markers of ItemText into character 160 and records them.
void MarkSentences();
// Builds PTBarText from ItemText (the analysis segments).
void PrepExerciseText();
// The same on a given bar text and lesson text (the data builder counts the
// analysis segments with it).
void PrepExerciseText(Bytes& bar, Bytes& item_text);
// The entry text LoadLesson reads from a list's text file after index value
// p (nothing below 0): "_" first, "_" for each stored marker and for the end
// mark ("@" or the end of the file); on_marker gets the byte position after
// each stored marker.
Bytes ReadLessonText(platform::RecordFile& file, long long p,
                     const std::function<void(long long)>& on_marker = {});
// The number k of the sentence at the caret offset pos of the lesson pane:
// the caret just after marker k, and every caret inside sentence k, give k;
// a caret before the first marker or after the last gives 1. Sets
// LookupText to the sentence's translation (empty when the translation
// block has no piece for it).
std::int32_t FindSentenceAt(std::int32_t pos);
// A click or Space in the tutorial lesson, by CaretPos: the demo sentences
// (700 to 985) show only their translation, the practice text (from 1143)
// looks up the selection's first word, elsewhere the selection is dropped.
void TutorialRegionLookup(platform::RichTextBox& r2);
// Space pressed in R2: the sentence at the caret and its translation.
void ClickR2();
// Space released in R2.
void CancelR2Selection();
// The first word of R2's selection becomes the current word.
void TakeSelectedWord();

}  // namespace lumeran
