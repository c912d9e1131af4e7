#include "main_window/curtain.h"

#include "core/panes.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::IDiv;

// Each half shows at this layered-window opacity (of 255).
constexpr int kCurtainAlpha = 100;
// How long the closed curtain stays before it opens.
constexpr int kClosedMs = 600;
// Steps of the first phase, each 5 units longer than the one before.
constexpr int kGrowingSteps = 16;
// Our halves are painted overlays that move at once; a step every 12 ms,
// painting included, keeps the slide visible (about half a second for the
// usual 45 steps), as it is where each step costs the window system work.
constexpr int kStepMs = 12;

struct Geometry {
  std::int64_t a, c, d, f;  // twips
  double b;                 // twips, with a fraction
  int spot_x, spot_y;       // screen pixels: where the pointer rests meanwhile
};

// The figures of the screen's width tier.
Geometry TierGeometry(double w, double h) {
  Geometry g{IDiv(w, 50), IDiv(w, 150), IDiv(w, 80), 0, h / 40, 400, 50};
  if (w > 15560) {
    g.b = h / 100;
    g.f = IDiv(w, 60);
    g.spot_x = 612;
    g.spot_y = 70;
  } else if (w > 15000) {
    g.b = h / 70;
    g.spot_x = 512;
    g.spot_y = 55;
  }
  return g;
}

// One step of either phase: the left half narrower, the right half further
// right, by the same amount, then shown at once. A step of nothing (a pane
// too narrow for the units) moves nothing and is not drawn.
void OpenBy(platform::CurtainPanel& left, platform::CurtainPanel& right, double step) {
  if (step <= 0) return;
  platform::Clock& clock = platform::Runtime::Get().clock();
  const std::int64_t due = clock.NowMs() + kStepMs;
  left.SetWidth(left.Width() - step);
  right.SetLeft(right.Left() + step);
  left.Refresh();
  const std::int64_t left_ms = due - clock.NowMs();
  if (left_ms > 0) platform::Sleep(left_ms);  // blocks: repaints, runs no event procedure
}

}  // namespace

void KeoMan(platform::RichTextBox& pane) { KeoManNgang(pane); }

void KeoManNgang(platform::RichTextBox& pane) {
  const Globals& g = G();
  FormE& e = E();
  const double w = g.ScreenW;
  platform::SetCursorPos(0, 0);
  const Geometry t = TierGeometry(w, g.ScreenH);
  const double middle = static_cast<double>(IDiv(w, 2));

  platform::CurtainPanel& fc1 = e.FC1();
  platform::CurtainPanel& fc2 = e.FC2();
  fc1.SetBackColor(0x400000);
  fc2.SetBackColor(0x400000);

  fc1.SetAlpha(kCurtainAlpha);
  fc1.SetHeight(pane.Height() + static_cast<double>(t.a));
  fc1.SetTop(pane.Top() + t.b);
  fc1.SetLeft(pane.Left() - static_cast<double>(t.c));
  fc1.SetWidth(middle - fc1.Left());
  fc1.Show();
  fc1.Refresh();

  fc2.SetAlpha(kCurtainAlpha);
  fc2.SetHeight(fc1.Height());
  fc2.SetWidth(fc1.Width() + static_cast<double>(t.d));
  fc2.SetTop(fc1.Top());
  fc2.SetLeft(middle);
  fc2.Show();
  fc2.Refresh();

  const double w0 = fc1.Width();
  const std::int64_t u = IDiv(w0, 100) + t.f;

  platform::SetCursorPos(t.spot_x, t.spot_y);
  platform::Sleep(kClosedMs);

  // First phase: steps of 5u, 10u, 15u... while the left half stays wider.
  for (int i = 1; i <= kGrowingSteps; ++i) {
    const double step = static_cast<double>(static_cast<std::int64_t>(i) * 5 * u);
    if (!(fc1.Width() > step)) break;
    OpenBy(fc1, fc2, step);
  }
  // Second phase: even steps of a thirtieth of what is left, until the left
  // half is no wider than one step (it never reaches zero width).
  const double s = static_cast<double>(IDiv(platform::Round(fc1.Width()), 30));
  for (std::int64_t i = 1; i <= static_cast<std::int64_t>(w0) && s > 0; ++i) {
    if (!(fc1.Width() > s)) break;
    OpenBy(fc1, fc2, s);
  }

  // Off the screen first: unloading a panel does not by itself take down
  // what the window system shows of it.
  fc1.SetVisible(false);
  fc2.SetVisible(false);
  e.UnloadCurtains();
  e.Refresh();

  // The pane may have been hidden meanwhile: it then simply gets no focus,
  // and the click aside happens all the same.
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
  }
  RightClickAside();
}

}  // namespace lumeran
