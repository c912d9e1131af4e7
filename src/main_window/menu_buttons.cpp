#include "main_window/menu_buttons.h"

#include "core/data_files.h"
#include "core/hover_animation.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/sound_settings.h"
#include "core/text_at_caret.h"
#include "exercises/exercise_engine.h"
#include "lessons/listening.h"
#include "lessons/structure_topics.h"
#include "lessons/word_list_pane.h"
#include "main_window/curtain.h"
#include "main_window/form_e.h"
#include "main_window/quit.h"
#include "main_window/reading_section.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

using platform::Int32;
using platform::Round;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kYellow = 0xFFFF;
constexpr Color kWordListBack = static_cast<Color>(0x80000000);

// The screens the pointer spots were tuned to, as ScreenW by ScreenH
// (twips; ScreenH is 97 % of the screen height).
struct DesignedScreen {
  double width;
  std::int32_t height;
};
constexpr DesignedScreen kDesignedScreens[] = {{9600, 6984}, {12000, 8730}, {15360, 11174}};

// "This part is being built."
const Bytes kWritingMessage = "Ph\xcc" "n n\xe0y \xf0" "ang x\xe2y d\xdc" "ng.";
// "You have not chosen any words in the reading lessons."
const Bytes kNoWordsMessage = "B\xe4n ch\x9f" "a ch\xf6n t\xd9 v\xdc" "ng trong b\xe0i \xf0\xf6" "c.";
constexpr std::int16_t kWritingMessageMs = 1000;
constexpr std::int16_t kNoWordsMessageMs = 2000;

// The word list (section 2).
void OpenWordList() {
  Globals& g = G();
  FormE& e = E();
  g.CurSection = 2;
  e.Rchon.SetBackColor(kWordListBack);
  SetIndexFiles(1);
  if (!g.IndexLoaded) EnterReading();
  if (g.ChosenCount == 0) {
    ShowMsg(kNoWordsMessage, kNoWordsMessageMs);
    g.IndexLoaded = false;
    return;
  }
  g.LookupResult.clear();
  g.CaretPos = 0;
  g.DblClickFlag = false;
  e.RHD.SetFontBold(false);
  e.Rchon.SetText("");
  e.Rchon.SetFontSize(g.BaseFontSize - 1);
  OpenPane(e.Rchon, e.Frame1);
  ShowChosenWords();
  g.CurWord.clear();
  try {
    e.Rchon.SetFocus();
    g.CaretPos = e.Rchon.SelStart();
  } catch (const platform::PlatformError&) {
  }
  if (g.HintRchon == 0) ShowF2Hint();
}

// The structure topics (section 3).
void OpenStructureTopics() {
  Globals& g = G();
  FormE& e = E();
  g.CurSection = 3;
  if (!StoreReady({"datavp.vt", "datavp.n"})) return;
  g.RightClickPending = false;
  g.TopicMode = true;
  g.FromDictionary = false;
  e.RVP1.SetFontSize(g.BaseFontSize - 1);
  e.Frame1.SetBackColor(kWhite);
  e.R1.SetTop(g.ScreenH);
  e.RVP1.SetTop(g.ScreenH);
  LoadVanPham();
  FormatVanPhamHeadings();
  // The index opens with its caret at the top and no line chosen: Enter
  // opens a topic only once the learner has chosen its line, never the
  // item number another list left behind.
  g.CurItem = 0;
  OpenPane(e.RVP1, e.Frame1);
  g.VanPhamIndexText = e.RVP1.Text();
  if (g.HintRVP1 == 0) ShowF2Hint();
}

// Listening (section 4): the item positions and the word list are needed.
void OpenListening() {
  Globals& g = G();
  g.CurSection = 4;
  SetIndexFiles(1);
  if (!g.IndexLoaded) EnterReading();
  g.LookupResult.clear();
  g.CurWord.clear();
  g.CaretPos = 0;
  g.DblClickFlag = false;
  OpenListPane();
}

