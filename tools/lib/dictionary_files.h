// The files of the two dictionaries, as the program reads them: writers that
// compute every position after encoding, readers that go through the
// program's own line reader, record files and coded-text read loop, the
// program's search written out again over the read keys, and the checks of
// every invariant the loaders and searches rely on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/diagnostics.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

// The main dictionary's fixed size: the start-up reads this many position
// records, and the type-ahead scrolls to at most this slot.
constexpr long kMainLines = 385082;
// Fewer headword lines leave menu buttons unshown by the start-up's progress
// display (one step per 48,135 lines read).
constexpr long kMainLinesForAllButtons = 336946;
// The second dictionary's search always runs over slots 1 to 12,238.
constexpr long kSecondLines = 12238;
// The headword pane's search word holds at most 50 characters.
constexpr std::size_t kMaxTypedWord = 50;
// The second dictionary's padding key: eight "õ" (byte 0xF5), which cleans to
// itself and sorts after every English word.
extern const Bytes kSecondPadKey;

// The letter number SetLetterRange gives a word's first byte: a-z -> 1..26,
// à á â -> 1, è é ê -> 5, ó õ -> 15, anything else 0 (whole list).
int LetterOf(unsigned char c);

// What FindWord's binary and final steps end with. Slots are numbered from 1;
// `cleaned[i - 1]` is CleanWord of slot i's key, and a slot outside the
// vector reads as an empty key (as an unfilled slot of the program's index).
// `w` must already be lower-cased. `stuck` is set when the bounds cannot
// narrow (hi <= lo), where the program's loop would never end.
struct SearchResult {
  long found_index = 0;
  bool found = false;
  bool stuck = false;
};
SearchResult SearchSlots(const std::vector<Bytes>& cleaned, const Bytes& w, long lo, long hi);

// The texts of a dictionary in the order they are written.
struct DictionaryData {
  std::vector<Bytes> headwords;       // line i + 1, pane bytes
  std::vector<std::size_t> entry_of;  // for each line, an index into entries
  std::vector<Bytes> entries;         // stored once each, pane bytes, no final CR
};

// datatu.txt (CR LF lines), data.mtd (FilePos, PanePos per line) and
// data.avt (each entry encoded and ended by a CR). No checks: the corpus
// checks before, and program tests use it to make deliberately bad data.
void WriteMainDictionary(const std::filesystem::path& dir, const DictionaryData& data);
// datatuD.txt, dataD.vt (first-byte positions) and dataD.av (entries ended by
// a CR). No checks.
void WriteSecondDictionary(const std::filesystem::path& dir, const DictionaryData& data);

// A built main dictionary as the program sees it.
struct MainDictionaryView {
  std::vector<Bytes> keys;                  // slot i at keys[i - 1], as read
  std::vector<std::int32_t> file_pos;       // record i, first integer (0 past the end)
  std::vector<std::int32_t> pane_pos;       // record i, second integer
  long long position_records = 0;           // data.mtd length / 8
  long long nonzero_records_past_lines = 0; // records after the last line that hold values
  long long text_length = 0;                // data.avt bytes
  std::vector<Bytes> decoded;               // distinct entries read (CR kept when met)
  std::vector<std::size_t> entry_of;        // slot i -> decoded[entry_of[i - 1]]
  std::vector<char> starts_entry;           // FilePos is 1 or follows a CR
  std::vector<long> line_ending_faults;     // slots whose line does not end CR LF in the file
  bool trailing_bytes = false;              // bytes after the last CR LF
};
// Reads the three files; a missing file is an error (and nullopt).
std::optional<MainDictionaryView> ReadMainDictionary(const std::filesystem::path& dir, Diagnostics& diags);
// Every invariant of the main dictionary on what was read: counts, letter
// lines, sections, order, keys, positions, entries, and the round trip (each
// headword found by the program's search at a slot with an equal cleaned
// key). Messages name "datatu.txt:<slot>" or the file concerned.
void CheckMainDictionary(const MainDictionaryView& view, Diagnostics& diags);

struct SecondDictionaryView {
  std::vector<Bytes> keys;
  std::vector<std::int32_t> file_pos;  // dataD.vt record j (0 past the end)
  long long position_records = 0;
  long long text_length = 0;
  std::vector<Bytes> decoded;          // entries read (CR not kept)
  std::vector<std::size_t> entry_of;
  std::vector<char> starts_entry;
  std::vector<long> line_ending_faults;
  bool trailing_bytes = false;
};
std::optional<SecondDictionaryView> ReadSecondDictionary(const std::filesystem::path& dir, Diagnostics& diags);
// Exactly 12,238 lines, sorted cleaned keys over them, positions at entry
// starts, no "?" entry, and every headword found by the program's search over
// slots 1 to 12,238 at a slot with an equal cleaned key.
void CheckSecondDictionary(const SecondDictionaryView& view, Diagnostics& diags);

}  // namespace builder
