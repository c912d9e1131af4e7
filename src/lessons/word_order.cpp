#include "lessons/word_order.h"

#include <algorithm>

#include "core/panes.h"
#include "core/program.h"
#include "core/word_lookup.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_pane.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/pane.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::RichTextBox;

// "Put the words of the English sentence in order."
const Bytes kInstruction = "X\xC9p \xF0\xFAng c\xE1" "c t\xD9 trong c\xE2u Ti\xC9ng Anh.";
constexpr Color kTextColor = 0x750000;
constexpr Color kTranslationColor = 0x393971;
constexpr Color kRightColor = 0xFF0000;
constexpr Color kRed = 255;
constexpr double kIndent = 285.1654;
constexpr int kLeft = 0, kCentred = 2;
constexpr int kSentenceTries = 20;
constexpr char kTab = '\t', kCR = '\r';
constexpr char kMarker = static_cast<char>(160);
// A shuffle pass that leaves the sentence in order is repeated; after this
// many passes the first word that breaks the order is put second instead.
constexpr int kShufflePasses = 1000;

// The characters a word keeps on the word line and in the answer: letters,
// digits and the apostrophe. Digits stay so that a number ("1990") is a word
// to carry like any other; other punctuation is left out of the line.
bool IsLineChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}

Bytes KeepLineChars(const Bytes& s) {
  Bytes out;
  for (const char c : s)
    if (IsLineChar(c)) out += c;
  return out;
}

// The words of a sentence as the line shows them: its blank-separated
// pieces reduced to the line's characters. A piece that reduces to nothing
// (a dash, a lone comma, a second blank) is no word at all: left in, it
// would be an empty word that can never be carried.
std::vector<Bytes> LineWords(const Bytes& sentence) {
  std::vector<Bytes> words;
  for (const Bytes& piece : platform::Split(sentence, ' ')) {
    Bytes w = KeepLineChars(piece);
    if (!w.empty()) words.push_back(std::move(w));
  }
  return words;
}

bool StartsWith(const Bytes& s, const Bytes& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ItemText character i (1-based), or 0 outside the text.
char ItemChar(long long i) {
  const Bytes& t = G().ItemText;
  return i >= 1 && i <= static_cast<long long>(t.size()) ? t[static_cast<std::size_t>(i - 1)] : '\0';
}

std::int32_t SentencePosAt(std::int32_t k) {
  const auto& pos = G().SentencePos;
  return k >= 1 && k < static_cast<std::int32_t>(pos.size()) ? pos[static_cast<std::size_t>(k)] : 0;
}

Bytes TranslationOf(std::int32_t k) {
  const auto& trans = G().LessonTrans;
  const auto piece = static_cast<std::size_t>(k - 1);
  return k >= 1 && piece < trans.size() ? trans[piece] : Bytes();
}

// The next sentence number: after the last sentence comes the first.
void AdvanceSentence() {
  Globals& g = G();
  if (g.XTSentIndex >= g.SentenceCount - 1) {
    g.XTSentIndex = 1;
  } else {
    ++g.XTSentIndex;
  }
}

// Writes text at the caret with the paragraph and character format given.
void Write(RichTextBox& pane, const Bytes& text, int alignment, double indent, Color color) {
  pane.SetSelAlignment(alignment);
  pane.SetSelIndent(indent);
  pane.SetSelColor(color);
  pane.SetSelBold(G().ButtonFontSize == 13);
  pane.SetSelText(text);
}

// Selects length characters from start, kept inside the pane's text: the
// learner may have typed blanks into the pane, so the line need not stand
// where the state says.
void SelectInText(RichTextBox& pane, long long start, long long length) {
  const long long end = pane.Length();
  start = std::clamp<long long>(start, 0, end);
  pane.SetSelStart(static_cast<int>(start));
  pane.SetSelLength(static_cast<int>(std::clamp<long long>(length, 0, end - start)));
}

Bytes JoinWords(const std::vector<Bytes>& words) {
  Bytes out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out;
}

// The length of the word line as the pane holds it now: from XTLineStart up
// to the CR that ends it. A blank the learner typed into the line makes it
// longer than XTLine; every write to the line goes by this length, so that
// nothing past the line's CR is ever written.
long long PaneLineLength(const RichTextBox& pane) {
  const Bytes text = pane.Text();
  const auto start = static_cast<std::size_t>(std::clamp<long long>(WordOrder().XTLineStart, 0, text.size()));
  const std::size_t end = text.find(kCR, start);
  return static_cast<long long>((end == Bytes::npos ? text.size() : end) - start);
}

// The <Back> and <Next> zones lie after the word line: when the line grows
// or shrinks they move with it.
void MoveBackNextZones(long long delta) {
  Globals& g = G();
  for (std::int32_t* z : {&g.BackStart, &g.BackEnd, &g.NextStart, &g.NextEnd})
    *z = static_cast<std::int32_t>(*z + delta);
}

// Writes `line` over the word line of the pane, in the body colour.
void WriteWordLine(RichTextBox& pane, const Bytes& line) {
  const long long old_length = PaneLineLength(pane);
  SelectInText(pane, WordOrder().XTLineStart, old_length);
  pane.SetSelColor(kTextColor);
  pane.SetSelText(line);
  MoveBackNextZones(static_cast<long long>(line.size()) - old_length);
}

// Takes the blanks the learner typed into the word line out again: a run of
// blanks becomes one, none stays before the first word and one ends the
// line, so that the line meets the answer word by word and the correct
// beginning stands where XTPrefixLen says. The selection keeps to the same
// characters.
void TidyWordLine(RichTextBox& pane) {
  const std::int32_t start = WordOrder().XTLineStart;
  const Bytes line = platform::Mid(pane.Text(), start + 1, PaneLineLength(pane));
  const long long sel_start = pane.SelStart();
  const int sel_length = pane.SelLength();
  Bytes tidy;
  long long dropped_before_sel = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' && (tidy.empty() || tidy.back() == ' ')) {
      if (start + static_cast<long long>(i) < sel_start) ++dropped_before_sel;
    } else {
      tidy += line[i];
    }
  }
  if (!tidy.empty() && tidy.back() != ' ') tidy += ' ';
  if (tidy == line) return;
  WriteWordLine(pane, tidy);
  SelectInText(pane, sel_start - dropped_before_sel, sel_length);
}

