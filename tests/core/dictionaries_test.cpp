// The two dictionaries: loading with the progress display, the letter
// sections, both searches with what they leave in FoundIndex, the entry texts,
// and searches and loads that must end on broken data.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clean_word.h"
#include "core/dictionaries.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "support/dict_fixture.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;
using lumeran::DictIndex;
using lumeran::G;
using lumeran::LetterStart;
using testsupport::DictLine;
using testsupport::MainDictFiles;

// Every letter has a section of at least two lines; a few headwords show the
// cleaning rules, and the accented ones close their sections.
std::vector<DictLine> Words() {
  std::vector<DictLine> w = {
      {"abandon", "#v# b\xf6 r\xf5i_t\xd6 b\xf6"},
      {"able", "c\xf3 th\xc9"},
      {"about", "v\xe1"},
      {"\xe0 la carte", "theo th\xf9\x63 \xf0\xf5n"},
      {"bank", "ng\xe2n h\xe0ng"},
      {"book", "s\xe1\x63h"},
      {"(don't)", "\xf0\xdc ng"},
      {"day", "ng\xe0y"},
      {"egg", "tr\xd6ng"},
      {"\xe9\x63lair", "b\xe1nh kem"},
      {"Fish", "c\xe1"},
      {"fog", "s\xd5\xf5ng m\xf9"},
      {"tea-time", "gi\xf5 u\xf3ng tr\xe0"},
      {"tea--cup", "t\xe1\x63h tr\xe0"},
      {"xylophone", "\xf0\xe0n g\xf5"},
  };
  for (char c = 'a'; c <= 'z'; ++c) w.push_back({std::string(1, c) + "zz", "filler"});
  return w;
}

class DictionaryTest : public ::testing::Test {
 protected:
  void Load(const MainDictFiles& d) {
    dict_ = d;
    positions_ = testsupport::WriteMainDict(env_.dir().path(), d);
    lumeran::LoadDictHeadwords();
  }
  int Slot(const std::string& key) const { return testsupport::SlotOf(dict_, key); }

  testsupport::ProgramEnv env_;
  MainDictFiles dict_;
  testsupport::MainDictPositions positions_;
};

TEST_F(DictionaryTest, EveryHeadwordIsFoundAtItsSlotWithItsEntryAndCarriageReturn) {
  Load(testsupport::Sectioned(Words()));
  ASSERT_EQ(DictIndex().KeyCount(), static_cast<int>(dict_.lines.size()));
  for (std::size_t i = 0; i < dict_.lines.size(); ++i) {
    const DictLine& line = dict_.lines[i];
    const int slot = static_cast<int>(i) + 1;
    // Keys are held as read; positions as written.
    EXPECT_EQ(DictIndex().Key(slot), line.key);
    EXPECT_EQ(DictIndex().FilePos(slot), positions_.file_pos[i]);
    EXPECT_EQ(DictIndex().PanePos(slot), positions_.pane_pos[i]);
    lumeran::FindWord(lumeran::CleanWord(line.key), true);
    EXPECT_TRUE(G().WordFound) << line.key;
    EXPECT_EQ(G().FoundIndex, slot) << line.key;
    EXPECT_EQ(G().LookupResult, line.entry + "\r") << line.key;
  }
  // The letter lines open the sections, and LetterStart(27) is one past the end.
  for (int k = 1; k <= 26; ++k) EXPECT_EQ(DictIndex().Key(LetterStart(k)), std::string(1, static_cast<char>('a' + k - 1)));
  EXPECT_EQ(LetterStart(27), static_cast<int>(dict_.lines.size()) + 1);
}

