// The dictionary pop-up: the rendering of an entry's mark-up (read back from
// the pane character by character), its height, the sentence box, the place
// beside the pointer and the red border.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/popup.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using platform::Color;
using platform::RichTextBox;

constexpr Color kBlack = 0, kRed = 255, kBlue = 0xFF0000;

struct Look {
  std::optional<Color> color;
  std::optional<bool> bold, italic;
};

Look LookAt(RichTextBox& pane, int pos) {
  pane.SetSelStart(pos);
  pane.SetSelLength(1);
  return {pane.SelColor(), pane.SelBold(), pane.SelItalic()};
}

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    lumeran::FormE& e = lumeran::E();
    e.Show();
    e.SetFontName("x1");
    e.SetFontSize(12);
    Globals().ScreenW = 15360;
    Globals().ScreenH = 11174;
    Globals().MoveTolerance = 1280;
    Globals().RhdW = 5120;
    Globals().RhdH = 2560;
    Globals().TextAreaW = 11674;
    Globals().TextAreaLeft = 1843;
    Globals().TextAreaH = 8939;
    Globals().TextAreaTop = 1118;
    Globals().ButtonFontSize = 10;
    e.RHD.Move(2000, 2000, 5120, 2560);
  }
  static lumeran::Globals& Globals() { return G(); }
  lumeran::FormE& e() { return lumeran::E(); }
  RichTextBox& rhd() { return lumeran::E().RHD; }
  // Renders an entry as a dictionary look-up hands it over.
  void Render(const Bytes& headword, const Bytes& body) {
    G().CurWord = headword;
    G().LookupText.clear();
    lumeran::FillRHD(headword + "~" + body);
  }

  testsupport::ProgramEnv env_;
};

TEST_F(PopupTest, EntryMarkupBecomesBlanksAndSenseBreaks) {
  struct Case {
    const char* body;
    const char* shown;  // after the headword "x" and its blank
  };
  const Case cases[] = {
      {"a b\r", "a b\r"},
      {"a  b\r", "a b\r"},                     // a blank after a blank is dropped...
      {"a   b\r", "a  b\r"},                   // ...but a dropped one counts as nothing
      {"(n) a ( b ) c\r", "(n) a (b) c\r"},    // no blanks inside parentheses
      {"a_b\r", "a\r - b\r"},                  // a sense on a line of its own
      {"a_ b\r", "a\r - b\r"},                 // with no blank after the break
      {"a~b\r", "a b\r"},
      {"#noun# thing\r", "noun thing\r"},       // marks show as blanks, dropped after a blank
      {"a #noun#\r", "a noun \r"},
      {"^fig. word\r", "fig. word\r"},
  };
  for (const Case& c : cases) {
    Render("x", c.body);
    EXPECT_EQ(rhd().Text(), std::string("x ") + c.shown) << c.body;
  }
}

TEST_F(PopupTest, HeadingBlueRangesAndItalicRedWords) {
  Render("bank", "#n# ng\xe2n h\xe0ng_^fig. ch\xf6 d\xdf" "a\r");
  const Bytes shown = rhd().Text();
  ASSERT_EQ(shown, "bank n ng\xe2n h\xe0ng\r - fig. ch\xf6 d\xdf" "a\r");
  for (int i = 0; i < 4; ++i) {
    const Look l = LookAt(rhd(), i);
    EXPECT_EQ(l.color, kRed) << i;
    EXPECT_EQ(l.bold, true) << i;
  }
  EXPECT_EQ(LookAt(rhd(), 4).bold, false);
  EXPECT_EQ(LookAt(rhd(), 5).color, kBlue);  // "n"
  EXPECT_EQ(LookAt(rhd(), 6).color, kBlack);
  EXPECT_EQ(LookAt(rhd(), 7).color, kBlack);
  const int fig = static_cast<int>(shown.find("fig."));
  for (int i = fig; i < fig + 5; ++i) {  // the word and the blank that ended it
    const Look l = LookAt(rhd(), i);
    EXPECT_EQ(l.color, kRed) << i;
    EXPECT_EQ(l.italic, true) << i;
  }
  EXPECT_EQ(LookAt(rhd(), fig + 5).italic, false);
  EXPECT_EQ(LookAt(rhd(), fig + 5).color, kBlack);
  EXPECT_EQ(LookAt(rhd(), fig - 1).italic, false);
  // Every line of the entry has the list indent, in the pane font "x1".
  rhd().SetSelStart(0);
  rhd().SetSelLength(static_cast<int>(shown.size()));
  EXPECT_EQ(rhd().SelIndent(), 285.1654);
  EXPECT_EQ(rhd().SelFontName(), Bytes("x1"));
}

