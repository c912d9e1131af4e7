#include "core/message_bar.h"

#include <algorithm>
#include <string_view>

#include "core/dictionaries.h"
#include "core/panes.h"
#include "core/popup.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::Int32;
using platform::Round;

constexpr Color kBlack = 0;
constexpr Color kRed = 255;
constexpr Color kBlue = 0xFF0000;
constexpr int kCentred = 2;

struct MessageBarVars {
  int F2HintCount = 0;  // how often the start hint was shown this run
  // The read-aloud's help is on show where its F9 parked the pointer.
  bool ReadAloudHelpParked = false;
};

MessageBarVars& Vars() { return ModuleVars<MessageBarVars>(); }

// The key help texts, bytes of the pane code page. The third part (fill-in
// pane only) follows the second with no separator.
struct KeyHelp {
  const char* line1;
  const char* line2;
  const char* line3 = "";
};

const KeyHelp kDictationHelp = {
    "M\xf8i t\xean Tr\xe1i=Nghe l\xe4i;  M\xf8i t\xean ph\xe5i=Nh\xc1" "c t\xd9;  Nh\xcdp chu\xd6t=Tra t\xd9",
    "M\xf8i t\xean l\xean=l\xf9i 1 c\xe2u;  M\xf8i t\xean xu\xd3ng=t\xddi 1 c\xe2u;  Esc=tho\xe1t."};
const KeyHelp kLessonHelp = {
    "Chu\xd6t Tr\xe1i/Ctrl= Tra t\xd9; Chu\xd6t ph\xe5i= \xf0\xf6" "c l\xe4i; 2Chu\xd6t Tr\xe1i=Xem c\xe2u d\xef" "ch",
    "Enter=Ch\xf6n t\xd9; F6= X\xc9p t\xd9; F9= \xf0\xf6" "c c\xe5 b\xe0i; G\xf5 ph\xedm=Tra t\xd9; Esc=tho\xe1t."};
const KeyHelp kAnalysisHelp = {
    "Chu\xd6t Tr\xe1i/Ctrl= Tra t\xd9; Chu\xd6t ph\xe5i= Gi\xe5ng ng\xd8 ph\xe1p; 2Chu\xd6t Tr\xe1i=Xem c\xe2u d\xef" "ch",
    "Enter=Ch\xf6n t\xd9; F6= X\xc9p t\xd9; F9= \xf0\xf6" "c c\xe5 b\xe0i; Esc=tho\xe1t."};
const KeyHelp kListHelp = {
    "Enter/Chu\xd6t Tr\xe1i=M\xdf b\xe0i \xf0\xf6" "c; Chu\xd6t ph\xe5i= Nghe Vi\xc9t; M\xf8i t\xean Tr\xe1i/ph\xe5i=Ti\xeau \xf0\xc8",
    "Esc=tho\xe1t; G\xf5 ph\xedm=Tra t\xd9 (S\xdb d\xfcng Roll chu\xd6t)"};
const KeyHelp kWordListHelp = {
    "Chu\xd6t Tr\xe1i=Tra t\xd9; 2 Chu\xd6t Tr\xe1i=Xem c\xe2u",
    "Esc=tho\xe1t; G\xf5 ph\xedm=Tra t\xd9 (S\xdb d\xfcng Roll chu\xd6t)"};
const KeyHelp kTopicHelp = {
    "Chu\xd6t Tr\xe1i=Tra t\xd9; Ctrl=Tra t\xd9; Chu\xd6t ph\xe5i= \xf0\xf6" "c l\xe4i",
    "G\xf5 ph\xedm=Tra t\xd9; Esc=tho\xe1t."};
const KeyHelp kTopicIndexHelp = {
    "Enter/Chu\xd6t Tr\xe1i=M\xdf b\xe0i \xf0\xf6" "c; M\xf8i t\xean Tr\xe1i/ph\xe5i=Ti\xeau \xf0\xc8",
    "G\xf5 ph\xedm=Tra t\xd9; Esc=tho\xe1t"};
const KeyHelp kWordOrderHelp = {
    "Chu\xd6t ph\xe5i=ch\xf6n t\xd9; Chu\xd6t Tr\xe1i=Tra t\xd9; Enter=\xf0\xe1p \xe1n,chuy\xc7n c\xe2u",
    "F6=b\xf7 t\xd9 x\xc9p; G\xf5 ph\xedm=Tra t\xd9; Esc=tho\xe1t"};
