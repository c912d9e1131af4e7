// The reading and speaking lists: what the builder stores is what the tutor's
// loops read back (the worked example of the stored layout, every entry of
// the sample lists against its source), the fixed counts are filled, and the
// sources the tutor could not work with are refused or warned about.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/coded_store.h"
#include "lib/fixture.h"
#include "lib/lesson_store.h"
#include "lib/lesson_words.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::Warnings;
using buildertest::X1;
using platform::Bytes;

// The expected item_text below uses this byte where the stored text starts, at each stored "_" and
// at the closing "@", so that marker bytes in the read-back text compare equal to it.
const Bytes kShown(1, '\xA0');  // the tutor's in-memory sentence marker

// An entry's stored text and translation block, read as the tutor's loop
// reads them (through "@"), and their index values.
struct StoredEntry {
  // The stored text and translation block as read back, each ending at and including the "@" that
  // closes them.
  Bytes text, block;
  // Raw index values; reading starts one byte past each one.
  std::int32_t text_value = 0, block_value = 0;
};
// Reads entry i (counting from 1) of a list from the built folder. The index holds every entry's
// text value first, then every block value, so entry 4's block value sits at record entries + 4.
StoredEntry ReadEntry(const fs::path& dir, const builder::ListShape& shape, long i) {
  platform::RecordFile index, text;
  index.Open((dir / shape.index_file).string(), 4);
  text.Open((dir / shape.text_file).string(), 1);
  StoredEntry e;
  e.text_value = index.GetLong(i);
  e.block_value = index.GetLong(shape.entries + i);
  // The +1 matches the tutor: the first sentence's file position checked below is text_value + 1
  // too.
  e.text = lumeran::ReadCodedText(text, e.text_value + 1, "@", true);
  e.block = lumeran::ReadCodedText(text, e.block_value + 1, "@", true);
  return e;
}

// The third sentence's true flag opens a new paragraph, so it is stored after "\r_\t" like the
// first sentence, not after a plain "_".
builder::LessonFixture MyFamily() {
  return {"My Family",
          "Gia đình tôi",
          {{"My name|is Tom.", "Tên tôi là Tom."},
           {"I live|in London.", "Tôi sống ở Luân Đôn."},
           {"I have|a sister.", "Tôi có một chị gái.", true}}};
}

