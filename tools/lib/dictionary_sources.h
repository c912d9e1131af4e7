// What the two dictionaries share before writing: their tab-separated
// sources (dict/main.tsv, dict/second.tsv), one headword per cleaned key, and
// the short English glosses made from WordNet for the padding words.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

struct HeadwordRow {
  long line = 0;     // in the source file
  Bytes headword;    // pane bytes, as it will be written
  Bytes key;         // CleanWord(headword)
  Bytes entry;       // the stored entry, pane bytes, without a CR
  bool letter_line = false;
};

enum class DictionaryKind { kMain, kSecond };

// Reads `rel` (headword TAB entry per line). Refused, each with its line: a
// line without exactly one tab; a character the code page cannot store; an
// empty or blank-edged headword; a headword that cleans to nothing; an empty
// entry. Main only: a one-character headword other than the letter lines "a"
// to "z"; a cleaned key whose first character opens no letter section.
// Second only: the entry "?"; a key that sorts at or after the padding key.
// Two headwords with the same cleaned key: the same entry is a warning (kept
// once), a different entry an error naming both lines. Warned: an entry
// without "~" (second). Returns the accepted rows, one per cleaned key, or
// nullopt when the file is missing.
std::optional<std::vector<HeadwordRow>> ParseDictionarySource(BuildContext& ctx, const std::string& rel,
                                                              DictionaryKind kind);

// A main-dictionary entry from WordNet glosses: "#n.# first definition",
// one part of speech after another separated by the sense mark "_", at most
// `max_chars` characters (the last definition cut at a blank and ended with
// "..."). Mark-up characters inside definitions become blanks. nullopt when
// no definition can be stored.
std::optional<Bytes> MainGlossEntry(const std::vector<Gloss>& glosses, std::size_t max_chars = 160);

// A second-dictionary entry: "word~definition <n.>", the definition cut to
// at most `max_definition` characters.
std::optional<Bytes> SecondGlossEntry(const Bytes& word, const std::vector<Gloss>& glosses,
                                      std::size_t max_definition = 60);

// Moves the messages of a check of the written files into ctx's. A message
// that names a slot of one of `slot_files` ("datatu.txt:120") is pointed at
// the source line that slot came from, when it came from one.
void PointAtSources(Diagnostics&& found, BuildContext& ctx, const std::vector<long>& source_line_of_slot,
                    const std::string& rel, std::initializer_list<const char*> slot_files);

}  // namespace builder
