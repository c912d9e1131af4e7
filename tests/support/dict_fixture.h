// Raw dictionary files for tests and benchmarks, written straight from pane
// code-page bytes: the main dictionary ("\datatu.txt" with CR LF,
// "\data.mtd", "\data.avt") and the second ("\datatuD.txt", "\dataD.vt",
// "\dataD.av"). Nothing is checked, so tests can also write what the data
// builder would refuse: sections of one line, missing or extra letter lines,
// keys out of order, short position files and cut entry files.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// One headword line and its entry (pane code-page bytes).
struct DictLine {
  std::string key;    // the line as stored
  std::string entry;  // the entry text without its terminating CR
  bool has_entry = true;  // false: position 0, nothing stored
};

// Entries with the same text are stored once and share their position.
struct MainDictFiles {
  std::vector<DictLine> lines;
  bool terminate_entries = true;  // a CR after each entry
  long long mtd_records = -1;     // how many records "\data.mtd" gets (-1: one per line)
  long long avt_bytes = -1;       // "\data.avt" cut to this many bytes (-1: whole)
};

struct SecondDictFiles {
  std::vector<DictLine> lines;
  bool terminate_entries = true;
  long long vt_records = -1;
  long long av_bytes = -1;
};

// The positions written: FilePos of line i (from 1; 0 without an entry) and
// PanePos (the offset at which line i + 1 begins when each CR LF is one
// character).
struct MainDictPositions {
  std::vector<int> file_pos, pane_pos;  // index 0 = line 1
};

MainDictPositions WriteMainDict(const std::string& folder, const MainDictFiles& d);
void WriteSecondDict(const std::string& folder, const SecondDictFiles& d);

// The 26 letter lines "a" to "z" (entry "letter a" ...), each followed by the
// words of its section in the order of their cleaned keys. A word goes to the
// section of the first character of its cleaned key (a to z; à á â to a,
// è é ê to e, ó õ to o); words of no section go after the last one.
MainDictFiles Sectioned(const std::vector<DictLine>& words);

// The slot (from 1) of the line with this key, 0 when there is none.
int SlotOf(const MainDictFiles& d, const std::string& key);

}  // namespace testsupport
