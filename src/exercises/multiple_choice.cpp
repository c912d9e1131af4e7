/*
 * Runs the four-option question in RABCD. ParseABCD takes the option lines and the answer letter
 * from ItemText. ShowABCD writes the question, the labelled options and the Back/Next line while
 * building CodeMask: a label is coded '9' for the right option and '0' otherwise, an option's text
 * by its number '1' to '4', a line end '5'. TimABCD reads those codes at a position into the
 * shared ChoiceVars, which ToMauABCD colours, ChonABCD grades by and HuongDanABCD uses to pick a
 * hint.
 */
#include "exercises/multiple_choice.h"

#include <algorithm>
#include <cstddef>

#include "core/program.h"
#include "core/reading_lists.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';
constexpr Color kBodyColor = 0x750000;
constexpr Color kBlue = 0xFF0000;
constexpr Color kRed = 255;
// The system's inactive-caption colour: rejected options.
constexpr Color kGrey = static_cast<Color>(0x80000003);
constexpr int kCentred = 2;
constexpr int kOptions = 4;
constexpr int kLabelLength = 4;  // "(a)" and a tab
constexpr const char* kBackNext = "<Back>    <Next>";

bool IsOptionText(char c) { return c >= '1' && c <= '4'; }
bool IsLabel(char c) { return c == '0' || c == '9'; }

// The 1-based position of the next `c` in s at or after `from`, 0 for none.
std::size_t Find(const Bytes& s, char c, std::size_t from = 1) {
  if (from < 1) from = 1;
  const std::size_t at = s.find(c, from - 1);
  return at == Bytes::npos ? 0 : at + 1;
}

}  // namespace

ChoiceVars& MultipleChoice() { return ModuleVars<ChoiceVars>(); }

void ParseABCD() {
  Globals& g = G();
  if (!g.ItemText.empty() && g.ItemText[0] != '+') g.ItemText.erase(0, 1);
  bool in = false;
  Bytes opt;
  std::size_t n = 0;
  // Each CR stores what was gathered since that line's '+', so BaseWords[n] belongs to the n-th
  // line, empty for a line without '+'; a last line with no CR is not stored.
  for (const char c : g.ItemText) {
    if (in) opt += c;
    if (c == '+') in = true;
    if (c == kCR) {
      in = false;
      // Lines past the table's capacity are dropped.
      if (n < static_cast<std::size_t>(kBlankCapacity)) g.BaseWords[++n] = opt;
      opt.clear();
    }
  }
  // The answer letter stands second-last; a text too short to hold one names
  // no option.
  const Bytes& t = g.ItemText;
  // A second-last 'b' or 'B' gives 2.
  g.RightAnswer = t.size() >= 2 ? platform::Asc(platform::UCase(t.substr(t.size() - 2, 1))) - 'A' + 1 : 0;
}

void ShowABCD() {
  Globals& g = G();
  RichTextBox& pane = E().RABCD;
  ChoiceVars& v = MultipleChoice();
  // The located option belongs to the question on show.
  v = ChoiceVars{};
  g.AnswerState = 0;
  pane.SetText("");
  if (g.ButtonFontSize == 13) pane.SetSelBold(true);
  SetListIndent(pane);
  pane.SetSelStart(0);
  pane.SetSelColor(kBodyColor);
  g.CodeMask = g.QHeading + kCR + kCR + g.CodeMask + kCR;
  pane.SetSelText(g.CodeMask);
  MakeBlankMask();
  const std::size_t q = static_cast<std::size_t>(pane.SelStart());
  for (int k = 1; k <= kOptions; ++k) {
    const Bytes label = Bytes("(") + static_cast<char>(96 + k) + ")\t";
    // For k = 1 the label is "(a)" and a tab; its text is coded '1' and its line end '5'.
    AppendWithMask(label, k == g.RightAnswer ? 9 : 0);
    AppendWithMask(g.BaseWords[static_cast<std::size_t>(k)], k);
    AppendWithMask(Bytes(1, kCR), 5);
  }
  // The Back/Next codes are the text itself, no digit and no '@', so TimABCD and HuongDanABCD
  // ignore them.
  g.BackStart = static_cast<std::int32_t>(g.CodeMask.size());
  g.CodeMask += "<Back>";
  g.BackEnd = static_cast<std::int32_t>(g.CodeMask.size());
  g.CodeMask += "    ";
  g.NextStart = static_cast<std::int32_t>(g.CodeMask.size());
  g.CodeMask += "<Next>";
  g.NextEnd = static_cast<std::int32_t>(g.CodeMask.size());
  pane.SetSelIndent(0);
  pane.SetSelAlignment(kCentred);
  pane.SetSelColor(kRed);
  pane.SetSelText(kBackNext);
  bool in = false;
  // Codes before q, the question, are written back (a blank's '*' and '_' as spaces) and then set
  // to '@'; the options' codes from q on keep their digits and are only coloured blue.
  for (std::size_t i = 1; i <= static_cast<std::size_t>(g.BackStart); ++i) {
    char c = g.CodeMask[i - 1];
    if (c == '@') continue;
    pane.SetSelStart(static_cast<int>(i) - 1);
    pane.SetSelLength(1);
    pane.SetSelColor(kBlue);
    if (c == '*') in = true;
    if (in && (c == '*' || c == '_')) c = ' ';
    if (i < q) pane.SetSelText(Bytes(1, c));
    pane.SetSelLength(0);
    if (i < q) g.CodeMask[i - 1] = '@';
  }
  const std::size_t heading = std::min(g.QHeading.size() + 2, g.CodeMask.size());
  // The heading and its two CRs are coded '5', so a click there shows no hint.
  for (std::size_t i = 0; i < heading; ++i) g.CodeMask[i] = '5';
  IndexBlanks();
}