TEST_F(PopupTest, AMarkOfTheOtherKindEndsARangeWithItsBlank) {
  Render("x", "#ab^cd ef\r");
  ASSERT_EQ(rhd().Text(), "x ab cd ef\r");
  EXPECT_EQ(LookAt(rhd(), 2).color, kBlue);
  EXPECT_EQ(LookAt(rhd(), 3).color, kBlue);
  for (int i : {5, 6, 7}) {
    EXPECT_EQ(LookAt(rhd(), i).color, kRed) << i;
    EXPECT_EQ(LookAt(rhd(), i).italic, true) << i;
  }
  EXPECT_EQ(LookAt(rhd(), 8).color, kBlack);

  // "#" ends an italic word the same way.
  Render("x", "^ab#cd# ef\r");
  ASSERT_EQ(rhd().Text(), "x ab cd ef\r");
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(LookAt(rhd(), i).color, kRed) << i;
    EXPECT_EQ(LookAt(rhd(), i).italic, true) << i;
  }
  for (int i : {5, 6}) {
    EXPECT_EQ(LookAt(rhd(), i).color, kBlue) << i;
    EXPECT_EQ(LookAt(rhd(), i).italic, false) << i;
  }
  EXPECT_EQ(LookAt(rhd(), 8).color, kBlack);
}

TEST_F(PopupTest, AnUnmatchedMarkLeavesTheRestUncoloured) {
  Render("x", "#abc def_ghi\r");
  const Bytes shown = rhd().Text();
  for (int i = 1; i < static_cast<int>(shown.size()); ++i) {
    EXPECT_EQ(LookAt(rhd(), i).color, kBlack) << i;
    EXPECT_EQ(LookAt(rhd(), i).italic, false) << i;
  }
}

TEST_F(PopupTest, BeyondThreeHundredRangesMarksOnlyGiveBlanks) {
  Bytes body;
  for (int i = 0; i < 301; ++i) body += "#a# ";
  Render("x", body + "\r");
  const Bytes shown = rhd().Text();
  std::vector<int> a_pos;
  for (int i = 0; i < static_cast<int>(shown.size()); ++i)
    if (shown[static_cast<std::size_t>(i)] == 'a') a_pos.push_back(i);
  ASSERT_EQ(a_pos.size(), 301u);
  EXPECT_EQ(LookAt(rhd(), a_pos[0]).color, kBlue);
  EXPECT_EQ(LookAt(rhd(), a_pos[299]).color, kBlue);
  EXPECT_EQ(LookAt(rhd(), a_pos[300]).color, kBlack);
}

TEST_F(PopupTest, TwelveLinesGetTwelveLineHeightsThirteenGetTen) {
  const double line = e().TextHeight("AAAA");
  const double blank = e().TextWidth(" ");
  const double two_blanks = e().TextWidth("  ");
  for (const int breaks : {0, 10, 11}) {
    Bytes body = "s";
    for (int i = 0; i < breaks; ++i) body += "_s";
    Render("w", body + "\r");
    // The lines of the senses, and the empty line after the final carriage return.
    const int lines = breaks + 2;
    const int counted = lines > 12 ? 10 : lines;
    EXPECT_DOUBLE_EQ(rhd().Height(), counted * line + blank + two_blanks) << lines;
    EXPECT_EQ(rhd().SelStart(), 0);
    EXPECT_TRUE(rhd().Visible());
  }
}

TEST_F(PopupTest, TheRedBorderSurroundsThePopup) {
  Render("w", "s\r");
  const double dh = platform::Round(11174 * 2.0 / 100.0);  // 223
  const double dw = platform::Round(15360 * 2.0 / 400.0);  // 77 (76.8)
  ASSERT_EQ(dh, 223);
  ASSERT_EQ(dw, 77);
  lumeran::FormE& f = e();
  EXPECT_TRUE(f.Rnen.Visible());
  EXPECT_EQ(f.Rnen.BackColor(), kRed);
  EXPECT_EQ(f.Rnen.Text(), " ");
  EXPECT_DOUBLE_EQ(f.Rnen.Height(), f.RHD.Height() + 223);
  EXPECT_DOUBLE_EQ(f.Rnen.Top(), f.RHD.Top() - 112);  // 111.74
  EXPECT_DOUBLE_EQ(f.Rnen.Width(), f.RHD.Width() + 154);
  EXPECT_DOUBLE_EQ(f.Rnen.Left(), f.RHD.Left() - 77);
}

TEST_F(PopupTest, SideAndHeightByThePointersHalfOfTheTextArea) {
  // off = 1280 - 1280 / 3 = 853.33...; halves at 11674 \ 2 = 5837 and
  // 8939 \ 2 = 4469; off \ 2 = 853 \ 2 = 426.
  const double off = 1280 - 1280 / 3.0;
  struct Case {
    double x, y, left, top;
  };
  const Case cases[] = {
      {100, 100, 100 + off + 1843, 100 + off + 1118},
      {5836, 4468, 5836 + off + 1843, 4468 + off + 1118},
      {5837, 4469, 5837 - 5120 + off, 4469 - 2560 + 426},
      {9000, 100, 9000 - 5120 + off, 100 + off + 1118},
      {100, 6000, 100 + off + 1843, 6000 - 2560 + 426},
  };
  for (const Case& c : cases) {
    rhd().SetVisible(false);
    G().MouseX = c.x;
    G().MouseY = c.y;
    lumeran::ShowRHD("");
    EXPECT_DOUBLE_EQ(rhd().Left(), c.left) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(rhd().Top(), c.top) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(rhd().Width(), 5120);
    EXPECT_DOUBLE_EQ(rhd().Height(), 2560);
    EXPECT_TRUE(rhd().Visible());
  }
}

