// The listening store: listening/lesson1.txt .. lesson9.txt -> dataN.vt,
// dataN.av (556 items).
//
// A lesson's source holds its items, each a block of a header line with the
// segment of the lesson's recording that holds the item's sentence, then
// five lines: the transcript (the sentence heard), the right choice and
// three wrong ones. A choice may start with "-", which the tutor does not
// show. Lines starting "#!" are comments; empty lines are skipped.
//
//   @@ 3
//   The sea was blue and the sand was warm.
//   The sea was blue and the sand was warm.
//   The sea was blue and the sun was warm.
//   The sky was blue and the sand was warm.
//   The sea was cold and the sand was warm.
//
// Recording L is the recording of reading entry 399 + L, whose sentence k
// (the title being sentence 1) is segment k - 1: the transcript of segment S
// is sentence S + 1 of that entry.
//
// Item i is stored as "L S" CR transcript CR choice CR choice CR choice CR
// choice "@"; index record i is the byte position just before it. The
// lessons' items follow in lesson order; the rest of the 556 records point
// to one shared item of lesson 0, which the tutor never lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"
#include "lib/diagnostics.h"
#include "lib/lesson_store.h"
#include "lib/sources.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

constexpr long kListeningItems = 556;
constexpr int kListeningLessons = 9;
inline constexpr const char* kListeningIndexFile = "dataN.vt";
inline constexpr const char* kListeningTextFile = "dataN.av";
inline constexpr const char* kListeningSourceDir = "listening";

// listening/lessonL.txt
std::string ListeningLessonFile(int lesson);

std::unique_ptr<Corpus> MakeListeningStore();

// One item as a source gives it (pane bytes once parsed).
struct ListeningItemSource {
  long line = 0;  // its "@@" line
  int lesson = 0;
  long segment = 0;
  Bytes transcript;
  std::vector<Bytes> choices;  // the right one first
};

// The two files in memory: the coded text and records 1..556.
struct ListeningStoreFiles {
  Bytes text;
  std::vector<std::int32_t> index;
};
// Lays out the items in order, then the padding item of lesson 0 (stored
// once) for the records up to 556.
ListeningStoreFiles AssembleListeningStore(const std::vector<ListeningItemSource>& items);
void WriteListeningStore(const std::filesystem::path& dir, const ListeningStoreFiles& store);
std::optional<ListeningStoreFiles> ReadListeningStore(const std::filesystem::path& dir, Diagnostics& diags);

// What the tutor reads of item i: the header text up to its CR or "@", the
// body position (the byte after that terminator) and the body up to "@"
// with each CR as "_", cut into its parts.
struct ListeningItemRead {
  Bytes header;
  bool header_ended = false;
  std::int32_t body_pos = 0;
  Bytes body;  // CRs as "_"
  bool body_ended = false;
  int lesson = 0;     // as the tutor parses the header
  long segment = 0;
  std::vector<Bytes> parts;
};
ListeningItemRead ReadListeningItem(const TokenLoop& loop, std::int32_t index_value);

// Every invariant on the decoded store: 556 records, each inside the text
// file at a text start, header and body ended; headers "L S" with one blank
// and digits only; lessons in order, 1 to 9 each with an item, lesson-0
// padding only after them; real items of segment 1 to 32767; bodies of five
// parts without "_"; four choices that read differently; transcripts the
// voice can speak. Warned: empty choices.
struct ListeningFacts {
  std::vector<ListeningItemRead> items;  // per record (index i - 1)
  std::vector<long> lesson_items;        // per lesson 0..9
};
using ListeningPlaceOf = std::function<Location(long record)>;
ListeningFacts CheckListeningStore(const ListeningStoreFiles& store, Diagnostics& diags,
                                   const ListeningPlaceOf& place);

// Items for test fixtures: the source file of one lesson.
std::string ListeningLessonSource(const std::vector<ListeningItemSource>& items_utf8);

}  // namespace builder
