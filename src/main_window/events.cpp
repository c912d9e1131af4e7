#include "main_window/events.h"

#include "core/globals.h"
#include "core/program.h"
#include "main_window/choice_panes.h"
#include "main_window/dictation_pane.h"
#include "main_window/fill_in_pane.h"
#include "main_window/form_e.h"
#include "main_window/lesson_panes.h"
#include "main_window/listening_panes.h"
#include "main_window/menu_buttons.h"
#include "main_window/popup_panes.h"
#include "main_window/quit.h"
#include "main_window/sound_pane.h"
#include "main_window/topic_panes.h"
#include "main_window/word_list_pane_events.h"
#include "main_window/word_order_pane.h"

namespace lumeran {

void ConnectEvents(FormE& e) {
  e.QueryUnload = [](bool& cancel) { E_QueryUnload(cancel); };

  // Menu buttons.
  for (int n = 1; n <= 18; ++n) {
    CommandButton& b = e.But(n);
    b.GotFocus = [n] { MenuButton_GotFocus(n); };
    b.MouseMove = [n](int, int, double, double) { MenuButton_MouseMove(n); };
    b.KeyPress = [n](int& key_ascii) { MenuButton_KeyPress(n, key_ascii); };
    b.Click = [n] { MenuButton_Click(n); };
  }

  // The reading list R1 and the lesson R2.
  e.R1.KeyDown = R1_KeyDown;
  e.R1.KeyPress = R1_KeyPress;
  e.R1.KeyUp = R1_KeyUp;
  e.R1.MouseMove = R1_MouseMove;
  e.R1.MouseUp = R1_MouseUp;
  e.R2.Click = R2_Click;
  e.R2.DblClick = R2_DblClick;
  e.R2.KeyDown = R2_KeyDown;
  e.R2.KeyPress = R2_KeyPress;
  e.R2.KeyUp = R2_KeyUp;
  e.R2.MouseDown = R2_MouseDown;
  e.R2.MouseMove = R2_MouseMove;
  e.R2.MouseUp = R2_MouseUp;
  e.R2.SelChange = R2_SelChange;

  // The learner's word list Rchon.
  e.Rchon.KeyDown = Rchon_KeyDown;
  e.Rchon.KeyPress = Rchon_KeyPress;
  e.Rchon.KeyUp = Rchon_KeyUp;
  e.Rchon.MouseDown = Rchon_MouseDown;
  e.Rchon.MouseMove = Rchon_MouseMove;
  e.Rchon.MouseUp = Rchon_MouseUp;
  e.Rchon.DblClick = Rchon_DblClick;
  e.Rchon.SelChange = Rchon_SelChange;

  // The structure topics: the index RVP1 and the topic RVP2.
  e.RVP1.KeyDown = RVP1_KeyDown;
  e.RVP1.KeyPress = RVP1_KeyPress;
  e.RVP1.KeyUp = RVP1_KeyUp;
  e.RVP1.MouseMove = RVP1_MouseMove;
  e.RVP1.MouseUp = RVP1_MouseUp;
  e.RVP2.Change = RVP2_Change;
  e.RVP2.KeyDown = RVP2_KeyDown;
  e.RVP2.KeyPress = RVP2_KeyPress;
  e.RVP2.KeyUp = RVP2_KeyUp;
  e.RVP2.MouseMove = RVP2_MouseMove;
  e.RVP2.MouseUp = RVP2_MouseUp;

  // The pop-up RHD, the hint box RHDBT, the headword pane RTD, the message
  // bar RDOS and the study guide Rcachhoc.
  e.RHD.KeyPress = RHD_KeyPress;
  e.RHD.KeyUp = RHD_KeyUp;
  e.RHD.MouseDown = RHD_MouseDown;
  e.RHD.MouseMove = RHD_MouseMove;
  e.RHD.MouseUp = RHD_MouseUp;
  e.RHDBT.KeyPress = RHDBT_KeyPress;
  e.RHDBT.KeyUp = RHDBT_KeyUp;
  e.RHDBT.MouseDown = RHDBT_MouseDown;
  e.RHDBT.MouseMove = RHDBT_MouseMove;
  e.RHDBT.MouseUp = RHDBT_MouseUp;
  e.RTD.KeyPress = RTD_KeyPress;
  e.RTD.KeyUp = RTD_KeyUp;
  e.RTD.MouseDown = RTD_MouseDown;
  e.RTD.MouseMove = RTD_MouseMove;
  e.RTD.MouseUp = RTD_MouseUp;
  e.RTD.DblClick = RTD_DblClick;
  e.RDOS.MouseMove = RDOS_MouseMove;
  e.Rcachhoc.KeyPress = Rcachhoc_KeyPress;
  e.Rcachhoc.KeyUp = Rcachhoc_KeyUp;

  // The sound settings RAmthanh.
  e.RAmthanh.KeyDown = RAmthanh_KeyDown;
  e.RAmthanh.KeyPress = RAmthanh_KeyPress;
  e.RAmthanh.MouseUp = RAmthanh_MouseUp;

  // The listening list (also a unit's exercise list) RN1 and the listening
  // question RN2.
  e.RN1.KeyDown = RN1_KeyDown;
  e.RN1.KeyPress = RN1_KeyPress;
  e.RN1.MouseDown = RN1_MouseDown;
  e.RN1.MouseUp = RN1_MouseUp;
  e.RN2.DblClick = RN2_DblClick;
  e.RN2.KeyDown = RN2_KeyDown;
  e.RN2.KeyPress = RN2_KeyPress;
  e.RN2.KeyUp = RN2_KeyUp;
  e.RN2.MouseDown = RN2_MouseDown;
  e.RN2.MouseMove = RN2_MouseMove;
  e.RN2.MouseUp = RN2_MouseUp;

  // The word-order pane Rxep and the dictation pane Rviet.
  e.Rxep.DblClick = Rxep_DblClick;
  e.Rxep.KeyDown = Rxep_KeyDown;
  e.Rxep.KeyPress = Rxep_KeyPress;
  e.Rxep.KeyUp = Rxep_KeyUp;
  e.Rxep.MouseMove = Rxep_MouseMove;
  e.Rxep.MouseUp = Rxep_MouseUp;
  e.Rviet.DblClick = Rviet_DblClick;
  e.Rviet.KeyDown = Rviet_KeyDown;
  e.Rviet.KeyPress = Rviet_KeyPress;
  e.Rviet.KeyUp = Rviet_KeyUp;
  e.Rviet.MouseDown = Rviet_MouseDown;
  e.Rviet.MouseMove = Rviet_MouseMove;
  e.Rviet.MouseUp = Rviet_MouseUp;

  // The question panes: multiple choice RABCD, find the error Rsai and
  // fill-in RDT.
  e.RABCD.KeyDown = RABCD_KeyDown;
  e.RABCD.KeyPress = RABCD_KeyPress;
  e.RABCD.KeyUp = RABCD_KeyUp;
  e.RABCD.MouseDown = RABCD_MouseDown;
  e.RABCD.MouseMove = RABCD_MouseMove;
  e.RABCD.MouseUp = RABCD_MouseUp;
  e.Rsai.KeyDown = Rsai_KeyDown;
  e.Rsai.KeyPress = Rsai_KeyPress;
  e.Rsai.KeyUp = Rsai_KeyUp;
  e.Rsai.MouseDown = Rsai_MouseDown;
  e.Rsai.MouseMove = Rsai_MouseMove;
  e.Rsai.MouseUp = Rsai_MouseUp;
  e.RDT.KeyDown = RDT_KeyDown;
  e.RDT.KeyPress = RDT_KeyPress;
  e.RDT.KeyUp = RDT_KeyUp;
  e.RDT.MouseDown = RDT_MouseDown;
  e.RDT.MouseMove = RDT_MouseMove;
  e.RDT.MouseUp = RDT_MouseUp;
}

}  // namespace lumeran
