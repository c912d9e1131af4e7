// The first-run set-up: without the marker "\Yes1" the tutor creates it
// (empty) before anything else is shown, tells the learner where the README
// is, checks that speech works and says what to install when it does not,
// and ends before a window exists. It never starts a program and never sends
// a key. With the marker nothing happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/first_run.h"
#include "core/program.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using lumeran::Bytes;

// Prompt of the first box; the tests append the folder path, so the box must end with exactly
// env_.dir().path().
const Bytes kReadmeHint =
    "Neu chuong trinh bi loi thi xem muc <Huong dan cach hoc> Hoac doc file README trong thu muc: ";
// Prompt of the second box, expected only when the speech engine does not start; it is compared
// whole.
const Bytes kNoSpeech = "Khong tim thay bo doc espeak-ng. Hay cai dat goi espeak-ng roi chay lai chuong trinh LUMERAN.";

// Each box notes whether the marker existed (and its size) when it was shown.
struct MarkerWatchingDialogs : testsupport::ScriptedDialogs {
  // Set by the fixture before the dialogs are handed to the runtime; checked again at every box.
  fs::path marker;
  // One entry per box, in the order shown: "missing", or "empty:" followed by std::to_string of
  // whether the size is zero, so "empty:1" means it existed and was empty.
  std::vector<std::string> marker_then;
  // The marker is checked before delegating, so the entry shows its state at the moment the box
  // appears; ScriptedDialogs then records the call the tests read from calls.
  int MsgBox(const Bytes& prompt, int flags, const Bytes& title) override {
    marker_then.push_back(fs::exists(marker) ? "empty:" + std::to_string(fs::file_size(marker) == 0) : "missing");
    return ScriptedDialogs::MsgBox(prompt, flags, title);
  }
  int MsgBoxNaming(const Bytes& before, const std::string& name, const Bytes& after, int flags,
                   const Bytes& title) override {
    marker_then.push_back(fs::exists(marker) ? "empty:" + std::to_string(fs::file_size(marker) == 0) : "missing");
    return ScriptedDialogs::MsgBoxNaming(before, name, after, flags, title);
  }
};

class FirstRunTest : public ::testing::Test {
 protected:
  // env_ is declared before boxes_ and launcher_, so it is already built when this body runs.
  FirstRunTest() {
    // A folder where the tutor has never run.
    fs::remove(Marker());
    // The raw pointer is taken before std::move, which leaves the unique_ptr empty; it stays valid
    // while env_'s runtime owns the object.
    auto dialogs = std::make_unique<MarkerWatchingDialogs>();
    dialogs->marker = Marker();
    boxes_ = dialogs.get();
    env_.rt().SetDialogs(std::move(dialogs));
    auto launcher = std::make_unique<testsupport::FakeLauncher>();
    launcher_ = launcher.get();
    env_.rt().SetLauncher(std::move(launcher));
  }
  fs::path Marker() { return fs::path(env_.dir().path()) / "Yes1"; }
  // Sorted, because directory_iteration order is unspecified; only the top level of the folder is
  // listed.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env_.dir().path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Nothing started, no key sent or held, no window made.
  void ExpectNothingStartedOrSent() {
    EXPECT_TRUE(launcher_->started.empty());
    // No key events are left queued in the runtime.
    EXPECT_EQ(env_.rt().PendingCount(), 0u);
    // Each of these virtual keys must read as not held.
    for (int vk : {platform::vk::kMenu, platform::vk::kReturn, 70, 73, 83, 115})
      EXPECT_EQ(platform::GetAsyncKeyState(vk), 0) << vk;
    EXPECT_FALSE(lumeran::Program::Current().HasForm());
  }
  testsupport::ProgramEnv env_;
  MarkerWatchingDialogs* boxes_ = nullptr;
  testsupport::FakeLauncher* launcher_ = nullptr;
};

// name becomes the suffix of the test's name; told_to_install means the second box is expected.
struct SpeechCase {
  const char* name;
  bool starts;
  bool told_to_install;
};

class FirstRunSpeech : public FirstRunTest, public ::testing::WithParamInterface<SpeechCase> {};

