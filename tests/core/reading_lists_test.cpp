// The reading lists: the lines and headings of the list pane in each
// section, the wrap of the heading table, the saved carets read on entry,
// the selection of the line under the caret, the restoring of the saved
// caret and the jumps from heading to heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "reading_env.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using lumeran::Lists;
using platform::Color;
using platform::RichTextBox;
using readingtest::RawList;
using readingtest::ReadingTest;
using readingtest::X1;

// Colours the pane's characters are compared against: kBody for entry lines, kHeading for heading
// lines, and kGreyed for the tutorial title that only the analysis section greys.
constexpr Color kBody = 0x750000;
constexpr Color kHeading = 0x393971;
constexpr Color kGreyed = static_cast<Color>(0x80000003);

// Reading list: headings at entries 1, 3, 20 and 100, a title with "|" at 4.
// Speaking list: a title with "|" at 5, headings at 1 and 30.
builder::ReadingFixture Lessons() {
  builder::ReadingFixture f;
  f.recordings = false;
  f.documents = false;
  // A text starting "T: *" becomes a heading line: Line(3) shows "*Bài đọc" run through X1,
  // without the "T: " prefix.
  f.reading[3] = "T: *Bài đọc\n";
  f.reading[4] = builder::LessonSourceFile({"My|Family",
                                            "Gia đình tôi",
                                            {{"My name|is Tom.", "Tên tôi là Tom."},
                                             {"I live|in London.", "Tôi sống ở Luân Đôn."},
                                             {"I have|a sister.", "Tôi có một chị gái.", true}}});
  f.reading[20] = "T: *Phần hai\n";
  f.reading[100] = "T: *Phần ba\n";
  f.speaking[5] = builder::LessonSourceFile({"At|the Shop", "Tại cửa hàng", {{"I buy|tea.", "Tôi mua trà."}}});
  f.speaking[30] = "T: *Phần nói\n";
  return f;
}

// Each field is optional because the pane's Sel getters return optionals; an EXPECT_EQ against a
// plain value fails when the getter gave no value.
struct CharFormat {
  std::optional<Color> colour;
  std::optional<bool> bold;
  std::optional<double> size;
};
// Selects [from, from + length) to read its format, then puts the selection start back at 0. Any
// caret a test needs must therefore be set after its last FormatOf call.
CharFormat FormatOf(RichTextBox& pane, int from, int length) {
  pane.SetSelStart(from);
  pane.SetSelLength(length);
  CharFormat f{pane.SelColor(), pane.SelBold(), pane.SelFontSize()};
  pane.SetSelStart(0);
  return f;
}

// Fixture for the list pane R1: it enters a section at a fixed pane font size and adds the
// arrow-key step that follows each heading jump.
class ReadingListTest : public ReadingTest {
 protected:
  // Headings told by their weight, as on screens below the largest tier.
  ReadingListTest() { G().ButtonFontSize = 10; }
  void Enter(int section, int list) {
    e().R1.SetFontSize(G().BaseFontSize - 1);  // as the section's entry sets it
    ReadingTest::Enter(section, list);
  }
  RichTextBox& R1() { return e().R1; }
  // The arrow keys' own move after a heading jump.
  void Right() {
    // The caret ends one past where NextHeading left it, clamped to the text length. After a jump
    // it sits at a heading's LineStart + 1, and G().CaretPos stays one below it.
    lumeran::NextHeading(R1());
    R1().SetSelStart(std::min(R1().Length(), R1().SelStart() + 1));
  }
  void Left() {
    // The clamp at 0 keeps repeated Lefts at the top from going negative; the walk test ends its
    // Left sequence with 1, 0, 0.
    lumeran::PrevHeading(R1());
    R1().SetSelStart(std::max(0, R1().SelStart() - 1));
  }
};

// ---- building the list ----------------------------------------------------------

