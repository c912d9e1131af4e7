#include "main_window/events.h"

#include "core/globals.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "main_window/quit.h"

namespace lumeran {

void ConnectEvents(FormE& e) {
  e.QueryUnload = [](bool& cancel) { E_QueryUnload(cancel); };

  // Menu buttons: Esc quits (when no section is open).
  for (int n = 1; n <= 18; ++n) {
    e.But(n).KeyPress = [n](int& key_ascii) {
      if (key_ascii == 27) ExitChuongTrinh();
      if (n <= 3) G().FromDictionary = false;
    };
  }
}

}  // namespace lumeran
