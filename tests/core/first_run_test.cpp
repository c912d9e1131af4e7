// The first-run set-up: without the marker "\Yes1" the tutor creates it
// before anything else happens, tells the learner where the README is,
// starts the folder's set-up helpers when there are any (the second after
// asking the learner to confirm it and start the tutor again) and ends
// before a window exists; with the marker nothing happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/first_run.h"
#include "core/program.h"
#include "platform/files.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;

const Bytes kReadmeHint =
    "Neu chuong trinh bi loi thi xem muc <Huong dan cach hoc> Hoac doc file README trong thu muc: ";
const Bytes kConfirm = "Xin nhan muc YES trong chuong trinh duoi day. Sau do chay lai chuong trinh LUMERAN:";

// Notes each program started in a log shared with the message boxes:
// "start:<name>:<window style>:" and whether the marker existed then.
class OrderedLauncher : public testsupport::FakeLauncher {
 public:
  OrderedLauncher(testsupport::ProgramEnv& env, std::vector<std::string>& log) : env_(env), log_(log) {}
  void Start(const Bytes& path, int style) override {
    FakeLauncher::Start(path, style);
    const std::string name = path.substr(path.rfind('\\') + 1);
    const bool marker = std::filesystem::exists(std::filesystem::path(env_.dir().path()) / "Yes1");
    log_.push_back("start:" + name + ":" + std::to_string(style) + (marker ? ":marked" : ":unmarked"));
  }

 private:
  testsupport::ProgramEnv& env_;
  std::vector<std::string>& log_;
};

class FirstRunTest : public ::testing::Test {
 protected:
  FirstRunTest() {
    // A folder where the tutor has never run.
    std::filesystem::remove(Marker());
    env_.WriteEmptyMainDictionary();
    auto launcher = std::make_unique<OrderedLauncher>(env_, log_);
    launcher_ = launcher.get();
    env_.rt().SetLauncher(std::move(launcher));
  }
  std::filesystem::path Marker() { return std::filesystem::path(env_.dir().path()) / "Yes1"; }
  testsupport::ProgramEnv env_;
  std::vector<std::string> log_;
  OrderedLauncher* launcher_ = nullptr;
};

TEST_F(FirstRunTest, WithoutTheMarkerItIsCreatedTheReadmeHintShownAndTheProgramEnds) {
  const auto outcome = env_.RunMain();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  // The marker exists, empty.
  ASSERT_TRUE(std::filesystem::is_regular_file(Marker()));
  EXPECT_EQ(std::filesystem::file_size(Marker()), 0u);
  // One box, OK only, with no title of its own, naming the folder.
  ASSERT_EQ(env_.dialogs().calls.size(), 1u);
  EXPECT_EQ(env_.dialogs().calls[0].prompt, kReadmeHint + env_.dir().path());
  EXPECT_EQ(env_.dialogs().calls[0].flags, 0);
  EXPECT_EQ(env_.dialogs().calls[0].title, "");
  // Nothing was started, no window was made, and only the marker was added
  // to the folder.
  EXPECT_TRUE(launcher_->started.empty());
  EXPECT_FALSE(lumeran::Program::Current().HasForm());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(env_.dir().path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Yes1", "data.mtd", "datatu.txt"}));

  // The next start goes past the set-up.
  env_.dialogs().calls.clear();
  lumeran::FirstRunSetup();
  EXPECT_TRUE(env_.dialogs().calls.empty());
}

TEST_F(FirstRunTest, TheFoldersHelpersStartAfterTheMarkerTheSecondOnceTheLearnerWasAsked) {
  env_.dir().Write("s1", "#!/bin/sh\n");
  env_.dir().Write("s3", "#!/bin/sh\n");
  // Each box notes itself in the same log as the starts.
  struct LoggingDialogs : testsupport::ScriptedDialogs {
    std::vector<std::string>* log = nullptr;
    int MsgBox(const Bytes& prompt, int flags, const Bytes& title) override {
      log->push_back(prompt.rfind(kConfirm, 0) == 0 ? "box:confirm" : prompt.rfind(kReadmeHint, 0) == 0 ? "box:readme" : "box:?");
      return ScriptedDialogs::MsgBox(prompt, flags, title);
    }
  };
  auto dialogs = std::make_unique<LoggingDialogs>();
  dialogs->log = &log_;
  LoggingDialogs* boxes = dialogs.get();
  env_.rt().SetDialogs(std::move(dialogs));

  const auto outcome = env_.RunMain();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"start:s1:2:marked", "box:readme", "box:confirm", "start:s3:4:marked"}));
  ASSERT_EQ(boxes->calls.size(), 2u);
  EXPECT_EQ(boxes->calls[0].prompt, kReadmeHint + env_.dir().path());
  EXPECT_EQ(boxes->calls[1].prompt, kConfirm);
  for (const auto& c : boxes->calls) {
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.title, "");
  }
  ASSERT_EQ(launcher_->started.size(), 2u);
  EXPECT_EQ(launcher_->started[0].first, env_.dir().ProgramPath("s1"));
  EXPECT_EQ(launcher_->started[1].first, env_.dir().ProgramPath("s3"));
  EXPECT_FALSE(lumeran::Program::Current().HasForm());
}

TEST_F(FirstRunTest, OnlyTheFirstHelperStartsWithoutAskingTheLearner) {
  env_.dir().Write("s1", "#!/bin/sh\n");
  EXPECT_TRUE(env_.RunMain().ended);
  EXPECT_EQ(log_, (std::vector<std::string>{"start:s1:2:marked"}));
  ASSERT_EQ(env_.dialogs().calls.size(), 1u);
  EXPECT_EQ(env_.dialogs().calls[0].prompt, kReadmeHint + env_.dir().path());
}

TEST_F(FirstRunTest, WithTheMarkerNothingHappensAndTheStartUpGoesOn) {
  env_.dir().Write("Yes1", "");
  env_.dir().Write("s1", "#!/bin/sh\n");
  env_.dir().Write("s3", "#!/bin/sh\n");
  EXPECT_FALSE(env_.RunMain().ended);
  EXPECT_TRUE(env_.dialogs().calls.empty());
  EXPECT_TRUE(launcher_->started.empty());
  EXPECT_TRUE(lumeran::Program::Current().HasForm());
}

}  // namespace
