// The structure topics' store: what the builder stores is what the tutor's
// index build and topic pane read back (titles with their "." and "*",
// bodies through "@"), the 357 topics are filled with unique digit-free
// placeholders, the sample topics are what their files say, and sources the
// tutor could not work with are refused or warned about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "core/coded_store.h"
#include "lib/build.h"
#include "lib/topics.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::ReadFile;
using buildertest::Warnings;
using buildertest::X1;
using platform::Bytes;

// The topics of a folder as the tutor reads them.
struct ReadTopics {
  // For each topic, the value of its record in datavp.vt. The same value is used as an offset into
  // coded.
  std::vector<std::int32_t> index;
  std::vector<builder::TopicTitle> titles;
  std::vector<Bytes> texts;
  // The raw bytes of datavp.n, used to look at each title's first stored byte.
  Bytes coded;
};
// Opens the index with 4-byte records and the text with 1-byte records, and expects exactly 357
// index records. For each topic, parses the title at its record's value and reads the body up to
// "@". The body is read from record v + 1, while offset v of the raw bytes holds the same first
// byte: topic 3's 't' below.
ReadTopics Read(const fs::path& dir) {
  ReadTopics r;
  platform::RecordFile index, text;
  index.Open((dir / "datavp.vt").string(), 4);
  text.Open((dir / "datavp.n").string(), 1);
  EXPECT_EQ(index.LengthBytes(), 357 * 4);
  const builder::TokenLoop loop = builder::LoopOverFile(text);
  for (long t = 1; t <= 357; ++t) {
    r.index.push_back(index.GetLong(t));
    r.titles.push_back(builder::ReadTopicTitle(loop, r.index.back()));
    r.texts.push_back(lumeran::ReadCodedText(text, r.index.back() + 1, "@", false));
  }
  r.coded = ReadFile(dir / "datavp.n");
  return r;
}

TEST(TopicStore, StoresEachTopicAsTheIndexAndTheTopicPaneReadIt) {
  builder::SourceFiles s;
  // The "#!" line is a comment, so it is not stored.
  s["topics/001.txt"] = "#! the first heading\n*Ngữ pháp\nGiới thiệu.\n";
  // The trailing empty lines are dropped, but the empty line between "~a book" and "&Ví dụ:" is
  // kept.
  s["topics/002.txt"] = ".Mạo từ\nDùng `a trước phụ âm.\n~a book\n\n&Ví dụ:\n\n\n";
  s["topics/003.txt"] = "the plain one\nNội dung.";
  s["topics/004.txt"] = ".*Thì và dạng\n";
  // Only this topic's title is checked. Its "*" marks sit inside the title.
  s["topics/005.txt"] = "Hai * dấu * sao\nx\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const ReadTopics t = Read(dir);

  // Title CR body; comment lines and trailing empty lines dropped, inner
  // empty lines kept.
  EXPECT_EQ(t.texts[0], X1("*Ngữ pháp\rGiới thiệu."));
  EXPECT_EQ(t.texts[1], X1(".Mạo từ\rDùng `a trước phụ âm.\r~a book\r\r&Ví dụ:"));
  EXPECT_EQ(t.texts[2], X1("the plain one\rNội dung."));
  EXPECT_EQ(t.texts[3], X1(".*Thì và dạng\r"));

  struct Expected {
    const char* title;
    bool markable, heading;
  };
  // A leading "." is removed from the stored title and sets markable. "*" stays in the title. The
  // expected results make topics 1, 4 and 5 headings (three) and topics 2 and 4 markable (two).
  const Expected expected[] = {{"*Ngữ pháp", false, true},
                               {"Mạo từ", true, false},
                               {"the plain one", false, false},
                               {"*Thì và dạng", true, true},
                               {"Hai * dấu * sao", false, true}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(t.titles[i].title, X1(expected[i].title));
    EXPECT_EQ(t.titles[i].markable, expected[i].markable);
    EXPECT_EQ(t.titles[i].heading, expected[i].heading);
    EXPECT_TRUE(t.titles[i].ended);
  }
  // The first byte of every title is literal, so that a leading "." is seen
  // even where a fragment could have taken it ("th" of topic 3).
  for (std::int32_t v : t.index) EXPECT_FALSE(lumeran::IsFragmentCode(lumeran::UnscrambleByte(t.coded[v])));
  // Topic 3 is the one whose title starts with "th", so its first stored byte must still be the
  // plain 't'.
  EXPECT_EQ(lumeran::UnscrambleByte(t.coded[t.index[2]]), 't');

  // The index lines: numbers for non-headings only, a point for markable
  // topics; headings keep their "*".
  const Bytes index = builder::TopicIndexText(t.titles);
  // Headings stand alone on their lines. Other topics are numbered in order, skipping headings,
  // with a "." after the number when the topic is markable. Topic 6, the first placeholder, is
  // therefore number 3.
  const Bytes first_lines = X1(
      "*Ngữ pháp\r 1.\t\tMạo từ\r 2\t\tthe plain one\r*Thì và dạng\rHai * dấu * sao\r 3\t\tChủ đề phụ AF\r 4\t\t");
  EXPECT_EQ(index.substr(0, first_lines.size()), first_lines);
  // The counts add up: 5 topics from files plus 352 placeholders make 357.
  EXPECT_NE(r.report.find("structure topics: 357 topics, 3 headings, 2 markable, 5 with a file of their own, "
                          "352 placeholders"),
            std::string::npos)
      << r.report;
}

