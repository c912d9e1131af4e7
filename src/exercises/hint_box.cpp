#include "exercises/hint_box.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/message_bar.h"
#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/question_pane.h"
#include "exercises/question_store.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';
constexpr Color kGeneralBack = 0x750000;
constexpr Color kGeneralText = 0xFFFFC0;
constexpr Color kBlankBack = static_cast<Color>(0x80000013);
constexpr Color kBlack = 0;
constexpr Color kBlue = 0xFF0000;
constexpr Color kRed = 255;
constexpr Color kBodyColor = 0x750000;
constexpr int kCentred = 2;
// The gap, one pixel, that a moved box's frame keeps from a line it must not
// cover.
constexpr double kClearance = platform::kTwipsPerPixel;
// Runs of each kind recorded per hint; further opening marks are dropped.
constexpr std::size_t kMaxRuns = 300;
// "Fill in the right form of ... into the gap."
constexpr const char* kBaseWordBefore = "\xd0i\xc8n d\xe4ng \xf0\xfang c\xfb" "a  ";
constexpr const char* kBaseWordAfter = "  v\xe0o ch\xd5 tr\xd3ng.";

struct HintBoxVars {
  // The pane whose hint the box shows, or showed last.
  RichTextBox* Owner = nullptr;
};

HintBoxVars& Vars() { return ModuleVars<HintBoxVars>(); }

void TryFocus(RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden pane keeps the focus where it is.
  }
}

// The room the text keeps from the box's left edge, so that neither the
// first letters nor the slant of an italic reference touch the frame.
double TextMargin() { return E().TextWidth(" "); }

// A stretch of the window's height, in twips from the top of its client area.
struct Band {
  double top = 0;
  double bottom = 0;
  bool Meets(double a, double b) const { return a < bottom && b > top; }
};

// The lines from character `from` to character `to` of rtb, as far as they
// stand in its visible part; nothing when none does.
std::optional<Band> LinesOf(const RichTextBox& rtb, int from, int to) {
  const RichTextBox::LineSpan first = rtb.LineBounds(from);
  const RichTextBox::LineSpan last = rtb.LineBounds(to);
  const double top = std::max(first.top, 0.0);
  const double bottom = std::min(last.bottom, rtb.Height());
  if (bottom <= top) return std::nullopt;
  return Band{rtb.Top() + top, rtb.Top() + bottom};
}

// The paragraph of rtb that holds the character at pos.
std::optional<Band> ParagraphAt(const RichTextBox& rtb, int pos) {
  const Bytes text = rtb.Text();
  const std::size_t at = static_cast<std::size_t>(std::clamp(pos, 0, static_cast<int>(text.size())));
  const std::size_t cr_before = at == 0 ? Bytes::npos : text.rfind(kCR, at - 1);
  const int first = cr_before == Bytes::npos ? 0 : static_cast<int>(cr_before) + 1;
  const std::size_t cr_after = text.find(kCR, at);
  const int last = cr_after == Bytes::npos ? static_cast<int>(text.size()) : static_cast<int>(cr_after);
  return LinesOf(rtb, first, last);
}

// The "<Back>    <Next>" line of a question pane; nothing in a pane without
// one (a lesson under analysis).
std::optional<Band> BackNextLine(const RichTextBox& rtb) {
  const Globals& g = G();
  const Bytes text = rtb.Text();
  if (g.BackStart < 0 || text.compare(static_cast<std::size_t>(std::min<std::int64_t>(g.BackStart, text.size())), 6,
                                      "<Back>") != 0)
    return std::nullopt;
  return LinesOf(rtb, g.BackStart, g.NextEnd);
}

// The runs of one kind of mark-up in a blank's hint: each opens at the
// length of the text written so far with a count of 1, grows by one for every
// character written while it is open, and when it ends covers count - 1
// characters (ended by its own mark) or count (ended by anything else: that
// character too, or the next one written after a mark).
class RunTable {
 public:
  struct Run {
    int start = 0;
    int length = 0;
  };
  bool IsOpen() const { return open_; }
  void Open(int at) {
    if (runs_.size() >= kMaxRuns) return;
    runs_.push_back({at, 0});
    open_ = true;
    count_ = 1;
  }
  void End(bool own_mark) {
    if (!open_) return;
    runs_.back().length = own_mark ? count_ - 1 : count_;
    open_ = false;
  }
  void Toggle(int at) {
    if (open_)
      End(true);
    else
      Open(at);
  }
  void Grow() {
    if (open_) ++count_;
  }
  const std::vector<Run>& runs() const { return runs_; }

 private:
  std::vector<Run> runs_;
  bool open_ = false;
  int count_ = 0;
};

void Select(RichTextBox& pane, int start, int length) {
  pane.SetSelStart(start);
  pane.SetSelLength(length);
}