TEST_F(ReadingListTest, EntryLinesAreIndentedByTwoTabsHeadingsStandOut) {
  Build(Lessons());
  Enter(1, 1);
  const lumeran::ListTables& t = Lists();
  EXPECT_EQ(Line(1), X1("*Hướng dẫn và mẫu") + "\r");
  EXPECT_EQ(Line(3), X1("*Bài đọc") + "\r");
  EXPECT_EQ(Line(4), "\t\tMy Family\r") << "a \"|\" of a title is listed as a blank";
  EXPECT_EQ(Line(5), "\t\t" + X1("Bài trống") + "\r");
  // Slot 408 of ItemEnd closes the reading list's last entry, so it equals the whole list text's
  // length.
  EXPECT_EQ(t.ItemEnd[408], static_cast<std::int32_t>(t.ListText.size()));
  EXPECT_EQ(R1().Text(), t.ListText);
  EXPECT_EQ(R1().SelStart(), 0);
  EXPECT_EQ(R1().Top(), G().ScreenH) << "built out of sight";

  ASSERT_EQ(t.HeadingCount, 4);
  // HeadingPos is read from slot 1; the four slots 1..4 hold the line starts of entries 1, 3, 20
  // and 100, in list order.
  const std::vector<std::int32_t> heading_pos(t.HeadingPos.begin() + 1, t.HeadingPos.begin() + 5);
  EXPECT_EQ(heading_pos, (std::vector<std::int32_t>{LineStart(1), LineStart(3), LineStart(20), LineStart(100)}));

  // Headings are 3 points larger than the pane's font and bold; entry lines, including the last
  // one (408), keep the pane size and are not bold.
  const double s = R1().FontSize();
  for (int line : {1, 3, 20, 100}) {
    SCOPED_TRACE(line);
    const CharFormat f = FormatOf(R1(), LineStart(line), static_cast<int>(Line(line).size()));
    EXPECT_EQ(f.colour, kHeading);
    EXPECT_EQ(f.bold, true);
    EXPECT_EQ(f.size, s + 3);
  }
  for (int line : {2, 4, 99, 408}) {
    SCOPED_TRACE(line);
    const CharFormat f = FormatOf(R1(), LineStart(line), static_cast<int>(Line(line).size()));
    EXPECT_EQ(f.colour, kBody);
    EXPECT_EQ(f.bold, false);
    EXPECT_EQ(f.size, s);
  }
}

