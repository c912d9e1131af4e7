#include "core/popup.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kRed = 255;
constexpr Color kBlue = 0xFF0000;
constexpr Color kSentenceBack = 0x750000;
constexpr Color kSentenceText = 0xFFFFC0;
constexpr std::size_t kMaxRanges = 300;
const Bytes kSenseBreak = "\r - ";

// One kind of coloured range of an entry: the ranges opened so far and the
// running length of the one open now (0 when none is).
struct RangeTable {
  struct Range {
    std::int32_t start = 0, length = 0;
  };
  std::array<Range, kMaxRanges> ranges{};
  std::size_t count = 0;
  std::int32_t running = 0;

  bool IsOpen() const { return running > 0; }
  // Closes the open range with its running length plus `extra`.
  void Close(std::int32_t extra) {
    ranges[count - 1].length = running + extra;
    running = 0;
  }
  // Closes the open range without the mark's own blank, or opens a new one
  // (while there is room) at `start`.
  void Toggle(std::int32_t start) {
    if (IsOpen()) {
      Close(-1);
    } else if (count < kMaxRanges) {
      ranges[count++] = {start, 0};
      running = 1;
    }
  }
  void Grow() {
    if (IsOpen()) ++running;
  }
};

void Select(RichTextBox& pane, std::int32_t start, std::int32_t length) {
  pane.SetSelStart(start);
  pane.SetSelLength(length);
}

}  // namespace

void ShowRHD(const Bytes& text) {
  Globals& g = G();
  FormE& e = E();
  SpeakWord();
  const double off = g.MoveTolerance - g.MoveTolerance / 3.0;
  const double left = g.MouseX < platform::IDiv(g.TextAreaW, 2) ? g.MouseX + off + g.TextAreaLeft
                                                                 : g.MouseX - g.RhdW + off;
  const double top = g.MouseY < platform::IDiv(g.TextAreaH, 2)
                         ? g.MouseY + off + g.TextAreaTop
                         : g.MouseY - g.RhdH + static_cast<double>(platform::IDiv(off, 2));
  e.RHD.SetLeft(left);
  e.RHD.SetTop(top);
  e.RHD.SetWidth(g.RhdW);
  e.RHD.SetHeight(g.RhdH);
  if (!text.empty()) {
    if (g.ShowSentence) {
      ShowChosenContext(text);
    } else {
      FillRHD(text);
    }
  }
  e.RHD.SetVisible(true);
}

void FillRHD(const Bytes& text) {
  RichTextBox& rhd = E().RHD;
  rhd.SetText("");
  rhd.SetSelFontName("x1");
  rhd.SetSelBold(false);
  rhd.SetSelItalic(false);
  rhd.SetSelColor(0);
  if (G().LookupText.empty()) {
    RenderEntry(text);
  } else {
    RenderSentence();
  }
  rhd.SetSelStart(0);
}

void RenderEntry(const Bytes& text) {
  Globals& g = G();
  if (!g.LookupText.empty()) return;
  RichTextBox& rhd = E().RHD;
  SetListIndent(rhd);
  rhd.SetSelFontName("x1");

  RangeTable blue, italic;
  Bytes shown;
  // The piece appended for the previous character (empty when it was dropped).
  Bytes previous;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto here = static_cast<std::int32_t>(shown.size());
    Bytes piece;
    switch (c) {
      case '#':
        piece = " ";
        if (italic.IsOpen()) italic.Close(0);
        blue.Toggle(here);
        break;
      case '^':
        piece = " ";
        if (blue.IsOpen()) blue.Close(0);
        italic.Toggle(here);
        break;
      case '~':
        piece = " ";
        break;
      case '_':
        piece = kSenseBreak;
        break;
      case ' ':
        piece = " ";
        if (italic.IsOpen()) italic.Close(0);
        break;
      default:
        piece = Bytes(1, c);
        break;
    }
    if (piece == " ") {
      const bool after_blank = previous == " " || previous == kSenseBreak || previous == "(";
      const bool before_closing = i + 1 < text.size() && text[i + 1] == ')';
      if (after_blank || before_closing) piece.clear();
    }
    if (!piece.empty()) {
      blue.Grow();
      italic.Grow();
    }
    shown += piece;
    previous = piece;
  }
  // Written at the caret of the emptied pane, so that it takes the indent
  // and font just set (setting Text would reset them).
  rhd.SetSelText(shown);

  Select(rhd, 0, static_cast<std::int32_t>(g.CurWord.size()));
  rhd.SetSelBold(true);
  rhd.SetSelColor(kRed);
  // A range never closed keeps length 0 and is left as it is.
  for (std::size_t r = 0; r < blue.count; ++r) {
    if (blue.ranges[r].length <= 0) continue;
    Select(rhd, blue.ranges[r].start, blue.ranges[r].length);
    rhd.SetSelColor(kBlue);
  }
  for (std::size_t r = 0; r < italic.count; ++r) {
    if (italic.ranges[r].length <= 0) continue;
    Select(rhd, italic.ranges[r].start, italic.ranges[r].length);
    rhd.SetSelItalic(true);
    rhd.SetSelColor(kRed);
  }
  FitPaneHeight(rhd);
  ShowRnen();
}

