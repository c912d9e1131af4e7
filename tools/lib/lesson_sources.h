// The sources of the two reading lists: one file per entry
// (reading/NNN.txt, speaking/NNNN.txt, a shared _placeholder.txt for the
// numbers without one), each a title with its translation and the English
// sentences with theirs:
//
//   #! comment lines may stand anywhere
//   T: A Busy|Student          the title; "*" anywhere makes it a heading,
//                              which is then the file's only line
//   t: Một cô học trò bận rộn  the title's translation
//   S: “Hi, Mai!” she said.    a sentence; "|" where an analysis segment
//   s: “Chào Mai!” cô nói.     boundary replaces a blank; its translation
//   P                          a paragraph break (never before the first S:)
//
// and how an entry is stored: the title line, then each sentence after a
// sentence marker, a new paragraph after CR, marker and Tab, the end mark
// "@"; the translations joined by markers:
//
//   title CR _ Tab S2 _ S3 CR _ Tab S4 @        t _ s2 _ s3 _ s4 @
//
// The marker sits right after the sentence's final punctuation and right
// before the next sentence, so that the tutor's marker (shown as the space
// between sentences) and its word and sentence moves fall where they should.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

struct LessonSentence {
  long line = 0;               // its S: line in the source
  Bytes text;                  // pane bytes, "|" kept
  bool new_paragraph = false;  // a P line stood before it
  long translation_line = 0;   // the s: line that follows it, 0 when none does
};

struct LessonSource {
  std::string rel;  // the source file, as named in messages
  long title_line = 0;
  Bytes title;  // pane bytes, "|" kept
  bool heading = false;
  long title_translation_line = 0;  // its t: line, 0 when there is none
  std::vector<LessonSentence> sentences;
  // Piece 1 (the title's, when there is a t: line) and then one per s: line,
  // in the order of the source.
  std::vector<Bytes> translations;
};

// Parses one entry's source; every problem goes to ctx.diags() with its line.
// nullopt when the file is refused.
std::optional<LessonSource> ParseLessonSource(BuildContext& ctx, const std::string& rel, const std::string& content);

// The entry's stored text and translation block, pane bytes, markers "_" and
// the end mark "@" included. A heading is stored as its title line alone,
// "title CR @", with the empty block "@".
struct StoredEntry {
  Bytes text;
  Bytes block;
  bool operator==(const StoredEntry&) const = default;
};
StoredEntry AssembleEntry(const LessonSource& source);

// What the tutor shows of an entry, worked out from the source alone (not
// from the stored text): the lesson text with its sentence markers as the
// character 160, each "|" as a blank; the list line's title; the
// translation pieces. The builder compares these with what the store reads
// back as.
Bytes ExpectedItemText(const LessonSource& source);
Bytes ExpectedListTitle(const LessonSource& source);  // through its CR

// The source format written back from a stored entry (for dumps): nullopt
// when the stored text does not have the layout above.
std::optional<std::string> LessonSourceText(const Bytes& stored_text, const Bytes& stored_block);

}  // namespace builder
