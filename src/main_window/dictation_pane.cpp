#include "main_window/dictation_pane.h"

#include "core/clean_word.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "lessons/dictation.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kLeftButton;

}  // namespace

void Rviet_DblClick() { G().DblClickFlag = true; }

void Rviet_KeyDown(int& key_code, int /*shift*/) {
  FormE& e = E();
  switch (key_code) {
    case vk::kRight:
      KiemPhim("^");
      break;
    case vk::kF2:
      ShowHelpRDOS(e.Rviet);
      break;
    case vk::kEscape:
      if (e.RHD.Visible()) {
        HideRHD();
      } else if (!CloseTopPopup(e.Rviet)) {
        ExitRviet();
      }
      break;
    default:
      break;
  }
  // Only the check writes into the pane: these keys neither move the caret
  // nor delete.
  switch (key_code) {
    case vk::kBack:
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown:
      key_code = 0;
      break;
    default:
      break;
  }
}

void Rviet_KeyPress(int& key_ascii) {
  const Globals& g = G();
  FormE& e = E();
  ExitRDOS(e.Rviet);
  if (e.RHD.Visible()) HideRHD();
  e.Rviet.SetSelStart(g.DictPos);
  // Every character but Esc is checked, Backspace and Enter included.
  if (key_ascii != 27) KiemPhim(platform::Chr(key_ascii));
  key_ascii = 0;
}

void Rviet_KeyUp(int& key_code, int /*shift*/) {
  platform::Runtime::Get().clipboard().Clear();
  RichTextBox& rviet = E().Rviet;
  if (rviet.SelStart() == 0) rviet.SetSelStart(1);
  if (key_code == vk::kLeft) SpeakWord();
  if (key_code == vk::kUp || key_code == vk::kDown) {
    const int step = key_code == vk::kUp ? -1 : +1;
    key_code = 0;
    GoiCauViet(step);
  }
}

void Rviet_MouseDown(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
  RichTextBox& rviet = E().Rviet;
  if (rviet.SelStart() == 0) rviet.SetSelStart(G().DictPos);
}

void Rviet_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rviet = e.Rviet;
  int& hint = Dictation().HintRviet;
  if (hint == 0) {
    g.MouseX = x;
    g.MouseY = y;
    hint = 1;
  } else if (hint == 1) {
    const double tol = g.MoveTolerance;
    if (x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol) {
      ExitRDOS(rviet);
      hint = 2;
    }
  }
  HoverLeaveRHD(rviet, x, y);
  // The pop-up's departure empties CurWord; in the dictation it holds the
  // sentence that Left and a wrong key play again, so it is put back.
  if (g.CurWord.empty()) g.CurWord = g.ExpectedText;
  if (rviet.SelLength() == 0 && rviet.Visible() && rviet.SelStart() != g.DictPos && !e.RHD.Visible())
    rviet.SetSelStart(g.DictPos);
}

void Rviet_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rviet = e.Rviet;
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = rviet.SelStart();
  if (g.CaretPos == 0) {
    rviet.SetSelStart(1);
    return;
  }
  if (g.CaretPos == g.DictPos) return;
  ContextSentence().clear();
  if (button == kLeftButton && !g.DblClickFlag) {
    SelectPhrase(rviet);
    const Bytes w = platform::Trim(rviet.SelText());
    g.CurWord = w;
    g.LookupResult.clear();
    if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
    // The sentence stays what a replay plays, from the recording when one
    // is open (a non-empty LookupText asks for it).
    g.CurWord = g.ExpectedText;
    g.LookupText = "XX";
  } else {
    ExitRDOS(rviet);
    g.DblClickFlag = false;
  }
}

}  // namespace lumeran