const KeyHelp kListeningHelp = {
    "Chu\xd6t Tr\xe1i=Ch\xf6n c\xe2u; Chu\xd6t ph\xe5i=Nghe l\xe4i; Next=Qua c\xe2u m\xddi",
    "Esc=tho\xe1t"};
const KeyHelp kFindErrorHelp = {
    "Chu\xd6t Tr\xe1i=Ch\xf6n c\xe2u; Chu\xd6t ph\xe5i=Xem h\x9f\xddng d\xd1n",
    "Nh\xcdn chu\xd6t ph\xe5i v\xe0o c\xe2u Anh = c\xe2u d\xef" "ch; Chu\xd6t Tr\xe1i\\Ctrl=Tra t\xd9"};
const KeyHelp kChoiceHelp = {
    "Nh\xcdn chu\xd6t Tr\xe1i v\xe0o ( )=Xem \xf0\xe1p \xe1n; Nh\xcdn chu\xd6t ph\xe5i v\xe0o ( )=Xem h\x9f\xddng d\xd1n",
    "Nh\xcdn chu\xd6t ph\xe5i v\xe0o c\xe2u Anh = Xem c\xe2u d\xef" "ch"};
const KeyHelp kFillInGradedHelp = {
    "chu\xd6t Tr\xe1i (__) = \xf0\xe1p \xe1n; Chu\xd6t ph\xe5i (__) = h\x9f\xddng d\xd1n",
    "Chu\xd6t ph\xe5i c\xe2u Anh = c\xe2u d\xef" "ch; Chu\xd6t Tr\xe1i\\Ctrl=Tra t\xd9",
    "G\xf5 ph\xedm=Tra t\xd9"};
const KeyHelp kFillInTypingHelp = {
    "Chu\xd6t Tr\xe1i=Tra t\xd9; Chu\xd6t ph\xe5i=Xem c\xe2u d\xef" "ch; Next=Qua c\xe2u m\xddi",
    "Enter=\xf0\xe1p \xe1n (R\xd2i Nh\xcdn F2)",
    " Esc = tho\xe1t"};

const char* const kReadAloudLine1 = "M\xf8i t\xean Tr\xe1i=Nghe l\xe4i;  M\xf8i t\xean ph\xe5i/xu\xd3ng=T\xddi";
const char* const kReadAloudLine2 = "M\xf8i t\xean l\xean=Lui;      ESC = tho\xe1t";
const char* const kHintPress = "Nh\xcdn Ph\xedm ";
const char* const kHintKey = "F2";
const char* const kHintRest = " \xf0\xc7 xem c\xe1" "ch s\xdb d\xfcng trong m\xf6i l\xfa" "c.";
const char* const kNotFound = "Kh\xf4ng t\xecm th\xcdy!";

// The help of a pane, or nullptr for a pane without one.
const KeyHelp* HelpOf(const RichTextBox& pane) {
  const FormE& e = E();
  if (&pane == &e.Rviet) return &kDictationHelp;
  if (&pane == &e.R2) return G().CurSection == 5 ? &kAnalysisHelp : &kLessonHelp;
  if (&pane == &e.R1) return &kListHelp;
  if (&pane == &e.Rchon) return &kWordListHelp;
  if (&pane == &e.RVP2) return &kTopicHelp;
  if (&pane == &e.RVP1) return &kTopicIndexHelp;
  if (&pane == &e.Rxep) return &kWordOrderHelp;
  if (&pane == &e.RN2) return &kListeningHelp;
  if (&pane == &e.Rsai) return &kFindErrorHelp;
  if (&pane == &e.RABCD) return &kChoiceHelp;
  if (&pane == &e.RDT) return AnswersShown() ? &kFillInGradedHelp : &kFillInTypingHelp;
  return nullptr;
}

void TryFocus(RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
  }
}

// The bar emptied and ready for centred text in the colour given.
void StartBarText(Color color) {
  Vars().ReadAloudHelpParked = false;
  RichTextBox& bar = E().RDOS;
  bar.SetText("");
  bar.SetSelColor(color);
  bar.SetSelAlignment(kCentred);
}

// The Ctrl look-up's text as the bar shows it: "~" ends the red head and is
// shown as a blank, "<" and ">" (both black) enclose a blue part.
void InsertLookupText(RichTextBox& bar, const Bytes& text) {
  Bytes run;
  auto flush = [&] {
    if (!run.empty()) bar.SetSelText(run);
    run.clear();
  };
  for (const char c : text) {
    switch (c) {
      case '~':
        flush();
        bar.SetSelColor(kBlack);
        run += ' ';
        break;
      case '<':
        run += c;
        flush();
        bar.SetSelColor(kBlue);
        break;
      case '>':
        flush();
        bar.SetSelColor(kBlack);
        run += c;
        break;
      default:
        run += c;
        break;
    }
  }
  flush();
}

