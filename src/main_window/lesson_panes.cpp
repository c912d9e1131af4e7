#include "main_window/lesson_panes.h"

#include <algorithm>
#include <optional>

#include "core/clean_word.h"
#include "core/headword_pane.h"
#include "core/lesson_text.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/read_aloud.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/hint_box.h"
#include "exercises/sentence_analysis.h"
#include "lessons/dictation.h"
#include "lessons/word_list.h"
#include "lessons/word_order.h"
#include "main_window/form_e.h"
#include "main_window/reading_section.h"
#include "main_window/word_order_pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kRightButton;

constexpr Color kHeadingColor = 0x393971;
constexpr unsigned char kMarker = 160;  // a sentence marker in ItemText
constexpr int kAnalysisSection = 5;
// The tutorial lesson's fixed regions (caret offsets): demo sentences
// strictly between the first two bounds, a practice paragraph past the third.

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Character i (from 1) of ItemText, or -1 outside it.
int ItemChar(long long i) {
  const Bytes& t = G().ItemText;
  if (i < 1 || i > static_cast<long long>(t.size())) return -1;
  return static_cast<unsigned char>(t[static_cast<std::size_t>(i - 1)]);
}

void SetCaret(platform::RichTextBox& pane, long long caret) {
  pane.SetSelStart(static_cast<int>(std::clamp<long long>(caret, 0, pane.Length())));
}

// The pointer's first move over a pane anchors a square; leaving the
// square once takes the start hint out of the message bar.
void DeadZone(int& hint, platform::RichTextBox& pane, double x, double y) {
  Globals& g = G();
  if (hint == 0) {
    g.MouseX = x;
    g.MouseY = y;
    hint = 1;
  } else if (hint == 1) {
    const double tol = g.MoveTolerance;
    if (x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol) {
      ExitRDOS(pane);
      hint = 2;
    }
  }
}

void ClearClipboard() { platform::Runtime::Get().clipboard().Clear(); }

}  // namespace

bool IsEntryLineAtCaret() {
  platform::RichTextBox& r1 = E().R1;
  if (G().ButtonFontSize == 13) {
    const std::optional<Color> c = r1.SelColor();
    return c && *c != kHeadingColor;
  }
  return r1.SelBold() == std::optional<bool>(false);
}

// ---- R1 -----------------------------------------------------------------------

void R1_KeyDown(int& key_code, int /*shift*/) {
  FormE& e = E();
  switch (key_code) {
    case vk::kF2:
      ShowHelpRDOS(e.R1);
      break;
    case vk::kRight:
      NextHeading(e.R1);
      break;
    case vk::kLeft:
      PrevHeading(e.R1);
      break;
    case vk::kUp:
    case vk::kDown:
    case vk::kPrior:
    case vk::kNext:
      // The selected line ends past its line break, where the pane's own
      // move would start from: the move starts from the line itself, so
      // that each press goes one line (or page) up or down.
      if (e.R1.SelLength() > 0) e.R1.SetSelStart(e.R1.SelStart());
      break;
    default:
      break;
  }
}

void R1_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  g.IndexCaretPos = e.R1.SelStart();
  const int key = key_ascii;
  key_ascii = 0;
  if (key == 27) {
    HideRHD();
    e.RTD.SetVisible(false);
    if (CloseTopPopup(e.R1)) return;
    if (e.R2.Visible()) {
      // The lesson closes and the list goes with it, its caret unsaved;
      // the list is built afresh at the next entry.
      ExitR2();
      e.R1.SetVisible(false);
      e.Frame1.SetVisible(false);
      e.Frame2.SetVisible(false);
      e.Frame3.SetVisible(false);
      g.IndexLoaded = false;
    } else {
      ExitR1();
    }
  } else if (key == 13) {
    if (IsEntryLineAtCaret()) GoiR2();
  } else if (IsLetter(key)) {
    GoiRTD(Bytes(1, static_cast<char>(key)));
  }
}

void R1_KeyUp(int& key_code, int /*shift*/) {
  ClearClipboard();
  G().LookupResult.clear();
  switch (key_code) {
    case vk::kUp:
    case vk::kNext:
    case vk::kPrior:
    case vk::kHome:
    case vk::kEnd:
    case vk::kDown:
      SelectListLine(E().R1);
      break;
    default:
      break;
  }
}

void R1_MouseMove(int /*button*/, int /*shift*/, double x, double y) { DeadZone(G().HintR1, E().R1, x, y); }

void R1_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  FormE& e = E();
  if (button == kRightButton) {
    if (g.IgnoreRightUp) {
      g.IgnoreRightUp = false;
      return;
    }
    // The simulated left click moves the caret to the title; its release
    // starts the dictation.
    g.RightClickPending = true;
    ClickLeft();
    return;
  }
  if (button == kLeftButton && g.RightClickPending) {
    SelectListLine(e.R1);
    ExitRDOS(e.R1);
    BatDauNgheViet();
    g.RightClickPending = false;
    return;
  }
  g.LookupResult.clear();
  SelectListLine(e.R1);
  ExitRDOS(e.R1);
  if (IsEntryLineAtCaret()) GoiR2();
}

// ---- R2 -----------------------------------------------------------------------

void R2_Click() { ExitRDOS(E().R2); }

void R2_DblClick() {
  HideRHD();
  G().DblClickFlag = true;
}

