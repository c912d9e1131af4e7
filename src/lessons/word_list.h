// The learner's word list "\data.c" (24-byte records: a 20-character word
// and the signed position of its context sentence), shown in the pane Rchon:
// the list in memory, the entry picked on a line of Rchon and the sentence
// it came from, shown in the pop-up.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

// Loads "\data.c" into memory (ChosenCount words).
void LoadChosenWords();
// The entry number of a word in the list, 0 when absent.
int FindChosenWord(const Bytes& word);
// Adds CurWord with the sentence at the caret of R2 to the list, writing it
// to "\data.c" at once. When the file refuses the write the learner is told
// (a timed message naming the file and the reason) and the list stays as it
// was.
void AddChosenWord();
// Makes "\data.c" hold exactly the list when it changed (additions are
// written as they are made; a file that differs is rewritten). A refused
// rewrite is told and leaves the file as it was.
void SaveChosenWords();
// Replaces "\data.c" by the list as a whole, through a temporary file, and
// reopens its file number on the new file. A refused write is told, leaves
// the old file whole and gives false.
bool RewriteChosenWords();
// The word of entry i (1 to ChosenCount) without its padding; empty for
// any other i.
Bytes ChosenWord(int i);
// Removes entries m to n (from 1, clamped to the list) and replaces
// "\data.c" by the rest, renumbered from 1. The file is written first: when
// the system refuses it the learner is told, the file and the list stay as
// they were and the result is false.
bool DeleteChosenWords(int m, int n);

// The list line (from 1, within the list) of character pos of Rchon,
// counted by the list's CRs, not by the lines the pane's width makes.
int ChosenLineAt(int pos);
// Makes the entry on the caret's line of Rchon current (VocabRec, CurWord)
// and selects its word.
void SelectChosenLine();
// The sentence of the entry picked last, as ReadContextSentence read it.
Bytes& ContextSentence();
// Reads the sentence the entry picked last was taken from (a reading lesson,
// or a speaking text for a negative position) into ContextSentence,
// LookupResult and CurWord.
void ReadContextSentence();
// Shows a chosen word's context sentence in the pop-up RHD, the word red.
void ShowChosenContext(const Bytes& text);
// Writes a context sentence into RHD on a dark background, sized to break
// it into lines of equal word counts that fit beside the word list.
void FitRHD(const Bytes& text);

}  // namespace lumeran
