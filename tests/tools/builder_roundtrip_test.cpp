// A tiny build read back the way the program reads it: every headword found
// by the program's search, every entry decoding to its source, the pane
// positions, the letter sections, and the checks that guard a built folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/clean_word.h"
#include "lib/build.h"
#include "lib/fixture.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::LoadedDictionaries;
using buildertest::ReadFile;
using buildertest::SmallFixture;
using buildertest::TsvRows;
using lumeran::CleanWord;
using platform::Bytes;

// Converts UTF-8 to pane bytes; a text that will not convert records a non-fatal failure naming it
// and gives an empty string, so later comparisons fail but the test keeps running.
Bytes X1(const std::string& utf8) {
  auto b = platform::codepage::Utf8ToX1(utf8);
  EXPECT_TRUE(b.has_value()) << utf8;
  return b.value_or("");
}

// Joins every error's formatted text, one per line, so an assertion message shows all diagnostics
// at once; with no errors it is empty.
std::string Errors(const builder::Diagnostics& d) {
  std::string s;
  for (const auto& e : d.errors()) s += e.Format() + "\n";
  return s;
}

// Builds the small fixture once per suite into the "data" folder of a temporary directory and
// loads it, so every test reads the same folder; the build must succeed before the folder is
// loaded, and teardown deletes in reverse order of creation.
class TinyBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new testsupport::TempDir;
    builder::BuildOptions o;
    o.sources = SmallFixture();
    o.out_dir = Dir();
    o.size = builder::Size::kTiny;
    o.partial = true;  // the dictionaries only
    result_ = new builder::BuildResult(builder::Build(o));
    ASSERT_TRUE(result_->ok) << Errors(result_->diags);
    dict_ = new LoadedDictionaries(Dir());
  }
  static void TearDownTestSuite() {
    delete dict_;
    delete result_;
    delete tmp_;
  }
  static fs::path Dir() { return fs::path(tmp_->path()) / "data"; }
  // Linear search on exact raw bytes, not on cleaned keys, giving the 1-based slot or 0 when
  // absent; with keys[3] == "abandon", SlotOf("abandon") is 4.
  static long SlotOf(const Bytes& headword) {
    const auto& k = dict_->keys;
    const auto it = std::find(k.begin(), k.end(), headword);
    return it == k.end() ? 0 : static_cast<long>(it - k.begin()) + 1;
  }

  static testsupport::TempDir* tmp_;
  static builder::BuildResult* result_;
  static LoadedDictionaries* dict_;
};
testsupport::TempDir* TinyBuild::tmp_ = nullptr;
builder::BuildResult* TinyBuild::result_ = nullptr;
LoadedDictionaries* TinyBuild::dict_ = nullptr;

// A cleaned key may match another line that cleans to the same bytes, so the test compares cleaned
// keys at the found slot rather than expecting slot i + 1.
TEST_F(TinyBuild, EveryHeadwordIsFoundAtASlotWithAnEqualCleanedKey) {
  const auto& keys = dict_->keys;
  ASSERT_EQ(keys.size(), TsvRows(SmallFixture()["dict/main.tsv"]).size() - 1);  // "(don't)" kept once
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Bytes w = CleanWord(keys[i]);
    const auto [found, slot] = dict_->FindWord(w);
    ASSERT_TRUE(found) << keys[i];
    EXPECT_EQ(CleanWord(keys[slot - 1]), w) << keys[i];
  }
  // The second dictionary's padding lines all clean to one key, so here too only the cleaned key
  // at the slot is compared.
  for (std::size_t j = 0; j < dict_->keys_d.size(); ++j) {
    const Bytes w = CleanWord(dict_->keys_d[j]);
    const auto [found, slot] = dict_->FindWordD(w);
    ASSERT_TRUE(found) << dict_->keys_d[j];
    EXPECT_EQ(CleanWord(dict_->keys_d[slot - 1]), w);
  }
}

