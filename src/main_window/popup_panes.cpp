#include "main_window/popup_panes.h"

#include <optional>

#include "core/clean_word.h"
#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "exercises/hint_box.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::kLeftButton;
using platform::kRightButton;
namespace vk = platform::vk;

constexpr int kAnalysisSection = 5;

// The pointer states of the pop-up and of the headword pane. They are never
// reset: the message bar goes away by the pointer only once per run in each.
struct PopupPaneVars {
  int HintRHD = 0;
  int HintRTD = 0;
};

PopupPaneVars& Vars() { return ModuleVars<PopupPaneVars>(); }

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void ClearClipboard() { platform::Runtime::Get().clipboard().Clear(); }

// A focus move to a pane that may be hidden or disabled: a refusal leaves
// the focus where it is.
void TryFocus(platform::Control& c) {
  try {
    c.SetFocus();
  } catch (const platform::PlatformError&) {
  }
}

// Whether (x, y) lies outside the square of MoveTolerance around the anchor.
bool OutsideSquare(double x, double y) {
  const Globals& g = G();
  const double tol = g.MoveTolerance;
  return x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol;
}

// A pop-up opened from the headword pane hands the keyboard back to it: the
// pane shows again with a new, empty search word.
void BackToHeadwordPane() {
  Globals& g = G();
  if (!g.FromDictionary) return;
  g.CurWord.clear();
  FormE& e = E();
  e.RTD.SetVisible(true);
  TryFocus(e.RTD);
  g.FromDictionary = false;
}

// A selection dragged over a word and the blank after it stands for the
// word alone.
void DropTrailingBlank(RichTextBox& pane) {
  if (pane.SelLength() > 0 && pane.SelText().back() == ' ') pane.SetSelLength(pane.SelLength() - 1);
}

}  // namespace

// ---- RHD ------------------------------------------------------------------------

void RHD_KeyPress(int& key_ascii) {
  FormE& e = E();
  if (IsLetter(key_ascii)) {
    if (e.RHD.Visible()) HideRHD();
    GoiRTD(Bytes(1, static_cast<char>(key_ascii)));
    return;
  }
  HideRHD();
  BackToHeadwordPane();
}

void RHD_KeyUp(int& /*key_code*/, int /*shift*/) { ClearClipboard(); }

void RHD_MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  if (button == kRightButton && g.RhdExpanded) {
    // The release lands on the pane below, which must not take it for a
    // right click of its own.
    g.IgnoreRightUp = true;
    HideRHD();
  }
}

void RHD_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  // Over the hint box the pop-up stays small, except in dictation.
  if (!g.RhdExpanded && (!e.RHDBT.Visible() || e.Rviet.Visible())) ExpandRHD();
  // The first move happened before the pop-up grew: the anchor is the
  // second move over the enlarged pop-up.
  int& hint = Vars().HintRHD;
  if (hint < 2 && g.RhdExpanded) {
    g.MouseX = x;
    g.MouseY = y;
    ++hint;
  }
  if (hint == 2 && OutsideSquare(x, y)) {
    ExitRDOS(e.RHD);
    hint = 4;
  }
}

void RHD_MouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  RichTextBox& rhd = E().RHD;
  DropTrailingBlank(rhd);
  if (rhd.SelLength() == 0) return;
  const Bytes w = platform::Trim(rhd.SelText());
  if (!IsEnglishWord(w)) {
    rhd.SetSelLength(0);
    return;
  }
  g.CurWord = CleanWord(w);
  // Taken down without HideRHD, which would drop the word of an enlarged
  // pop-up.
  if (rhd.Visible()) rhd.SetVisible(false);
  rhd.SetBackColor(g.PaneBackColor);
  LookupWord();
  ExpandRHD();
}

// ---- RHDBT ----------------------------------------------------------------------

void RHDBT_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  if (IsLetter(key_ascii)) {
    if (e.RHDBT.Visible()) HideRHDBT();
    GoiRTD(Bytes(1, static_cast<char>(key_ascii)));
    return;
  }
  HideRHDBT();
  if (g.CurSection == kAnalysisSection && !g.HighlightedText.empty()) UnhighlightWord(e.R2);
  BackToHeadwordPane();
}

void RHDBT_KeyUp(int& /*key_code*/, int /*shift*/) { ClearClipboard(); }

void RHDBT_MouseDown(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  if (E().RHD.Visible()) HideRHD();
}

void RHDBT_MouseMove(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) { TryFocus(E().RHDBT); }

void RHDBT_MouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& box = e.RHDBT;
  // Italic text is a reference to a structure topic.
  if (box.SelItalic() == std::optional<bool>(true)) {
    ClickHintReference(box.SelStart() + 1);
    return;
  }
  DropTrailingBlank(box);
  if (box.SelLength() == 0) return;
  const Bytes w = platform::Trim(box.SelText());
  box.SetSelLength(0);
  if (!IsEnglishWord(w)) return;
  g.CurWord = CleanWord(w);
  LookupWord();
  if (e.RHD.Visible()) TryFocus(e.RHD);
}

// ---- RTD ------------------------------------------------------------------------

void RTD_KeyPress(int& key_ascii) {
  Globals& g = G();
  const int key = key_ascii;
  key_ascii = 0;
  if (key == 27 && g.CurWord.empty()) {
    CloseRTD();
  } else if (key == 13) {
    OpenRTDEntry();
  } else if (key == 27) {
    // The first Esc only clears the search word; the second closes.
    g.CurWord.clear();
    g.FromDictionary = false;
    TypeAheadRTD(Bytes(1, '\b'));
  } else {
    TypeAheadRTD(Bytes(1, static_cast<char>(key)));
  }
}

void RTD_KeyUp(int& key_code, int /*shift*/) {
  ClearClipboard();
  // The pane's own moves (arrows, paging) end on some line: it becomes the
  // current one.
  if (key_code != vk::kEscape && key_code != vk::kReturn) HighlightRTDLine();
}

void RTD_MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  if (button != kRightButton) return;
  g.IgnoreRightUp = true;
  g.FromDictionary = false;
  if (!g.CurWord.empty()) {
    g.CurWord.clear();
    TypeAheadRTD(Bytes(1, '\b'));
  } else {
    CloseRTD();
  }
}

void RTD_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  Globals& g = G();
  int& hint = Vars().HintRTD;
  if (hint == 0) {
    g.MouseX = x;
    g.MouseY = y;
    hint = 1;
  } else if (hint == 1 && OutsideSquare(x, y)) {
    ExitRDOS(E().RTD);
    hint = 2;
  }
}

void RTD_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button == kLeftButton) HighlightRTDLine();
}

void RTD_DblClick() { OpenRTDEntry(); }

// ---- RDOS -----------------------------------------------------------------------

void RDOS_MouseMove(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  if (PointerParkedOnReadAloudHelp()) return;
  FormE& e = E();
  e.RDOS.SetVisible(false);
  if (e.R2.Visible()) TryFocus(e.R2);
}

// ---- Rcachhoc -------------------------------------------------------------------

void Rcachhoc_KeyPress(int& key_ascii) {
  const int key = key_ascii;
  // The guide is read, never typed into.
  key_ascii = 0;
  if (key == 27) ExitRcachhoc();
}

// A key release in the guide leaves the clipboard alone, unlike the pop-ups.
void Rcachhoc_KeyUp(int& /*key_code*/, int /*shift*/) {}

void ExitRcachhoc() {
  FormE& e = E();
  ClosePane(e.Rcachhoc, e.Frame1);
  TryFocus(e.but9);
}

}  // namespace lumeran
