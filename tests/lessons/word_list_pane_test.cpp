// The learner's word list as Rchon shows it: the numbered lines, the entry
// picked on the caret's line, the sentence a word came from (a reading
// lesson's, or a speaking text's for a negative position), the word found
// in it and coloured in the pop-up, and the pop-up's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_env.h"
#include "lessons/word_list.h"
#include "lessons/word_list_pane.h"
#include "platform/files.h"
#include "platform/rich_doc.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using readingtest::ReadingTest;
using platform::RichTextBox;

// One letter per character of a pane, CR as '|': 'R' red, '.' any other.
std::string Reds(const RichTextBox& pane) {
  std::string out;
  const platform::RichDoc doc = pane.Content();
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i) out += '|';
    // Only colour 255 counts as red; every other colour, the body colour included, gives '.'.
    for (const platform::Run& r : doc.paragraphs[i].runs) out.append(r.text.size(), r.format.color == 255 ? 'R' : '.');
  }
  return out;
}

// Builds one reading lesson and one speaking text, then fills the word list with five entries in
// order.
class WordListPaneTest : public ReadingTest {
 protected:
  WordListPaneTest() {
    builder::ReadingFixture f;
    // The fixture skips recordings and documents.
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
    // Gives the list pane a right edge at 1000 + 9000 = 10000, which the pop-up sizing tests
    // measure against.
    e().Rchon.Move(1000, 500, 9000, 6000);
    e().Rchon.SetVisible(true);
    // Lesson caret offsets: the title from 1, "My name is Tom." from 13,
    // "I live in London." from 29, "I have a sister." from 49.
    Open(1, 1, 4);
    Add("Family", 4);
    Add("name", 16);
    Add("London", 40);
    Add("sister", 60);
    // Section 7 list 22 opens speaking text 5; a word added there is stored with a negative
    // position.
    Open(7, 22, 5);
    // The caret is the offset of "hot" in the speaking text as loaded.
    Add("hot", static_cast<std::int32_t>(G().ItemText.find("hot")));
  }
  void Open(int section, int list, int item) {
    Enter(section, list);
    lumeran::LoadLesson(item);
  }
  // Sets the word and caret the way the lesson pane would before AddChosenWord reads them.
  void Add(const Bytes& word, std::int32_t caret) {
    G().CurWord = word;
    G().CaretPos = caret;
    lumeran::AddChosenWord();
  }
  RichTextBox& rchon() { return e().Rchon; }
  RichTextBox& rhd() { return e().RHD; }
};

// Words are stored lower-cased ("Family" becomes "family"). Each line is the number, two Tabs, the
// word and a CR, so the lines are 11, 9, 11, 11 and 8 bytes long.
const Bytes kListText = " 1\t\tfamily\r 2\t\tname\r 3\t\tlondon\r 4\t\tsister\r 5\t\thot\r";

TEST_F(WordListPaneTest, TheListShowsOneNumberedLinePerWord) {
  lumeran::ShowChosenWords();
  EXPECT_EQ(rchon().Text(), kListText);
  EXPECT_EQ(G().ItemText, kListText);
  EXPECT_EQ(rchon().SelStart(), 0);
  const platform::RichDoc doc = rchon().Content();
  for (const platform::Paragraph& p : doc.paragraphs) {
    for (const platform::Run& r : p.runs) {
      EXPECT_EQ(r.format.color, 0x750000u);
      EXPECT_DOUBLE_EQ(r.format.size, G().BaseFontSize);
      // The list is bold only when the button font size is 13.
      EXPECT_EQ(r.format.bold, G().ButtonFontSize == 13);
    }
  }
}

