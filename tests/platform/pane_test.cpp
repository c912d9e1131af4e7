// The rich-text pane: bytes in and out, positions with one-character line
// breaks, the classic formatting rules, Span, and the order of its events.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "support/platform_env.h"

using platform::Bytes;
using platform::RichTextBox;
namespace vk = platform::vk;

namespace {

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = env.MakeMainForm(800, 600);
    pane = MakePane("R2");
  }
  void TearDown() override {
    panes.clear();
    pane.reset();
    form.reset();
  }
  std::unique_ptr<RichTextBox> MakePane(const Bytes& name) {
    auto p = RichTextBox::Create(*form, name);
    p->SetFontName("x1");
    p->SetFontSize(12);
    p->Move(600, 600, 6000, 4000);
    p->SetScrollBars(2);
    p->SetVisible(true);
    return p;
  }

  testsupport::PlatformEnv env;
  std::unique_ptr<platform::Form> form;
  std::unique_ptr<RichTextBox> pane;
  std::vector<std::unique_ptr<RichTextBox>> panes;
};

Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// ---- text model -----------------------------------------------------------------

TEST_F(PaneTest, EveryQuotedTextRoundTripsAndShowsItsLetters) {
  std::ifstream in(std::string(LUMERAN_SOURCE_DIR) + "/data/codepages/quoted-texts.tsv");
  ASSERT_TRUE(in) << "quoted-texts.tsv missing";
  std::string line;
  std::getline(in, line);  // header
  int checked = 0;
  auto* edit = qobject_cast<QTextEdit*>(pane->widget());
  ASSERT_NE(edit, nullptr);
  while (std::getline(in, line)) {
    std::istringstream cols(line);
    std::string scheme, hex, latin1, unicode;
    std::getline(cols, scheme, '\t');
    std::getline(cols, hex, '\t');
    std::getline(cols, latin1, '\t');
    std::getline(cols, unicode, '\t');
    const Bytes bytes = FromHex(hex);
    if (scheme == "x1") {
      pane->SetText(bytes);
      EXPECT_EQ(pane->Text(), bytes) << latin1;
      EXPECT_EQ(pane->Length(), static_cast<int>(bytes.size()));
      // What the learner sees is the Unicode text of the same bytes.
      QString shown = edit->document()->toRawText();
      shown.replace(QChar(QChar::ParagraphSeparator), QChar('\r'));
      EXPECT_EQ(shown, QString::fromUtf8(unicode)) << latin1;
    } else {
      EXPECT_EQ(platform::codepage::VniToQString(bytes), QString::fromUtf8(unicode)) << latin1;
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST_F(PaneTest, EveryByteValueSurvivesAndALineBreakIsOneCharacter) {
  Bytes all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  pane->SetText(all);
  EXPECT_EQ(pane->Text(), all);
  EXPECT_EQ(pane->Length(), 255);

  const Bytes text = "ab\rcd\r\r\tx \xA0y";
  pane->SetText(text);
  EXPECT_EQ(pane->Text(), text);
  EXPECT_EQ(pane->Length(), static_cast<int>(text.size()));
  pane->SetSelStart(3);
  pane->SetSelLength(2);
  EXPECT_EQ(pane->SelText(), "cd");
  pane->SetSelStart(2);
  pane->SetSelLength(1);
  EXPECT_EQ(pane->SelText(), "\r");
}

TEST_F(PaneTest, LinesBreakAtTheSentenceMarkAsAtABlank) {
  // Two-letter words joined by the marker (160) or by a blank wrap alike,
  // and the marker still reads back as itself.
  Bytes marked, blank;
  for (int i = 0; i < 60; ++i) {
    marked += i % 2 ? "\xA0" : " ";
    marked += "wo";
    blank += " wo";
  }
  pane->SetWidth(1500);
  pane->SetText(blank);
  const int blank_lines = pane->GetLineFromChar(pane->Length());
  pane->SetText(marked);
  EXPECT_EQ(pane->Text(), marked);
  EXPECT_GT(blank_lines, 3);
  EXPECT_NEAR(pane->GetLineFromChar(pane->Length()), blank_lines, 1);
}

TEST_F(PaneTest, CaretAndSelectionAreClampedAndNegativeValuesFail) {
  pane->SetText("hello");
  pane->SetSelStart(99);
  EXPECT_EQ(pane->SelStart(), 5);
  pane->SetSelStart(3);
  pane->SetSelLength(99);
  EXPECT_EQ(pane->SelLength(), 2);
  EXPECT_THROW(pane->SetSelStart(-1), platform::PlatformError);
  EXPECT_THROW(pane->SetSelLength(-1), platform::PlatformError);
}

TEST_F(PaneTest, SelTextInsertsOrReplacesAndLeavesTheCaretAfterIt) {
  pane->SetText("one two");
  pane->SetSelStart(4);
  pane->SetSelLength(3);
  pane->SetSelText("three\rfour");
  EXPECT_EQ(pane->Text(), "one three\rfour");
  EXPECT_EQ(pane->SelStart(), 14);
  EXPECT_EQ(pane->SelLength(), 0);
  pane->SetSelStart(0);
  pane->SetSelText(">");
  EXPECT_EQ(pane->Text(), ">one three\rfour");
  EXPECT_EQ(pane->SelStart(), 1);
  // Deleting is selecting and writing nothing.
  pane->SetSelStart(0);
  pane->SetSelLength(1);
  pane->SetSelText("");
  EXPECT_EQ(pane->Text(), "one three\rfour");
}

// ---- formatting -------------------------------------------------------------------

TEST_F(PaneTest, FormatReadsGiveTheCommonValueOrMixed) {
  pane->SetText("");
  pane->SetSelColor(0x750000);
  pane->SetSelText("blue ");
  pane->SetSelColor(255);
  pane->SetSelBold(true);
  pane->SetSelText("red");
  pane->SetSelStart(0);
  pane->SetSelLength(4);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0x750000));
  EXPECT_EQ(pane->SelBold(), std::optional<bool>(false));
  pane->SetSelLength(8);
  EXPECT_EQ(pane->SelColor(), std::nullopt);
  EXPECT_EQ(pane->SelBold(), std::nullopt);
  EXPECT_EQ(pane->SelFontName(), std::optional<Bytes>("x1"));
  EXPECT_EQ(pane->SelFontSize(), std::optional<double>(12));
}

TEST_F(PaneTest, AnEmptySelectionReadsTheCharacterBeforeTheCaretOrAfterItAtAParagraphStart) {
  pane->SetText("");
  pane->SetSelColor(0x393971);
  pane->SetSelText("Head\r");
  pane->SetSelColor(0xFF0000);
  pane->SetSelText("entry");
  struct Case {
    int caret;
    platform::Color expected;
  };
  // Caret 5 stands at the start of the entry line: the entry's colour, not
  // the heading's line break.
  for (const Case& c : {Case{0, 0x393971}, Case{2, 0x393971}, Case{4, 0x393971}, Case{5, 0xFF0000},
                        Case{7, 0xFF0000}, Case{10, 0xFF0000}}) {
    pane->SetSelStart(c.caret);
    EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(c.expected)) << "caret " << c.caret;
  }
}

