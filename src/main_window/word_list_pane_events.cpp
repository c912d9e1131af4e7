#include "main_window/word_list_pane_events.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/word_lookup.h"
#include "lessons/word_list.h"
#include "lessons/word_list_pane.h"
#include "main_window/form_e.h"
#include "main_window/quit.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kLeftButton;
using platform::kRightButton;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void TryFocus(platform::Control& c) {
  try {
    c.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden control keeps the focus where it is.
  }
}

}  // namespace

void Rchon_KeyDown(int& key_code, int /*shift*/) {
  if (key_code == vk::kF2) ShowHelpRDOS(E().Rchon);
}

void Rchon_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  const int key = key_ascii;
  // The list is read-only: no typed character reaches the pane.
  key_ascii = 0;
  g.CaretPos = e.Rchon.SelStart();
  if (key == 27 && !e.RHD.Visible()) {
    ExitRChon();
  } else if (IsLetter(key)) {
    GoiRTD(Bytes(1, static_cast<char>(key)));
  }
}

void Rchon_KeyUp(int& /*key_code*/, int /*shift*/) {
  platform::Runtime::Get().clipboard().Clear();
  G().LookupResult.clear();
  HideRHD();
}

void Rchon_MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button != kLeftButton) return;
  FormE& e = E();
  if (e.RHD.Visible()) HideRHD();
  e.Rchon.SetSelLength(0);
}

void Rchon_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  Globals& g = G();
  platform::RichTextBox& rchon = E().Rchon;
  if (g.HintRchon == 0) {
    g.MouseX = x;
    g.MouseY = y;
    g.HintRchon = 1;
  } else if (g.HintRchon == 1) {
    const double tol = g.MoveTolerance;
    if (x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol) {
      ExitRDOS(rchon);
      g.HintRchon = 2;
    }
  } else {
    HoverLeaveRHD(rchon, x, y);
  }
}

void Rchon_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  platform::RichTextBox& rchon = E().Rchon;
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = rchon.SelStart();
  ContextSentence().clear();
  if (KiemTraXoaTuVung(rchon.SelText())) {
    XoaTuVung();
    return;
  }
  if (button == kLeftButton) {
    if (g.DblClickFlag) {
      PickChosenEntry();
    } else {
      ClickChosenList();
    }
  }
  if (button == kRightButton && !g.CurWord.empty()) SpeakWord();
  ExitRDOS(rchon);
}

void Rchon_DblClick() {
  HideRHD();
  G().DblClickFlag = true;
}

void Rchon_SelChange() {
  if (!E().Rchon.SelText().empty()) return;
  G().CurWord.clear();
  HideRHD();
}

void ExitRChon() {
  Globals& g = G();
  FormE& e = E();
  g.LookupResult.clear();
  e.R1.SetVisible(false);
  e.R1.SetTop(g.ScreenH);
  if (e.RHD.Visible()) HideRHD();
  g.IndexLoaded = false;
  ClosePane(e.Rchon, e.Frame1);
  g.FromDictionary = false;
  TryFocus(e.but2);
}

bool KiemTraXoaTuVung(const Bytes& s) {
  if (s.empty() || G().DblClickFlag) return false;
  // A list line reads " n<Tab><Tab>word<CR>". Within the selection, what
  // stands before a line's first tab is its number and what follows its
  // last tab is its word; a piece without tabs is the end of a word when a
  // CR closes it at the selection's start, and the start of a number when
  // it opens a line at the selection's end. The word's letters do not
  // matter: "I", "ID" or "1990" go like any other.
  const std::vector<Bytes> pieces = platform::Split(s, '\r');
  bool number = false, word = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Bytes& piece = pieces[i];
    const std::size_t first_tab = piece.find('\t');
    std::string_view digits_from, word_part;
    if (first_tab != Bytes::npos) {
      digits_from = std::string_view(piece).substr(0, first_tab);
      word_part = std::string_view(piece).substr(piece.rfind('\t') + 1);
    } else if (i == 0) {
      if (pieces.size() > 1) word_part = piece;
    } else {
      digits_from = piece;
    }
    number = number || std::any_of(digits_from.begin(), digits_from.end(), [](char c) { return c >= '0' && c <= '9'; });
    word = word || !word_part.empty();
  }
  return number && word;
}

void XoaTuVung() {
  Globals& g = G();
  FormE& e = E();
  platform::RichTextBox& rchon = e.Rchon;
  int a = rchon.SelStart();
  int b = a + rchon.SelLength() - 2;
  if (a <= 0) a = 1;
  if (b <= 0) b = 1;
  // List lines, not screen lines: a word the pane wraps onto a second line
  // is still one entry. A drag that runs into the empty line after the last
  // entry ends with that entry.
  const int m = ChosenLineAt(a);
  const int n = ChosenLineAt(b);
  if (m > n) return;
  const Bytes question = m == n ? "Xoa tu vung " + platform::Str(m) + " khong?"
                                : "Xoa cac tu vung " + platform::Str(m) + " - " + platform::Str(n) + " khong?";
  if (!AskYesNo(question, "no")) return;
  DeleteChosenWords(m, n);
  if (g.ChosenCount > 0) {
    ShowChosenWords();
  } else {
    ExitRChon();
  }
  TryFocus(rchon);
}

}  // namespace lumeran