TEST_F(ReadingListTest, EachSectionListsItsEntriesAndLoadsTheWholeIndex) {
  Build(Lessons());
  struct Case {
    int section, list;
    int lines;
    int entries;  // of the list's store: all 2n + 1 index records are loaded
    const char* text_file;
  };
  // Section 5 shows only 14 lines but reads the same data.av index as section 1, so its entry
  // count stays 408.
  const Case cases[] = {
      {1, 1, 408, 408, "data.av"},
      {5, 1, 14, 408, "data.av"},
      {7, 22, 2025, 2025, "datasp.av"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // Filling ItemPos with -1 lets the test see how far the index read went.
    std::fill(G().ItemPos.begin(), G().ItemPos.end(), -1);
    Enter(c.section, c.list);
    const lumeran::ListTables& t = Lists();
    EXPECT_EQ(G().ItemCount, c.lines);
    EXPECT_EQ(t.ItemEnd[static_cast<std::size_t>(c.lines)], static_cast<std::int32_t>(t.ListText.size()));
    EXPECT_EQ(std::count(t.ListText.begin(), t.ListText.end(), '\r'), c.lines);
    const auto file_size = std::filesystem::file_size(std::filesystem::path(Dir()) / c.text_file);
    // For 408 entries, slot 817 holds data.av's size and slot 818 must still be -1.
    EXPECT_EQ(G().ItemPos[static_cast<std::size_t>(2 * c.entries + 1)], static_cast<std::int32_t>(file_size));
    EXPECT_EQ(G().ItemPos[static_cast<std::size_t>(2 * c.entries + 2)], -1) << "read past the index";
    EXPECT_TRUE(G().IndexLoaded);
  }
  EXPECT_EQ(Line(5), "\t\tAt the Shop\r");
  EXPECT_EQ(Line(30), X1("*Phần nói") + "\r");
}

TEST_F(ReadingListTest, TheAnalysisSectionGreysTheTutorialTitle) {
  Build(Lessons());
  Enter(5, 1);
  ASSERT_EQ(Line(2), "\t\t" + X1("Bài hướng dẫn (mẫu kiểm thử)") + "\r");
  ASSERT_EQ(LineStart(2), 18);
  EXPECT_EQ(FormatOf(R1(), 20, 28).colour, kGreyed);
  EXPECT_EQ(FormatOf(R1(), 19, 1).colour, kBody);
  EXPECT_EQ(FormatOf(R1(), 48, 1).colour, kBody) << "the line's CR stays";
  EXPECT_EQ(FormatOf(R1(), 0, 18).colour, kHeading);
  // Section 1 greys nothing.
  Enter(1, 1);
  EXPECT_EQ(FormatOf(R1(), 20, 28).colour, kBody);
}

TEST_F(ReadingListTest, TheWordListSectionLoadsPositionsAndWordsButLeavesThePane) {
  Build(Lessons());
  Enter(1, 1);
  const Bytes shown = R1().Text();
  platform::Runtime::Get().files().At(lumeran::kFileWordList).PutRecord(2, Bytes(20, 'w') + Bytes(4, '\0'));
  // ItemPos is zeroed so that a non-zero ItemPos[4] shows section 2 loaded positions.
  std::fill(G().ItemPos.begin(), G().ItemPos.end(), 0);
  Enter(2, 1);
  EXPECT_TRUE(Lists().ListText.empty());
  EXPECT_EQ(Lists().HeadingCount, 0);
  // After section 2 the pane still shows section 1's text while the list tables are empty. The
  // SelectListLine edge-case test relies on this mismatch.
  EXPECT_EQ(R1().Text(), shown);
  EXPECT_NE(G().ItemPos[4], 0);
  EXPECT_EQ(G().ChosenCount, 2);
}

// ---- the heading table's wrap ---------------------------------------------------

TEST_F(ReadingListTest, TheHeadingTableWrapsAfterThirtyEightSlots) {
  struct Case {
    int headings;
    int count;            // HeadingCount after the build
    int first_formatted;  // the headings from this one on are formatted
  };
  // Traced: 38 headings fill slots 1..38. The 39th empties the table (count 0, nothing formatted).
  // The 40th restarts at slot 1, so with 40 headings only heading 40 is formatted and counted, and
  // with 41 headings, headings 40 and 41 take slots 1 and 2.
  const Case cases[] = {
      {38, 38, 1},
      {39, 0, 99},
      {40, 1, 40},
      {41, 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headings);
    RawList l;
    // Heading 40 lands at entry 391 and heading 41 at entry 401, both inside the list's 408
    // entries.
    auto entry_of = [](int h) { return 1 + 10 * (h - 1); };  // heading h at entry 1 + 10 (h - 1)
    for (int h = 1; h <= c.headings; ++h) l.texts[entry_of(h)] = "*Part " + std::to_string(h) + "\r@";
    BuildRaw(l);
    Enter(1, 1);
    const lumeran::ListTables& t = Lists();
    EXPECT_EQ(t.HeadingCount, c.count);
    for (int h = 1; h <= c.headings; ++h) {
      SCOPED_TRACE(h);
      const int line = entry_of(h);
      ASSERT_EQ(Line(line), "*Part " + std::to_string(h) + "\r");
      const bool formatted = h >= c.first_formatted;
      EXPECT_EQ(FormatOf(R1(), LineStart(line), 3).colour, formatted ? kHeading : kBody);
      const int slot = h > 39 ? h - 39 : h;  // slot 40 is never used
      // A slot is checked only if no later heading overwrote it. With 41 headings, slots 1 and 2
      // now hold headings 40 and 41, so only headings 3..41 are checked.
      if (h + 39 > c.headings) {
        EXPECT_EQ(t.HeadingPos[static_cast<std::size_t>(slot)], LineStart(line));
      }
    }
    // The jumps reach only the headings still in the table, and never fail.
    R1().SetSelStart(LineStart(5) + 3);
    Right();
    if (c.count == 0) {
      EXPECT_EQ(R1().SelStart(), LineStart(5) + 3) << "no heading to jump to";
    } else {
      const int first_reachable = c.headings > 39 ? 40 : 2;
      EXPECT_EQ(R1().SelStart(), LineStart(entry_of(first_reachable)) + 1);
    }
    R1().SetSelStart(0);
    Right();
    Left();
    Left();
    EXPECT_EQ(R1().SelStart(), 0);
  }
}

// ---- the saved carets -------------------------------------------------------------

TEST_F(ReadingListTest, EachListReadsItsOwnSavedCaretOnEntry) {
  Build(Lessons());
  // Each section reads its own saved caret on entry: section 1 the reading one, section 7 the
  // speaking one, section 5 the analysis one.
  lumeran::WriteSetting(lumeran::kKcuReadingCaret, 111);
  lumeran::WriteSetting(lumeran::kKcuSpeakingCaret, 222);
  lumeran::WriteSetting(lumeran::kKcuAnalysisCaret, 333);
  struct Case {
    int section, list;
    std::int32_t saved;
  };
  for (const Case& c : {Case{1, 1, 111}, Case{7, 22, 222}, Case{5, 1, 333}}) {
    SCOPED_TRACE(c.section);
    Enter(c.section, c.list);
    EXPECT_EQ(G().IndexPosSaved, c.saved);
  }
  // A list already built is kept, and the caret is read again.
  const Bytes list = Lists().ListText;
  lumeran::WriteSetting(lumeran::kKcuAnalysisCaret, 444);
  // The appended marker shows that EnterReading keeps the list already built while still reading
  // the changed caret setting.
  Lists().ListText += "marker";
  lumeran::EnterReading();
  EXPECT_EQ(G().IndexPosSaved, 444);
  EXPECT_EQ(Lists().ListText, list + "marker");
}

// ---- the line under the caret -----------------------------------------------------

TEST_F(ReadingListTest, SelectListLineSelectsAnEntryLineButNoHeading) {
  Build(Lessons());
  Enter(1, 1);
  struct Case {
    const char* why;
    int caret;
    int line;  // the line selected, 0 when nothing changes
  };
  const int end = static_cast<int>(Lists().ListText.size());
  const Case cases[] = {
      {"inside an entry line", LineStart(4) + 5, 4},
      {"at the start of an entry line", LineStart(4), 4},
      {"on the entry line's CR", LineStart(5) - 1, 4},
      {"after the last line: back by two", end, 408},
      {"on a heading line", LineStart(20) + 3, 0},
      {"just after a heading's first character", LineStart(3) + 1, 0},
      {"at the top", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // These are sentinel values: they must survive every case that selects nothing.
    G().CurItem = 77;
    G().IndexPosSaved = -5;
    R1().SetSelStart(c.caret);
    lumeran::SelectListLine(R1());
    if (c.line == 0) {
      EXPECT_EQ(G().CurItem, 77);
      EXPECT_EQ(G().IndexPosSaved, -5);
      EXPECT_EQ(R1().SelLength(), 0);
      continue;
    }
    EXPECT_EQ(G().CurItem, c.line);
    // The selection and saved caret start one past the line start, so the leading tab's first
    // character is left out and the CR is included.
    EXPECT_EQ(G().IndexPosSaved, LineStart(c.line) + 1);
    EXPECT_EQ(R1().SelStart(), LineStart(c.line) + 1);
    EXPECT_EQ(R1().SelText(), Line(c.line).substr(1)) << "from the second character through the CR";
  }
}

TEST_F(ReadingListTest, SelectListLineCopesWithAnEntryOnTheFirstLineAndATitleCutOffByTheFile) {
  RawList l;
  l.texts[1] = "Opening\r_\tNo heading above.@";
  l.texts[408] = "Cut off";  // neither CR nor "@": the file ends
  l.last_entry = 408;
  BuildRaw(l);
  Enter(1, 1);
  EXPECT_EQ(Line(1), "\t\tOpening\r");
  EXPECT_EQ(Line(408), "\t\tCut off\r") << "a cut title still makes one line";
  EXPECT_EQ(Lists().ItemEnd[408], static_cast<std::int32_t>(Lists().ListText.size()));

  R1().SetSelStart(4);
  lumeran::SelectListLine(R1());
  EXPECT_EQ(G().CurItem, 1);
  EXPECT_EQ(R1().SelStart(), 1);
  EXPECT_EQ(R1().SelText(), "\tOpening\r");

  R1().SetSelStart(LineStart(408) + 4);
  lumeran::SelectListLine(R1());
  EXPECT_EQ(G().CurItem, 408);
  EXPECT_EQ(R1().SelText(), "\tCut off\r");

  // A pane that the list tables no longer describe (the word-list section
  // emptied the list text) has no line to select.
  Enter(2, 1);
  G().CurItem = 77;
  R1().SetSelStart(LineStart(300) + 2);
  lumeran::SelectListLine(R1());
  EXPECT_EQ(R1().SelStart(), LineStart(300) + 2);
  EXPECT_EQ(R1().SelLength(), 0);
  EXPECT_EQ(G().CurItem, 77);
}

// On the largest screens the whole list is bold and headings are told by
// their colour; elsewhere by their weight.
TEST_F(ReadingListTest, BoldOrColourTellsHeadingsByButtonFontSize) {
  struct Case {
    int button_font_size;
    bool entries_bold;
    bool restored_selection;  // RestoreListSelection shows the line selected
  };
  Build(Lessons());
  // At button size 10 the entries are plain and a restored caret selects its line. At 13 the
  // entries are bold and the restore sets only the caret and CurItem. Headings are bold and
  // coloured in both cases.
  for (const Case& c : {Case{10, false, true}, Case{13, true, false}}) {
    SCOPED_TRACE(c.button_font_size);
    G().ButtonFontSize = c.button_font_size;
    // Bold is reset before each entry so the previous case's bold state cannot pass for what Enter
    // sets.
    R1().SetFontBold(false);
    Enter(1, 1);
    EXPECT_EQ(FormatOf(R1(), LineStart(4), 5).bold, c.entries_bold);
    EXPECT_EQ(FormatOf(R1(), LineStart(3), 5).bold, true);
    EXPECT_EQ(FormatOf(R1(), LineStart(3), 5).colour, kHeading);

    G().CurItem = 77;
    R1().SetSelStart(LineStart(3) + 3);
    lumeran::SelectListLine(R1());
    EXPECT_EQ(G().CurItem, 77) << "a heading is refused by its colour on every screen";

    G().IndexPosSaved = LineStart(4) + 6;
    lumeran::RestoreListSelection();
    EXPECT_EQ(G().CurItem, 4);
    EXPECT_EQ(R1().SelStart(), LineStart(4) + 1);
    EXPECT_EQ(R1().SelLength(), c.restored_selection ? static_cast<int>(Line(4).size()) - 1 : 0);
  }
}

TEST_F(ReadingListTest, RestoreListSelectionPutsTheSavedCaretBack) {
  Build(Lessons());
  Enter(1, 1);
  struct Case {
    const char* why;
    std::int32_t saved;
    int line;  // the line selected, 0 for none
    int caret;
  };
  // A saved caret far past the end falls back to the last line, 408. A negative one leaves the
  // caret at the top with nothing selected. A caret on a heading keeps its exact offset.
  const Case cases[] = {
      {"a caret of 0: the top, nothing selected", 0, 0, 0},
      {"inside an entry", LineStart(200) + 4, 200, LineStart(200) + 1},
      {"on a heading: caret only", LineStart(20) + 2, 0, LineStart(20) + 2},
      {"past the end of the list", 5'000'000, 408, LineStart(408) + 1},
      {"a negative record", -40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    G().CurItem = 77;
    G().IndexPosSaved = c.saved;
    lumeran::RestoreListSelection();
    EXPECT_EQ(R1().SelStart(), c.caret);
    if (c.line == 0) {
      EXPECT_EQ(G().CurItem, 77);
      EXPECT_EQ(R1().SelLength(), 0);
    } else {
      EXPECT_EQ(G().CurItem, c.line);
      EXPECT_EQ(R1().SelText(), Line(c.line).substr(1));
    }
  }
}

// ---- heading jumps ----------------------------------------------------------------

TEST_F(ReadingListTest, RightAndLeftWalkFromHeadingToHeading) {
  Build(Lessons());
  Enter(1, 1);
  // CurItem 9 is a sentinel: heading jumps must leave it alone.
  G().CurItem = 9;
  R1().SetSelStart(0);
  std::vector<int> right;
  for (int i = 0; i < 4; ++i) {
    Right();
    right.push_back(R1().SelStart());
    EXPECT_EQ(G().CaretPos, R1().SelStart() - 1);
  }
  // From offset 0 the first Right skips the heading that starts at the caret and lands on heading
  // 3. The fourth Right, past the last heading, stays put.
  EXPECT_EQ(right, (std::vector<int>{LineStart(3) + 1, LineStart(20) + 1, LineStart(100) + 1, LineStart(100) + 1}))
      << "at the last heading Right leaves the caret where it was";
  std::vector<int> left;
  for (int i = 0; i < 5; ++i) {
    Left();
    left.push_back(R1().SelStart());
  }
  // Left passes headings 20 and 3, then reaches offset 1 and the top, and stays at 0 after that.
  EXPECT_EQ(left, (std::vector<int>{LineStart(20) + 1, LineStart(3) + 1, 1, 0, 0}))
      << "before the first heading Left goes to the top";
  EXPECT_EQ(G().CurItem, 9) << "jumps select no line";

  R1().SetSelStart(LineStart(50) + 3);
  Right();
  EXPECT_EQ(R1().SelStart(), LineStart(100) + 1);
  R1().SetSelStart(LineStart(50) + 3);
  Left();
  EXPECT_EQ(R1().SelStart(), LineStart(20) + 1);
  R1().SetSelStart(LineStart(300));
  Right();
  EXPECT_EQ(R1().SelStart(), LineStart(300)) << "after the last heading";
}

}  // namespace
