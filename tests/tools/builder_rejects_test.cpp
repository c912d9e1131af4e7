// The builder refuses bad sources with a message naming file, line and what
// is wrong, reports every problem of a run, and then writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "lib/build.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::SmallFixture;

// The number of the first line of `text` that starts with `prefix` (0 if none).
long LineOf(const std::string& text, const std::string& prefix) {
  // Lines are counted from 1, so a match on the first line returns 1, and the 0 for no match can
  // never be taken for a real line.
  std::istringstream in(text);
  std::string line;
  for (long n = 1; std::getline(in, line); ++n)
    if (line.rfind(prefix, 0) == 0) return n;
  return 0;
}

// Returns `text` with every line that begins with any of `prefixes` dropped. Each kept line gets
// its newline back, so a non-empty result always ends with one and a line appended after it starts
// on a line of its own.
std::string WithoutLinesStarting(const std::string& text, const std::vector<std::string>& prefixes) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    bool drop = false;
    for (const auto& p : prefixes) drop = drop || line.rfind(p, 0) == 0;
    if (!drop) out += line + "\n";
  }
  return out;
}

// The dictionaries alone (the fixture has no other stores).
builder::BuildResult BuildTiny(const builder::SourceFiles& sources, const fs::path& out) {
  builder::BuildOptions o;
  o.sources = sources;
  o.out_dir = out;
  o.size = builder::Size::kTiny;
  // Without partial, a store source missing from `sources` is an error of its own (see the
  // missing-file test below), and it would mix into the messages these tests look for.
  o.partial = true;
  return builder::Build(o);
}

// Joins the formatted errors one per line so that a test can search all of them with a single
// find. Warnings are left out.
std::string AllErrors(const builder::BuildResult& r) {
  std::string s;
  for (const auto& e : r.diags.errors()) s += e.Format() + "\n";
  return s;
}

// One bad source for the parameterised test: the fixture's `file` is edited by removing lines and
// appending one, and some error of the refused build must contain the expected text.
struct Rejection {
  const char* name;
  const char* file;                   // the source edited
  std::vector<std::string> remove;    // lines starting with these are taken out
  std::string append;                 // a line added at the end
  std::string expect;                 // in one error; "@" stands for "<file>:<line of the appended line>"
  std::string expect_line_of = "";    // or: "@" stands for the line starting with this
};

// Lets gtest show a parameter by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const Rejection& r, std::ostream* os) { *os << r.name; }

class BuilderRejects : public ::testing::TestWithParam<Rejection> {};

