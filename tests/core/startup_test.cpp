// Start-up: the figures every screen gives, the caption, the pointer, the
// settings read at the end of the loads, the refusal to start without the
// main dictionary, and one tutor per data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/button_layout.h"
#include "core/program.h"
#include "core/startup.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "support/folder_holder.h"
#include "support/program_env.h"

namespace {

using lumeran::G;

struct ScreenCase {
  const char* name;
  double width_twips, height_twips;
  std::int32_t screen_h;
  int button_font, base_font, pane_pct, pad;
  std::int32_t text_h, text_top, text_w, text_left, move_tolerance, rhd_w, rhd_h, pane_width;
  QPoint pointer;
};

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTable, MainDerivesTheLayoutFiguresFromTheScreen) {
  const ScreenCase& c = GetParam();
  testsupport::ProgramEnv env;
  platform::screen::SetSizeForTesting(c.width_twips, c.height_twips);
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  const lumeran::Globals& g = G();
  EXPECT_EQ(g.ScreenH, c.screen_h);
  EXPECT_EQ(g.ButtonFontSize, c.button_font);
  EXPECT_EQ(g.BaseFontSize, c.base_font);
  EXPECT_EQ(g.PaneWidthPct, c.pane_pct);
  EXPECT_EQ(g.TextAreaH, c.text_h);
  EXPECT_EQ(g.TextAreaTop, c.text_top);
  EXPECT_EQ(g.TextAreaW, c.text_w);
  EXPECT_EQ(g.TextAreaLeft, c.text_left);
  EXPECT_EQ(g.MoveTolerance, c.move_tolerance);
  EXPECT_EQ(g.RhdW, c.rhd_w);
  EXPECT_EQ(g.RhdH, c.rhd_h);
  EXPECT_EQ(g.PaneWidth, c.pane_width);
  // The caption and the title of the quit question start with the tier's
  // blanks.
  const std::string padded = std::string(static_cast<std::size_t>(c.pad), ' ') + "LUMERAN 2.4";
  EXPECT_EQ(lumeran::E().Caption(), padded);
  EXPECT_EQ(g.AppTitle, padded);
  // The pointer went to the corner first and ends on the first button.
  const auto& moves = env.rt().CursorHistory();
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves.front(), QPoint(0, 0));
  EXPECT_EQ(moves.back(), c.pointer);
  // Both busy flags are down at the end.
  EXPECT_FALSE(g.DictationBusy);
  EXPECT_FALSE(lumeran::E().waitkd.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTable,
    ::testing::Values(
        ScreenCase{"s1024x768", 15360, 11520, 11174, 13, 20, 76, 110, 8939, 1118, 11674, 1843, 1280, 5120, 2560,
                   11981, {480, 240}},
        ScreenCase{"s800x600", 12000, 9000, 8730, 10, 15, 85, 80, 6984, 873, 10200, 900, 1000, 4000, 2000, 10440,
                   {388, 190}},
        ScreenCase{"below_middle_tier", 11999, 9000, 8730, 9, 13, 75, 50, 6984, 873, 8999, 1500, 999, 3999, 1999,
                   9239, {305, 160}},
        ScreenCase{"top_of_middle_tier", 12004, 9000, 8730, 10, 15, 85, 80, 6984, 873, 10203, 900, 1000, 4001,
                   2000, 10443, {388, 190}},
        ScreenCase{"bottom_of_top_tier", 12005, 9000, 8730, 13, 20, 76, 110, 6984, 873, 9124, 1440, 1000, 4001, 2000,
                   9364, {480, 240}},
        // Wider than 4,300 pixels: values that once lived in 16 bits.
        ScreenCase{"s5120x2880", 76800, 43200, 41904, 13, 20, 76, 110, 33523, 4190, 58368, 9216, 6400, 25600,
                   12800, 59904, {480, 240}}),
    [](const ::testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.name); });

TEST(Startup, WideScreensLayTheButtonColumnsWithoutOverflow) {
  testsupport::ProgramEnv env;
  G().ScreenW = 76800;
  G().ScreenH = 41904;
  lumeran::LayoutButtons();
  const lumeran::Globals& g = G();
  EXPECT_EQ(g.LayGap, 768);
  EXPECT_EQ(g.LayBtnW, 19968);
  EXPECT_EQ(g.LayLeft, 18048);
  // Left of the right column: the first column's right edge plus a gap.
  EXPECT_EQ(g.LayLeft2, 18048 + 19968 + 768);
  EXPECT_DOUBLE_EQ(lumeran::E().but10.Left(), g.LayLeft2);
  EXPECT_DOUBLE_EQ(lumeran::E().but18.Top(), lumeran::E().but9.Top());
}

