/*
 * Loads one entry of a reading list from its text file into the lesson pane and serves the pane's
 * Space look-up. LoadLesson reads the entry with ReadLessonText, which records each marker's file
 * position in SentenceFilePos. It copies the text into PTBarText for PrepExerciseText, then
 * MarkSentences swaps each "_" for kMarker and records its offset in SentencePos.
 * LoadLessonTranslations cuts the entry's translation block into LessonTrans pieces.
 * FindSentenceAt reads SentencePos and SentenceCount, so it gives a valid piece only after
 * LoadLesson and LoadLessonTranslations.
 */
#include "core/lesson_text.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "core/clean_word.h"
#include "core/coded_store.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kBodyColor = 0x750000;
constexpr char kMarker = static_cast<char>(160);
constexpr char kGrave = '`';
constexpr int kReadingEntries = 408;
constexpr int kSpeakingEntries = 2025;
// The tutorial lesson's fixed regions (caret offsets): translations only
// strictly between the first two bounds, ordinary look-up past the third.
constexpr std::int32_t kDemoAfter = 699, kDemoBefore = 986, kPracticeAfter = 1142;

platform::RecordFile& TextFile() { return platform::Runtime::Get().files().At(G().TextFileNo); }

// ItemPos(r), or -1 (nothing to read) outside the table.
long long IndexValue(long long r) {
  const auto& pos = G().ItemPos;
  // The table is 1-based, so slot 0 and any r past the end both give -1.
  if (r < 1 || r >= static_cast<long long>(pos.size())) return -1;
  return pos[static_cast<std::size_t>(r)];
}

}  // namespace

Bytes ReadLessonText(platform::RecordFile& file, long long p, const std::function<void(long long)>& on_marker) {
  // The leading "_" puts a marker before the first sentence, so an empty entry comes out as "__".
  Bytes text = "_";
  // The end of the file ends the text as the end mark would.
  if (p >= 0) {
    ReadLoop(file, p + 1, [&](std::uint8_t b, std::string_view token, long long q) {
      if (b == '@') return false;
      // A "_" token and a grave byte both count as markers; q + 1 is the file position just after
      // the marker.
      if (token == "_" || b == kGrave) {
        if (on_marker) on_marker(q + 1);
        text += '_';
      } else {
        text += token;
      }
      return true;
    });
  }
  text += '_';
  return text;
}

