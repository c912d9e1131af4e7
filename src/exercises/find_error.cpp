/*
 * Runs the find-the-error question in Rsai. ShowChonsai writes the sentence and its Back/Next line
 * and builds CodeMask, then IndexBlanks and DanhDauSai index the parts and code the erring one
 * with the backtick mark. ChonSai picks the part at the caret from the codes around it, colours
 * and bolds it and records it in HighlightedText and HighlightPos, which BoChonSai later reads to
 * take the bold off. HuongDanSai matches pos against Blanks and shows that part's explanation.
 */
#include "exercises/find_error.h"

#include <algorithm>
#include <cstddef>

#include "core/program.h"
#include "core/reading_lists.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "exercises/question_pane.h"
#include "exercises/question_store.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';
constexpr Color kBodyColor = 0x750000;
constexpr Color kBlue = 0xFF0000;
constexpr Color kRed = 255;
constexpr int kCentred = 2;
constexpr const char* kBackNext = "<Back>    <Next>";

// The 1-based position of the next `c` in s at or after `from`, 0 for none.
std::size_t Find(const Bytes& s, char c, std::size_t from = 1) {
  if (from < 1) from = 1;
  const std::size_t at = s.find(c, from - 1);
  return at == Bytes::npos ? 0 : at + 1;
}

// The number of codes of CodeMask from s up to, not including, the next "@".
std::size_t PartLength(std::size_t s) {
  const Bytes& mask = G().CodeMask;
  std::size_t n = 0;
  while (s + n <= mask.size() && mask[s + n - 1] != '@') ++n;
  return n;
}

}  // namespace

void ShowChonsai() {
  Globals& g = G();
  RichTextBox& pane = E().Rsai;
  pane.SetText("");
  g.AnswerState = 0;
  if (g.ButtonFontSize == 13) pane.SetSelBold(true);
  SetListIndent(pane);
  pane.SetSelStart(0);
  pane.SetSelColor(kBodyColor);
  const Bytes head = g.QHeading + kCR + kCR;
  g.CodeMask = head + g.CodeMask + kCR + "<Next>";
  g.DisplayText = head + g.DisplayText + kCR;
  MakeBlankMask();
  pane.SetSelText(g.DisplayText);
  // The Back/Next positions follow the written text: a DisplayText of 50 characters gives
  // BackStart 50, BackEnd 56, NextStart 60 and NextEnd 66.
  g.BackStart = static_cast<std::int32_t>(g.DisplayText.size());
  g.BackEnd = g.BackStart + 6;
  g.NextStart = g.BackEnd + 4;
  g.NextEnd = g.NextStart + 6;
  pane.SetSelIndent(0);
  pane.SetSelAlignment(kCentred);
  pane.SetSelColor(kRed);
  pane.SetSelText(kBackNext);
  // Each code that is not '@' is written back over its own character, blue and underlined; the
  // code is that character, except that the '*' and '_' marks show as blanks.
  for (std::size_t i = 1; i <= g.CodeMask.size(); ++i) {
    const char c = g.CodeMask[i - 1];
    if (c == '@') continue;
    pane.SetSelStart(static_cast<int>(i) - 1);
    pane.SetSelLength(1);
    pane.SetSelColor(kBlue);
    pane.SetSelUnderline(true);
    pane.SetSelText(Bytes(1, c == '*' || c == '_' ? ' ' : c));
    pane.SetSelLength(0);
  }
  pane.SetSelStart(static_cast<int>(Find(g.DisplayText, '_')));
  // IndexBlanks must run first: it takes one part per '*', and DanhDauSai overwrites the erring
  // part's '*' with the backtick mark.
  IndexBlanks();
  DanhDauSai();
}

void DanhDauSai() {
  Globals& g = G();
  std::size_t p = 0;
  // Steps to the RightAnswer-th '*': a RightAnswer of 3 passes two and stops on the third, while 0
  // or below leaves p at 0.
  for (std::int32_t k = 0; k < g.RightAnswer; ++k) {
    p = Find(g.CodeMask, '*', p + 1);
    if (p == 0) break;
  }
  // A letter that names no part codes nothing.
  if (p == 0) return;
  for (std::size_t i = p; i <= g.CodeMask.size() && g.CodeMask[i - 1] != '@'; ++i) g.CodeMask[i - 1] = kTopicRefMark;
}

void ChonSai(int mode) {
  Globals& g = G();
  RichTextBox& pane = E().Rsai;
  const std::int32_t p = pane.SelStart();
  if (p < 2 || p > g.BackStart - 1) return;
  std::size_t s = 0;
  Color colour = kBlue;
  if (CodeAt(p + 1) == kTopicRefMark || CodeAt(p - 1) == kTopicRefMark) {
    // The caret touches the part that holds the error.
    s = Find(g.CodeMask, kTopicRefMark);
    colour = kRed;
    // Only a first grading counts the question: AnswerState goes from 0 to 1 once, and any other
    // part chosen in mode 1 sets it to -1, after which the error no longer counts.
    if (mode == 1 && g.AnswerState == 0) {
      g.AnswerState = 1;
      CountCorrect();
    }
  } else {
    std::int32_t k = p;
    while (k >= 1 && CodeAt(k) != '@') --k;
    s = Find(g.CodeMask, '*', static_cast<std::size_t>(std::max(k - 1, 1)));
    colour = kBlue;
    if (mode == 1) g.AnswerState = -1;
  }
  // No part found: nothing is chosen.
  if (s == 0) return;
  const std::size_t n = PartLength(s);
  pane.SetSelStart(static_cast<int>(s) - 1);
  // One more than the part's length, so the character after the part turns bold too.
  pane.SetSelLength(static_cast<int>(n) + 1);
  g.HighlightedText = pane.SelText();
  pane.SetSelBold(true);
  pane.SetSelColor(colour);
  pane.SetSelStart(p);
  g.HighlightPos = static_cast<std::int32_t>(s) - 1;
}

void BoChonSai() {
  Globals& g = G();
  if (g.HighlightedText.empty()) return;
  RichTextBox& pane = E().Rsai;
  const int c = pane.SelStart();
  pane.SetSelStart(g.HighlightPos);
  pane.SetSelLength(static_cast<int>(g.HighlightedText.size()));
  pane.SetSelBold(false);
  pane.SetSelStart(c);
  g.HighlightedText.clear();
}

void HuongDanSai(std::int32_t pos, RichTextBox& rtb) {
  Globals& g = G();
  SetAnswersShown(true);
  if (pos <= static_cast<std::int32_t>(g.QHeading.size()) || g.BlankCount <= 0) return;
  Bytes h;
  bool found = false;
  const std::int32_t count = std::min<std::int32_t>(g.BlankCount, kBlankCapacity);
  for (std::int32_t k = 1; k <= count; ++k) {
    const BlankRec& b = g.Blanks[static_cast<std::size_t>(k)];
    if (b.Start <= pos && pos <= b.End) {
      h = b.Text;
      found = true;
      break;
    }
  }
  // ChonSai(0) marks the part at the caret without grading; an empty h makes ShowHint show the
  // general hint.
  if (found) ChonSai(0);
  ShowHint(h, rtb);
}

}  // namespace lumeran
