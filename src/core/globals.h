// The program-wide variables: one instance per run, shared by the four
// subsystems. Units: layout in twips, pointer spots in screen pixels,
// colours as BGR numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace lumeran {

using platform::Bytes;
using platform::Color;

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
  Bytes VanPhamIndexText;      // the topic index as shown in RVP1
  // Pointer state of each pane: 0 until the pointer first moves over it, 1
  // with the anchor in MouseX and MouseY, 2 once it has left the square.
  int HintR1 = 0, HintR2 = 0, HintRchon = 0, HintRVP1 = 0;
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
  // The pointer's anchor in the pane it moves over (twips from its corner).
  double MouseX = 0, MouseY = 0;
  // Dictation: the sentence to type and the typing position.
  Bytes ExpectedText;
  std::int32_t DictPos = 0;

  // ---- recordings --------------------------------------------------------------
  bool WaveOpen = false;  // a lesson's recording is open
};

}  // namespace lumeran