void LoadLesson(int item) {
  Globals& g = G();
  // Clearing the table keeps positions from the previous lesson out of slots this entry does not
  // reach.
  std::fill(g.SentenceFilePos.begin(), g.SentenceFilePos.end(), 0);
  const long long p = IndexValue(item);
  // Slot 1 holds the entry's start (p + 1, or 0 when p is -1), so the markers fill slots 2 to
  // capacity.
  long long k = 1;
  const auto capacity = static_cast<long long>(g.SentenceFilePos.size()) - 1;
  g.SentenceFilePos[1] = static_cast<std::int32_t>(p + 1);
  // Markers beyond the table keep their place in the text but are not
  // recorded.
  g.ItemText = ReadLessonText(TextFile(), p, [&](long long next) {
    if (++k <= capacity) g.SentenceFilePos[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(next);
  });
  // The copy is taken before MarkSentences replaces the "_" markers that PrepExerciseText turns
  // into "|".
  g.PTBarText = g.ItemText;
  PrepExerciseText();
  MarkSentences();

  FormE& e = E();
  platform::RichTextBox& r2 = e.R2;
  r2.SetText("");
  SetListIndent(r2);
  r2.SetSelColor(kBodyColor);
  r2.SetSelFontSize(g.BaseFontSize);
  r2.SetSelBold(g.ButtonFontSize == 13);
  r2.SetSelUnderline(false);
  r2.SetSelText(g.ItemText);

  r2.SetSelStart(0);
  // The first line is styled as a centred, underlined, bold heading 3 points larger, and
  // PTFirstPos is set from its selected length plus 2.
  r2.Span("\r", true, true);
  r2.SetSelAlignment(2);
  r2.SetSelUnderline(true);
  r2.SetSelBold(true);
  r2.SetSelFontSize(g.BaseFontSize + 3);
  g.PTFirstPos = r2.SelLength() + 2;
  r2.SetSelStart(0);
  r2.SetSelFontSize(g.BaseFontSize);
}

void PrepExerciseText() { PrepExerciseText(G().PTBarText, G().ItemText); }

void PrepExerciseText(Bytes& bar, Bytes& item_text) {
  // The last two bytes become blanks before the closing "|", so "_ab_" becomes "_a  |" and then
  // "|a  |".
  for (std::size_t i = bar.size() >= 2 ? bar.size() - 2 : 0; i < bar.size(); ++i) bar[i] = ' ';
  bar += '|';
  std::replace(bar.begin(), bar.end(), '_', '|');
  // A line end closes a segment; the marker after it would open an empty one.
  const std::size_t n = bar.size();
  // A '\r' at index i-1 becomes "|" and the byte after it a blank, so "|x\r|y|" becomes "|x| y|".
  for (std::size_t i = 2; n >= 2 && i <= n - 2; ++i) {
    if (bar[i - 1] != '\r') continue;
    bar[i - 1] = '|';
    bar[i] = ' ';
  }
  // ItemText keeps no "|" of its own.
  std::replace(item_text.begin(), item_text.end(), '|', ' ');
}

void MarkSentences() {
  Globals& g = G();
  g.SentenceCount = 0;
  std::fill(g.SentencePos.begin(), g.SentencePos.end(), 0);
  const auto capacity = static_cast<std::int32_t>(g.SentencePos.size()) - 1;
  Bytes marked;
  marked.reserve(g.ItemText.size());
  for (std::size_t i = 0; i < g.ItemText.size(); ++i) {
    const char c = g.ItemText[i];
    if (c != '_') {
      marked += c;
      continue;
    }
    marked += kMarker;
    // The table holds 200 markers at 16-bit indices: later markers stay in
    // the text as sentence spaces but are not recorded.
    const std::size_t index = i + 1;
    if (g.SentenceCount < capacity && index <= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      ++g.SentenceCount;
      g.SentencePos[static_cast<std::size_t>(g.SentenceCount)] = static_cast<std::int16_t>(index);
    }
  }
  g.ItemText = std::move(marked);
}

void LoadLessonTranslations(int item) {
  Globals& g = G();
  g.ExplText.clear();
  const int n = g.CurSection == 7 ? kSpeakingEntries : kReadingEntries;
  // The translation blocks follow the list's entries in the index, at an offset chosen by section
  // 7.
  const long long p = IndexValue(static_cast<long long>(n) + item);
  if (p >= 0) {
    ReadLoop(TextFile(), p + 1, [&](std::uint8_t b, std::string_view token, long long) {
      if (b == '@') return false;
      // Line ends become blanks and grave bytes become the "_" that splits the block into pieces.
      if (b == '\r') {
        g.ExplText += ' ';
      } else if (b == kGrave) {
        g.ExplText += '_';
      } else {
        g.ExplText += token;
      }
      return true;
    });
  }
  g.LessonTrans = platform::Split(g.ExplText, '_');
  // An empty block is one empty piece, as a cut text always has one.
  if (g.LessonTrans.empty()) g.LessonTrans.emplace_back();
}

std::int32_t FindSentenceAt(std::int32_t pos) {
  Globals& g = G();
  const auto capacity = static_cast<std::int32_t>(g.SentencePos.size()) - 1;
  const std::int32_t last = std::min(g.SentenceCount, capacity);
  std::int32_t k = 1;
  // Finds the first i with SentencePos[i] <= pos < SentencePos[i+1]. With offsets 1, 20 and 45,
  // pos 20 gives 2 and pos 50 gives 1.
  for (std::int32_t i = 1; i <= last - 1; ++i) {
    if (g.SentencePos[static_cast<std::size_t>(i)] <= pos && pos < g.SentencePos[static_cast<std::size_t>(i + 1)]) {
      k = i;
      break;
    }
  }
  // A block with fewer pieces than the text has sentences reads as empty
  // for the sentences it lacks.
  const auto piece = static_cast<std::size_t>(k - 1);
  // Sentence k uses piece k-1, because pieces are 0-based.
  g.LookupText = piece < g.LessonTrans.size() ? g.LessonTrans[piece] : Bytes();
  return k;
}

void TutorialRegionLookup(platform::RichTextBox& r2) {
  Globals& g = G();
  if (g.CaretPos > kDemoAfter && g.CaretPos < kDemoBefore) {
    g.CurWord = "x";
    // A selection of 4 or more characters loses its last three.
    if (r2.SelLength() >= 4) r2.SetSelLength(r2.SelLength() - 3);
    if (!g.LookupText.empty()) {
      LookupWord();
      StopSpeech();
    }
  } else if (g.CaretPos > kPracticeAfter) {
    TakeSelectedWord();
    LookupWord();
  } else {
    r2.SetSelStart(g.CaretPos);
  }
}

void ClickR2() {
  Globals& g = G();
  platform::RichTextBox& r2 = E().R2;
  g.CaretPos = g.R2CaretPos = r2.SelStart();
  g.SpaceHeld = true;
  g.DblClickFlag = true;
  SelectSentence(r2);
  if (!g.TutorialLesson) {
    if (!CleanWord(g.CurWord).empty()) LookupWord();
    return;
  }
  TutorialRegionLookup(r2);
  if (!g.CurWord.empty()) {
    // With no translation, the previous word is spoken again.
    if (g.LookupText.empty()) g.CurWord = g.PrevWord;
    SpeakWord();
  }
}

void CancelR2Selection() {
  Globals& g = G();
  g.SpaceHeld = false;
  HideRHD();
  platform::RichTextBox& r2 = E().R2;
  // The caret is clamped because the text may have become shorter since the press.
  r2.SetSelStart(std::clamp(g.R2CaretPos, 0, r2.Length()));
}

void TakeSelectedWord() {
  Globals& g = G();
  platform::RichTextBox& r2 = E().R2;
  const Bytes s = platform::LCase(r2.SelText());
  if (s.empty()) return;
  const std::size_t blank = s.find(' ');
  Bytes word = s.substr(0, blank);
  // With the selection "Hello world", the word is "hello" and the selection shrinks to "world":
  // start + 6, length 11 - 6 = 5.
  if (blank != Bytes::npos) {
    const int start = r2.SelStart();
    const auto i = static_cast<int>(blank) + 1;  // the blank's 1-based index
    r2.SetSelStart(start + i);
    r2.SetSelLength(static_cast<int>(s.size()) - i);
  }
  // A selection that begins with a blank gives an empty word, and CurWord stays unchanged.
  if (!word.empty()) g.CurWord = std::move(word);
}

}  // namespace lumeran
