// The full-size build: the program's fixed counts filled with real English
// words from the Debian word lists and WordNet (installed by the README's
// set-up; the build refuses to run without them). Runs in CI: it takes a few
// seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/clean_word.h"
#include "lib/build.h"
#include "lib/lesson_words.h"
#include "platform/codepage.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::LoadedDictionaries;
using buildertest::ReadFile;
using platform::Bytes;

std::string Errors(const builder::Diagnostics& d) {
  std::string s;
  for (const auto& e : d.errors()) s += e.Format() + "\n";
  return s;
}

Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value_or("?"); }

TEST(FullBuild, FillsTheProgramsCountsWithFindableEnglishWords) {
  testsupport::TempDir tmp;
  builder::BuildOptions o;
  o.source_dir = buildertest::SmallFixtureDir();
  o.out_dir = fs::path(tmp.path()) / "data";
  o.partial = true;  // the dictionaries only
  const builder::BuildResult r = builder::Build(o);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_TRUE(r.diags.warnings().size() <= 1) << "only the fixture's repeated (don't) is warned about";

  EXPECT_EQ(fs::file_size(o.out_dir / "data.mtd"), 385082u * 8);
  EXPECT_EQ(fs::file_size(o.out_dir / "dataD.vt"), 12238u * 4);
  const LoadedDictionaries d(o.out_dir);
  ASSERT_EQ(d.keys.size(), 385082u);
  ASSERT_EQ(d.keys_d.size(), 12238u);
  EXPECT_NE(d.pane_pos.back(), 0);  // every fixed record belongs to a line

  // Our own entries win over the word lists; English words carry WordNet
  // glosses or the shared entry.
  struct Case {
    const char* word;
    const char* entry_starts;
  };
  for (const Case& c : {Case{"dog", "con chó"}, Case{"à la carte", "#thành ngữ#"}, Case{"éclair", "bánh su kem"},
                        Case{"zoology", "#n.# "}, Case{"quickly", "#adv.# "}, Case{"q", "chữ q"}}) {
    const auto [found, slot] = d.FindWord(lumeran::CleanWord(X1(c.word)));
    ASSERT_TRUE(found) << c.word;
    EXPECT_EQ(d.Entry(slot).rfind(X1(c.entry_starts), 0), 0u) << c.word << ": " << d.Entry(slot);
  }
  for (const char* word : {"fish", "water", "house", "run", "zoo"}) {
    const auto [found, slot] = d.FindWordD(word);
    ASSERT_TRUE(found) << word;
    const Bytes entry = d.EntryD(slot);
    EXPECT_EQ(entry.rfind(std::string(word) + "~", 0), 0u) << entry;
    EXPECT_EQ(entry.back(), '>') << entry;
  }
  EXPECT_NE(r.report.find("main dictionary: 385,082 lines"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("second dictionary: 12,238 lines"), std::string::npos) << r.report;
  EXPECT_EQ(ReadFile(o.out_dir / builder::kReportFile), r.report);
}

// The sample data as the tutor gets it: the inflected forms of our headwords
// are no headwords of their own, so that the look-up reaches our entry of the
// base word; the forms that are our headwords stay; the count is the
// program's; and every word of the lessons ends its look-up on one of our
// entries (the build fails otherwise).
TEST(FullBuild, OfTheSampleLeavesOutTheFormsOfOurWords) {
  testsupport::TempDir tmp;
  builder::BuildOptions o;
  o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
  o.out_dir = fs::path(tmp.path()) / "data";
  o.speech = false;
  const builder::BuildResult r = builder::Build(o);
  ASSERT_TRUE(r.ok) << Errors(r.diags);  // the lessons' words all end on our entries

  const LoadedDictionaries d(o.out_dir);
  ASSERT_EQ(d.keys.size(), 385082u);
  const builder::LookupOracle lookup(d.keys);
  std::map<Bytes, Bytes> ours;  // headword -> entry, as stored
  for (const auto& [head, entry] : buildertest::TsvRows(ReadFile(o.source_dir / "dict/main.tsv")))
    ours[lumeran::CleanWord(X1(head))] = X1(entry) + "\r";

  struct Case {
    const char* form;
    const char* reaches;  // the headword its look-up shows; the form itself when it is a headword
  };
  const Case cases[] = {
      {"studies", "study"},   {"studied", "study"}, {"studying", "study"}, {"laughs", "laugh"},
      {"laughed", "laugh"},   {"laughing", "laugh"}, {"makes", "make"},    {"making", "make"},
      {"stopped", "stop"},    {"stopping", "stop"},  {"tries", "try"},     {"tried", "try"},
      {"trying", "try"},      {"brushes", "brush"},  {"shouted", "shout"}, {"lives", "live"},
      {"teaches", "teach"},   {"carried", "carry"},  {"classes", "class"}, {"watches", "watch"},
      // Our headwords that are forms of others stay.
      {"going", "going"},     {"shopping", "shopping"}, {"building", "building"}, {"visited", "visited"},
      {"does", "does"},       {"thanks", "thanks"},     {"goods", "goods"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const bool headword = std::string(c.form) == c.reaches;
    EXPECT_EQ(d.FindWord(c.form).first, headword);
    const builder::LookupOracle::Result found = lookup.Lookup(c.form);
    EXPECT_EQ(found.form, c.reaches);
    ASSERT_EQ(ours.count(c.reaches), 1u) << "a headword of dict/main.tsv";
    EXPECT_EQ(d.Entry(found.slot), ours[c.reaches]);
  }
  // Words of the lists that are no forms of ours stay, with their English
  // glosses or the shared entry, and so does a form whose look-up would
  // stop on such a word that WordNet knows ("being" on "bee"). The words
  // WordNet does not know that stood in a form's way go ("visiting" on
  // "visite", "trying" on "trye").
  for (const char* word : {"zoology", "studio", "laughter", "stoppage", "being", "bee"})
    EXPECT_TRUE(d.FindWord(word).first) << word;
  for (const char* word : {"visite", "trye"}) EXPECT_FALSE(d.FindWord(word).first) << word;
  EXPECT_EQ(lookup.Lookup("visiting").form, "visit");
}

TEST(PaddedBuild, ChoosesTheSameWellSpreadWordsEveryTime) {
  testsupport::TempDir tmp;
  auto build = [&](const char* name) {
    builder::BuildOptions o;
    o.sources = buildertest::SmallFixture();
    o.out_dir = fs::path(tmp.path()) / name;
    o.size = builder::Size::kTiny;
    o.partial = true;
    o.pad_main_to = 3000;
    const builder::BuildResult r = builder::Build(o);
    EXPECT_TRUE(r.ok) << Errors(r.diags);
    return o.out_dir;
  };
  const fs::path one = build("one"), two = build("two");
  for (const char* f : {"datatu.txt", "data.mtd", "data.avt"}) EXPECT_EQ(ReadFile(one / f), ReadFile(two / f)) << f;
  const LoadedDictionaries d(one);
  ASSERT_EQ(d.keys.size(), 3000u);
  // An even spread over the alphabet, not the first 3,000 words of it.
  for (const char letter : {'b', 'm', 's', 'w'}) {
    const int k = letter - 'a' + 1;
    EXPECT_GT(d.letter_start[k + 1] - d.letter_start[k], 30) << letter;
  }
  EXPECT_EQ(d.keys_d.size(), 12238u);  // tiny: the second dictionary stays our own words plus padding
}

}  // namespace
