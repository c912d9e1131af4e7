// The analysis notes: analysis/004.txt .. 014.txt -> dataPt.vt, dataPt.v
// (eleven records, record r for reading entry r + 3).
//
// A source file holds one note per analysis segment of its reading entry,
// in the order of the segments. A note starts with a line "== label": the
// label names the segment for the author and is stored as the note's first
// line, which the tutor does not show. The lines after it are shown; each
// "|" becomes the next of the seven labels (word, word class, position,
// function, meaning, "there must be the word", "in this position because"),
// and a line "?n" refers to structure topic n. Lines starting "#!" are
// comments; empty lines are skipped.
//
//   == My name
//   | my name
//   | cụm danh từ
//   ?102
//
// Record r is stored as " " note1 "^" note2 ... "@", each note its label
// line, then CR and each shown line (a last line that refers to a topic
// keeps its CR, which ends the reference). The tutor counts the segments of
// an entry with its own lesson load (ReadLessonText, PrepExerciseText) and
// its own cut (CutSegments); the builder counts them the same way and
// refuses an entry whose notes are fewer or more.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"
#include "lib/diagnostics.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

constexpr long kAnalysisRecords = 11;
constexpr long kFirstAnalysisEntry = 4;  // record r belongs to entry r + 3
inline constexpr const char* kAnalysisIndexFile = "dataPt.vt";
inline constexpr const char* kAnalysisTextFile = "dataPt.v";
inline constexpr const char* kAnalysisSourceDir = "analysis";

// analysis/NNN.txt for reading entry `entry`.
std::string AnalysisFile(long entry);

// One note as a source gives it (pane bytes).
struct AnalysisNote {
  long line = 0;  // its "==" line
  Bytes label;
  std::vector<Bytes> lines;  // shown lines; a reference "?n" as written
};

// The stored record of a list of notes: " " notes joined by "^", "@".
Bytes StoredAnalysisRecord(const std::vector<AnalysisNote>& notes);

// The segments of reading entry text at index value p of a list's text
// file, counted as the tutor counts them.
long CountAnalysisSegments(const std::filesystem::path& list_text_file, std::int32_t index_value);

// Notes for test fixtures, in UTF-8: the source file of one entry.
struct AnalysisNoteSource {
  std::string label;
  std::vector<std::string> lines;
};
std::string AnalysisSourceFile(const std::vector<AnalysisNoteSource>& notes);

std::unique_ptr<Corpus> MakeAnalysisNotes();

}  // namespace builder
