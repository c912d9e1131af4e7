/*
 * Builds the shared closing "<Back>    <Next>" line and tells where a click falls on it, reads
 * pane codes from CodeMask, and writes the score and question captions. AppendBackNext records the
 * zone bounds that InBackZone and InNextZone later test, so it runs before those checks on a pane.
 * CountCorrect raises Score, which ShowScore turns into a percentage.
 */
#include "exercises/question_pane.h"

#include "core/program.h"
#include "core/startup.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kRed = 255;
constexpr Color kBlack = 0;
constexpr int kCentred = 2;

bool IsUnitSection(int section) { return section >= 10 && section <= 18; }

}  // namespace

void AppendBackNext(platform::RichTextBox& rtb) {
  Globals& g = G();
  // When SelColor gives no value, black is the colour restored at the end.
  const Color before = rtb.SelColor().value_or(kBlack);
  rtb.SetSelStart(rtb.Length());
  rtb.SetSelText("\r");
  rtb.SetSelColor(kRed);
  rtb.SetSelAlignment(kCentred);
  g.BackStart = rtb.SelStart();
  rtb.SetSelText("<Back>");
  g.BackEnd = rtb.SelStart();
  rtb.SetSelColor(kBlack);
  rtb.SetSelText("    ");
  rtb.SetSelColor(kRed);
  g.NextStart = rtb.SelStart();
  rtb.SetSelText("<Next>");
  g.NextEnd = rtb.SelStart();
  rtb.SetSelIndent(0);
  // For example, with the caret at 100 after the CR, <Back> spans 100 to 106, the blanks 106 to
  // 110 and <Next> 110 to 116, and the caret returns to 108, inside the blanks.
  rtb.SetSelStart(g.BackEnd + 2);
  rtb.SetSelColor(before);
}

bool InNextZone(std::int32_t p) { return G().NextStart <= p && p <= G().NextEnd; }

bool InBackZone(std::int32_t p) { return G().BackStart < p && p <= G().BackEnd; }

char CodeAt(long long p) {
  const Bytes& mask = G().CodeMask;
  return p >= 1 && p <= static_cast<long long>(mask.size()) ? mask[static_cast<std::size_t>(p - 1)] : '\0';
}

void ShowScore(std::int32_t total) {
  const Globals& g = G();
  if (g.Score <= 0) return;
  if (g.CurSection != 4 && !IsUnitSection(g.CurSection)) return;
  if (total <= 0) return;  // no questions, no score to give
  // Integer percentage, capped at 100: a Score of 7 out of 25 gives 28.
  std::int64_t percent = platform::IDiv(static_cast<double>(g.Score) * 100.0, total);
  if (percent > 100) percent = 100;
  SetCaption(g.CaptionPad + "Ban da lam dung " + platform::Str(g.Score) + "/" + platform::Trim(platform::Str(total)) +
             " = " + platform::Trim(platform::Str(percent)) + "%");
}

void CountCorrect() {
  Globals& g = G();
  if (g.AnswerState != 1 || !IsUnitSection(g.CurSection) || g.QPos <= 0) return;
  // A question scores once in a run: not when <Back> shows it again after it
  // was answered, right or wrong.
  const auto slot = static_cast<std::size_t>(g.QPos);
  // A QPos past the end of QAnswered counts as not yet answered.
  if (slot < g.QAnswered.size() && g.QAnswered[slot]) return;
  ++g.Score;
}

void ShowQuestionCaption() { SetCaption(G().CaptionPad + "    Cau " + platform::Str(G().QNumber)); }

void RestoreCaption() { SetCaption(G().AppTitle); }

void PlaceHintFrame() {
  const Globals& g = G();
  FormE& e = E();
  platform::RichTextBox& box = e.RHDBT;
  platform::RichTextBox& frame = e.Rnen2;
  box.SetHeight(box.Height() + e.TextWidth("  "));
  frame.SetBackColor(kRed);
  frame.SetText(" ");
  // The box grows first, so the frame is sized from its new height. The frame is about 2% of the
  // screen height taller than the box (15 on a screen 768 high), and about half of that extra lies
  // above it.
  frame.SetHeight(box.Height() + platform::Round(g.ScreenH * 2.0 / 100.0));
  frame.SetWidth(box.Width() + 2 * platform::Round(g.ScreenW * 2.0 / 350.0));
  frame.SetTop(box.Top() - platform::Round(g.ScreenH * 2.0 / 200.0));
  frame.SetLeft(box.Left() - platform::Round(g.ScreenW * 2.0 / 400.0));
  frame.SetVisible(true);
}

}  // namespace lumeran