// Grades an exercise's word-order question, once while it is on show: right
// as soon as its line is complete before the answer is shown (a line whose
// words cannot be out of order is complete as it is set up), wrong when the
// answer comes first. A right answer counts under the engine's rule of one
// point per question and run; a lesson's sentences are not graded.
void GradeXepTuQuestion() {
  Globals& g = G();
  const WordOrderVars& v = WordOrder();
  if (!g.XTQuestion || g.AnswerState != 0) return;
  if (v.XTAnswerShown) {
    g.AnswerState = -1;
  } else if (g.XTWordMode && !v.XTLine.empty() && v.XTPrefixLen == static_cast<std::int32_t>(v.XTLine.size())) {
    g.AnswerState = 1;
    CountCorrect();
  }
}

}  // namespace

WordOrderVars& WordOrder() { return ModuleVars<WordOrderVars>(); }

void NewXepTuQuestion(RichTextBox& pane) {
  Globals& g = G();
  WordOrderVars& v = WordOrder();
  g.RightClickPending = false;
  v.XTActive = true;
  v.XTSentence.clear();
  g.CurWord.clear();
  v.XTAnswerShown = false;
  pane.SetText("");

  // The first sentence with at least three blanks (four words), or the
  // last one tried.
  std::int32_t k = 1;
  for (int tries = 1; tries <= kSentenceTries; ++tries) {
    AdvanceSentence();
    if (g.XTStep2 == 1) AdvanceSentence();
    k = g.XTSentIndex;
    v.XTSentence.clear();
    int blanks = 0;
    for (long long i = SentencePosAt(k); i >= 1 && i <= SentencePosAt(k + 1); ++i) {
      const char c = ItemChar(i);
      if (c == kTab || c == kCR || c == kMarker || c == '\0') continue;
      v.XTSentence += c;
      if (c == ' ') ++blanks;
    }
    if (blanks >= 3) break;
  }
  v.XTTranslation = platform::Trim(TranslationOf(k));
  v.XTSentence = platform::Trim(v.XTSentence);

  Write(pane, kInstruction + "\r\r", kCentred, 0, kTextColor);
  Write(pane, v.XTTranslation + "\r\r", kLeft, kIndent, kTranslationColor);
  v.XTLineStart = pane.SelStart();
  if (g.XTWordMode) {
    ShuffleXepTuWords();
    Write(pane, v.XTLine + "\r", kLeft, kIndent, kTextColor);
    MarkXepTuPrefix(pane);
  }
  const int caret = g.XTWordMode ? pane.SelStart() : v.XTLineStart;
  pane.SetSelStart(pane.Length());
  pane.SetSelText("\r\r\r");
  AppendBackNext(pane);
  pane.SetSelStart(caret);
  GradeXepTuQuestion();
}

