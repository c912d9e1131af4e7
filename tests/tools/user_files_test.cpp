// The learner's own files: the word list's records point at the first byte
// of their sentences (negative in the speaking list), the settings land in
// their records, and none of the three files is ever overwritten.
#include "lib/user_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/coded_store.h"
#include "lib/fixture.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::Le32At;
using buildertest::ReadFile;
using buildertest::Warnings;
using buildertest::X1;
using platform::Bytes;

// A fixture with reading entry 4 holding three sentence pairs, speaking entry 3 holding one, and
// the learner's files switched on. The word list gives each word its list, entry and sentence
// number.
builder::ReadingFixture WithWords() {
  builder::ReadingFixture f;
  f.reading[4] = builder::LessonSourceFile({"My Family",
                                            "Gia đình tôi",
                                            {{"My name|is Tom.", "Tên tôi là Tom."},
                                             {"I live|in London.", "Tôi sống ở Luân Đôn."},
                                             {"I have|a sister.", "Tôi có một chị gái.", true}}});
  f.speaking[3] = builder::LessonSourceFile(
      {"At a Restaurant", "Tại nhà hàng", {{"Excuse me, can I see the menu, please?", "Cho tôi xem thực đơn."}}});
  f.user_files = true;
  f.wordlist = "#! word, list, entry, sentence\nfamily\t1\t4\t1\nI\t1\t4\t3\nsister\t1\t4\t4\nmenu\t22\t3\t2\n";
  return f;
}

// The context sentence the tutor reads from a stored position: to the first
// "`", "@", CR or "_", Tabs dropped, "|" as a blank.
Bytes Context(const fs::path& dir, std::int32_t pos) {
  platform::RecordFile text;
  // A negative position selects the speaking list's text file and is read at its absolute value.
  text.Open((dir / (pos < 0 ? "datasp.av" : "data.av")).string(), 1);
  Bytes s = lumeran::ReadCodedText(text, pos < 0 ? -pos : pos, "`@\r_", false);
  Bytes out;
  for (char c : s)
    if (c != '\t') out += c == '|' ? ' ' : c;
  return out;
}

TEST(LearnersFiles, WordListRecordsPointAtTheFirstByteOfTheirSentences) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(builder::ReadingSources(WithWords()), dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);

  const std::string c = ReadFile(dir / "data.c");
  // Each record is 24 bytes here: the word padded with blanks to 20 bytes, then a little-endian
  // 32-bit position at byte 20.
  ASSERT_EQ(c.size(), 4 * builder::kWordRecord);
  struct Want {
    const char* word;
    const char* sentence;
    bool speaking;
  };
  const Want want[] = {{"family", "My Family", false},
                       {"I", "I live in London.", false},
                       {"sister", "I have a sister.", false},
                       {"menu", "Excuse me, can I see the menu, please?", true}};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string rec = c.substr(k * 24, 24);
    Bytes word = want[k].word;
    word.resize(20, ' ');
    EXPECT_EQ(rec.substr(0, 20), word) << k;
    const std::int32_t pos = Le32At(rec, 20);
    EXPECT_EQ(pos < 0, want[k].speaking) << k;
    EXPECT_EQ(Context(dir, pos), want[k].sentence) << k;
  }
  // Sentence 1 starts at the entry's own first byte.
  platform::RecordFile index;
  index.Open((dir / "data.vt").string(), 4);
  // The first record, "family" with sentence 1, must hold one more than entry 4's value in the
  // reading index.
  EXPECT_EQ(Le32At(c, 20), index.GetLong(4) + 1);

  const std::string kcu = ReadFile(dir / "data.Kcu");
  ASSERT_EQ(kcu.size(), 19u * 4);
  // Of the 19 settings records, record 2 must hold 1, record 4 must hold 5, and every other record
  // 0.
  for (int rec = 1; rec <= 19; ++rec)
    EXPECT_EQ(Le32At(kcu, static_cast<std::size_t>(rec - 1) * 4), rec == 2 ? 1 : rec == 4 ? 5 : 0) << rec;
  // The marker is created empty on a first build.
  EXPECT_TRUE(fs::exists(dir / "Yes1"));
  EXPECT_EQ(fs::file_size(dir / "Yes1"), 0u);
}

TEST(LearnersFiles, AreNeverOverwritten) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  fs::create_directories(dir);
  // The learner's own: settings, the marker, and a word list whose one
  // position no longer starts a sentence of the lists being built.
  const std::string words = builder::WordRecord("old", 3);
  // Every byte is 0x02, so any default written over the file would show up.
  const std::string kcu(19 * 4, '\x02');
  tmp.Write("data/data.c", words);
  tmp.Write("data/data.Kcu", kcu);
  tmp.Write("data/Yes1", "first run done");
  const builder::BuildResult r = BuildSources(builder::ReadingSources(WithWords()), dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_EQ(ReadFile(dir / "data.c"), words);
  EXPECT_EQ(ReadFile(dir / "data.Kcu"), kcu);
  EXPECT_EQ(ReadFile(dir / "Yes1"), "first run done");
  // The build report says the learner's word list was kept.
  EXPECT_NE(r.report.find("data.c: kept"), std::string::npos) << r.report;
  EXPECT_NE(Warnings(r.diags).find("the learner's word list: the position of \"old\" (3) is not the start of a "
                                   "sentence in data.av"),
            std::string::npos)
      << Warnings(r.diags);

  // Once the learner's files are gone the samples are written again.
  fs::remove(dir / "data.c");
  // With data.c gone, the sample word list of four records comes back. data.Kcu is still there, so
  // it stays as the learner left it.
  ASSERT_TRUE(BuildSources(builder::ReadingSources(WithWords()), dir).ok);
  EXPECT_EQ(fs::file_size(dir / "data.c"), 4 * builder::kWordRecord);
  EXPECT_EQ(ReadFile(dir / "data.Kcu"), kcu);
}

TEST(LearnersFiles, TheReadmeIsCopiedBesideTheMarkerAndAMissingOneIsAnError) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  tmp.Write("README.md", "# Lumeran\nStart the tutor in its folder.\n");
  builder::BuildOptions o;
  o.sources = builder::ReadingSources(WithWords());
  o.out_dir = dir;
  // A tiny partial build runs only the corpora that have sources.
  o.size = builder::Size::kTiny;
  o.partial = true;
  o.readme = fs::path(tmp.path()) / "README.md";
  const builder::BuildResult r = builder::Build(o);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  EXPECT_EQ(ReadFile(dir / "README.md"), "# Lumeran\nStart the tutor in its folder.\n");
  // Even with the readme given, the marker is still written empty.
  EXPECT_EQ(fs::file_size(dir / "Yes1"), 0u);

  // The same options with a readme that does not exist must fail the build.
  o.readme = fs::path(tmp.path()) / "NOREADME.md";
  const builder::BuildResult missing = builder::Build(o);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(Errors(missing.diags).find("the README to copy into the folder was not found"), std::string::npos)
      << Errors(missing.diags);
}

}  // namespace
