// The lesson text and its sentence tables (ItemText, SentencePos,
// SentenceCount, LessonTrans).
#pragma once

#include <cstdint>

namespace lumeran {

// The number k of the sentence at the caret offset pos of the lesson pane:
// the caret just after marker k, and every caret inside sentence k, give k;
// a caret before the first marker or after the last gives 1. Sets
// LookupText to the sentence's translation (empty when the translation
// block has no piece for it).
std::int32_t FindSentenceAt(std::int32_t pos);

}  // namespace lumeran
