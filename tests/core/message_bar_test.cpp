// The message bar: its place above the pane frame, the key help of every
// pane byte for byte, the read-aloud help, the start hint, the Ctrl look-up
// in the second dictionary; and the timed messages in the framed pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionaries.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "main_window/form_e.h"
#include "pane_services_env.h"
#include "platform/runtime.h"
#include "support/dict_fixture.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using panetest::ColourPattern;
using panetest::PaneServicesTest;
using platform::RichTextBox;

// Code-page texts are quoted with the character of each byte: Latin-1, and
// Windows-1252 for the bytes 0x80 to 0x9F. Back to the bytes.
Bytes Quoted(std::string_view utf8) {
  static constexpr char32_t kCp1252[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  Bytes out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(n);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto* hit = std::find(std::begin(kCp1252), std::end(kCp1252), cp);
    EXPECT_NE(hit, std::end(kCp1252)) << "not a code-page character: U+" << std::hex << static_cast<int>(cp);
    out += static_cast<char>(0x80 + (hit - std::begin(kCp1252)));
  }
  return out;
}

class MessageBarTest : public PaneServicesTest {
 protected:
  RichTextBox& bar() { return e().RDOS; }
  bool AllCentred(const RichTextBox& pane) {
    for (const platform::Paragraph& p : pane.Content().paragraphs)
      if (p.format.alignment != 2) return false;
    return true;
  }
};

// ---- layout -------------------------------------------------------------------------

TEST_F(MessageBarTest, TheBarLiesOnTheFrameOfAPaneAsWideAsItWithL1InItsPlace) {
  struct Screen {
    double w;
    std::int32_t h;
    int pct;
  };
  for (const Screen s : {Screen{15360, 11174, 76}, Screen{12000, 8730, 85}, Screen{11999, 8730, 75},
                         Screen{76800, 41904, 76}}) {
    SCOPED_TRACE(s.w);
    G().ScreenW = s.w;
    G().ScreenH = s.h;
    G().PaneWidthPct = s.pct;
    lumeran::LayoutRDOS();
    lumeran::OpenPane(e().R2, e().Frame1);
    EXPECT_EQ(bar().Height(), e().TextWidth("a") + e().TextHeight("ghAIG"));
    EXPECT_EQ(bar().Top() + bar().Height(), e().Frame1.Top());
    EXPECT_EQ(bar().Left(), e().Frame1.Left());
    EXPECT_EQ(bar().Width(), e().Frame1.Width());
    EXPECT_EQ(bar().FontSize(), e().FontSize() + 1.5);
    const platform::Label& l1 = e().L1;
    EXPECT_EQ(l1.Top(), bar().Top());
    EXPECT_EQ(l1.Left(), bar().Left());
    EXPECT_EQ(l1.Width(), bar().Width());
    EXPECT_EQ(l1.ForeColor(), 0);
    EXPECT_EQ(l1.Alignment(), 2);
    EXPECT_EQ(l1.FontName(), "x1");
    EXPECT_EQ(l1.FontSize(), e().FontSize() + 1.5);
    EXPECT_EQ(l1.BackColor(), bar().BackColor());
    EXPECT_EQ(l1.Caption(), "");
  }
}

// Twice its height, but ending where the panes' frames begin (on a 1024 x 768
// screen the space above them is less than that).
TEST_F(MessageBarTest, ToTheTopDoublesTheHeightUpToTheFramesAndExitRestoresTheLayout) {
  const double top = bar().Top(), height = bar().Height();
  ASSERT_GT(top, 0);
  ASSERT_LT(top, height);
  lumeran::RDOSToTop();
  EXPECT_EQ(bar().Top(), 0);
  EXPECT_EQ(bar().Height(), top + height);
  EXPECT_EQ(e().L1.Top(), 0);
  EXPECT_EQ(e().L1.ForeColor(), 0xFF0000);
  bar().SetVisible(true);
  e().R2.SetVisible(true);
  lumeran::ExitRDOS(e().R2);
  EXPECT_FALSE(bar().Visible());
  EXPECT_EQ(bar().Top(), top);
  EXPECT_EQ(bar().Height(), height);
  EXPECT_EQ(e().L1.ForeColor(), 0);
  EXPECT_TRUE(e().R2.HasFocus());
  // A hidden pane is simply not focused.
  EXPECT_NO_THROW(lumeran::ExitRDOS(e().RN2));
}

