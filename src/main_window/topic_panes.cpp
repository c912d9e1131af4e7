#include "main_window/topic_panes.h"

#include <algorithm>
#include <optional>

#include "core/clean_word.h"
#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "lessons/structure_topics.h"
#include "main_window/curtain.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kRightButton;

constexpr Color kMarkedColor = 0xFF0000;
constexpr Color kBodyColor = 0x750000;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void TryFocus(platform::Control& c) {
  try {
    c.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden control keeps the focus where it is.
  }
}

void ClearClipboard() { platform::Runtime::Get().clipboard().Clear(); }

// The pointer's first move over a pane anchors a square; leaving the square
// once takes the pane's key help out of the message bar.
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

// A left release in marking mode: the line at the caret is marked or
// unmarked (a plain topic or heading cannot be).
void ToggleMark() {
  Globals& g = G();
  platform::RichTextBox& rvp1 = E().RVP1;
  LocateVanPhamEntry();
  if (g.CurItem < 1 || g.CurItem > kTopicCount) return;
  std::uint8_t& flag = VanPham().VPFlag[static_cast<std::size_t>(g.CurItem)];
  if (flag == kTopicPlain) {
    g.RightClickPending = AnyVanPhamMarked();
    return;
  }
  if (rvp1.SelColor() == std::optional<Color>(kMarkedColor)) {
    rvp1.SetSelColor(kBodyColor);
    if (flag == kTopicMarked) {
      flag = kTopicMarkable;
      g.RightClickPending = AnyVanPhamMarked();
    }
  } else {
    rvp1.SetSelColor(kMarkedColor);
    flag = kTopicMarked;
  }
  // While marking goes on the caret stands alone, so that the colour shows.
  if (g.RightClickPending) rvp1.SetSelLength(0);
}

}  // namespace

void GoiRVP2() {
  Globals& g = G();
  FormE& e = E();
  if (g.CurItem < 1 || g.CurItem > kTopicCount) return;  // no topic under the caret yet
  g.IndexCaretPos = e.RVP1.SelStart();
  g.LookupResult.clear();
  g.CaretPos = 0;
  g.DblClickFlag = false;
  e.RHD.SetFontBold(false);
  ShowVanPhamLesson(g.CurItem);
  OpenPane(e.RVP2, e.Frame2);
  g.CurWord.clear();
  KeoMan(e.RVP2);
}

void ExitRVP1() {
  Globals& g = G();
  FormE& e = E();
  e.Frame2.SetVisible(false);
  e.Frame3.SetVisible(false);
  ClosePane(e.RVP1, e.Frame1);
  g.FromDictionary = false;
  g.TopicMode = false;
  TryFocus(e.but3);
}

void ExitRVP2() {
  Globals& g = G();
  FormE& e = E();
  if (!e.RVP2.Visible()) return;
  g.LookupResult.clear();
  HideRHD();
  g.CaretPos = g.IndexCaretPos;
  ClosePane(e.RVP2, e.Frame2);
  e.RVP2.SetVisible(false);
  if (!e.RVP1.Visible()) return;
  TryFocus(e.RVP1);
  e.RVP1.SetSelStart(std::max(0, std::min(g.IndexCaretPos, e.RVP1.Length())));
  LocateVanPhamEntry();
  TryFocus(e.RVP1);
}

// ---- the index RVP1 ------------------------------------------------------------

void RVP1_KeyDown(int& key_code, int /*shift*/) {
  platform::RichTextBox& rvp1 = E().RVP1;
  switch (key_code) {
    case vk::kF2:
      ShowHelpRDOS(rvp1);
      break;
    case vk::kRight:
      NextHeading(rvp1);
      break;
    case vk::kLeft:
      PrevHeading(rvp1);
      break;
    case vk::kUp:
    case vk::kDown:
    case vk::kPrior:
    case vk::kNext:
      // The selected line ends past its line break, where the pane's own
      // move would start from: the move starts from the line itself, so
      // that each press goes one line (or page) up or down.
      if (rvp1.SelLength() > 0) rvp1.SetSelStart(rvp1.SelStart());
      break;
    default:
      break;
  }
}