TEST_F(PaneTest, AFormatSetWithNoSelectionAppliesToTheNextInsertUntilTheCaretMoves) {
  pane->SetText("abc");
  pane->SetSelStart(3);
  pane->SetSelUnderline(true);
  pane->SetSelColor(255);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(255));
  pane->SetSelText("X");
  pane->SetSelStart(3);
  pane->SetSelLength(1);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(255));
  EXPECT_EQ(pane->SelUnderline(), std::optional<bool>(true));

  // Moving the caret drops the pending format.
  pane->SetSelStart(1);
  pane->SetSelColor(0xFF0000);
  pane->SetSelStart(1);
  pane->SetSelText("y");
  pane->SetSelStart(1);
  pane->SetSelLength(1);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0));
}

TEST_F(PaneTest, ReplacingASelectionTakesTheFormatOfItsFirstCharacter) {
  pane->SetText("abc def");
  // A format just set on the selection is what the replacement takes.
  pane->SetSelStart(4);
  pane->SetSelLength(3);
  pane->SetSelUnderline(true);
  pane->SetSelColor(0x393971);
  pane->SetSelText("_");
  pane->SetSelStart(4);
  pane->SetSelLength(1);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0x393971));
  EXPECT_EQ(pane->SelUnderline(), std::optional<bool>(true));
  // The rest of the text kept its own format.
  pane->SetSelStart(0);
  pane->SetSelLength(3);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0));
}

TEST_F(PaneTest, ParagraphFormatsCoverTouchedParagraphsAndSurviveASplit) {
  pane->SetText("first\rsecond\rthird");
  pane->SetSelStart(8);
  pane->SetSelAlignment(2);
  pane->SetSelIndent(285.1654);
  pane->SetSelStart(0);
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(0));
  pane->SetSelStart(7);
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(2));
  EXPECT_EQ(pane->SelIndent(), std::optional<double>(285.1654));
  // A CR inserted inside the centred paragraph: both halves stay centred.
  pane->SetSelStart(9);
  pane->SetSelText("\r");
  pane->SetSelStart(7);
  pane->SetSelLength(5);
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(2));
  // Over a selection across paragraphs of different formats: mixed.
  pane->SetSelStart(0);
  pane->SetSelLength(9);
  EXPECT_EQ(pane->SelAlignment(), std::nullopt);
}

TEST_F(PaneTest, ASelectionEndingWithALineBreakFormatsOnlyItsOwnParagraphs) {
  pane->SetText("title\rbody");
  pane->SetSelStart(0);
  pane->SetSelLength(6);  // the title with its CR
  pane->SetSelAlignment(2);
  pane->SetSelStart(7);
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(0));
  pane->SetSelStart(0);
  pane->SetSelLength(6);
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(2));
}

