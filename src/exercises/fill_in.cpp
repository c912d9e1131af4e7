/*
 * Builds, shows and grades fill-in-the-blank questions in RDT, where each blank is written as '*',
 * its answer and an underscore. SplitFillInText must run first: it fills CodeMask with the marked
 * text and DisplayText with a copy in which the blanks are underscores. ShowFillInQuestion lays
 * the pane out, and MakeBlankMask turns every non-blank position of CodeMask into '@', so
 * CodeMask, DisplayText and the pane's text share character positions. IndexBlanks records each
 * blank's span and gives each blank its own hint text. CheckFillIn then compares the typed text at
 * those positions with the answers and colours each blank.
 */
#include "exercises/fill_in.h"

#include <cstddef>
#include <vector>

#include "core/program.h"
#include "core/reading_lists.h"
#include "exercises/question_pane.h"
#include "exercises/question_store.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';
constexpr Color kBodyColor = 0x750000;
constexpr Color kBlankColor = 0x393971;
constexpr Color kRightColor = 0xFF0000;
constexpr Color kRed = 255;
constexpr int kCentred = 2;
constexpr const char* kBackNext = "<Back>    <Next>";

// The 1-based position of the next `c` in s at or after `from`, 0 for none.
std::size_t Find(const Bytes& s, char c, std::size_t from = 1) {
  if (from < 1) from = 1;
  const std::size_t at = s.find(c, from - 1);
  return at == Bytes::npos ? 0 : at + 1;
}

}  // namespace

void SplitFillInText() {
  Globals& g = G();
  const Bytes& text = g.ItemText;
  std::size_t cut = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const char c = text[i - 1];
    // The answer part ends at the first '+' that opens a line; that line's CR stays in CodeMask,
    // and ItemText keeps the text from the '+' onward.
    if (i > 1 && text[i - 2] == kCR && c == '+') {
      cut = i - 1;
      break;
    }
    g.CodeMask += c;
  }
  g.DisplayText = g.CodeMask;
  if (cut > 0) g.ItemText.erase(0, cut);
  // Blanking keeps the length: "I *went_ home" shows as "I ______ home", with the '*' and the
  // answer turned to underscores and the closing '_' kept.
  bool in = false;
  for (char& c : g.DisplayText) {
    if (c == '*') {
      in = true;
    } else if (c == '_' && in) {
      in = false;
    }
    if (in) c = '_';
  }
}

void ShowFillInQuestion() {
  Globals& g = G();
  RichTextBox& rdt = E().RDT;
  g.AnswerState = 0;
  rdt.SetText("");
  if (g.ButtonFontSize == 13) rdt.SetSelBold(true);
  SetListIndent(rdt);
  rdt.SetSelStart(0);
  rdt.SetSelColor(kBodyColor);
  const Bytes head = g.QHeading + kCR + kCR;
  // Both texts get the same heading, so positions stay aligned; the "<Next>" added to CodeMask is
  // masked to '@' like the other non-blank text.
  g.CodeMask = head + g.CodeMask + kCR + "<Next>";
  g.DisplayText = head + g.DisplayText + kCR;
  MakeBlankMask();
  rdt.SetSelText(g.DisplayText);
  g.BackStart = static_cast<std::int32_t>(g.DisplayText.size());
  // With a DisplayText of 40 characters: BackStart 40, BackEnd 46, NextStart 50 (after the four
  // blanks of kBackNext), NextEnd 56.
  g.BackEnd = g.BackStart + 6;
  g.NextStart = g.BackEnd + 4;
  g.NextEnd = g.NextStart + 6;
  rdt.SetSelIndent(0);
  rdt.SetSelAlignment(kCentred);
  rdt.SetSelColor(kRed);
  rdt.SetSelText(kBackNext);
  // Every blank position becomes an underlined underscore in the blanks'
  // colour, a run of them at a time: one edit per character would lay the
  // paragraph out again for each.
  const std::size_t n = g.CodeMask.size();
  for (std::size_t i = 0; i < n;) {
    if (g.CodeMask[i] == '@') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && g.CodeMask[j] != '@') ++j;
    rdt.SetSelStart(static_cast<int>(i));
    rdt.SetSelLength(static_cast<int>(j - i));
    rdt.SetSelColor(kBlankColor);
    rdt.SetSelUnderline(true);
    rdt.SetSelText(Bytes(j - i, '_'));
    rdt.SetSelLength(0);
    i = j;
  }
  // After the first underscore of the first blank, where typing begins.
  rdt.SetSelStart(static_cast<int>(Find(g.DisplayText, '_')));
  IndexBlanks();
}

void MakeBlankMask() {
  bool out = true;
  char prev = '\0';
  // A blank opens at '*' and closes at the first character after an underscore that is not one: "I
  // *went_ home" becomes "@@*went_@@@@@".
  for (char& c : G().CodeMask) {
    const char was = c;
    if (c == '*') out = false;
    if (!out && prev == '_' && c != '_') out = true;
    if (out) c = '@';
    prev = was;
  }
}

