/*
 * Takes the kind digit and the heading number off the front of ItemText, then hands the rest of
 * the text to the pane of the question's kind. ParseQuestionHeader drives the whole path: it
 * clears the last question's state, reads and strips the header, looks up the instruction line in
 * one of two tables keyed by heading number, reads an optional base-word line, and only then
 * dispatches on QType. This order matters because the base-word check reads the first character
 * after the header, and the dispatch must see QType 5 when that line is present.
 */
#include "exercises/question_header.h"

#include <cstddef>

#include "core/program.h"
#include "core/text_at_caret.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/find_error.h"
#include "exercises/multiple_choice.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

// One instruction line: sub is the heading number matched against QSub, and text is the line
// itself.
struct Heading {
  int sub;
  const char* text;
};

// Instruction lines in the pane code page.
constexpr Heading kUnitHeadings[] = {
    {2, "\xd0i\xc8n v\xe0o: THE, A, AN (ho\xc4" "c kh\xf4ng \xf0i\xc8n)"},
    {3, "\xd0i\xc8n v\xe0o: A, AN, ONE (Ho\xc4" "c b\xf7 tr\xd3ng)"},
    {5, "THE SIMPLE PRESENT \\ THE PRESENT CONTINUOUS?"},
    {6, "THE SIMPLE PAST \\ THE PAST CONTINUOUS?"},
    {7, "THE SIMPLE PAST \\ THE PRESENT PERFECT?"},
    {8, "THE PRESENT PERFECT \\ THE PRESENT PERFECT CONTINUOUS?"},
    {9, "THE SIMPLE PAST \\ THE PAST PERFECT \\ THE PAST PERFECT CONTINUOUS?"},
    {10, "H\xe3y ch\xf6n c\xe2u \xf0\xfang \xf0\xc7 thay v\xe0o ______"},
    {11, "H\xe3y ch\xf6n c\xe2u \xf0\xfang:"},
    {12, "H\xe3y ch\xf6n ch\xd5 sai trong c\xe2u sau \xf0\xe2y:"},
    {13, "\xd0i\xc8n T\xd9 th\xed" "ch h\xa2p v\xe0o ch\xd5 tr\xd3ng ho\xc4" "c kh\xf4ng \xf0i\xc8n:"},
};

// Used instead of kUnitHeadings when TopicMode is set, so the same number can give a different
// line in each table.
constexpr Heading kTopicHeadings[] = {
    {2, "\xd0i\xc8n v\xe0o: THE, A, AN  (ho\xc4" "c kh\xf4ng \xf0i\xc8n):"},
    {3, "\xd0i\xc8n v\xe0o: A, AN, ONE (Ho\xc4" "c b\xf7 tr\xd3ng):"},
    {5, "THE SIMPLE PRESENT:"},
    {6, "THE PRESENT PERFECT:"},
    {7, "THE PRESENT PERFECT CONTINUOUS:"},
    {8, "THE SIMPLE PAST:"},
    {9, "THE PAST CONTINUOUS:"},
    {10, "H\xe3y ch\xf6n c\xe2u \xf0\xfang \xf0\xc7 thay v\xe0o _________"},
    {11, "H\xe3y ch\xf6n c\xe2u \xf0\xfang:"},
    {12, "Sau \xf0\xd6ng t\xd9 n\xe0y l\xe0:"},
    {13, "\xd0i\xc8n T\xd9 th\xed" "ch h\xa2p v\xe0o ch\xd5 tr\xd3ng ho\xc4" "c kh\xf4ng \xf0i\xc8n:"},
    {14, "THE SIMPLE PRESENT TENSE (D\xf9ng tr\xa2 \xf0\xd6ng t\xd9):"},
    {15, "THE SIMPLE PRESENT TENSE (kh\xf4ng d\xf9ng tr\xa2 \xf0\xd6ng t\xd9):"},
    {16, "Khong Viet tat!"},
    {17, "Viet tat!"},
    {18, "THE PRESENT CONTINUOUS:"},
    {19, "THE PAST PERFECT:"},
    {20, "THE PAST PERFECT CONTINUOUS:"},
    {21, "THE SIMPLE FUTURE:"},
    {22, "THE FUTURE CONTINUOUS:"},
    {23, "THE FUTURE PERFECT:"},
    {24, "THE FUTURE PERFECT CONTINUOUS:"},
    {25, "TO BE GOING TO:"},
    {26, "Th\xeam ing v\xe0o \xf0\xd6ng t\xd9:"},
    {27, "\xd0\xd6ng t\xd9 B\xcdt Quy T\xc1" "c:"},
    {28, "THE SIMPLE PAST (Kh\xf4ng d\xf9ng tr\xa2 t\xd9):"},
    {29, "THE SIMPLE PAST (D\xf9ng tr\xa2 t\xd9):"},
    {30, "CONDITIONAL (C\xe2u \xf0i\xc8u ki\xcbn):"},
    {31, "C\xe2u h\xf4 kh\xdfi:"},
};

