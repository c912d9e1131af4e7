// Listening and the exercise units' lists: the list pane RN1 of the current
// section (the nine listening lessons, or a unit's exercises of 25
// questions), the caret each list keeps in "\data.Kcu", the question
// template "\dataABCD.rtf" loaded into Rchon, and the listening store
// "\dataN.vt" / "\dataN.av" with its item table.
//
// The store holds 556 items. Index record i is the byte position in
// "\dataN.av" just before item i, which reads (after decoding)
//
//   lesson blank segment (CR or "@")  transcript CR choice CR ... CR choice "@"
//
// the first choice being the right one. The items of a lesson are
// consecutive and the lessons follow in increasing order; items of lesson 0
// pad the store to its fixed count and are never shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/globals.h"

namespace lumeran {

constexpr int kListenItemCount = 556;
constexpr int kListenLessons = 9;
// A unit's exercises each ask 25 questions.
constexpr int kQuestionsPerExercise = 25;

// One listening item: its lesson (1 to 9; 0 for padding), the byte position
// in "\dataN.av" of its body (the byte after the header's terminator), and
// the segment of the lesson's recording that holds its sentence.
struct ListenItemRec {
  std::uint8_t Lesson = 0;
  std::int32_t Pos = 0;
  std::int16_t Segment = 0;
};

struct ListeningStore {
  // Items(1 to 556); slot 0 unused. Filled at each opening of the
  // listening list.
  std::vector<ListenItemRec> Items = std::vector<ListenItemRec>(kListenItemCount + 1);
  // The byte after the terminator of the header read last; then the body
  // position of the item on show.
  std::int32_t ReadPos = 0;
  // Whether the header read last had its terminator before the end of
  // "\dataN.av". A record past the end of the index, or one whose header the
  // file cuts off, belongs to no lesson.
  bool HeaderEnded = false;
};
ListeningStore& Listening();

// Opens the list of the current section (CurSection 4: listening; 10 to
// 18: the unit's exercises) in RN1, with the template loaded into Rchon and
// the list's saved caret put back.
void OpenListPane();
// Fills RN1 with the nine lines "Unit  1" to "Unit  9".
void ShowUnitList();
// Fills RN1 with one line per 25 questions of the unit (UnitCount).
void ShowExerciseList();
// How many lines the current section's list shows: 9 for listening, one per
// 25 questions of the unit for a unit's list, 0 for any other section.
int ListLineCount();
// Opens the listening store and fills Items.
void LoadListeningIndex();
// Reads the 556 headers into Items (lesson, segment, body position).
void LoadListeningHeaders();
// Reads the header of item i (1 to 556) into ItemText; ReadPos becomes the
// position after its terminator (HeaderEnded tells whether there was one).
void ReadListeningHeader(int i);
// Writes RN1's caret into the list's record of "\data.Kcu" (a refused
// write is told to the learner, and the run goes on).
void SaveListPosition();
// Puts RN1's caret back from that record and selects its line.
void RestoreListPosition();
// Leaves the list pane (listening or a unit's): the focus goes to the
// listening button.
void ExitListPane();

// The record of "\data.Kcu" that keeps the caret of the current section's
// list: 10 for listening, section + 1 for the units; 0 for any other
// section.
int ListCaretRecord();

// The lesson and segment of a header: the digits of the text before its
// first blank, and of the text between its first and second blanks. Values
// that do not fit (a lesson above 255, a segment above 32767) read as 0: such
// an item belongs to no lesson, or plays nothing.
ListenItemRec ParseListeningHeader(const Bytes& header);
// An item body cut into its parts: the transcript, then the choices. The
// body is read with every CR turned into "_", which separates the parts.
std::vector<Bytes> SplitListeningBody(const Bytes& body);
// A choice as the question shows it: one leading "-" dropped, blanks trimmed
// at both ends, and a CR after it unless it is the last choice.
Bytes ShownChoice(const Bytes& choice, bool last);

}  // namespace lumeran