TEST_F(DictionaryTest, SearchOutcomes) {
  Load(testsupport::Sectioned(Words()));
  struct Case {
    const char* word;
    bool found;
    const char* slot_key;  // the line FoundIndex points at; nullptr for 0
  };
  const Case cases[] = {
      {"b", true, "b"},                          // a letter line carries its own entry
      {"fish", true, "Fish"},                    // the key is lower-cased when cleaned
      {"FISH", true, "Fish"},                    // and so is the search word
      {"don't", true, "(don't)"},                // one leading parenthesis dropped
      {"tea time", true, "tea-time"},            // a hyphen cleans to a blank
      {"tea  cup", true, "tea--cup"},            // two hyphens to two blanks
      {"tea cup", false, "tea-time"},            // sorts between the two
      {"\xe0 la carte", true, "\xe0 la carte"},  // searched in the section of a
      {"\xe9\x63lair", true, "\xe9\x63lair"},    // in the section of e
      {"abc", false, "able"},                    // the following headword
      {"aaa", false, "abandon"},
      {"bzzz", false, nullptr},                  // past the section's last headword
      {"\xf4m", false, nullptr},                 // whole index; sorts after everything
  };
  for (const Case& c : cases) {
    lumeran::FindWord(c.word, true);
    EXPECT_EQ(G().WordFound, c.found) << c.word;
    EXPECT_EQ(G().FoundIndex, c.slot_key ? Slot(c.slot_key) : 0) << c.word;
    if (c.found) {
      EXPECT_EQ(G().LookupResult, dict_.lines[static_cast<std::size_t>(Slot(c.slot_key) - 1)].entry + "\r");
    } else {
      EXPECT_EQ(G().LookupResult, "") << c.word;
    }
  }
}

TEST_F(DictionaryTest, LetterRangeBySearchWordsFirstCharacter) {
  Load(testsupport::Sectioned(Words()));
  struct Case {
    int c;
    int k;  // 0: the whole index
  };
  const Case cases[] = {{'a', 1},  {'m', 13}, {'z', 26}, {224, 1}, {225, 1}, {226, 1},  {232, 5}, {233, 5},
                        {234, 5},  {243, 15}, {245, 15}, {244, 0}, {'A', 0}, {'1', 0}, {'(', 0}, {192, 0}};
  for (const Case& c : cases) {
    lumeran::SetLetterRange(c.c);
    if (c.k == 0) {
      EXPECT_EQ(G().SearchLo, LetterStart(1)) << c.c;
      EXPECT_EQ(G().SearchHi, LetterStart(27) - 1) << c.c;
    } else {
      EXPECT_EQ(G().SearchLo, LetterStart(c.k)) << c.c;
      EXPECT_EQ(G().SearchHi, LetterStart(c.k + 1) - 1) << c.c;
    }
  }
}

TEST_F(DictionaryTest, AnUpperCaseLetterLineNeverMatchesTheLowerCasedWord) {
  MainDictFiles d = testsupport::Sectioned(Words());
  d.lines[static_cast<std::size_t>(testsupport::SlotOf(d, "x") - 1)].key = "X";
  Load(d);
  lumeran::FindWord("x", true);
  EXPECT_FALSE(G().WordFound);
  EXPECT_EQ(G().LookupResult, "");
  EXPECT_EQ(G().FoundIndex, Slot("xylophone"));
  // It still opens its section.
  EXPECT_EQ(LetterStart(24), Slot("X"));
}

TEST_F(DictionaryTest, LowerCaseIsAsciiOnly) {
  Load(testsupport::Sectioned(Words()));
  // 0xC0 is not the capital of 0xE0 in the pane code page.
  lumeran::FindWord("\xc0 la carte", true);
  EXPECT_FALSE(G().WordFound);
  lumeran::FindWord("\xe0 LA CARTE", true);
  EXPECT_TRUE(G().WordFound);
}

TEST_F(DictionaryTest, AnEmptyWordEmptiesCurWordAndFindsNothing) {
  Load(testsupport::Sectioned(Words()));
  G().CurWord = "bank";
  G().LookupResult = "old";
  G().WordFound = true;
  lumeran::FindWord("", true);
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(G().LookupResult, "");
  EXPECT_FALSE(G().WordFound);

  G().CurWord = "bank";
  lumeran::FindWordD("");
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(G().CtrlLookupText, "?");
}

