// The listening store: listening/lessonL.txt -> dataN.vt, dataN.av. The
// items read back through the tutor's own header and body parsing, the
// padding of lesson 0 shares one item, the checks against the reading list
// and the recordings, the rejections and warnings, and the dump.
#include "lib/listening_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/coded_store.h"
#include "lib/fixture.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::SampleSources;
using buildertest::Warnings;
using buildertest::X1;

// The sample's reading list, recordings and listening lessons.
builder::SourceFiles Sample() { return SampleSources({"reading/", "sound/", "listening/"}); }

// Builds one lesson item from its segment, transcript and four choices; the choices are moved into
// the item one by one. MoreItemsThanRecordsAreRefused passes the right choice first, as the
// sample's items store it.
builder::ListeningItemSource Item(long segment, std::string transcript, std::vector<std::string> choices) {
  builder::ListeningItemSource it;
  it.segment = segment;
  it.transcript = std::move(transcript);
  for (std::string& c : choices) it.choices.push_back(std::move(c));
  return it;
}

// Builds the given sources into a fresh data folder. tmp must be declared before dir: members are
// initialised in declaration order, and dir's initialiser already calls tmp.path().
struct Built {
  testsupport::TempDir tmp;
  fs::path dir;
  builder::BuildResult result;
  explicit Built(const builder::SourceFiles& sources) : dir(fs::path(tmp.path()) / "data") {
    result = BuildSources(sources, dir);
  }
};

// Walks all 556 records through the tutor's own header and body parsing. It checks four things:
// the lessons never go down, nothing follows the padding, each lesson has its item count, and
// every padding record shares one stored item.
TEST(ListeningStore, SampleItemsReadBackAsTheTutorReadsThem) {
  Built b(Sample());
  ASSERT_TRUE(b.result.ok) << Errors(b.result.diags);
  const std::string warnings = Warnings(b.result.diags);
  EXPECT_EQ(warnings.find("listening"), std::string::npos) << warnings;

  builder::Diagnostics d;
  const std::optional<builder::ListeningStoreFiles> store = builder::ReadListeningStore(b.dir, d);
  ASSERT_TRUE(store.has_value()) << Errors(d);
  // The index file holds one 4-byte value per record: 556 records give 2224 bytes.
  EXPECT_EQ(fs::file_size(b.dir / "dataN.vt"), 556u * 4);
  const builder::TokenLoop loop = builder::LoopOverBytes(store->text);

  // The sample's item counts for lessons 1 to 9 add up to 201, so the other 355 records are the
  // padding of lesson 0.
  const std::vector<int> per_lesson = {24, 20, 23, 21, 22, 25, 22, 21, 23};
  std::vector<int> counted(10, 0);
  std::set<std::int32_t> padding_positions;
  // previous starts at lesson 1 and may only grow. A padding record sets it to 10, so any lesson
  // item found after the padding fails the EXPECT_LT below.
  int previous = 1;
  for (long r = 1; r <= 556; ++r) {
    // Records are counted from 1, so record r reads index value r - 1.
    const builder::ListeningItemRead it = builder::ReadListeningItem(loop, store->index[static_cast<std::size_t>(r - 1)]);
    ASSERT_TRUE(it.header_ended && it.body_ended) << "record " << r;
    ASSERT_EQ(it.parts.size(), 5u) << "record " << r;
    // Padding records are not counted and their body offset is not checked; only their index
    // values are gathered.
    if (it.lesson == 0) {
      padding_positions.insert(store->index[static_cast<std::size_t>(r - 1)]);
      previous = 10;
      continue;
    }
    EXPECT_GE(it.lesson, previous) << "record " << r;
    EXPECT_LT(previous, 10) << "an item after the padding, record " << r;
    previous = it.lesson;
    // counted has ten slots so that lessons 1 to 9 index it directly; slot 0 stays unused.
    ++counted[static_cast<std::size_t>(it.lesson)];
    // The body starts on the byte right after the header's CR.
    EXPECT_EQ(it.body_pos, store->index[static_cast<std::size_t>(r - 1)] + static_cast<std::int32_t>(it.header.size()) + 2);
  }
  // Each lesson's count is compared with its expected count: lesson 1 with 24, and so on up to
  // lesson 9 with 23.
  for (int l = 1; l <= 9; ++l) EXPECT_EQ(counted[static_cast<std::size_t>(l)], per_lesson[static_cast<std::size_t>(l - 1)]);
  // More than one distinct padding offset would mean the padding stored its item more than once.
  EXPECT_EQ(padding_positions.size(), 1u) << "the padding records share one stored item";

  // Record 1: lesson 1, segment 1, the first sentence after the title of
  // reading entry 400, right choice first.
  const builder::ListeningItemRead first = builder::ReadListeningItem(loop, store->index[0]);
  // The header reads "lesson segment".
  EXPECT_EQ(first.header, "1 1");
  EXPECT_EQ(first.parts[0], X1("Last summer, my family went to the beach for a day."));
  // The first part is the transcript; the second is the right choice, which here repeats it word
  // for word.
  EXPECT_EQ(first.parts[1], first.parts[0]);
  // Lesson 5 (from record 89) starts with a right choice that keeps its "-"
  // in the store; the tutor drops it.
  const builder::ListeningItemRead hoa = builder::ReadListeningItem(loop, store->index[88]);
  // Lessons 1 to 4 hold 24 + 20 + 23 + 21 = 88 items, so lesson 5 begins at record 89, which is
  // index value 88.
  EXPECT_EQ(hoa.header, "5 1");
  EXPECT_EQ(hoa.parts[1], X1("-This is my new friend, Hoa."));
}