// Only topics 1 and 200 come from files. All other topics must get unique, digit-free placeholder
// titles without any warning.
TEST(TopicStore, FillsTheOtherTopicsWithUniqueTitlesThatHoldNoDigit) {
  builder::SourceFiles s;
  s["topics/001.txt"] = "*Ngữ pháp\nGiới thiệu.\n";
  s["topics/200.txt"] = ".Giới từ\nin, on, at\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_EQ(r.diags.warnings().size(), 0u) << Warnings(r.diags);
  const ReadTopics t = Read(dir);
  std::set<Bytes> titles;
  for (long i = 1; i <= 357; ++i) {
    const builder::TopicTitle& title = t.titles[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(i);
    EXPECT_TRUE(titles.insert(title.title).second);
    EXPECT_EQ(title.title.find_first_of("0123456789"), Bytes::npos);
    // The two file topics are checked only for being unique and digit-free.
    if (i == 1 || i == 200) continue;
    EXPECT_FALSE(title.markable);
    EXPECT_FALSE(title.heading);
    EXPECT_EQ(title.title.rfind(X1("Chủ đề phụ "), 0), 0u);
  }
  // The expected titles fit topic n getting the letters 'A' + (n-1)/26 and 'A' + (n-1)%26. Topic 2
  // gets AB, topic 6 gets AF, and topic 357 gets (356/26 = 13, 356%26 = 18), which is NS.
  EXPECT_EQ(t.titles[1].title, X1("Chủ đề phụ AB"));
  EXPECT_EQ(t.titles[356].title, X1("Chủ đề phụ NS"));
  EXPECT_EQ(t.titles[199].title, X1("Giới từ"));
}

TEST(TopicStore, TheSampleTopicsServeTheSectionAndDumpToTheirFiles) {
  const builder::SourceFiles s = buildertest::SampleSources({"topics/"});
  // The 357 topic files plus the README make 358.
  ASSERT_EQ(s.size(), 358u);  // every topic has its file, with the notes for authors
  ASSERT_TRUE(s.count("topics/README.md"));
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_EQ(r.diags.warnings().size(), 0u) << Warnings(r.diags);
  const ReadTopics t = Read(dir);
  // The index opens with a heading, groups its topics under 20 to 40 headings
  // and offers at least 60 topics to mark; at least 60 topics teach at length
  // (ten body lines or more), the others in a few lines.
  EXPECT_TRUE(t.titles[0].heading);
  int headings = 0, markable = 0, full = 0;
  std::set<Bytes> titles;
  Bytes bodies;
  for (long i = 1; i <= 357; ++i) {
    SCOPED_TRACE(i);
    const builder::TopicTitle& title = t.titles[static_cast<std::size_t>(i - 1)];
    headings += title.heading;
    markable += title.markable;
    EXPECT_TRUE(titles.insert(title.title).second) << "titles are unique";
    EXPECT_EQ(title.title.find_first_of("0123456789"), Bytes::npos) << "no digit in a title";
    // The stored text should equal the source file without its last character, with every line
    // feed turned into a carriage return.
    std::string source = s.at(builder::TopicFile(i));
    source.pop_back();
    for (char& c : source)
      if (c == '\n') c = '\r';
    const Bytes& text = t.texts[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(text, X1(source));
    const auto lines = std::count(text.begin(), text.end(), '\r');
    // A topic counts as full when its text holds ten or more carriage returns.
    full += lines >= 10;
    if (!title.heading) {
      EXPECT_GE(lines, 2) << "every topic teaches something";
    }
    bodies += text;
  }
  EXPECT_GE(headings, 20);
  EXPECT_LE(headings, 40);
  EXPECT_GE(markable, 60);
  EXPECT_GE(full, 60);
  // Each of the three marks, a backquote and a "~" or "&" at the start of a line, must appear
  // somewhere in the sample bodies.
  for (const char* mark : {"`", "\r~", "\r&"}) EXPECT_NE(bodies.find(mark), Bytes::npos) << mark;

  const fs::path dumped = fs::path(tmp.path()) / "dump";
  // Dumping the built folder must give back every topic file byte for byte, so build and dump are
  // inverses for the sample.
  const builder::DumpResult d = builder::Dump(dir, dumped);
  ASSERT_TRUE(d.ok) << Errors(d.diags);
  for (long i = 1; i <= 357; ++i) {
    const std::string rel = builder::TopicFile(i);
    EXPECT_EQ(ReadFile(dumped / rel), s.at(rel)) << rel;
  }
}

// --- Refused and doubtful sources ---------------------------------------------

struct Case {
  const char* name;
  std::function<void(builder::SourceFiles&)> edit;
  // A piece of text that must appear in the errors or warnings of the edited build.
  std::string expect;  // in one error (or warning)
};

// Makes gtest print a case by its name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The minimal valid base that each case edits: one heading and one markable topic.
builder::SourceFiles Topics() {
  builder::SourceFiles s;
  s["topics/001.txt"] = "*Ngữ pháp\nGiới thiệu.\n";
  s["topics/002.txt"] = ".Mạo từ\nDùng `a.\n";
  return s;
}

// Makes a unique, digit-free heading from two letters, 'a' + n/26 and 'a' + n%26. For example, 3
// gives "*Nhóm ad" and 42 gives "*Nhóm bq".
std::string Headings(int n) {
  return "*Nhóm " + std::string(1, static_cast<char>('a' + n / 26)) + std::string(1, static_cast<char>('a' + n % 26)) +
         "\n";
}

class TopicsRefuse : public ::testing::TestWithParam<Case> {};

// A refused build must leave no output folder behind.
TEST_P(TopicsRefuse, WithFileLineAndReasonAndWriteNothing) {
  builder::SourceFiles s = Topics();
  GetParam().edit(s);
  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, out);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(Errors(r.diags).find(GetParam().expect), std::string::npos)
      << "expected: " << GetParam().expect << "\ngot:\n"
      << Errors(r.diags);
  EXPECT_FALSE(fs::exists(out));
}

// The name generator turns each Case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Sources, TopicsRefuse,
    ::testing::Values(
        Case{"FortyOneHeadings",
             [](auto& s) {
               // Topics 3 to 42 add 40 headings to topic 1's, which makes 41.
               for (int i = 3; i <= 42; ++i) s[builder::TopicFile(i)] = Headings(i);
             },
             "topics: the topic index has 41 headings: the store holds at most 40"},
        Case{"SameTitleTwice", [](auto& s) { s["topics/120.txt"] = "Mạo từ\nx\n"; },
             "topics/120.txt:1: topic 120: the title \"Mạo từ\" is also topic 2's"},
        Case{"SameTitleAsAPlaceholder", [](auto& s) { s["topics/003.txt"] = ".Chủ đề phụ AE\nx\n"; },
             "topics/005.txt (placeholder): topic 5: the title \"Chủ đề phụ AE\" is also topic 3's"},
        Case{"DigitInAListedTitle", [](auto& s) { s["topics/069.txt"] = ".Câu điều kiện loại 2\nx\n"; },
             "topics/069.txt:1: topic 69: the title \"Câu điều kiện loại 2\" holds a digit"},
        Case{"BlankAfterThePoint", [](auto& s) { s["topics/002.txt"] = ". Mạo từ\nx\n"; },
             "topics/002.txt:1: topic 2: the title begins or ends with a blank"},
        Case{"TwoBlanks", [](auto& s) { s["topics/004.txt"] = "Mạo  từ\nx\n"; }, "two blanks in a row"},
        Case{"BlankInParentheses", [](auto& s) { s["topics/004.txt"] = "Mạo từ ( a)\nx\n"; },
             "a blank inside parentheses"},
        Case{"Backquote", [](auto& s) { s["topics/004.txt"] = "Mạo từ `a\nx\n"; }, "holds \"`\" or \"#\""},
        Case{"EndMarkInTheBody", [](auto& s) { s["topics/004.txt"] = "Mạo từ\nhỏi @ đâu\n"; },
             "topics/004.txt:2: "},
        Case{"NoTitle", [](auto& s) { s["topics/004.txt"] = "#! nothing yet\n\n"; },
             "topics/004.txt: no title"},
        Case{"BeyondTheLastTopic", [](auto& s) { s["topics/358.txt"] = "Thêm\nx\n"; },
             "topics/358.txt: the topic store has topics 1 to 357"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class TopicsWarn : public ::testing::TestWithParam<Case> {};

// These edits must still build, and each must leave its text among the warnings.
TEST_P(TopicsWarn, AboutWhatTheIndexDoesNotExpectButStillBuild) {
  builder::SourceFiles s = Topics();
  GetParam().edit(s);
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildSources(s, fs::path(tmp.path()) / "data");
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_NE(Warnings(r.diags).find(GetParam().expect), std::string::npos)
      << "expected: " << GetParam().expect << "\ngot:\n"
      << Warnings(r.diags);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TopicsWarn,
    ::testing::Values(
        Case{"DigitInAnUnlistedTitle", [](auto& s) { s["topics/070.txt"] = ".Câu điều kiện loại 3\nx\n"; },
             "topics/070.txt:1: topic 70: the title \"Câu điều kiện loại 3\" holds a digit"},
        Case{"NoHeading", [](auto& s) { s["topics/001.txt"] = "Giới thiệu chung\nx\n"; },
             "the topic index has no heading"},
        Case{"MarkableFirstTopic", [](auto& s) { s["topics/001.txt"] = ".*Mạo từ chung\nx\n"; },
             "topics/001.txt:1: topic 1 is markable"},
        Case{"ShortFirstLine", [](auto& s) { s["topics/001.txt"] = "*Mở\nx\n"; },
             "the first line of the topic index has 4 characters"},
        Case{"NotATopicFile", [](auto& s) { s["topics/notes.txt"] = "x\n"; }, "topics/notes.txt: not a topic"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TopicStore, AFolderCheckCatchesDamage) {
  testsupport::TempDir tmp;
  const fs::path built = fs::path(tmp.path()) / "data";
  ASSERT_TRUE(BuildSources(Topics(), built).ok);
  EXPECT_FALSE(builder::CheckFolder(built).HasErrors()) << Errors(builder::CheckFolder(built));

  struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* expect;
  };
  // Opens datavp.vt with 4-byte records and overwrites topic t's record with v.
  auto put_record = [](const fs::path& d, int t, std::int32_t v) {
    platform::RecordFile f;
    f.Open((d / "datavp.vt").string(), 4);
    f.PutLong(t, v);
  };
  // Setting topic 2's record to 3 lands inside a title, 1 << 20 points past the text, and cutting
  // the index to 356 records leaves 1424 bytes. Dropping the last byte of datavp.n removes the "@"
  // that ends topic 357.
  const Damage damages[] = {
      {"record into a title", [&](const fs::path& d) { put_record(d, 2, 3); }, "does not point at the start of a topic"},
      {"record past the text", [&](const fs::path& d) { put_record(d, 300, 1 << 20); }, "topic 300: the index record"},
      {"index cut", [](const fs::path& d) { fs::resize_file(d / "datavp.vt", 356 * 4); }, "1424 bytes"},
      {"text cut", [](const fs::path& d) { fs::resize_file(d / "datavp.n", fs::file_size(d / "datavp.n") - 1); },
       "topic 357: the topic is not ended by \"@\""},
  };
  // Each damage is applied to its own copy of the built folder, so damages do not add up.
  for (const Damage& damage : damages) {
    testsupport::TempDir copy;
    const fs::path d = fs::path(copy.path()) / "data";
    fs::copy(built, d, fs::copy_options::recursive);
    damage.apply(d);
    const std::string errors = Errors(builder::CheckFolder(d));
    EXPECT_NE(errors.find(damage.expect), std::string::npos) << damage.name << ":\n" << errors;
  }
}

// Builds the whole sample with every source under topics/ removed. The build must fail instead of
// filling all 357 topics with placeholders.
TEST(TopicStore, AWholeBuildWithoutTopicsIsRefused) {
  builder::SourceFiles s = buildertest::SampleSources({""});
  // erase returns the next iterator, so the loop never uses an iterator after its element is
  // erased.
  for (auto it = s.begin(); it != s.end();) it = it->first.rfind("topics/", 0) == 0 ? s.erase(it) : std::next(it);
  builder::BuildOptions o;
  o.sources = s;
  testsupport::TempDir tmp;
  o.out_dir = fs::path(tmp.path()) / "data";
  o.size = builder::Size::kTiny;
  o.speech = false;
  const builder::BuildResult r = builder::Build(o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(Errors(r.diags).find("topics: no topic sources"), std::string::npos) << Errors(r.diags);
}

}  // namespace