// Where the panes' frames begin, in twips from the window's top: the bar's
// normal place ends there.
double FramesTop() {
  const Globals& g = G();
  const std::int32_t area_top = Int32((g.ScreenH - Round(g.ScreenH * 80.0 / 100.0)) / 2.0);
  return area_top - Round(g.ScreenH / 100.0);
}

// The smallest size a key help is shrunk to (points).
constexpr double kSmallestHelpSize = 8;

// A key help too long for the bar at its size (its lines wrapped, the lines
// past the bar's height cut off) is shown whole in a smaller size.
void FitBarText(RichTextBox& bar) {
  double size = bar.FontSize();
  while (bar.ContentHeight() > bar.Height() && size > kSmallestHelpSize) {
    size -= 0.5;
    bar.SetSelStart(0);
    bar.SetSelLength(bar.Length());
    bar.SetSelFontSize(size);
  }
  bar.SetSelStart(0);
}

}  // namespace

void LayoutRDOS() {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& bar = e.RDOS;
  const std::int32_t area_left = Int32((g.ScreenW - Round(g.ScreenW * g.PaneWidthPct / 100.0)) / 2.0);
  const double height = e.TextWidth("a") + e.TextHeight("ghAIG");
  bar.SetHeight(height);
  bar.SetWidth(Round(g.ScreenW * g.PaneWidthPct / 100.0) + Round(g.ScreenW * 2.0 / 100.0));
  bar.SetLeft(area_left - Round(g.ScreenW / 100.0));
  bar.SetTop(FramesTop() - height);
  bar.SetFontSize(e.FontSize() + 1.5);
  platform::Label& l1 = e.L1;
  l1.SetTop(bar.Top());
  l1.SetLeft(bar.Left());
  l1.SetForeColor(kBlack);
  l1.SetWidth(bar.Width());
  l1.SetAlignment(kCentred);
  l1.SetFontName("x1");
  l1.SetFontSize(e.FontSize() + 1.5);
  l1.SetBackColor(bar.BackColor());
}

void RDOSToTop() {
  FormE& e = E();
  // Twice its height, but no lower than where the panes' frames begin, so
  // that it covers no line of the pane under it (on the smaller screens the
  // space above the frames is less than two of the bar's heights).
  e.RDOS.SetHeight(std::min(2 * e.RDOS.Height(), FramesTop()));
  e.RDOS.SetTop(0);
  FitBarText(e.RDOS);
  e.L1.SetTop(e.RDOS.Top());
  e.L1.SetForeColor(kBlue);
}

void ExitRDOS(RichTextBox& pane) {
  Vars().ReadAloudHelpParked = false;
  E().RDOS.SetVisible(false);
  LayoutRDOS();
  if (pane.Visible()) TryFocus(pane);
}

void WriteKeyHelp(RichTextBox& pane) {
  ExitRDOS(pane);
  StartBarText(kBlue);
  RichTextBox& bar = E().RDOS;
  if (const KeyHelp* help = HelpOf(pane)) bar.SetSelText(Bytes(help->line1) + "\r" + help->line2 + help->line3);
  if (!bar.Text().empty()) RDOSToTop();
}

void ShowHelpRDOS(RichTextBox& pane) {
  WriteKeyHelp(pane);
  RichTextBox& bar = E().RDOS;
  if (!bar.Text().empty()) bar.SetVisible(true);
}

void ShowReadAloudHelp() {
  FormE& e = E();
  ParkCursor();
  ExitRDOS(e.R2);
  StartBarText(kBlue);
  e.RDOS.SetSelText(Bytes(kReadAloudLine1) + "\r" + kReadAloudLine2);
  RDOSToTop();
  e.RDOS.SetVisible(true);
  Vars().ReadAloudHelpParked = true;
}

bool PointerParkedOnReadAloudHelp() { return Vars().ReadAloudHelpParked && PointerParked(); }

void ShowF2Hint() {
  MessageBarVars& v = Vars();
  if (G().ExitCounter < 2 || v.F2HintCount >= 3) return;
  RichTextBox& bar = E().RDOS;
  StartBarText(kBlue);
  bar.SetSelText(kHintPress);
  bar.SetSelColor(kRed);
  bar.SetSelText(kHintKey);
  bar.SetSelColor(kBlue);
  bar.SetSelText(kHintRest);
  bar.SetVisible(true);
  ++v.F2HintCount;
}

