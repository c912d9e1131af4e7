// The two dictionaries loaded at start-up: their in-memory indexes, the
// searches over them, the reading of an entry's text and the progress display
// of the load.
//
// The main dictionary: "\datatu.txt" (headword line i = slot i), "\data.mtd"
// (per slot the entry's first byte in "\data.avt" and the headword pane's
// offset of the next line) and the coded entries "\data.avt". The second
// dictionary: "\datatuD.txt", "\dataD.vt" and "\dataD.av". Both are read once
// and never change.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "platform/large_memory.h"

namespace platform {
class RecordFile;
}

namespace lumeran {

// Slots 0 to 385,083 of the main index; 1 to 385,082 carry positions.
constexpr std::int32_t kDictSlots = 385084;
constexpr std::int32_t kDictPositions = 385082;
// Slots 0 to 12,240 of the second index; at most 12,239 lines are read and
// the search runs over 1 to 12,238.
constexpr std::int32_t kDictDSlots = 12241;
constexpr std::int32_t kDictDLines = 12239;
constexpr std::int32_t kDictDSearchHi = 12238;
// The progress display shows a step every this many records or lines.
constexpr std::int32_t kLoadStepEvery = 48135;

// The main index, held compactly: the headword lines back to back in one
// buffer, and the two positions of each slot in flat tables. Keys are the
// lines exactly as read (neither trimmed nor lower-cased).
class DictIndexTable {
 public:
  DictIndexTable();
  // The key of a slot; empty outside 1..KeyCount().
  std::string_view Key(std::int32_t slot) const;
  // The positions of a slot; 0 outside the table.
  std::int32_t FilePos(std::int32_t slot) const;
  std::int32_t PanePos(std::int32_t slot) const;
  // Keys are stored in slot order: the next key goes to slot KeyCount() + 1.
  std::int32_t KeyCount() const { return key_count_; }

  void ClearKeys();
  // Room for this many key bytes, so that appending never moves the keys.
  void ReserveKeyBytes(std::size_t n) { keys_.reserve(n); }
  void AppendKey(std::string_view key);
  // The whole headword file becomes the key store, with no keys yet; its
  // lines then become the keys in turn, each moved down over the line ends
  // before it (the keys stay back to back).
  void TakeKeyFile(platform::LargeBytes&& file);
  // The key of the next slot: the `length` bytes at `at` of the file taken,
  // which lie at or after the end of the keys so far. Returns the key.
  std::string_view AppendKeyOfFile(std::size_t at, std::size_t length);
  // The end of the keys taken from the file: the rest of it is let go.
  void EndKeyFile();
  const platform::LargeBytes& KeyStore() const { return keys_; }
  void SetPositions(std::int32_t slot, std::int32_t file_pos, std::int32_t pane_pos);
  // Reads `count` records of the position file (8 bytes each, the two
  // positions little-endian) into the slots from `first` on.
  void ReadPositions(platform::RecordFile& file, std::int32_t first, std::int32_t count);
  // Bytes held, for the benchmark's account of memory.
  std::size_t MemoryBytes() const;

 private:
  // The two positions of slot i at 2i and 2i + 1, as the position file
  // holds them, so that it is read straight into the table.
  platform::LargeVector<std::int32_t> positions_;
  platform::LargeVector<std::uint32_t> key_end_;  // key of slot i: [key_end_[i-1], key_end_[i])
  platform::LargeBytes keys_;
  std::int32_t key_count_ = 0;
};

// LetterStart(k), k = 1 to 27 (slot 0 unused): the slot of the k-th letter
// line, and in 27 the number of lines read + 1.
using LetterStarts = std::array<std::int32_t, 28>;

// The start-up's reading of one headword line: the line goes to the next slot
// of `index` (none once the table is full), and a line of one letter opens
// the next letter section, 27 at most. The data builder indexes the lines it
// writes with the same two functions.
void AddHeadwordLine(DictIndexTable& index, LetterStarts& starts, std::string_view line);
// After the last line: LetterStart(27) = lines read + 1.
void EndHeadwordLines(const DictIndexTable& index, LetterStarts& starts);

// SetLetterRange's bounds for a first character of code c: the letter's
// section, or the whole index for other characters.
struct SlotRange {
  std::int32_t lo = 0, hi = 0;
};
SlotRange LetterRange(int c, const LetterStarts& starts);

// FindWord's search of a lower-cased, non-empty word over an index and its
// sections, without the program's state: `range` as the search leaves
// SearchLo and SearchHi, `found_index` as it leaves FoundIndex, and `match`
// the slot whose entry is read (0 when not found).
struct IndexSearch {
  SlotRange range;
  std::int32_t found_index = 0;
  std::int32_t match = 0;
  bool found = false;
};
IndexSearch SearchMainIndex(const DictIndexTable& index, const LetterStarts& starts, const Bytes& w);

struct DictIndexDRec {
  Bytes Key;
  std::int32_t FilePos = 0;
};

// The state the dictionaries keep for the run.
struct DictionaryVars {
  DictIndexTable DictIndex;
  std::vector<DictIndexDRec> DictIndexD = std::vector<DictIndexDRec>(kDictDSlots);
  LetterStarts LetterStart{};
  int LoadStep = 0;
  // The dictionary files looked at this run, each with whether it was there
  // and not empty.
  std::vector<std::pair<Bytes, bool>> FilesLookedAt;
};

// Whether a dictionary's files are in the folder and not empty. Each file is
// looked at once a run and what was found is remembered: look-ups come with
// every click and key, and a disk access with each would be felt on a
// network folder. The first that is not there is named in a timed message,
// once a run, where the message would otherwise come back with each look-up.
bool DictionaryFilesReady(std::initializer_list<const char*> names);

// Read access for the headword pane and the tests.
const DictIndexTable& DictIndex();
const DictIndexDRec& DictIndexD(std::int32_t slot);
std::int32_t LetterStart(int k);
int LoadStep();

// Start-up load of the second dictionary. Every failing step is skipped;
// yields to the message loop before each line and each record.
void LoadDictD();
// Start-up load of the main dictionary: positions, then headwords with the
// letter sections, then OpenDataFiles.
void LoadDictHeadwords();
// Reads the 385,082 records of "\data.mtd" (a short file reads as zeros).
void LoadDictPositions();
// One step of the progress display: the next menu button becomes visible and
// the window is repainted (the first 18 steps only).
void ShowLoadStep();

// SearchLo and SearchHi for a word whose first character has code c: the
// letter's section, or the whole index for other characters.
void SetLetterRange(int c);
// Searches the main dictionary; sets WordFound, FoundIndex and, with fetch,
// LookupResult (the entry through its carriage return). An empty word empties
// CurWord and finds nothing.
void FindWord(const Bytes& w, bool fetch);
// LookupResult = the main entry of slot RTDIndex.
void LoadEntryAt();
// Searches the second dictionary over slots 1 to 12,238 and sets
// CtrlLookupText ("?" when not found, else the entry without its carriage
// return). An empty word empties CurWord.
void FindWordD(const Bytes& w);

}  // namespace lumeran
