#include "core/read_aloud.h"

#include <algorithm>

#include "core/lesson_text.h"
#include "core/program.h"
#include "core/text_at_caret.h"
#include "core/wave_playback.h"
#include "core/word_lookup.h"
#include "main_window/form_e.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

namespace vk = platform::vk;

// The pane scrolls so that the sentence being read stays in view every this
// many sentences.
constexpr std::int32_t kWindow = 15;
constexpr int kPollStepMs = 10;
constexpr int kArrowPauseMs = 50;
constexpr int kBeforeSentenceMs = 20;

platform::SpeechControl& Speech() { return Program::Current().speech(); }

// SentencePos(k), 0 outside the table.
std::int32_t SentenceAt(std::int32_t k) {
  const auto& pos = G().SentencePos;
  if (k < 0 || static_cast<std::size_t>(k) >= pos.size()) return 0;
  return pos[static_cast<std::size_t>(k)];
}

// The sentence heard last has ended (or was cut off).
bool SentenceOver() {
  if (G().WaveOpen) return IsWaveStopped();
  return Speech().IsSpeaking() == 0;
}

std::int32_t TextLength() { return static_cast<std::int32_t>(G().ItemText.size()); }

bool KeyHit(int key) { return platform::GetAsyncKeyState(key) != 0; }

}  // namespace

ReadAloudVars& ReadAloud() { return ModuleVars<ReadAloudVars>(); }

void ReadAloudR2() {
  Globals& g = G();
  ReadAloudVars& v = ReadAloud();
  platform::RichTextBox& r2 = E().R2;
  Speech().StopSpeaking();
  FlushKeys();
  g.ReadingAloud = true;
  v.ReplayFlag = false;

  g.CaretPos = r2.SelStart();
  std::int32_t i = FindSentenceAt(g.CaretPos);
  std::int32_t last_idx = std::min(i + kWindow, g.SentenceCount);
  std::int32_t saved_caret = 0;  // the caret of the sentence being read
  std::int32_t prev_caret = 0;   // the caret of the sentence read before it
  int stop = 0;

  for (;;) {
    if (!SentenceOver()) {
      // A device that never reports the end would hold the reading here for
      // good: wait in the poll's steps, and let Esc end it as it ends a
      // sentence.
      platform::Sleep(kPollStepMs);
      if (KeyHit(vk::kEscape)) stop = 1;
    } else {
      // Sentence 1 begins with the title, which has no recording.
      if (i == 1 && g.WaveOpen) i = 2;
      // Two markers at the very end of a tiny lesson would put the caret
      // past the text.
      g.CaretPos = std::min(SentenceAt(i) + 2, TextLength());
      if (v.ReplayFlag) {
        g.CaretPos = saved_caret;
        i = v.ReplayIdx;
      } else {
        r2.SetSelLength(0);
        r2.SetSelStart(g.CaretPos);
        saved_caret = g.CaretPos;
        v.ReplayIdx = i;
      }
      ++i;
      if (i >= last_idx) {
        // Past the end and back: the previous sentence's line comes to the
        // top of the pane.
        r2.SetSelStart(0);
        r2.SetSelStart(std::max<std::int32_t>(0, TextLength() - 3));
        r2.SetSelStart(prev_caret);
        last_idx = std::min(i + kWindow, g.SentenceCount);
      }
      prev_caret = g.CaretPos;
      // During a replay the highlight and CurWord of the sentence stay.
      if (!v.ReplayFlag) SelectSentence(r2);
      platform::Sleep(kBeforeSentenceMs);
      SpeakSentenceWait(i, stop);
    }
    if (stop > 0) break;
    if (i >= g.SentenceCount) {
      // The last sentence has been read: on from the first.
      r2.SetSelStart(0);
      i = 1;
      last_idx = 1;
    }
  }

  r2.SetSelLength(0);
  g.CaretPos = r2.SelStart();
  // ReadingAloud stays set, in the last sentence as in any other: the Esc
  // key-down still queued for the pane ends the reading there (and takes the
  // key help down) instead of leaving the lesson, whatever the message bar
  // shows by then.
}

void SpeakSentenceWait(std::int32_t& idx, int& stop) {
  const Globals& g = G();
  ReadAloudVars& v = ReadAloud();
  StopSpeech();
  if (g.WaveOpen) {
    // The recording of sentence idx - 1 is segment idx - 2.
    if (idx > 1) PlayWaveSegment(idx - 2);
  } else {
    // Read aloud whether or not the sound is switched on.
    platform::SpeechControl& sss = Speech();
    if (sss.IsSpeaking()) sss.StopSpeaking();
    sss.Speak(platform::LCase(g.CurWord));
  }
  for (;;) {
    platform::Sleep(kPollStepMs);
    if (KeyHit(vk::kLeft)) {
      // The current sentence goes on to its end, then is heard again.
      platform::Sleep(kArrowPauseMs);
      if (idx > 0) --idx;
      if (idx < 1) idx = 1;
      v.ReplayFlag = true;
    }
    if (KeyHit(vk::kUp)) {
      platform::Sleep(kArrowPauseMs);
      if (idx > 0) idx -= 2;
      if (v.ReplayFlag) idx = v.ReplayIdx - 1;
      if (idx < 1) idx = 1;
      v.ReplayFlag = false;
      break;
    }
    // Both keys are queried, so both lose their pressed-since state.
    const bool right = KeyHit(vk::kRight);
    const bool down = KeyHit(vk::kDown);
    if (right || down) {
      platform::Sleep(kArrowPauseMs);
      v.ReplayFlag = false;
      break;
    }
    platform::Sleep(kPollStepMs);
    if (KeyHit(vk::kEscape)) stop = 1;
    if (stop == 1 || SentenceOver()) break;
  }
  StopSpeech();
  FlushKeys();
}

}  // namespace lumeran