// Words 0 to last of `words`, joined by single blanks.
Bytes JoinWords(const std::vector<Bytes>& words, long long last) {
  Bytes line;
  for (long long k = 0; k <= last && k < static_cast<long long>(words.size()); ++k) {
    if (k > 0) line += ' ';
    line += words[static_cast<std::size_t>(k)];
  }
  return line;
}

}  // namespace

void ShowHint(const Bytes& text, RichTextBox& rtb) {
  const Globals& g = G();
  RichTextBox& box = E().RHDBT;
  const double w = platform::Round(rtb.Width());
  box.SetWidth(rtb.Width() - static_cast<double>(platform::IDiv(w, 50)));
  box.SetLeft(rtb.Left() + static_cast<double>(platform::IDiv(w, 100)));
  PlaceHintVertically();
  if (!text.empty()) {
    // A blank's own hint waits for the grading.
    if (!AnswersShown()) return;
    FillHintBox(text, rtb);
  } else {
    if (g.GeneralHint.empty()) return;
    FillHintBox(g.GeneralHint, rtb);
  }
  KeepHintOnScreen(box, rtb);
  box.SetVisible(true);
  Vars().Owner = &rtb;
}

void PlaceHintVertically() {
  const Globals& g = G();
  RichTextBox& box = E().RHDBT;
  const double off = g.MoveTolerance - g.MoveTolerance / 3.0;
  double top = 0;
  // MouseY counts from the pane's top, the box's Top from the window's.
  if (g.MouseY < static_cast<double>(platform::IDiv(g.TextAreaH, 2)))
    top = g.MouseY + off + g.TextAreaTop;
  else
    top = g.MouseY + g.TextAreaTop - g.RhdH + static_cast<double>(platform::IDiv(off, 2));
  box.SetTop(top);
  box.SetHeight(g.RhdH);
}

void FillHintBox(const Bytes& text, RichTextBox& rtb) {
  RichTextBox& box = E().RHDBT;
  box.SetText("");
  box.SetSelBold(false);
  box.SetSelItalic(false);
  box.SetSelColor(kBlack);
  if (text == G().GeneralHint) {
    ShowGeneralHint(rtb);
  } else {
    Bytes hint = text;
    FormatBlankHint(hint);
  }
  box.SetSelStart(0);
}

void ShowGeneralHint(RichTextBox& rtb) {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& box = e.RHDBT;
  const Bytes t = g.GeneralHint;
  const double width = rtb.Width();
  const std::vector<Bytes> words = platform::Split(t, ' ');
  long long b = static_cast<long long>(std::count(t.begin(), t.end(), ' '));
  if (b > 0) --b;
  // The hint cut into ever more lines of equal word counts until its first
  // line fits. A line that cannot be cut further (a word wider than the
  // pane, a pane of no width) ends the estimate: at worst one word a line.
  long long lines = 1;
  long long last = static_cast<long long>(words.size()) - 1;  // the line's last word
  Bytes line = t;
  while (e.TextWidth(line) > width && last > 0) {
    long long m = 0;
    do {
      ++lines;
      m = b / lines + 1;
    } while (m >= last && m > 1);
    if (m >= last) m = last - 1;
    line = JoinWords(words, m);
    last = m;
  }
  box.SetWidth(e.TextWidth("  ") + e.TextWidth(line) + TextMargin());
  box.SetText("");
  if (g.ButtonFontSize == 13) box.SetSelBold(true);
  box.SetVisible(true);
  box.SetBackColor(kGeneralBack);
  box.SetSelColor(kGeneralText);
  box.SetSelFontSize(e.FontSize());
  box.SetSelIndent(TextMargin());
  box.SetSelText(g.GeneralHint);
  const double h = platform::Round(rtb.Height());
  box.SetTop(static_cast<double>(platform::IDiv(h, 10) + platform::IDiv(h, 2)));
  FitHintBox();
  PlaceHintFrame();
  box.SetSelColor(kBlack);
}

void FitHintBox() {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& box = e.RHDBT;
  box.SetVisible(true);
  box.SetSelStart(box.Length());
  int n = box.GetLineFromChar(box.SelStart()) + 1;
  if (n > 12) n = 10;
  box.SetHeight(n * e.TextHeight("AAAA") + e.TextWidth(" "));
  box.SetSelStart(0);
  if (box.BackColor() == kGeneralBack) box.SetLeft(static_cast<double>(platform::IDiv(g.ScreenW - box.Width(), 2)));
}

