/*
 * Handles the keys and mouse of the question panes RABCD and Rsai. Esc first closes whatever
 * stands over the pane (RDOS, RHDBT, RHD) and only a later press leaves the exercise. Ctrl pressed
 * alone calls TraTuRDOS, and a key released without Ctrl ends it again. A typed letter goes to
 * GoiRTD. A mouse release yields a character position through BeginQuestionRelease. A left release
 * after a right click then gives the explanation; otherwise StepThroughExercise goes first, and
 * only a plain left click past position 2 chooses or looks up a word.
 */
#include "main_window/choice_panes.h"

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
#include "exercises/find_error.h"
#include "exercises/multiple_choice.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "main_window/question_clicks.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kRightButton;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Counts as Ctrl only when the Control key arrives with exactly the Ctrl mask, so Ctrl+Shift or
// Ctrl+Alt does not count.
bool CtrlPressed(int key_code, int shift) { return key_code == vk::kControl && shift == kCtrlMask; }

void HideRDOS() {
  RichTextBox& bar = E().RDOS;
  if (bar.Visible()) bar.SetVisible(false);
}

// Esc: the first press closes what stands over the pane, the next leaves.
void EscapeFrom(RichTextBox& pane) {
  FormE& e = E();
  if (e.RDOS.Visible() || e.RHDBT.Visible() || e.RHD.Visible()) {
    HideRHDBT();
    HideRHD();
    e.RDOS.SetVisible(false);
  } else {
    ExitExercise(pane);
  }
}

// The word at the caret into CurWord and, when it is English, its entry.
void LookUpWordAtCaret(RichTextBox& pane) {
  Globals& g = G();
  g.LookupText.clear();
  SelectWord(pane);
  const Bytes w = platform::Trim(pane.SelText());
  // Both tests must pass: the cleaned CurWord must be non-empty and the trimmed selection must
  // read as English, otherwise nothing is looked up.
  if (!CleanWord(g.CurWord).empty() && IsEnglishWord(w)) LookupWord();
}

}  // namespace

// ---- RABCD ----------------------------------------------------------------------

void RABCD_KeyDown(int& key_code, int shift) {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& pane = e.RABCD;
  // F2 does not return: it falls through to the Ctrl test, which then returns because F2 is not
  // Ctrl.
  if (key_code == vk::kF2) ShowHelpRDOS(pane);
  if (key_code == vk::kEscape) {
    EscapeFrom(pane);
    return;
  }
  if (!CtrlPressed(key_code, shift)) return;
  // SelStart is 0-based and CodeAt 1-based, so this reads the character just after the caret; a
  // caret at 4 reads CodeAt(5).
  if (e.RDOS.Top() == 0 && CodeAt(pane.SelStart() + 1) == '@') ExitRDOS(pane);
  // TraTuRDOS runs only while RDOS is hidden and CtrlLookupText is empty.
  if (!e.RDOS.Visible() && g.CtrlLookupText.empty()) TraTuRDOS(pane);
}

void RABCD_KeyPress(int& key_ascii) {
  HideRDOS();
  if (IsLetter(key_ascii)) GoiRTD(Bytes(1, static_cast<char>(key_ascii)));
}

void RABCD_KeyUp(int& /*key_code*/, int shift) {
  FormE& e = E();
  if (e.RHD.Visible()) HideRHD();
  if (shift != kCtrlMask) EndTraTuRDOS(e.RABCD);
}

void RABCD_MouseDown(int button, int /*shift*/, double x, double y) {
  BeginQuestionPress(E().RABCD, button, x, y);
  if (button == kRightButton) HideRHD();
}

void RABCD_MouseMove(int button, int /*shift*/, double x, double y) {
  FormE& e = E();
  MoveOverQuestion(e.RABCD, button, x, y, [&] {
    if (!e.RHD.Visible() && e.RHDBT.Visible()) {
      HoverLeaveRHDBT(e.RABCD, x, y);
    } else if (e.RHD.Visible()) {
      HoverLeaveRHD(e.RABCD, x, y);
    }
  });
}

