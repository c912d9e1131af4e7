#include "core/speech.h"

#include "core/message_bar.h"
#include "core/program.h"
#include "core/wave_playback.h"
#include "core/word_lookup.h"
#include "exercises/find_error.h"
#include "exercises/hint_box.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/speech.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

// The pop-up shows a sentence and its translation on this background.
constexpr Color kSentenceBack = 0x750000;
// A word or short phrase is heard twice in a row, a longer text once.
constexpr std::size_t kRepeatBelow = 15;

bool HasLeftSquare(double x, double y) {
  const Globals& g = G();
  const double tol = g.MoveTolerance;
  return x > g.MouseX + tol || x < g.MouseX - tol || y > g.MouseY + tol || y < g.MouseY - tol;
}

// Speech errors are never the learner's business here: the text simply is
// not heard.
void SpeakIgnoringErrors(platform::SpeechControl& sss, const Bytes& text) {
  try {
    sss.Speak(text);
  } catch (const platform::PlatformError&) {
  }
}

}  // namespace

bool IsSpeakable(const Bytes& text) {
  for (const unsigned char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // ')' to '?' takes in the digits and ) * + , - . / : ; < = > ?
    const bool sign = c == '\'' || c == ' ' || c == '(' || (c >= ')' && c <= '?') || c == '!';
    if (!letter && !sign) return false;
  }
  return true;
}

void FindLastVoice() {
  platform::SpeechControl& sss = Program::Current().speech();
  int i = 1;
  for (; i <= 100; ++i) {
    try {
      sss.Select(i);
    } catch (const platform::PlatformError&) {
      break;
    }
  }
  if (i > 1) --i;
  G().VoiceCount = i;
}

void SpeakWord() {
  StopSpeech();
  const Globals& g = G();
  if (!IsSpeakable(g.CurWord) || g.SoundOn < 1) return;
  if (!g.LookupText.empty() && g.WaveOpen && g.AudioSentenceNo > 1) {
    // Sentence 1 begins with the title and has no recording.
    PlayWaveSegment(g.AudioSentenceNo - 1);
    return;
  }
  const Bytes s = platform::LCase(g.CurWord);
  if (s.empty()) return;
  platform::SpeechControl& sss = Program::Current().speech();
  SpeakIgnoringErrors(sss, s);
  if (s.size() < kRepeatBelow) SpeakIgnoringErrors(sss, s);
}

void HoverLeaveRHD(platform::RichTextBox& pane, double x, double y) {
  Globals& g = G();
  g.LookupResult.clear();
  // A look-up held by Ctrl or Space stays however the pointer moves.
  if (!g.CtrlLookupText.empty() || g.SpaceHeld || g.CurWord.empty() || !HasLeftSquare(x, y)) return;
  pane.SetSelStart(g.CaretPos);
  HideRHD();
  g.CurWord.clear();
  ExitRDOS(pane);
}

void HoverLeaveRHDBT(platform::RichTextBox& pane, double x, double y) {
  Globals& g = G();
  FormE& e = E();
  if ((e.RHDBT.Visible() || !g.HighlightedText.empty()) && HasLeftSquare(x, y)) {
    HideRHDBT();
    if (&pane == &e.Rsai) {
      BoChonSai();
    } else {
      UnhighlightWord(pane);
    }
  }
  g.LookupResult.clear();
}

void HideRHDBT() {
  StopSpeech();
  FormE& e = E();
  if (!e.RHDBT.Visible()) return;
  // The box took the focus from the pointer or from a closed topic: hidden,
  // it would leave the keyboard with no pane at all.
  const bool had_focus = e.RHDBT.HasFocus();
  e.RHDBT.SetBackColor(G().PaneBackColor);
  e.Rnen2.SetVisible(false);
  e.RHDBT.SetVisible(false);
  if (had_focus) FocusHintOwner();
}

void ExpandRHD() {
  FormE& e = E();
  if (e.RHD.BackColor() == kSentenceBack) return;
  Globals& g = G();
  if (!g.LookupText.empty()) StopSpeech();
  e.Rnen.SetVisible(false);
  // The central text area is where every section pane stands.
  e.RHD.SetTop(g.TextAreaTop);
  e.RHD.SetWidth(g.TextAreaW);
  e.RHD.SetLeft(g.TextAreaLeft);
  e.RHD.SetHeight(g.TextAreaH);
  if (e.RHD.Visible()) {
    try {
      e.RHD.SetFocus();
    } catch (const platform::PlatformError&) {
      // A disabled pop-up simply keeps the focus where it is.
    }
  }
  g.RhdExpanded = true;
}

}  // namespace lumeran
