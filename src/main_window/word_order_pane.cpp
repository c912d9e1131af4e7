#include "main_window/word_order_pane.h"

#include <optional>

#include "core/clean_word.h"
#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_pane.h"
#include "lessons/word_order.h"
#include "main_window/form_e.h"
#include "main_window/question_clicks.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;

constexpr Color kRed = 255;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void GoiRxep() {
  Globals& g = G();
  g.XTSentIndex = g.SentenceCount;
  g.XTStep2 = 0;
  FormE& e = E();
  NewXepTuQuestion(e.Rxep);
  // F6 in an exercise's question starts it again where the exercise shows
  // its questions, not in the lesson's frame, which nothing of the
  // exercise would take down.
  if (g.XTQuestion) {
    PutPaneInFrame(e.Rxep);
  } else {
    OpenPane(e.Rxep, e.Frame3);
  }
}

void Rxep_DblClick() { G().DblClickFlag = true; }

void Rxep_KeyDown(int& key_code, int shift) {
  const Globals& g = G();
  FormE& e = E();
  if (key_code == vk::kF2) ShowHelpRDOS(e.Rxep);
  if (key_code == vk::kControl && shift == kCtrlMask) {
    if (e.RDOS.Top() == 0) ExitRDOS(e.Rxep);
    if (!e.RDOS.Visible() && g.CtrlLookupText.empty()) TraTuRDOS(e.Rxep);
  }
  // The pane is editable so that a typed blank reaches it; nothing else
  // may change its text, so Backspace and Delete are cancelled.
  if (key_code == vk::kBack || key_code == vk::kDelete) key_code = 0;
}

void Rxep_KeyPress(int& key_ascii) {
  FormE& e = E();
  WordOrderVars& v = WordOrder();
  const int key = key_ascii;
  if (key != ' ' || !XepTuTakesBlank(e.Rxep)) key_ascii = 0;
  if (key == 13) {
    // Enter alternates between the answer and the next sentence.
    if (v.XTAnswerShown) {
      if (v.XTActive) NewXepTuQuestion(e.Rxep);
      v.XTActive = true;
    } else {
      ShowXepTuAnswer(e.Rxep);
    }
  } else if (key == 27) {
    CloseTopPopup(e.Rxep);
  } else if (IsLetter(key)) {
    GoiRTD(Bytes(1, static_cast<char>(key)));
  }
}

void Rxep_KeyUp(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  platform::Runtime::Get().clipboard().Clear();
  if (key_code == vk::kF6) {
    g.XTWordMode = !g.XTWordMode;
    GoiRxep();
  }
  if (e.RHD.Visible()) HideRHD();
  if (shift != kCtrlMask) EndTraTuRDOS(e.Rxep);
}

void Rxep_MouseMove(int /*button*/, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  int& hint = WordOrder().HintRxep;
  if (hint == 0) {
    g.MouseX = x;
    g.MouseY = y;
    hint = 1;
  } else if (hint == 1) {
    const double tol = g.MoveTolerance;
    if (x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol) {
      ExitRDOS(e.Rxep);
      hint = 2;
    }
  }
  HoverLeaveRHD(e.Rxep, x, y);
}

void Rxep_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rxep = e.Rxep;
  WordOrderVars& v = WordOrder();
  // A right click's simulated left click puts the caret under the pointer;
  // its release carries the word there.
  const std::optional<std::int32_t> at = BeginQuestionRelease(rxep, button, x, y, ReleaseTakesDown::kWordPopup);
  if (!at) return;
  const std::int32_t pos = *at;
  if (rxep.SelColor() == std::optional<Color>(kRed)) {
    // The navigation line. An exercise's question goes on through the
    // exercise, as the other question panes do; a lesson goes on to
    // another of its sentences.
    if (g.XTQuestion) {
      StepThroughExercise(rxep, button, pos);
      return;
    }
    // The zones are read before either step: a new sentence writes a new
    // line whose <Back> may stand where <Next> was clicked, and taking that
    // for a second click would leave the <Back> count at 1, so that every
    // later sentence skips one.
    const bool next = InNextZone(pos);
    const bool back = InBackZone(pos);
    if (next) {
      g.XTStep2 = 0;
      NextXepTuQuestion(rxep);
    } else if (back) {
      ++g.XTStep2;
      g.XTSentIndex = g.XTSentIndex > 1 ? g.XTSentIndex - 2 : g.SentenceCount - 2;
      NextXepTuQuestion(rxep);
    }
  } else if (button == kLeftButton && g.RightClickPending) {
    if (g.XTWordMode && g.CurWord.empty() && v.XTActive) {
      if (g.DblClickFlag) {
        ResetXepTuLine(rxep);
      } else if (!v.XTAnswerShown) {
        if (pos > v.XTLineStart + v.XTPrefixLen) {
          SelectPhrase(rxep);
          MoveXepTuWord(rxep);
        }
      } else {
        NewXepTuQuestion(rxep);
      }
    }
    if (g.XTWordMode && g.DblClickFlag && v.XTActive) {
      g.DblClickFlag = false;
      rxep.SetSelLength(0);
      g.CurWord.clear();
    }
    g.RightClickPending = false;
  } else if (pos > v.XTLineStart) {
    g.LookupText.clear();
    SelectWord(rxep);
    const Bytes w = platform::Trim(rxep.SelText());
    if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
  }
}

}  // namespace lumeran
