#include "core/headword_pane.h"

namespace lumeran {

// Built with the headword pane.
void GoiRTD(const Bytes& /*key*/) {}

}  // namespace lumeran
