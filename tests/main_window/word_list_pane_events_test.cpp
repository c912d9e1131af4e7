// The word list pane Rchon: a click looks a word up, a double click shows
// the sentence it came from, a drag over line numbers and words deletes
// those lines after a question, and the keys: Esc over the pop-up, Esc out
// of the section, a letter opening the headword pane, every release
// emptying the clipboard.
#include <gtest/gtest.h>

#include <filesystem>

#include "lessons/word_list.h"
#include "main_window/word_list_pane_events.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/rich_doc.h"
#include "platform/vbrt.h"
#include "support/file_size_limit.h"
#include "study_env.h"

namespace {

using namespace studytest;

const Bytes kList = " 1\t\twalk\r 2\t\triver\r 3\t\tslowly\r";
// Where line n (from 1) of the list starts, and its word.
constexpr int kLine[] = {0, 0, 9, 19};
constexpr int kWord[] = {0, 4, 13, 23};

class WordListPaneTest : public StudyTest {
 protected:
  void SetUp() override {
    StudyTest::SetUp();
    ClickControl(e().but2);
    ASSERT_TRUE(e().Rchon.Visible());
  }
  RichTextBox& rchon() { return e().Rchon; }
  // The words of "\data.c" as the file holds them now.
  std::vector<Bytes> Stored() {
    const std::string file = env().dir().Read("data.c");
    std::vector<Bytes> words;
    for (std::size_t at = 0; at + 24 <= file.size(); at += 24) words.push_back(platform::Trim(file.substr(at, 20)));
    return words;
  }
  // One letter per character of the pop-up: 'R' red, '.' any other.
  std::string Reds() {
    std::string out;
    for (const platform::Paragraph& p : e().RHD.Content().paragraphs)
      for (const platform::Run& r : p.runs) out.append(r.text.size(), r.format.color == 255 ? 'R' : '.');
    return out;
  }
};

TEST_F(WordListPaneTest, TheButtonShowsTheListAndAClickLooksTheWordUp) {
  EXPECT_EQ(rchon().Text(), kList);
  EXPECT_EQ(G().CurSection, 2);
  EXPECT_TRUE(rchon().HasFocus());
  EXPECT_TRUE(e().Frame1.Visible());

  env().ClickChar(rchon(), kWord[2] + 2);
  EXPECT_EQ(G().CurWord, "river");
  EXPECT_EQ(rchon().SelText(), "river");
  EXPECT_EQ(rchon().SelStart(), kWord[2]);
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(e().RHD.Text().rfind("river", 0), 0u);
  EXPECT_NE(e().RHD.Text().find(X1("con sông")), Bytes::npos);

  // A click on a line's number picks the same line's word.
  env().ClickChar(rchon(), kLine[1] + 1);
  EXPECT_EQ(G().CurWord, "walk");
  EXPECT_EQ(rchon().SelText(), "walk");
  EXPECT_TRUE(env().dialogs().calls.empty());
}

TEST_F(WordListPaneTest, ADoubleClickShowsTheSentenceTheWordCameFromWithTheWordInRed) {
  struct Case {
    int line;
    const char* sentence;
    const char* reds;
  };
  const Case cases[] = {
      {1, "I walk to school.", ".RRRRR..........."},
      {3, "Please speak slowly.", "............RRRRRRR."},  // from the speaking list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    env().DoubleClickChar(rchon(), kWord[c.line] + 1);
    ASSERT_TRUE(e().RHD.Visible());
    EXPECT_EQ(e().RHD.Text(), c.sentence);
    EXPECT_EQ(Reds(), c.reds);
    EXPECT_EQ(e().RHD.BackColor(), 0x750000u);
    EXPECT_FALSE(G().ShowSentence);
    EXPECT_FALSE(G().DblClickFlag);
    EXPECT_TRUE(env().dialogs().calls.empty()) << "a double click never deletes";
    Press(vk::kShift);  // any key release takes the pop-up down
    EXPECT_FALSE(e().RHD.Visible());
  }
}

TEST_F(WordListPaneTest, DraggingOverNumbersAndWordsAsksBeforeDeletingThoseLines) {
  // Lines 2 and 3, from the number to part of the word: No keeps them.
  env().dialogs().answers = {7};
  Drag(rchon(), kLine[2] + 1, kWord[3] + 3);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Xoa cac tu vung  2 -  3 khong?");
  EXPECT_EQ(env().dialogs().calls[0].flags, 4 + 32 + 256);  // yes/no, question, No the default
  EXPECT_EQ(rchon().Text(), kList);
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "river", "slowly"}));

  // Yes: the others stay, renumbered from 1, on screen and on disk.
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[2] + 1, kWord[3] + 3);
  EXPECT_EQ(rchon().Text(), " 1\t\twalk\r");
  EXPECT_EQ(G().ChosenCount, 1);
  EXPECT_EQ(Stored(), std::vector<Bytes>{"walk"});
  EXPECT_TRUE(rchon().Visible());
  EXPECT_TRUE(rchon().HasFocus());
}