void ShuffleXepTuWords() {
  WordOrderVars& v = WordOrder();
  v.XTWordCount = static_cast<std::int32_t>(platform::Split(v.XTSentence, ' ').size());
  // The line's words, and the answer they must make: the sentence's words
  // in their order, joined by single blanks.
  std::vector<Bytes> words = LineWords(v.XTSentence);
  v.XTAnswer = JoinWords(words);
  const int n = static_cast<int>(words.size()) - 1;  // the index of the last word
  // The line is out of order once its first two words no longer begin the
  // answer. A sentence of one or two words, or one whose later words all
  // begin it that way, cannot be put out of order: one pass is made and the
  // line taken as it comes.
  const auto in_order = [&] { return n >= 1 && StartsWith(v.XTAnswer, words[0] + " " + words[1]); };
  const auto breaks_order = [&](const Bytes& w) { return !StartsWith(v.XTAnswer, words[0] + " " + w); };
  const bool can_break = n >= 2 && std::any_of(words.begin() + 1, words.end(), breaks_order);
  platform::Runtime& rt = platform::Runtime::Get();
  platform::Random& random = rt.random();
  int passes = 0;
  do {
    random.Randomize(rt.clock().Timer());
    for (int i = 1; i <= 2 * n; ++i) {
      const int a = random.Draw(n);
      const int b = random.Draw(n);
      if (a != b) std::swap(words[static_cast<std::size_t>(a)], words[static_cast<std::size_t>(b)]);
    }
    ++passes;
  } while (can_break && in_order() && passes < kShufflePasses);
  if (can_break && in_order()) {
    const auto it = std::find_if(words.begin() + 2, words.end(), breaks_order);
    std::iter_swap(words.begin() + 1, it);
  }
  // A sentence without words has an empty line (no blank to colour).
  v.XTLine = words.empty() ? Bytes() : JoinWords(words) + " ";
  v.XTLineSaved = v.XTLine;
  v.XTPrefixLen = XepTuCorrectPrefix();
}

std::int16_t XepTuCorrectPrefix() {
  const WordOrderVars& v = WordOrder();
  const std::size_t length = v.XTLine.size();
  std::size_t last = 0;
  std::size_t j = 1;
  for (; j <= length; ++j) {
    if (j > v.XTAnswer.size() || Lower(v.XTLine[j - 1]) != Lower(v.XTAnswer[j - 1])) break;
    if (v.XTAnswer[j - 1] == ' ') last = j;
  }
  if (j == length) last = length;
  return platform::Int16(static_cast<double>(last));
}

void MarkXepTuPrefix(RichTextBox& pane) {
  WordOrderVars& v = WordOrder();
  const std::int32_t prefix = XepTuCorrectPrefix();
  SelectInText(pane, v.XTLineStart, prefix);
  pane.SetSelColor(kRightColor);
  SelectInText(pane, v.XTLineStart + prefix, static_cast<long long>(v.XTLine.size()) - prefix);
  pane.SetSelColor(kTextColor);
  SelectInText(pane, v.XTLineStart + prefix, 0);
  v.XTPrefixLen = prefix;
}

