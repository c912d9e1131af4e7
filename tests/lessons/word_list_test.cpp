// The learner's word list as the lesson panes use it: which words are added
// and how they are stored, the position of the sentence a word came from,
// the immediate write of every addition, and the replacement of "\data.c"
// as a whole when it no longer holds the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/reading_env.h"
#include "lessons/word_list.h"
#include "lib/lesson_store.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::G;
using readingtest::ReadingTest;

struct Record {
  Bytes word;  // 20 characters
  std::int32_t pos;
  bool operator==(const Record&) const = default;
};

std::vector<Record> Records(const Bytes& file) {
  std::vector<Record> out;
  for (std::size_t at = 0; at + 24 <= file.size(); at += 24) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 20 + i])) << (8 * i);
    out.push_back({file.substr(at, 20), static_cast<std::int32_t>(v)});
  }
  return out;
}

Bytes Padded(const Bytes& w) { return w + Bytes(20 - w.size(), ' '); }

class WordListTest : public ReadingTest {
 protected:
  WordListTest() {
    builder::ReadingFixture f;
    f.recordings = false;
    f.documents = false;
    f.reading[4] = builder::LessonSourceFile({"My Family",
                                              "Gia đình tôi",
                                              {{"My name|is Tom.", "Tên tôi là Tom."},
                                               {"I live|in London.", "Tôi sống ở Luân Đôn."},
                                               {"I have|a sister.", "Tôi có một chị gái.", true}}});
    f.speaking[5] = builder::LessonSourceFile(
        {"At the Shop", "Tại cửa hàng", {{"I buy tea.", "Tôi mua trà."}, {"It is hot.", "Trời nóng."}}});
    Build(f);
    // The builder leaves the word list empty.
    Open(1, 1, 4);
  }
  void Open(int section, int list, int item) {
    Enter(section, list);
    lumeran::LoadLesson(item);
    lumeran::LoadLessonTranslations(item);
  }
  // The word at a caret of the lesson pane, as Enter there adds it.
  void Add(const Bytes& word, std::int32_t caret) {
    G().CurWord = word;
    G().CaretPos = caret;
    lumeran::AddChosenWord();
  }
  fs::path WordFile() { return fs::path(env_.dir().path()) / "data.c"; }
  // "\data.c" as another program would read it now.
  std::vector<Record> OnDisk() { return Records(env_.dir().Read("data.c")); }
  // The sentence a stored position reads as, from the list's text file.
  Bytes SentenceAt(std::int32_t pos) {
    platform::RecordFile text;
    text.Open(Dir() + (pos < 0 ? "/datasp.av" : "/data.av"), 1);
    return builder::ReadContextSentence(builder::LoopOverFile(text), pos < 0 ? -pos : pos);
  }
};

TEST_F(WordListTest, WhichWordsAreAddedAndHowTheyAreStored) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr when nothing is added
  };
  const Case cases[] = {
      {"Internet", "Internet"},  // a capital I first: kept as typed
      {"Table", "table"},
      {"it", "it"},
      {"TABLE", nullptr},  // already listed, in another case
      {"table", nullptr},
      {"abcdefghijklmnopqrstu", nullptr},  // 21 characters
      {"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst"},
      {"", nullptr},
      {"   ", nullptr},
  };
  std::vector<Record> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Add(c.typed, 20);
    if (c.stored) expected.push_back({Padded(c.stored), G().SentenceFilePos[2]});
    EXPECT_EQ(G().ChosenCount, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(OnDisk(), expected) << "every addition is on disk at once";
  }
  EXPECT_EQ(lumeran::FindChosenWord("INTERNET"), 1);
  EXPECT_EQ(lumeran::FindChosenWord("table"), 2);
  EXPECT_EQ(lumeran::FindChosenWord("tab"), 0);
}

TEST_F(WordListTest, EachWordKeepsTheSentenceItCameFrom) {
  // Caret offsets of the lesson pane: "My name is Tom." from 13, "I live in
  // London." from 29 (0-based), "I have a sister." from 49.
  Add("name", 16);
  Add("London", 40);
  Add("sister", 60);
  Add("Family", 4);  // the title is sentence 1
  Open(7, 22, 5);
  Add("hot", static_cast<std::int32_t>(G().ItemText.find("hot")));
  const std::vector<Record> stored = OnDisk();
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(SentenceAt(stored[0].pos), "My name is Tom.");
  EXPECT_EQ(SentenceAt(stored[1].pos), "I live in London.");
  EXPECT_EQ(SentenceAt(stored[2].pos), "I have a sister.");
  EXPECT_EQ(SentenceAt(stored[3].pos), "My Family");
  EXPECT_LT(stored[4].pos, 0) << "a speaking text's position is stored negative";
  EXPECT_EQ(SentenceAt(stored[4].pos), "It is hot.");
}