TEST_P(BuilderRejects, WithFileLineAndReason) {
  const Rejection& c = GetParam();
  builder::SourceFiles sources = SmallFixture();
  std::string& text = sources[c.file];
  text = WithoutLinesStarting(text, c.remove);
  // Appending a marker byte and finding its line gives the number the appended line will take. For
  // example, "a\nb\n" becomes the lines a, b and the marker, so the result is 3; an empty text
  // gives 1.
  const long appended = LineOf(text + "\x01", "\x01");  // the line after the last
  if (!c.append.empty()) text += c.append + "\n";
  std::string expect = c.expect;
  // The first '@' becomes "file:line". The line is the appended one, or, when expect_line_of is
  // set, the first line of the edited text that starts with it, as for a section left holding only
  // its letter line.
  if (const auto at = expect.find('@'); at != std::string::npos) {
    const long line = c.expect_line_of.empty() ? appended : LineOf(text, c.expect_line_of);
    expect.replace(at, 1, std::string(c.file) + ":" + std::to_string(line));
  }

  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildTiny(sources, out);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(AllErrors(r).find(expect), std::string::npos) << "expected: " << expect << "\ngot:\n" << AllErrors(r);
  // Nothing written: no output folder, no temporary folder beside it.
  EXPECT_FALSE(fs::exists(out));
  // An empty temporary folder also means the build left nothing else there, such as a working
  // folder beside `out`.
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

const char* const kMain = "dict/main.tsv";
const char* const kSecond = "dict/second.tsv";

// Each case is named by its `name` field, which gtest requires to be unique and made only of
// letters, digits and underscores. The bell row splits its literal after \x07 because c is a hex
// digit and would otherwise be read into the escape.
INSTANTIATE_TEST_SUITE_P(
    Sources, BuilderRejects,
    ::testing::Values(
        Rejection{"LetterLineMissing", kMain, {"q\t"}, "",
                  "dict/main.tsv: letter line \"q\" is missing"},
        Rejection{"SectionOfOneLine", kMain, {"quiet\t", "“quoted”\t"}, "",
                  "@: the section of \"q\" would hold only its letter line", "q\t"},
        Rejection{"CharacterWithoutByteInHeadword", kMain, {}, "naïve\tngây thơ",
                  "@: character U+00EF 'ï' in the headword has no byte in the pane code page"},
        Rejection{"CharacterWithoutByteInEntry", kMain, {}, "yacht\tdu thuyền Ý",
                  "@: character U+00DD 'Ý' in the entry has no byte in the pane code page"},
        Rejection{"CarriageReturnInsideEntry", kMain, {}, "cattle\tgia\rsúc",
                  "@: character U+000D (byte 0x0D) in the entry is a line break (CR) inside a one-line text"},
        Rejection{"FragmentCodeByteInEntry", kMain, {}, "euro\tđồng €",
                  "@: character U+20AC '€' (byte 0x80) in the entry is a fragment code"},
        Rejection{"ControlCharacterInEntry", kMain, {}, "bell\tcái\x07" "chuông",
                  "@: character U+0007 (byte 0x07) in the entry is a fragment code"},
        Rejection{"AtSignInEntry", kMain, {}, "email\tthư @ điện tử", "@: character U+0040 '@' (byte 0x40)"},
        Rejection{"SameCleanedKeyDifferentEntry", kMain, {}, "Fish\tcá (động vật)",
                  "@: headword \"Fish\" has the same cleaned key \"fish\" as \"fish\" on line "},
        Rejection{"OneLetterHeadword", kMain, {}, "I\ttôi", "@: one-letter headword \"I\""},
        Rejection{"HeadwordInNoSection", kMain, {}, ".net\tmạng", "@: headword \".net\" (cleaned \".net\") does not begin"},
        Rejection{"HeadwordCleaningToNothing", kMain, {}, "123\tsố", "@: headword \"123\" cleans to an empty key"},
        Rejection{"NoTab", kMain, {}, "lonely", "@: no tab between the headword and its entry"},
        Rejection{"EmptyEntry", kMain, {}, "void\t", "@: empty entry"},
        Rejection{"BlankEdgedHeadword", kMain, {}, "cattle \tgia súc", "@: headword \"cattle \" begins or ends"},
        Rejection{"QuestionMarkSecondEntry", kSecond, {}, "what\t?", "@: the entry \"?\" would read as"},
        Rejection{"SecondKeyAfterPadding", kSecond, {}, "õõõõõõõõõ\tx~y", "@: headword \"õõõõõõõõõ\" sorts at or after"},
        Rejection{"SecondSameCleanedKey", kSecond, {}, "Cat\tcat~mèo nhà <n.>",
                  "@: headword \"Cat\" has the same cleaned key \"cat\""},
        Rejection{"SecondOneLetterUpperCase", kSecond, {}, "I\tI~tôi <pron.>",
                  "@: one-character headword \"I\" in upper case is never found"}),
    [](const ::testing::TestParamInfo<Rejection>& info) { return std::string(info.param.name); });

TEST(BuilderRejectsSources, ReportsEveryProblemOfARunAtOnce) {
  builder::SourceFiles sources = SmallFixture();
  // `first` is the line the first of the three appended main.tsv rows will take. The loop then
  // expects an error at each of the three, so the run must not stop at its first problem.
  const long first = LineOf(sources[kMain] + "\x01", "\x01");
  sources[kMain] += "naïve\tngây thơ\nI\ttôi\nvoid\t\n";
  // A fault in the second dictionary as well, to show that errors from separate source files are
  // gathered in one run.
  sources[kSecond] += "what\t?\n";
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildTiny(sources, fs::path(tmp.path()) / "data");
  ASSERT_FALSE(r.ok);
  const std::string all = AllErrors(r);
  for (long line = first; line < first + 3; ++line)
    EXPECT_NE(all.find("dict/main.tsv:" + std::to_string(line) + ": "), std::string::npos) << all;
  EXPECT_NE(all.find("dict/second.tsv:"), std::string::npos) << all;
}

TEST(BuilderRejectsSources, MissingSourceFileIsAnErrorUnlessBuildingPartially) {
  builder::SourceFiles sources = SmallFixture();
  // Without second.tsv a whole build fails and names the file. A partial build still writes the
  // main dictionary and writes no second dictionary file.
  sources.erase(kSecond);
  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "data";
  builder::BuildOptions o;
  o.sources = sources;
  o.out_dir = out;
  o.size = builder::Size::kTiny;
  builder::BuildResult r = builder::Build(o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(AllErrors(r).find("dict/second.tsv: missing"), std::string::npos) << AllErrors(r);

  o.partial = true;
  r = builder::Build(o);
  ASSERT_TRUE(r.ok) << AllErrors(r);
  EXPECT_TRUE(fs::exists(out / "datatu.txt"));
  EXPECT_FALSE(fs::exists(out / "datatuD.txt"));
}

TEST(BuilderRejectsSources, ARefusedBuildLeavesAnEarlierFolderAsItWas) {
  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "data";
  ASSERT_TRUE(BuildTiny(SmallFixture(), out).ok);
  // Files of the program's own (settings, the first-run marker) live there too.
  tmp.Write("data/Yes1", "");
  tmp.Write("data/data.Kcu", std::string(76, '\1'));
  std::map<std::string, std::string> before;
  // A snapshot of every file's bytes by name. It is compared after the refused build to show the
  // build touched nothing.
  for (const auto& e : fs::directory_iterator(out)) before[e.path().filename()] = buildertest::ReadFile(e.path());

  builder::SourceFiles bad = SmallFixture();
  bad[kMain] += "euro\tđồng €\n";
  EXPECT_FALSE(BuildTiny(bad, out).ok);
  std::map<std::string, std::string> after;
  for (const auto& e : fs::directory_iterator(out)) after[e.path().filename()] = buildertest::ReadFile(e.path());
  EXPECT_EQ(before, after);
  // The temporary folder holds only `data`, so the refused build left no working folder beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

  // A good build replaces the stores and leaves the program's files alone.
  builder::SourceFiles changed = SmallFixture();
  changed[kMain] += "zebra\tngựa vằn\n";
  // A good build over the same folder must change the dictionary text, since zebra was added, yet
  // keep the program's files byte for byte.
  ASSERT_TRUE(BuildTiny(changed, out).ok);
  EXPECT_EQ(tmp.Read("data/data.Kcu"), std::string(76, '\1'));
  EXPECT_TRUE(fs::exists(out / "Yes1"));
  EXPECT_NE(tmp.Read("data/datatu.txt"), before["datatu.txt"]);
}

}  // namespace

namespace {

TEST(BuilderWarns, AboutWhatStillWorksButSurprisesAndPointsAtTheSource) {
  builder::SourceFiles sources = SmallFixture();
  // `first` and the line after it are where the long headword and the "hash" row land. The test
  // checks that each warning points back at its own source line.
  const long first = LineOf(sources[kMain] + "\x01", "\x01");
  const std::string longword = "pneumonoultramicroscopicsilicovolcanoconiosis-disease";  // 53 characters
  // The hash entry has a single "#", so its count is odd, and the tilde row in second.tsv has no
  // "~". All three rows still build, only with warnings.
  sources[kMain] += longword + "\tbệnh bụi phổi\nhash\t#xanh không đóng\n";
  sources[kSecond] += "tilde\tkhông có dấu ngã\n";
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildTiny(sources, fs::path(tmp.path()) / "data");
  ASSERT_TRUE(r.ok) << AllErrors(r);
  std::string warnings;
  for (const auto& w : r.diags.warnings()) warnings += w.Format() + "\n";
  EXPECT_NE(warnings.find("dict/main.tsv:" + std::to_string(first) + ": datatu.txt line "), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find(": headword of 53 characters"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("dict/main.tsv:" + std::to_string(first + 1) + ": datatu.txt line "), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("odd number of \"#\" in the entry of \"hash\""), std::string::npos) << warnings;
  // The appended row is expected to be the eighth row of second.tsv, so this expectation depends
  // on how many rows the fixture has.
  EXPECT_NE(warnings.find("dict/second.tsv:8: entry without \"~\""), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("fewer than 336,946"), std::string::npos) << warnings;
  // The report's warnings line must agree with the count in the diagnostics.
  EXPECT_NE(r.report.find("warnings: " + std::to_string(r.diags.warnings().size())), std::string::npos);
}

}  // namespace

namespace {

TEST(BuilderRejectsSources, AMissingWordListNamesThePackageToInstall) {
  testsupport::TempDir tmp;
  builder::BuildOptions o;
  o.sources = SmallFixture();
  o.out_dir = fs::path(tmp.path()) / "data";
  // A full-size build needs the English word list and WordNet. Pointing both at paths that do not
  // exist must give one error for each in the same run, each naming its package, and must create
  // no output folder.
  o.size = builder::Size::kFull;
  o.partial = true;
  o.english.more_words = fs::path(tmp.path()) / "no-such-list";
  o.english.wordnet_dir = fs::path(tmp.path()) / "no-wordnet";
  const builder::BuildResult r = builder::Build(o);
  EXPECT_FALSE(r.ok);
  const std::string all = AllErrors(r);
  EXPECT_NE(all.find("no-such-list: missing or unreadable (install the Debian package wamerican-insane)"),
            std::string::npos) << all;
  EXPECT_NE(all.find("no-wordnet/index.noun: missing or unreadable (install the Debian package wordnet-base)"),
            std::string::npos) << all;
  EXPECT_FALSE(fs::exists(o.out_dir));
}

}  // namespace