TEST_F(WordListPaneTest, OneLineIsAskedForByItsNumber) {
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[3] + 1, kWord[3] + 4);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Xoa tu vung  3 khong?");
  EXPECT_EQ(rchon().Text(), " 1\t\twalk\r 2\t\triver\r");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "river"}));
  // The words left keep their sentences.
  env().DoubleClickChar(rchon(), kWord[2] + 1);
  EXPECT_EQ(e().RHD.Text(), "We like the green river.");
}

TEST_F(WordListPaneTest, DeletingEveryWordClosesTheSectionAndEmptiesTheFile) {
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[1] + 1, kWord[3] + 3);
  EXPECT_EQ(env().dialogs().calls.at(0).prompt, "Xoa cac tu vung  1 -  3 khong?");
  EXPECT_FALSE(rchon().Visible());
  EXPECT_FALSE(e().Frame1.Visible());
  EXPECT_TRUE(e().but2.HasFocus());
  EXPECT_EQ(G().ChosenCount, 0);
  EXPECT_EQ(env().dir().Read("data.c"), "");
  EXPECT_FALSE(G().IndexLoaded);
  // The next click says there is nothing to show.
  EXPECT_EQ(MessagesDuring([&] { ClickControl(e().but2); }).size(), 1u);
  EXPECT_FALSE(rchon().Visible());
}

TEST_F(WordListPaneTest, YesRenumbersTheEntriesLeftFromOne) {
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[1] + 1, kWord[1] + 3);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Xoa tu vung  1 khong?");
  EXPECT_EQ(rchon().Text(), " 1\t\triver\r 2\t\tslowly\r");
  EXPECT_EQ(G().ChosenCount, 2);
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"river", "slowly"}));
  // The words keep their sentences under their new numbers.
  env().DoubleClickChar(rchon(), 10 + 5);
  EXPECT_EQ(e().RHD.Text(), "Please speak slowly.");
}

TEST_F(WordListPaneTest, InANarrowPaneTheListLinesDecideWhatADragDeletesAndWhatAClickPicks) {
  // Panes so narrow that each entry wraps: the word stands on a screen line
  // of its own below its number, and the screen lines no longer count the
  // entries.
  struct Selection {
    const char* name;
    int from, to;
    const char* asked;
  };
  const Selection drags[] = {
      {"line 1's number and part of its word", kLine[1] + 1, kWord[1] + 3, "Xoa tu vung  1 khong?"},
      {"line 2's number and word", kLine[2] + 1, kWord[2] + 5, "Xoa tu vung  2 khong?"},
      {"lines 2 and 3", kLine[2] + 1, kWord[3] + 3, "Xoa cac tu vung  2 -  3 khong?"},
      {"line 3 up to its end", kLine[3], kWord[3] + 7, "Xoa tu vung  3 khong?"},
  };
  for (const double width : {1500.0, 900.0}) {
    SCOPED_TRACE(width);
    rchon().SetWidth(width);
    ASSERT_GE(rchon().GetLineFromChar(rchon().Length() - 1), 5) << "each entry takes two screen lines";
    for (const Selection& d : drags) {
      SCOPED_TRACE(d.name);
      env().dialogs().calls.clear();
      env().dialogs().answers = {7};
      Drag(rchon(), d.from, d.to);
      ASSERT_EQ(env().dialogs().calls.size(), 1u);
      EXPECT_EQ(env().dialogs().calls[0].prompt, d.asked);
      EXPECT_EQ(rchon().Text(), kList);
    }
    // A click on a word the pane put on a line of its own picks that word.
    for (int line = 1; line <= 3; ++line) {
      env().ClickChar(rchon(), kWord[line] + 1);
      EXPECT_EQ(G().CurWord, (std::vector<Bytes>{"walk", "river", "slowly"})[static_cast<std::size_t>(line - 1)]);
      EXPECT_EQ(rchon().SelStart(), kWord[line]);
      EXPECT_EQ(rchon().SelText(), G().CurWord);
    }
  }
  // Yes deletes the entry asked about and no other.
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[2] + 1, kWord[2] + 3);
  EXPECT_EQ(rchon().Text(), " 1\t\twalk\r 2\t\tslowly\r");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "slowly"}));
}