TEST_F(DictionaryTest, WithoutFetchNothingIsRead) {
  Load(testsupport::Sectioned(Words()));
  lumeran::FindWord("bank", false);
  EXPECT_TRUE(G().WordFound);
  EXPECT_EQ(G().FoundIndex, Slot("bank"));
  EXPECT_EQ(G().LookupResult, "");
}

TEST_F(DictionaryTest, LoadEntryAtReadsTheSlotOfTheHeadwordPane) {
  Load(testsupport::Sectioned(Words()));
  G().RTDIndex = Slot("fog");
  lumeran::LoadEntryAt();
  EXPECT_EQ(G().LookupResult, dict_.lines[static_cast<std::size_t>(Slot("fog") - 1)].entry + "\r");
  for (int slot : {0, -3, lumeran::kDictSlots, 1 << 30}) {
    G().RTDIndex = slot;
    lumeran::LoadEntryAt();
    EXPECT_EQ(G().LookupResult, "") << slot;
  }
}

// ---- faults of the data ---------------------------------------------------------

TEST_F(DictionaryTest, ASectionOfOneLineFindsItsLetterAndEndsForOtherWords) {
  std::vector<DictLine> words;
  for (const DictLine& w : Words())
    if (w.key != "qzz") words.push_back(w);
  Load(testsupport::Sectioned(words));
  ASSERT_EQ(LetterStart(18), LetterStart(17) + 1);  // "q" directly followed by "r"
  lumeran::FindWord("quick", true);
  EXPECT_FALSE(G().WordFound);
  lumeran::FindWord("q", true);
  EXPECT_TRUE(G().WordFound);
  EXPECT_EQ(G().FoundIndex, Slot("q"));
  EXPECT_EQ(G().LookupResult, "letter q\r");
}

TEST_F(DictionaryTest, MissingLetterLinesGiveNotFoundInsteadOfLooping) {
  // Without "q", the 17th letter line is "r": sections shift and the 26th
  // letter line does not exist.
  MainDictFiles d = testsupport::Sectioned(Words());
  d.lines.erase(d.lines.begin() + (testsupport::SlotOf(d, "q") - 1));
  Load(d);
  EXPECT_EQ(LetterStart(26), 0);
  for (char c = 'a'; c <= 'z'; ++c) {
    for (const std::string& w : {std::string(1, c), std::string(1, c) + "zz", std::string(1, c) + "mmm"}) {
      lumeran::FindWord(w, true);
      EXPECT_GE(G().FoundIndex, 0);
      EXPECT_LE(G().FoundIndex, static_cast<int>(d.lines.size()));
    }
  }
  lumeran::FindWord("zzz", true);
  EXPECT_FALSE(G().WordFound);
  EXPECT_EQ(G().FoundIndex, 0);
  EXPECT_EQ(G().LookupResult, "");
}

TEST_F(DictionaryTest, NoLetterLinesAtAllFindNothing) {
  MainDictFiles d;
  for (const char* k : {"apple", "bank", "cat"}) d.lines.push_back({k, "x"});
  Load(d);
  for (const char* w : {"apple", "cat", "\xf4", "1"}) {
    lumeran::FindWord(w, true);
    EXPECT_FALSE(G().WordFound) << w;
    EXPECT_EQ(G().FoundIndex, 0) << w;
  }
}

TEST_F(DictionaryTest, KeysOutOfOrderStillEnd) {
  MainDictFiles d = testsupport::Sectioned({});
  // Section b in descending order.
  const std::vector<std::string> keys = {"bzz", "byte", "bread", "book", "bank", "baa"};
  auto at = d.lines.begin() + testsupport::SlotOf(d, "b");
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) at = d.lines.insert(at, {*it, "e " + *it});
  Load(d);
  // Every search ends; what it finds is only what matches.
  for (const std::string w : {"b", "baa", "bank", "book", "bread", "byte", "bzz", "bb", "bzzz"}) {
    lumeran::FindWord(w, true);
    if (G().WordFound) {
      EXPECT_EQ(lumeran::CleanWord(Bytes(DictIndex().Key(G().FoundIndex))), w);
      EXPECT_EQ(G().LookupResult, w == "b" ? "letter b\r" : "e " + w + "\r");
    }
  }
}