// Main entries come back ending in CR because Entry reads through it; second-dictionary entries
// are compared without one.
TEST_F(TinyBuild, EveryEntryDecodesBackToItsSourceText) {
  for (const auto& [head, entry] : TsvRows(SmallFixture()["dict/main.tsv"])) {
    if (head == "(don't)") {  // same key and entry as "don't": stored once
      // The duplicate's raw headword is absent from the keys altogether, so its slot is 0.
      EXPECT_EQ(SlotOf(X1(head)), 0);
      continue;
    }
    const long slot = SlotOf(X1(head));
    ASSERT_GT(slot, 0) << head;
    EXPECT_EQ(dict_->Entry(slot), X1(entry) + "\r") << head;
  }
  for (const auto& [head, entry] : TsvRows(SmallFixture()["dict/second.tsv"])) {
    // The second dictionary has no SlotOf helper; its slot is the index of the exact raw match
    // plus one.
    const auto it = std::find(dict_->keys_d.begin(), dict_->keys_d.end(), X1(head));
    ASSERT_NE(it, dict_->keys_d.end()) << head;
    EXPECT_EQ(dict_->EntryD(it - dict_->keys_d.begin() + 1), X1(entry)) << head;
  }
}

TEST_F(TinyBuild, PanePosIsWhereTheNextLineBeginsInThePane) {
  // The first lines are a, aback, abacus, abandon.
  ASSERT_EQ(dict_->keys[3], "abandon");
  // Each value is the running total of key length plus one: "a" gives 1+1 = 2, "aback" 2+6 = 8,
  // "abacus" 8+7 = 15, "abandon" 15+8 = 23.
  EXPECT_EQ(dict_->pane_pos[0], 2);
  EXPECT_EQ(dict_->pane_pos[1], 8);
  EXPECT_EQ(dict_->pane_pos[2], 15);
  EXPECT_EQ(dict_->pane_pos[3], 23);
  std::int32_t sum = 0;
  std::string raw;
  for (std::size_t i = 0; i < dict_->keys.size(); ++i) {
    sum += static_cast<std::int32_t>(dict_->keys[i].size()) + 1;
    EXPECT_EQ(dict_->pane_pos[i], sum) << i + 1;
    // Rebuilds datatu.txt byte for byte, with CR LF after every key including the last.
    raw += dict_->keys[i] + "\r\n";
  }
  EXPECT_EQ(ReadFile(Dir() / "datatu.txt"), raw);
  // Records past the last line read as zero (the start-up reads 385,082).
  EXPECT_EQ(dict_->file_pos[dict_->keys.size()], 0);
  // The last loaded record is record 385,082, far past the fixture's lines.
  EXPECT_EQ(dict_->pane_pos.back(), 0);
}

// letter_start[k] is the 1-based slot of letter k's one-letter line; a difference of at least 2 to
// the next start means each section holds a word besides its letter line, and for k = 26 the next
// start is the sentinel one past the last key.
TEST_F(TinyBuild, LetterLinesOpenSectionsAndAccentedWordsCloseThem) {
  for (int k = 1; k <= 26; ++k) {
    ASSERT_GT(dict_->letter_start[k], 0);
    EXPECT_EQ(dict_->keys[dict_->letter_start[k] - 1], Bytes(1, static_cast<char>('a' + k - 1)));
    EXPECT_GE(dict_->letter_start[k + 1] - dict_->letter_start[k], 2) << k;
  }
  // letter_start[2] - 2 is the 0-based index of the line just before "b", the last line of section
  // a.
  EXPECT_EQ(dict_->keys[dict_->letter_start[2] - 2], X1("à la carte"));
  EXPECT_EQ(dict_->keys[dict_->letter_start[6] - 2], X1("éclair"));
  EXPECT_EQ(dict_->keys[dict_->letter_start[6] - 3], "English");
  // The second dictionary's padding follows every real key and shares one entry.
  const auto& d = dict_->keys_d;
  // The second dictionary always has 12,238 lines, real keys first and padding after.
  ASSERT_EQ(d.size(), 12238u);
  // The first padding line's index equals the number of second.tsv rows, so no real key sits among
  // the padding.
  const auto first_pad = std::find(d.begin(), d.end(), X1("õõõõõõõõ")) - d.begin();
  EXPECT_EQ(first_pad, static_cast<long>(TsvRows(SmallFixture()["dict/second.tsv"]).size()));
  EXPECT_TRUE(std::all_of(d.begin() + first_pad, d.end(), [](const Bytes& k) { return k == X1("õõõõõõõõ"); }));
  // The first padding line points at the same entry as the last line.
  EXPECT_EQ(dict_->file_pos_d[first_pad], dict_->file_pos_d.back());
}

