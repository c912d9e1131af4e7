#include "main_window/fill_in_pane.h"

#include <cstdint>
#include <optional>

#include "core/clean_word.h"
#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "main_window/question_clicks.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The pane position (caret + 1) of RDT.
std::int32_t Pos() { return E().RDT.SelStart() + 1; }

// A character of a blank: any code but "@", the empty code past the end of
// CodeMask included.
bool InBlank(std::int32_t pos) { return CodeAt(pos) != '@'; }

// The base word follows the caret through the blanks while typing.
bool BaseWordPromptApplies(std::int32_t pos) {
  const Globals& g = G();
  return InBlank(pos) && g.BaseWordCount > 0 && !g.RightClickPending && !AnswersShown();
}

// A character of one of the question's blanks (not the empty code past the
// end of CodeMask).
bool OnBlank(std::int32_t pos) { return CodeAt(pos) != '@' && CodeAt(pos) != '\0'; }

bool PastHeading(std::int32_t pos) { return pos > static_cast<std::int32_t>(G().QHeading.size()); }

void HideRDOS() {
  RichTextBox& bar = E().RDOS;
  if (bar.Visible()) bar.SetVisible(false);
}

}  // namespace

void RDT_KeyDown(int& key_code, int shift) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rdt = e.RDT;
  if (key_code == vk::kBack && rdt.SelLength() > 0) {
    key_code = 0;
    return;
  }
  const std::int32_t pos = Pos();
  const bool ctrl = key_code == vk::kControl && shift == kCtrlMask;
  if (!ctrl && key_code != vk::kEscape) {
    HideRHDBT();
    HideRHD();
  }
  if (ctrl) {
    if (e.RDOS.Top() == 0 && CodeAt(pos) == '@') ExitRDOS(rdt);
    // No look-up from inside a blank.
    if (!e.RDOS.Visible() && CodeAt(pos) == '@' && pos > 0 && g.CtrlLookupText.empty()) TraTuRDOS(rdt);
    return;
  }
  if ((key_code == vk::kLeft || key_code == vk::kRight) && BaseWordPromptApplies(pos)) {
    ShowBaseWordPrompt(pos);
    return;
  }
  if (key_code == vk::kF2) ShowHelpRDOS(rdt);
  if (key_code == vk::kEscape) {
    if (e.RDOS.Visible() || e.RHDBT.Visible() || e.RHD.Visible()) {
      HideRHDBT();
      HideRHD();
      e.RDOS.SetVisible(false);
    } else {
      ExitExercise(rdt);
    }
  }
  if (key_code == vk::kDelete) key_code = 0;
  if (key_code == vk::kBack) {
    if (pos >= 3 && CodeAt(pos - 1) != '@') {
      // An underscore put in before the key's own deletion: the blank keeps
      // its length and the caret moves left.
      rdt.SetSelText("_");
      rdt.SetSelStart(rdt.SelStart() - 1);
    } else {
      key_code = 0;
    }
  }
}

void RDT_KeyPress(int& key_ascii) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rdt = e.RDT;
  if (rdt.SelLength() > 0) {
    key_ascii = 0;
    return;
  }
  const int key = key_ascii;
  if (AnswersShown()) {
    key_ascii = 0;
    if (key == 13) {
      g.NavDir = 0;
      EndTraTuRDOS(rdt);
      ExitRDOS(rdt);
      HideRHD();
      ShowQuestion();
    } else {
      HideRDOS();
      if (IsLetter(key)) GoiRTD(Bytes(1, static_cast<char>(key)));
      rdt.SetSelStart(rdt.SelStart() + 1);
    }
    return;
  }
  if (key == 13) {
    e.RDOS.SetVisible(false);
    CheckFillIn(rdt);
    SetAnswersShown(true);
    key_ascii = 0;
    return;
  }
  if (CodeAt(Pos()) == '@') {
    key_ascii = 0;
    return;
  }
  if (key == 27 || key == 8) return;
  // Only a character that shows is written into a blank: Ctrl with a letter
  // or Tab types a control character, which no answer holds.
  if (key < ' ' || key == 127) {
    key_ascii = 0;
    return;
  }
  // Overwrite: the typed character takes the place of the one after the
  // caret, so a blank keeps its length, and takes that character's look. An
  // insert would take the look of the character before the caret, which at
  // a blank's first position is the fixed text before the blank.
  rdt.SetSelLength(1);
  rdt.SetSelText(key == ' ' ? Bytes("_") : Bytes(1, static_cast<char>(key)));
  rdt.SetSelUnderline(true);
  key_ascii = 0;
}

void RDT_KeyUp(int& key_code, int shift) {
  FormE& e = E();
  if (e.RHD.Visible()) HideRHD();
  // The base-word prompt stays while the caret moves inside the blanks.
  if (!(shift == kCtrlMask || BaseWordPromptApplies(Pos()))) EndTraTuRDOS(e.RDT);
  if (key_code == vk::kUp || key_code == vk::kDown) EndTraTuRDOS(e.RDT);
}

void RDT_MouseDown(int button, int /*shift*/, double x, double y) {
  BeginQuestionPress(E().RDT, button, x, y);
  HideRHD();
  if (!G().HighlightedText.empty()) UnhighlightWord(E().RDT);
}

void RDT_MouseMove(int button, int /*shift*/, double x, double y) {
  const Globals& g = G();
  FormE& e = E();
  MoveOverQuestion(e.RDT, button, x, y, [&] {
    if ((!e.RHD.Visible() && e.RHDBT.Visible()) || !g.HighlightedText.empty()) {
      HoverLeaveRHDBT(e.RDT, x, y);
    } else if (e.RHD.Visible()) {
      HoverLeaveRHD(e.RDT, x, y);
    }
  });
}

void RDT_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rdt = e.RDT;
  const std::optional<std::int32_t> at = BeginQuestionRelease(rdt, button, x, y, ReleaseTakesDown::kHintBox);
  if (!at) return;
  std::int32_t pos = *at;
  const bool left = button == kLeftButton;
  // The release of the left click that a right click made: the hint there.
  if (left && g.RightClickPending && PastHeading(pos)) {
    HoverBlank(pos, rdt);
    g.RightClickPending = false;
    return;
  }
  if (StepThroughExercise(rdt, button, pos)) return;
  if (e.RHD.Visible()) HideRHD();
  if (!left) return;
  // A click on a blank's right end leaves the caret after the blank, where
  // every letter would fall on fixed text: the caret goes back onto the
  // blank's last character, which the next letter overwrites.
  if (!AnswersShown() && !g.RightClickPending && !OnBlank(pos) && OnBlank(pos - 1)) {
    --pos;
    rdt.SetSelStart(pos - 1);
    g.CaretPos = pos - 1;
  }
  // A click at a blank's left end leaves the caret on its first character,
  // with fixed text before it: that is a click on the blank, not on the
  // word before it, so nothing is selected there (a selection would swallow
  // every key and Enter).
  if (BaseWordPromptApplies(pos)) {
    ShowBaseWordPrompt(pos);
  } else if (AnswersShown() && !g.RightClickPending && PastHeading(pos) && (CodeAt(pos - 1) != '@' || OnBlank(pos))) {
    HoverBlank(pos, rdt);
    g.RightClickPending = false;
  } else if (PastHeading(pos) && CodeAt(pos - 1) == '@' && !OnBlank(pos)) {
    g.LookupText.clear();
    SelectWord(rdt);
    const Bytes w = platform::Trim(rdt.SelText());
    if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
  }
}

}  // namespace lumeran
