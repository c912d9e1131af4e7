#include "main_window/listening_panes.h"

#include <algorithm>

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
#include "lessons/listening.h"
#include "lessons/listening_run.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kRightButton;

constexpr int kListeningSection = 4;
constexpr Color kRed = 255;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The selection of RN1 as it stood when the left button went down, before
// the pane moved the caret to the pointer.
struct ListPaneVars {
  int SelStart = 0;
  int SelLength = 0;
};
ListPaneVars& V() { return ModuleVars<ListPaneVars>(); }

// The line (from 1) of RN1's caret.
std::int32_t CaretLine() {
  const platform::RichTextBox& rn1 = E().RN1;
  return rn1.GetLineFromChar(rn1.SelStart()) + 1;
}

// Whether the caret stands on a line of the list, not on the empty line
// after its last one (a list of no lines has none).
bool CaretOnListedLine() {
  const std::int32_t line = CaretLine();
  return line >= 1 && line <= ListLineCount();
}

}  // namespace

void GoiRN2() {
  Globals& g = G();
  FormE& e = E();
  // Only a listed line opens: the empty line after the last one keeps the
  // saved caret, the score and the caption as they are.
  if (!CaretOnListedLine()) return;
  g.IndexCaretPos = e.RN1.SelStart();
  SaveListPosition();
  RestoreCaption();
  g.Score = 0;
  g.CurItem = CaretLine();
  if (g.CurSection == kListeningSection) StartListeningLesson();
  if (g.CurSection > 9 && g.CurSection < 19) BuildUnitExercise();
  if (g.HintRN2 == 0) ShowF2Hint();
}

// ---- the list pane RN1 -----------------------------------------------------------

void RN1_KeyDown(int& key_code, int /*shift*/) {
  // The simulated Home and Shift+End reach the pane after the arrow has
  // moved the caret, so the whole new line ends up selected.
  if (key_code == vk::kUp || key_code == vk::kDown) SelectCurrentLine();
}

void RN1_KeyPress(int& key_ascii) {
  FormE& e = E();
  if (key_ascii == 27) {
    if (CloseTopPopup(e.RN1)) return;
    if (e.RN2.Visible()) {
      BackToListeningList();
    } else {
      ExitListPane();
    }
  } else if (key_ascii == 13) {
    GoiRN2();
  }
}

void RN1_MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button != kLeftButton) return;
  const platform::RichTextBox& rn1 = E().RN1;
  V().SelStart = rn1.SelStart();
  V().SelLength = rn1.SelLength();
}

void RN1_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button != kLeftButton) return;
  if (!CaretOnListedLine()) {
    // A click on the empty part of the pane, below the last line: the line
    // chosen before stays chosen, so that Enter and the next opening of the
    // list never land on a line that lists nothing.
    platform::RichTextBox& rn1 = E().RN1;
    rn1.SetSelStart(std::clamp(V().SelStart, 0, rn1.Length()));
    rn1.SetSelLength(std::clamp(V().SelLength, 0, rn1.Length() - rn1.SelStart()));
    return;
  }
  GoiRN2();
}

// ---- the listening question RN2 --------------------------------------------------

void RN2_DblClick() { G().DblClickFlag = true; }

void RN2_KeyDown(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  if (key_code == vk::kF2) ShowHelpRDOS(e.RN2);
  const bool ctrl_pressed = key_code == vk::kControl && shift == kCtrlMask;
  // Leaving the key help at the top and starting the look-up may happen on
  // the same press: the first hides the bar.
  if (ctrl_pressed && e.RDOS.Top() == 0) ExitRDOS(e.RN2);
  if (ctrl_pressed && !e.RDOS.Visible() && g.CtrlLookupText.empty()) TraTuRDOS(e.RN2);
}

void RN2_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  const int key = key_ascii;
  if (key == 27) {
    if (CloseTopPopup(e.RN2)) return;
    if (g.Score > 0) ShowScore(ListenRun().LessonItemCount);
    BackToListeningList();
  } else if (IsLetter(key)) {
    GoiRTD(Bytes(1, static_cast<char>(key)));
  }
}

void RN2_KeyUp(int& /*key_code*/, int shift) {
  FormE& e = E();
  platform::Runtime::Get().clipboard().Clear();
  if (e.RHD.Visible()) HideRHD();
  if (shift != kCtrlMask) EndTraTuRDOS(e.RN2);
}

void RN2_MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
  if (button != kRightButton) return;
  HideRHD();
  PlayListeningItem();
}

void RN2_MouseMove(int /*button*/, int /*shift*/, double x, double y) { HoverLeaveRHD(E().RN2, x, y); }

void RN2_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  ListeningRun& r = ListenRun();
  platform::RichTextBox& rn2 = e.RN2;
  g.MouseX = x;
  g.MouseY = y;
  g.CaretPos = rn2.SelStart();
  const int pos = g.CaretPos + 1;
  ContextSentence().clear();

  // The revealed transcript stands below the Back and Next line: its words
  // are looked up.
  if (r.Transcript.empty() && button == kLeftButton && pos > g.NextEnd && !g.DblClickFlag) {
    SelectWord(rn2);
    const Bytes w = platform::Trim(rn2.SelText());
    if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
    return;
  }

  const auto on_right_choice = [&] {
    const int caret = rn2.SelStart();
    return r.RightChoiceStart <= caret && caret <= r.RightChoiceEnd;
  };
  // The right button's press replays the sentence, as the key help offers;
  // its release answers nothing, so that a replay before answering keeps
  // the item's point.
  const bool answers = button != kRightButton;
  if (answers && !r.Transcript.empty() && on_right_choice()) {
    RevealTranscript();
    if (g.AnswerState == 0) {
      g.AnswerState = 1;
      CountListeningCorrect();
    }
  }
  if (answers && !r.Transcript.empty() && g.CaretPos > 0 && !on_right_choice()) {
    GreySegmentAtCaret();
    g.AnswerState = -1;
  }
  if (rn2.SelColor() == std::optional<Color>(kRed)) {
    if (g.NextStart <= pos && pos <= g.NextEnd) {
      r.BackMode = 0;
      NextOrScoreListening();
    } else {
      if (g.BackStart < pos && pos <= g.BackEnd) {
        FindCurrentInHistory();
        if (r.BackIndex > 0) {
          r.BackMode = 1;
          NextOrScoreListening();
        }
      }
      return;
    }
  }
  g.DblClickFlag = false;
  ExitRDOS(rn2);
}

}  // namespace lumeran
