#include "lessons/listening_run.h"

#include <algorithm>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/wave_playback.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/random.h"
#include "platform/runtime.h"

namespace lumeran {

namespace {

constexpr Color kBodyColor = 0x750000;
constexpr Color kHeadingColor = 0x393971;
constexpr Color kGreyed = static_cast<Color>(0x80000003);
constexpr char kCR = '\r';
constexpr int kCentred = 2;
// The template's heading (characters 2 to 37) and the caret of the first
// choice; the choices' groups are four characters apart.
constexpr int kHeadingStart = 2;
constexpr int kHeadingLength = 36;
constexpr int kFirstChoice = 43;
constexpr int kChoicePitch = 4;
// Mask characters 1 to 40 never grey anything (the heading and the first
// group's Tabs); the mask runs 200 characters of "0" past the pane's text.
constexpr std::size_t kQuietHead = 40;
constexpr std::size_t kMaskTail = 200;

void TryFocus(platform::Control& c) {
  try {
    c.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden pane keeps the focus where it is.
  }
}

int ClampCaret(long long caret, const platform::RichTextBox& pane) {
  return static_cast<int>(std::clamp<long long>(caret, 0, pane.Length()));
}

platform::Random& Rng() { return platform::Runtime::Get().random(); }

// Where the lines of a choice too long for one line go on: under its text,
// past the group's two Tabs (half an inch each) and its "- ", which the
// template shows bold at the pane's size.
double ChoiceHangingIndent() {
  constexpr double kTabStopTwips = 720;
  FormE& e = E();
  const double size = e.FontSize();
  const bool bold = e.FontBold();
  e.SetFontSize(e.RN2.FontSize());
  e.SetFontBold(true);
  const double dash = e.TextWidth("- ");
  e.SetFontSize(size);
  e.SetFontBold(bold);
  return 2 * kTabStopTwips + dash;
}

void Seed() {
  platform::Runtime& rt = platform::Runtime::Get();
  rt.random().Randomize(rt.clock().Timer());
}

// Character i (from 1) of the mask; none past its end.
char MaskAt(const Bytes& mask, long long i) {
  if (i < 1 || i > static_cast<long long>(mask.size())) return '\0';
  return mask[static_cast<std::size_t>(i - 1)];
}

void SetMask(Bytes& mask, long long i, char c) {
  if (i < 1 || i > static_cast<long long>(mask.size())) return;
  mask[static_cast<std::size_t>(i - 1)] = c;
}

}  // namespace

ListeningRun& ListenRun() { return ModuleVars<ListeningRun>(); }

void StartListeningLesson() {
  Globals& g = G();
  ListeningRun& r = ListenRun();
  const ListeningStore& s = Listening();
  // Counted before anything is reset: a line without items (the empty line
  // after the last lesson, or a lesson the store lacks) opens no recording,
  // shows nothing and leaves a lesson in progress as it was.
  const std::int32_t lesson = g.CurItem;
  std::int32_t count = 0, offset = 0;
  for (int k = 1; k <= kListenItemCount; ++k) {
    const int l = s.Items[static_cast<std::size_t>(k)].Lesson;
    if (l == lesson) {
      if (count == 0) offset = k - 1;
      ++count;
    } else if (l > lesson) {
      break;
    }
  }
  if (count == 0) return;
  r.LessonItemCount = 0;
  r.HistPos = 0;
  r.LessonOffset = 0;
  r.CurLessonItem = 0;
  r.BackMode = 0;
  SetAnswersShown(false);
  g.HighlightedText.clear();
  r.ListenLesson = lesson;
  OpenWave(r.ListenLesson);
  std::fill(r.History.begin(), r.History.end(), static_cast<std::int16_t>(0));
  r.LessonItemCount = count;
  r.LessonOffset = offset;
  NextListeningItem();
  TryFocus(E().RN2);
}

void NextListeningItem() {
  ListeningRun& r = ListenRun();
  const ListeningStore& s = Listening();
  SetAnswersShown(false);
  G().HighlightedText.clear();
  if (r.LessonItemCount < 1) return;
  if (r.BackMode == 0) {
    if (r.HistPos == 0 || r.History[static_cast<std::size_t>(r.HistPos)] == r.CurLessonItem) {
      // Every item has been shown once: nothing new is left to pick.
      if (r.HistPos >= r.LessonItemCount) return;
      ++r.HistPos;
      PickRandomItem();
      r.History[static_cast<std::size_t>(r.HistPos)] = static_cast<std::int16_t>(r.CurLessonItem);
    } else {
      FindCurrentInHistory();
      const int next = std::min(r.BackIndex + 2, r.HistPos);
      r.CurLessonItem = r.History[static_cast<std::size_t>(next)];
    }
  } else {
    r.BackMode = 0;
    r.CurLessonItem = r.History[static_cast<std::size_t>(std::clamp(r.BackIndex, 1, r.HistPos))];
  }
  const int rec = r.LessonOffset + r.CurLessonItem;
  const ListenItemRec& item = s.Items[static_cast<std::size_t>(std::clamp(rec, 1, kListenItemCount))];
  Listening().ReadPos = item.Pos;
  r.CurSegment = item.Segment;
  ShowListeningItem();
}

void FindCurrentInHistory() {
  ListeningRun& r = ListenRun();
  int k = 1;
  for (int i = 1; i <= r.HistPos; ++i) {
    if (r.History[static_cast<std::size_t>(i)] == r.CurLessonItem) {
      k = i;
      break;
    }
  }
  r.BackIndex = k - 1;
}

bool IsItemAlreadyShown() {
  const ListeningRun& r = ListenRun();
  for (int i = 1; i <= r.HistPos - 1; ++i)
    if (r.History[static_cast<std::size_t>(i)] == r.CurLessonItem) return true;
  return false;
}

void PickRandomItem() {
  ListeningRun& r = ListenRun();
  Seed();
  do {
    r.CurLessonItem = static_cast<std::int32_t>(Rng().Rnd() * r.LessonItemCount + 1);
  } while (IsItemAlreadyShown());
}

void ShowListeningItem() {
  Globals& g = G();
  FormE& e = E();
  ListeningRun& r = ListenRun();
  e.waitkd.SetEnabled(true);
  g.ItemText.clear();
  r.BackMode = 0;
  platform::FileTable& files = platform::Runtime::Get().files();
  if (files.IsOpen(kFileListening)) {
    ReadLoop(files.At(kFileListening), Listening().ReadPos, [&](std::uint8_t, std::string_view token, long long) {
      if (token == "@") return false;
      if (token == "\r")
        g.ItemText += '_';
      else
        g.ItemText += token;
      return true;
    });
  }
  SplitListeningItem();
  LayoutListeningQuestion();
  OpenPane(e.RN2, e.Frame2);
  TryFocus(e.RN2);
  if (g.HintRN2 == 0) g.HintRN2 = 2;
  e.waitkd.SetEnabled(false);
  PlayListeningItem();
}

void SplitListeningItem() {
  Globals& g = G();
  ListeningRun& r = ListenRun();
  std::vector<Bytes> parts = SplitListeningBody(g.ItemText);
  // A body of fewer than five parts lacks choices; they stay empty.
  if (parts.size() < 5) parts.resize(5);
  r.Transcript = parts[0];
  if (!g.WaveOpen) g.CurWord = r.Transcript;
  for (int k = 1; k <= 4; ++k) r.Choices[static_cast<std::size_t>(k)] = parts[static_cast<std::size_t>(k)];
  for (int n = 0; n < 10; ++n) {
    Seed();
    const int a = static_cast<int>(Rng().Rnd() * 4 + 1);
    Seed();
    const int b = static_cast<int>(Rng().Rnd() * 4 + 1);
    if (a != b) std::swap(r.Choices[static_cast<std::size_t>(a)], r.Choices[static_cast<std::size_t>(b)]);
  }
  r.RightChoice = 0;
  for (int k = 1; k <= 4; ++k)
    if (r.Choices[static_cast<std::size_t>(k)] == parts[1]) r.RightChoice = k;
}

void LayoutListeningQuestion() {
  Globals& g = G();
  FormE& e = E();
  ListeningRun& r = ListenRun();
  platform::RichTextBox& rn2 = e.RN2;
  g.AnswerState = 0;
  rn2.SetTextRTF(e.Rchon.TextRTF());

  rn2.SetSelStart(ClampCaret(kHeadingStart, rn2));
  rn2.SetSelLength(kHeadingLength);
  rn2.SetSelColor(kHeadingColor);
  rn2.SetSelItalic(true);

  // The four groups share one paragraph until the choices' line breaks split
  // it; each choice's paragraph keeps this indent for its wrapped lines.
  rn2.SetSelStart(ClampCaret(kFirstChoice, rn2));
  rn2.SetSelHangingIndent(ChoiceHangingIndent());

  // From the last group down, so that the earlier carets stay where the
  // template has them.
  std::array<long long, 5> start{}, length{};
  for (int k = 4; k >= 1; --k) {
    Bytes& choice = r.Choices[static_cast<std::size_t>(k)];
    choice = ShownChoice(choice, k == 4);
    rn2.SetSelStart(ClampCaret(kFirstChoice + kChoicePitch * (k - 1), rn2));
    rn2.SetSelLength(0);
    rn2.SetSelBold(g.ButtonFontSize == 13);
    rn2.SetSelColor(kBodyColor);
    rn2.SetSelText(choice);
    length[static_cast<std::size_t>(k)] = static_cast<long long>(choice.size());
  }
  start[1] = kFirstChoice;
  for (int k = 1; k <= 3; ++k)
    start[static_cast<std::size_t>(k + 1)] =
        start[static_cast<std::size_t>(k)] + length[static_cast<std::size_t>(k)] + kChoicePitch;

  const auto right = static_cast<std::size_t>(std::clamp(r.RightChoice, 1, 4));
  if (r.RightChoice >= 1) {
    r.RightChoiceStart = static_cast<std::int32_t>(start[right] - 1);
    r.RightChoiceEnd = static_cast<std::int32_t>(start[right] + length[right]);
  } else {
    // No choice equals the right one: no caret answers right.
    r.RightChoiceStart = -1;
    r.RightChoiceEnd = -1;
  }

  const long long t = rn2.Length();
  r.ChoiceMask = Bytes(static_cast<std::size_t>(std::max(0LL, t - 3)), ' ') + Bytes(kMaskTail, '0');
  for (std::size_t i = 1; i <= kQuietHead; ++i) SetMask(r.ChoiceMask, static_cast<long long>(i), '0');
  for (int k = 1; k <= 4; ++k)
    SetMask(r.ChoiceMask, start[static_cast<std::size_t>(k)] + length[static_cast<std::size_t>(k)] + 1, '0');
  if (r.RightChoice >= 1)
    for (long long i = r.RightChoiceStart; i <= r.RightChoiceEnd; ++i) SetMask(r.ChoiceMask, i, '0');

  AppendBackNext(rn2);
  rn2.SetSelStart(rn2.Length());
  rn2.SetSelText(Bytes(1, kCR));
}

void PlayListeningItem() {
  if (G().WaveOpen) {
    PlayWaveSegment(ListenRun().CurSegment);
  } else {
    SpeakWord();
  }
}

void RevealTranscript() {
  Globals& g = G();
  ListeningRun& r = ListenRun();
  if (r.Transcript.empty()) return;
  platform::RichTextBox& rn2 = E().RN2;
  StopWave();
  GreyAllSegments();
  rn2.SetSelStart(rn2.Length());
  rn2.SetSelColor(kBodyColor);
  rn2.SetSelAlignment(kCentred);
  if (g.ButtonFontSize == 13) rn2.SetSelBold(true);
  rn2.SetSelText(Bytes(1, kCR) + " " + r.Transcript + kCR);
  r.Transcript.clear();
}

void CountListeningCorrect() {
  Globals& g = G();
  if (g.AnswerState == 1 && ListenRun().HistPos > 0) ++g.Score;
}

void GreySegmentAtCaret() {
  ListeningRun& r = ListenRun();
  platform::RichTextBox& rn2 = E().RN2;
  const long long p = rn2.SelStart();
  if (p == 0 || MaskAt(r.ChoiceMask, p) != ' ') return;
  long long a = p;
  while (a >= 1 && MaskAt(r.ChoiceMask, a) != '0') --a;
  a += 1;
  long long b = a;
  for (long long i = a;; ++i) {
    const char c = MaskAt(r.ChoiceMask, i);
    if (c == ' ') {
      SetMask(r.ChoiceMask, i, '0');
      continue;
    }
    b = i - 1;
    break;
  }
  rn2.SetSelStart(ClampCaret(a, rn2));
  rn2.SetSelLength(static_cast<int>(std::max(0LL, b - a + 1)));
  rn2.SetSelColor(kGreyed);
  rn2.SetSelLength(0);
  rn2.SetSelStart(ClampCaret(p, rn2));
}

void GreyAllSegments() {
  ListeningRun& r = ListenRun();
  platform::RichTextBox& rn2 = E().RN2;
  const long long last = static_cast<long long>(r.ChoiceMask.size()) - static_cast<long long>(kMaskTail);
  for (long long i = 1; i <= last; ++i) {
    if (MaskAt(r.ChoiceMask, i) != ' ') continue;
    rn2.SetSelStart(ClampCaret(i, rn2));
    GreySegmentAtCaret();
  }
}

void NextOrScoreListening() {
  ListeningRun& r = ListenRun();
  BackToListeningList();
  if (r.HistPos >= r.LessonItemCount) {
    if (G().Score > 0) ShowScore(r.LessonItemCount);
    return;
  }
  NextListeningItem();
}

void BackToListeningList() {
  Globals& g = G();
  FormE& e = E();
  g.LookupResult.clear();
  StopWave();
  ClosePane(e.RN2, e.Frame2);
  e.RN1.SetSelStart(ClampCaret(g.IndexCaretPos, e.RN1));
  TryFocus(e.RN1);
  SelectCurrentLine();
}

}  // namespace lumeran