TEST_F(PopupTest, ShowRHDFillsTheEntryUnlessAContextSentenceIsDue) {
  G().CurWord = "bank";
  G().LookupText.clear();
  lumeran::ShowRHD("bank~ng\xe2n h\xe0ng\r");
  EXPECT_EQ(rhd().Text(), "bank ng\xe2n h\xe0ng\r");
  EXPECT_TRUE(rhd().Visible());
  EXPECT_TRUE(e().Rnen.Visible());

  // A chosen word's context sentence is the word list's to show: written as
  // it stands, not rendered as an entry.
  G().ShowSentence = true;
  lumeran::ShowRHD("He keeps his money in the bank.");
  EXPECT_EQ(rhd().Text(), "He keeps his money in the bank.");
  EXPECT_FALSE(G().ShowSentence);
}

// ---- the sentence box ----------------------------------------------------------------

class SentenceTest : public PopupTest {
 protected:
  // Places R2 and RHD so that the box may be exactly max_w wide:
  // max_w = R2.Left + R2.Width - RHD.Left - R2.Width \ 22.
  void SetMaxWidth(double max_w) {
    e().R2.Move(0, 0, 2200, 3000);
    rhd().SetLeft(2200 - 100 - max_w);
  }
  void RenderSentence(const Bytes& s) {
    G().LookupText = s;
    lumeran::FillRHD("");
  }
};

TEST_F(SentenceTest, ASentenceThatFitsGetsAOneLineBoxAsWideAsItPlusTwoBlanks) {
  const Bytes s = "I am here.";
  e().R2.Move(1000, 500, 12000, 8000);
  rhd().SetLeft(2000);
  RenderSentence(s);
  EXPECT_EQ(rhd().Text(), s);
  EXPECT_DOUBLE_EQ(rhd().Width(), e().TextWidth(s) + e().TextWidth("  "));
  // One line, plus a blank's width, plus the border's two blanks.
  EXPECT_DOUBLE_EQ(rhd().Height(), e().TextHeight(s) + e().TextWidth(" ") + e().TextWidth("  "));
  EXPECT_EQ(rhd().BackColor(), 0x750000);
  EXPECT_EQ(LookAt(rhd(), 0).color, 0xFFFFC0);
  EXPECT_EQ(LookAt(rhd(), 0).bold, false);
  EXPECT_EQ(rhd().SelStart(), 0);
  EXPECT_TRUE(e().Rnen.Visible());
}

TEST_F(SentenceTest, OnTheLargestScreensTheSentenceIsBold) {
  G().ButtonFontSize = 13;
  e().R2.Move(1000, 500, 12000, 8000);
  RenderSentence("I am here.");
  EXPECT_EQ(LookAt(rhd(), 0).bold, true);
}

TEST_F(SentenceTest, TheBoxTakesTheFirstLineOfTheSentenceCutIntoEqualParts) {
  // Ten words, nine blanks: n = 8, and two parts give words 0 to 8 \ 2 + 1 = 5.
  const Bytes s = "one two three four five six seven eight nine ten";
  const Bytes first = "one two three four five six";
  SetMaxWidth(e().TextWidth(first) + 1);
  ASSERT_GT(e().TextWidth(s), e().TextWidth(first) + 1);
  RenderSentence(s);
  EXPECT_DOUBLE_EQ(rhd().Width(), e().TextWidth(first) + e().TextWidth("  "));
  const double lines = (rhd().Height() - e().TextWidth(" ") - e().TextWidth("  ")) / e().TextHeight(first);
  EXPECT_DOUBLE_EQ(lines, static_cast<int>(lines));
  EXPECT_GE(lines, 2);
}

TEST_F(SentenceTest, TextsThatCannotBeCutEndWithOneWordPerLine) {
  struct Case {
    const char* sentence;
    double max_w;
    const char* first_line;
  };
  const Case cases[] = {
      {"Supercalifragilistic is long", 30, "Supercalifragilistic"},  // first word wider than the box
      {"ab cd", 5, "ab"},                                           // two words that never fit
      {"Hello", 5, "Hello"},                                        // one word
      {"Hello there my friend", 0, "Hello"},                        // a box of no width
      {"Hello there my friend", -4000, "Hello"},
      {"a b c d e f g h i j k l m n o p q r s t", 1, "a"},
  };
  for (const Case& c : cases) {
    SetMaxWidth(c.max_w);
    RenderSentence(c.sentence);
    EXPECT_EQ(rhd().Text(), c.sentence);
    EXPECT_DOUBLE_EQ(rhd().Width(), e().TextWidth(c.first_line) + e().TextWidth("  ")) << c.sentence;
  }
}

}  // namespace
