#include "main_window/reading_section.h"

#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/wave_playback.h"
#include "core/word_lookup.h"
#include "exercises/sentence_analysis.h"
#include "lessons/word_list.h"
#include "main_window/curtain.h"
#include "main_window/form_e.h"
#include "platform/errors.h"

namespace lumeran {

namespace {

constexpr Color kWhite = 0xFFFFFF;
// Entry 2 of the reading list is the tutorial lesson; entries 400 to 408
// have recordings 1 to 9.
constexpr int kTutorialEntry = 2;
constexpr int kFirstRecordedEntry = 400;
// The first three lines of the analysis list are its introduction.
constexpr int kFirstAnalysisEntry = 4;

// The settings record that keeps the list's caret in this section.
int CaretRecord() {
  switch (G().CurSection) {
    case 5:
      return kKcuAnalysisCaret;
    case 7:
      return kKcuSpeakingCaret;
    default:
      return kKcuReadingCaret;
  }
}

platform::CommandButton& SectionButton() {
  FormE& e = E();
  switch (G().CurSection) {
    case 5:
      return e.but5;
    case 7:
      return e.but7;
    default:
      return e.but1;
  }
}

// The list's store: the speaking texts, or the reading lessons (with the
// analysis notes in section 5).
bool ListStoreReady() {
  const Globals& g = G();
  if (g.IndexFileNo == 22) return StoreReady({"datasp.vt", "datasp.av"});
  if (g.CurSection == 5) return StoreReady({"data.vt", "data.av", "dataPt.vt", "dataPt.v"});
  return StoreReady({"data.vt", "data.av"});
}

}  // namespace

void BatdauBut() {
  Globals& g = G();
  FormE& e = E();
  g.TutorialLesson = false;
  g.FromDictionary = false;
  if (!ListStoreReady()) return;
  e.R1.SetFontSize(g.BaseFontSize - 1);
  e.Frame1.SetBackColor(kWhite);
  EnterReading();
  OpenPane(e.R1, e.Frame1);
  RestoreListSelection();
  if (g.HintR1 == 0) ShowF2Hint();
}

void GoiR2() {
  Globals& g = G();
  FormE& e = E();
  ExitRDOS(e.R1);
  g.ReadingAloud = false;
  g.IndexCaretPos = e.R1.SelStart();
  g.LookupResult.clear();
  g.CaretPos = 0;
  g.DblClickFlag = false;
  e.RHD.SetFontBold(false);
  if (g.CurSection == 5 && g.CurItem < kFirstAnalysisEntry) return;
  // Only a line of the list on show opens: a CurItem left over from another
  // list (or from none) opens nothing.
  if (g.CurItem < 1 || g.CurItem > g.ItemCount) return;
  g.TutorialLesson = g.IndexFileNo == 1 && g.CurItem == kTutorialEntry;
  g.WaveOpen = false;
  if (g.IndexFileNo == 1 && g.CurItem >= kFirstRecordedEntry) {
    g.WaveOpen = true;
    OpenWave(g.CurItem - (kFirstRecordedEntry - 1));
  }
  LoadLesson(g.CurItem);
  if (g.CurSection == 5) LoadPTCau(g.CurItem - (kFirstAnalysisEntry - 1));
  LoadLessonTranslations(g.CurItem);
  OpenPane(e.R2, e.Frame2);
  g.CurWord.clear();
  e.RDOS.SetFontSize(e.FontSize());
  e.RDOS.SetFontName("x1");
  KeoMan(e.R2);
}

void ExitR2() {
  Globals& g = G();
  FormE& e = E();
  if (g.WaveOpen) CloseWave();
  g.TutorialLesson = false;
  g.LookupResult.clear();
  HideRHD();
  g.CaretPos = g.IndexCaretPos;
  ClosePane(e.R2, e.Frame2);
  e.R1.SetSelStart(g.IndexCaretPos);
  SelectListLine(e.R1);
  if (e.R1.Visible()) {
    try {
      e.R1.SetFocus();
    } catch (const platform::PlatformError&) {
    }
  }
}

void ExitR1() {
  Globals& g = G();
  FormE& e = E();
  e.Frame2.SetVisible(false);
  e.Frame3.SetVisible(false);
  // A refused write is told and the list is left all the same.
  SaveChosenWords();
  g.IndexPosSaved = e.R1.SelStart();
  SaveSetting(CaretRecord(), g.IndexPosSaved);
  g.IndexLoaded = false;
  ClosePane(e.R1, e.Frame1);
  g.FromDictionary = false;
  SectionButton().SetFocus();
}

}  // namespace lumeran