TEST_F(TinyBuild, IdenticalEntriesAreStoredOnce) {
  const long cat = SlotOf("cat"), kitty = SlotOf("kitty");
  ASSERT_GT(cat, 0);
  ASSERT_GT(kitty, 0);
  // "cat" and "kitty" share one FilePos while "dog" has its own.
  EXPECT_EQ(dict_->file_pos[cat - 1], dict_->file_pos[kitty - 1]);
  EXPECT_NE(dict_->file_pos[cat - 1], dict_->file_pos[SlotOf("dog") - 1]);
}

// The same rows are built twice, in opposite orders, into sibling folders, and the three
// main-dictionary files must match byte for byte; only main.tsv is given, so the second
// dictionary's files are not compared.
TEST(BuilderOrder, SourceOrderDoesNotMatter) {
  // (Of two headwords with one cleaned key and one entry, the first written
  // is kept; leave that case out here.)
  auto rows = TsvRows(SmallFixture()["dict/main.tsv"]);
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.first == "(don't)"; }),
             rows.end());
  testsupport::TempDir tmp;
  // The lambda holds rows by reference, so reversing rows before the second call changes what that
  // build receives.
  auto build = [&](const std::string& name) {
    std::string text;
    // Rows are written back as TSV; the lines TsvRows skipped do not return.
    for (const auto& [h, e] : rows) text += h + "\t" + e + "\n";
    builder::BuildOptions o;
    o.sources = builder::SourceFiles{{"dict/main.tsv", text}};
    o.out_dir = fs::path(tmp.path()) / name;
    o.size = builder::Size::kTiny;
    o.partial = true;
    EXPECT_TRUE(builder::Build(o).ok);
    return o.out_dir;
  };
  const fs::path first = build("first");
  std::reverse(rows.begin(), rows.end());
  const fs::path reversed = build("reversed");
  for (const char* f : {"datatu.txt", "data.mtd", "data.avt"})
    EXPECT_EQ(ReadFile(first / f), ReadFile(reversed / f)) << f;
}

// Dumping the built folder to UTF-8 TSV sources and building those again must give all six
// dictionary files unchanged.
TEST_F(TinyBuild, ADumpBuildsBackToTheSameFiles) {
  testsupport::TempDir tmp;
  const fs::path dump = fs::path(tmp.path()) / "dump";
  const builder::DumpResult d = builder::Dump(Dir(), dump);
  ASSERT_TRUE(d.ok) << Errors(d.diags);
  EXPECT_EQ(d.files, (std::vector<std::string>{"dict/main.tsv", "dict/second.tsv"}));
  EXPECT_NE(ReadFile(dump / "dict/main.tsv").find("à la carte\t#thành ngữ# gọi món theo thực đơn\n"), std::string::npos);

  builder::BuildOptions o;
  o.source_dir = dump;
  o.out_dir = fs::path(tmp.path()) / "again";
  o.size = builder::Size::kTiny;
  o.partial = true;
  const builder::BuildResult r = builder::Build(o);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  for (const char* f : {"datatu.txt", "data.mtd", "data.avt", "datatuD.txt", "dataD.vt", "dataD.av"})
    EXPECT_EQ(ReadFile(o.out_dir / f), ReadFile(Dir() / f)) << f;
}