void R2_KeyDown(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  int key = key_code;
  if (key == vk::kF2 && !e.RDOS.Visible()) ShowHelpRDOS(e.R2);
  if (key == vk::kF6 && !e.RDOS.Visible()) ShowHelpRDOS(e.Rxep);
  if (key == vk::kF9) ShowReadAloudHelp();
  if (!g.ReadingAloud) {
    if (g.CurSection == kAnalysisSection && !g.HighlightedText.empty()) UnhighlightWord(e.R2);
    if (key == vk::kEscape) {
      if (e.RHDBT.Visible()) {
        HideRHDBT();
        return;
      }
      if (!CloseTopPopup(e.R2)) ExitR2();
      return;
    }
  } else {
    // While the read-aloud runs only Esc counts: it ends the reading.
    if (key == vk::kEscape) {
      ExitRDOS(e.R2);
      g.ReadingAloud = false;
    }
    key = 0;
  }
  if (shift == kCtrlMask) {
    if (!g.ReadingAloud && key == vk::kControl && g.CtrlLookupText.empty()) TraTuRDOS(e.R2);
  } else if (!g.ReadingAloud) {
    if (key == vk::kRight) seekPhaiR2();
    if (key == vk::kLeft) seekTraiR2();
  }
  if (key == vk::kSpace && !g.SpaceHeld && !g.ReadingAloud) ClickR2();
}

void R2_KeyPress(int& key_ascii) {
  Globals& g = G();
  const int key = key_ascii;
  key_ascii = 0;
  g.CaretPos = E().R2.SelStart();
  if (g.ReadingAloud) return;
  if (key == 13) {
    // A word, not a sentence, is current: it goes into the word list.
    if (!g.CurWord.empty() && g.LookupText.empty()) AddChosenWord();
  } else if (IsLetter(key)) {
    GoiRTD(Bytes(1, static_cast<char>(key)));
  }
}

void R2_KeyUp(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  if (g.ReadingAloud) return;
  ClearClipboard();
  g.LookupResult.clear();
  HideRHD();
  if (shift != kCtrlMask) EndTraTuRDOS(e.R2);
  if (key_code == vk::kF6) {
    // The lesson's own exercise, on its sentences: whatever question pane an
    // exercise left open elsewhere, this one serves the lesson.
    g.XTWordMode = true;
    g.XTQuestion = false;
    GoiRxep();
    ShowHelpRDOS(e.Rxep);
  } else if (key_code == vk::kF9) {
    if (!g.TutorialLesson) ReadAloudR2();
  } else if (key_code == vk::kSpace) {
    CancelR2Selection();
  }
}

void R2_MouseDown(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  const Globals& g = G();
  HideRHD();
  if (g.CurSection == kAnalysisSection && !g.HighlightedText.empty()) UnhighlightWord(E().R2);
}

void R2_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  FormE& e = E();
  DeadZone(G().HintR2, e.R2, x, y);
  HoverLeaveRHD(e.R2, x, y);
  if (e.RHDBT.Visible()) HoverLeaveRHDBT(e.R2, x, y);
}

void R2_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  platform::RichTextBox& r2 = E().R2;
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = r2.SelStart();
  if (button == kRightButton && g.IgnoreRightUp) {
    g.IgnoreRightUp = false;
    return;
  }
  if (g.CurSection == kAnalysisSection) {
    if (button == kRightButton) {
      // The simulated left click moves the caret; its release analyses.
      g.RightClickPending = true;
      ClickLeft();
      return;
    }
    if (g.RightClickPending) {
      ClickPTCau(r2);
      g.RightClickPending = false;
      return;
    }
  }
  if (button == kLeftButton && (!g.RightClickPending || g.CurSection == 1)) {
    if (g.DblClickFlag) {
      SelectSentence(r2);
    } else {
      g.LookupText.clear();
      SelectWordInLesson(r2);
    }
    if (!g.TutorialLesson) {
      // The dictionary's keys are cleaned words (a hyphen reads as a blank):
      // the word goes to the look-up cleaned the same way.
      g.CurWord = CleanWord(g.CurWord);
      if (!g.CurWord.empty()) LookupWord();
    } else {
      TutorialRegionLookup(r2);
    }
  }
  if (button == kRightButton && !g.TutorialLesson && !g.CurWord.empty()) {
    // The last word looked up, or the sentence whose translation is on
    // show, is heard again; the caret and the selection stay.
    if (g.LookupText.empty()) g.CurWord = g.PrevWord;
    SpeakWord();
  }
}

void R2_SelChange() {
  if (E().R2.SelText().empty()) G().CurWord.clear();
}

// ---- word-wise caret moves ------------------------------------------------------

void seekPhaiR2() {
  platform::RichTextBox& r2 = E().R2;
  const long long p = r2.SelStart() + 1;
  const long long length = static_cast<long long>(G().ItemText.size());
  if (p >= length) return;
  for (long long i = p; i <= length; ++i) {
    const int c = ItemChar(i);
    if (c != ' ' && c != '.' && c != ',' && c != '?' && c != '!' && c != '\r') continue;
    long long caret = i - 1;
    if (c == '.' || c == ',' || c == '?' || c == '!') caret = i;
    if (ItemChar(caret + 2) == kMarker) caret = i + 2;
    SetCaret(r2, caret);
    return;
  }
}

void seekTraiR2() {
  platform::RichTextBox& r2 = E().R2;
  long long caret = r2.SelStart();
  if (caret >= 1) caret -= 1;
  if (caret >= 4 && ItemChar(caret) == kMarker) caret -= 3;
  if (caret > 1) {
    for (long long i = caret; i >= 1; --i) {
      const int c = ItemChar(i);
      if (c != ' ' && c != kMarker && c != '\t' && c != '\r') continue;
      caret = i + 1;
      if (ItemChar(caret) == '\t') caret += 1;
      break;
    }
  }
  SetCaret(r2, caret);
}

}  // namespace lumeran