TEST_F(WordListPaneTest, ADeleteWhoseWriteFailsIsToldAndLeavesTheFileAndTheListAsTheyWere) {
  const std::string before = env().dir().Read("data.c");
  env().dialogs().answers = {6};
  std::vector<Bytes> messages;
  {
    // The new list (two records, 48 bytes) cannot be written whole.
    testsupport::FileSizeLimit limit(30);
    messages = MessagesDuring([&] { Drag(rchon(), kLine[2] + 1, kWord[2] + 3); });
  }
  EXPECT_EQ(env().dialogs().calls.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(testsupport::OneLine(messages[0]), "Kh\xf4ng ghi \xf0\x9f\xa2" "c file data.c: File too large");
  EXPECT_TRUE(rchon().Visible());
  EXPECT_TRUE(rchon().HasFocus());
  EXPECT_EQ(env().dir().Read("data.c"), before);
  for (const auto& entry : std::filesystem::directory_iterator(env().dir().path()))
    EXPECT_EQ(entry.path().filename().string().find("data.c."), std::string::npos) << entry.path();
  // The list in memory and on screen is the one the file still holds.
  EXPECT_EQ(G().ChosenCount, 3);
  EXPECT_EQ((std::vector<Bytes>{lumeran::ChosenWord(1), lumeran::ChosenWord(2), lumeran::ChosenWord(3)}),
            (std::vector<Bytes>{"walk", "river", "slowly"}));
  EXPECT_EQ(rchon().Text(), kList);
  // Once the write can succeed the same delete goes through.
  env().dialogs().answers = {6};
  Drag(rchon(), kLine[2] + 1, kWord[2] + 3);
  EXPECT_EQ(rchon().Text(), " 1\t\twalk\r 2\t\tslowly\r");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "slowly"}));
}

TEST_F(WordListPaneTest, PartOfAWordAsksNothingAndActsAsAClick) {
  Drag(rchon(), kWord[2] + 1, kWord[2] + 3);
  EXPECT_TRUE(env().dialogs().calls.empty());
  EXPECT_EQ(G().CurWord, "river");
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_EQ(rchon().Text(), kList);
}

TEST(WordListDelete, IsAskedForByALineNumberAndPartOfAWord) {
  testsupport::ProgramEnv env;
  struct Case {
    const char* selection;
    bool double_click;
    bool asked;
  };
  const Case cases[] = {
      {"", false, false},
      {"2\t\tri", false, true},
      {" 2\t\triver\r 3", false, true},
      {"er\r 3", false, true},       // the end of one line's word and the next number
      {"2\t\tRIV", false, true},     // a word without lower-case letters
      {" 4\t\tI", false, true},
      {" 4\t\t1990", false, true},   // a word of digits
      {"river", false, false},       // letters only
      {"RIV", false, false},
      {"2\t\t", false, false},       // the number only
      {"\r 3", false, false},
      {"\t1990", false, false},      // a word of digits, no line number
      {"2\t\tri", true, false},      // after a double click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    G().DblClickFlag = c.double_click;
    EXPECT_EQ(lumeran::KiemTraXoaTuVung(c.selection), c.asked);
  }
}

// A list that another program wrote or that comes from an older copy:
// besides the three words, "I" and "ID" (no lower-case letter), and two
// entries whose sentence position reads as nothing (0, and past the end of
// the lessons).
class OddWordListTest : public StudyTest {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(StudyFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string file = env_->dir().Read("data.c");
    ASSERT_EQ(file.size(), 3u * 24);
    const std::string walk_pos = file.substr(20, 4);
    auto record = [](const std::string& word, const std::string& pos) {
      return word + std::string(20 - word.size(), ' ') + pos;
    };
    const auto past_end = static_cast<std::uint32_t>(fs::file_size(fs::path(env_->dir().path()) / "data.av") + 10);
    std::string far;
    for (int shift = 0; shift < 32; shift += 8) far += static_cast<char>((past_end >> shift) & 0xFF);
    file += record("I", walk_pos) + record("ID", walk_pos) + record("lost", std::string(4, '\0')) + record("gone", far);
    env_->dir().Write("data.c", file);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
    ClickControl(e().but2);
    ASSERT_TRUE(rchon().Visible());
    ASSERT_EQ(rchon().Text(), kList + " 4\t\tI\r 5\t\tID\r 6\t\tlost\r 7\t\tgone\r");
  }
  RichTextBox& rchon() { return e().Rchon; }
  // Where list line n (from 1) starts, and where its word does.
  int Line(int n) {
    const Bytes& text = rchon().Text();
    int at = 0;
    for (int i = 1; i < n; ++i) at = static_cast<int>(text.find('\r', static_cast<std::size_t>(at))) + 1;
    return at;
  }
  int Word(int n) { return static_cast<int>(rchon().Text().find("\t\t", static_cast<std::size_t>(Line(n)))) + 2; }
  std::vector<Bytes> Stored() {
    const std::string file = env().dir().Read("data.c");
    std::vector<Bytes> words;
    for (std::size_t at = 0; at + 24 <= file.size(); at += 24) words.push_back(platform::Trim(file.substr(at, 20)));
    return words;
  }
};

