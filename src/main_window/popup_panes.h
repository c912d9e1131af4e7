// The key and mouse procedures of the panes that are not a section's own:
// the dictionary pop-up RHD, the hint box RHDBT, the headword pane RTD, the
// message bar RDOS and the study guide Rcachhoc. Each hands its event to the
// look-up, headword-pane and message-bar services.
//
// A key release in RHD, RHDBT or RTD empties the clipboard; one in the study
// guide does not. Pointer positions are twips from the pane's corner.
#pragma once

namespace lumeran {

// ---- the dictionary pop-up RHD ----
void RHD_KeyPress(int& key_ascii);
void RHD_KeyUp(int& key_code, int shift);
void RHD_MouseDown(int button, int shift, double x, double y);
void RHD_MouseMove(int button, int shift, double x, double y);
void RHD_MouseUp(int button, int shift, double x, double y);

// ---- the hint box RHDBT ----
void RHDBT_KeyPress(int& key_ascii);
void RHDBT_KeyUp(int& key_code, int shift);
void RHDBT_MouseDown(int button, int shift, double x, double y);
void RHDBT_MouseMove(int button, int shift, double x, double y);
void RHDBT_MouseUp(int button, int shift, double x, double y);

// ---- the headword pane RTD ----
void RTD_KeyPress(int& key_ascii);
void RTD_KeyUp(int& key_code, int shift);
void RTD_MouseDown(int button, int shift, double x, double y);
void RTD_MouseMove(int button, int shift, double x, double y);
void RTD_MouseUp(int button, int shift, double x, double y);
void RTD_DblClick();

// ---- the message bar RDOS ----
void RDOS_MouseMove(int button, int shift, double x, double y);

// ---- the study guide Rcachhoc ----
void Rcachhoc_KeyPress(int& key_ascii);
void Rcachhoc_KeyUp(int& key_code, int shift);
// Closes the study guide and gives the focus back to its button but9.
void ExitRcachhoc();

}  // namespace lumeran
