// The two reading lists: reading/NNN.txt -> data.vt, data.av (408 entries)
// and speaking/NNNN.txt -> datasp.vt, datasp.av (2,025 entries); numbers
// without a file of their own take the folder's _placeholder.txt, stored
// once for all of them.
#pragma once

#include <memory>
#include <vector>

#include "lib/corpus.h"
#include "lib/lesson_sources.h"
#include "lib/lesson_store.h"

namespace builder {

std::unique_ptr<Corpus> MakeReadingList();
std::unique_ptr<Corpus> MakeSpeakingList();

// What a list shares with the corpora built after it (the recordings, the
// learner's word list), under the names below.
struct ListProduct {
  const ListShape* shape = nullptr;
  std::vector<const LessonSource*> sources;  // per entry (index entry - 1)
  ListStore store;                           // as written
  ListFacts facts;                           // sentence tables per entry
};
inline constexpr const char* kReadingProduct = "reading list";
inline constexpr const char* kSpeakingProduct = "speaking list";

}  // namespace builder