// The checks that run on every written folder catch what a faulty writer
// would leave.
struct Damage {
  // The name both names the test and is what PrintTo shows.
  const char* name;
  // Damages a copied folder in place.
  void (*apply)(const fs::path& dir);
  // A substring the folder checks' error text must contain.
  const char* expect;
};

// Makes gtest print a parameter by its name rather than as raw struct bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Reads the whole file, lets f edit the string, and writes it back atomically.
void Rewrite(const fs::path& p, const std::function<void(std::string&)>& f) {
  std::string s = ReadFile(p);
  f(s);
  platform::WriteFileAtomically(p.string(), s);
}

// Inherits TinyBuild's one-time build, made again for this suite.
class DamagedFolder : public TinyBuild, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFolder, IsCaughtByTheFolderChecks) {
  testsupport::TempDir tmp;
  // Works on a copy so the shared build stays intact, and checks the copy is error-free first so
  // that any later error comes from the damage.
  for (const auto& e : fs::directory_iterator(Dir())) fs::copy(e.path(), fs::path(tmp.path()) / e.path().filename());
  EXPECT_FALSE(builder::CheckFolder(tmp.path()).HasErrors()) << Errors(builder::CheckFolder(tmp.path()));
  GetParam().apply(tmp.path());
  const std::string errors = Errors(builder::CheckFolder(tmp.path()));
  EXPECT_NE(errors.find(GetParam().expect), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedFolder,
    ::testing::Values(
        Damage{"TwoLinesSwapped",
               [](const fs::path& d) {
                 Rewrite(d / "datatu.txt", [](std::string& s) {
                   const auto at = s.find("aback\r\nabacus\r\n");
                   // "aback\r\nabacus\r\n" is 5+2+6+2 = 15 bytes and the replacement is the same
                   // length, so only the order of the two lines changes.
                   s.replace(at, 15, "abacus\r\naback\r\n");
                 });
               },
               "datatu.txt:3: cleaned key \"aback\" sorts before \"abacus\""},
        Damage{"PanePosOffByOne",
               [](const fs::path& d) { Rewrite(d / "data.mtd", [](std::string& s) { s[8 * 4 + 4] += 1; }); },
               "data.mtd:5: PanePos"},
        Damage{"MainEntryCut",
               [](const fs::path& d) {
                 // Dropping the last byte removes the CR that ends the final entry.
                 Rewrite(d / "data.avt", [](std::string& s) { s.resize(s.size() - 1); });
               },
               "is not ended by a CR"},
        Damage{"FilePosInsideAnEntry",
               [](const fs::path& d) { Rewrite(d / "data.mtd", [](std::string& s) { s[0] += 1; }); },
               "data.mtd:1: FilePos 2 does not start an entry"},
        Damage{"LetterLineLost",
               [](const fs::path& d) {
                 // The "q" line becomes "qq", leaving 25 one-letter lines.
                 Rewrite(d / "datatu.txt", [](std::string& s) { s.replace(s.find("\r\nq\r\n"), 5, "\r\nqq\r\n"); });
               },
               "25 one-letter lines"},
        Damage{"LineEndedByCarriageReturnOnly",
               [](const fs::path& d) {
                 Rewrite(d / "datatu.txt", [](std::string& s) { s.replace(s.find("\r\nb\r\n"), 5, "\r\nb\r"); });
               },
               "datatu.txt:6: the line does not end with CR LF"},
        Damage{"LineEndedByLineFeedOnly",
               [](const fs::path& d) {
                 Rewrite(d / "datatu.txt", [](std::string& s) { s.replace(s.find("\r\nb\r\n"), 5, "\r\nb\n"); });
               },
               "datatu.txt:6: line feed inside the headword"},
        Damage{"SecondDictionaryShort",
               [](const fs::path& d) {
                 // Ten bytes off the end leave 12,237 lines, one fewer than the count the check
                 // requires.
                 Rewrite(d / "datatuD.txt", [](std::string& s) { s.resize(s.size() - 10); });
               },
               "12,237 lines: the second dictionary needs exactly 12,238"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(BuilderFixture, AFewEntriesMakeASearchableFolder) {
  builder::DictionaryFixture f;
  f.main = {{"fish", "con cá"}, {"tea-time", "giờ uống trà"}, {"Fish", "con cá"}};
  f.second = {{"fish", "fish~cá <n.>"}};
  testsupport::TempDir tmp;
  builder::BuildFixture(tmp.path(), builder::DictionarySources(f));
  LoadedDictionaries d(tmp.path());
  // The search cleans each key it reads, so "tea-time" answers the query "tea time".
  const auto [found, slot] = d.FindWord("tea time");
  ASSERT_TRUE(found);
  EXPECT_EQ(d.keys[slot - 1], "tea-time");
  EXPECT_EQ(d.Entry(slot), X1("giờ uống trà") + "\r");
  // Section q has no words in the fixture, yet a "qq" line is present.
  EXPECT_TRUE(d.FindWord("qq").first);  // the filler of an otherwise empty section
  EXPECT_TRUE(d.FindWord("q").first);
  EXPECT_TRUE(d.FindWordD("fish").first);
  // The second dictionary holds only "fish" and its padding.
  EXPECT_FALSE(d.FindWordD("tea").first);
}

TEST(BuilderFixture, RefusedSourcesThrowWithTheMessages) {
  builder::DictionaryFixture f;
  f.main = {{"I", "tôi"}};
  testsupport::TempDir tmp;
  try {
    builder::BuildFixture(tmp.path(), builder::DictionarySources(f));
    // Reached only if BuildFixture returns without throwing.
    FAIL() << "no exception";
  } catch (const builder::FixtureError& e) {
    EXPECT_NE(std::string(e.what()).find("dict/main.tsv:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("one-letter headword \"I\""), std::string::npos) << e.what();
  }
}

TEST(BuilderFixture, RawWritersKeepBadDataAsGiven) {
  // A one-line section of "b" and unsorted keys: what the program's guards are
  // tested on.
  std::vector<std::pair<std::string, std::string>> lines;
  // Each letter line is followed by "zz" and then "aa" words, which sort the wrong way round,
  // while "b" gets its letter line alone.
  for (char c = 'a'; c <= 'z'; ++c) {
    lines.push_back({std::string(1, c), "chữ"});
    if (c != 'b') lines.push_back({std::string(1, c) + "zz", "từ"}), lines.push_back({std::string(1, c) + "aa", "từ"});
  }
  testsupport::TempDir tmp;
  builder::WriteRawMainDictionary(tmp.path(), lines);
  // Two keys in reverse order, far fewer than 12,238.
  builder::WriteRawSecondDictionary(tmp.path(), {{"zoo", "zoo~sở thú"}, {"ant", "ant~kiến"}});
  LoadedDictionaries d(tmp.path());
  ASSERT_EQ(d.keys.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(d.keys[i], X1(lines[i].first));
  EXPECT_EQ(d.Entry(1), X1("chữ") + "\r");
  // Slot 2 is "ant" because the raw writer keeps the given order.
  EXPECT_EQ(d.EntryD(2), "ant~" + X1("kiến"));
  const std::string errors = Errors(builder::CheckFolder(tmp.path()));
  EXPECT_NE(errors.find("the section of \"b\" holds only its letter line"), std::string::npos) << errors;
  // Section a reads "a", "azz", "aaa", so "aaa" comes after "azz".
  EXPECT_NE(errors.find("cleaned key \"aaa\" sorts before \"azz\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("2 lines: the second dictionary needs exactly 12,238"), std::string::npos) << errors;
}

}  // namespace
