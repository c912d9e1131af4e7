// The sample content of data/sample built as a whole with its own
// dictionaries (tiny size, tones for the spoken recordings): it passes every
// check, its lessons' words are all served by the look-up, the tutorial's
// regions start sentences, and a built folder's checks catch damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "lib/build.h"
#include "lib/recordings.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::Errors;
using buildertest::ReadFile;
using buildertest::Warnings;

class SampleData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new testsupport::TempDir;
    builder::BuildOptions o;
    o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
    o.out_dir = Dir();
    o.size = builder::Size::kTiny;
    o.speech = false;
    result_ = new builder::BuildResult(builder::Build(o));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete tmp_;
  }
  static fs::path Dir() { return fs::path(tmp_->path()) / "data"; }
  static testsupport::TempDir* tmp_;
  static builder::BuildResult* result_;
};
testsupport::TempDir* SampleData::tmp_ = nullptr;
builder::BuildResult* SampleData::result_ = nullptr;

TEST_F(SampleData, BuildsWithNothingToWarnAboutButWhatIsMeant) {
  ASSERT_TRUE(result_->ok) << Errors(result_->diags);
  // The recording left out on purpose, the tiny dictionary's line count,
  // and the one-word and two-word word-order questions of unit 9.
  const std::string warnings = Warnings(result_->diags);
  EXPECT_EQ(result_->diags.warnings().size(), 4u) << warnings;
  EXPECT_NE(warnings.find("sound/9.wav is left out on purpose"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("fewer than 336,946"), std::string::npos) << warnings;
  std::size_t short_sentences = 0;
  for (std::size_t at = warnings.find("unit9.txt:"); at != std::string::npos; at = warnings.find("unit9.txt:", at + 1))
    if (warnings.find("fewer than four words", at) < warnings.find('\n', at)) ++short_sentences;
  EXPECT_EQ(short_sentences, 2u) << warnings;
  const std::string& report = result_->report;
  EXPECT_NE(report.find("reading list: 408 entries, 5 headings"), std::string::npos) << report;
  EXPECT_NE(report.find("speaking list: 2025 entries"), std::string::npos) << report;
  // Every English word of the lessons finds an entry in the sample's own
  // dictionary, the deliberate misses through their base form or a prefix.
  EXPECT_NE(report.find("reading list words:"), std::string::npos) << report;
  EXPECT_NE(report.find("0 not served\nspeaking list:"), std::string::npos) << report;
  EXPECT_NE(report.find("studies -> study"), std::string::npos) << report;
  EXPECT_NE(report.find("beautifull -> beautiful"), std::string::npos) << report;
  // The tutorial's regions each begin a sentence.
  for (const char* start : {" 700-", " 986-", " 1143-"}) EXPECT_NE(report.find(start), std::string::npos) << start;
  EXPECT_NE(report.find("data.c: written from wordlist.tsv (12 words)"), std::string::npos) << report;
}

TEST_F(SampleData, HasEightRecordingsAndTheNinthLeftOut) {
  ASSERT_TRUE(result_->ok);
  for (int n = 1; n <= 9; ++n) {
    const fs::path wave = Dir() / ("sound/" + std::to_string(n) + ".wav");
    const std::optional<std::vector<std::int32_t>> b = builder::ReadSegmentBounds(Dir() / "DataS", n);
    ASSERT_TRUE(b.has_value()) << n;
    // One segment per sentence after the title of entry 399 + n, one per
    // item of listening lesson n.
    const std::size_t sentences[] = {24, 20, 23, 21, 22, 25, 22, 21, 23};
    EXPECT_EQ(b->size(), sentences[n - 1]) << n;
    EXPECT_EQ(fs::exists(wave), n != 9) << n;
  }
}

TEST_F(SampleData, AFolderCheckPassesAndCatchesDamage) {
  ASSERT_TRUE(result_->ok);
  const builder::Diagnostics clean = builder::CheckFolder(Dir());
  EXPECT_FALSE(clean.HasErrors()) << Errors(clean);

  struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* expect;
  };
  const Damage damages[] = {
      {"cut text file", [](const fs::path& d) { fs::resize_file(d / "data.av", fs::file_size(d / "data.av") - 2); },
       "the translation block is not ended by \"@\""},
      {"index past the text", [](const fs::path& d) { fs::resize_file(d / "datasp.av", 40); }, "datasp.vt"},
      {"segment table cut", [](const fs::path& d) { fs::resize_file(d / "DataS", 20); }, "no entry for recording 9"},
      {"template heading one character short",
       [](const fs::path& d) {
         std::string rtf = ReadFile(d / "dataABCD.rtf");
         rtf.replace(rtf.find("nghe:"), 5, "nghe");
         std::ofstream(d / "dataABCD.rtf", std::ios::binary) << rtf;
       },
       "the template's text has 56 characters"},
      {"speed out of range",
       [](const fs::path& d) {
         std::string kcu = ReadFile(d / "data.Kcu");
         kcu[12] = 11;
         std::ofstream(d / "data.Kcu", std::ios::binary) << kcu;
       },
       "data.Kcu:4: record 4: speed is a level from 1 to 10"},
  };
  for (const Damage& damage : damages) {
    testsupport::TempDir copy;
    const fs::path d = fs::path(copy.path()) / "data";
    fs::copy(Dir(), d, fs::copy_options::recursive);
    damage.apply(d);
    const std::string errors = Errors(builder::CheckFolder(d));
    EXPECT_NE(errors.find(damage.expect), std::string::npos) << damage.name << ":\n" << errors;
  }
}

}  // namespace
