/*
 * Chooses the menu buttons' faces and places them in two columns of nine, sizing everything from
 * the screen size held in the globals. PickButtonSkin seeds the random source from the clock, then
 * may copy the faces of but14 and but15 onto but16 and but17 before passing them on to the rest of
 * the buttons. LayoutButtons stores the gap, button size, top, pitch and both column lefts in the
 * globals, and places the left column first because the right column's left is read back from but1
 * as placed.
 */
#include "core/button_layout.h"

#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

using platform::Int32;
using platform::Round;

void PickButtonSkin() {
  platform::Runtime& rt = platform::Runtime::Get();
  platform::Random& rnd = rt.random();
  rnd.Randomize(rt.clock().Timer());
  rnd.Randomize(rt.clock().Timer());
  const int r = rnd.Draw(110);
  FormE& e = E();
  if (r % 3 == 0) {  // the second picture set, one start in three
    e.but16.SetDownPicture(e.but14.DownPicture());
    e.but17.SetDownPicture(e.but15.DownPicture());
  }
  e.but1.SetPicture(e.but16.DownPicture());
  e.but18.SetPicture(e.but17.DownPicture());
  // Buttons 2 to 9 copy but1's face, so but1 must be set just above first; likewise 10 to 17 copy
  // but18, which is set before the loop and lies outside it.
  for (int n = 2; n <= 9; ++n) e.But(n).SetPicture(e.but1.Picture());
  for (int n = 10; n <= 17; ++n) e.But(n).SetPicture(e.but18.Picture());
}

void PlaceBut(platform::CommandButton& b, double height, double width, double top, double left, int tab_index) {
  b.SetHeight(static_cast<float>(height));
  b.SetWidth(static_cast<float>(width));
  b.SetTop(static_cast<float>(top));
  b.SetLeft(static_cast<float>(left));
  b.SetTabIndex(tab_index);
}

void LayoutButtons() {
  Globals& g = G();
  // The widths and lefts are rounded like 16-bit values but kept in 32 bits:
  // in 16 bits a window wider than about 65,000 twips (4,370 pixels) would
  // overflow and end the program.
  const double w55 = Round(g.ScreenW / 100.0 * 55);
  // With ScreenW 15360 and ScreenH 11520: w55 8448, h22 2534, gap 154, height 461, width (8448 -
  // 462) / 2 = 3993, top 2534 + 461 + 230 = 3225, left 3456 + 154 = 3610, pitch 691.
  const double h22 = Round(g.ScreenH / 100.0 * 22);
  g.LayGap = Int32(Round(g.ScreenW / 100.0 * 1));
  g.LayBtnH = Int32(Round(g.ScreenH / 100.0 * 4));
  g.LayBtnW = Int32((w55 - 3.0 * g.LayGap) / 2.0);
  g.LayTop = Int32(h22 + g.LayBtnH + platform::IDiv(g.LayBtnH, 2));
  g.LayLeft = Int32((g.ScreenW - w55) / 2.0 + g.LayGap);
  g.LayPitch = Int32(Round(g.ScreenH / 100.0 * 6));
  FormE& e = E();
  for (int k = 1; k <= 9; ++k)
    PlaceBut(e.But(k), g.LayBtnH, g.LayBtnW, g.LayTop + (k - 1) * static_cast<double>(g.LayPitch), g.LayLeft, k);
  // Here that gives 3993 + 3610 + 154 = 7757, one gap to the right of the left column.
  g.LayLeft2 = Int32(static_cast<float>(e.but1.Width()) + static_cast<float>(e.but1.Left()) + g.LayGap);
  for (int k = 10; k <= 18; ++k)
    PlaceBut(e.But(k), g.LayBtnH, g.LayBtnW, g.LayTop + (k - 10) * static_cast<double>(g.LayPitch), g.LayLeft2, k);
}

}  // namespace lumeran