void IndexBlanks() {
  Globals& g = G();
  Bytes m = g.CodeMask;
  g.BlankCount = 0;
  std::size_t p = Find(m, '*');
  while (p > 0) {
    // Start is the 1-based position of '*' and End that of the last character before the next '@':
    // in "@@*went_@@" the blank spans 3 to 8.
    std::size_t i = p;
    while (i <= m.size() && m[i - 1] != '@') ++i;
    m[p - 1] = ' ';
    // A question with more blanks than the table holds keeps the first ones.
    if (g.BlankCount < kBlankCapacity) {
      ++g.BlankCount;
      BlankRec& b = g.Blanks[static_cast<std::size_t>(g.BlankCount)];
      b.Start = static_cast<std::int32_t>(p);
      b.End = static_cast<std::int32_t>(i - 1);
      b.Text.clear();
    }
    p = Find(m, '*', p + 1);
  }
  g.GeneralHint.clear();
  if (!g.TopicMode) AddAllTopicRefs();
  if (g.ExplText.size() > 1) SplitExplanation();
}

void SplitExplanation() {
  Globals& g = G();
  std::size_t first = 0;
  Bytes gen;
  // Text before the first '^', with every '&' dropped, becomes the general hint.
  for (std::size_t i = 1; i <= g.ExplText.size(); ++i) {
    const char c = g.ExplText[i - 1];
    if (c == '^') {
      first = i;
      break;
    }
    if (c != '&') gen += c;
  }
  g.GeneralHint = platform::Trim(gen);
  if (!g.GeneralHint.empty() && g.GeneralHint.back() == kCR) g.GeneralHint.pop_back();
  if (first == 0) return;
  // Each later section goes to the blank of the same number, and the appended '^' closes the last
  // one; a section's first line is left out, so "gen^1\rfoo^2\rbar" gives the hint "gen", blank 1
  // "\rfoo" and blank 2 "\rbar".
  g.ExplText = g.ExplText.substr(first) + '^';
  int line = 1;
  int k = 0;
  Bytes cur;
  for (const char c : g.ExplText) {
    if (c == '^') {
      line = 1;
      ++k;
      // Sections past the table's capacity are dropped.
      if (k <= kBlankCapacity) g.Blanks[static_cast<std::size_t>(k)].Text = cur;
      cur.clear();
    } else if (c == kCR) {
      ++line;
    }
    if (line > 1) cur += c;
  }
}

void CheckFillIn(RichTextBox& rtb) {
  Globals& g = G();
  const Bytes t = rtb.Text();
  const int caret = rtb.SelStart();
  g.AnswerWordCount = 0;
  std::size_t p = Find(g.CodeMask, '*');
  while (p > 0) {
    Bytes expected, typed, shown;
    const std::size_t s = p;
    std::size_t i = p;
    for (; i <= g.CodeMask.size(); ++i) {
      char m = g.CodeMask[i - 1];
      if (m == '@') break;
      // Mask and pane text are read at the same positions; where the pane's text is shorter than
      // the mask, it reads as blanks.
      char x = i <= t.size() ? t[i - 1] : ' ';
      shown += m == '*' ? '_' : m;
      if (m == '_' || m == '*') m = ' ';
      if (x == '_') x = ' ';
      expected += m;
      typed += x;
    }
    const std::size_t e = i - 1;
    const std::size_t n = expected.size();
    // The answer shown on hover: lower case, a lone "i" as "I".
    shown = platform::LCase(shown);
    // Two passes turn at most two matches of each pattern into "I"; a third lone "i" stays lower
    // case.
    for (int pass = 0; pass < 2; ++pass) {
      for (const char* pattern : {" i ", "_i ", " i_"}) {
        const std::size_t at = shown.find(pattern);
        if (at != Bytes::npos) shown[at + 1] = 'I';
      }
    }
    if (g.AnswerWordCount < kBlankCapacity) {
      ++g.AnswerWordCount;
      BlankRec& a = g.AnswerWords[static_cast<std::size_t>(g.AnswerWordCount)];
      a.Start = static_cast<std::int32_t>(s);
      a.End = static_cast<std::int32_t>(e);
      a.Text = shown;
    }
    expected = platform::Trim(platform::LCase(expected));
    typed = platform::Trim(platform::LCase(typed));
    // The mark stays cleared in CodeMask, so a later CheckFillIn on this mask finds no blanks.
    g.CodeMask[p - 1] = ' ';
    if (expected.find('\\') != Bytes::npos) {
      // Only the first two alternatives are tried.
      const std::vector<Bytes> alt = platform::Split(expected, '\\');
      if (typed == platform::Trim(alt[0]) || (alt.size() > 1 && typed == platform::Trim(alt[1]))) expected = typed;
    }
    rtb.SetSelStart(static_cast<int>(p) - 1);
    rtb.SetSelLength(static_cast<int>(n));
    if (typed == expected) {
      // AnswerState rises from 0 to 1 only while no blank has been wrong; one wrong blank leaves
      // it at -1 for the rest of the check.
      if (g.AnswerState == 0) g.AnswerState = 1;
      rtb.SetSelColor(kRightColor);
    } else {
      rtb.SetSelColor(kRed);
      g.AnswerState = -1;
    }
    p = Find(g.CodeMask, '*', p + 1);
  }
  // The caret goes back where the learner left it, with nothing selected,
  // so that the next Enter goes on to the next question.
  rtb.SetSelStart(caret);
  CountCorrect();
}

}  // namespace lumeran