TEST(ReadingList, StoresTheWorkedExampleAsTheTutorReadsIt) {
  builder::ReadingFixture f;
  // Only entry 4 is given; the fixture supplies the rest of the list.
  f.reading[4] = builder::LessonSourceFile(MyFamily());
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(builder::ReadingSources(f), dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);

  const StoredEntry e = ReadEntry(dir, builder::ReadingShape(), 4);
  // The stored layout: the title, "\r_\t" before the first sentence and before each paragraph
  // opener, "_" between the other sentences, and "@" at the end. Bars stay as written. The block
  // is the title's translation, then "_" and each sentence's translation, closed by "@".
  EXPECT_EQ(e.text, "My Family\r_\tMy name|is Tom._I live|in London.\r_\tI have|a sister.@");
  EXPECT_EQ(e.block, X1("Gia đình tôi_Tên tôi là Tom._Tôi sống ở Luân Đôn._Tôi có một chị gái.@"));

  platform::RecordFile av;
  av.Open((dir / "data.av").string(), 1);
  const builder::TokenLoop loop = builder::LoopOverFile(av);
  const builder::LessonTables t = builder::ReadLessonTables(loop, e.text_value);
  // The tutor's loop shows the text with each bar turned into a blank and every marker turned into
  // kShown.
  EXPECT_EQ(t.item_text, kShown + "My Family\r" + kShown + "\tMy name is Tom." + kShown + "I live in London.\r" +
                             kShown + "\tI have a sister." + kShown);
  // These are the 1-based positions of the five kShown bytes above. The first is at 1, then comes
  // "My Family\r" (10 bytes), so the next is at 12. After "\tMy name is Tom." (16 bytes) comes 29.
  // The five markers bound four sentences.
  EXPECT_EQ(t.sentence_pos, (std::vector<std::int32_t>{1, 12, 29, 48, 66}));
  EXPECT_EQ(t.Sentences(), 4);
  // Sentence k's file position is the entry's first byte, or the byte right
  // after stored marker k - 1; the word list reads the sentence from there.
  ASSERT_EQ(t.sentence_file_pos.size(), 4u);
  EXPECT_EQ(t.sentence_file_pos[0], e.text_value + 1);
  for (std::size_t k = 1; k < 4; ++k)
    EXPECT_EQ(lumeran::UnscrambleByte(av.GetByte(t.sentence_file_pos[k] - 1)), '_') << k;
  // The context sentence drops bars, markers, "\r" and "\t", so it reads as plain text.
  EXPECT_EQ(builder::ReadContextSentence(loop, t.sentence_file_pos[0]), "My Family");
  EXPECT_EQ(builder::ReadContextSentence(loop, t.sentence_file_pos[1]), "My name is Tom.");
  EXPECT_EQ(builder::ReadContextSentence(loop, t.sentence_file_pos[3]), "I have a sister.");
  // Six analysis segments after the title (PTFirstPos 12): the bars at 1-based
  // index 12 or later.
  long bars = 0;
  // The 0-based index 11 is the 1-based index 12.
  for (std::size_t i = 11; i < t.pt_bar_text.size(); ++i) bars += t.pt_bar_text[i] == '|';
  EXPECT_EQ(bars, 6) << t.pt_bar_text;
  bool heading = true;
  // Heading starts true so the call must be seen to clear it. This title has no "*", and the title
  // is read up to and including its "\r".
  EXPECT_EQ(builder::ReadListTitle(loop, e.text_value, &heading), "My Family\r");
  EXPECT_FALSE(heading);
  // Four pieces: the title's translation and one for each of the three sentences.
  EXPECT_EQ(builder::ReadTranslationPieces(loop, e.block_value).size(), 4u);
}

// The sources' format read the plain way: the stored text and block an
// entry's file stands for.
std::pair<Bytes, Bytes> StoredFromSource(const std::string& source) {
  // Rebuilds, from a source file alone, what the builder must store, following the layout checked
  // in the worked example above.
  std::istringstream in(source);
  std::string line;
  Bytes title, text, block;
  bool paragraph = false, first = true;
  while (std::getline(in, line)) {
    // Lines starting "#!" and empty lines carry nothing into the store.
    if (line.rfind("#!", 0) == 0 || line.empty()) continue;
    // Every content line has a two-character tag followed by a blank, so the value starts at byte
    // 3. A bare tag such as "P" gives an empty value.
    const Bytes value = line.size() > 3 ? X1(line.substr(3)) : Bytes();
    if (line.rfind("T: ", 0) == 0) title = value;
    if (line.rfind("t: ", 0) == 0) block = value;
    if (line == "P") paragraph = true;
    // An "s:" before any "t:" line would later be overwritten by "t:". This reading assumes the
    // title's translation comes first.
    if (line.rfind("s: ", 0) == 0) block += "_" + value;
    if (line.rfind("S: ", 0) == 0) {
      // The first sentence, and one after a "P" line, opens a paragraph. For MyFamily this gives
      // exactly the text checked in the worked example.
      text += first || paragraph ? "\r_\t" : "_";
      text += value;
      first = paragraph = false;
    }
  }
  // A title with "*" is a heading. Its sentences are ignored, it is stored as the title, "\r" and
  // "@", and its block is just "@".
  if (title.find('*') != Bytes::npos) return {title + "\r@", "@"};
  return {title + text + "@", block + "@"};
}