TEST_F(PaneTest, EmptyingThePaneResetsItToItsFont) {
  pane->SetText("x");
  pane->SetSelStart(0);
  pane->SetSelAlignment(2);
  pane->SetSelIndent(300);
  pane->SetSelStart(1);
  pane->SetSelColor(255);
  pane->SetSelItalic(true);
  pane->SetSelText("y");
  pane->SetFontBold(true);
  pane->SetText("");
  pane->SetSelText("z");
  pane->SetSelStart(0);
  pane->SetSelLength(1);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0));
  EXPECT_EQ(pane->SelBold(), std::optional<bool>(true));
  EXPECT_EQ(pane->SelItalic(), std::optional<bool>(false));
  EXPECT_EQ(pane->SelAlignment(), std::optional<int>(0));
  EXPECT_EQ(pane->SelIndent(), std::optional<double>(0));
}

TEST_F(PaneTest, ANewTextKeepsTheFirstParagraphsFormatAndTakesTheFont) {
  pane->SetText("");
  pane->SetSelIndent(285.1654);  // the list indent, set before the list is written
  pane->SetSelColor(255);
  pane->SetText("one\rtwo\rthree");
  pane->SetSelStart(0);
  pane->SetSelLength(pane->Length());
  EXPECT_EQ(pane->SelIndent(), std::optional<double>(285.1654));
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0));
}

TEST_F(PaneTest, TextRtfCopiesTextAndFormatsLosslessly) {
  pane->SetText("");
  pane->SetSelAlignment(2);
  pane->SetSelColor(0x393971);
  pane->SetSelItalic(true);
  pane->SetSelFontSize(13.5);
  pane->SetSelText("Nghe v\xe0 ch\xf6n\r");
  pane->SetSelAlignment(0);
  pane->SetSelIndent(285.1654);
  pane->SetSelColor(0xFF0000);
  pane->SetSelItalic(false);
  pane->SetSelText("\t\t- one\r\t\t- two\r");
  auto copy = MakePane("RN2");
  copy->SetTextRTF(pane->TextRTF());
  EXPECT_EQ(copy->Text(), pane->Text());
  EXPECT_EQ(copy->Content(), pane->Content());
}

TEST_F(PaneTest, PlainFilesLoadWithEachCrLfAsOneCharacter) {
  testsupport::TempDir dir;
  dir.Write("datatu.txt", "a\r\naback\r\nabacus\r\nabandon\r\n");
  pane->SetFontBold(true);
  pane->SetFileName(dir.ProgramPath("datatu.txt"));
  EXPECT_EQ(pane->Text(), "a\raback\rabacus\rabandon\r");
  // Line i+1 starts at the sum of (length + 1) of the lines before it.
  pane->SetSelStart(8);
  pane->SetSelLength(6);
  EXPECT_EQ(pane->SelText(), "abacus");
  EXPECT_EQ(pane->SelBold(), std::optional<bool>(true));
  EXPECT_THROW(pane->SetFileName(dir.ProgramPath("missing.txt")), platform::PlatformError);
}

TEST_F(PaneTest, RtfFilesLoadTheirPlainTextAtFixedOffsets) {
  testsupport::TempDir dir;
  dir.Write("dataABCD.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil x1;}}\\f0\\fs24 \\par\\tab Nghe v\\'e0 ch\\'f6n c\\'e2u "
            "gi\\'d3ng c\\'e2u v\\'d9a nghe:\\par\\tab\\tab - \\tab\\tab - \\tab\\tab - \\tab\\tab - \\par\\par}");
  pane->LoadFile(dir.ProgramPath("dataABCD.rtf"));
  const Bytes t = pane->Text();
  ASSERT_EQ(t.size(), 57u);
  EXPECT_EQ(t.substr(0, 2), "\r\t");
  EXPECT_EQ(t.substr(2, 36), "Nghe v\xe0 ch\xf6n c\xe2u gi\xd3ng c\xe2u v\xd9" "a nghe:");
  EXPECT_EQ(t.substr(38, 5), "\r\t\t- ");
  EXPECT_EQ(t.substr(55), "\r\r");
}

// ---- Span ----------------------------------------------------------------------------------

