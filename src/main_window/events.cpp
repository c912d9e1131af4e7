#include "main_window/events.h"

#include "core/globals.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "main_window/lesson_panes.h"
#include "main_window/menu_buttons.h"
#include "main_window/quit.h"

namespace lumeran {

void ConnectEvents(FormE& e) {
  e.QueryUnload = [](bool& cancel) { E_QueryUnload(cancel); };

  // Menu buttons.
  for (int n = 1; n <= 18; ++n) {
    CommandButton& b = e.But(n);
    b.GotFocus = [n] { MenuButton_GotFocus(n); };
    b.MouseMove = [n](int, int, double, double) { MenuButton_MouseMove(n); };
    b.KeyPress = [n](int& key_ascii) { MenuButton_KeyPress(n, key_ascii); };
    b.Click = [n] { MenuButton_Click(n); };
  }

  // The reading list R1 and the lesson R2.
  e.R1.KeyDown = R1_KeyDown;
  e.R1.KeyPress = R1_KeyPress;
  e.R1.KeyUp = R1_KeyUp;
  e.R1.MouseMove = R1_MouseMove;
  e.R1.MouseUp = R1_MouseUp;
  e.R2.Click = R2_Click;
  e.R2.DblClick = R2_DblClick;
  e.R2.KeyDown = R2_KeyDown;
  e.R2.KeyPress = R2_KeyPress;
  e.R2.KeyUp = R2_KeyUp;
  e.R2.MouseDown = R2_MouseDown;
  e.R2.MouseMove = R2_MouseMove;
  e.R2.MouseUp = R2_MouseUp;
  e.R2.SelChange = R2_SelChange;
}

}  // namespace lumeran