TEST(ReadingList, EveryEntryOfTheSampleListsReadsBackAsItsSourceSays) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::SourceFiles sources = buildertest::SampleSources({"reading/", "speaking/"});
  const builder::BuildResult r = BuildSources(sources, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  // Both lists are checked the same way; only their shapes differ.
  for (const builder::ListShape* shape : {&builder::ReadingShape(), &builder::SpeakingShape()}) {
    // The index file holds 2 × entries + 1 four-byte records. The last one, read at 2 × entries +
    // 1, holds the size of the text file.
    EXPECT_EQ(fs::file_size(dir / shape->index_file), static_cast<std::uintmax_t>(2 * shape->entries + 1) * 4);
    platform::RecordFile index;
    index.Open((dir / shape->index_file).string(), 4);
    EXPECT_EQ(index.GetLong(2 * shape->entries + 1), static_cast<std::int32_t>(fs::file_size(dir / shape->text_file)));
    const std::string placeholder = std::string(shape->source_dir) + "/_placeholder.txt";
    std::int32_t placeholder_value = -1;
    for (long i = 1; i <= shape->entries; ++i) {
      char name[64];
      // The entry number is zero-padded to the shape's digit count. With 3 digits, entry 16 gives
      // ".../016.txt".
      std::snprintf(name, sizeof name, "%s/%0*ld.txt", shape->source_dir, shape->digits, i);
      const bool own = sources.count(name) != 0;
      // An entry without its own file must read back as the placeholder's source describes it.
      const auto [text, block] = StoredFromSource(sources.at(own ? name : placeholder));
      const StoredEntry e = ReadEntry(dir, *shape, i);
      ASSERT_EQ(e.text, text) << name;
      ASSERT_EQ(e.block, block) << name;
      // Entries with their own file may be stored anywhere. Only the shared placeholder's position
      // is pinned.
      if (own) continue;
      // Every entry without a file shares the one stored placeholder.
      if (placeholder_value < 0) placeholder_value = e.text_value;
      EXPECT_EQ(e.text_value, placeholder_value) << name;
    }
  }
}

// Builds, dumps back to sources, rebuilds from the dump, and requires every listed output to match
// byte for byte.
TEST(ReadingList, ADumpBuildsTheSameStoresAgain) {
  builder::ReadingFixture f;
  f.reading[4] = builder::LessonSourceFile(MyFamily());
  f.speaking[7] =
      builder::LessonSourceFile({"Hello", "Xin chào", {{"Hello, how are you?", "Chào bạn, bạn khỏe không?"}}});
  testsupport::TempDir tmp;
  const fs::path one = fs::path(tmp.path()) / "one", two = fs::path(tmp.path()) / "two";
  ASSERT_TRUE(BuildSources(builder::ReadingSources(f), one).ok);
  const builder::DumpResult d = builder::Dump(one, fs::path(tmp.path()) / "dump");
  ASSERT_TRUE(d.ok) << Errors(d.diags);
  // The dump writes reading entry 4 back in exactly the form the fixture generated it.
  EXPECT_EQ(buildertest::ReadFile(fs::path(tmp.path()) / "dump/reading/004.txt"),
            builder::LessonSourceFile(MyFamily()));
  builder::BuildOptions o;
  o.source_dir = fs::path(tmp.path()) / "dump";
  o.out_dir = two;
  o.size = builder::Size::kTiny;
  o.partial = true;
  const builder::BuildResult r = builder::Build(o);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  // Besides both lists' stores, the recordings and the two rtf files must also come out identical.
  for (const char* file :
       {"data.vt", "data.av", "datasp.vt", "datasp.av", "DataS", "sound/1.wav", "readme.rtf", "dataABCD.rtf"})
    EXPECT_EQ(buildertest::ReadFile(two / file), buildertest::ReadFile(one / file)) << file;
}

