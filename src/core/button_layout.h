// The menu buttons' faces (one of two picture sets, chosen at random) and
// their two columns of nine.
#pragma once

namespace platform {
class CommandButton;
}

namespace lumeran {

void PickButtonSkin();
void LayoutButtons();
void PlaceBut(platform::CommandButton& button, double height, double width, double top, double left, int tab_index);

}  // namespace lumeran
