#include "core/headword_pane.h"

#include <algorithm>
#include <string_view>

#include "core/data_files.h"
#include "core/dictionaries.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/speech.h"
#include "core/startup.h"
#include "core/word_lookup.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

struct HeadwordPaneVars {
  Bytes RTDHeadword;
  // The control that had the focus when the pane opened: the focus goes
  // back there when Enter opens nothing and no working pane takes it.
  platform::Control* OpenedFrom = nullptr;
};

HeadwordPaneVars& Vars() { return ModuleVars<HeadwordPaneVars>(); }

constexpr char kBackspace = 8;

// The characters a search word is made of (upper case never arrives: the key
// is lower-cased first).
bool IsSearchChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == '\'' || c == '.' || c == ' ' ||
         c == '/' || c == '\\' || c == '(' || c == ')' || c == '-';
}

// The offset at which line `slot` of the pane begins.
std::int32_t LineStart(const DictIndexTable& index, std::int32_t slot) {
  return slot <= 1 ? 0 : index.PanePos(slot - 1);
}

// Whether a position of the index lies in the pane's text. A damaged
// position table can hold anything; a position outside the text finds no
// line.
bool InPane(std::int32_t pos) { return pos >= 0 && pos <= E().RTD.Length(); }

}  // namespace

const Bytes& RTDHeadword() { return Vars().RTDHeadword; }

void LoadDictionaryText() {
  FormE& e = E();
  ShowMsg("Loading Data...", 0);
  e.waitkd.SetEnabled(true);
  e.RTD.SetFileName(AppFile("\\datatu.txt"));
  e.waitkd.SetEnabled(false);
  HideMsg();
}

void GoiRTD(const Bytes& key) {
  Globals& g = G();
  FormE& e = E();
  // Without the headwords or their positions the pane cannot find a line.
  if (!g.DictionaryLoaded && !DictionaryFilesReady({"datatu.txt", "data.mtd"})) return;
  Vars().OpenedFrom = platform::Runtime::Get().Focus();
  if (!g.DictionaryLoaded) {
    LoadDictionaryText();
    g.DictionaryLoaded = true;
  }
  if (e.R2.Visible()) g.CaretPos = e.R2.SelStart();
  if (e.R1.Visible()) g.IndexCaretPos = e.R1.SelStart();
  HideRHD();
  e.RTD.SetTop(g.TextAreaTop);
  e.RTD.SetWidth(g.TextAreaW);
  e.RTD.SetLeft(g.TextAreaLeft);
  e.RTD.SetHeight(g.TextAreaH);
  // The list panes' margin: the headwords keep off the pane's left border.
  SetListIndent(e.RTD);
  e.RTD.SetVisible(true);
  // The pane is open whatever follows: a failing focus move (the window is
  // hidden) or a failing step of the first key leaves it as it stands.
  try {
    e.RTD.SetFocus();
  } catch (const platform::PlatformError&) {
  }
  g.CurWord.clear();
  try {
    TypeAheadRTD(key);
  } catch (const platform::PlatformError&) {
  }
}

void TypeAheadRTD(Bytes key) {
  Globals& g = G();
  Bytes& word = g.CurWord;
  key = platform::LCase(key);

  // Blanks and hyphens are tidied first, at any length of the word: no
  // leading separator, no two in a row, and a hyphen typed after a blank
  // takes the blank's place.
  if (!word.empty()) {
    const char last = word.back();
    if (key == " " && (last == ' ' || last == '-')) {
      key.clear();
    } else if (key == "-" && last == '-') {
      key.clear();
    } else if (key == "-" && last == ' ') {
      word.back() = '-';
      key.clear();
    }
  } else if (key == " " || key == "-") {
    key.clear();
  }

  // A full word takes no more keys, not even Backspace, until Esc or a
  // right click empties it.
  if (word.size() >= kMaxSearchWord) return;

  if (key.size() == 1 && IsSearchChar(key[0])) {
    word += key;
  } else if (key.size() == 1 && key[0] == kBackspace && !word.empty()) {
    word.pop_back();
  }

  SetCaption(g.CaptionPad + word);
  FormE& e = E();
  e.RTD.SetSelStart(0);
  if (word.empty()) return;

  // Headword keys are compared cleaned, where a hyphen reads as a blank.
  Bytes search = word;
  std::replace(search.begin(), search.end(), '-', ' ');
  FindWord(search, false);
  const std::int32_t n = g.FoundIndex;
  if (n > 0) {
    g.FoundIndex = n - 1;
    ShowRTDLine(n);
  }
  HighlightRTDLine();
}

void ShowRTDLine(std::int32_t n) {
  const DictIndexTable& index = DictIndex();
  RichTextBox& rtd = E().RTD;
  // The pane scrolls as little as it must: first far enough down for the
  // next headwords, then back up to line n, which stays in view. A line
  // whose start lies outside the pane is not found: the caret stays.
  const std::int32_t below = index.PanePos(n + 9 < kDictPositions ? n + 9 : kDictPositions);
  const std::int32_t start = index.PanePos(n - 1);
  if (!InPane(start)) return;
  if (InPane(below)) rtd.SetSelStart(below);
  rtd.SetSelStart(start);
}

void HighlightRTDLine() {
  Globals& g = G();
  RichTextBox& rtd = E().RTD;
  const DictIndexTable& index = DictIndex();
  const std::int32_t s = rtd.SelStart();
  // The line at the caret is the first slot whose next line begins past it.
  // A scan in slot order, not a binary search: it gives the same line on a
  // position table that is not sorted.
  std::int32_t slot = kDictPositions;
  for (std::int32_t i = 1; i <= kDictPositions; ++i) {
    if (index.PanePos(i) > s) {
      slot = i;
      break;
    }
  }
  // A line that would begin outside the pane is no line: nothing is
  // highlighted, and Enter then opens no entry.
  const std::int32_t start = LineStart(index, slot);
  if (!InPane(start)) {
    g.RTDIndex = 0;
    rtd.SetSelLength(0);
    Vars().RTDHeadword.clear();
    return;
  }
  g.RTDIndex = slot;
  const std::string_view key = index.Key(slot);
  rtd.SetSelStart(start);
  rtd.SetSelLength(static_cast<int>(key.size()));
  Vars().RTDHeadword = Bytes(key);
}

void OpenRTDEntry() {
  Globals& g = G();
  FormE& e = E();
  g.FromDictionary = true;
  HighlightRTDLine();
  g.CurWord = RTDHeadword();
  // Coming from the dictionary, the close gives the focus to nobody: the
  // pop-up takes it.
  if (e.RTD.Visible()) CloseRTD();
  if (DictionaryFilesReady({"data.avt"})) LookupTyped();
  if (e.RHD.Visible()) {
    ExpandRHD();
    return;
  }
  // No entry to show (none at the line, or none in the folder): the pane
  // closes as Esc closes it, and the focus goes back to the pane the learner
  // was working in.
  g.FromDictionary = false;
  RestoreFocus();
  platform::Control* from = Vars().OpenedFrom;
  if (platform::Runtime::Get().Focus() == nullptr && from && from != &e.RTD && from->CanTakeFocus()) from->SetFocus();
}

}  // namespace lumeran