TEST(Startup, ButtonColumnsOnA1024By768Screen) {
  testsupport::ProgramEnv env;
  G().ScreenW = 15360;
  G().ScreenH = 11174;
  lumeran::LayoutButtons();
  const lumeran::Globals& g = G();
  EXPECT_EQ(g.LayGap, 154);
  EXPECT_EQ(g.LayBtnH, 447);
  EXPECT_EQ(g.LayBtnW, 3993);
  EXPECT_EQ(g.LayTop, 3128);
  EXPECT_EQ(g.LayLeft, 3610);
  EXPECT_EQ(g.LayPitch, 670);
  auto& e = lumeran::E();
  EXPECT_DOUBLE_EQ(e.but9.Top(), 3128 + 8 * 670);
  EXPECT_DOUBLE_EQ(e.but10.Top(), e.but1.Top());
  EXPECT_EQ(e.but10.TabIndex(), 10);
}

TEST(Startup, TheSecondPictureSetIsTakenInAboutOneStartOfThree) {
  testsupport::ProgramEnv env;
  auto& e = lumeran::E();
  const QPixmap set1_left = e.but16.DownPicture(), set1_right = e.but17.DownPicture();
  const qint64 set2_left = e.but14.DownPicture().cacheKey();
  ASSERT_NE(set1_left.cacheKey(), set2_left);
  int second = 0;
  const int starts = 3000;
  for (int i = 0; i < starts; ++i) {
    env.clock().Advance(1000 + i % 7);  // every start reads another clock value
    e.but16.SetDownPicture(set1_left);
    e.but17.SetDownPicture(set1_right);
    lumeran::PickButtonSkin();
    if (e.but1.Picture().cacheKey() == set2_left) ++second;
  }
  EXPECT_NEAR(static_cast<double>(second) / starts, 36.0 / 110.0, 0.03);
}

TEST(Startup, EveryButtonOfAColumnShowsItsColumnsIdleFace) {
  testsupport::ProgramEnv env;
  lumeran::PickButtonSkin();
  auto& e = lumeran::E();
  const qint64 left = e.but1.Picture().cacheKey();
  const qint64 right = e.but18.Picture().cacheKey();
  EXPECT_NE(left, right);
  EXPECT_EQ(left, e.but16.DownPicture().cacheKey());
  EXPECT_EQ(right, e.but17.DownPicture().cacheKey());
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(e.But(n).Picture().cacheKey(), left) << n;
  for (int n = 10; n <= 18; ++n) EXPECT_EQ(e.But(n).Picture().cacheKey(), right) << n;
}

TEST(Startup, WithoutTheMainDictionaryNothingIsCreatedAndTheProgramEndsWithAnError) {
  for (const char* present : {"", "datatu.txt", "data.mtd"}) {
    testsupport::ProgramEnv env;
    if (*present) env.dir().Write(present, "");
    const auto outcome = env.RunMain();
    EXPECT_TRUE(outcome.ended) << present;
    EXPECT_NE(outcome.status, 0);
    ASSERT_EQ(env.dialogs().calls.size(), 1u);
    const std::string& msg = env.dialogs().calls[0].prompt;
    EXPECT_NE(msg.find(env.dir().path()), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::string(present) == "datatu.txt" ? "data.mtd" : "datatu.txt"), std::string::npos) << msg;
    // Only what the test itself wrote is in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.dir().path())) files += entry.path().filename() != "Yes1";
    EXPECT_EQ(files, *present ? 1 : 0);
    EXPECT_FALSE(lumeran::Program::Current().HasForm());  // the window was never shown
  }
}

// What a start could change in a folder: each entry with its size and the
// time of its last change, and the folder's own.
std::vector<std::string> FolderState(const std::string& folder) {
  namespace fs = std::filesystem;
  auto stamp = [](const fs::path& p) { return std::to_string(fs::last_write_time(p).time_since_epoch().count()); };
  std::vector<std::string> out{"folder " + stamp(folder)};
  for (const auto& entry : fs::directory_iterator(folder))
    out.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size()) + " " + stamp(entry.path()));
  std::sort(out.begin() + 1, out.end());
  return out;
}