constexpr char kCR = '\r';
constexpr char kBaseWordMark = '|';
// Only BaseWords slots 1 to this count are emptied between questions.
constexpr int kClearedBaseWords = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void ParseQuestionHeader() {
  Globals& g = G();
  ResetQuestionState();
  g.QType = static_cast<std::uint8_t>(DigitsToNumber(platform::Mid(g.ItemText, 1, 1)));
  g.QSub = static_cast<std::uint8_t>(DigitsToNumber(platform::Mid(g.ItemText, 2, 2)));
  // The heading number takes one or two digits. For "112..." the header is three characters long
  // (QType 1, QSub 12); when the third character is not a digit, the header is two characters. The
  // min below empties a text shorter than its header rather than erasing past its end.
  const std::size_t header = g.ItemText.size() >= 3 && IsDigit(g.ItemText[2]) ? 3 : 2;
  g.ItemText.erase(0, std::min(header, g.ItemText.size()));
  SetExerciseHeading();
  // A base-word line overrides the kind digit, so such a question goes to the fill-in pane as kind
  // 5.
  if (!g.ItemText.empty() && g.ItemText[0] == kBaseWordMark) {
    g.QType = 5;
    ParseBaseWords();
  }
  DispatchQuestionType();
}

void ResetQuestionState() {
  Globals& g = G();
  for (int k = 1; k <= kClearedBaseWords; ++k) g.BaseWords[static_cast<std::size_t>(k)].clear();
  g.CodeMask.clear();
  g.BaseWordCount = 0;
  SetAnswersShown(false);
  g.RightClickPending = false;
  g.HighlightedText.clear();
  g.AnswerWordCount = 0;
  g.BlankCount = 0;
  g.CtrlLookupText.clear();
}

void ParseBaseWords() {
  Globals& g = G();
  g.BaseWordCount = 1;
  g.BaseWords[1].clear();
  std::size_t cut = 0;
  // Slot 0 is unused, so the last usable index is one below the size.
  const auto slots = static_cast<std::int32_t>(g.BaseWords.size()) - 1;
  bool beyond = false;  // words past the table's last slot are ignored
  // Reading starts at the second character, past the "|". Because i is 1-based, cut becomes the
  // CR's position and the erase removes the line together with its CR. For "|go, went\r..." the CR
  // is at 10, which gives BaseWords 1 "go" and 2 "went" after trimming.
  for (std::size_t i = 2; i <= g.ItemText.size(); ++i) {
    const char c = g.ItemText[i - 1];
    if (c == kCR) {
      cut = i;
      break;
    }
    if (beyond) continue;
    if (c == ',') {
      if (g.BaseWordCount >= slots) {
        beyond = true;
        continue;
      }
      ++g.BaseWordCount;
      g.BaseWords[static_cast<std::size_t>(g.BaseWordCount)].clear();
      continue;
    }
    g.BaseWords[static_cast<std::size_t>(g.BaseWordCount)] += c;
  }
  for (std::int32_t k = 1; k <= g.BaseWordCount; ++k) {
    Bytes& w = g.BaseWords[static_cast<std::size_t>(k)];
    w = platform::Trim(w);
  }
  g.ItemText.erase(0, cut);
}

Bytes ExerciseHeading(int sub, bool topic_mode) {
  if (topic_mode) {
    for (const Heading& h : kTopicHeadings)
      if (h.sub == sub) return h.text;
  } else {
    for (const Heading& h : kUnitHeadings)
      if (h.sub == sub) return h.text;
  }
  return {};
}

void SetExerciseHeading() { G().QHeading = ExerciseHeading(G().QSub, G().TopicMode); }

void DispatchQuestionType() {
  Globals& g = G();
  switch (g.QType) {
    case 1:
      // SplitFillInText runs first for kinds 1, 2, 4 and 5; kind 3 reaches its pane with ItemText
      // as the header left it.
      SplitFillInText();
      ParseABCD();
      ShowABCD();
      break;
    case 2: {
      SplitFillInText();
      // The answer letter is the second-last character; a text too short to
      // hold one names no part.
      const Bytes letter = g.ItemText.size() >= 2 ? platform::UCase(g.ItemText.substr(g.ItemText.size() - 2, 1)) : "";
      // UCase makes "c" and "C" alike, so either gives 3. A character outside A to D gives a
      // number outside 1 to 4.
      g.RightAnswer = letter.empty() ? 0 : static_cast<unsigned char>(letter[0]) - 'A' + 1;
      ShowChonsai();
      break;
    }
    case 3:
      ShowWordOrderQuestion();
      break;
    case 4:
    case 5:
      SplitFillInText();
      ShowFillInQuestion();
      break;
    default:
      break;
  }
}

}  // namespace lumeran