TEST_F(PaneTest, SpanExtendsTheSelectionUpToTheFirstCharacterOfTheSet) {
  const Bytes delimiters = Bytes(" ,.;:!?\"()/\\<>-\t\r") + "\x93\x94";
  struct Case {
    Bytes text;
    int caret;
    Bytes word;
  };
  const Case cases[] = {
      {"I live in London.", 3, "live"},
      {"I live in London.", 10, "London"},
      {"first line\rsecond", 13, "second"},
      {"tab\tword", 5, "word"},
      {"a \x93quoted\x94 word", 5, "quoted"},
      {"end", 3, "end"},
      {"ice-cream", 1, "ice"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    pane->SetText(c.text);
    pane->SetSelStart(c.caret);
    pane->Span(delimiters, false, true);
    pane->Span(delimiters, true, true);
    EXPECT_EQ(pane->SelText(), c.word) << c.text << " @" << c.caret;
  }
  // Forward to the end of the line, then one more: the line with its CR.
  pane->SetText("title\rbody");
  pane->SetSelStart(0);
  pane->Span("\r", true, true);
  EXPECT_EQ(pane->SelLength(), 5);
}

// ---- layout ---------------------------------------------------------------------------------

TEST_F(PaneTest, LinesCountVisualLinesAtThePaneWidth) {
  pane->SetText("short\r\rthird");
  EXPECT_EQ(pane->GetLineFromChar(0), 0);
  EXPECT_EQ(pane->GetLineFromChar(5), 0);
  EXPECT_EQ(pane->GetLineFromChar(6), 1);
  EXPECT_EQ(pane->GetLineFromChar(7), 2);
  pane->SetText("ends with a break\r");
  EXPECT_EQ(pane->GetLineFromChar(pane->Length()), 1);
  // A long paragraph wraps; a narrower pane wraps it into more lines, also
  // while the pane is hidden.
  Bytes longline;
  for (int i = 0; i < 40; ++i) longline += "word ";
  pane->SetText(longline);
  const int wide = pane->GetLineFromChar(pane->Length());
  EXPECT_GT(wide, 0);
  pane->SetVisible(false);
  pane->SetWidth(3000);
  EXPECT_GT(pane->GetLineFromChar(pane->Length()), wide);
}

// Tab stops lie the tab width apart (half an inch unless set), counted from
// the paragraph's indent.
TEST_F(PaneTest, TabStopsLieTheTabWidthApartFromTheIndent) {
  // A word wider than one stop and narrower than two.
  pane->SetText("a\tb\rlonger\tc");
  const int b = 2, tab = 10, c = 11;
  const auto from_line_start = [&](int pos, int line_start) {
    return pane->CharToPixel(pos).x() - pane->CharToPixel(line_start).x();
  };
  const double half_inch = 720 / platform::kTwipsPerPixel;
  const double word = from_line_start(tab, 4);
  ASSERT_GT(word, half_inch);
  ASSERT_LT(word, 1.5 * half_inch);
  EXPECT_EQ(pane->TabWidth(), 720);
  EXPECT_NEAR(from_line_start(b, 0), half_inch, 1);
  EXPECT_NEAR(from_line_start(c, 4), 2 * half_inch, 1);
  pane->SetTabWidth(1080);
  EXPECT_NEAR(from_line_start(b, 0), 1.5 * half_inch, 1);
  EXPECT_NEAR(from_line_start(c, 4), 1.5 * half_inch, 1);
  const double unindented = pane->CharToPixel(0).x();
  pane->SetSelStart(0);
  pane->SetSelLength(pane->Length());
  pane->SetSelIndent(300);
  EXPECT_NEAR(pane->CharToPixel(0).x() - unindented, 300 / platform::kTwipsPerPixel, 1);
  EXPECT_NEAR(from_line_start(b, 0), 1.5 * half_inch, 1);
  EXPECT_THROW(pane->SetTabWidth(0), platform::PlatformError);
}

// When the caret scrolls the pane, down or up, by a write of the program or
// by the learner's keys, the pane's top line shows whole, whatever the
// heights of the lines.
TEST_F(PaneTest, ACaretThatScrollsThePaneLeavesItsTopLineWhole) {
  Bytes text;
  std::vector<int> big;
  for (int i = 0; i < 120; ++i) {
    if (i % 3 == 0) big.push_back(static_cast<int>(text.size()));
    text += "line " + std::to_string(i) + "\r";
  }
  pane->SetText(text);
  for (const int at : big) {
    pane->SetSelStart(at);
    pane->SetSelLength(4);
    pane->SetSelFontSize(17);
  }
  const auto expect_whole_top = [&](const std::string& how) {
    const int at_top = pane->PixelToChar(QPointF(20, 2));
    EXPECT_GE(pane->LineBounds(at_top).top, platform::kTwipsPerPixel - 0.01)
        << how << ": line " << pane->GetLineFromChar(at_top) << " at the top, caret " << pane->SelStart();
  };
  pane->SetSelStart(0);
  int scrolled = 0;
  // (Not on the last line: at the end of the text the pane scrolls no
  // further, and the caret's line comes first.)
  for (const int pos : {300, 700, 880, 400, 100, 850, 20, 600}) {
    const int first = pane->FirstVisibleLine();
    pane->SetSelStart(pos);
    if (pane->FirstVisibleLine() != first) ++scrolled;
    expect_whole_top("caret at " + std::to_string(pos));
  }
  pane->SetFocus();
  pane->SetSelStart(0);
  for (int i = 0; i < 50; ++i) {
    env.Key(vk::kDown);
    expect_whole_top("Down " + std::to_string(i));
  }
  for (int i = 0; i < 2; ++i) {
    env.Key(vk::kNext);
    expect_whole_top("Page Down " + std::to_string(i));
  }
  for (int i = 0; i < 50; ++i) {
    env.Key(vk::kUp);
    expect_whole_top("Up " + std::to_string(i));
  }
  EXPECT_GE(scrolled, 6) << "the writes scrolled the pane";
}

// Each line's bounds are where a click hits that line: a pixel just inside
// either edge lands on it, and lines of a larger font are taller. A
// scrolled pane counts them from its own top edge, as mouse events do.
TEST_F(PaneTest, LineBoundsAreWhereAClickHitsTheLine) {
  Bytes text;
  for (int i = 0; i < 30; ++i) text += "word ";
  text += "\rBig\rsmall";
  pane->SetText(text);
  const int big = static_cast<int>(text.find("Big"));
  pane->SetSelStart(big);
  pane->SetSelLength(3);
  pane->SetSelFontSize(24);
  pane->SetSelStart(0);
  const int last_line = pane->GetLineFromChar(pane->Length());
  ASSERT_GE(last_line, 3);  // the words wrap
  double previous_bottom = -1;
  for (int pos = 0; pos <= pane->Length(); ++pos) {
    const int line = pane->GetLineFromChar(pos);
    const RichTextBox::LineSpan b = pane->LineBounds(pos);
    ASSERT_LT(b.top, b.bottom) << pos;
    const double x = pane->CharToPixel(pos).x();
    for (const double y : {b.top / platform::kTwipsPerPixel + 1, b.bottom / platform::kTwipsPerPixel - 1})
      EXPECT_EQ(pane->GetLineFromChar(pane->PixelToChar(QPointF(x, y))), line) << pos << " at " << y;
    if (pos > 0 && line != pane->GetLineFromChar(pos - 1)) {
      EXPECT_GE(b.top, previous_bottom) << pos;
      EXPECT_LE(b.top - previous_bottom, platform::kTwipsPerPixel) << pos;
    }
    previous_bottom = b.bottom;
  }
  const auto height = [&](int pos) { return pane->LineBounds(pos).bottom - pane->LineBounds(pos).top; };
  EXPECT_GT(height(big), 1.5 * height(pane->Length()));

  for (int i = 0; i < 20; ++i) text += "\rmore";
  pane->SetText(text);
  const double top = pane->LineBounds(0).top;
  pane->SetSelStart(pane->Length());
  ASSERT_GT(pane->FirstVisibleLine(), 0);
  EXPECT_LT(pane->LineBounds(0).top, top);
  EXPECT_LE(pane->LineBounds(pane->Length()).bottom, pane->Height());
}

TEST_F(PaneTest, TabsStopEveryHalfInch) {
  // Half an inch is 720 twips, 48 pixels: each tab takes the text to the
  // next stop, however far before it the text ended.
  pane->SetText("\tx\tx\tx\twide words\tx");
  const double first = pane->CharToPixel(1).x();
  EXPECT_DOUBLE_EQ(pane->CharToPixel(3).x() - first, 48);
  EXPECT_DOUBLE_EQ(pane->CharToPixel(5).x() - first, 96);
  // After the words, the first stop past their end.
  const double after = pane->CharToPixel(18).x() - first;
  EXPECT_DOUBLE_EQ(std::fmod(after, 48), 0) << after;
  EXPECT_GT(after, pane->CharToPixel(16).x() - first);
  EXPECT_LE(after - 48, pane->CharToPixel(16).x() - first);
  // Ten short tabbed items stand on one line of a pane 560 pixels wide.
  Bytes items;
  for (int j = 1; j <= 10; ++j) items += "\t " + std::to_string(j);
  pane->SetText(items);
  pane->SetWidth(560 * 15);
  EXPECT_EQ(pane->GetLineFromChar(pane->Length()), 0);
}

// A list item "Tab Tab text" too long for its line: with a hanging indent of
// two tab stops its wrapped lines start under its text, not at the pane's
// edge, while its first line keeps its tabs. The content height counts every
// line the pane lays out.
TEST_F(PaneTest, AHangingIndentPutsWrappedLinesUnderTheTextAfterTheTabs) {
  pane->SetText("x");
  const double one_line = pane->ContentHeight();
  EXPECT_GT(one_line, 0);
  Bytes item = "\t\t";
  for (int i = 0; i < 30; ++i) item += "word ";
  pane->SetText("x\r" + item);
  const int text = 4;  // the item's first "w", after its two tabs
  // The first character of the item's second line (a "w" as well).
  const auto wrapped = [&] {
    for (int p = text; p < pane->Length(); ++p)
      if (pane->GetLineFromChar(p) > pane->GetLineFromChar(text)) return p;
    return -1;
  };
  ASSERT_GT(wrapped(), 0);
  EXPECT_LT(pane->CharToPixel(wrapped()).x(), pane->CharToPixel(text).x() - 40);
  const int lines = pane->GetLineFromChar(pane->Length()) + 1;
  EXPECT_NEAR(pane->ContentHeight() - one_line, (lines - 1) * (one_line - 2 * 15 - 4 * 15), 2 * 15);

  pane->SetSelStart(2);
  pane->SetSelHangingIndent(1440);
  EXPECT_EQ(pane->SelHangingIndent(), 1440.0);
  EXPECT_EQ(pane->SelIndent(), 0.0);
  ASSERT_GT(wrapped(), 0);
  EXPECT_NEAR(pane->CharToPixel(wrapped()).x(), pane->CharToPixel(text).x(), 1.0);
  pane->SetSelStart(0);
  EXPECT_EQ(pane->SelHangingIndent(), 0.0);
}

// ---- events -----------------------------------------------------------------------------------

TEST_F(PaneTest, KeysRaiseDownPressUpInOrderAndZeroCancels) {
  std::vector<std::string> trace;
  pane->SetEdits(platform::kEditSpace);
  pane->SetText("abcdef");
  pane->SetFocus();
  pane->SetSelStart(2);
  int spaces = 0;
  pane->KeyDown = [&](int& code, int shift) {
    trace.push_back("down " + std::to_string(code) + "/" + std::to_string(shift));
    if (code == vk::kRight) code = 0;
  };
  pane->KeyPress = [&](int& ascii) {
    trace.push_back("press " + std::to_string(ascii));
    if (ascii == ' ' && ++spaces == 2) ascii = 0;
  };
  pane->KeyUp = [&](int& code, int) { trace.push_back("up " + std::to_string(code)); };

  env.Key(vk::kSpace, ' ');
  env.Key(vk::kRight);       // cancelled: the caret stays
  env.Key(vk::kSpace, ' ');  // discarded: nothing inserted
  env.Key(vk::kLeft);        // moves
  EXPECT_EQ(pane->Text(), "ab cdef");
  EXPECT_EQ(pane->SelStart(), 2);
  const std::vector<std::string> expected = {"down 32/0", "press 32", "up 32", "down 39/0", "up 39",
                                             "down 32/0", "press 32", "up 32", "down 37/0", "up 37"};
  EXPECT_EQ(trace, expected);
}

TEST_F(PaneTest, EachPaneTakesOnlyItsOwnEditsOfTheLearnersKeys) {
  struct Key {
    const char* name;
    int vk, ascii, shift;
  };
  const Key keys[] = {{"Backspace", vk::kBack, 8, 0}, {"Delete", vk::kDelete, -1, 0}, {"Enter", vk::kReturn, 13, 0},
                      {"Space", vk::kSpace, ' ', 0},  {"letter", 'K', 'k', 0},        {"Ctrl+V", 'V', 22, 2},
                      {"Ctrl+Z", 'Z', 26, 2}};
  struct Pane {
    int edits;
    const char* after_backspace;
    const char* after_space;
  };
  // The text "ab|cd" with the caret at the bar; what each key leaves.
  const Pane panes[] = {{platform::kEditNone, "abcd", "abcd"},
                        {platform::kEditBackspace, "acd", "abcd"},
                        {platform::kEditSpace, "abcd", "ab cd"}};
  for (const Pane& p : panes) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(k.name) + " with edits " + std::to_string(p.edits));
      pane->SetEdits(p.edits);
      pane->SetText("abcd");
      pane->SetFocus();
      pane->SetSelStart(2);
      if (k.shift) env.KeyDown(vk::kControl);
      env.Key(k.vk, k.ascii);
      if (k.shift) env.KeyUp(vk::kControl);
      env.Pump();
      const std::string expected = k.vk == vk::kBack ? p.after_backspace : k.vk == vk::kSpace ? p.after_space : "abcd";
      EXPECT_EQ(pane->Text(), expected);
    }
  }
}