void TraTuRDOS(RichTextBox& pane) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& bar = e.RDOS;
  HideRHD();
  if (bar.Top() == 0) ExitRDOS(pane);
  // Without its files the second dictionary would call every word unknown:
  // the learner is told which file is missing instead.
  if (!DictionaryFilesReady({"datatuD.txt", "dataD.vt", "dataD.av"})) return;
  g.CaretPos = pane.SelStart();
  SelectWordInLesson(pane);
  const Bytes word = platform::LCase(g.CurWord);
  FindWordD(word);
  if (g.CtrlLookupText.empty()) return;
  Bytes text = g.CtrlLookupText == "?" ? Bytes(kNotFound) : g.CtrlLookupText;
  text = platform::Trim(text);
  if (!text.empty()) {
    if (word == "i") text[0] = 'I';
    if (text[0] == 'i' && text.size() >= 2 && (text[1] == '\'' || text[1] == ' ')) text[0] = 'I';
  }
  Vars().ReadAloudHelpParked = false;
  bar.SetText("");
  bar.SetSelAlignment(kCentred);
  bar.SetSelFontSize(g.BaseFontSize);
  bar.SetSelColor(kRed);
  InsertLookupText(bar, text);
  bar.SetSelStart(0);
  bar.SetVisible(true);
  SpeakWord();
}

void EndTraTuRDOS(RichTextBox& pane) {
  Globals& g = G();
  if (g.CtrlLookupText.empty()) return;
  StopSpeech();
  g.CtrlLookupText.clear();
  E().RDOS.SetVisible(false);
  TryFocus(pane);
}

namespace {

// The message box, with a name of the file system after the message when
// `name` is given.
void ShowMessageBox(const Bytes& message, const std::string* name, std::int16_t ms) {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& box = e.RHD;
  if (box.Visible()) HideRHD();
  box.SetText("");
  box.SetSelAlignment(kCentred);
  box.SetSelColor(kBlack);
  box.SetSelText("\r" + message);
  if (name) box.SetSelSystemText(*name);
  box.SetSelText("\r");
  box.SetSelStart(0);
  // One line as wide as the message, but never wider than the text area: a
  // longer message (a file in a deep folder) wraps, and the box grows by a
  // line for each line it wraps onto, keeping its frame on the screen.
  double width = e.TextWidth("AAAAA") + e.TextWidth(message) + (name ? e.SystemTextWidth(*name) : 0.0);
  if (g.TextAreaW > 0) width = std::min(width, static_cast<double>(g.TextAreaW));
  box.SetWidth(width);
  const int lines = std::max(1, box.GetLineFromChar(std::max(0, box.Length() - 1)));
  box.SetHeight(3 * e.TextWidth("AA") + (lines - 1) * e.TextHeight("AA"));
  const double frame = e.TextWidth("  ") + platform::Round(g.ScreenH * 2.0 / 100.0);
  box.SetTop(std::max(0.0, std::min(static_cast<double>(platform::IDiv(g.ScreenH, 3)),
                                    g.ScreenH - box.Height() - frame)));
  box.SetLeft((g.ScreenW - box.Width()) / 2.0);
  ShowRnen();
  box.SetVisible(true);
  e.Refresh();
  if (ms > 0) {
    // Blocks the user-interface thread: the window repaints, input that
    // arrives meanwhile waits in the queue and is handled afterwards. Only
    // Esc and the close box do not wait out the message: Esc takes it down
    // and does nothing else, the close request stays queued for the quit
    // question.
    platform::Runtime& rt = platform::Runtime::Get();
    rt.SleepUntil(ms, [&rt] { return rt.KeyPressWaiting(platform::vk::kEscape) || rt.CloseRequestWaiting(); });
    rt.TakeKeyPress(platform::vk::kEscape);
    HideMsg();
  }
}

}  // namespace

void ShowMsg(const Bytes& message, std::int16_t ms) { ShowMessageBox(message, nullptr, ms); }

void ShowMsgNaming(const Bytes& message, const Bytes& program_path, std::int16_t ms) {
  const std::string name = platform::ResolvePath(program_path).string();
  ShowMessageBox(message, &name, ms);
}

void HideMsg() {
  FormE& e = E();
  e.RHD.SetText("");
  e.RHD.SetSelAlignment(0);
  e.Rnen.SetVisible(false);
  e.RHD.SetVisible(false);
}

}  // namespace lumeran
