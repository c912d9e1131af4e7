// Temporary: the line engine is being written; until then the rich engine serves.
#include "platform/pane.h"
namespace platform {
std::unique_ptr<RichTextBox> MakeLinePane(Form& parent, Bytes name) {
  return RichTextBox::Create(parent, std::move(name), RichTextBox::Engine::kRich);
}
}  // namespace platform
