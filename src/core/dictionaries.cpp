#include "core/dictionaries.h"

#include "core/data_files.h"

namespace lumeran {

// The loaders are built with the dictionaries; until then the start-up only
// opens the data files, as the main loader's last step does.
void LoadDictD() {}

void LoadDictHeadwords() { OpenDataFiles(); }

}  // namespace lumeran