// ---- key help -------------------------------------------------------------------------

struct HelpCase {
  const char* pane;
  int section;
  bool answers_shown;
  const char* line1;
  const char* line2;
  const char* line3;
};

RichTextBox& PaneNamed(const std::string& name) {
  lumeran::FormE& f = lumeran::E();
  for (RichTextBox* p : {&f.Rviet, &f.R2, &f.R1, &f.Rchon, &f.RVP2, &f.RVP1, &f.Rxep, &f.RN2, &f.Rsai, &f.RABCD,
                         &f.RDT, &f.RAmthanh, &f.RN1, &f.Rcachhoc, &f.RTD, &f.RHD, &f.RHDBT})
    if (p->Name() == name) return *p;
  throw std::logic_error("no pane " + name);
}

TEST_F(MessageBarTest, EveryPaneHasItsKeyHelpByteForByte) {
  const HelpCase cases[] = {
      {"Rviet", 1, false, "Møi tên Trái=Nghe läi;  Møi tên phåi=NhÁc tÙ;  NhÍp chuÖt=Tra tÙ",
       "Møi tên lên=lùi 1 câu;  Møi tên xuÓng=tÝi 1 câu;  Esc=thoát.", ""},
      {"R2", 1, false, "ChuÖt Trái/Ctrl= Tra tÙ; ChuÖt phåi= ðöc läi; 2ChuÖt Trái=Xem câu dïch",
       "Enter=Chön tÙ; F6= XÉp tÙ; F9= ðöc cå bài; Gõ phím=Tra tÙ; Esc=thoát.", ""},
      {"R2", 7, false, "ChuÖt Trái/Ctrl= Tra tÙ; ChuÖt phåi= ðöc läi; 2ChuÖt Trái=Xem câu dïch",
       "Enter=Chön tÙ; F6= XÉp tÙ; F9= ðöc cå bài; Gõ phím=Tra tÙ; Esc=thoát.", ""},
      {"R2", 5, false, "ChuÖt Trái/Ctrl= Tra tÙ; ChuÖt phåi= Giång ngØ pháp; 2ChuÖt Trái=Xem câu dïch",
       "Enter=Chön tÙ; F6= XÉp tÙ; F9= ðöc cå bài; Esc=thoát.", ""},
      {"R1", 1, false, "Enter/ChuÖt Trái=Mß bài ðöc; ChuÖt phåi= Nghe ViÉt; Møi tên Trái/phåi=Tiêu ðÈ",
       "Esc=thoát; Gõ phím=Tra tÙ (SÛ düng Roll chuÖt)", ""},
      {"Rchon", 2, false, "ChuÖt Trái=Tra tÙ; 2 ChuÖt Trái=Xem câu",
       "Esc=thoát; Gõ phím=Tra tÙ (SÛ düng Roll chuÖt)", ""},
      {"RVP2", 3, false, "ChuÖt Trái=Tra tÙ; Ctrl=Tra tÙ; ChuÖt phåi= ðöc läi", "Gõ phím=Tra tÙ; Esc=thoát.", ""},
      {"RVP1", 3, false, "Enter/ChuÖt Trái=Mß bài ðöc; Møi tên Trái/phåi=Tiêu ðÈ", "Gõ phím=Tra tÙ; Esc=thoát",
       ""},
      {"Rxep", 1, false, "ChuÖt phåi=chön tÙ; ChuÖt Trái=Tra tÙ; Enter=ðáp án,chuyÇn câu",
       "F6=b÷ tÙ xÉp; Gõ phím=Tra tÙ; Esc=thoát", ""},
      {"RN2", 4, false, "ChuÖt Trái=Chön câu; ChuÖt phåi=Nghe läi; Next=Qua câu mÝi", "Esc=thoát", ""},
      {"Rsai", 10, false, "ChuÖt Trái=Chön câu; ChuÖt phåi=Xem hŸÝng dÑn",
       "NhÍn chuÖt phåi vào câu Anh = câu dïch; ChuÖt Trái\\Ctrl=Tra tÙ", ""},
      {"RABCD", 10, false, "NhÍn chuÖt Trái vào ( )=Xem ðáp án; NhÍn chuÖt phåi vào ( )=Xem hŸÝng dÑn",
       "NhÍn chuÖt phåi vào câu Anh = Xem câu dïch", ""},
      // The fill-in pane's third part follows the second with no separator.
      {"RDT", 10, true, "chuÖt Trái (__) = ðáp án; ChuÖt phåi (__) = hŸÝng dÑn",
       "ChuÖt phåi câu Anh = câu dïch; ChuÖt Trái\\Ctrl=Tra tÙ", "Gõ phím=Tra tÙ"},
      {"RDT", 10, false, "ChuÖt Trái=Tra tÙ; ChuÖt phåi=Xem câu dïch; Next=Qua câu mÝi",
       "Enter=ðáp án (RÒi NhÍn F2)", " Esc = thoát"},
  };
  // At the top, twice as high as at its normal place, but no lower than the
  // frames (which begin where the normal place ends).
  const double top_height = std::min(2 * bar().Height(), bar().Top() + bar().Height());
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(std::string(c.pane) + " section " + std::to_string(c.section));
    RichTextBox& pane = PaneNamed(c.pane);
    G().CurSection = c.section;
    lumeran::SetAnswersShown(c.answers_shown);
    const Bytes expected = Quoted(c.line1) + "\r" + Quoted(c.line2) + Quoted(c.line3);

    lumeran::WriteKeyHelp(pane);
    EXPECT_EQ(bar().Text(), expected);
    EXPECT_FALSE(bar().Visible());  // written, not shown
    EXPECT_EQ(bar().Top(), 0);
    EXPECT_EQ(bar().Height(), top_height);
    std::string blue(expected.size(), 'B');
    blue[Quoted(c.line1).size()] = '|';
    EXPECT_EQ(ColourPattern(bar()), blue);
    EXPECT_TRUE(AllCentred(bar()));

    // Shown twice in a row: still the same height, not twice as high.
    lumeran::ShowHelpRDOS(pane);
    lumeran::ShowHelpRDOS(pane);
    EXPECT_TRUE(bar().Visible());
    EXPECT_EQ(bar().Text(), expected);
    EXPECT_EQ(bar().Height(), top_height);
  }
}