TEST(Startup, ASecondTutorInAFolderThatATutorHoldsSaysSoAndTouchesNothing) {
  namespace fs = std::filesystem;
  for (const bool set_up : {true, false}) {
    SCOPED_TRACE(set_up ? "a folder set up before" : "a first start");
    testsupport::ProgramEnv env;
    if (!set_up) fs::remove(env.dir().path() + "/Yes1");
    env.WriteEmptyMainDictionary();
    env.dir().Write("data.c", std::string(24, 'w'));
    // The running tutor may be replacing its word list right now.
    const std::string temporary = env.dir().path() + "/data.c.tmp-Ab12cd";
    env.dir().Write("data.c.tmp-Ab12cd", "the new list");
    {
      testsupport::FolderHolder other(env.dir().path());
      const std::vector<std::string> before = FolderState(env.dir().path());
      const auto outcome = env.RunMain();
      EXPECT_TRUE(outcome.ended);
      EXPECT_EQ(outcome.status, 1);
      ASSERT_EQ(env.dialogs().calls.size(), 1u);
      const std::string& message = env.dialogs().calls[0].prompt;
      EXPECT_NE(message.find("already running"), std::string::npos) << message;
      EXPECT_NE(message.find(env.dir().path()), std::string::npos) << message;
      EXPECT_EQ(FolderState(env.dir().path()), before) << "nothing created, removed or written";
      EXPECT_FALSE(lumeran::Program::Current().HasForm());
      other.Kill();  // the running tutor ends as a crash ends it
    }
    // The folder is free again; this run holds it and takes away what the
    // killed tutor's rewrite left, and nothing else.
    env.dialogs().calls.clear();
    const auto next = env.RunMain();
    EXPECT_EQ(next.ended, !set_up) << "a first start ends after its set-up";
    EXPECT_EQ(next.status, 0);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(env.dir().Read("data.c"), std::string(24, 'w'));
    EXPECT_TRUE(fs::exists(env.dir().path() + "/Yes1"));
  }
}

// The boxes of a start that ends name the folder as the system spells it,
// Vietnamese letters included (those the pane code page has and those it
// lacks), with the system's separator.
TEST(Startup, TheBoxesOfAStartThatEndsNameAVietnameseFolderAsTheSystemSpellsIt) {
  namespace fs = std::filesystem;
  for (const std::string sub : {"T\u00e0i li\u1ec7u/d3", "\u1ea2nh \u1ee8ng d\u1ee5ng"}) {
    SCOPED_TRACE(sub);
    for (const bool running : {true, false}) {
      testsupport::ProgramEnv env;
      const fs::path folder = fs::path(env.dir().path()) / sub;
      fs::create_directories(folder);
      fs::current_path(folder);
      std::ofstream(folder / "Yes1");
      if (running) {
        std::ofstream(folder / "datatu.txt");
        std::ofstream(folder / "data.mtd");
      }
      std::unique_ptr<testsupport::FolderHolder> other;
      if (running) other = std::make_unique<testsupport::FolderHolder>(folder.string());
      const auto outcome = env.RunMain();
      EXPECT_TRUE(outcome.ended);
      ASSERT_EQ(env.dialogs().calls.size(), 1u);
      const std::string& shown = env.dialogs().calls[0].shown;
      EXPECT_NE(shown.find(running ? "already running" : "is missing"), std::string::npos) << shown;
      EXPECT_NE(shown.find(" " + folder.string() + ".\r\n"), std::string::npos) << shown;
      fs::current_path(env.dir().path());
    }
  }
}

TEST(Startup, TheSettingsAreReadAtTheEndOfTheLoads) {
  struct Case {
    bool write_kcu;
    std::int32_t sound, level;
    int rate;
  };
  for (const Case& c : {Case{true, 1, 10, 230}, Case{true, 0, 1, 50}, Case{false, 0, 0, 30}}) {
    testsupport::ProgramEnv env;
    env.WriteEmptyMainDictionary();
    if (c.write_kcu) {
      platform::RecordFile kcu;
      kcu.Open(env.dir().ProgramPath("data.Kcu"), 4);
      kcu.PutLong(2, c.sound);
      kcu.PutLong(4, c.level);
      kcu.Close();
    }
    ASSERT_FALSE(env.RunMain().ended);
    EXPECT_EQ(G().SoundOn, c.sound);
    EXPECT_EQ(G().SpeechSpeed, c.level);
    EXPECT_EQ(env.speech().Speed(), c.rate);
    EXPECT_EQ(G().ExitCounter, 2);
    // A missing settings file is created empty.
    EXPECT_TRUE(std::filesystem::exists(env.dir().path() + "/data.Kcu"));
    if (!c.write_kcu) {
      EXPECT_EQ(std::filesystem::file_size(env.dir().path() + "/data.Kcu"), 0u);
    }
  }
}

