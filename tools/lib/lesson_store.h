// The store pair of a reading list (data.vt + data.av, datasp.vt +
// datasp.av) and what the tutor makes of it when it reads it: the list line
// of each entry, the lesson text with its sentence tables, the translation
// pieces. The readers follow the tutor's loops token by token, over the
// coded bytes in memory or over the written file through the program's own
// read loop, so that what the builder checks is what the tutor will see.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/diagnostics.h"
#include "lib/lesson_sources.h"
#include "platform/types.h"

namespace platform {
class RecordFile;
}

namespace builder {

using platform::Bytes;

// Every coded store the tutor reads by record number is a pair: an index of
// 4-byte records and the coded text. Writes both, each replaced whole.
void WriteIndexedText(const std::filesystem::path& dir, const char* index_file, const char* text_file,
                      const std::vector<std::int32_t>& index, const Bytes& text);
// Reads both: `records` records of the index as the tutor reads them (past
// the end of the file as 0) and the whole text. An index of another length
// is an error whose message ends with `per_record`, what the records are
// (", one per topic"); false, with an error, when a file is missing or
// cannot be read.
bool ReadIndexedText(const std::filesystem::path& dir, const char* index_file, const char* text_file, long records,
                     const std::string& per_record, std::vector<std::int32_t>& index, Bytes& text,
                     Diagnostics& diags);

// The fixed shape of the two lists.
struct ListShape {
  int number;              // 1 (reading) or 22 (speaking), as the tutor numbers them
  long entries;            // 408 or 2025
  const char* index_file;  // "data.vt"
  const char* text_file;   // "data.av"
  const char* source_dir;  // "reading"
  int digits;              // of the source file names: 3 or 4
  const char* name;        // "reading list"
};
const ListShape& ReadingShape();
const ListShape& SpeakingShape();

// The limits the tutor's tables set on one entry.
constexpr long kMaxStoredMarkers = 198;  // 200 marker slots, two added by the tutor
constexpr long kMaxItemText = 32767;     // character indices are 16-bit
constexpr int kMaxHeadings = 38;         // the 39th heading wraps the heading table
// The tutorial lesson (reading entry 2): clicks before 700 do nothing, 700 to
// 985 show translations only, 986 to 1142 nothing, from 1143 on words are
// looked up.
constexpr long kTutorialEntry = 2;
constexpr long kTutorialRegions[3] = {700, 986, 1143};
// The analysis section greys the 28 characters from offset 20 of its list:
// exactly entry 2's title when entry 1's title has 17 characters.
constexpr std::size_t kFirstTitleLength = 17;
constexpr std::size_t kTutorialTitleLength = 28;

// The byte loop of the tutor's readers: from a 1-based position, each byte
// unscrambled and expanded; `visit` returns false to stop. Stops at the end
// of the bytes as at a terminator.
using TokenVisit = std::function<bool(std::uint8_t unscrambled, std::string_view token, long long pos)>;
using TokenLoop = std::function<void(long long start, const TokenVisit& visit)>;
// Over coded bytes held in memory (position 1 = coded[0]).
TokenLoop LoopOverBytes(std::string_view coded);
// Over a file, through the program's read loop.
TokenLoop LoopOverFile(platform::RecordFile& file);

// What the tutor's lesson load makes of entry text at index value p: the
// lesson text with 160 for every marker and a blank for every "|", the
// 1-based indices of the markers (SentencePos), the byte position of each
// sentence's first byte (SentenceFilePos), the copy with segment bars
// (PTBarText), and whether the end mark was met before the end of the file.
struct LessonTables {
  Bytes item_text;
  Bytes pt_bar_text;
  std::vector<std::int32_t> sentence_pos;
  std::vector<std::int64_t> sentence_file_pos;
  long stored_markers = 0;
  bool ended = false;
  long long end_pos = 0;  // the byte position of the end mark "@"
  long Sentences() const { return static_cast<long>(sentence_pos.size()) - 1; }
  // Sentence k (1-based) as it stands between its markers.
  Bytes Sentence(long k) const;
};
LessonTables ReadLessonTables(const TokenLoop& loop, long long index_value);
// The list line's title as the list is built: tokens through the first CR
// (kept), "|" as a blank; `heading` set when a token "*" is met.
Bytes ReadListTitle(const TokenLoop& loop, long long index_value, bool* heading);
// The translation block as read (CR as a blank, "`" as "_", up to "@") and
// cut into its pieces.
std::vector<Bytes> ReadTranslationPieces(const TokenLoop& loop, long long index_value);
// The sentence a word-list position reads as: from the position to the
// first "`", "@", CR or "_", Tabs dropped, "|" as a blank.
Bytes ReadContextSentence(const TokenLoop& loop, long long position);

// A list's two files in memory.
struct ListStore {
  Bytes text;                       // the coded text file
  std::vector<std::int32_t> index;  // records 1 .. 2n + 1 (index[r - 1])
};
// Encodes the entries (without the "__" fragment) and lays them out: every
// distinct text once, then every distinct translation block once; records
// 1..n texts, n+1..2n blocks, 2n+1 the text file's length.
ListStore AssembleListStore(const std::vector<StoredEntry>& entries);
void WriteListStore(const std::filesystem::path& dir, const ListShape& shape, const ListStore& store);
// Reads both files (the index as the tutor loads it, records 1 .. 2n + 1);
// nullopt with an error when one is missing.
std::optional<ListStore> ReadListStore(const std::filesystem::path& dir, const ListShape& shape, Diagnostics& diags);

// What the checks found, for the report and for the corpora built after.
struct ListFacts {
  long headings = 0;
  long distinct_texts = 0;
  long longest_item_text = 0;
  long longest_entry = 0;
  long most_markers = 0;
  std::vector<LessonTables> tables;  // per entry (index entry - 1)
  std::vector<char> heading;         // per entry
  std::vector<Bytes> list_title;     // per entry, through its CR
};

// Where a message about entry i (and its sentence k, 0 for the whole entry)
// points, and the words it starts with.
struct Place {
  Location where;
  std::string prefix;
};
using PlaceOf = std::function<Place(long entry, long sentence)>;

// Every invariant of a list store on its decoded form: the record count,
// every index value inside the text file and at a text start, every text
// ended by "@"; entry 1 a heading, 1 to 38 headings; titles without "_" "`"
// "@"; at most 198 stored markers and 32,767 characters of lesson text;
// translation pieces = sentences; for the reading list, entries 2, 4-14 and
// 400-408 no headings and the tutorial longer than 1,143 characters. Warned:
// the layout the tutor's moves expect (markers between sentences without
// blanks, a Tab after each paragraph's marker), sentences not ending with
// . ! or ?, lessons without a sentence of at least three blanks (word order),
// the tutorial's regions not starting sentences, the analysis section's grey
// range, translations the pop-up cannot break into lines. Each distinct text
// is checked once.
ListFacts CheckListStore(const ListStore& store, const ListShape& shape, Diagnostics& diags, const PlaceOf& place);

}  // namespace builder