TEST_F(WordListTest, AddedWordsSurviveAnEndWithoutSaving) {
  Add("Table", 20);
  Add("sister", 60);
  // The run ends without the list being left (close box, Esc over a lesson,
  // a crash): nothing is saved.
  platform::Runtime::Get().files().CloseAll();
  EXPECT_EQ(OnDisk().size(), 2u);
  // The next run reads them back.
  lumeran::OpenDataFiles();
  lumeran::LoadChosenWords();
  EXPECT_EQ(G().ChosenCount, 2);
  EXPECT_EQ(lumeran::FindChosenWord("sister"), 2);
}

TEST_F(WordListTest, LoadingReadsWholeRecordsOnly) {
  const Bytes two = Padded("one") + Bytes("\x05\x00\x00\x00", 4) + Padded("two") + Bytes("\xfb\xff\xff\xff", 4);
  platform::Runtime::Get().files().CloseAll();
  env_.dir().Write("data.c", two + "torn-off!!");  // part of a record
  lumeran::OpenDataFiles();
  lumeran::LoadChosenWords();
  ASSERT_EQ(G().ChosenCount, 2);
  EXPECT_EQ(lumeran::FindChosenWord("two"), 2);
  // The next word takes the third record's place over the torn part.
  Add("three", 20);
  EXPECT_EQ(fs::file_size(WordFile()), 72u);
  const std::vector<Record> stored = OnDisk();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1], (Record{Padded("two"), -5}));
  EXPECT_EQ(stored[2].word, Padded("three"));

  platform::Runtime::Get().files().CloseAll();
  env_.dir().Write("data.c", "");
  lumeran::OpenDataFiles();
  lumeran::LoadChosenWords();
  EXPECT_EQ(G().ChosenCount, 0);
}

TEST_F(WordListTest, SavingLeavesAFileThatHoldsTheListAlone) {
  Add("table", 20);
  Add("sister", 60);
  const fs::path link = fs::path(Dir()) / "data.c.before";
  fs::create_hard_link(WordFile(), link);
  lumeran::SaveChosenWords();
  EXPECT_TRUE(fs::equivalent(WordFile(), link)) << "nothing to rewrite: the additions are on disk";
  fs::remove(link);
}

TEST_F(WordListTest, AFileThatNoLongerHoldsTheListIsReplacedWhole) {
  Add("table", 20);
  // Another program changes the file behind the tutor's back.
  platform::RecordFile other;
  other.Open(env_.dir().ProgramPath("data.c"), 24);
  other.PutRecord(1, Padded("changed") + Bytes(4, '\0'));
  other.PutRecord(3, Padded("extra") + Bytes(4, '\0'));
  other.Close();
  const Bytes changed = env_.dir().Read("data.c");
  const fs::path link = fs::path(Dir()) / "data.c.before";
  fs::create_hard_link(WordFile(), link);

  Add("sister", 60);
  lumeran::SaveChosenWords();
  const std::vector<Record> stored = OnDisk();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].word, Padded("table"));
  EXPECT_EQ(stored[1].word, Padded("sister"));
  // The old file was replaced, not written over: its other name still holds
  // what it held, and no temporary file is left behind.
  EXPECT_FALSE(fs::equivalent(WordFile(), link));
  Bytes old = env_.dir().Read("data.c.before");
  EXPECT_EQ(Records(old)[0].word, Padded("changed"));
  EXPECT_EQ(old.size(), changed.size());
  fs::remove(link);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(Dir()))
    if (entry.path().filename().string().rfind("data.c", 0) == 0) ++files;
  EXPECT_EQ(files, 1);
  // The open file number follows the new file.
  Add("name", 16);
  EXPECT_EQ(OnDisk().size(), 3u);
  EXPECT_EQ(OnDisk()[2].word, Padded("name"));
}

}  // namespace
