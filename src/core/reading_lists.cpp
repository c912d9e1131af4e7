#include "core/reading_lists.h"

#include "platform/pane.h"

namespace lumeran {

namespace {
constexpr double kListIndentTwips = 285.1654;
}

// Built with the reading lists module.
void SelectListLine(platform::RichTextBox& /*pane*/) {}

void SetListIndent(platform::RichTextBox& pane) { pane.SetSelIndent(kListIndentTwips); }

}  // namespace lumeran