TEST_F(PaneTest, BackspaceDeletesOnlyByItsKeyAndCanBeCancelled) {
  pane->SetText("abc");
  pane->SetFocus();
  pane->SetSelStart(3);
  pane->SetEdits(platform::kEditBackspace);
  pane->KeyDown = [](int& code, int) {
    if (code == vk::kBack) code = 0;  // the program handles Backspace itself
  };
  int presses = 0;
  pane->KeyPress = [&](int& ascii) { presses += ascii == 8; };
  env.Key(vk::kBack, 8);
  EXPECT_EQ(pane->Text(), "abc");  // character 8 never deletes by itself
  EXPECT_EQ(presses, 1);
  pane->KeyDown = nullptr;
  env.Key(vk::kBack, 8);
  EXPECT_EQ(pane->Text(), "ab");
}

TEST_F(PaneTest, KeyPressStaysWithThePaneOfTheKeyDownButKeyUpFollowsTheFocus) {
  auto other = MakePane("R1");
  std::vector<std::string> trace;
  pane->SetFocus();
  pane->KeyDown = [&](int& code, int) {
    trace.push_back("R2 down");
    if (code == vk::kEscape) other->SetFocus();
  };
  pane->KeyPress = [&](int&) { trace.push_back("R2 press"); };
  pane->KeyUp = [&](int&, int) { trace.push_back("R2 up"); };
  other->KeyPress = [&](int&) { trace.push_back("R1 press"); };
  other->KeyUp = [&](int&, int) { trace.push_back("R1 up"); };
  env.Key(vk::kEscape, 27);
  EXPECT_EQ(trace, (std::vector<std::string>{"R2 down", "R2 press", "R1 up"}));
}