TEST_F(MessageBarTest, PanesWithoutKeyHelpLeaveTheBarHiddenEmptyAndInPlace) {
  const double top = bar().Top(), height = bar().Height();
  for (const char* name : {"RAmthanh", "RN1", "Rcachhoc", "RTD", "RHD", "RHDBT"}) {
    SCOPED_TRACE(name);
    lumeran::ShowHelpRDOS(e().R2);  // some help on show first
    lumeran::ShowHelpRDOS(PaneNamed(name));
    EXPECT_FALSE(bar().Visible());
    EXPECT_EQ(bar().Text(), "");
    EXPECT_EQ(bar().Top(), top);
    EXPECT_EQ(bar().Height(), height);
  }
}

TEST_F(MessageBarTest, ReadAloudHelpIsShownAtTheTopWithThePointerParked) {
  e().R2.SetVisible(true);
  lumeran::ShowReadAloudHelp();
  EXPECT_TRUE(bar().Visible());
  EXPECT_EQ(bar().Text(), Quoted("Møi tên Trái=Nghe läi;  Møi tên phåi/xuÓng=TÝi") + "\r" +
                              Quoted("Møi tên lên=Lui;      ESC = thoát"));
  EXPECT_EQ(bar().Top(), 0);
  EXPECT_TRUE(AllCentred(bar()));
  ASSERT_FALSE(env_.rt().CursorHistory().empty());
  EXPECT_EQ(env_.rt().CursorHistory().back(), QPoint(512, 55));  // 15360 twips wide
}

TEST_F(MessageBarTest, TheStartHintShowsOnTheFirstThreeOpeningsOnly) {
  G().ExitCounter = 2;
  const double top = bar().Top();
  const Bytes hint = Quoted("NhÍn Phím F2 ðÇ xem cách sÛ düng trong möi lúc.");
  const std::string colours = std::string(Quoted("NhÍn Phím ").size(), 'B') + "RR" +
                              std::string(Quoted(" ðÇ xem cách sÛ düng trong möi lúc.").size(), 'B');
  for (int opening = 1; opening <= 5; ++opening) {
    SCOPED_TRACE(opening);
    lumeran::ExitRDOS(e().R2);
    lumeran::ShowF2Hint();
    if (opening <= 3) {
      EXPECT_TRUE(bar().Visible());
      EXPECT_EQ(bar().Text(), hint);
      EXPECT_EQ(ColourPattern(bar()), colours);
      EXPECT_EQ(bar().Top(), top);  // at its normal place
    } else {
      EXPECT_FALSE(bar().Visible());
    }
  }
}

