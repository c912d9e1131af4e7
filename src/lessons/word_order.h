// The word-order exercise in the pane Rxep: one English sentence at a time
// with its translation and its words shuffled; the learner carries the
// words back into order one by one, and only a word that extends the
// correct beginning of the sentence is accepted.
//
// The sentences are those of the lesson tables (ItemText, SentencePos,
// SentenceCount, LessonTrans): the open lesson's, or a word-order question
// that the exercise engine set up as a one-sentence lesson. Callers set the
// program-wide XTWordMode, XTSentIndex and XTStep2 before a question.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace platform {
class RichTextBox;
}

namespace lumeran {

// The exercise's own state, one instance per run.
struct WordOrderVars {
  Bytes XTSentence;     // the sentence, markers, tabs and CRs removed, trimmed
  std::int32_t XTWordCount = 0;
  Bytes XTTranslation;  // its translation, trimmed
  Bytes XTLine;         // the word line as shown: the words (letters, digits and "'"), one blank after each
  Bytes XTAnswer;       // the sentence's words in order, joined by single blanks
  Bytes XTLineSaved;    // the last accepted word line
  std::int32_t XTLineStart = 0;  // caret position where the word line begins
  std::int32_t XTPrefixLen = 0;  // length of the line's correct beginning
  std::int32_t XTSelStart = 0, XTSelLen = 0;  // the word being carried (with its blank)
  bool XTActive = false;         // a question has been set up
  bool XTAnswerShown = false;    // the answer is shown: the next Enter sets a new sentence
  int HintRxep = 0;              // pointer state of Rxep
};
WordOrderVars& WordOrder();

// Picks the next sentence (with at least 3 blanks, at most 20 tries) and
// writes its question into the pane. An exercise's question whose line is
// right as it is set up is answered right at once.
void NewXepTuQuestion(platform::RichTextBox& pane);
// Shuffles the words of XTSentence into XTLine (the first word stays first,
// and the line never begins like the sentence). A word keeps its letters,
// digits and apostrophes; a piece of punctuation alone is no word.
void ShuffleXepTuWords();
// The length of the correct beginning of XTLine, in whole words with their
// blank; the whole length when the line is right.
std::int16_t XepTuCorrectPrefix();
// Colours the correct beginning blue and puts the caret after it.
void MarkXepTuPrefix(platform::RichTextBox& pane);
// Carries the selected word (CurWord) to the end of the correct beginning;
// a move that does not lengthen it is undone. The move that completes the
// line of an exercise's question answers it right (and counts it), unless
// its answer was shown first.
void MoveXepTuWord(platform::RichTextBox& pane);
// Puts the last accepted word line back, in place of the line the pane
// holds (up to its CR), whatever blanks were typed into it.
void ResetXepTuLine(platform::RichTextBox& pane);
// Space typed in the pane: drops the selection, so that the blank never
// replaces text, and tells whether the blank may go in at the caret: only
// on the word line and never inside a word, and the program then reckons
// with the line's new length.
bool XepTuTakesBlank(platform::RichTextBox& pane);
// Appends the sentence (after a red "!" when the line is not right yet). An
// exercise's question not answered right before is answered wrong.
void ShowXepTuAnswer(platform::RichTextBox& pane);
// Goes on to another sentence (<Next>, <Back>).
void NextXepTuQuestion(platform::RichTextBox& pane);
// Leaves the exercise (Esc, through the Esc chain of the panes).
void ExitRxep();

}  // namespace lumeran