TEST_F(DictionaryTest, LetterLinesBeyondTwentySevenAreNotCounted) {
  MainDictFiles d = testsupport::Sectioned(Words());
  for (const char* extra : {"q", "r", "s", "t"}) d.lines.push_back({extra, "again"});
  Load(d);  // must not fail
  EXPECT_EQ(LetterStart(27), static_cast<int>(d.lines.size()) + 1);
  EXPECT_EQ(LetterStart(26), Slot("z"));
  EXPECT_EQ(lumeran::LoadStep(), 11);  // nothing was written past the table
  lumeran::FindWord("bank", true);
  EXPECT_TRUE(G().WordFound);
}

TEST_F(DictionaryTest, HeadwordLinesBeyondTheTableAreNotCounted) {
  std::string list;
  for (int i = 0; i < lumeran::kDictSlots + 10; ++i) list += "ab\r\n";
  env_.dir().Write("datatu.txt", list);
  env_.dir().Write("data.mtd", "");
  lumeran::LoadDictHeadwords();
  EXPECT_EQ(DictIndex().KeyCount(), lumeran::kDictSlots - 1);
  EXPECT_EQ(LetterStart(27), lumeran::kDictSlots);
  EXPECT_EQ(DictIndex().Key(lumeran::kDictSlots - 1), "ab");
  EXPECT_EQ(DictIndex().Key(lumeran::kDictSlots), "");
}

TEST_F(DictionaryTest, AShortPositionFileGivesEmptyEntriesNeverTheFileFromItsStart) {
  MainDictFiles d = testsupport::Sectioned(Words());
  d.mtd_records = 3;
  Load(d);
  EXPECT_EQ(DictIndex().FilePos(3), positions_.file_pos[2]);
  EXPECT_EQ(DictIndex().FilePos(4), 0);
  lumeran::FindWord("bank", true);
  EXPECT_TRUE(G().WordFound);
  EXPECT_EQ(G().LookupResult, "");
  G().RTDIndex = Slot("bank");
  lumeran::LoadEntryAt();
  EXPECT_EQ(G().LookupResult, "");
  // A slot written without a position reads as empty too.
  MainDictFiles e = testsupport::Sectioned(Words());
  e.lines[static_cast<std::size_t>(testsupport::SlotOf(e, "fog") - 1)].has_entry = false;
  Load(e);
  lumeran::FindWord("fog", true);
  EXPECT_TRUE(G().WordFound);
  EXPECT_EQ(G().LookupResult, "");
}

TEST_F(DictionaryTest, ACutEntryFileEndsTheEntryAtItsEnd) {
  MainDictFiles d = testsupport::Sectioned(Words());
  Load(d);
  // Cut in the middle of the entry of "fog": it ends there without its
  // carriage return; entries past the cut read as empty.
  d.avt_bytes = positions_.file_pos[static_cast<std::size_t>(Slot("fog") - 1)] + 2;
  env_.rt().files().CloseAll();
  Load(d);
  lumeran::FindWord("fog", true);
  EXPECT_TRUE(G().WordFound);
  const std::string full = dict_.lines[static_cast<std::size_t>(Slot("fog") - 1)].entry + "\r";
  ASSERT_FALSE(G().LookupResult.empty());
  EXPECT_EQ(full.compare(0, G().LookupResult.size(), G().LookupResult), 0) << G().LookupResult;
  EXPECT_LT(G().LookupResult.size(), full.size());
  lumeran::FindWord("xylophone", true);
  EXPECT_TRUE(G().WordFound);
  EXPECT_EQ(G().LookupResult, "");
}

// ---- the second dictionary --------------------------------------------------------

