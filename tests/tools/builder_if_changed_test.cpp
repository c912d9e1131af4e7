// --if-changed: a folder built from the same sources, word lists, options and
// builder is left alone; any change rebuilds it. And the command's exit
// statuses and messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "lib/build.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::ReadFile;

class IfChanged : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(buildertest::SmallFixtureDir(), src(), fs::copy_options::recursive);
    tmp_.Write("tool", "builder v1");
  }
  fs::path src() const { return fs::path(tmp_.path()) / "src"; }
  fs::path out() const { return fs::path(tmp_.path()) / "data"; }
  builder::BuildResult Run(builder::Size size = builder::Size::kTiny) {
    builder::BuildOptions o;
    o.source_dir = src();
    o.out_dir = out();
    o.size = size;
    o.partial = true;  // the dictionaries only
    o.if_changed = true;
    o.tool_binary = fs::path(tmp_.path()) / "tool";
    builder::BuildResult r = builder::Build(o);
    EXPECT_TRUE(r.ok);
    return r;
  }
  testsupport::TempDir tmp_;
};

TEST_F(IfChanged, SkipsOnlyWhileNothingChanged) {
  EXPECT_FALSE(Run().skipped);
  EXPECT_TRUE(Run().skipped);

  // A source changes: rebuilt, with the change.
  tmp_.Write("src/dict/main.tsv", tmp_.Read("src/dict/main.tsv") + "zebra\tngựa vằn\n");
  EXPECT_FALSE(Run().skipped);
  EXPECT_NE(ReadFile(out() / "datatu.txt").find("zebra\r\n"), std::string::npos);
  EXPECT_TRUE(Run().skipped);

  // A new source file counts as a change too.
  tmp_.Write("src/notes.txt", "later corpora");
  EXPECT_FALSE(Run().skipped);

  // So does a built file gone missing, another builder, or other options.
  fs::remove(out() / "data.avt");
  EXPECT_FALSE(Run().skipped);
  EXPECT_TRUE(fs::exists(out() / "data.avt"));
  tmp_.Write("tool", "builder v2");
  EXPECT_FALSE(Run().skipped);
  tmp_.Write("src/dict/main.tsv", tmp_.Read("src/dict/main.tsv"));  // same bytes: no change
  EXPECT_TRUE(Run().skipped);
}

TEST_F(IfChanged, ARefusedBuildDoesNotCountAsBuilt) {
  EXPECT_FALSE(Run().skipped);
  const std::string good = tmp_.Read("src/dict/main.tsv");
  tmp_.Write("src/dict/main.tsv", good + "euro\tđồng €\n");
  builder::BuildOptions o;
  o.source_dir = src();
  o.out_dir = out();
  o.size = builder::Size::kTiny;
  o.partial = true;
  o.if_changed = true;
  EXPECT_FALSE(builder::Build(o).ok);
  EXPECT_FALSE(builder::Build(o).ok);  // still refused, never taken for up to date
  // The folder still holds the last good build, and its stamp says so.
  tmp_.Write("src/dict/main.tsv", good);
  EXPECT_TRUE(Run().skipped);
}

// The command itself, when it was built beside this test program.
std::pair<int, std::string> RunCommand(const std::string& args) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path mkdata = self.parent_path() / "mkdata";
  if (!fs::exists(mkdata)) return {-1, ""};
  const std::string cmd = mkdata.string() + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

TEST_F(IfChanged, CommandExitStatusesAndMessages) {
  if (RunCommand("").first == -1) GTEST_SKIP() << "mkdata was not built beside the tests";
  const std::string build = "build --size tiny --partial --source " + src().string() + " --out " + out().string();
  auto [status, text] = RunCommand("build --source");
  EXPECT_EQ(status, 2) << text;
  EXPECT_NE(text.find("usage:"), std::string::npos);
  std::tie(status, text) = RunCommand("frobnicate");
  EXPECT_EQ(status, 2) << text;

  std::tie(status, text) = RunCommand(build + " --if-changed");
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("mkdata: built"), std::string::npos) << text;
  std::tie(status, text) = RunCommand(build + " --if-changed");
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("up to date"), std::string::npos) << text;

  tmp_.Write("src/dict/second.tsv", tmp_.Read("src/dict/second.tsv") + "what\t?\nwho\n");
  std::tie(status, text) = RunCommand(build + " --if-changed");
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find(src().string() + "/dict/second.tsv:8: the entry \"?\""), std::string::npos) << text;
  EXPECT_NE(text.find(src().string() + "/dict/second.tsv:9: no tab"), std::string::npos) << text;
  EXPECT_NE(text.find("2 error(s); nothing written"), std::string::npos) << text;

  std::tie(status, text) = RunCommand("dump " + out().string() + " --out " + (fs::path(tmp_.path()) / "dump").string());
  EXPECT_EQ(status, 0) << text;
  EXPECT_TRUE(fs::exists(fs::path(tmp_.path()) / "dump/dict/main.tsv"));
  std::tie(status, text) = RunCommand("check " + out().string());
  EXPECT_EQ(status, 0) << text;
}

}  // namespace
