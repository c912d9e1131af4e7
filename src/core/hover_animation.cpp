/*
 * Runs the menu buttons' hover animation. AnimateBut gives a button the focus and loops
 * ShowButFrame over the picture cycle, waiting kHoverFrameMs in the event loop before each
 * picture. It stops once ButAnimationMustStop sees the focus elsewhere or an arrow key down.
 * HoverVars holds the button animated last, its caption for that check, and the pictures shown
 * since the last start. ResetButPictures restores the idle faces.
 */
#include "core/hover_animation.h"

#include "core/program.h"
#include "core/text_at_caret.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/runtime.h"

namespace lumeran {

namespace {

HoverVars& V() { return ModuleVars<HoverVars>(); }

// The pictures of one cycle after the first two 14s (step d).
constexpr int kCycle[] = {14, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 14, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

// Pictures 1 to 13 are borrowed from the down pictures of menu buttons 1 to 13, and picture 14
// from but18's; any other k shows nothing and is not counted.
void ShowButFrame(platform::CommandButton& button, int k) {
  FormE& e = E();
  if (k >= 1 && k <= 13) {
    button.SetPicture(e.But(k).DownPicture());
  } else if (k == 14) {
    button.SetPicture(e.but18.DownPicture());
  } else {
    return;
  }
  ++V().AnimFrameCount;
  button.Refresh();  // only the animated button changed
}

// Buttons 1 to 15 take but16's down picture as their idle face; buttons 16 to 18 take but17's.
void ResetButPictures(int spared) {
  FormE& e = E();
  for (int n = 1; n <= 18; ++n) {
    if (n == spared) continue;
    e.But(n).SetPicture(n <= 15 ? e.but16.DownPicture() : e.but17.DownPicture());
  }
  e.Refresh();
}

bool ButAnimationMustStop() {
  // A focused control without a caption (a pane), or none, counts as another.
  auto* button = dynamic_cast<platform::CommandButton*>(platform::screen::ActiveControl());
  if (!button || button->Caption() != V().AnimButCaption) return true;
  return IsArrowKeyDown();
}

void AnimateBut(platform::CommandButton& button) {
  Globals& g = G();
  FormE& e = E();
  if (e.waitkd.Enabled() || g.DictationBusy) return;
  HoverVars& v = V();
  const int number = DigitsToNumber(button.Name());
  bool arrow = false;
  for (int k : {platform::vk::kLeft, platform::vk::kRight, platform::vk::kUp, platform::vk::kDown})
    if (platform::GetAsyncKeyState(k) != 0) arrow = true;
  if (!arrow) {
    // A nonzero count means a loop has shown pictures since it last started. The focus moving here
    // ends that loop once its check sees a different caption. The count is zeroed so the next move
    // starts afresh.
    if (v.AnimFrameCount > 0) {
      // A further move reaching a running animation: it only hands over.
      try {
        button.SetFocus();
      } catch (const platform::PlatformError&) {
      }
      v.AnimFrameCount = 0;
      return;
    }
    // Without an arrow key down, hovering again over the button animated last starts nothing.
    if (number == v.AnimButNo) return;
  } else {
    FlushKeys();
    ResetButPictures(0);
  }
  try {
    button.SetFocus();
  } catch (const platform::PlatformError&) {
  }
  // Each pass shows picture 14, then kCycle's 26 pictures at least 30 ms apart (about 780 ms a
  // cycle). Only the stop check ends the loop.
  for (;;) {
    if (number != v.AnimButNo) ResetButPictures(0);
    ShowButFrame(button, 14);
    v.AnimButNo = number;
    v.AnimButCaption = button.Caption();
    v.AnimFrameCount = 0;
    bool stop = false;
    for (int k : kCycle) {
      platform::Runtime::Get().DoEventsFor(kHoverFrameMs);
      if (ButAnimationMustStop()) {
        stop = true;
        break;
      }
      ShowButFrame(button, k);
    }
    if (stop) break;
  }
  v.AnimFrameCount = 0;
}

}  // namespace lumeran