TEST_F(WordListPaneTest, TheWordOnTheCaretsLineIsPickedAndSelected) {
  lumeran::ShowChosenWords();
  struct Case {
    const char* name;
    int caret;
    const char* word;
    int start;
  };
  const Case cases[] = {
      {"the very start", 0, "family", 4},
      {"inside the first word", 7, "family", 4},
      {"the start of line 2", 11, "name", 15},
      {"on line 2's CR", 19, "name", 15},
      {"on line 3's number", 21, "london", 24},
      {"the last line", 44, "hot", 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rchon().SetSelStart(c.caret);
    // A two-character selection is set first, so each case shows that SelectChosenLine replaces
    // any selection.
    rchon().SetSelLength(2);
    lumeran::SelectChosenLine();
    EXPECT_EQ(G().CurWord, c.word);
    EXPECT_EQ(rchon().SelStart(), c.start);
    EXPECT_EQ(G().CaretPos, c.start);
    EXPECT_EQ(rchon().SelText(), c.word);
  }
  // After the last line nothing is picked.
  rchon().SetSelStart(rchon().Length());
  lumeran::SelectChosenLine();
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(rchon().SelLength(), 0);
  // A last line without its CR: the search for it ends with the text and
  // selects nothing.
  G().ItemText.pop_back();
  rchon().SetSelStart(44);
  lumeran::SelectChosenLine();
  EXPECT_EQ(rchon().SelLength(), 0);
  EXPECT_EQ(rchon().SelStart(), 44);
}

TEST_F(WordListPaneTest, EachWordReadsTheSentenceItCameFrom) {
  lumeran::ShowChosenWords();
  struct Case {
    int line;
    const char* sentence;
  };
  const Case cases[] = {
      {1, "My Family"},          // the title, ended by its CR
      {2, "My name is Tom."},    // "|" read as a blank, ended by the next marker
      {3, "I live in London."},  // ended by the paragraph's CR
      {4, "I have a sister."},   // a paragraph's Tab dropped, ended by "@"
      {5, "It is hot."},         // a speaking text's word, stored with a negative position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The caret is put on the entry's line by finding its number followed by a Tab.
    rchon().SetSelStart(static_cast<int>(kListText.find(platform::Str(c.line) + "\t")) + 1);
    lumeran::SelectChosenLine();
    lumeran::ReadContextSentence();
    EXPECT_EQ(lumeran::ContextSentence(), c.sentence);
    // The sentence that was read is also left in LookupResult and CurWord.
    EXPECT_EQ(G().LookupResult, c.sentence);
    EXPECT_EQ(G().CurWord, c.sentence);
  }
}

TEST_F(WordListPaneTest, APositionOutsideItsStoreReadsAnEmptySentence) {
  // Entries written by another program: positions 0, the last byte of each
  // store and beyond it.
  namespace fs = std::filesystem;
  const auto reading = static_cast<std::int32_t>(fs::file_size(fs::path(Dir()) / "data.av"));
  const auto speaking = static_cast<std::int32_t>(fs::file_size(fs::path(Dir()) / "datasp.av"));
  struct Case {
    const char* word;
    std::int32_t pos;
  };
  const Case cases[] = {
      {"zero", 0},
      {"past", reading + 1},
      {"farpast", reading + 100000},
      {"sppast", -(speaking + 1)},
      {"spfar", -(speaking + 100000)},
      {"lowest", std::numeric_limits<std::int32_t>::min()},
  };
  // The five fixture entries come first, so the appended records are numbered from 6.
  const int first = 6, last = first + static_cast<int>(std::size(cases)) - 1;
  Bytes file = env_.dir().Read("data.c");
  for (const Case& c : cases) {
    // A record is the word padded with blanks to 20 bytes, followed by the position as 4
    // little-endian bytes.
    Bytes rec = c.word + Bytes(20 - std::string(c.word).size(), ' ');
    // The cast keeps the bit pattern, so INT32_MIN and the other negative positions are written as
    // two's complement.
    const auto v = static_cast<std::uint32_t>(c.pos);
    for (int shift = 0; shift < 32; shift += 8) rec += static_cast<char>((v >> shift) & 0xFF);
    file += rec;
  }
  // The open word file is closed before being overwritten, then reopened and read as at start-up.
  platform::Runtime::Get().files().CloseAll();
  env_.dir().Write("data.c", file);
  lumeran::OpenDataFiles();
  lumeran::LoadChosenWords();
  lumeran::ShowChosenWords();
  ASSERT_EQ(G().ChosenCount, last);
  for (int line = first; line <= last; ++line) {
    SCOPED_TRACE(cases[line - first].word);
    rchon().SetSelStart(static_cast<int>(G().ItemText.find(platform::Str(line) + "\t")) + 1);
    lumeran::SelectChosenLine();
    ASSERT_EQ(G().CurWord, cases[line - first].word);
    // Set beforehand so that clearing it shows ReadContextSentence wrote the empty result.
    G().LookupResult = "old";
    lumeran::ReadContextSentence();
    EXPECT_EQ(lumeran::ContextSentence(), "");
    EXPECT_EQ(G().LookupResult, "");
    EXPECT_EQ(G().CurWord, "");
  }
  // The last byte of the reading store is the "@" that ends its last block.
  rchon().SetSelStart(static_cast<int>(G().ItemText.find(" 1\t")) + 1);
  lumeran::SelectChosenLine();
  lumeran::ReadContextSentence();
  EXPECT_EQ(lumeran::ContextSentence(), "My Family") << "the entries before them still read";
}

struct Context {
  const char* name;
  const char* word;
  const char* sentence;
  const char* reds;
};

void PrintTo(const Context& c, std::ostream* os) { *os << c.name; }

class ContextTest : public WordListPaneTest, public ::testing::WithParamInterface<Context> {};

TEST_P(ContextTest, TheWordIsFoundInItsSentenceAndColouredRed) {
  const Context& c = GetParam();
  // Adds the word so the pop-up has an entry to find; the caret value plays no part in the
  // colouring.
  Add(c.word, 20);
  ASSERT_NE(lumeran::FindChosenWord(c.word), 0);  // the entry picked
  rhd().SetLeft(2000);
  // The flag is set beforehand; ShowChosenContext clears it once the sentence is shown.
  G().ShowSentence = true;
  lumeran::ShowChosenContext(c.sentence);
  EXPECT_EQ(rhd().Text(), c.sentence);
  EXPECT_EQ(Reds(rhd()), c.reds);
  EXPECT_FALSE(G().ShowSentence);
  EXPECT_EQ(rhd().SelStart(), 0);
  EXPECT_EQ(rhd().BackColor(), 0x750000u);
  EXPECT_TRUE(rhd().Visible());
  EXPECT_TRUE(e().Rnen.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, ContextTest,
    ::testing::Values(Context{"BlankBeforeAndAfter", "live", "I live in London.", ".RRRRR..........."},
                      Context{"BeforeAFullStop", "sister", "I have a sister.", "........RRRRRRR."},
                      Context{"BeforeAComma", "tea", "Yes, tea, please.", "....RRRR........."},
                      Context{"AtTheVeryStartWithItsBlank", "tea", "Tea is hot.", "RRRR......."},
                      Context{"AtTheEnd", "tea", "I like tea", "......RRRR"},
                      Context{"AfterAQuote", "tea", "\"Tea!\" he said.", "RRRR..........."},
                      Context{"InAnotherCase", "Internet", "The INTERNET is big.", "...RRRRRRRRR........"},
                      Context{"BehindLeadingBlanks", "tea", "  I like tea", "........RRRR"},
                      Context{"NotInTheSentence", "tea", "Nothing here.", "............."}),
    [](const ::testing::TestParamInfo<Context>& info) { return std::string(info.param.name); });

TEST_F(WordListPaneTest, ThePopUpBreaksALongSentenceToFitBesideTheList) {
  lumeran::FormE& f = e();
  const Bytes sentence = "My friend Nam lives in a small house near the river with his family and two cats.";
  rhd().SetLeft(5000);
  // Room between the pop-up's left edge and the list's right edge, minus a margin of the list
  // width / 22: 10000 - 5000 - 409 = 4591.
  const double avail = (rchon().Left() + rchon().Width() - rhd().Left()) - platform::IDiv(rchon().Width(), 22);
  ASSERT_GT(f.TextWidth(sentence), avail);
  lumeran::FitRHD(sentence);
  EXPECT_EQ(rhd().Text(), sentence);
  // The box may exceed the room by the width of two blanks, which FitRHD adds to the line it
  // settles on.
  EXPECT_LE(rhd().Width(), avail + f.TextWidth("  "));
  EXPECT_GT(rhd().Width(), f.TextWidth("  "));
  // Counts lines from the line of the last character, checking that the sentence was broken over
  // at least two.
  const int lines = rhd().GetLineFromChar(rhd().Length() - 1) + 1;
  EXPECT_GE(lines, 2);
  EXPECT_GE(rhd().Height(), lines * f.TextHeight("A"));
  const platform::RichDoc doc = rhd().Content();
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.color, 0xFFFFC0u);
}

TEST_F(WordListPaneTest, ThePopUpEndsItsSearchWhenTheLineCanGetNoShorter) {
  lumeran::FormE& f = e();
  const double right = rchon().Left() + rchon().Width();
  // 9000 / 22 gives 409, the margin kept free at the list's right edge.
  const double margin = platform::IDiv(rchon().Width(), 22);
  struct Case {
    const char* name;
    double left;       // RHD.Left
    const char* text;
    const char* line;  // the line the box is made as wide as
  };
  const Case cases[] = {
      {"two words wider than the room", right - 300, "Extraordinarily incomprehensible words",
       "Extraordinarily incomprehensible"},
      {"one word wider than the room", right - 300, "Incomprehensibilities", "Incomprehensibilities"},
      {"no room at all", right - margin, "I walk to school every day.", "I walk"},
      {"less than no room", right + 2000, "I walk to school every day.", "I walk"},
      {"two words and no room", right + 2000, "Go home", "Go home"},
      {"an empty text and no room", right + 2000, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rhd().SetLeft(c.left);
    lumeran::FitRHD(c.text);
    EXPECT_EQ(rhd().Text(), c.text);
    // The width is always two blanks plus the chosen line, whether that line fits or not.
    EXPECT_DOUBLE_EQ(rhd().Width(), f.TextWidth("  ") + f.TextWidth(c.line));
    EXPECT_TRUE(rhd().Visible());
  }
}

}  // namespace
