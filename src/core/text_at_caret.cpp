#include "core/text_at_caret.h"

#include <limits>

#include "core/lesson_text.h"
#include "core/program.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::RichTextBox;
namespace vk = platform::vk;

constexpr int kCR = '\r';
constexpr int kTab = '\t';
constexpr int kMarker = 160;  // a sentence marker in ItemText

// The mouse_event flags of the buttons.
constexpr int kLeftDown = 2, kLeftUp = 4, kRightDown = 8, kRightUp = 16;

// The stop sets of the selections, each ending in CR, Tab and a curly quote.
const Bytes kLessonBack = Bytes("< ,;:.?!") + "\r\t\x93";
const Bytes kLessonForward = Bytes(" ,;:.?>!") + "\x94\r\t";
const Bytes kWordBack = Bytes("(/\\< ,;:.?!-") + "\r\t\x93";
const Bytes kWordForward = Bytes(" ,;:.?>/\\)!") + "\x94\r\t";
const Bytes kPhraseForward = " \r\t";

// Character i (from 1) of ItemText, or -1 (empty) outside the text: a caret
// at either end of the text looks past it.
int ItemChar(long long i) {
  const Bytes& t = G().ItemText;
  if (i < 1 || i > static_cast<long long>(t.size())) return -1;
  return static_cast<unsigned char>(t[static_cast<std::size_t>(i - 1)]);
}

// SentencePos(k), 0 outside the table.
std::int32_t SentencePosAt(std::int32_t k) {
  const auto& pos = G().SentencePos;
  if (k < 1 || k >= static_cast<std::int32_t>(pos.size())) return 0;
  return pos[static_cast<std::size_t>(k)];
}

enum class Rules { kLesson, kOther };

// The caret rules by the character just before the caret, then the spans.
void SelectAround(RichTextBox& pane, Rules rules, const Bytes& back_set, const Bytes& forward_set) {
  const Globals& g = G();
  const int p = pane.SelStart();
  bool extend_back = true;
  if (p >= 2 && !g.ItemText.empty()) {
    const int c = ItemChar(p);
    const int next = ItemChar(p + 1);
    switch (c) {
      case kCR:
        pane.SetSelStart(p + 2);
        extend_back = false;
        break;
      case ',':
        pane.SetSelStart(p + 1);
        extend_back = false;
        break;
      case kTab:
        extend_back = false;
        break;
      case kMarker:
        if (rules == Rules::kLesson) {
          if (next == kTab) pane.SetSelStart(p + 1);
          extend_back = false;
        }
        break;
      case '.':
      case '"':
      case '?':
      case '!':
      case ':':
        if (rules == Rules::kLesson && next == kCR) {
          // A sentence-final mark that ends its line: the word before it.
          pane.SetSelStart(p - 2);
        } else {
          extend_back = false;
        }
        break;
      default:
        break;
    }
  }
  if (extend_back) pane.Span(back_set, false, true);
  pane.Span(forward_set, true, true);
  TakeSpeakText(pane);
}

bool IsSpeakable(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == ' ' ||
         c == '\'' || c == '-';
}

}  // namespace

void PressKey(int key_code) { platform::keybd_event(key_code, false); }

void ReleaseKey(int key_code) { platform::keybd_event(key_code, true); }

void SelectCurrentLine() {
  PressKey(vk::kHome);
  ReleaseKey(vk::kHome);
  PressKey(vk::kShift);
  PressKey(vk::kEnd);
  ReleaseKey(vk::kShift);
  ReleaseKey(vk::kEnd);
  ReleaseKey(vk::kHome);
}

bool IsArrowKeyDown() {
  // Every arrow is queried, so each one's pressed-since state is consumed.
  bool any = false;
  for (const int key : {vk::kLeft, vk::kRight, vk::kDown, vk::kUp})
    if (platform::GetAsyncKeyState(key) != 0) any = true;
  if (any) FlushKeys();
  return any;
}

void FlushKeys() {
  for (const int key : {vk::kEscape, vk::kLeft, vk::kRight, vk::kDown, vk::kUp}) platform::GetAsyncKeyState(key);
}

void ClickLeft() {
  platform::mouse_event(kLeftDown);
  platform::mouse_event(kLeftUp);
}

void ClickRight() {
  platform::mouse_event(kRightDown);
  platform::mouse_event(kRightUp);
}

void SelectSentence(RichTextBox& pane) {
  Globals& g = G();
  const std::int32_t k = FindSentenceAt(g.CaretPos);
  g.AudioSentenceNo = k;
  std::int32_t start = SentencePosAt(k);
  std::int32_t length = SentencePosAt(k + 1) - SentencePosAt(k) - 1;
  if (ItemChar(start + 1) == kTab) {
    ++start;
    --length;
  }
  if (ItemChar(static_cast<long long>(start) + length) == kCR) --length;
  // Without sentence tables (no lesson loaded) the range is empty.
  if (length < 0) length = 0;
  pane.SetSelStart(start);
  pane.SetSelLength(length);
  TakeSpeakText(pane);
  g.LookupResult = g.LookupText;
}

void SelectWordInLesson(RichTextBox& pane) { SelectAround(pane, Rules::kLesson, kLessonBack, kLessonForward); }

void SelectWord(RichTextBox& pane) { SelectAround(pane, Rules::kOther, kWordBack, kWordForward); }

void SelectPhrase(RichTextBox& pane) {
  pane.Span(kWordBack, false, true);
  pane.Span(kPhraseForward, true, true);
  TakeSpeakText(pane);
}

void TakeSpeakText(RichTextBox& pane) {
  const Bytes sel = pane.SelText();
  if (sel.empty()) return;
  Bytes kept;
  for (const char ch : sel)
    if (IsSpeakable(static_cast<unsigned char>(ch))) kept += ch;
  G().CurWord = platform::Trim(kept);
}

std::int32_t DigitsToNumber(const Bytes& text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t n = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') continue;
    n = n * 10 + (ch - '0');
    if (n > kMax) n = kMax;  // saturates: more digits only keep it there
  }
  return static_cast<std::int32_t>(n);
}

}  // namespace lumeran