void RABCD_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& pane = e.RABCD;
  // An empty result means the release was taken up inside BeginQuestionRelease, so the pane does
  // nothing more.
  const std::optional<std::int32_t> at = BeginQuestionRelease(pane, button, x, y, ReleaseTakesDown::kHintBox);
  if (!at) return;
  const std::int32_t pos = *at;
  // The release of the left click that a right click made: the explanation
  // of what stands there.
  if (button == kLeftButton && g.RightClickPending) {
    HuongDanABCD(pos);
    g.RightClickPending = false;
    return;
  }
  if (StepThroughExercise(pane, button, pos)) return;
  if (e.RHD.Visible()) HideRHD();
  // Right-button releases and positions 1 and 2 stop here.
  if (button != kLeftButton || pos <= 2) return;
  const char code = CodeAt(pos);
  // Codes '0' and '9' mark option labels and answer. Code '5' is left alone, and every other code
  // is looked up.
  if (code == '0' || code == '9') {
    ChonABCD(pos);  // an option's label answers
  } else if (code != '5') {
    LookUpWordAtCaret(pane);  // a word of the question or of an option
  }
}

// ---- Rsai -----------------------------------------------------------------------

void Rsai_KeyDown(int& key_code, int shift) {
  const Globals& g = G();
  FormE& e = E();
  RichTextBox& pane = e.Rsai;
  // The 1-based position of the character after the caret, the same reckoning CodeAt uses.
  const std::int32_t pos = pane.SelStart() + 1;
  const bool ctrl = CtrlPressed(key_code, shift);
  // Esc is left out so that the hint boxes are still up when EscapeFrom decides whether this press
  // closes them or leaves.
  if (!ctrl && key_code != vk::kEscape) {
    HideRHDBT();
    HideRHD();
  }
  if (ctrl) {
    if (e.RDOS.Top() == 0 && CodeAt(pos) == '@') ExitRDOS(pane);
    // The heading is not looked up.
    if (!e.RDOS.Visible() && pos > static_cast<std::int32_t>(g.QHeading.size()) && g.CtrlLookupText.empty())
      TraTuRDOS(pane);
    return;
  }
  if (key_code == vk::kF2) ShowHelpRDOS(pane);
  if (key_code == vk::kEscape) EscapeFrom(pane);
}

void Rsai_KeyPress(int& key_ascii) {
  RichTextBox& pane = E().Rsai;
  const int p = pane.SelStart() + 1;
  // Enter returns at once: RDOS stays up and the caret is not moved.
  if (key_ascii == 13) return;
  HideRDOS();
  if (IsLetter(key_ascii)) GoiRTD(Bytes(1, static_cast<char>(key_ascii)));
  // Sets the caret one past where it stood before the key.
  pane.SetSelStart(p);
}

void Rsai_KeyUp(int& key_code, int shift) {
  const Globals& g = G();
  FormE& e = E();
  if (e.RHD.Visible()) HideRHD();
  // A pending right click keeps the Ctrl look-up open on a plain key up, but Up and Down end it in
  // every case.
  if ((shift != kCtrlMask && !g.RightClickPending) || key_code == vk::kUp || key_code == vk::kDown)
    EndTraTuRDOS(e.Rsai);
}

void Rsai_MouseDown(int button, int /*shift*/, double x, double y) {
  BeginQuestionPress(E().Rsai, button, x, y);
  HideRHD();
  BoChonSai();
}

void Rsai_MouseMove(int button, int /*shift*/, double x, double y) {
  const Globals& g = G();
  FormE& e = E();
  MoveOverQuestion(e.Rsai, button, x, y, [&] {
    if ((!e.RHD.Visible() && e.RHDBT.Visible()) || !g.HighlightedText.empty()) {
      HoverLeaveRHDBT(e.Rsai, x, y);
    } else if (e.RHD.Visible()) {
      HoverLeaveRHD(e.Rsai, x, y);
    }
  });
}

void Rsai_MouseUp(int button, int /*shift*/, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& pane = e.Rsai;
  // Clicks within the heading do nothing.
  const auto heading = static_cast<std::int32_t>(g.QHeading.size());
  // The heading length makes BeginQuestionRelease ignore clicks within the heading.
  const std::optional<std::int32_t> at = BeginQuestionRelease(pane, button, x, y, ReleaseTakesDown::kHintBox, heading);
  if (!at) return;
  const std::int32_t pos = *at;
  if (button == kLeftButton && g.RightClickPending) {
    HuongDanSai(pos, pane);
    g.RightClickPending = false;
    return;
  }
  if (StepThroughExercise(pane, button, pos)) return;
  if (e.RHD.Visible()) HideRHD();
  if (button != kLeftButton || pos <= 2) return;
  // A '@' just before the caret marks a word to look up; any other position counts as a click
  // inside a marked part.
  if (CodeAt(pos - 1) == '@') {
    LookUpWordAtCaret(pane);
  } else {
    ChonSai(1);  // the caret stands in a marked part
  }
}

}  // namespace lumeran