void AppendWithMask(const Bytes& text, int code) {
  Globals& g = G();
  E().RABCD.SetSelText(text);
  // One code per character, '0' plus code, so code must lie between 0 and 9.
  g.CodeMask.append(text.size(), static_cast<char>('0' + code));
}

void TimABCD(std::int32_t pos) {
  const Globals& g = G();
  ChoiceVars& v = MultipleChoice();
  const Bytes& mask = g.CodeMask;
  const auto size = static_cast<std::int32_t>(mask.size());
  // The other fields keep their earlier values when pos is neither label nor option text.
  v.OptRight = false;
  const char c = CodeAt(pos);
  if (IsLabel(c)) {
    std::int32_t s = 0;
    // With label codes at 40 to 43, text codes '2' at 44 to 47 and '5' at 48, pos 41 gives OptNo
    // 2, OptStart 44, OptEnd 47.
    for (std::int32_t k = pos; k <= size; ++k) {
      const bool text = IsOptionText(mask[static_cast<std::size_t>(k - 1)]);
      if (s == 0) {
        if (text) s = k;
      } else if (!text) {
        v.OptNo = mask[static_cast<std::size_t>(k - 2)] - '0';
        v.OptStart = s;
        v.OptEnd = k - 1;
        break;
      }
    }
  } else if (IsOptionText(c)) {
    v.OptNo = c - '0';
    for (std::int32_t k = pos; k >= 10; --k) {
      if (IsLabel(mask[static_cast<std::size_t>(k - 1)])) {
        v.OptStart = k + 1;
        break;
      }
    }
    for (std::int32_t k = pos; k <= size; ++k) {
      if (!IsOptionText(mask[static_cast<std::size_t>(k - 1)])) {
        v.OptEnd = k - 1;
        break;
      }
    }
  }
  v.OptRight = v.OptNo == g.RightAnswer;
}

void ToMauABCD(Color colour) {
  const ChoiceVars& v = MultipleChoice();
  // Nothing located, nothing coloured.
  if (v.OptStart < 1 || v.OptEnd < v.OptStart) return;
  RichTextBox& pane = E().RABCD;
  pane.SetSelStart(v.OptStart - 1);
  // The length leaves out the run's last code: OptStart 44 and OptEnd 47 select 44 to 46.
  pane.SetSelLength(v.OptEnd - v.OptStart);
  if (v.OptRight) pane.SetSelBold(true);
  pane.SetSelColor(colour);
  pane.SetSelLength(0);
}

void ChonABCD(std::int32_t pos) {
  Globals& g = G();
  TimABCD(pos);
  if (MultipleChoice().OptRight) {
    const Bytes m = g.CodeMask;
    std::size_t p = Find(m, '0');
    // The three '0' labels are the wrong options; each further search starts past the current
    // label's four codes.
    for (int k = 0; k < kOptions - 1 && p > 0; ++k) {
      TimABCD(static_cast<std::int32_t>(p));
      ToMauABCD(kGrey);
      p = Find(m, '0', p + kLabelLength);
    }
    // TimABCD sets OptRight for the '9' label, so the right option turns bold.
    TimABCD(static_cast<std::int32_t>(Find(m, '9')));
    ToMauABCD(kBlue);
    if (g.AnswerState == 0) {
      g.AnswerState = 1;
      CountCorrect();
    }
  } else {
    // A wrong click greys only the clicked option and sets AnswerState to -1, so a later right
    // click colours but does not count.
    ToMauABCD(kGrey);
    g.AnswerState = -1;
  }
}

void HuongDanABCD(std::int32_t pos) {
  const char c = CodeAt(pos);
  if (IsOptionText(c) || IsLabel(c)) {
    TimABCD(pos);
    SetAnswersShown(true);
    const std::int32_t no = MultipleChoice().OptNo;
    // SetAnswersShown lets ShowHint show the option's hint; a number outside 1 to kBlankCapacity
    // gives an empty text, hence the general hint.
    ShowHint(no >= 1 && no <= kBlankCapacity ? G().Blanks[static_cast<std::size_t>(no)].Text : Bytes(),
             E().RABCD);
  } else if (c == '@') {
    ShowHint(Bytes(), E().RABCD);
  }
}

}  // namespace lumeran