void RenderSentence() {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rhd = e.RHD;
  const double max_w = e.R2.Left() + e.R2.Width() - rhd.Left() - static_cast<double>(platform::IDiv(e.R2.Width(), 22));
  const Bytes s = g.LookupText;
  const std::vector<Bytes> words = platform::Split(s, ' ');
  const auto blanks = static_cast<long long>(std::count(s.begin(), s.end(), ' '));
  const long long n = blanks > 0 ? blanks - 1 : 0;

  // The first line of the sentence cut into `parts` lines of equal word
  // counts, for ever more parts until it fits. A line that cannot be cut
  // further (one word wider than the box, a box of no width) ends the search:
  // at worst one word per line.
  auto join = [&](long long last) {
    Bytes line;
    for (long long k = 0; k <= last && k < static_cast<long long>(words.size()); ++k) {
      if (k > 0) line += ' ';
      line += words[static_cast<std::size_t>(k)];
    }
    return platform::Trim(line);
  };
  long long parts = 1;
  long long last = static_cast<long long>(words.size()) - 1;  // the last word of the line
  Bytes line = s;
  while (e.TextWidth(line) > max_w && last > 0) {
    long long m = 0;
    do {
      ++parts;
      m = n / parts + 1;
    } while (m >= last && m > 1);
    if (m >= last) m = last - 1;
    line = join(m);
    last = m;
  }

  rhd.SetText("");
  if (g.ButtonFontSize == 13) rhd.SetSelBold(true);
  rhd.SetVisible(true);
  rhd.SetSelIndent(0);
  rhd.SetBackColor(kSentenceBack);
  rhd.SetSelColor(kSentenceText);
  rhd.SetSelFontSize(e.FontSize());
  rhd.SetSelText(s);
  rhd.SetWidth(e.TextWidth(line) + e.TextWidth("  "));
  const int lines = rhd.GetLineFromChar(std::max(0, rhd.Length() - 1)) + 1;
  rhd.SetHeight(lines * e.TextHeight(line) + e.TextWidth(" "));
  rhd.SetSelStart(0);
  ShowRnen();
}

void FitPaneHeight(RichTextBox& pane) {
  FormE& e = E();
  pane.SetVisible(true);
  pane.SetSelStart(pane.Length());
  int lines = pane.GetLineFromChar(pane.SelStart()) + 1;
  if (lines > 12) lines = 10;
  pane.SetHeight(lines * e.TextHeight("AAAA") + e.TextWidth(" "));
  pane.SetSelStart(0);
}

void ShowRnen() {
  Globals& g = G();
  FormE& e = E();
  e.RHD.SetHeight(e.RHD.Height() + e.TextWidth("  "));
  e.Rnen.SetBackColor(kRed);
  e.Rnen.SetText(" ");
  const double dh = platform::Round(g.ScreenH * 2.0 / 100.0);
  const double dw = platform::Round(g.ScreenW * 2.0 / 400.0);
  e.Rnen.SetHeight(e.RHD.Height() + dh);
  e.Rnen.SetTop(e.RHD.Top() - platform::Round(g.ScreenH * 2.0 / 200.0));
  e.Rnen.SetWidth(e.RHD.Width() + 2 * dw);
  e.Rnen.SetLeft(e.RHD.Left() - dw);
  e.Rnen.SetVisible(true);
}

}  // namespace lumeran