void FormatBlankHint(Bytes& text) {
  Globals& g = G();
  RichTextBox& box = E().RHDBT;
  box.SetBackColor(kBlankBack);
  if (!text.empty()) text.erase(0, 1);
  text = platform::Trim(text);

  RunTable refs, blue, red;
  Bytes out;
  Bytes previous;  // the last character written, empty after a mark
  const auto here = [&] { return static_cast<int>(out.size()); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    Bytes ch(1, c);
    if (c == kTopicRefMark) {
      ch.clear();
      red.End(false);
      blue.End(false);
      refs.Toggle(here());
    } else if (c == '&' && !refs.IsOpen()) {
      ch.clear();
      red.End(false);
      blue.Toggle(here());
    } else if (c == '#') {
      ch.clear();
      refs.End(false);
      blue.End(false);
      red.Toggle(here());
    } else if (c == kCR) {
      red.End(false);
      refs.End(false);
      blue.End(false);
    } else if (c == ':') {
      blue.End(false);
    } else if (c == ' ' || c == '.' || c == ',') {
      red.End(false);
    }
    if (c == ' ') {
      const bool after_blank = previous == " " || previous == "(";
      const bool before_closing = i + 1 < text.size() && text[i + 1] == ')';
      if (after_blank || before_closing) ch.clear();
    }
    if (!ch.empty()) {
      refs.Grow();
      blue.Grow();
      red.Grow();
      out += ch;
    }
    previous = ch;
  }
  // A run still open at the end of the hint ends there as at a line end.
  refs.End(false);
  blue.End(false);
  red.End(false);

  box.SetSelColor(kBlack);
  box.SetSelIndent(TextMargin());
  box.SetSelText(out);
  box.SetSelStart(0);
  for (const RunTable::Run& r : blue.runs()) {
    Select(box, r.start, r.length);
    box.SetSelColor(kBlue);
  }
  if (!refs.runs().empty()) {
    g.HintRefCount = static_cast<std::int32_t>(refs.runs().size());
    for (std::size_t k = 1; k <= refs.runs().size(); ++k) {
      const RunTable::Run& r = refs.runs()[k - 1];
      HintRefRec& ref = g.HintRefs[k];
      ref.Start = static_cast<std::int16_t>(r.start);
      ref.End = static_cast<std::int16_t>(r.start + r.length - 1);
      Select(box, r.start, r.length);
      Bytes title = platform::Trim(box.SelText());
      ref.Topic = title.empty() ? 0 : FindTopicTitle(title);
      box.SetSelItalic(true);
      box.SetSelColor(kBlue);
    }
  }
  for (const RunTable::Run& r : red.runs()) {
    Select(box, r.start, r.length);
    box.SetSelColor(kRed);
  }
  FitHintBox();
  PlaceHintFrame();
}

void KeepHintOnScreen(RichTextBox& box, RichTextBox& rtb) {
  FormE& e = E();
  RichTextBox& frame = e.Rnen2;
  const double h = box.Height();
  // How far the red frame reaches above and below the box.
  const double above = std::max(0.0, box.Top() - frame.Top());
  const double below = std::max(0.0, frame.Top() + frame.Height() - box.Top() - h);
  const double window = e.ScaleHeight();
  const double placed = box.Top();

  // What the learner is reading stays in view. Over a question, free room
  // comes first (below its "<Back>    <Next>" line or above its first
  // line), so that no option, part or blank that was not clicked is
  // covered; then the paragraph that was clicked (a blank's sentence, an
  // option), or at least its line, and the "<Back>    <Next>" line; when no
  // place keeps them clear, the box at least stays in the window.
  const int caret = rtb.SelStart();
  const std::optional<Band> paragraph = ParagraphAt(rtb, caret);
  const std::optional<Band> line = LinesOf(rtb, caret, caret);
  const std::optional<Band> back_next = BackNextLine(rtb);
  std::vector<std::vector<Band>> tries;
  const auto add_try = [&](std::initializer_list<std::optional<Band>> bands) {
    std::vector<Band> t;
    for (const std::optional<Band>& b : bands)
      if (b) t.push_back(*b);
    tries.push_back(std::move(t));
  };
  if (back_next) add_try({LinesOf(rtb, 0, G().NextEnd)});
  add_try({paragraph, back_next});
  add_try({line, back_next});
  add_try({line});
  add_try({});

  const auto fits = [&](double top, const std::vector<Band>& keep_clear) {
    const double a = top - above, b = top + h + below;
    if (a < 0 || b > window) return false;
    for (const Band& band : keep_clear)
      if (band.Meets(a, b)) return false;
    return true;
  };
  double top = placed;
  bool found = false;
  for (const std::vector<Band>& keep_clear : tries) {
    if (fits(placed, keep_clear)) {
      found = true;
      break;
    }
    // The places next to what stays clear and at the window's edges; the
    // nearest to where the box was put wins.
    std::vector<double> places = {above, window - below - h};
    for (const Band& band : keep_clear) {
      places.push_back(band.bottom + above + kClearance);
      places.push_back(band.top - below - h - kClearance);
    }
    for (const double p : places) {
      if (!fits(p, keep_clear)) continue;
      if (!found || std::abs(p - placed) < std::abs(top - placed)) top = p;
      found = true;
    }
    if (found) break;
  }
  if (!found) top = above;  // a box taller than the window hangs from its top
  if (top == placed) return;
  box.SetTop(top);
  frame.SetTop(top - above);
}