// A round trip: the built store is dumped back into lesson files, rebuilt with the sample's
// reading list and recordings, and both output files must match byte for byte.
TEST(ListeningStore, DumpBuildsTheSameStoreAgain) {
  Built b(Sample());
  ASSERT_TRUE(b.result.ok) << Errors(b.result.diags);
  testsupport::TempDir out;
  const builder::DumpResult dump = builder::Dump(b.dir, out.path());
  ASSERT_TRUE(dump.ok) << Errors(dump.diags);

  // "listening/" is left out so that only the dumped lesson files feed the rebuild.
  builder::SourceFiles again = SampleSources({"reading/", "sound/"});
  for (int l = 1; l <= 9; ++l) {
    const std::string rel = builder::ListeningLessonFile(l);
    again[rel] = buildertest::ReadFile(fs::path(out.path()) / rel);
  }
  Built rebuilt(again);
  ASSERT_TRUE(rebuilt.result.ok) << Errors(rebuilt.result.diags);
  EXPECT_EQ(buildertest::ReadFile(rebuilt.dir / "dataN.av"), buildertest::ReadFile(b.dir / "dataN.av"));
  EXPECT_EQ(buildertest::ReadFile(rebuilt.dir / "dataN.vt"), buildertest::ReadFile(b.dir / "dataN.vt"));
}

// One parameter of ListeningSources. A negative lesson does not replace a lesson file; it adds
// listening/lesson10.txt with the given content.
struct SourceCase {
  const char* name;
  int lesson;           // the lesson file replaced (0: none)
  std::string content;  // its new content; "-" removes the file
  const char* message;  // a piece of the expected message
  bool error;           // refused, or built with the warning
};

// Parameterised over SourceCase; each case edits the sample's listening sources and builds them
// once.
class ListeningSources : public ::testing::TestWithParam<SourceCase> {};

// Applies the case's edit to the sample and builds it. The build must fail exactly when error is
// set, and the message piece must appear among the errors or warnings. An empty piece matches any
// text, so ChoicesThatDiffer checks only that the build succeeds.
TEST_P(ListeningSources, AreRefusedOrWarnedAbout) {
  const SourceCase& c = GetParam();
  builder::SourceFiles files = Sample();
  if (c.lesson > 0) {
    const std::string rel = builder::ListeningLessonFile(c.lesson);
    // "-" stands for removing the lesson file, which MissingLesson uses for lesson 4.
    if (c.content == "-")
      files.erase(rel);
    else
      files[rel] = c.content;
  }
  // Only LessonTen takes this path; the build must refuse any lesson file past lesson9.txt.
  if (c.lesson < 0) files["listening/lesson10.txt"] = c.content;
  Built b(files);
  EXPECT_EQ(b.result.ok, !c.error) << Errors(b.result.diags);
  const std::string all = Errors(b.result.diags) + Warnings(b.result.diags);
  EXPECT_NE(all.find(c.message), std::string::npos) << all;
  // A refused build must leave no dataN.av behind.
  if (c.error) {
    EXPECT_FALSE(fs::exists(b.dir / "dataN.av"));
  }
}

// A transcript used by most cases, both as the sentence and as a choice.
const std::string kWeather = "It is sunny and warm today.";