// The fixture builder completes a folder from only the dictionary and one lesson, so every listed
// file must exist.
TEST(ReadingListFixture, FillsTheGapsSoThatAFewEntriesMakeARunnableFolder) {
  builder::DictionaryFixture dict;
  dict.main = {{"my", "của tôi"}, {"family", "gia đình"}};
  builder::SourceFiles files = builder::DictionarySources(dict);
  builder::ReadingFixture lessons;
  lessons.reading[4] = builder::LessonSourceFile(MyFamily());
  files.merge(builder::ReadingSources(lessons));
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = builder::BuildFixture(dir, files);  // throws when refused
  for (const char* f : {"datatu.txt", "data.vt", "data.av", "datasp.vt", "datasp.av", "DataS", "sound/1.wav",
                        "readme.rtf", "dataABCD.rtf"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
  // The filled-in tutorial title must not trigger the grey-range warning that the
  // GreyRangeOffTheTutorialsTitle case provokes.
  EXPECT_EQ(Warnings(r.diags).find("the analysis section greys"), std::string::npos) << Warnings(r.diags);

  platform::RecordFile av;
  av.Open((dir / "data.av").string(), 1);
  const builder::TokenLoop loop = builder::LoopOverFile(av);
  bool heading = false;
  // Entry 1 must be a heading, the rule the FirstEntryNotAHeading refusal enforces, so the
  // filled-in entry 1 has to read as one.
  builder::ReadListTitle(loop, ReadEntry(dir, builder::ReadingShape(), 1).text_value, &heading);
  EXPECT_TRUE(heading);
  // The default tutorial: each fixed region starts a sentence.
  const builder::LessonTables t =
      builder::ReadLessonTables(loop, ReadEntry(dir, builder::ReadingShape(), 2).text_value);
  // The text must reach past offset 1143 so that 1143 can be a sentence start.
  EXPECT_GT(t.item_text.size(), 1143u);
  std::vector<long> starts;
  for (long k = 1; k <= t.Sentences(); ++k) {
    // sentence_pos is 1-based, so as a 0-based index it points at the byte after the marker. A
    // following "\t" is skipped. In the worked example, position 12 points at "\t" and the
    // sentence starts at 13.
    std::size_t at = static_cast<std::size_t>(t.sentence_pos[static_cast<std::size_t>(k - 1)]);
    if (t.item_text[at] == '\t') ++at;
    starts.push_back(static_cast<long>(at));
  }
  // Each of these offsets must begin a sentence. The TutorialRegionOffItsSentence warning shows
  // what happens when one does not.
  for (long edge : {700L, 986L, 1143L}) EXPECT_NE(std::find(starts.begin(), starts.end(), edge), starts.end()) << edge;
  // Entries not given share the placeholder.
  EXPECT_EQ(ReadEntry(dir, builder::ReadingShape(), 5).text_value,
            ReadEntry(dir, builder::ReadingShape(), 398).text_value);
  // Merging the dictionary sources leaves entry 4's stored text exactly as in the worked example.
  EXPECT_EQ(ReadEntry(dir, builder::ReadingShape(), 4).text,
            "My Family\r_\tMy name|is Tom._I live|in London.\r_\tI have|a sister.@");
}

// --- Refused sources ----------------------------------------------------------

std::string Lesson(const std::string& title, int sentences, const std::string& sentence = "We like green tea.") {
  // Each lesson has one translation for its title and one per sentence, so n sentences give n + 1
  // pieces for n + 1 sentences. FewerTranslationsThanSentences adds one bare "S:" to Lesson("Tea",
  // 2), giving 3 pieces for 4 sentences.
  std::string s = "T: " + title + "\nt: Bản dịch\n";
  for (int k = 0; k < sentences; ++k) s += "S: " + sentence + "\ns: Câu dịch.\n";
  return s;
}

// One refused source edit. Its name also becomes the test's name.
struct Refusal {
  const char* name;
  std::function<void(builder::SourceFiles&)> edit;
  // Must appear somewhere in the joined error text.
  std::string expect;  // in one error
};

// gtest prints just the case name instead of the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ListsRefuse : public ::testing::TestWithParam<Refusal> {};

// Each case edits an otherwise valid source set, and the build must then fail and write nothing.
TEST_P(ListsRefuse, WithFileLineAndReasonAndWriteNothing) {
  builder::ReadingFixture f;
  f.user_files = true;
  // From the WordOfAHeading and WordOfASentenceBeyondTheLesson cases, the third field is the entry
  // (16) and the fourth the sentence (1, the title "Family Tea").
  f.wordlist = "family\t1\t16\t1\n";
  f.reading[16] = Lesson("Family Tea", 3);
  builder::SourceFiles sources = builder::ReadingSources(f);
  GetParam().edit(sources);
  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, out);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(Errors(r.diags).find(GetParam().expect), std::string::npos)
      << "expected: " << GetParam().expect << "\ngot:\n"
      << Errors(r.diags);
  // A refused build leaves neither the output folder nor anything else in the temporary folder.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ListsRefuse,
    ::testing::Values(
        Refusal{"TitleWithMarker", [](auto& s) { s["reading/016.txt"] = Lesson("Tea_Time", 1); },
                "reading/016.txt:1: the title holds \"_\" or \"`\""},
        Refusal{"ThirtyNineHeadings",
                [](auto& s) {
                  // This adds 38 headings, entries 20 to 57. The expected count of 39 includes one
                  // more heading found outside that range.
                  for (int i = 20; i < 58; ++i) s["reading/0" + std::to_string(i) + ".txt"] = "T: *Nhóm\n";
                },
                "the reading list has 39 headings: it must have 1 to 38"},
        Refusal{"FirstEntryNotAHeading", [](auto& s) { s["reading/001.txt"] = Lesson("Tea", 1); },
                "reading/001.txt:1: entry 1 must be a heading"},
        Refusal{"SpeakingFirstEntryNotAHeading", [](auto& s) { s["speaking/0001.txt"] = Lesson("Hello", 1); },
                "speaking/0001.txt:1: entry 1 must be a heading"},
        Refusal{"FewerTranslationsThanSentences",
                [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 2) + "S: We drink it hot.\n"; },
                "reading/016.txt: the translation block has 3 pieces for 4 sentences"},
        Refusal{"TitleTranslationMissing",
                [](auto& s) { s["reading/016.txt"] = "T: Tea\nS: We like green tea.\ns: Câu dịch.\n"; },
                "reading/016.txt: the translation block has 1 pieces for 2 sentences"},
        Refusal{"TooManyMarkers", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 199); },
                "reading/016.txt: 199 sentence markers"},
        Refusal{"LessonTextTooLong",
                [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 150, "We like " + std::string(220, 'a') + "."); },
                "characters: the tutor's sentence positions reach 32767"},
        Refusal{"ShortTutorial", [](auto& s) { s["reading/002.txt"] = Lesson("Tutorial", 3); },
                "reading/002.txt: the tutorial lesson has"},
        Refusal{"RecordedLessonAsHeading", [](auto& s) { s["reading/400.txt"] = "T: *Ghi âm\n"; },
                "reading/400.txt:1: entry 400 must not be a heading: it is recorded lesson 1"},
        Refusal{"ParagraphBeforeFirstSentence",
                [](auto& s) { s["reading/016.txt"] = "T: Tea\nt: Trà\nP\nS: We like tea.\ns: Câu.\n"; },
                "reading/016.txt:3: \"P\" before the first sentence"},
        Refusal{"HeadingWithSentences", [](auto& s) { s["reading/015.txt"] = "T: *Nhóm\nt: Group\n"; },
                "reading/015.txt:2: a heading (a title with \"*\") stands alone"},
        Refusal{"DecreasingBounds", [](auto& s) { s["sound/9.txt"] = "missing\nbounds 3000 2000\n"; },
                "sound/9.txt:2: boundaries must increase: 2000 follows 3000"},
        Refusal{"FewerSegmentsThanSentences",
                [](auto& s) {
                  // Entry 400 is recorded lesson 1, so its sound source is sound/1.txt.
                  s["reading/400.txt"] = Lesson("Beach", 3);
                  // This generated recording gives 2 segments, one short of the 3 sentences after
                  // the title.
                  s["sound/1.txt"] = "gen tone 500 500\n";
                },
                "sound/1.txt:1: 2 segments for the 3 sentences after the title of reading entry 400"},
        Refusal{"RecordingSourceMissing", [](auto& s) { s.erase("sound/5.txt"); }, "sound/5.txt: missing"},
        Refusal{"BoundsOfAGeneratedRecording", [](auto& s) { s["sound/2.txt"] = "gen tone 400\nbounds 400\n"; },
                "sound/2.txt:2: a generated recording's boundaries come from its segments"},
        Refusal{"TemplateNot57Characters",
                [](auto& s) { s["rtf/dataABCD.txt"] = "Nghe và chọn câu giống câu vừa nghe\n"; },
                "rtf/dataABCD.txt:1: the template's text has 56 characters"},
        Refusal{"WordTooLong", [](auto& s) { s["wordlist.tsv"] = std::string(21, 'w') + "\t1\t16\t2\n"; },
                "wordlist.tsv:1: the word \"wwwwwwwwwwwwwwwwwwwww\" has 21 characters"},
        Refusal{"WordInUpperCase", [](auto& s) { s["wordlist.tsv"] = "Tea\t1\t16\t2\n"; },
                "wordlist.tsv:1: the tutor stores a word in lower case unless it begins with \"I\""},
        Refusal{"WordOfAHeading", [](auto& s) { s["wordlist.tsv"] = "tea\t1\t1\t1\n"; },
                "wordlist.tsv:1: entry 1 is a heading"},
        Refusal{"WordOfASentenceBeyondTheLesson", [](auto& s) { s["wordlist.tsv"] = "tea\t1\t16\t5\n"; },
                "wordlist.tsv:1: sentence 5: entry 16 has sentences 1 (its title) to 4"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// --- Warnings ------------------------------------------------------------------

struct Surprise {
  // One source edit that must still build but raise a warning; its name becomes the test's name.
  const char* name;
  std::function<void(builder::SourceFiles&)> edit;
  std::string expect;  // in one warning
};

void PrintTo(const Surprise& s, std::ostream* os) { *os << s.name; }

class ListsWarn : public ::testing::TestWithParam<Surprise> {};

// Unlike ListsRefuse, the build must succeed and only the expected warning is looked for.
TEST_P(ListsWarn, AboutWhatTheTutorsMovesDoNotExpectButStillBuild) {
  builder::DictionaryFixture dict;
  // These are the words of Lesson's default sentence, so only a word outside them, like "qzzk",
  // finds no dictionary entry.
  dict.main = {{"we", "chúng tôi"}, {"like", "thích"}, {"green", "xanh"}, {"tea", "trà"}};
  builder::SourceFiles sources = builder::DictionarySources(dict);
  builder::ReadingFixture f;
  // Two sentences, so only the edits under test can provoke the warnings looked for.
  f.reading[16] = Lesson("Tea", 2);
  sources.merge(builder::ReadingSources(f));
  GetParam().edit(sources);
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildSources(sources, fs::path(tmp.path()) / "data");
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_NE(Warnings(r.diags).find(GetParam().expect), std::string::npos)
      << "expected: " << GetParam().expect << "\ngot:\n"
      << Warnings(r.diags);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ListsWarn,
    ::testing::Values(
        Surprise{"NoFinalPunctuation", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 1, "We like green tea"); },
                 "reading/016.txt:3: the sentence does not end with . ! or ?"},
        Surprise{"BarBesideABlank", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 1, "We like| green tea."); },
                 "reading/016.txt:3: two blanks in a row"},
        Surprise{"BarAtTheEnd", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 1, "We like green tea.|"); },
                 "reading/016.txt:3: a blank next to a marker"},
        Surprise{"NothingToShuffle", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 2, "We like tea."); },
                 "reading/016.txt: no sentence of four words or more"},
        Surprise{"WordNothingServes", [](auto& s) { s["reading/016.txt"] = Lesson("Tea", 1, "We like qzzk tea."); },
                 "reading/016.txt:3: the word \"qzzk\" finds no entry in the main dictionary"},
        Surprise{"UnbreakableTranslation",
                 [](auto& s) {
                   // The 31-character translation has no blank anywhere it could be broken.
                   s["reading/016.txt"] = "T: Tea\nt: Trà\nS: We like green tea.\ns: " + std::string(31, 'x') + "\n";
                 },
                 "the translation holds a word of 31 characters without a blank"},
        Surprise{"TutorialRegionOffItsSentence",
                 [](auto& s) {
                   std::string& t = s["reading/002.txt"];
                   // Adding 4 skips "\nS: " to the first sentence's first character. The inserted
                   // "X" shifts every later offset by one, so the sentence that started at 700 no
                   // longer does.
                   const auto at = t.find("\nS: ") + 4;  // the first sentence one character longer
                   t.insert(at, "X");
                 },
                 "reading/002.txt: no sentence of the tutorial starts at offset 700"},
        Surprise{"GreyRangeOffTheTutorialsTitle", [](auto& s) { s["reading/001.txt"] = "T: *Bài đọc\n"; },
                 "the analysis section greys the 28 characters from offset 20"}),
    [](const ::testing::TestParamInfo<Surprise>& info) { return std::string(info.param.name); });

