#include "core/lesson_text.h"

#include <algorithm>

#include "core/program.h"

namespace lumeran {

// The loading of a lesson and the building of its tables are built with the
// lesson text module.

std::int32_t FindSentenceAt(std::int32_t pos) {
  Globals& g = G();
  const auto slots = static_cast<std::int32_t>(g.SentencePos.size()) - 1;
  const std::int32_t last = std::min(g.SentenceCount, slots);
  std::int32_t k = 1;
  for (std::int32_t i = 1; i <= last - 1; ++i) {
    if (g.SentencePos[static_cast<std::size_t>(i)] <= pos && pos < g.SentencePos[static_cast<std::size_t>(i + 1)]) {
      k = i;
      break;
    }
  }
  const auto piece = static_cast<std::size_t>(k - 1);
  g.LookupText = piece < g.LessonTrans.size() ? g.LessonTrans[piece] : Bytes();
  return k;
}

}  // namespace lumeran