TEST_F(OddWordListTest, AWordWithoutLowerCaseLettersIsDeletedLikeAnyOther) {
  // "I" from its number to its end, then "ID" (line 4 once "I" is gone).
  env().dialogs().answers = {6};
  Drag(rchon(), Line(4) + 1, Word(4) + 1);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Xoa tu vung  4 khong?");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "river", "slowly", "ID", "lost", "gone"}));
  env().dialogs().answers = {6};
  Drag(rchon(), Line(4) + 1, Word(4) + 2);
  ASSERT_EQ(env().dialogs().calls.size(), 2u);
  EXPECT_EQ(env().dialogs().calls[1].prompt, "Xoa tu vung  4 khong?");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "river", "slowly", "lost", "gone"}));
  EXPECT_EQ(rchon().Text(), kList + " 4\t\tlost\r 5\t\tgone\r");
}

TEST_F(OddWordListTest, ADoubleClickOnAnEntryWithoutASentenceLeavesThePaneUsable) {
  for (int line : {6, 7}) {
    SCOPED_TRACE(line);
    env().DoubleClickChar(rchon(), Word(line) + 1);
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_FALSE(G().DblClickFlag);
    EXPECT_FALSE(G().ShowSentence);
    // A click on another word shows its dictionary entry, not a sentence.
    env().ClickChar(rchon(), Word(2) + 2);
    ASSERT_TRUE(e().RHD.Visible());
    EXPECT_EQ(e().RHD.Text().rfind("river", 0), 0u);
    EXPECT_NE(e().RHD.BackColor(), 0x750000u) << "shown as a sentence";
    Press(vk::kShift);
    ASSERT_FALSE(e().RHD.Visible());
  }
  // Deleting works at once.
  env().DoubleClickChar(rchon(), Word(6) + 1);
  env().dialogs().answers = {6};
  Drag(rchon(), Line(6) + 1, Word(7) + 2);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Xoa cac tu vung  6 -  7 khong?");
  EXPECT_EQ(Stored(), (std::vector<Bytes>{"walk", "river", "slowly", "I", "ID"}));
}

TEST_F(WordListPaneTest, EscOverThePopUpClosesNothingAndTheNextEscLeaves) {
  env().ClickChar(rchon(), kWord[1] + 1);
  ASSERT_TRUE(e().RHD.Visible());
  env().KeyDown(vk::kEscape, 27);
  env().Pump();
  EXPECT_TRUE(rchon().Visible());
  EXPECT_TRUE(e().RHD.Visible());
  env().KeyUp(vk::kEscape);
  env().Pump();
  EXPECT_FALSE(e().RHD.Visible());  // taken down by the release
  EXPECT_TRUE(rchon().Visible());

  Press(vk::kEscape, 27);
  EXPECT_FALSE(rchon().Visible());
  EXPECT_FALSE(e().Frame1.Visible());
  EXPECT_FALSE(G().IndexLoaded);
  EXPECT_TRUE(e().but2.HasFocus());
}

TEST_F(WordListPaneTest, EveryKeyReleaseEmptiesTheClipboardAndALetterOpensTheHeadwordPane) {
  for (int key : {vk::kDown, vk::kShift, vk::kF2}) {
    SCOPED_TRACE(key);
    const int before = env().clipboard().clears;
    Press(key);
    EXPECT_EQ(env().clipboard().clears, before + 1);
  }
  ASSERT_TRUE(rchon().HasFocus());
  Press('W', 'w');
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_EQ(rchon().Text(), kList) << "no typed character reaches the list";
}

}  // namespace