TEST_F(MessageBarTest, NoStartHintAtTheFirstStart) {
  G().ExitCounter = 1;
  lumeran::ShowF2Hint();
  EXPECT_FALSE(bar().Visible());
}

// ---- the Ctrl look-up ----------------------------------------------------------------------

class CtrlLookupTest : public MessageBarTest {
 protected:
  CtrlLookupTest() {
    // The second dictionary in full: the words of the tests, then fillers
    // after them in order.
    testsupport::SecondDictFiles d;
    d.lines = {{"go", "go~\xf0i <v> \xf0i"},
               {"i", "i~t\xf4i"},
               {"ia", "i am~t\xf4i l\xe0"},
               {"im", "i'm~t\xf4i l\xe0"},
               {"ink", "  ink~m\xf7" "c  "}};
    for (int i = 0; static_cast<int>(d.lines.size()) < lumeran::kDictDLines; ++i) {
      std::string k = "z";
      for (int p : {26 * 26, 26, 1}) k += static_cast<char>('a' + (i / p) % 26);
      d.lines.push_back({k, k + "~filler"});
    }
    testsupport::WriteSecondDict(env_.dir().path(), d);
    testsupport::WriteMainDict(env_.dir().path(), testsupport::Sectioned({}));
    lumeran::LoadDictD();
    lumeran::LoadDictHeadwords();
    const Bytes text = "I go to im ia ink and xyzzy";
    G().ItemText = text;
    e().R2.SetText(text);
    lumeran::OpenPane(e().R2, e().Frame1);
    G().BaseFontSize = 20;
  }
  // Ctrl pressed with the caret there (the pane's handlers keep CaretPos).
  void CtrlAt(int caret) {
    G().CaretPos = caret;
    e().R2.SetSelStart(caret);
    lumeran::TraTuRDOS(e().R2);
  }
};

TEST_F(CtrlLookupTest, HeadRedBodyBlackAngleBracketsBlueInsideBlackThemselves) {
  const double top = bar().Top();
  CtrlAt(3);  // in "go"
  EXPECT_EQ(G().CaretPos, 3);
  EXPECT_EQ(G().CurWord, "go");
  EXPECT_TRUE(bar().Visible());
  EXPECT_EQ(bar().Top(), top);
  EXPECT_EQ(bar().SelStart(), 0);
  EXPECT_EQ(bar().Text(), "go \xf0i <v> \xf0i");
  EXPECT_EQ(ColourPattern(bar()), "RRKKKKKBKKKK");
  EXPECT_TRUE(AllCentred(bar()));
  for (const platform::Paragraph& p : bar().Content().paragraphs)
    for (const platform::Run& r : p.runs) EXPECT_EQ(r.format.size, 20) << r.text;
}

TEST_F(CtrlLookupTest, TrimmedAndWithACapitalIWhereTheWordOrTheEntryCallsForIt) {
  struct Case {
    int caret;
    const char* shown;
  };
  const Case cases[] = {
      {1, "I t\xf4i"},             // the pronoun i
      {9, "I'm t\xf4i l\xe0"},     // an entry starting with i and an apostrophe
      {12, "I am t\xf4i l\xe0"},   // an entry starting with i and a blank
      {15, "ink m\xf7" "c"},       // i followed by a letter keeps its case; blanks trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    lumeran::EndTraTuRDOS(e().R2);
    CtrlAt(c.caret);
    EXPECT_EQ(bar().Text(), c.shown);
  }
}

TEST_F(CtrlLookupTest, AWordNotFoundShowsTheNotFoundMessageInRed) {
  CtrlAt(25);  // in "xyzzy"
  EXPECT_EQ(G().CtrlLookupText, "?");
  EXPECT_EQ(bar().Text(), "Kh\xf4ng t\xecm th\xcdy!");
  EXPECT_EQ(bar().Text(), Quoted("Không tìm thÍy!"));
  EXPECT_EQ(ColourPattern(bar()), std::string(15, 'R'));
  EXPECT_TRUE(bar().Visible());
}

