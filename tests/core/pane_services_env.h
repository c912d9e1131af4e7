// The window as the start-up leaves it, for the tests of the pane services:
// a 1024 x 768 screen (ScreenW 15360, ScreenH 11174 twips, panes 76 % wide),
// the window shown and registered as the main form, the text panes in the
// font "x1", the pop-up's size and colour and the message bar laid out.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/message_bar.h"
#include "core/program.h"
#include "core/startup.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/rich_doc.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

namespace panetest {

using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;

constexpr platform::Color kPopupBack = static_cast<platform::Color>(0x80000013);

class PaneServicesTest : public ::testing::Test {
 protected:
  PaneServicesTest() {
    lumeran::Globals& g = G();
    g.ScreenH = static_cast<std::int32_t>(platform::IDiv(platform::Round(platform::screen::Height() * 97.0), 100));
    g.ScreenW = platform::screen::Width();
    lumeran::FormE& e = lumeran::E();
    env_.rt().SetMainForm(&e);
    e.SetHeight(g.ScreenH);
    e.SetWidth(g.ScreenW);
    lumeran::SetScreenMetrics();
    e.Show();
    for (RichTextBox* p : {&e.RHD, &e.RVP1, &e.RVP2, &e.R1, &e.R2, &e.RN1, &e.RN2, &e.Rchon, &e.RTD, &e.Rxep,
                           &e.RDOS, &e.RDT, &e.RABCD, &e.Rsai, &e.RAmthanh})
      p->SetFontName("x1");
    e.RHD.SetBackColor(kPopupBack);
    g.PaneBackColor = kPopupBack;
    g.MoveTolerance = static_cast<std::int32_t>(platform::IDiv(g.ScreenW, 12));
    g.RhdW = static_cast<std::int32_t>(platform::IDiv(g.ScreenW, 3));
    g.RhdH = static_cast<std::int32_t>(platform::IDiv(g.RhdW, 2));
    lumeran::ComputeTextArea();
    e.SetFontSize(g.BaseFontSize - 1);
    e.SetFontName("x1");
    lumeran::LayoutRDOS();
    // Every pane starts hidden, as the window's design has them.
    for (RichTextBox* p : AllPanes()) p->SetVisible(false);
  }

  lumeran::FormE& e() { return lumeran::E(); }

  std::vector<RichTextBox*> AllPanes() {
    lumeran::FormE& f = e();
    return {&f.R1,  &f.R2,   &f.Rchon, &f.RVP1, &f.RVP2,  &f.RN1,      &f.RN2,      &f.Rxep,  &f.Rviet, &f.RDT,  &f.RABCD,
            &f.Rsai, &f.RHD, &f.RHDBT, &f.RTD,  &f.RDOS, &f.RAmthanh, &f.Rcachhoc, &f.Rnen, &f.Rnen2, &f.Rnen3};
  }

  testsupport::ProgramEnv env_;
};

// One letter per character of a pane: its colour ('R' red, 'K' black, 'B'
// blue, '?' other); a paragraph break shows as '|'.
inline std::string ColourPattern(const RichTextBox& pane) {
  std::string out;
  const platform::RichDoc doc = pane.Content();
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i) out += '|';
    for (const platform::Run& r : doc.paragraphs[i].runs) {
      const char c = r.format.color == 255 ? 'R' : r.format.color == 0 ? 'K' : r.format.color == 0xFF0000 ? 'B' : '?';
      out.append(r.text.size(), c);
    }
  }
  return out;
}

}  // namespace panetest
