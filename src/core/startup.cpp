/*
 * Runs the tutor's start-up in a fixed order: checks the folder and the first-run set-up, requires
 * the dictionary files, measures the screen, then sizes the window and its panes, loads the
 * dictionaries and exercise counts, and puts the pointer on the first button. The helpers share
 * their results through the globals: SetScreenMetrics picks ButtonFontSize and PaneWidthPct, which
 * SetButFonts, SetCursorSpots and ComputeTextArea then read, so it must run before them.
 */
#include "core/startup.h"

#include <filesystem>

#include "core/button_layout.h"
#include "core/data_files.h"
#include "core/dictionaries.h"
#include "core/first_run.h"
#include "core/hover_animation.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "core/speech.h"
#include "exercises/question_store.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "platform/wave.h"

namespace lumeran {

using platform::IDiv;
using platform::Int32;
using platform::Round;

void SetScreenMetrics() {
  Globals& g = G();
  int pad = 0;
  // Three width tiers: below 12000, 12000 to 12004, and wider. For example, ScreenW 11520 gives
  // fonts 9 and 13, panes at 75% and a pad of 50 blanks.
  if (g.ScreenW < 12000) {
    g.ButtonFontSize = 9;
    g.BaseFontSize = 13;
    g.PaneWidthPct = 75;
    pad = 50;
  } else if (g.ScreenW <= 12004) {
    g.ButtonFontSize = 10;
    g.BaseFontSize = 15;
    g.PaneWidthPct = 85;
    pad = 80;
  } else {
    g.ButtonFontSize = 13;
    g.BaseFontSize = 20;
    g.PaneWidthPct = 76;
    pad = 110;
  }
  // The blanks go in front of the caption, so AppTitle, read later from the caption, includes
  // them.
  g.CaptionPad = Bytes(static_cast<std::size_t>(pad), ' ');
  FormE& e = E();
  e.SetCaption(g.CaptionPad + e.Caption());
}

void SetButFonts() {
  FormE& e = E();
  e.but1.SetFontName("Vni-centur");
  // Buttons 2 to 18 copy the font name but1 reports once it is set.
  for (int n = 2; n <= 18; ++n) e.But(n).SetFontName(e.but1.FontName());
  for (int n = 1; n <= 18; ++n) e.But(n).SetFontSize(G().ButtonFontSize);
  e.SetFontSize(G().ButtonFontSize + 3);
}

void SetCursorSpots() {
  Globals& g = G();
  // Only the sizes 9, 10 and 13 or more have spots; any other ButtonFontSize leaves the Lay values
  // as they were.
  if (g.ButtonFontSize == 9) {
    g.LayLeft = 305;
    g.LayLeft2 = 477;
    g.LayTop = 160;
    g.LayPitch = 29;
  } else if (g.ButtonFontSize == 10) {
    g.LayLeft = 388;
    g.LayLeft2 = 605;
    g.LayTop = 190;
    g.LayPitch = 36;
  } else if (g.ButtonFontSize >= 13) {
    g.LayLeft = 480;
    g.LayLeft2 = 750;
    g.LayTop = 240;
    g.LayPitch = 46;
  }
}

void SetCaption(const Bytes& s) {
  E().SetCaption("");
  E().SetCaption(s);
}

void ComputeTextArea() {
  Globals& g = G();
  // Example: ScreenH 1000, ScreenW 1600, PaneWidthPct 75 give a height of 800, top 100, width 1200
  // and left 200.
  const double h80 = Round(g.ScreenH * 80.0 / 100.0);
  const double wpct = Round(g.ScreenW * g.PaneWidthPct / 100.0);
  g.TextAreaTop = Int32((g.ScreenH - h80) / 2.0);
  g.TextAreaW = Int32(wpct);
  g.TextAreaLeft = Int32((g.ScreenW - wpct) / 2.0);
  g.TextAreaH = Int32(h80);
}

void RequireMainDictionary() {
  // The files are checked in order and the first missing one ends the program; name + 1 drops the
  // leading backslash for the message.
  for (const char* name : {"\\datatu.txt", "\\data.mtd"}) {
    if (platform::FileExists(AppFile(name))) continue;
    platform::MsgBoxNaming("The dictionary file " + Bytes(name + 1) + " is missing from the folder ",
                           platform::ResolvePath(G().AppPath).string(), ".\r\nStart the tutor in its data folder.", 16,
                           "LUMERAN 2.4");
    platform::End(1);
  }
}

void Main() {
  Globals& g = G();
  platform::Runtime& rt = platform::Runtime::Get();
  // 1-2. The folder, and the first-run set-up (which ends the program).
  // The folder is claimed before anything in it is created or opened, the
  // first-run marker included, so that a second tutor started there ends
  // without touching it.
  g.AppPath = std::filesystem::current_path().string();
  HoldDataFolder();
  FirstRunSetup();
  RequireMainDictionary();
  // 3. Screen metrics; the pointer to the top-left corner.
  g.ScreenH = static_cast<std::int32_t>(IDiv(Round(platform::screen::Height() * 97.0), 100));
  g.ScreenW = platform::screen::Width();
  platform::SetCursorPos(0, 0);
  // 4. The window and its background picture.
  FormE& e = E();
  rt.SetMainForm(&e);
  e.SetHeight(g.ScreenH);
  e.SetWidth(g.ScreenW);
  e.Im1.SetStretch(true);
  e.Im1.Move(0, 0, g.ScreenW, g.ScreenH);
  // 5-8.
  SetScreenMetrics();
  e.Show();
  SetButFonts();
  e.waitkd.SetEnabled(true);
  // 9-10.
  e.RTD.SetVisible(false);
  e.RHD.SetVisible(false);
  FindLastVoice();
  // 11-13. Pane fonts and the pop-up's background.
  for (RichTextBox* p : {&e.RHD, &e.RVP1, &e.RVP2, &e.R1, &e.R2, &e.RN1, &e.RN2, &e.Rchon, &e.RTD, &e.Rxep, &e.RDOS,
                         &e.RDT, &e.RABCD, &e.Rsai, &e.RAmthanh})
    p->SetFontName("x1");
  e.Frame3.SetCaption("");
  e.Rchon.SetText("");
  e.RHD.SetBackColor(static_cast<Color>(0x80000013));
  e.RTD.SetBackColor(e.RHD.BackColor());
  // HideRHDBT restores the hint box to this color.
  g.PaneBackColor = e.RHD.BackColor();
  // 14-15.
  g.MoveTolerance = static_cast<std::int32_t>(IDiv(g.ScreenW, 12));
  g.RhdW = static_cast<std::int32_t>(IDiv(g.ScreenW, 3));
  g.RhdH = static_cast<std::int32_t>(IDiv(g.RhdW, 2));
  e.Frame1.SetCaption("");
  e.Frame2.SetCaption("");
  // 16. Panes parked below the visible area.
  e.R1.SetLeft(g.ScreenW + 2);
  e.R1.SetTop(g.ScreenH + 300);
  e.R2.SetTop(e.R1.Top());
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           &e.RN1, &e.RN2, &e.RVP1, &e.RVP2, &e.Rchon, &e.RHD, &e.RTD, &e.Rnen, &e.RDOS, &e.RDT, &e.RABCD, &e.Rsai,
           &e.L1, &e.Rxep}) {
    if (c == &e.RVP1) c->SetLeft(e.R1.Left());
    c->SetTop(e.R1.Top());
  }
  // 17-19.
  e.RTD.SetFontBold(true);
  e.RDT.SetLocked(false);
  g.AppTitle = e.Caption();
  ComputeTextArea();
  // 20. Font sizes and names.
  const int s = g.BaseFontSize;
  e.RHD.SetFontSize(s - 1);
  e.Rviet.SetFontSize(s);
  e.RHDBT.SetFontSize(s - 1);
  e.SetFontSize(s - 1);
  e.SetFontName("x1");
  e.Rviet.SetFontName("x1");
  e.RHDBT.SetFontName("x1");
  e.RTD.SetFontSize(s - 1);
  e.Rxep.SetFontSize(s + 2);
  e.RN1.SetFontSize(s);
  e.RN2.SetFontSize(s);
  e.RDT.SetFontSize(s);
  e.RAmthanh.SetFontSize(s + 5);
  e.Rsai.SetFontSize(s);
  e.RABCD.SetFontSize(s);
  // 21-25.
  LayoutRDOS();
  g.TopicMode = false;
  PickButtonSkin();
  g.DictationBusy = true;
  LayoutButtons();
  // 26-29. The loads; the main dictionary's loader opens the data files.
  LoadDictD();
  LoadExerciseCounts();
  e.Refresh();
  LoadDictHeadwords();
  // 30-33.
  SetCursorSpots();
  // The pane width plus 2% of the screen: 1600 at 75% gives 1200 + 32 = 1232.
  g.PaneWidth = Int32(Round(g.ScreenW * g.PaneWidthPct / 100.0) + Round(g.ScreenW * 2.0 / 100.0));
  e.Rnen3.SetText("");
  e.Rnen3.SetTop(g.ScreenH + 100);
  // waitkd and DictationBusy stay set from before the layout until the loads have finished.
  e.waitkd.SetEnabled(false);
  g.DictationBusy = false;
  // 34-35. The pointer onto the first button, and its hover animation.
  platform::SetCursorPos(g.LayLeft, g.LayTop);
  AnimateBut(e.but1);
}

}  // namespace lumeran