TEST_F(PaneTest, ADoubleClickRaisesDownUpClickDblClickUp) {
  std::vector<std::string> trace;
  pane->SetText("The old man walked.");
  pane->MouseDown = [&](int b, int, double, double) { trace.push_back("down" + std::to_string(b)); };
  pane->MouseUp = [&](int b, int, double, double) { trace.push_back("up" + std::to_string(b)); };
  pane->Click = [&] { trace.push_back("click"); };
  pane->DblClick = [&] { trace.push_back("dblclick"); };
  env.DoubleClickChar(*pane, 5);
  EXPECT_EQ(trace, (std::vector<std::string>{"down1", "up1", "click", "dblclick", "up1"}));
  // The word under the pointer with its trailing blank.
  EXPECT_EQ(pane->SelText(), "old ");
}

TEST_F(PaneTest, ALeftPressMovesTheCaretBeforeMouseUpAndARightPressMovesNothing) {
  pane->SetText("one two three");
  int caret_at_down = -1, caret_at_up = -1;
  pane->MouseDown = [&](int, int, double, double) { caret_at_down = pane->SelStart(); };
  pane->MouseUp = [&](int, int, double, double) { caret_at_up = pane->SelStart(); };
  pane->SetSelStart(0);
  env.ClickChar(*pane, 8);
  EXPECT_EQ(caret_at_down, 0);  // MouseDown comes before the caret moves
  EXPECT_EQ(caret_at_up, 8);
  EXPECT_TRUE(pane->HasFocus());

  pane->SetSelStart(2);
  pane->SetSelLength(3);
  env.ClickChar(*pane, 10, platform::kRightButton);
  EXPECT_EQ(pane->SelStart(), 2);
  EXPECT_EQ(pane->SelLength(), 3);
}

