// The main window E with its controls under their own names.
//
// Every menu button, frame and pane is invisible at design; the code shows
// each when it needs it. The stacking order decides what covers what (and
// which control a click reaches).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/form.h"
#include "platform/pane.h"

namespace platform {
class SpeechControl;
class WaveDevice;
}  // namespace platform

namespace lumeran {

using platform::CommandButton;
using platform::RichTextBox;

class FormE : public platform::Form {
 public:
  FormE(platform::SpeechControl& speech, platform::WaveDevice& wave);
  ~FormE() override;

  // The menu buttons, in two columns of nine.
  CommandButton but1, but2, but3, but4, but5, but6, but7, but8, but9, but10, but11, but12, but13, but14,
      but15, but16, but17, but18;
  // The button numbered n (1 to 18).
  CommandButton& But(int n);

  platform::Frame Frame1, Frame2, Frame3;
  platform::Image Im1;
  platform::Label L1;
  platform::Timer waitkd;
  platform::SpeechControl& sss;
  platform::WaveDevice& MM;

 private:
  std::vector<std::unique_ptr<RichTextBox>> panes_;
  RichTextBox& MakePane(const char* name, RichTextBox::Engine engine = RichTextBox::Engine::kRich);

 public:
  // The rich-text panes, by role (see the window's description).
  RichTextBox &R1, &R2, &Rchon, &RVP1, &RVP2, &RN1, &RN2, &Rxep, &Rviet, &RDT, &RABCD, &Rsai, &RHD, &RHDBT, &RTD,
      &RDOS, &RAmthanh, &Rcachhoc, &Rnen, &Rnen2, &Rnen3;

  // The curtain panels, created on first use and unloaded after each
  // curtain transition.
  platform::CurtainPanel& FC1();
  platform::CurtainPanel& FC2();
  void UnloadCurtains();
  bool CurtainsLoaded() const { return fc1_ != nullptr || fc2_ != nullptr; }

  // Whether any of the three border frames is visible: a section is open.
  bool AnyFrameVisible() const { return Frame1.Visible() || Frame2.Visible() || Frame3.Visible(); }

 private:
  std::unique_ptr<platform::CurtainPanel> fc1_, fc2_;
};

}  // namespace lumeran
