#include "core/sound_settings.h"

#include <algorithm>
#include <climits>

#include "core/program.h"
#include "core/reading_lists.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/speech.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kRed = 255;
constexpr Color kBlack = 0;
constexpr int kHeaderItem = 1;
constexpr int kSoundOnItem = 2;
constexpr int kSoundOffItem = 3;
constexpr int kSpeedHeadingItem = 4;
constexpr int kFirstSpeedItem = 5;  // speed 1; speed j is item j + 4
constexpr int kLastSpeedItem = 14;
constexpr int kItemCount = 15;
constexpr char kTab = '\t';
constexpr char kCR = '\r';

// The pane's texts (pane code page).
const Bytes kHeader = "Nh\xcdn chu\xd6t tr\xe1i 1 l\xccn v\xe0o m\xfc" "c mu\xd3n ch\xf6n:";
const Bytes kSoundOn = "- B\xcft \xe2m thanh";
const Bytes kSoundOff = "- T\xc1t \xe2m thanh";
const Bytes kSpeedHeading = "+ T\xf6" "a \xf0\xd6 \xf0\xf6" "c:";
const Bytes kClosing = "Xong nh\xcdn phim ESC \xf0\xc7 tho\xe1t.";

RichTextBox& Pane() { return E().RAmthanh; }

std::int32_t& ItemEndAt(int k) { return Lists().ItemEnd[static_cast<std::size_t>(k)]; }

// Writes one item at the caret and records where it ends.
void Insert(int k, const Bytes& text, bool bold, std::int32_t end_after = 0) {
  RichTextBox& pane = Pane();
  pane.SetSelBold(bold);
  pane.SetSelText(text);
  ItemEndAt(k) = pane.SelStart() + end_after;
}

// The 1-based index of the last Tab of ItemText at or before `from` (0 for
// none), and of the first at or after it.
std::int64_t TabAtOrBefore(std::int64_t from) {
  const Bytes& t = G().ItemText;
  for (std::int64_t i = std::min<std::int64_t>(from, static_cast<std::int64_t>(t.size())); i >= 1; --i)
    if (t[static_cast<std::size_t>(i - 1)] == kTab) return i;
  return 0;
}

std::int64_t TabAtOrAfter(std::int64_t from) {
  if (from < 1) from = 1;
  return platform::InStr(from, G().ItemText, Bytes(1, kTab));
}

// The speech control's rate for the chosen level, computed as the start-up
// computes it: a saved level far outside 1..10 must not overflow.
void SetSpeechRate() {
  const std::int64_t rate = static_cast<std::int64_t>(G().SpeechSpeed) * 20 + 30;
  Program::Current().speech().SetSpeed(static_cast<int>(std::clamp<std::int64_t>(rate, INT_MIN, INT_MAX)));
}

void SpeakSample() {
  const Globals& g = G();
  platform::SpeechControl& sss = Program::Current().speech();
  if (sss.IsSpeaking()) sss.StopSpeaking();
  // A voice the control refuses leaves the sample unheard; the choice
  // itself stands.
  try {
    sss.Select(g.VoiceIndex);
  } catch (const platform::PlatformError&) {
    return;
  }
  SetSpeechRate();
  sss.Speak(kSoundSample);
}

}  // namespace

SoundSettingsVars& SoundSettings() { return ModuleVars<SoundSettingsVars>(); }