TEST_F(CtrlLookupTest, CtrlWhileTheHelpIsAtTheTopShowsTheLookUpAtTheNormalPlace) {
  const double top = bar().Top(), height = bar().Height();
  lumeran::ShowHelpRDOS(e().R2);
  ASSERT_EQ(bar().Top(), 0);
  e().RHD.SetVisible(true);
  CtrlAt(3);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(bar().Top(), top);
  EXPECT_EQ(bar().Height(), height);
  EXPECT_EQ(bar().Text(), "go \xf0i <v> \xf0i");
}

TEST_F(CtrlLookupTest, ReleasingCtrlEndsOnlyALookUpOnShowAndKeepsThePlace) {
  CtrlAt(3);
  e().RVP1.SetVisible(true);
  e().RVP1.SetFocus();
  lumeran::EndTraTuRDOS(e().R2);
  EXPECT_FALSE(bar().Visible());
  EXPECT_EQ(G().CtrlLookupText, "");
  EXPECT_TRUE(e().R2.HasFocus());
  // No look-up on show: the help stays.
  lumeran::ShowHelpRDOS(e().R2);
  lumeran::EndTraTuRDOS(e().R2);
  EXPECT_TRUE(bar().Visible());
  // A look-up ended while the bar stands at the top leaves it there.
  G().CtrlLookupText = "x";
  lumeran::EndTraTuRDOS(e().R2);
  EXPECT_FALSE(bar().Visible());
  EXPECT_EQ(bar().Top(), 0);
}

// ---- timed messages --------------------------------------------------------------------------

TEST_F(MessageBarTest, AMessageWithoutDurationStaysFramedUntilHideMsg) {
  const Bytes msg = "Loading Data...";
  const std::int64_t t0 = env_.clock().NowMs();
  const int refreshes = e().RefreshCount();
  lumeran::ShowMsg(msg, 0);
  EXPECT_EQ(env_.clock().NowMs(), t0);
  EXPECT_GT(e().RefreshCount(), refreshes);  // painted before the caller goes on
  RichTextBox& box = e().RHD;
  ASSERT_TRUE(box.Visible());
  EXPECT_TRUE(e().Rnen.Visible());
  EXPECT_EQ(box.Text(), "\r" + msg + "\r");
  EXPECT_EQ(ColourPattern(box), "|" + std::string(msg.size(), 'K') + "|");
  EXPECT_TRUE(AllCentred(box));
  EXPECT_EQ(box.SelStart(), 0);
  // Centred across the screen, at a third of its height.
  EXPECT_EQ(box.Top(), 11174 / 3);
  EXPECT_EQ(box.Width(), e().TextWidth("AAAAA") + e().TextWidth(msg));
  EXPECT_DOUBLE_EQ(box.Left() + box.Width() / 2, G().ScreenW / 2);
  // The red frame surrounds it.
  EXPECT_LT(e().Rnen.Left(), box.Left());
  EXPECT_LT(e().Rnen.Top(), box.Top());
  EXPECT_GT(e().Rnen.Left() + e().Rnen.Width(), box.Left() + box.Width());
  EXPECT_GT(e().Rnen.Top() + e().Rnen.Height(), box.Top() + box.Height());

  lumeran::HideMsg();
  EXPECT_FALSE(box.Visible());
  EXPECT_FALSE(e().Rnen.Visible());
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(box.SelAlignment(), 0);
}