void FocusHintOwner() {
  // A topic opened from the hint stands over the pane and keeps the keys
  // until it closes.
  RichTextBox& topic = E().RVP2;
  if (topic.Visible()) {
    TryFocus(topic);
    return;
  }
  RichTextBox* owner = Vars().Owner;
  if (owner && owner->Visible()) TryFocus(*owner);
}

void HoverBlank(std::int32_t pos, RichTextBox& rtb) {
  const Globals& g = G();
  if (g.BlankCount == 0) return;
  Bytes hint;
  const std::int32_t count = std::min<std::int32_t>(g.BlankCount, kBlankCapacity);
  for (std::int32_t k = 1; k <= count; ++k) {
    const BlankRec& b = g.Blanks[static_cast<std::size_t>(k)];
    if (b.Start <= pos && pos <= b.End) {
      hint = b.Text.empty() ? g.Blanks[1].Text : b.Text;
      break;
    }
  }
  // The answer first: set in bold it may push words to the next line, and
  // the box is placed on the pane as the learner then sees it.
  HighlightAnswerAt(pos, kBlue, rtb);
  ShowHint(hint, rtb);
}

void HighlightAnswerAt(std::int32_t& pos, Color colour, RichTextBox& rtb) {
  Globals& g = G();
  if (g.AnswerWordCount == 0) return;
  const std::int32_t p0 = pos;
  Bytes answer;
  const std::int32_t count = std::min<std::int32_t>(g.AnswerWordCount, kBlankCapacity);
  for (std::int32_t k = 1; k <= count; ++k) {
    const BlankRec& a = g.AnswerWords[static_cast<std::size_t>(k)];
    if (a.Start <= pos && pos <= a.End) {
      answer = a.Text;
      pos = a.Start;
      break;
    }
  }
  if (answer.empty()) return;
  Select(rtb, pos - 1, static_cast<int>(answer.size()));
  g.HighlightColor = rtb.SelColor();
  g.HighlightedText = rtb.SelText();
  rtb.SetSelColor(colour);
  rtb.SetSelBold(true);
  rtb.SetSelText(answer);
  rtb.SetSelLength(0);
  rtb.SetSelStart(p0);
  g.HighlightPos = pos - 1;
}

void UnhighlightWord(RichTextBox& rtb) {
  Globals& g = G();
  FormE& e = E();
  if (rtb.Name() == e.RDT.Name()) {
    UnhighlightRDT(e.RDT);
    return;
  }
  if (!e.RVP2.Visible() && !g.HighlightedText.empty()) {
    Select(rtb, g.HighlightPos, static_cast<int>(g.HighlightedText.size()));
    // Text of several colours comes back red.
    rtb.SetSelColor(g.HighlightColor.value_or(kRed));
    rtb.SetSelText(g.HighlightedText);
    rtb.SetSelStart(g.HighlightPos);
    g.HighlightedText.clear();
  }
  TryFocus(rtb);
}

void UnhighlightRDT(RichTextBox& rtb) {
  Globals& g = G();
  if (!E().RVP2.Visible() && !g.HighlightedText.empty()) {
    Select(rtb, g.HighlightPos, static_cast<int>(g.HighlightedText.size()));
    rtb.SetSelBold(false);
    rtb.SetSelStart(g.HighlightPos);
    g.HighlightedText.clear();
  }
  TryFocus(rtb);
}

void ShowBaseWordPrompt(std::int32_t pos) {
  Globals& g = G();
  RichTextBox& bar = E().RDOS;
  std::int32_t k = 0;
  const std::int32_t count = std::min<std::int32_t>(g.BlankCount, kBlankCapacity);
  for (std::int32_t b = 1; b <= count; ++b) {
    const BlankRec& r = g.Blanks[static_cast<std::size_t>(b)];
    if (r.Start <= pos && pos <= r.End) {
      k = b;
      break;
    }
  }
  if (k == 0) return;
  // The bar counts as in use, so that the end of a Ctrl look-up clears it.
  g.CtrlLookupText = " ";
  LayoutRDOS();
  bar.SetText("");
  bar.SetSelAlignment(kCentred);
  bar.SetSelFontSize(g.BaseFontSize);
  bar.SetSelColor(kBodyColor);
  bar.SetSelText(kBaseWordBefore);
  bar.SetSelColor(kRed);
  bar.SetSelText(g.BaseWords[static_cast<std::size_t>(k)]);
  bar.SetSelColor(kBodyColor);
  bar.SetSelText(kBaseWordAfter);
  bar.SetVisible(true);
}

}  // namespace lumeran