TEST(Startup, TheVoiceProbeSelectsTheLastVoice) {
  for (int voices : {1, 3, 10, 100}) {
    testsupport::ProgramEnv env(1024, 768, voices);
    env.WriteEmptyMainDictionary();
    ASSERT_FALSE(env.RunMain().ended);
    EXPECT_EQ(G().VoiceCount, voices);
    EXPECT_EQ(G().VoiceIndex, voices);
    EXPECT_EQ(env.speech().SelectedVoice(), voices);
  }
  testsupport::ProgramEnv none(1024, 768, 0);
  none.WriteEmptyMainDictionary();
  EXPECT_FALSE(none.RunMain().ended);  // a machine without voices still starts
  EXPECT_EQ(G().VoiceCount, 1);
}

// The learner's own files are made when missing; missing content is not
// (an empty file in their place would only hide what is missing), and the
// loaders make none of theirs either.
TEST(Startup, TheFourteenDataFilesAreOpenedAndOnlyTheLearnersOwnAreCreated) {
  testsupport::ProgramEnv env;
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  for (const char* name : {"data.Kcu", "data.c"})
    EXPECT_TRUE(std::filesystem::exists(env.dir().path() + "/" + name)) << name;
  for (const char* name : {"data.vt", "data.av", "data.avt", "datavp.vt", "datavp.n", "dataD.av", "data.vbt", "data.bt",
                           "datasp.vt", "datasp.av", "dataPt.vt", "dataPt.v", "data.Muc", "dataD.vt"})
    EXPECT_FALSE(std::filesystem::exists(env.dir().path() + "/" + name)) << name;
  for (int n = 1; n <= 14; ++n) EXPECT_TRUE(env.rt().files().IsOpen(n)) << n;
}

TEST(Startup, PanesAreParkedBelowTheVisibleAreaWithTheirFonts) {
  testsupport::ProgramEnv env;
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  auto& e = lumeran::E();
  EXPECT_DOUBLE_EQ(e.R1.Top(), 11174 + 300);
  EXPECT_DOUBLE_EQ(e.R1.Left(), 15360 + 2);
  EXPECT_DOUBLE_EQ(e.RVP1.Left(), e.R1.Left());
  EXPECT_DOUBLE_EQ(e.Rxep.Top(), e.R1.Top());
  EXPECT_DOUBLE_EQ(e.Rnen3.Top(), 11174 + 100);
  EXPECT_EQ(e.RHD.FontSize(), 19);
  EXPECT_EQ(e.RAmthanh.FontSize(), 25);
  EXPECT_EQ(e.Rxep.FontSize(), 22);
  EXPECT_EQ(e.FontName(), "x1");
  EXPECT_EQ(e.FontSize(), 19);
  EXPECT_EQ(e.RHD.BackColor(), static_cast<platform::Color>(0x80000013));
  EXPECT_EQ(G().PaneBackColor, static_cast<platform::Color>(0x80000013));
  EXPECT_TRUE(e.RTD.FontBold());
  EXPECT_EQ(e.but1.FontName(), "Vni-centur");
  EXPECT_EQ(e.but18.FontSize(), 13);
  EXPECT_TRUE(e.Frame1.Caption().empty());
  EXPECT_TRUE(e.Visible());
  // The window fills the screen's width and 97 % of its height.
  EXPECT_DOUBLE_EQ(e.Width(), 15360);
  EXPECT_DOUBLE_EQ(e.Height(), 11174);
  EXPECT_DOUBLE_EQ(e.Im1.Width(), 15360);
}

TEST(Startup, OnlyTheFillInAndWordOrderPanesTakeEditsOfTheirOwn) {
  testsupport::ProgramEnv env;
  env.WriteEmptyMainDictionary();
  ASSERT_FALSE(env.RunMain().ended);
  auto& e = lumeran::E();
  for (platform::RichTextBox* p : {&e.R1, &e.R2, &e.Rchon, &e.RVP1, &e.RVP2, &e.RN1, &e.RN2, &e.Rviet, &e.RABCD,
                                   &e.Rsai, &e.RHD, &e.RHDBT, &e.RTD, &e.RDOS, &e.RAmthanh, &e.Rcachhoc, &e.Rnen,
                                   &e.Rnen2, &e.Rnen3})
    EXPECT_EQ(p->Edits(), platform::kEditNone) << p->Name();
  EXPECT_EQ(e.RDT.Edits(), platform::kEditBackspace);
  EXPECT_EQ(e.Rxep.Edits(), platform::kEditSpace);
}

}  // namespace