TEST_P(FirstRunSpeech, TheMarkerComesFirstThenTheReadmeHintThenTheSpeechCheckAndTheEnd) {
  const SpeechCase& c = GetParam();
  // Writes data.mtd and datatu.txt, which is why they appear beside Yes1 in Names().
  env_.WriteEmptyMainDictionary();
  env_.engine().SetStarts(c.starts);
  const auto outcome = env_.RunMain();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);

  // Exactly one box when speech works, two when it does not.
  ASSERT_EQ(boxes_->calls.size(), c.told_to_install ? 2u : 1u);
  EXPECT_EQ(boxes_->calls[0].prompt, kReadmeHint + env_.dir().path());
  if (c.told_to_install) EXPECT_EQ(boxes_->calls[1].prompt, kNoSpeech);
  for (const auto& box : boxes_->calls) {
    EXPECT_EQ(box.flags, 0) << "OK only";
    EXPECT_EQ(box.title, "") << "no title of its own";
  }
  // The marker existed, empty, before the first box.
  for (const std::string& m : boxes_->marker_then) EXPECT_EQ(m, "empty:1");
  ASSERT_TRUE(fs::is_regular_file(Marker()));
  EXPECT_EQ(fs::file_size(Marker()), 0u);
  // Nothing besides the marker is created by the set-up.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Yes1", "data.mtd", "datatu.txt"}));
  ExpectNothingStartedOrSent();
  EXPECT_FALSE(env_.rt().files().IsOpen(lumeran::kFileLoader)) << "the marker's file is closed";

  // The next start goes past the set-up and runs.
  boxes_->calls.clear();
  // With the marker now present, the set-up is skipped: the run does not end, no box is shown, and
  // a window exists.
  env_.engine().SetStarts(true);
  EXPECT_FALSE(env_.RunMain().ended);
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_TRUE(lumeran::Program::Current().HasForm());
}

INSTANTIATE_TEST_SUITE_P(Speech, FirstRunSpeech,
                         ::testing::Values(SpeechCase{"speech_works", true, false},
                                           SpeechCase{"engine_does_not_start", false, true}),
                         [](const ::testing::TestParamInfo<SpeechCase>& i) { return std::string(i.param.name); });

// Start fails with zero voices, and SetStarts(false) makes it fail even with voices.
TEST_F(FirstRunTest, AnEngineWithoutVoicesCountsAsMissing) {
  platform::FakeSpeechEngine none(0);
  EXPECT_FALSE(none.Start());
  platform::FakeSpeechEngine some(3);
  EXPECT_TRUE(some.Start());
  some.SetStarts(false);
  EXPECT_FALSE(some.Start());
}

// The first run makes only the marker even without dictionary files; the second run, past the
// set-up, ends with a nonzero status because datatu.txt is missing.
TEST_F(FirstRunTest, InAnEmptyFolderOnlyTheMarkerIsMadeAndTheNextStartMissesTheDictionary) {
  ASSERT_TRUE(Names().empty());
  const auto first = env_.RunMain();
  EXPECT_TRUE(first.ended);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Yes1"}));
  ASSERT_GE(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].prompt, kReadmeHint + env_.dir().path());
  ExpectNothingStartedOrSent();

  boxes_->calls.clear();
  const auto second = env_.RunMain();
  EXPECT_TRUE(second.ended);
  EXPECT_NE(second.status, 0);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_NE(boxes_->calls[0].prompt.find("datatu.txt is missing"), Bytes::npos) << boxes_->calls[0].prompt;
  EXPECT_EQ(Names(), (std::vector<std::string>{"Yes1"})) << "nothing more is created";
  ExpectNothingStartedOrSent();
}

// The engine is set not to start, yet no box appears: the speech check belongs to the set-up only.
TEST_F(FirstRunTest, WithTheMarkerNothingHappensAndTheStartUpGoesOn) {
  env_.dir().Write("Yes1", "");
  env_.WriteEmptyMainDictionary();
  // Programs lying in the folder are never started.
  env_.dir().Write("s1", "#!/bin/sh\n");
  env_.dir().Write("s3", "#!/bin/sh\n");
  env_.engine().SetStarts(false);
  EXPECT_FALSE(env_.RunMain().ended);
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_TRUE(launcher_->started.empty());
  EXPECT_TRUE(lumeran::Program::Current().HasForm());
}

// Without the marker but with scripts and executables named s1 and s3, the set-up still starts
// none of them; the single box is the README hint alone.
TEST_F(FirstRunTest, ProgramsLyingInTheFolderAreNeverStarted) {
  env_.WriteEmptyMainDictionary();
  env_.dir().Write("s1", "#!/bin/sh\n");
  env_.dir().Write("s3", "#!/bin/sh\n");
  env_.dir().Write("s1.exe", "");
  env_.dir().Write("s3.exe", "");
  EXPECT_TRUE(env_.RunMain().ended);
  ExpectNothingStartedOrSent();
  EXPECT_EQ(boxes_->calls.size(), 1u);
}

}  // namespace