// Each case's name becomes the test's name, so every name must be a valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListeningSources,
    ::testing::Values(
        SourceCase{"Underscore", 3, "@@ 1\n" + kWeather + "\nIt is_sunny.\nb\nc\nd\n", "\"_\" cannot stand", true},
        SourceCase{"AtSign", 3, "@@ 1\n" + kWeather + "\na@b\nb\nc\nd\n", "\"@\"", true},
        SourceCase{"FourLines", 3, "@@ 1\n" + kWeather + "\na\nb\nc\n", "this one has 4", true},
        SourceCase{"SixLines", 3, "@@ 1\n" + kWeather + "\na\nb\nc\nd\ne\n", "a sixth line", true},
        SourceCase{"SegmentZero", 3, "@@ 0\n" + kWeather + "\na\nb\nc\nd\n", "from 1 to 32767", true},
        SourceCase{"SegmentNotANumber", 3, "@@ 1x\n" + kWeather + "\na\nb\nc\nd\n", "from 1 to 32767", true},
        SourceCase{"TextBeforeFirstItem", 3, "a line\n@@ 1\n" + kWeather + "\na\nb\nc\nd\n", "before the first item",
                   true},
        SourceCase{"NoItem", 3, "#! nothing\n", "no item", true},
        SourceCase{"MissingLesson", 4, "-", "lesson4.txt: missing", true},
        SourceCase{"LessonTen", -1, "@@ 1\na\nb\nc\nd\ne\n", "lesson1.txt to lesson9.txt", true},
        SourceCase{"TranscriptNotTheSentence", 3, "@@ 2\n" + kWeather + "\na\nb\nc\nd\n",
                   "lesson3.txt:1: the transcript \"It is sunny and warm today.\" is not what segment 2 plays", true},
        // Recording 3 has one segment per sentence after the title of entry
        // 402: 23.
        SourceCase{"SegmentPastTheRecording", 3, "@@ 24\n" + kWeather + "\na\nb\nc\nd\n",
                   "lesson3.txt:1: segment 24 plays no sentence of reading entry 402", true},
        SourceCase{"UnspeakableTranscript", 9, "@@ 1\n“It is late,” she said.\na\nb\nc\nd\n",
                   "lesson9.txt:1: record 179: the transcript holds characters the voice refuses", true},
        SourceCase{"RightChoiceTwice", 3, "@@ 1\n" + kWeather + "\n" + kWeather + "\na\n" + kWeather + "\nb\n",
                   "lesson3.txt:1: record 45: choice 3 \"It is sunny and warm today.\" reads like choice 1", true},
        SourceCase{"ChoicesThatReadTheSame", 3, "@@ 1\n" + kWeather + "\n" + kWeather + "\n-a\n a \nb\n",
                   "choice 3 \"a\" reads like choice 2", true},
        SourceCase{"ChoicesThatDiffer", 3, "@@ 1\n" + kWeather + "\n-" + kWeather + "\n-a\nA\nb\n", "", false}),
    [](const ::testing::TestParamInfo<SourceCase>& i) { return std::string(i.param.name); });

// Lesson 3 alone is given 556 items. With the sample's other lessons this exceeds the store's 556
// records, and the error quotes that record count.
TEST(ListeningStore, MoreItemsThanRecordsAreRefused) {
  builder::SourceFiles files = Sample();
  std::vector<builder::ListeningItemSource> many;
  for (int k = 0; k < 556; ++k) many.push_back(Item(1, kWeather, {kWeather, "a", "b", "c"}));
  files[builder::ListeningLessonFile(3)] = builder::ListeningLessonSource(many);
  Built b(files);
  EXPECT_FALSE(b.result.ok);
  EXPECT_NE(Errors(b.result.diags).find("the listening store has 556 records"), std::string::npos)
      << Errors(b.result.diags);
}

// Stores the builder would never write, checked as a built folder is.
struct StoreCase {
  // Each text is encoded as written and gets an index value at its start, ahead of the good items.
  const char* name;
  std::vector<std::string> items;  // stored texts in record order (pane bytes, CR and "@")
  const char* message;
  // The lesson given here gets no good item; 0 leaves every lesson its item.
  int missing = 0;  // a lesson left without its good item
};

