#include "lessons/dictation.h"

#include "core/lesson_text.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "core/wave_playback.h"
#include "core/word_lookup.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::RichTextBox;
using platform::Round;

constexpr int kTutorialEntry = 2;
constexpr int kFirstRecordedEntry = 400;
constexpr double kIndent = 285.1654;
constexpr Color kRed = 255;
constexpr Color kTranslationColor = 0x393971;
constexpr char kTab = '\t', kCR = '\r';
// The window waits this long after a wrong key (red flash) and after a
// finished sentence. Both waits give way to input already waiting: a burst
// of keys typed faster than the flashes would otherwise pile up behind
// them, and Esc or the close box with them.
constexpr std::int64_t kFlashMs = 20;
constexpr std::int64_t kSentenceDoneMs = 500;

void TryFocus(RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
    // A pane that cannot take the focus leaves it where it is.
  }
}

// ItemText character i (1-based), or 0 outside the text.
char ItemChar(long long i) {
  const Bytes& t = G().ItemText;
  return i >= 1 && i <= static_cast<long long>(t.size()) ? t[static_cast<std::size_t>(i - 1)] : '\0';
}

std::int32_t SentencePosAt(std::int32_t k) {
  const auto& pos = G().SentencePos;
  return k >= 1 && k < static_cast<std::int32_t>(pos.size()) ? pos[static_cast<std::size_t>(k)] : 0;
}

// A character that the learner types: letters, digits, blank, comma,
// apostrophe, hyphen.
bool IsTypable(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == ',' ||
         c == '\'' || c == '-';
}

// Sentence k into CurWord (its translation into LookupText) and cleaned
// into ExpectedText. The last character before the next marker (normally
// the closing punctuation) is left out; the marker or tab at the start is
// removed by the cleaning.
void TakeSentence(std::int32_t k) {
  Globals& g = G();
  const auto piece = static_cast<std::size_t>(k - 1);
  g.LookupText = piece < g.LessonTrans.size() ? g.LessonTrans[piece] : Bytes();
  g.AudioSentenceNo = k;
  long long start = SentencePosAt(k);
  long long length = static_cast<long long>(SentencePosAt(k + 1)) - start - 1;
  if (ItemChar(start + 1) == kTab) {
    ++start;
    --length;
  }
  if (ItemChar(start + length) == kCR) --length;
  g.CurWord = start >= 1 && length > 0 ? platform::Mid(g.ItemText, start, length) : Bytes();
  // A sentence with nothing to type must not keep the text of the one
  // before: the cleaning below would leave it in place.
  g.ExpectedText.clear();
  LocCauViet();
}

}  // namespace

DictationVars& Dictation() { return ModuleVars<DictationVars>(); }

void BatDauNgheViet() {
  Globals& g = G();
  FormE& e = E();
  DictationVars& v = Dictation();
  v.DictSentIdx = 1;
  v.HintRviet = 0;
  g.IndexCaretPos = e.R1.SelStart();
  g.LookupResult.clear();
  g.DblClickFlag = false;
  g.TutorialLesson = g.IndexFileNo == 1 && g.CurItem == kTutorialEntry;
  g.WaveOpen = false;
  if (g.IndexFileNo == 1 && g.CurItem >= kFirstRecordedEntry) {
    g.WaveOpen = true;
    OpenWave(g.CurItem - (kFirstRecordedEntry - 1));
  }
  if (g.TutorialLesson) return;
  LoadLesson(g.CurItem);
  LoadLessonTranslations(g.CurItem);
  g.CurWord.clear();
  e.RDOS.SetFontSize(e.FontSize());
  e.RDOS.SetFontName("x1");
  ShowRviet();
  GoiCauViet(+1);
}

void ShowRviet() {
  Globals& g = G();
  FormE& e = E();
  RichTextBox& rviet = e.Rviet;
  XoaRviet();
  rviet.SetVisible(true);
  const double height = 3 * e.TextHeight("AAAA") + e.TextWidth(" ");
  const double width = g.PaneWidth - g.PaneWidth / 25.0;
  rviet.SetHeight(height);
  rviet.SetWidth(width);
  rviet.SetTop(static_cast<double>(platform::IDiv(g.ScreenH - height, 2)));
  rviet.SetLeft(static_cast<double>(platform::IDiv(g.ScreenW - width, 2)));
  rviet.SetBackColor(g.PaneBackColor);
  VienRviet();
  e.R1.SetEnabled(false);
  g.DictationBusy = true;
  e.R2.SetTop(g.ScreenH);
  e.R2.SetVisible(false);
  DatRHDBT();
  ShowHelpRDOS(rviet);
  TryFocus(rviet);
}

void VienRviet() {
  const Globals& g = G();
  FormE& e = E();
  const RichTextBox& rviet = e.Rviet;
  RichTextBox& frame = e.Rnen3;
  frame.SetBackColor(kRed);
  frame.SetText(" ");
  frame.SetHeight(rviet.Height() + Round(2.0 * g.ScreenH / 100.0));
  frame.SetWidth(rviet.Width() + 2 * Round(2.0 * g.ScreenW / 350.0));
  frame.SetTop(rviet.Top() - Round(2.0 * g.ScreenH / 200.0));
  frame.SetLeft(rviet.Left() - Round(2.0 * g.ScreenW / 400.0));
  frame.SetVisible(true);
}