TEST_F(MessageBarTest, ATimedMessageBlocksExactlyItsDurationAndInputWaitsUntilAfter) {
  e().R2.SetVisible(true);
  e().R2.SetFocus();
  std::vector<std::int64_t> delivered;
  e().R2.KeyDown = [&](int&, int) { delivered.push_back(env_.clock().NowMs()); };
  for (const std::int16_t ms : {std::int16_t{1000}, std::int16_t{2000}, std::int16_t{10000}}) {
    SCOPED_TRACE(ms);
    delivered.clear();
    const std::int64_t t0 = env_.clock().NowMs();
    bool shown_meanwhile = false;
    env_.clock().At(t0 + ms / 2, [&] {
      shown_meanwhile = e().RHD.Visible() && e().Rnen.Visible();
      env_.KeyDown(platform::vk::kRight);  // the learner presses a key meanwhile
      env_.KeyUp(platform::vk::kRight);
    });
    lumeran::ShowMsg("Ph\xccn n\xe0y \xf0" "ang x\xe2y d\xdcng.", ms);
    EXPECT_EQ(env_.clock().NowMs(), t0 + ms);
    EXPECT_TRUE(shown_meanwhile);
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_FALSE(e().Rnen.Visible());
    EXPECT_TRUE(delivered.empty());
    env_.Pump();
    EXPECT_EQ(delivered, std::vector<std::int64_t>{t0 + ms});
  }
}

