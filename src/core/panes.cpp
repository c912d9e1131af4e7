#include "core/panes.h"

#include "core/message_bar.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "lessons/word_order.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::Int32;
using platform::Round;

struct Point {
  int x, y;
};

// The park point in screen pixels, by the screen width in twips.
Point ParkPoint() {
  const double w = G().ScreenW;
  if (w > 15560) return {612, 70};
  if (w > 15000) return {512, 55};
  return {400, 50};
}

// Giving the focus to a hidden or disabled pane fails; the callers here
// ignore that.
void TryFocus(RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
  }
}

}  // namespace

void OpenPane(RichTextBox& pane, platform::Frame& frame) {
  const Globals& g = G();
  const double height = Round(80.0 * g.ScreenH / 100.0);
  const double width = Round(g.PaneWidthPct * g.ScreenW / 100.0);
  pane.SetHeight(height);
  pane.SetWidth(width);
  frame.SetVisible(false);
  frame.SetHeight(height + Round(2.0 * g.ScreenH / 100.0));
  frame.SetWidth(width + Round(2.0 * g.ScreenW / 100.0));
  const std::int32_t top = Int32((g.ScreenH - height) / 2.0);
  const std::int32_t left = Int32((g.ScreenW - width) / 2.0);
  pane.SetTop(top);
  pane.SetLeft(left);
  pane.SetVisible(true);
  frame.SetVisible(true);
  frame.SetLeft(left - Round(g.ScreenW / 100.0));
  frame.SetTop(top - Round(g.ScreenH / 100.0));
  E().Refresh();
  TryFocus(pane);
}

void ClosePane(RichTextBox& pane, platform::Frame& frame) {
  ExitRDOS(pane);
  HideRHD();
  pane.SetVisible(false);
  frame.SetVisible(false);
  E().Refresh();
}

bool CloseTopPopup(RichTextBox& pane) {
  FormE& e = E();
  bool closed = true;
  if (e.Rxep.Visible()) {
    ExitRxep();
  } else if (e.RDOS.Visible()) {
    ExitRDOS(pane);
  } else if (e.RTD.Visible()) {
    CloseRTD();
  } else if (e.RVP2.Visible()) {
    CloseTopicView();
  } else if (e.RHDBT.Visible()) {
    HideRHDBT();
  } else if (e.RHD.Visible()) {
    HideRHD();
  } else if (e.Rsai.Visible()) {
    ExitExercise(e.Rsai);
  } else if (e.RABCD.Visible()) {
    ExitExercise(e.RABCD);
  } else if (e.RDT.Visible()) {
    ExitExercise(e.RDT);
  } else {
    closed = false;
  }
  TryFocus(pane);
  return closed;
}

void ParkCursor() {
  const Point p = ParkPoint();
  platform::SetCursorPos(p.x, p.y);
}

bool PointerParked() {
  const Point p = ParkPoint();
  return platform::Runtime::Get().PointerPos() == QPointF(p.x, p.y);
}

void RightClickAside() {
  const Globals& g = G();
  const Point p = ParkPoint();
  // A fifth of the park point's x lies left of the panes' frames on the
  // larger screens; on a narrower one it would fall into the pane and move
  // its caret (or leave a right click pending there), so the click goes
  // halfway between the window's edge and the frames instead. No pane
  // reaches further left than a frame.
  const double frame_left_px =
      (g.TextAreaLeft - Round(g.ScreenW / 100.0)) / platform::kTwipsPerPixel + platform::Form::ClientOrigin().x();
  int x = static_cast<int>(platform::IDiv(p.x, 5));
  if (x >= frame_left_px) x = static_cast<int>(frame_left_px / 2);
  platform::SetCursorPos(x, p.y * 2);
  ClickRight();
  platform::SetCursorPos(p.x, p.y);
}

}  // namespace lumeran
