// The learner's word list "\data.c" (24-byte records: a 20-character word
// and the signed position of its context sentence), shown in the pane Rchon.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

// Loads "\data.c" into memory (ChosenCount words).
void LoadChosenWords();
// The entry number of a word in the list, 0 when absent.
int FindChosenWord(const Bytes& word);
// Adds CurWord with the sentence at the caret of R2 to the list.
void AddChosenWord();
// Makes "\data.c" hold exactly the list when it changed (additions are
// written as they are made; a file that differs is rewritten).
void SaveChosenWords();
// Replaces "\data.c" by the list as a whole, through a temporary file, and
// reopens its file number on the new file.
void RewriteChosenWords();
// Makes the entry on the caret's line of Rchon current and selects its word.
void SelectChosenLine();
// Shows a chosen word's context sentence in the pop-up RHD.
void ShowChosenContext(const Bytes& text);

}  // namespace lumeran
