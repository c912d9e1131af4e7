// The learner's own files, first filled from the samples: the settings
// data.Kcu (settings.txt), the word list data.c (wordlist.tsv) and the
// first-run marker Yes1 (empty). The tutor writes the first two itself, so a
// build writes each of the three only when the output folder does not have
// it yet, and never overwrites the learner's.
//
// settings.txt: "name value" lines: sound 0|1, speed 1..10, runs, and the
// saved carets caret-reading, caret-speaking, caret-analysis,
// caret-listening, caret-unit1 .. caret-unit9 (records 2, 4, 6, 1, 8, 9, 10,
// 11 .. 19 of data.Kcu; 19 records, the others 0).
//
// wordlist.tsv: word<TAB>list (1 reading, 22 speaking)<TAB>entry<TAB>
// sentence k. A record of data.c is the word blank-padded to 20 bytes and
// the position of the sentence's first byte in the list's text file (the
// entry's first byte for k = 1, the byte after marker k - 1 otherwise),
// negative for the speaking list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/corpus.h"

namespace builder {

std::unique_ptr<Corpus> MakeUserFiles();

constexpr int kSettingsRecords = 19;
constexpr std::size_t kWordBytes = 20;
constexpr std::size_t kWordRecord = 24;

// One record of data.c.
std::string WordRecord(const platform::Bytes& word, std::int32_t position);

}  // namespace builder