void OpenSoundSettings() {
  FormE& e = E();
  e.RAmthanh.SetFontSize(G().BaseFontSize - 1);
  e.Frame1.SetBackColor(kWhite);
  OpenPane(e.RAmthanh, e.Frame1);
  ShowAmThanhSettings();
}

// The study guide. A guide missing from the folder, empty, or one that does
// not read (damaged, unreadable) is told in a short message naming it, and
// nothing opens; the learner can go on with the rest.
void OpenStudyGuide() {
  const Globals& g = G();
  FormE& e = E();
  e.Rcachhoc.SetFontSize(g.BaseFontSize);
  e.Rcachhoc.SetEnabled(true);
  e.Rcachhoc.SetLocked(false);
  if (!StoreReady({"readme.rtf"})) return;
  const Bytes guide = AppFile("\\readme.rtf");
  try {
    e.Rcachhoc.SetFileName(guide);
  } catch (const platform::PlatformError&) {
    ShowMissingFile("readme.rtf");
    return;
  }
  e.Frame1.SetBackColor(kYellow);
  OpenPane(e.Rcachhoc, e.Frame1);
  KeoMan(e.Rcachhoc);
}

}  // namespace

bool IsDesignedScreen() {
  const Globals& g = G();
  for (const DesignedScreen& s : kDesignedScreens)
    if (g.ScreenW == s.width && g.ScreenH == s.height) return true;
  return false;
}

ScreenPoint ButtonSpot(int n) {
  const Globals& g = G();
  const int row = n <= 9 ? n : n - 9;
  if (IsDesignedScreen())
    return {n <= 9 ? g.LayLeft : g.LayLeft2, g.LayTop + (row - 1) * g.LayPitch};
  // Elsewhere the tuned spots may miss the buttons: the pointer goes to the
  // middle of the button, whose geometry is in twips of the client area.
  const platform::CommandButton& b = E().But(n);
  const QPointF origin = platform::Form::ClientOrigin();
  const double x = (b.Left() + b.Width() / 2) / platform::kTwipsPerPixel + origin.x();
  const double y = (b.Top() + b.Height() / 2) / platform::kTwipsPerPixel + origin.y();
  return {Int32(Round(x)), Int32(Round(y))};
}

void MenuButton_GotFocus(int n) {
  // Only a focus moved by an arrow key takes the pointer along (Tab and
  // clicks leave it where it is).
  if (!IsArrowKeyDown()) return;
  if (n == 1 || n == 2) ResetButPictures(n);
  const ScreenPoint p = ButtonSpot(n);
  platform::SetCursorPos(p.x, p.y);
}

void MenuButton_MouseMove(int n) { AnimateBut(E().But(n)); }

void MenuButton_KeyPress(int n, int& key_ascii) {
  if (key_ascii == 27) ExitChuongTrinh();
  if (n <= 3) G().FromDictionary = false;
}

void MenuButton_Click(int n) {
  Globals& g = G();
  if (n == 6) {
    // The writing section is not part of this tutor: only its message,
    // shown even during a dictation.
    ShowMsg(kWritingMessage, kWritingMessageMs);
    return;
  }
  if (g.DictationBusy) return;
  switch (n) {
    case 1:
      g.CurSection = 1;
      SetIndexFiles(1);
      BatdauBut();
      break;
    case 2:
      OpenWordList();
      break;
    case 3:
      OpenStructureTopics();
      break;
    case 4:
      OpenListening();
      break;
    case 5:
      g.CurSection = 5;
      LoadVanPham();
      SetIndexFiles(1);
      g.IndexLoaded = false;
      BatdauBut();
      break;
    case 7:
      g.CurSection = 7;
      SetIndexFiles(22);
      g.IndexLoaded = false;
      BatdauBut();
      break;
    case 8:
      OpenSoundSettings();
      break;
    case 9:
      OpenStudyGuide();
      break;
    default:
      if (n >= 10 && n <= 18) {
        g.CurSection = n;
        OpenUnit(n - 9);
      }
      break;
  }
}

}  // namespace lumeran
