// Data folders for tests, built from a few entries written in UTF-8.
//
//   builder::DictionaryFixture dict;
//   dict.main = {{"fish", "con cá"}, {"tea-time", "giờ uống trà"}};
//   dict.second = {{"fish", "fish~cá <n.>"}};
//   builder::BuildFixture(dir, builder::DictionarySources(dict));
//
// With the reading lists (a few entries of each list given, the fixed counts
// filled by the lists' rules) and the recordings, study guide and template:
//
//   builder::ReadingFixture lessons;
//   lessons.reading[16] = builder::LessonSourceFile(
//       {"A Walk", "Đi dạo", {{"I walk|to school.", "Tôi đi bộ đến trường."}}});
//   builder::SourceFiles files = builder::DictionarySources(dict);
//   files.merge(builder::ReadingSources(lessons));
//   builder::BuildFixture(dir, files);
//
// BuildFixture runs the real builder (tiny size, only the stores whose
// sources are given) and throws FixtureError with every message when the
// sources are refused. For data the builder would refuse (a one-line
// section, unsorted keys, a missing letter line), the raw writers of
// dictionary_files.h write the files exactly as given.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lib/build.h"
#include "lib/dictionary_files.h"
#include "lib/sources.h"

namespace builder {

class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DictionaryFixture {
  // Main dictionary: headword and entry (the entry's mark-up as in
  // dict/main.tsv: "_" new sense, "#...#" blue, "^word" italic red).
  std::vector<std::pair<std::string, std::string>> main;
  // Second dictionary: headword and stored entry ("word~meaning <n.>").
  std::vector<std::pair<std::string, std::string>> second;
  // Adds each letter line "a" to "z" that `main` lacks (entry "chữ a", ...),
  // and to each section that would hold only its letter line one filler
  // word of the letter doubled ("qq", entry "(từ đệm)"), so that a few
  // entries make a dictionary the program can search. Off: `main` is taken
  // as it is (and refused if incomplete).
  bool complete_sections = true;
  // Writes dict/second.tsv even when `second` is empty (the store is then
  // all padding).
  bool with_second = true;
};

// The source files of a fixture: dict/main.tsv and dict/second.tsv.
SourceFiles DictionarySources(const DictionaryFixture& fixture);

// One entry of a reading list, for the lessons' source format.
struct LessonFixture {
  std::string title;  // "*" anywhere makes it a heading (nothing else then)
  std::string title_translation;
  struct Sentence {
    std::string text;  // "|" where an analysis segment boundary replaces a blank
    std::string translation;
    bool new_paragraph = false;  // a paragraph break before it (not before the first)
  };
  std::vector<Sentence> sentences;
};
// The entry in the source format (T:, t:, S:, s:, P lines).
std::string LessonSourceFile(const LessonFixture& lesson);

// The reading lists and what goes with them. Entries are given in the source
// format, by number; the others are filled in: entry 1 of each list is a
// heading, entry 2 of the reading list a tutorial laid out for the tutor's
// fixed regions (TutorialLessonSource), every other entry the placeholder.
struct ReadingFixture {
  std::map<long, std::string> reading;   // entry 1..408 -> source text
  std::map<long, std::string> speaking;  // entry 1..2025 -> source text
  std::string reading_placeholder;       // empty: "Bài trống" with one sentence
  std::string speaking_placeholder;
  // sound/1.txt .. sound/9.txt: per recording, one 400 ms tone per sentence
  // after the title of reading entry 399 + N; those in `missing_recordings`
  // get their table entry but no wave file.
  bool recordings = true;
  std::set<int> missing_recordings;
  // rtf/readme.txt (a short guide) and rtf/dataABCD.txt (the template's
  // usual heading).
  bool documents = true;
  // settings.txt and wordlist.tsv, written as given (the builder writes
  // data.Kcu, data.c and Yes1 from them unless the folder has them).
  bool user_files = false;
  std::string settings = "sound 1\nspeed 5\n";
  std::string wordlist;
};
SourceFiles ReadingSources(const ReadingFixture& fixture);

// The tutorial lesson of the fixtures: a title of 28 characters, Vietnamese
// how-to prose up to offset 699, demo sentences from 700 to 985, prose from
// 986 to 1142 and an English practice paragraph from 1143 (offsets of the
// lesson text, each region starting a sentence).
std::string TutorialLessonSource();

// Builds a tiny data folder into `out` (created when missing) from sources in
// memory. Warnings are kept in the result; errors throw FixtureError.
BuildResult BuildFixture(const std::filesystem::path& out, const SourceFiles& sources);

// Writes the main / second dictionary files exactly as given, in this order,
// with no check and no sorting: headwords and entries in UTF-8, converted to
// the pane code page (FixtureError when a character has no byte). Entries are
// stored once each when equal.
void WriteRawMainDictionary(const std::filesystem::path& dir,
                            const std::vector<std::pair<std::string, std::string>>& lines);
void WriteRawSecondDictionary(const std::filesystem::path& dir,
                              const std::vector<std::pair<std::string, std::string>>& lines);

}  // namespace builder