void XoaRviet() {
  Globals& g = G();
  RichTextBox& rviet = E().Rviet;
  Dictation().MatchedLen = 0;
  rviet.SetText("");
  SetListIndent(rviet);
  rviet.SetSelIndent(kIndent);
  rviet.SetSelText("\r\r");
  rviet.SetSelStart(1);
  g.DictPos = 1;
}

void DatRHDBT() {
  FormE& e = E();
  const RichTextBox& rviet = e.Rviet;
  RichTextBox& box = e.RHDBT;
  box.SetVisible(true);
  const double height = rviet.Height() - rviet.Height() / 5;
  box.SetHeight(height);
  box.SetWidth(rviet.Width());
  box.SetLeft(rviet.Left());
  box.SetTop(3 * height);
  box.SetBackColor(G().PaneBackColor);
  PlaceHintFrame();
}

void ShowNghiaViet() {
  const Globals& g = G();
  RichTextBox& box = E().RHDBT;
  box.SetEnabled(true);
  box.SetText("");
  box.SetSelBold(g.ButtonFontSize == 13);
  box.SetSelColor(kTranslationColor);
  box.SetSelIndent(kIndent);
  box.SetSelText("\r" + g.LookupText + "\r");
  box.SetSelStart(box.Length());
  box.SetEnabled(false);
}

void GoiCauViet(int step) {
  Globals& g = G();
  DictationVars& v = Dictation();
  XoaRviet();
  if (step > 0) ++v.DictSentIdx;
  if (step < 0) --v.DictSentIdx;
  if (v.DictSentIdx > g.SentenceCount - 1) {
    ExitRviet();
    return;
  }
  if (v.DictSentIdx <= 1) v.DictSentIdx = 2;
  // A sentence with nothing to type (Vietnamese or punctuation only) is
  // shown all the same, its translation above and nothing to type: the
  // learner goes on with Down or Up.
  TakeSentence(v.DictSentIdx);
  g.LookupResult = g.LookupText;
  ShowNghiaViet();
  SpeakWord();
}

void LocCauViet() {
  Globals& g = G();
  if (!g.CurWord.empty()) {
    Bytes kept;
    for (const char c : g.CurWord)
      if (IsTypable(c)) kept += c;
    g.CurWord = platform::Trim(kept);
    g.ExpectedText = g.CurWord;
  }
  g.DblClickFlag = false;
}

void KiemPhim(const Bytes& typed) {
  Globals& g = G();
  DictationVars& v = Dictation();
  RichTextBox& rviet = E().Rviet;
  rviet.SetSelStart(g.DictPos);
  ++v.MatchedLen;
  const Bytes expected = platform::Mid(g.ExpectedText, v.MatchedLen, 1);
  Bytes key = typed;
  if (key == "^" && !expected.empty()) key = expected;
  if (key == " " && !expected.empty() && platform::Like(expected, "[-,:;!]")) key = expected;
  if (platform::LCase(key) != platform::LCase(expected)) {
    --v.MatchedLen;
    // With more keys already typed, the flash would only hold them up: it
    // is seen for the last key of a burst, and for a key typed alone.
    if (!platform::Runtime::Get().InputWaiting()) NhayDo(rviet);
    StopSpeech();
    SpeakWord();
    return;
  }
  rviet.SetSelBold(g.ButtonFontSize == 13);
  rviet.SetSelText(expected);
  if (v.MatchedLen < static_cast<std::int32_t>(g.ExpectedText.size())) {
    g.DictPos = rviet.SelStart();
    return;
  }
  rviet.SetSelText(".");
  FormE& e = E();
  e.Refresh();
  // The finished sentence stays on show until the learner's next key (or
  // the close box), for half a second at most.
  platform::Runtime::Get().SleepUnlessInput(kSentenceDoneMs);
  GoiCauViet(+1);
}

void NhayDo(RichTextBox& pane) {
  FormE& e = E();
  const Color before = pane.BackColor();
  pane.SetBackColor(kRed);
  e.Refresh();
  platform::Sleep(kFlashMs);
  pane.SetBackColor(before);
  e.Refresh();
}

void ExitRviet() {
  Globals& g = G();
  FormE& e = E();
  StopSpeech();
  // A word's entry the learner opened stays no longer than the dictation,
  // however it ends (Down past the last sentence, Right typing its last
  // character).
  HideRHD();
  g.DictationBusy = false;
  ExitRDOS(e.Rviet);
  // The recording was opened for this dictation only.
  if (g.WaveOpen) CloseWave();
  // The red frame is the exercises' backdrop as well, which an exercise
  // shows wherever it stands: it goes back below the screen, where the
  // start-up put it, or its edge would stand beside the next question.
  e.Rnen3.SetVisible(false);
  e.Rnen3.SetTop(g.ScreenH + 100);
  e.Rviet.SetVisible(false);
  e.R1.SetEnabled(true);
  e.RHDBT.SetEnabled(true);
  e.RHDBT.SetVisible(false);
  e.Rnen2.SetVisible(false);
  e.R1.SetSelStart(g.IndexCaretPos);
  SelectListLine(e.R1);
  TryFocus(e.R1);
}

}  // namespace lumeran