// While a timed message shows, Esc takes it down at once and reaches no
// event procedure (neither its press, nor its repeats, nor its release, nor
// a poll of the key table); the close box takes it down and its request is
// answered next. Every other key waits out the message and runs afterwards.
TEST_F(MessageBarTest, EscAndTheCloseBoxCutATimedMessageShortAndEscDoesNothingElse) {
  namespace vk = platform::vk;
  constexpr std::int16_t kMs = 10000;
  enum class In { kDown, kRepeat, kUp, kClose };
  struct Input {
    std::int64_t at;  // ms after the message shows; -1: already queued
    In what;
    int key;
  };
  struct Case {
    const char* name;
    std::vector<Input> input;
    std::int64_t shown_for;
    std::vector<std::string> delivered;  // what R2's key procedures get afterwards
    bool close_answered;
    bool esc_polled;  // whether a poll of the key table still sees an Esc press
  };
  const Case cases[] = {
      {"Esc pressed and let go", {{560, In::kDown, vk::kEscape}, {640, In::kUp, vk::kEscape}}, 560, {}, false, false},
      {"Esc held past the message, then pressed again",
       {{560, In::kDown, vk::kEscape},
        {1200, In::kRepeat, vk::kEscape},
        {1230, In::kRepeat, vk::kEscape},
        {1300, In::kUp, vk::kEscape},
        {1500, In::kDown, vk::kEscape},
        {1550, In::kUp, vk::kEscape}},
       560,
       {"down 27", "up 27"},
       false,
       true},
      {"keys typed before Esc run afterwards, in order",
       {{100, In::kDown, vk::kRight}, {150, In::kUp, vk::kRight}, {300, In::kDown, vk::kEscape},
        {350, In::kUp, vk::kEscape}},
       300,
       {"down 39", "up 39"},
       false,
       false},
      {"Esc already waiting when the message comes",
       {{-1, In::kDown, vk::kEscape}, {-1, In::kUp, vk::kEscape}},
       0,
       {},
       false,
       false},
      {"the close box", {{2000, In::kClose, 0}}, 2000, {}, true, false},
      {"other keys wait out the message",
       {{500, In::kDown, vk::kRight}, {550, In::kUp, vk::kRight}, {800, In::kDown, 'A'}, {850, In::kUp, 'A'}},
       kMs,
       {"down 39", "up 39", "down 65", "up 65"},
       false,
       false},
  };

  e().R2.SetVisible(true);
  e().R2.SetFocus();
  std::vector<std::string> delivered;
  e().R2.KeyDown = [&](int& key, int) { delivered.push_back("down " + std::to_string(key)); };
  e().R2.KeyUp = [&](int& key, int) { delivered.push_back("up " + std::to_string(key)); };
  int close_answered = 0;
  e().QueryUnload = [&](bool& cancel) {
    ++close_answered;
    cancel = true;
  };
  platform::Runtime& rt = env_.rt();
  auto send = [&](const Input& in) {
    switch (in.what) {
      case In::kDown: rt.InjectKey(in.key, true, in.key); break;
      case In::kRepeat: rt.InjectKey(in.key, true, in.key, true); break;
      case In::kUp: rt.InjectKey(in.key, false); break;
      case In::kClose: rt.PostCloseRequest(); break;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delivered.clear();
    close_answered = 0;
    platform::GetAsyncKeyState(vk::kEscape);
    const std::int64_t t0 = env_.clock().NowMs();
    std::int64_t last = 0;
    for (const Input& in : c.input) {
      last = std::max(last, in.at);
      if (in.at < 0) {
        send(in);
      } else {
        env_.clock().At(t0 + in.at, [&, in] {
          EXPECT_TRUE(e().RHD.Visible() || in.at > c.shown_for) << "input at " << in.at;
          send(in);
        });
      }
    }
    lumeran::ShowMsg("Thi\xc9u File \xe2m thanh  9.wav", kMs);
    EXPECT_EQ(env_.clock().NowMs() - t0, c.shown_for);
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_FALSE(e().Rnen.Visible());
    EXPECT_TRUE(delivered.empty()) << "no event procedure runs while the message shows";
    // The rest of the learner's input comes in, and the program takes it.
    if (last > c.shown_for) env_.clock().Advance(last - c.shown_for);
    env_.Pump();
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(close_answered, c.close_answered ? 1 : 0);
    EXPECT_EQ((platform::GetAsyncKeyState(vk::kEscape) & 1) != 0, c.esc_polled);
  }
}

TEST_F(MessageBarTest, AMessageReplacesASentencePopupOnTheUsualBackground) {
  e().RHD.SetBackColor(0x750000);
  e().RHD.SetVisible(true);
  lumeran::ShowMsg("Loading Data...", 0);
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_EQ(e().RHD.BackColor(), panetest::kPopupBack);
}


// ---- the key help on the designed screens --------------------------------------------

// The tutor started on a designed screen: every key help at the top of the
// window shows whole (its lines, wrapped at the bar's width, all within its
// height) and ends above the panes' frames, so that the first line of the
// pane under it stays readable.
using testsupport::ScreenSize;

class KeyHelpOnScreen : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    env_->WriteEmptyMainDictionary();
    ASSERT_FALSE(env_->RunMain().ended);
  }
  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_P(KeyHelpOnScreen, ShowsWholeAboveThePanesFrames) {
  lumeran::FormE& f = lumeran::E();
  RichTextBox& bar = f.RDOS;
  struct Help {
    const char* name;
    RichTextBox* pane;
    int section;
    bool answers_shown;
  };
  const Help helps[] = {
      {"dictation", &f.Rviet, 1, false},   {"lesson", &f.R2, 1, false},         {"analysis", &f.R2, 5, false},
      {"reading list", &f.R1, 1, false},   {"word list", &f.Rchon, 2, false},   {"topic", &f.RVP2, 3, false},
      {"topic index", &f.RVP1, 3, false},  {"word order", &f.Rxep, 1, false},   {"listening", &f.RN2, 4, false},
      {"find the error", &f.Rsai, 10, false}, {"choice", &f.RABCD, 10, false}, {"fill-in", &f.RDT, 10, true},
      {"fill-in typing", &f.RDT, 10, false}, {"read-aloud", nullptr, 1, false},
  };
  // Where a pane and its frame stand once opened.
  lumeran::OpenPane(f.R1, f.Frame1);
  const double frame_top = f.Frame1.Top();
  const double pane_top = f.R1.Top();
  lumeran::ClosePane(f.R1, f.Frame1);
  const double normal_size = bar.FontSize();
  for (const Help& h : helps) {
    SCOPED_TRACE(h.name);
    G().CurSection = h.section;
    lumeran::SetAnswersShown(h.answers_shown);
    if (h.pane) {
      lumeran::ShowHelpRDOS(*h.pane);
    } else {
      lumeran::ShowReadAloudHelp();
    }
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Top(), 0);
    EXPECT_LE(bar.Top() + bar.Height(), frame_top);
    EXPECT_LT(bar.Top() + bar.Height(), pane_top);
    EXPECT_LE(bar.ContentHeight(), bar.Height());
    // Shrunk where it must be, not to a size no one can read.
    const std::optional<double> size = [&] {
      bar.SetSelStart(0);
      bar.SetSelLength(bar.Length());
      return bar.SelFontSize();
    }();
    ASSERT_TRUE(size.has_value());
    EXPECT_LE(*size, normal_size);
    EXPECT_GE(*size, 10.0);
    lumeran::ExitRDOS(f.R2);
    // Back at its normal place the bar has its normal size for the next text.
    EXPECT_EQ(bar.FontSize(), normal_size);
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, KeyHelpOnScreen,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768},
                                           ScreenSize{1920, 1080}));

}  // namespace