void MoveXepTuWord(RichTextBox& pane) {
  Globals& g = G();
  WordOrderVars& v = WordOrder();
  TidyWordLine(pane);
  // The word's blank goes with it (none after the end of the text).
  SelectInText(pane, pane.SelStart(), pane.SelLength() + 1);
  v.XTSelLen = pane.SelLength();
  v.XTSelStart = pane.SelStart();
  // Only a word of the word line is carried: a click below the line (on
  // the blanks before <Next>) selects text that is no part of it.
  const bool on_line =
      v.XTSelStart >= v.XTLineStart && v.XTSelStart + v.XTSelLen <= v.XTLineStart + PaneLineLength(pane);
  const std::int32_t p = v.XTLineStart + v.XTPrefixLen;
  SelectInText(pane, p, 0);
  if (!g.CurWord.empty() && on_line) {
    const Bytes carried = g.CurWord + " ";
    if (p < v.XTSelStart) v.XTSelStart += static_cast<std::int32_t>(carried.size());
    pane.SetSelText(carried);
    g.CurWord.clear();
    SelectInText(pane, v.XTSelStart, v.XTSelLen);
    pane.SetSelText("");
    v.XTLine = platform::Mid(pane.Text(), v.XTLineStart + 1, PaneLineLength(pane));
  }
  if (XepTuCorrectPrefix() <= v.XTPrefixLen) {
    ResetXepTuLine(pane);
  } else {
    v.XTLineSaved = v.XTLine;
  }
  MarkXepTuPrefix(pane);
  GradeXepTuQuestion();
}

void ResetXepTuLine(RichTextBox& pane) {
  WordOrderVars& v = WordOrder();
  WriteWordLine(pane, v.XTLineSaved);
  v.XTLine = v.XTLineSaved;
  G().CurWord.clear();
  MarkXepTuPrefix(pane);
}

bool XepTuTakesBlank(RichTextBox& pane) {
  const WordOrderVars& v = WordOrder();
  // A blank never replaces text: a word selected for look-up stays.
  pane.SetSelLength(0);
  const long long caret = pane.SelStart();
  const long long line_end = v.XTLineStart + PaneLineLength(pane);
  if (!G().XTWordMode || caret < v.XTLineStart || caret > line_end) return false;
  // Inside a word a blank would split it into two pieces that the answer
  // does not hold, so that neither could ever be carried: it is refused.
  // Between words it only widens the gap, which the next carry tidies.
  if (caret > v.XTLineStart && caret < line_end) {
    const Bytes around = platform::Mid(pane.Text(), caret, 2);
    if (around.size() == 2 && around[0] != ' ' && around[1] != ' ') return false;
  }
  // The blank lengthens the line and pushes the <Back> <Next> line on.
  MoveBackNextZones(1);
  return true;
}

void ShowXepTuAnswer(RichTextBox& pane) {
  Globals& g = G();
  WordOrderVars& v = WordOrder();
  if (v.XTPrefixLen < static_cast<std::int32_t>(v.XTLine.size())) {
    pane.SetSelStart(pane.Length());
    pane.SetSelColor(kRed);
    if (g.XTWordMode) pane.SetSelText("!");
  }
  pane.SetSelStart(pane.Length());
  pane.SetSelColor(kTextColor);
  pane.SetSelText("\r\r" + v.XTSentence);
  v.XTAnswerShown = true;
  g.WordOrderCount = 2;
  GradeXepTuQuestion();
}

void NextXepTuQuestion(RichTextBox& pane) {
  WordOrderVars& v = WordOrder();
  v.XTActive = false;
  ShowXepTuAnswer(pane);
  v.HintRxep = 0;
  v.XTAnswerShown = true;
  NewXepTuQuestion(pane);
}

void ExitRxep() {
  Globals& g = G();
  FormE& e = E();
  if (g.XTQuestion) {
    // A question of an exercise. In one built from structure topics, Esc on
    // its first word-order question, before that answer was shown, goes on
    // with the next question; otherwise Esc ends the exercise as in the
    // other question panes: with the score of a unit exercise, the focus
    // back on the exercise's line of the unit's list or on the topic index.
    if (g.TopicMode) {
      HideQuestionPane(e.Rxep);
      if (g.QCount > 1 && g.WordOrderCount < 2) {
        ShowQuestion();
        return;
      }
    }
    g.WordOrderCount = 0;
    ExitExercise(e.Rxep);
    return;
  }
  g.LookupResult.clear();
  HideRHD();
  ClosePane(e.Rxep, e.Frame3);
  try {
    e.R2.SetFocus();
  } catch (const platform::PlatformError&) {
    // The lesson pane may be hidden; the focus then stays where it is.
  }
}

}  // namespace lumeran