// Letter-only keys in ascending order ("baaa", "baab", ...): digits would be
// cleaned away.
std::string SecondKey(int i) {
  std::string k = "b";
  for (int d = 2; d >= 0; --d) {
    int p = 1;
    for (int e = 0; e < d; ++e) p *= 26;
    k += static_cast<char>('a' + (i / p) % 26);
  }
  return k;
}

testsupport::SecondDictFiles SecondDict(int lines) {
  testsupport::SecondDictFiles d;
  for (int i = 1; i <= lines; ++i) d.lines.push_back({SecondKey(i), SecondKey(i) + "~meaning <n>"});
  return d;
}

TEST_F(DictionaryTest, SecondDictionaryFindsLinesUpTo12238WithoutTheCarriageReturn) {
  testsupport::WriteSecondDict(env_.dir().path(), SecondDict(lumeran::kDictDLines));
  Load(testsupport::Sectioned(Words()));  // opens the entry files
  lumeran::LoadDictD();
  EXPECT_EQ(lumeran::DictIndexD(lumeran::kDictDLines).Key, SecondKey(lumeran::kDictDLines));
  for (int i : {1, 2, 5000, 12237, 12238}) {
    lumeran::FindWordD(SecondKey(i));
    EXPECT_EQ(G().CtrlLookupText, SecondKey(i) + "~meaning <n>") << i;
  }
  lumeran::FindWordD("BAAB");  // lower-cased
  EXPECT_EQ(G().CtrlLookupText, "baab~meaning <n>");
  lumeran::FindWordD(SecondKey(lumeran::kDictDLines));  // the 12,239th line is never reached
  EXPECT_EQ(G().CtrlLookupText, "?");
  lumeran::FindWordD("bzzzz");
  EXPECT_EQ(G().CtrlLookupText, "?");
}

TEST_F(DictionaryTest, SecondDictionaryReadsAtMost12239Lines) {
  testsupport::WriteSecondDict(env_.dir().path(), SecondDict(12300));
  lumeran::LoadDictD();
  EXPECT_EQ(lumeran::DictIndexD(12239).Key, SecondKey(12239));
  EXPECT_GT(lumeran::DictIndexD(12239).FilePos, 0);
  EXPECT_EQ(lumeran::DictIndexD(12240).Key, "");
  EXPECT_EQ(lumeran::DictIndexD(12240).FilePos, 0);
}

TEST_F(DictionaryTest, SecondDictionaryEntryStopsAtTheEndOfACutFile) {
  testsupport::SecondDictFiles d = SecondDict(lumeran::kDictDSearchHi);
  d.terminate_entries = false;  // entries run into each other: the last one ends at the file's end
  testsupport::WriteSecondDict(env_.dir().path(), d);
  Load(testsupport::Sectioned(Words()));
  lumeran::LoadDictD();
  lumeran::FindWordD(SecondKey(lumeran::kDictDSearchHi));
  EXPECT_EQ(G().CtrlLookupText, SecondKey(lumeran::kDictDSearchHi) + "~meaning <n>");
}

TEST_F(DictionaryTest, MissingSecondDictionaryIsIgnored) {
  Load(testsupport::Sectioned(Words()));
  std::filesystem::remove(std::filesystem::path(env_.dir().path()) / "dataD.vt");
  EXPECT_NO_THROW(lumeran::LoadDictD());
  lumeran::FindWordD("baab");
  EXPECT_EQ(G().CtrlLookupText, "?");
  // The loader leaves the folder as it found it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(env_.dir().path()) / "dataD.vt"));
}

TEST_F(DictionaryTest, SecondDictionaryWithoutPositionsFindsWordsWithEmptyEntries) {
  testsupport::WriteSecondDict(env_.dir().path(), SecondDict(lumeran::kDictDSearchHi));
  Load(testsupport::Sectioned(Words()));
  std::filesystem::remove(std::filesystem::path(env_.dir().path()) / "dataD.vt");
  lumeran::LoadDictD();
  EXPECT_EQ(lumeran::DictIndexD(5).FilePos, 0);
  lumeran::FindWordD(SecondKey(5));
  EXPECT_EQ(G().CtrlLookupText, "");  // found, but nothing to read: never the file from its start
  lumeran::FindWordD("bzzzz");
  EXPECT_EQ(G().CtrlLookupText, "?");
}