void ShowAmThanhSettings() {
  Globals& g = G();
  RichTextBox& pane = Pane();
  const double size = g.BaseFontSize + 5;
  pane.SetFontName("x1");
  pane.SetFontSize(size);
  pane.SetText("");
  pane.SetSelFontName("x1");
  pane.SetSelFontSize(size);
  // The margin of the other list panes: the header, whose line wraps on a
  // smaller screen, keeps off the pane's edge (the items move with it).
  SetListIndent(pane);

  Insert(1, kHeader, true, 2);
  Insert(2, Bytes{kCR, kTab} + kSoundOn, false);
  Insert(3, Bytes(1, kTab) + kSoundOff + kCR, false);
  Insert(4, Bytes(1, kTab) + kSpeedHeading + kCR, true);
  for (int j = 1; j <= 10; ++j) Insert(j + 4, Bytes(1, kTab) + platform::Str(j), false);
  Insert(15, Bytes{kCR, kTab} + kClosing, false);
  SoundSettings().AmThanhItemCount = kItemCount;
  g.ItemText = pane.Text();

  // The saved choices, marked as if clicked (speaking the sample when the
  // sound is on; the speed's sample cuts the first one off).
  g.CurItem = g.SoundOn == 0 ? kSoundOffItem : kSoundOnItem;
  pane.SetSelStart(ItemEndAt(g.CurItem - 1) + 2);
  LocateAmThanhItem();
  ApplySoundChoice();
  // A level outside 1..10 gives no speed item (its number is kept anyway).
  const std::int64_t speed_item = static_cast<std::int64_t>(g.SpeechSpeed) + 4;
  g.CurItem = static_cast<int>(std::clamp<std::int64_t>(speed_item, INT_MIN, INT_MAX));
  ApplySoundChoice();
  g.CurItem = kHeaderItem;
  pane.SetSelStart(0);
}

void LocateAmThanhItem() {
  Globals& g = G();
  RichTextBox& pane = Pane();
  g.CurItem = kHeaderItem;
  // Bold, or partly bold: a header, which is no choice.
  const std::optional<bool> bold = pane.SelBold();
  if (!bold.has_value() || *bold) return;

  const std::int64_t i = TabAtOrBefore(pane.SelStart());
  if (i > 0) {
    // Past the Tab and the dash or blank after it, up to the next Tab.
    pane.SetSelStart(static_cast<int>(i + 1));
    const std::int64_t j = TabAtOrAfter(i + 1);
    if (j > 0) pane.SetSelLength(static_cast<int>(j - (i + 1) - 1));
  }
  const SoundSettingsVars& v = SoundSettings();
  const int caret = pane.SelStart();
  for (int k = 1; k <= v.AmThanhItemCount; ++k) {
    if (caret < ItemEndAt(k)) {
      g.CurItem = k;
      break;
    }
  }
}

void ApplySoundChoice() {
  Globals& g = G();
  RichTextBox& pane = Pane();
  const int c = g.CurItem;
  // Headers, the closing line and the speed item that bears the voice
  // count plus 5 choose nothing.
  if (c == kHeaderItem || c == kSpeedHeadingItem || c == SoundSettings().AmThanhItemCount ||
      c == g.VoiceCount + 5) {
    pane.SetSelLength(0);
    return;
  }
  pane.SetSelColor(kRed);
  if (c == kSoundOnItem) {
    g.SoundOn = 1;
    pane.SetSelStart(ItemEndAt(kSoundOnItem) + 1);
    LocateAmThanhItem();
    pane.SetSelColor(kBlack);
  } else if (c == kSoundOffItem) {
    g.SoundOn = 0;
    platform::SpeechControl& sss = Program::Current().speech();
    if (sss.IsSpeaking()) sss.StopSpeaking();
    pane.SetSelStart(ItemEndAt(kHeaderItem) + 1);
    LocateAmThanhItem();
    pane.SetSelColor(kBlack);
  } else if (c >= kFirstSpeedItem && c <= kLastSpeedItem) {
    g.SpeechSpeed = c - 4;
    // The whole line of speeds black, then the chosen one red.
    pane.SetSelStart(ItemEndAt(kSpeedHeadingItem) + 1);
    pane.SetSelLength(ItemEndAt(kLastSpeedItem) - ItemEndAt(kSpeedHeadingItem) + 1);
    pane.SetSelColor(kBlack);
    pane.SetSelStart(ItemEndAt(c - 1) + 1);
    LocateAmThanhItem();
    pane.SetSelColor(kRed);
    pane.SetSelLength(0);
    // The rate follows the choice whether the sound is on or not: the
    // read-aloud speaks with the sound off too, and must not keep the speed
    // of the last start. Only the sample needs the sound on.
    SetSpeechRate();
  }
  if (c == kSoundOnItem || c == kSoundOffItem) pane.SetSelStart(ItemEndAt(c - 1) + 2);
  if (g.SoundOn == 1) SpeakSample();
}

}  // namespace lumeran