void RVP1_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  const int key = key_ascii;
  // The index is read-only: no typed character reaches the pane.
  key_ascii = 0;
  g.IndexCaretPos = e.RVP1.SelStart();
  if (key == 27 && !e.RHD.Visible() && !e.RTD.Visible()) {
    if (e.RVP2.Visible()) {
      ExitRVP2();
    } else if (e.RDOS.Visible()) {
      ExitRDOS(e.RVP1);
    } else {
      // Marks set go first; the next Esc leaves the section.
      g.RightClickPending = false;
      VanPhamTables& vp = VanPham();
      for (int t = 1; t <= kTopicCount; ++t) {
        std::uint8_t& flag = vp.VPFlag[static_cast<std::size_t>(t)];
        if (flag != kTopicMarked) continue;
        flag = kTopicMarkable;
        g.RightClickPending = true;
      }
      if (g.RightClickPending) {
        ClearVanPhamMarks();
      } else {
        ExitRVP1();
      }
    }
  } else if (key == 13) {
    if (g.RightClickPending) {
      BuildTopicExercise();
    } else {
      GoiRVP2();
    }
  }
  if (IsLetter(key)) GoiRTD(Bytes(1, static_cast<char>(key)));
}

void RVP1_KeyUp(int& key_code, int /*shift*/) {
  ClearClipboard();
  G().LookupResult.clear();
  switch (key_code) {
    case vk::kUp:
    case vk::kNext:
    case vk::kPrior:
    case vk::kHome:
    case vk::kEnd:
    case vk::kRight:
    case vk::kLeft:
    case vk::kDown:
      LocateVanPhamEntry();
      break;
    default:
      break;
  }
}

void RVP1_MouseMove(int /*button*/, int /*shift*/, double x, double y) { DeadZone(G().HintRVP1, E().RVP1, x, y); }

void RVP1_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
  Globals& g = G();
  FormE& e = E();
  if (button == kRightButton) {
    // The simulated left click moves the caret to the line; its release
    // does the marking.
    g.RightClickPending = true;
    ClickLeft();
    return;
  }
  if (button != kLeftButton) return;
  if (g.RightClickPending) {
    ToggleMark();
    return;
  }
  HideRHD();
  ClearClipboard();
  g.LookupResult.clear();
  ExitRDOS(e.RVP1);
  LocateVanPhamEntry();
  GoiRVP2();
}

// ---- the topic RVP2 ------------------------------------------------------------

void RVP2_Change() {
  if (E().RVP2.SelText().empty()) G().CurWord.clear();
}

void RVP2_KeyDown(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  HideRHD();
  if (key_code == vk::kF2 && !e.RDOS.Visible()) ShowHelpRDOS(e.RVP2);
  const bool ctrl = key_code == vk::kControl && shift == kCtrlMask;
  // A key help moved to the top of the window goes at the first Ctrl; with
  // the bar hidden, Ctrl shows the second dictionary's entry.
  if (ctrl && e.RDOS.Top() == 0) ExitRDOS(e.RVP2);
  if (ctrl && !e.RDOS.Visible() && g.CtrlLookupText.empty()) TraTuRDOS(e.RVP2);
}

void RVP2_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  const int key = key_ascii;
  key_ascii = 0;
  g.CaretPos = e.RVP2.SelStart();
  if (key == 27) {
    CloseTopPopup(e.RVP2);
    // The topic closed with the focus in it, which leaves the focus nowhere:
    // it goes back to the pane the learner came from (the index, or the
    // question whose hint opened the topic).
    if (!e.RVP2.Visible() && platform::Runtime::Get().Focus() == nullptr) RestoreFocus();
    return;
  }
  if (IsLetter(key)) GoiRTD(Bytes(1, static_cast<char>(key)));
}

void RVP2_KeyUp(int& /*key_code*/, int shift) {
  ClearClipboard();
  G().LookupResult.clear();
  HideRHD();
  if (shift != kCtrlMask) EndTraTuRDOS(E().RVP2);
}

void RVP2_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  platform::RichTextBox& rvp2 = E().RVP2;
  DeadZone(G().HintRVP2, rvp2, x, y);
  HoverLeaveRHD(rvp2, x, y);
}

void RVP2_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  platform::RichTextBox& rvp2 = e.RVP2;
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = rvp2.SelStart();
  if (button == kLeftButton) {
    if (e.RHD.Visible()) HideRHD();
    g.LookupText.clear();
    SelectWord(rvp2);
    const Bytes w = platform::Trim(rvp2.SelText());
    if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
  } else if (button == kRightButton && !g.CurWord.empty()) {
    SpeakWord();
  }
}

}  // namespace lumeran
