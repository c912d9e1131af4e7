// The program-wide variables: one instance per run, shared by the four
// subsystems. Units: layout in twips, pointer spots in screen pixels,
// colours as BGR numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace lumeran {

using platform::Bytes;
using platform::Color;

// A blank of a fill-in question (or an option, part or analysis segment):
// Start and End are pane positions counted from 1 (caret + 1), Text its hint
// or, once graded, its answer. They are kept in 32 bits: an analysis lesson's
// segments are counted in a text that may pass 32,767 characters.
struct BlankRec {
  std::int32_t Start = 0;
  std::int32_t End = 0;
  Bytes Text;
};

// A topic reference in the hint box: its first and last caret positions in
// RHDBT and the structure topic it names (0 for none).
struct HintRefRec {
  std::int16_t Start = 0;
  std::int16_t End = 0;
  std::int16_t Topic = 0;
};

struct Globals {
  // ---- start-up -------------------------------------------------------------
  Bytes AppPath;            // the folder current at launch
  double ScreenW = 0;       // twips
  std::int32_t ScreenH = 0; // twips, 97 % of the screen height
  int ButtonFontSize = 0;
  int BaseFontSize = 0;
  int PaneWidthPct = 0;
  Bytes CaptionPad;         // the blanks put before the window caption
  Bytes AppTitle;           // the padded caption
  std::int32_t MoveTolerance = 0;
  std::int32_t RhdW = 0, RhdH = 0;
  Color PaneBackColor = 0;
  // The central text area. These were 16-bit values; they are kept in 32
  // bits (same rounding) so that screens wider than about 4,300 pixels work.
  std::int32_t TextAreaH = 0, TextAreaTop = 0, TextAreaW = 0, TextAreaLeft = 0;
  std::int32_t PaneWidth = 0;
  // Menu-button layout in twips, then (after SetCursorSpots) the pointer
  // spots of the two button columns in screen pixels.
  std::int32_t LayLeft = 0, LayLeft2 = 0, LayTop = 0, LayPitch = 0;
  std::int32_t LayGap = 0, LayBtnH = 0, LayBtnW = 0;
  bool TopicMode = false;
  bool DictationBusy = false;

  // ---- settings ---------------------------------------------------------------
  std::int32_t SoundOn = 0;
  std::int32_t SpeechSpeed = 0;
  std::int32_t ExitCounter = 0;
  std::int32_t VoiceIndex = 0;
  std::int32_t VoiceCount = 0;

  // ---- sections and panes ----------------------------------------------------
  int CurSection = 0;
  int CurItem = 0;
  int IndexFileNo = 0;
  int TextFileNo = 0;
  int ItemCount = 0;
  Bytes CurWord;
  Bytes LookupResult;
  std::int32_t CaretPos = 0;
  std::int32_t IndexCaretPos = 0;
  Bytes ItemText;
  Bytes ExplText;
  bool RightClickPending = false;
  bool DblClickFlag = false;
  bool FromDictionary = false;
  bool IndexLoaded = false;
  bool DictionaryLoaded = false;
  bool ReadingAloud = false;   // the read-aloud runs in the lesson pane
  bool IgnoreRightUp = false;  // a right press closed a pop-up: skip its release
  bool XTWordMode = false;     // the word-order exercise shows the shuffled words
  std::int32_t XTSentIndex = 0, XTStep2 = 0;  // word order: the sentence on show, <Back>s since <Next>
  bool XTQuestion = false;     // the word-order pane shows an exercise's question, not a lesson's sentences
  Bytes VanPhamIndexText;      // the topic index as shown in RVP1
  // Pointer state of each pane: 0 until the pointer first moves over it, 1
  // with the anchor in MouseX and MouseY, 2 once it has left the square.
  int HintR1 = 0, HintR2 = 0, HintRchon = 0, HintRVP1 = 0;
  int HintRVP2 = 0;
  int HintRN2 = 0;  // the listening question pane
  // The sentences of the lesson text: SentencePos(k), k = 1 to 200 (slot 0
  // unused), is the 1-based index in ItemText of marker k; SentenceCount the
  // number of markers; LessonTrans(k - 1) the translation of sentence k.
  std::vector<std::int16_t> SentencePos = std::vector<std::int16_t>(201);
  std::int32_t SentenceCount = 0;
  std::vector<Bytes> LessonTrans;
  std::int32_t AudioSentenceNo = 0;  // the sentence selected last, for recordings
  // The reading list and the open lesson. ItemPos(r), r = 1 to 2n + 1, are
  // the index records of the current list (text starts, then translation
  // blocks); IndexPosSaved the list caret as saved and as the line selection
  // leaves it. SentenceFilePos(k), k = 1 to 2000, is the byte position in the
  // list's text file of sentence k's first byte; PTBarText the lesson text
  // with "|" at every analysis segment boundary; PTFirstPos the length of the
  // title selection plus 2.
  std::vector<std::int32_t> ItemPos = std::vector<std::int32_t>(4054);
  std::int32_t IndexPosSaved = 0;
  std::vector<std::int32_t> SentenceFilePos = std::vector<std::int32_t>(2001);
  Bytes PTBarText;
  std::int32_t PTFirstPos = 0;
  bool TutorialLesson = false;   // entry 2 of the reading list is open
  std::int32_t R2CaretPos = 0;   // the lesson caret where Space went down
  std::int32_t ChosenCount = 0;  // entries of the learner's word list

