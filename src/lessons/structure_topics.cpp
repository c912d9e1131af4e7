#include "lessons/structure_topics.h"

namespace lumeran {

// Built with the structure topics module.
void LocateVanPhamEntry() {}

// Built with the structure topics module.
void LoadVanPham() {}

// Built with the structure topics module.
void FormatVanPhamHeadings() {}

}  // namespace lumeran
