// Leaving the tutor: Esc on a menu button and the close box, with the quit
// question and the run counter in record 6 of the settings file.
#include <gtest/gtest.h>

#include "core/data_files.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "main_window/quit.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/program_env.h"

namespace {

namespace vk = platform::vk;
using lumeran::E;
using lumeran::G;

class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteEmptyMainDictionary();
    // Record 6 holds something else before the run.
    platform::RecordFile kcu;
    kcu.Open(env.dir().ProgramPath("data.Kcu"), 4);
    kcu.PutLong(6, 99);
    kcu.Close();
    // Main must not end while starting; every test here then acts on a running program whose first
    // menu button is shown and focused, with record 6 still holding 99 so that any write of the
    // run counter shows.
    ASSERT_FALSE(env.RunMain().ended);
    E().but1.SetVisible(true);
    E().but1.SetFocus();
  }
  // The file is opened afresh on each call, so the value is the one on disk and not whatever the
  // program itself holds open.
  std::int32_t Record6() {
    platform::RecordFile kcu;
    kcu.Open(env.dir().ProgramPath("data.Kcu"), 4);
    return kcu.GetLong(6);
  }
  // Presses Esc on the focused button; true when the program ended.
  bool PressEsc() {
    // Quitting comes out of the key handler as a ProgramEnded exception; its status must be 0, and
    // the true/false result lets a test tell "ended" from "stayed".
    try {
      env.Key(vk::kEscape, 27);
    } catch (const platform::ProgramEnded& e) {
      EXPECT_EQ(e.status(), 0);
      return true;
    }
    return false;
  }
  testsupport::ProgramEnv env;
};

TEST_F(QuitTest, EscWhileASectionsFrameIsVisibleDoesNothing) {
  // Each frame is hidden again before the next, so only one section's frame is visible at each
  // press.
  for (platform::Frame* f : {&E().Frame1, &E().Frame2, &E().Frame3}) {
    f->SetVisible(true);
    EXPECT_FALSE(PressEsc());
    f->SetVisible(false);
  }
  // No dialog call at all means Esc was ignored before the quit question could be asked.
  EXPECT_TRUE(env.dialogs().calls.empty());
}

TEST_F(QuitTest, NoLeavesEverythingAsItWas) {
  env.dialogs().answers = {7};
  EXPECT_FALSE(PressEsc());
  ASSERT_EQ(env.dialogs().calls.size(), 1u);
  EXPECT_EQ(env.dialogs().calls[0].prompt, "Do you want to quit?");
  EXPECT_EQ(env.dialogs().calls[0].flags, 36);
  EXPECT_EQ(env.dialogs().calls[0].title, "LUMERAN 2.4");
  // After the single run in SetUp the counter is 2; declining keeps it in memory only, so record 6
  // still reads 99 and the settings file stays open.
  EXPECT_EQ(G().ExitCounter, 2);
  EXPECT_EQ(Record6(), 99);
  EXPECT_TRUE(env.rt().files().IsOpen(lumeran::kFileKcu));
}

TEST_F(QuitTest, YesWritesTheRunCounterAndEndsWithEveryFileClosed) {
  env.dialogs().answers = {6};
  EXPECT_TRUE(PressEsc());
  for (int n = 1; n <= 14; ++n) EXPECT_FALSE(env.rt().files().IsOpen(n));
  // The counter of 2 from SetUp is stepped to 3 before it is written.
  EXPECT_EQ(Record6(), 3);
}

TEST_F(QuitTest, TheRunCounterStepsWithinTwoToNineteenAndRestartsAtOneOutside) {
  struct Case {
    std::int32_t before, written;
  };
  // Worked cases: 2 gives 3 and 19 gives 20, while 20, 25, 1, 0 and -4 all restart at 1.
  for (const Case& c : {Case{2, 3}, Case{19, 20}, Case{20, 1}, Case{25, 1}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
    G().ExitCounter = c.before;
    env.dialogs().answers = {6};
    EXPECT_THROW(lumeran::ExitChuongTrinh(), platform::ProgramEnded);
    EXPECT_EQ(Record6(), c.written) << c.before;
    // Quitting closed the files, so the next case needs them reopened before it can write record
    // 6.
    lumeran::OpenDataFiles();  // reopened for the next case
  }
}

TEST_F(QuitTest, AFailedWriteOfTheRunCounterStillQuits) {
  // With the settings file closed first, the write cannot land: the record keeps 99, yet the
  // program still ends.
  env.rt().files().Close(lumeran::kFileKcu);
  env.dialogs().answers = {6};
  EXPECT_TRUE(PressEsc());
  EXPECT_EQ(Record6(), 99);
}

TEST_F(QuitTest, TheCloseBoxWithASectionOpenClosesWithoutAskingOrTouchingTheSettings) {
  E().Frame2.SetVisible(true);
  const std::string before = env.dir().Read("data.Kcu");
  // close() only queues the request; the quit runs inside Pump, which is where the exception is
  // thrown.
  E().widget()->close();  // the close box: the request waits in the queue
  EXPECT_THROW(env.Pump(), platform::ProgramEnded);
  EXPECT_TRUE(env.dialogs().calls.empty());
  EXPECT_EQ(env.dir().Read("data.Kcu"), before);
}

TEST_F(QuitTest, TheCloseBoxWithoutASectionAsksAndNoKeepsTheWindow) {
  // The first close uses the first queued answer and keeps the window; the second uses the next
  // answer and ends the program, and only then is record 6 written.
  env.dialogs().answers = {7, 6};
  E().widget()->close();
  env.Pump();
  EXPECT_TRUE(E().widget()->isVisible());
  EXPECT_EQ(Record6(), 99);
  E().widget()->close();
  EXPECT_THROW(env.Pump(), platform::ProgramEnded);
  EXPECT_EQ(env.dialogs().calls.size(), 2u);
  EXPECT_EQ(Record6(), 3);
}

TEST_F(QuitTest, TheDefaultAnswerChoosesTheFlags) {
  env.dialogs().answers = {6, 7};
  // The two calls differ only in their default-answer text, which alone changes the flags; each
  // return value follows its queued answer.
  EXPECT_TRUE(lumeran::AskYesNo("Xoa tu vung  3 khong?", "No"));
  EXPECT_FALSE(lumeran::AskYesNo("Do you want to quit?", "YES"));
  EXPECT_EQ(env.dialogs().calls[0].flags, 292);
  EXPECT_EQ(env.dialogs().calls[1].flags, 36);
}

}  // namespace