  // ---- coded text stores -----------------------------------------------------
  Bytes DecodedToken;  // the characters of the last decoded byte

  // ---- dictionaries and look-up ------------------------------------------------
  // Bounds of the current main search, and its outcome: the slot matched (or
  // the nearest following one, 0 for none) and whether it matched exactly.
  std::int32_t SearchLo = 0, SearchHi = 0;
  std::int32_t FoundIndex = 0;
  bool WordFound = false;
  Bytes CtrlLookupText;     // the second dictionary's answer, "?" when not found
  Bytes PrevWord;           // CurWord as it stood when the last look-up began
  Bytes LookupText;         // the translation of the selected sentence
  std::int32_t RTDIndex = 0;  // the slot highlighted in the headword pane
  bool RhdExpanded = false;   // the pop-up was enlarged to pane size
  bool ShowSentence = false;  // the next pop-up shows a chosen word's sentence
  bool SpaceHeld = false;     // Space is held in the lesson pane (its look-up stays)
  Bytes HighlightedText;      // the text a hover highlight replaced; empty when none
  // The colour that text had (none when it had several) and the caret
  // position where it starts.
  std::optional<Color> HighlightColor;
  std::int32_t HighlightPos = 0;
  // The pointer's anchor in the pane it moves over (twips from its corner).
  double MouseX = 0, MouseY = 0;
  // Dictation: the sentence to type and the typing position.
  Bytes ExpectedText;
  std::int32_t DictPos = 0;

  // ---- recordings --------------------------------------------------------------
  bool WaveOpen = false;  // a lesson's recording is open

  // ---- exercises ---------------------------------------------------------------
  // The question store: GroupCount(g), g = 1 to 366 (units 1-9, then topics
  // 1-357 as groups 10-366); QTotal the question records (an empty group
  // owns one; above 0 once loaded); QNumber the question read last.
  std::vector<std::int16_t> GroupCount = std::vector<std::int16_t>(367);
  std::int32_t QTotal = 0;
  std::int32_t QNumber = 0;
  // The exercise: QList(1 to QCount) question numbers in asking order, QPos
  // the slot on show (0 before the first), NavDir 0 next, 1 first <Back>,
  // above 1 a further <Back>; Unit and its UnitCount; WordOrderCount the
  // word-order steps (2 once an answer was shown).
  // (slot 0 unused; the list grows with the exercise).
  std::vector<std::int32_t> QList = std::vector<std::int32_t>(1);
  std::int32_t QCount = 0, QPos = 0, NavDir = 0;
  // The slots of QList whose question was answered, right or wrong, when it
  // was on show before in this run: shown again, it scores no more.
  std::vector<bool> QAnswered = std::vector<bool>(1);
  std::int32_t Unit = 0, UnitCount = 0, WordOrderCount = 0;
  // The question pane on show: AnswerState 0 unanswered, 1 right at the
  // first try, -1 wrong; Score of the run; CodeMask one code per pane
  // character; QHeading the instruction line; the <Back>/<Next> zones.
  std::int32_t AnswerState = 0;
  // The question on show has been graded and its answers are shown.
  bool AnswersShown = false;
  std::int32_t Score = 0;
  Bytes CodeMask;
  Bytes QHeading;
  std::int32_t BackStart = 0, BackEnd = 0, NextStart = 0, NextEnd = 0;
  // The header of the question on show: kind 1-5, heading number, base words
  // (slot k for blank k; options for multiple choice), the right letter 1-4.
  std::uint8_t QType = 0, QSub = 0;
  std::vector<Bytes> BaseWords = std::vector<Bytes>(1001);
  std::int32_t BaseWordCount = 0;
  std::int32_t RightAnswer = 0;
  // Blanks (slots 1 to 1000) of the question on show and their answers once
  // graded; GeneralHint the explanation before its first "^"; DisplayText
  // the question as written into the pane.
  std::vector<BlankRec> Blanks = std::vector<BlankRec>(1001);
  std::vector<BlankRec> AnswerWords = std::vector<BlankRec>(1001);
  std::int32_t BlankCount = 0, AnswerWordCount = 0;
  Bytes GeneralHint;
  Bytes DisplayText;
  // The references of the blank hint shown last that had any.
  std::vector<HintRefRec> HintRefs = std::vector<HintRefRec>(1001);
  std::int32_t HintRefCount = 0;
};

}  // namespace lumeran