class ListeningStoreChecks : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ListeningStoreChecks, FindTheFault) {
  const StoreCase& c = GetParam();
  builder::ListeningStoreFiles store;
  for (const std::string& t : c.items) {
    store.index.push_back(static_cast<std::int32_t>(store.text.size()));
    store.text += lumeran::EncodeText(t);
  }
  // Every lesson but the faulty ones gets one good item, then padding.
  for (int l = 1; l <= 9; ++l) {
    // Lessons 1 to 9 each get one well-formed item, except the one named by missing.
    if (l == c.missing) continue;
    store.index.push_back(static_cast<std::int32_t>(store.text.size()));
    store.text += lumeran::EncodeText(std::to_string(l) + " 1\rt\ra\rb\rc\rd@");
  }
  while (store.index.size() < 556) store.index.push_back(store.index.back());
  builder::Diagnostics d;
  // Maps each record to the location that messages are reported at.
  builder::CheckListeningStore(store, d, [](long) { return builder::Location{"dataN.av", 0}; });
  EXPECT_NE(Errors(d).find(c.message), std::string::npos) << Errors(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListeningStoreChecks,
    ::testing::Values(StoreCase{"NoBlank", {"3\rt\ra\rb\rc\rd@"}, "digits only, separated by one blank"},
                      StoreCase{"TwoBlanks", {"3  12\rt\ra\rb\rc\rd@"}, "digits only, separated by one blank"},
                      StoreCase{"LettersInTheHeader", {"3x 1y2\rt\ra\rb\rc\rd@"}, "digits only"},
                      StoreCase{"LessonTen", {"10 1\rt\ra\rb\rc\rd@"}, "lessons 1 to 9"},
                      StoreCase{"FourParts", {"1 1\rt\ra\rb\rc@"}, "the body has 4 lines"},
                      StoreCase{"UnderscoreInTheBody", {"1 1\rt\ra_x\rb\rc\rd@"}, "the body has 6 parts"},
                      StoreCase{"PaddingBeforeALesson", {"0 0\rt\ra\rb\rc\rd@"}, "after the padding of lesson 0"},
                      StoreCase{"LessonsOutOfOrder", {"2 1\rt\ra\rb\rc\rd@", "1 1\rt\ra\rb\rc\rd@"},
                                "lesson 1 after lesson 2"},
                      StoreCase{"LessonWithoutItems", {}, "lesson 9 has no item", 9}),
    [](const ::testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.name); });

// Nine good items, one per lesson, put record k at lesson k's start. The remaining records point
// at offset 0. The location callback passes the record number on, so messages read "dataN.av:r".
TEST(ListeningStore, IndexValuesMustStartAnItem) {
  builder::ListeningStoreFiles store;
  for (int l = 1; l <= 9; ++l) {
    store.index.push_back(static_cast<std::int32_t>(store.text.size()));
    store.text += lumeran::EncodeText(std::to_string(l) + " 1\rt\ra\rb\rc\rd@");
  }
  // Record 5's value now lands two bytes into lesson 5's item instead of at its start.
  store.index[4] += 2;  // inside lesson 5's item
  // Record 10 points 40 bytes past the end of the text.
  store.index.push_back(static_cast<std::int32_t>(store.text.size()) + 40);  // past the end
  while (store.index.size() < 556) store.index.push_back(0);
  builder::Diagnostics d;
  builder::CheckListeningStore(store, d, [](long r) { return builder::Location{"dataN.av", r}; });
  const std::string e = Errors(d);
  EXPECT_NE(e.find("dataN.av:5: record 5: the index value"), std::string::npos) << e;
  EXPECT_NE(e.find("dataN.av:10: record 10: the index value"), std::string::npos) << e;
}

TEST(ListeningStore, AHeaderEndedByTheEndMarkLeavesTheBodyOnTheNextByte) {
  // "3 12@" then the body: the tutor reads a header ended by "@" like one
  // ended by CR.
  const std::string coded = lumeran::EncodeText("3 12@t\ra\rb\rc\rd@");
  // Reads from offset 0 of a store holding only this item.
  const builder::ListeningItemRead it = builder::ReadListeningItem(builder::LoopOverBytes(coded), 0);
  EXPECT_TRUE(it.header_ended);
  EXPECT_EQ(it.header, "3 12");
  // The header "3 12" is 4 bytes; the body starts at 4 + 2 = 6. This is the same header size plus
  // 2 that the sample test expects after a CR.
  EXPECT_EQ(it.body_pos, 6);
  EXPECT_EQ(it.lesson, 3);
  EXPECT_EQ(it.segment, 12);
  // The body splits into five parts: the transcript, then the four choices.
  EXPECT_EQ(it.parts, (std::vector<platform::Bytes>{"t", "a", "b", "c", "d"}));
}

}  // namespace
