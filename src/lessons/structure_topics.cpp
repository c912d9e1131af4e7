#include "lessons/structure_topics.h"

namespace lumeran {

// Built with the structure topics module.
void LocateVanPhamEntry() {}

}  // namespace lumeran