// --- The look-up of a lesson's words --------------------------------------------

TEST(LessonWords, AreTakenAsTheLessonPaneTakesThem) {
  // The two kShown bytes bound the parts, as in the tutor's item text.
  const Bytes text = kShown + X1("“Hi, Mai!” her friend's ice-cream on the 3rd day\r") + kShown +
                     X1("\tcafé, con and bánh: (sing) <tried> her");
  // Capitalised words, "3rd" and the accented words are absent. "ice-cream" comes back as "ice
  // cream", brackets and punctuation are stripped, and the second "her" is not repeated.
  EXPECT_EQ(builder::ClickableEnglishWords(text),
            (std::vector<Bytes>{"her", "friend's", "ice cream", "on", "the", "day", "and", "sing", "tried"}));
}

TEST(LessonWords, AreServedAsTheLookUpServesThem) {
  // Letter line, a filler of the letter doubled, and the section's words.
  const std::vector<Bytes> words = {"beautiful", "bee", "make", "sing", "study", "tea", "try", "zoo"};
  // Each letter gets a line of its own, then its sorted section. For "s" that is s, sing, ss,
  // study.
  std::vector<Bytes> lines;
  for (char c = 'a'; c <= 'z'; ++c) {
    std::vector<Bytes> section = {Bytes(2, c)};
    for (const Bytes& w : words)
      if (w[0] == c) section.push_back(w);
    std::sort(section.begin(), section.end());
    lines.push_back(Bytes(1, c));
    lines.insert(lines.end(), section.begin(), section.end());
  }
  // The oracle sees only these lines, the same layout the look-up reads.
  const builder::LookupOracle oracle(lines);
  using Via = builder::LookupOracle::Via;
  struct Case {
    const char* word;
    Via via;
    const char* form;
  };
  // The letter lines are entries too, so "q" is found exactly even though its section holds only
  // the filler "qq". "bx" and "zq" match nothing by any route.
  for (const Case& c : {Case{"sing", Via::kExact, "sing"}, Case{"studies", Via::kBaseForm, "study"},
                        Case{"making", Via::kBaseForm, "make"}, Case{"tried", Via::kBaseForm, "try"},
                        Case{"teas", Via::kPrefix, "tea"}, Case{"beautifull", Via::kPrefix, "beautiful"},
                        Case{"bx", Via::kNone, ""}, Case{"zq", Via::kNone, ""}, Case{"q", Via::kExact, "q"}}) {
    const builder::LookupOracle::Result r = oracle.Lookup(c.word);
    EXPECT_EQ(r.via, c.via) << c.word;
    EXPECT_EQ(r.form, c.form) << c.word;
  }
}

}  // namespace