// Counts passes of the event loop: the event re-posts itself, and Qt delivers
// an event posted during a pass only in the next one.
class LoopPassCounter : public QObject {
 public:
  int passes = 0;
  bool running = true;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++passes;
    if (running) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    return true;
  }
};

TEST_F(DictionaryTest, SecondDictionaryLoadYieldsForEveryLineAndRecord) {
  testsupport::WriteSecondDict(env_.dir().path(), SecondDict(300));
  LoopPassCounter counter;
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  lumeran::LoadDictD();
  counter.running = false;
  EXPECT_GE(counter.passes, 2 * 300);
  // The main loaders do not yield.
  LoopPassCounter quiet;
  QCoreApplication::postEvent(&quiet, new QEvent(QEvent::User));
  lumeran::LoadDictPositions();
  quiet.running = false;
  // Only the ten progress steps repaint (and let the loop run once each).
  EXPECT_LE(quiet.passes, 10 + 1);
}

// ---- progress display ----------------------------------------------------------------

TEST_F(DictionaryTest, ProgressStepsShowTheButtonsInTheirOrderThenNothing) {
  lumeran::FormE& e = lumeran::E();
  const int order[18] = {1, 18, 2, 17, 3, 16, 4, 15, 5, 14, 6, 13, 7, 12, 8, 11, 9, 10};
  auto visible = [&] {
    std::vector<int> v;
    for (int n = 1; n <= 18; ++n)
      if (e.But(n).Visible()) v.push_back(n);
    return v;
  };
  ASSERT_TRUE(visible().empty());
  for (int step = 1; step <= 19; ++step) {
    const std::vector<int> before = visible();
    const int refreshes = e.RefreshCount();
    lumeran::ShowLoadStep();
    EXPECT_EQ(lumeran::LoadStep(), step);
    std::vector<int> now = visible();
    if (step <= 18) {
      ASSERT_EQ(now.size(), before.size() + 1) << step;
      EXPECT_TRUE(e.But(order[step - 1]).Visible()) << step;
      EXPECT_EQ(e.RefreshCount(), refreshes + 1);
    } else {
      EXPECT_EQ(now, before);
      EXPECT_EQ(e.RefreshCount(), refreshes);
    }
  }
}

TEST_F(DictionaryTest, AShortHeadwordListLeavesTheLastButtonsOfTheOrderHidden) {
  Load(testsupport::Sectioned(Words()));
  // Ten steps from the positions, one from the headword loop at line 0.
  EXPECT_EQ(lumeran::LoadStep(), 11);
  lumeran::FormE& e = lumeran::E();
  for (int n : {1, 18, 2, 17, 3, 16, 4, 15, 5, 14, 6}) EXPECT_TRUE(e.But(n).Visible()) << n;
  for (int n : {13, 7, 12, 8, 11, 9, 10}) EXPECT_FALSE(e.But(n).Visible()) << n;
}

TEST(DictionaryProgress, TheEighteenthStepComesBeforeLine336946) {
  for (const int lines : {336945, 336946}) {
    testsupport::ProgramEnv env;
    std::string list;
    list.reserve(static_cast<std::size_t>(lines) * 4);
    for (int i = 0; i < lines; ++i) list += "ab\r\n";
    env.dir().Write("datatu.txt", list);
    env.dir().Write("data.mtd", "");
    lumeran::LoadDictHeadwords();
    EXPECT_EQ(lumeran::E().but10.Visible(), lines == 336946) << lines;
    EXPECT_TRUE(lumeran::E().but9.Visible()) << lines;
    EXPECT_EQ(lumeran::LoadStep(), lines == 336946 ? 18 : 17);
  }
}

}  // namespace