TEST_F(PaneTest, MouseCoordinatesAreTwipsFromThePaneCorner) {
  double x = -1, y = -1;
  pane->MouseMove = [&](int, int, double mx, double my) {
    x = mx;
    y = my;
  };
  env.Move(*pane, QPointF(10, 20));
  EXPECT_DOUBLE_EQ(x, 150);
  EXPECT_DOUBLE_EQ(y, 300);
}

TEST_F(PaneTest, ChangeAndSelChangeFireForInputOnly) {
  int changes = 0, selchanges = 0;
  pane->Change = [&] { ++changes; };
  pane->SelChange = [&] { ++selchanges; };
  pane->SetEdits(platform::kEditSpace);
  pane->SetText("abc");
  pane->SetSelStart(1);
  pane->SetSelLength(1);
  pane->SetSelText("x");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(selchanges, 0);
  pane->SetFocus();
  env.Key(vk::kRight);
  EXPECT_EQ(selchanges, 1);
  EXPECT_EQ(changes, 0);
  env.Key(vk::kSpace, ' ');
  EXPECT_EQ(changes, 1);
}

TEST_F(PaneTest, FocusFailsOnAHiddenOrDisabledPane) {
  pane->SetVisible(false);
  EXPECT_THROW(pane->SetFocus(), platform::PlatformError);
  pane->SetVisible(true);
  pane->SetEnabled(false);
  EXPECT_THROW(pane->SetFocus(), platform::PlatformError);
  pane->SetEnabled(true);
  EXPECT_NO_THROW(pane->SetFocus());
  EXPECT_TRUE(pane->HasFocus());
}

TEST_F(PaneTest, ADisabledPaneTakesNoInputButShowsAndAcceptsWrites) {
  pane->SetText("abc");
  int downs = 0;
  pane->MouseDown = [&](int, int, double, double) { ++downs; };
  pane->SetEnabled(false);
  env.ClickChar(*pane, 1);
  EXPECT_EQ(downs, 0);
  pane->SetText("written");
  EXPECT_EQ(pane->Text(), "written");
}

// ---- bursts of program writes ----------------------------------------------------

// Many lines of text, each its own paragraph.
Bytes NumberedLines(int n) {
  Bytes t;
  for (int i = 0; i < n; ++i) t += "line " + std::to_string(i) + (i + 1 < n ? "\r" : "");
  return t;
}

TEST_F(PaneTest, ABurstOfCaretMovesScrollsThePaneAsItsStepsWouldHave) {
  // Each step in one pane is followed by a look at its layout, which ends the
  // burst at once; the other pane takes the steps in one burst. The pane
  // must end scrolled to the same line: moves scroll as little as needed,
  // from where the previous move left the pane.
  struct Case {
    const char* name;
    std::vector<int> carets;  // line numbers; an insert of two lines after each but the last
  };
  const std::vector<Case> cases = {
      {"to the end, then up to the middle", {59, 30}},
      {"down to the middle, top, down again", {30, 0, 25}},
      {"to the end, back to the top, to the end", {59, 0, 59}},
      {"one move", {45}},
  };
  for (const Case& c : cases) {
    auto stepwise = MakePane("A");
    auto burst = MakePane("B");
    for (auto* p : {stepwise.get(), burst.get()}) {
      p->SetText(NumberedLines(60));
      ASSERT_EQ(p->FirstVisibleLine(), 0);
    }
    for (std::size_t i = 0; i < c.carets.size(); ++i) {
      for (auto* p : {stepwise.get(), burst.get()}) {
        int pos = 0;
        for (int k = 0; k < c.carets[i]; ++k) pos = static_cast<int>(p->Text().find('\r', pos)) + 1;
        p->SetSelStart(pos);
        if (i + 1 < c.carets.size()) p->SetSelText("new\rnew\r");
        if (p == stepwise.get()) p->FirstVisibleLine();
      }
    }
    EXPECT_GT(stepwise->FirstVisibleLine() + burst->FirstVisibleLine(), 0) << c.name << ": nothing scrolled";
    EXPECT_EQ(burst->FirstVisibleLine(), stepwise->FirstVisibleLine()) << c.name;
    EXPECT_EQ(burst->SelStart(), stepwise->SelStart()) << c.name;
    EXPECT_EQ(burst->Text(), stepwise->Text()) << c.name;
  }
}

