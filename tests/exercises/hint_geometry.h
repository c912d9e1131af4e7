// Where the hint box and its red frame stand: inside the window; clear of
// the whole question, from its first line to the "<Back>    <Next>" line,
// whenever the window has free room for the frame above or below it;
// otherwise clear of what the learner clicked and of the "<Back>    <Next>"
// line whenever the window has room for that.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/types.h"
#include "support/program_env.h"

namespace hintgeometry {

// The screens the tutor is laid out for, as test parameters.
using Screen = testsupport::ScreenSize;
inline std::string ScreenName(const ::testing::TestParamInfo<Screen>& i) {
  return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}
inline const auto kScreens = ::testing::Values(Screen{800, 600}, Screen{1024, 768}, Screen{1920, 1080});

// A stretch of the window's height, in twips from its client area's top.
struct Span {
  double top = 0;
  double bottom = 0;
  bool Meets(const Span& o) const { return top < o.bottom && bottom > o.top; }
};

// The lines from character `first` to `last` of the pane.
inline Span LinesOf(const platform::RichTextBox& pane, int first, int last) {
  return {pane.Top() + pane.LineBounds(first).top, pane.Top() + pane.LineBounds(last).bottom};
}

// Whether a frame of height h fits between 0 and window_h without meeting
// any of the spans.
inline bool Room(std::vector<Span> spans, double h, double window_h) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
  double free_from = 0;
  for (const Span& s : spans) {
    if (s.top - free_from >= h) return true;
    free_from = std::max(free_from, s.bottom);
  }
  return window_h - free_from >= h;
}

// What is wrong with the hint box on show over `pane` after a click on its
// characters `first` to `last`; empty when nothing is.
inline std::string Faults(const platform::RichTextBox& pane, int first, int last) {
  const lumeran::FormE& e = lumeran::E();
  const platform::RichTextBox& box = e.RHDBT;
  const platform::RichTextBox& frame = e.Rnen2;
  const double window_w = e.widget()->width() * platform::kTwipsPerPixel;
  const double window_h = e.widget()->height() * platform::kTwipsPerPixel;
  const Span framed{frame.Top(), frame.Top() + frame.Height()};
  std::string fault;
  if (!frame.Visible()) fault += " has no frame";
  if (framed.top < 0 || framed.bottom > window_h || frame.Left() < 0 || frame.Left() + frame.Width() > window_w)
    fault += " leaves the window";
  if (framed.top > box.Top() || framed.bottom < box.Top() + box.Height()) fault += " stands out of its frame";
  std::vector<Span> clear = {LinesOf(pane, first, last)};
  const lumeran::Globals& g = lumeran::G();
  const lumeran::Bytes text = pane.Text();
  const bool back_next = g.BackStart >= 0 && g.NextEnd <= static_cast<int>(text.size()) &&
                         text.compare(static_cast<std::size_t>(g.BackStart), 6, "<Back>") == 0;
  if (back_next) clear.push_back(LinesOf(pane, g.BackStart, g.NextEnd));
  if (Room(clear, framed.bottom - framed.top, window_h)) {
    if (framed.Meets(clear[0])) fault += " covers what was clicked";
    if (back_next && framed.Meets(clear[1])) fault += " covers <Back> <Next>";
  }
  if (back_next) {
    // The question as far as the pane shows it.
    Span question = LinesOf(pane, 0, g.NextEnd);
    question.top = std::max(question.top, pane.Top());
    question.bottom = std::min(question.bottom, pane.Top() + pane.Height());
    if (Room({question}, framed.bottom - framed.top, window_h) && framed.Meets(question))
      fault += " covers the question though there is free room";
  }
  return fault;
}

}  // namespace hintgeometry