TEST_F(PaneTest, ALongParagraphWrittenARunAtATimeIsLaidOutOnceWhenLookedAt) {
  // A question of one long paragraph with thousands of blanks, each made
  // by its own selection, colour, underline and text: laying the paragraph
  // out after every edit took minutes.
  Bytes text;
  for (int i = 0; i < 3000; ++i) text += "word ____ ";
  pane->SetText(text);
  auto* doc = static_cast<QTextEdit*>(pane->widget())->document();
  int layouts = 0;
  QObject::connect(doc, &QTextDocument::contentsChange, [&](int, int, int) { ++layouts; });
  for (int i = 0; i < 3000; ++i) {
    pane->SetSelStart(i * 10 + 5);
    pane->SetSelLength(4);
    pane->SetSelColor(0xFF0000);
    pane->SetSelUnderline(true);
    pane->SetSelText("____");
  }
  const int line = pane->GetLineFromChar(pane->Length());
  EXPECT_LE(layouts, 2);
  EXPECT_GT(line, 10);
  // What was written is all there, in its formats.
  EXPECT_EQ(pane->Text(), text);
  pane->SetSelStart(29995);
  pane->SetSelLength(4);
  EXPECT_EQ(pane->SelColor(), std::optional<platform::Color>(0xFF0000));
  EXPECT_EQ(pane->SelUnderline(), std::optional<bool>(true));
  pane->SetSelStart(29990);
  pane->SetSelLength(5);
  EXPECT_EQ(pane->SelUnderline(), std::optional<bool>(false));
}

TEST_F(PaneTest, ABoxFilledNarrowAndThenWidenedIsLaidOutAtItsNewWidthOnly) {
  // A box sized to its text is written first and widened after; laid out at
  // its old width of a few pixels, a long text made a line a character and
  // took seconds.
  pane->SetWidth(45);
  pane->SetText("");
  Bytes text;
  for (int i = 0; i < 400; ++i) text += "words ";
  auto* layout = static_cast<QTextEdit*>(pane->widget())->document()->documentLayout();
  double tallest = 0;
  QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged,
                   [&](const QSizeF& size) { tallest = std::max(tallest, size.height()); });
  pane->SetSelText(text);
  pane->SetWidth(6000);
  pane->SetHeight(3000);
  const int lines = pane->GetLineFromChar(pane->Length()) + 1;
  EXPECT_GT(lines, 5);
  EXPECT_LT(lines, 100);
  EXPECT_LT(tallest, 100.0 * 40) << "laid out narrow";
  EXPECT_EQ(pane->Text(), text);
}

TEST_F(PaneTest, WhatABurstWroteIsWhatTheLearnerSeesKeysAndClicks) {
  // Painted: the red text shows in the pane's picture.
  pane->SetText("");
  pane->SetSelColor(0x0000FF);  // red, as the program's colours are BGR
  Bytes words;
  for (int i = 0; i < 30; ++i) words += "wide words ";
  pane->SetSelText(words);
  const QImage shown = pane->widget()->grab().toImage();
  int red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
    }
  EXPECT_GT(red, 50) << "the written text is not painted";

  // Keys: Down from the top goes to the second line the new text wraps into.
  pane->SetText(words);
  pane->SetSelStart(0);
  pane->SetFocus();
  env.Key(vk::kDown);
  EXPECT_EQ(pane->GetLineFromChar(pane->SelStart()), 1);

  // Clicks: a click on a character written in this burst lands on it.
  pane->SetText("first\r");
  pane->SetSelStart(pane->Length());
  pane->SetSelText("second line");
  const int target = pane->Length() - 2;
  EXPECT_EQ(pane->PixelToChar(pane->CharToPixel(target)), target);

  // Change: the learner's edit after the program's writes still raises it.
  int changes = 0;
  pane->Change = [&] { ++changes; };
  pane->SetEdits(platform::kEditSpace);
  pane->SetText("abc");
  pane->SetSelStart(3);
  env.Key(vk::kSpace, ' ');
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pane->Text(), "abc ");
}

TEST_F(PaneTest, APaneGoneInTheMiddleOfABurstLeavesNothingBehind) {
  auto p = MakePane("gone");
  p->SetText("abc");
  p->SetSelText("def");
  p.reset();
  // The turn of the event loop that would have ended the burst.
  QCoreApplication::processEvents();
  pane->SetText("still here");
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->Text(), "still here");
  EXPECT_EQ(pane->GetLineFromChar(pane->Length()), 0);
}

}  // namespace
