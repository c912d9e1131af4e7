// The structure topics module: the topic index with its numbers, points and
// headings (and the limit of 40 headings), the line chosen at a caret of
// the index, a topic rendered with its colour mark-up and its title line,
// and the clearing of the learner's marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/pane_services_env.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "lessons/structure_topics.h"
#include "lib/fixture.h"
#include "lib/topics.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/rich_doc.h"

namespace {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::G;
using lumeran::Lists;
using lumeran::VanPham;
using platform::RichTextBox;

// Converts a UTF-8 literal to the program's byte coding so that expected strings compare byte for
// byte with ListText, VPTitle and the pane text; value() takes the converted bytes out of
// Utf8ToX1's result.
Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value(); }

// Colour of numbered index lines and of a topic's body text; Colours maps it to 'n'.
constexpr platform::Color kBody = 0x750000;
// Colour of heading lines in the index and of a topic's title line in RVP2; Colours maps it to
// 'h'.
constexpr platform::Color kHeading = 0x393971;
// Colour the marks test paints on a marked index line; ClearVanPhamMarks must leave none of it
// behind.
constexpr platform::Color kMarked = 0xFF0000;

// One letter per character of a pane, CR as '|': 'n' the body colour, 'h'
// the heading colour, 'R' red, 'B' blue, '?' any other.
std::string Colours(const RichTextBox& pane) {
  // Built paragraph by paragraph so that each character of the pane gets exactly one letter.
  std::string out;
  const platform::RichDoc doc = pane.Content();
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    // The '|' stands for the CR between paragraphs, so the string lines up with the pane text. A
    // pane whose text ends in "\r" has an empty last paragraph and so ends in '|', as in
    // "hhhhh|...|".
    if (i) out += '|';
    for (const platform::Run& r : doc.paragraphs[i].runs) {
      const platform::Color c = r.format.color;
      // 255 is tested before kMarked. A colour matching none of the four gives '?', so an
      // unexpected format fails at its exact position in the string.
      const char l = c == kBody ? 'n' : c == kHeading ? 'h' : c == 255 ? 'R' : c == kMarked ? 'B' : '?';
      // One letter per byte of the run: a five-byte "Title" run in the heading colour adds
      // "hhhhh".
      out.append(r.text.size(), l);
    }
  }
  return out;
}

// The format of the character at pos.
platform::CharFormat FormatAt(const RichTextBox& pane, int pos) {
  // Counts positions the way the pane does: each run's bytes, then one position for the
  // paragraph's CR.
  const platform::RichDoc doc = pane.Content();
  int at = 0;
  for (const platform::Paragraph& p : doc.paragraphs) {
    for (const platform::Run& r : p.runs) {
      if (pos < at + static_cast<int>(r.text.size())) return r.format;
      at += static_cast<int>(r.text.size());
    }
    // A position just past the last run is the paragraph's CR, which carries the paragraph mark's
    // format rather than a run's.
    if (pos == at) return p.mark_format;
    // Steps over the CR so the next paragraph's first character lands on the right position.
    ++at;
  }
  // A position past the end of the text gets a default-constructed format.
  return {};
}

// Shared fixture for the index pane RVP1 and the topic pane RVP2, on top of the pane services
// environment.
class TopicsTest : public panetest::PaneServicesTest {
 protected:
  TopicsTest() {
    // Both panes get the same fixed box before any topic is loaded.
    e().RVP1.Move(0, 0, 9000, 6000);
    e().RVP2.Move(0, 0, 9000, 6000);
    // Section 3 is the one whose loading fills the index pane; the analysis test switches to 5 to
    // check that the pane is left alone.
    G().CurSection = 3;
  }
  const std::string& Dir() { return env_.dir().path(); }

  // Builds the topic store from these sources (the rest placeholders) and
  // opens the data files as the start-up does.
  void Build(const std::map<long, std::string>& topics) {
    // Only the topics named here get a source; BuildFixture supplies placeholders for the rest,
    // such as "Chủ đề phụ AG" at topic 7.
    builder::SourceFiles files;
    for (const auto& [t, text] : topics) files[builder::TopicFile(t)] = text;
    builder::BuildFixture(Dir(), files);
    // The store is read back as at start-up, so the tests see what the program itself parses.
    lumeran::OpenDataFiles();
  }
  void BuildSample() {
    // Title marks exercised: a '*' in a title makes a heading (topics 1, 4 and 5), a leading '.'
    // makes a topic markable and is not shown (2, 4 and 6), and '`' in a body begins a red word.
    Build({{1, "*Chủ đề chính\nGiới thiệu.\n"},
           {2, ".Mạo từ\nDùng `a trước phụ âm.\n"},
           {3, "Cách đọc\nNội dung.\n"},
           {4, ".*Thì và dạng\n"},
           {5, "Hai * dấu * sao\n"},
           {6, ".Giới từ\nin, on, at\n"}});
  }

  // Line t of the index, CR included: it runs from the previous line's ItemEnd up to its own
  // ItemEnd.
  static Bytes Line(int t) {
    const lumeran::ListTables& l = Lists();
    const std::int32_t from = LineStart(t);
    return l.ListText.substr(static_cast<std::size_t>(from),
                             static_cast<std::size_t>(l.ItemEnd[static_cast<std::size_t>(t)] - from));
  }
  static std::int32_t LineStart(int t) { return t <= 1 ? 0 : Lists().ItemEnd[static_cast<std::size_t>(t - 1)]; }
};

TEST_F(TopicsTest, TheIndexNumbersOnlyNonHeadingsAndMarksTheMarkableWithAPoint) {
  BuildSample();
  lumeran::LoadVanPham();
  struct Expected {
    int topic;
    const char* line;
    std::uint8_t flag;
    const char* title;
  };
  // Headings keep their '*' and get no number. Other topics are numbered in order, with a '.'
  // after the number when markable. Topic 3 is the second non-heading, so " 2"; topic 357 has
  // three headings before it, so 357 - 3 = 354.
  const Expected expected[] = {
      {1, "*Chủ đề chính\r", 0, "*Chủ đề chính"},
      {2, " 1.\t\tMạo từ\r", 1, "Mạo từ"},
      {3, " 2\t\tCách đọc\r", 0, "Cách đọc"},
      {4, "*Thì và dạng\r", 1, "*Thì và dạng"},  // a heading that can still be marked
      {5, "Hai * dấu * sao\r", 0, "Hai * dấu * sao"},  // two "*", one heading
      {6, " 3.\t\tGiới từ\r", 1, "Giới từ"},
      {7, " 4\t\tChủ đề phụ AG\r", 0, "Chủ đề phụ AG"},
      {357, " 354\t\tChủ đề phụ NS\r", 0, "Chủ đề phụ NS"},
  };
  for (const Expected& x : expected) {
    SCOPED_TRACE(x.topic);
    EXPECT_EQ(Line(x.topic), X1(x.line));
    // Flag 1 is kTopicMarkable, as the analysis test confirms for topic 6.
    EXPECT_EQ(VanPham().VPFlag[static_cast<std::size_t>(x.topic)], x.flag);
    EXPECT_EQ(VanPham().VPTitle[static_cast<std::size_t>(x.topic)], X1(x.title));
  }
  // HeadingPos is 1-based and holds each heading line's start offset in ListText.
  EXPECT_EQ(Lists().HeadingCount, 3);
  EXPECT_EQ(Lists().HeadingPos[1], 0);
  EXPECT_EQ(Lists().HeadingPos[2], LineStart(4));
  EXPECT_EQ(Lists().HeadingPos[3], LineStart(5));
  EXPECT_EQ(e().RVP1.Text(), Lists().ListText);
  EXPECT_EQ(e().RVP1.SelStart(), 0);

  // On the widest screens the index is bold and 5 points under the base
  // size; headings 3 points over it, in their colour, CR included.
  ASSERT_EQ(G().ButtonFontSize, 13);
  const double size = G().BaseFontSize - 5;
  EXPECT_DOUBLE_EQ(e().RVP1.FontSize(), size);
  for (int t : {1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(t);
    const bool heading = t == 1 || t == 4 || t == 5;
    // The range runs up to the next line's start, so each line's CR is checked along with its
    // characters.
    for (int pos = LineStart(t); pos < LineStart(t + 1); ++pos) {
      const platform::CharFormat f = FormatAt(e().RVP1, pos);
      EXPECT_EQ(f.color, heading ? kHeading : kBody) << pos;
      EXPECT_DOUBLE_EQ(f.size, heading ? size + 3 : size) << pos;
      EXPECT_TRUE(f.bold) << pos;
    }
  }
}

TEST_F(TopicsTest, EveryOpeningShowsTheIndexAlike) {
  BuildSample();
  // A smaller button font takes the other branch: the index is neither bold nor shrunk.
  G().ButtonFontSize = 10;
  lumeran::LoadVanPham();
  const std::string first = Colours(e().RVP1);
  // Two bytes into " 1.\t\tMạo từ" falls on the '.' of a numbered line, a body character.
  EXPECT_FALSE(FormatAt(e().RVP1, LineStart(2) + 2).bold);
  EXPECT_DOUBLE_EQ(FormatAt(e().RVP1, LineStart(2) + 2).size, G().BaseFontSize);
  // The pane still starts with the formatted heading: the new text must not
  // take its format.
  lumeran::LoadVanPham();
  EXPECT_EQ(Colours(e().RVP1), first);
  EXPECT_FALSE(FormatAt(e().RVP1, LineStart(2) + 2).bold);
  EXPECT_DOUBLE_EQ(FormatAt(e().RVP1, LineStart(2) + 2).size, G().BaseFontSize);
}

TEST_F(TopicsTest, TheAnalysisSectionTakesTheTitlesAndLeavesThePaneAlone) {
  BuildSample();
  e().RVP1.SetText("before");
  G().CurSection = 5;
  lumeran::LoadVanPham();
  // In section 5 the titles and flags are still loaded, but the pane keeps its earlier text.
  EXPECT_EQ(e().RVP1.Text(), "before");
  EXPECT_EQ(VanPham().VPTitle[2], X1("Mạo từ"));
  EXPECT_EQ(VanPham().VPFlag[6], lumeran::kTopicMarkable);
}

TEST_F(TopicsTest, AnIndexOfMoreThanFortyHeadingsOpensWithEveryHeadingInPlace) {
  // Written without the builder, which refuses more than 40.
  for (int headings : {40, 41, 45}) {
    SCOPED_TRACE(headings);
    std::vector<Bytes> texts;
    // Titles are made unique from t/26 and t%26 (t = 27 gives "ba"); the first `headings` of them
    // start with "*".
    for (int t = 1; t <= 357; ++t) {
      const Bytes title = (t <= headings ? "*H" : "T") + std::string(1, static_cast<char>('a' + t / 26)) +
                          std::string(1, static_cast<char>('a' + t % 26));
      // The CR ends the title and "@" ends the topic.
      texts.push_back(title + "\rbody@");
    }
    // The open store is closed before its file is rewritten, so OpenDataFiles reads the new one.
    platform::Runtime::Get().files().CloseAll();
    builder::WriteTopicStore(Dir(), builder::AssembleTopicStore(texts));
    lumeran::OpenDataFiles();
    lumeran::LoadVanPham();
    EXPECT_EQ(Lists().HeadingCount, headings);
    EXPECT_EQ(Lists().HeadingPos[static_cast<std::size_t>(headings)], LineStart(headings));
    // The first non-heading comes straight after the last heading and is numbered 1 however many
    // headings precede it.
    EXPECT_EQ(Line(headings + 1), " 1\t\tT" + std::string(1, static_cast<char>('a' + (headings + 1) / 26)) +
                                      std::string(1, static_cast<char>('a' + (headings + 1) % 26)) + "\r");
    // The last heading is reached by the Right jump like the others.
    e().RVP1.SetSelStart(LineStart(headings - 1));
    lumeran::NextHeading(e().RVP1);
    EXPECT_EQ(e().RVP1.SelStart(), LineStart(headings));
  }
}

TEST_F(TopicsTest, TheLineAtTheCaretIsSelectedAndChosen) {
  BuildSample();
  lumeran::LoadVanPham();
  RichTextBox& rvp1 = e().RVP1;
  struct Case {
    const char* name;
    int caret;
    int item, sel_start, sel_length;
  };
  const int end_of_index = rvp1.Length();
  const Case cases[] = {
      {"the very start", 0, 1, 0, 8},
      {"caret 8", 8, 1, 0, 8},
      {"inside line 2", LineStart(2) + 4, 2, LineStart(2) + 1, LineStart(3) - LineStart(2) - 1},
      {"at the start of line 3", LineStart(3), 3, LineStart(3) + 1, LineStart(4) - LineStart(3) - 1},
      {"on a heading", LineStart(4) + 2, 4, LineStart(4) + 1, LineStart(5) - LineStart(4) - 1},
      {"the end of the index", end_of_index, 357, LineStart(357) + 1, end_of_index - LineStart(357) - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset so that each case's item comes from LocateVanPhamEntry alone.
    G().CurItem = 0;
    rvp1.SetSelStart(c.caret);
    lumeran::LocateVanPhamEntry();
    EXPECT_EQ(G().CurItem, c.item);
    EXPECT_EQ(rvp1.SelStart(), c.sel_start);
    EXPECT_EQ(rvp1.SelLength(), c.sel_length);
  }
}

// ---- a topic in RVP2 ---------------------------------------------------------------

struct Rendering {
  const char* name;
  // Text that follows "_Title\r" in the rendered input.
  const char* body;   // after the title line
  // Expected pane text after the title line, with the marks removed and blanks adjusted.
  const char* shown;  // what the pane shows of it
  // One Colours letter per shown character of the body, '|' for each CR inside it.
  const char* colours;
};

void PrintTo(const Rendering& r, std::ostream* os) { *os << r.name; }

class RenderTest : public TopicsTest, public ::testing::WithParamInterface<Rendering> {};

TEST_P(RenderTest, MarksColourTheBodyAndAreNotShown) {
  const Rendering& r = GetParam();
  G().BaseFontSize = 15;
  // The pane starts empty, with the body colour selected.
  e().RVP2.SetText("");
  e().RVP2.SetSelColor(kBody);
  // The leading '_' of the title line is not shown; the expected text starts with "Title".
  lumeran::RenderVanPhamLesson("_Title\r" + X1(r.body));
  // Rendering adds one CR after the body, giving the trailing '|' in the colours string.
  EXPECT_EQ(e().RVP2.Text(), "Title\r" + X1(r.shown) + "\r");
  EXPECT_EQ(Colours(e().RVP2), "hhhhh|" + std::string(r.colours) + "|");
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RenderTest,
    ::testing::Values(
        Rendering{"RedWordEndsAtTheComma", "`word, rest", "word, rest", "RRRRnnnnnn"},
        Rendering{"RedWordEndsAtTheBlankPeriodAndColon", "a `red:b `x.y `z w", "a red:b x.y z w",
                  "nnRRRnnnRnnnRnn"},
        Rendering{"TildeColoursTheRestOfItsLine", "~blue, line. all\rnext", "blue, line. all\rnext",
                  "BBBBBBBBBBBBBBB|nnnn"},
        Rendering{"AmpersandAtALineStartColoursTheLine", "x\r&whole line: here\ra & b", "x\rwhole line: here\ra & b",
                  "n|BBBBBBBBBBBBBBBB|nnnnn"},
        Rendering{"RedInsideBlueLastsToTheLineEnd", "~blue `red to end\rx", "blue red to end\rx",
                  "BBBBBRRRRRRRRRR|n"},
        Rendering{"BlanksInsideParenthesesAreDropped", "( a ) x", "(a) x", "nnnnn"},
        Rendering{"TwoBlanksBecomeOneAndThreeTwo", "a  b   c", "a b  c", "nnnnnn"},
        Rendering{"BlankBeforeAClosingParenthesis", "x ) y", "x) y", "nnnn"}),
    [](const ::testing::TestParamInfo<Rendering>& info) { return std::string(info.param.name); });

TEST_F(TopicsTest, ATopicIsReadToItsEndAndShownUnderItsTitle) {
  BuildSample();
  lumeran::LoadVanPham();
  lumeran::ShowVanPhamLesson(2);
  RichTextBox& rvp2 = e().RVP2;
  // The word routines read the topic as shown, without its marks, its line
  // ends as blanks.
  EXPECT_EQ(G().ItemText, X1("Mạo từ Dùng a trước phụ âm. "));
  // The "." that made the topic markable is not shown; the pane ends with
  // one more line break.
  const Bytes title = X1("Mạo từ");
  EXPECT_EQ(rvp2.Text(), title + "\r" + X1("Dùng a trước phụ âm.") + "\r");
  const platform::RichDoc doc = rvp2.Content();
  ASSERT_GE(doc.paragraphs.size(), 2u);
  // The title paragraph and the body paragraph are expected to differ in alignment (2 and 0).
  EXPECT_EQ(doc.paragraphs[0].format.alignment, 2);
  EXPECT_EQ(doc.paragraphs[1].format.alignment, 0);
  for (int pos = 0; pos < static_cast<int>(title.size()); ++pos) {
    const platform::CharFormat f = FormatAt(rvp2, pos);
    EXPECT_TRUE(f.bold);
    EXPECT_DOUBLE_EQ(f.size, G().BaseFontSize + 3);
    EXPECT_EQ(f.color, kHeading);
    EXPECT_EQ(f.font_name, "x1");
  }
  // Skips the title and its CR and lands on the body's second character.
  const platform::CharFormat body = FormatAt(rvp2, static_cast<int>(title.size()) + 2);
  EXPECT_FALSE(body.bold);
  EXPECT_DOUBLE_EQ(body.size, G().BaseFontSize);
  EXPECT_EQ(body.color, kBody);
  EXPECT_EQ(rvp2.SelStart(), 0);

  // A plain topic keeps its first character.
  lumeran::ShowVanPhamLesson(3);
  // Topic 3 has no leading mark, so nothing is dropped from the start of its title.
  EXPECT_EQ(rvp2.Text().substr(0, 3), "C\xe1" "c");
}

// ---- marks ---------------------------------------------------------------------------

TEST_F(TopicsTest, ClearingTheMarksRedrawsTheIndexAsItOpened) {
  BuildSample();
  lumeran::LoadVanPham();
  // The headings are formatted before the text is saved, so the colours recorded in opened are the
  // ones ClearVanPhamMarks must bring back.
  lumeran::FormatVanPhamHeadings();
  RichTextBox& rvp1 = e().RVP1;
  // ClearVanPhamMarks restores the pane from this saved text.
  G().VanPhamIndexText = rvp1.Text();
  const std::string opened = Colours(rvp1);
  EXPECT_FALSE(lumeran::AnyVanPhamMarked());
  EXPECT_FALSE(G().RightClickPending);
  // Each mark is made in two parts, as the pane does: the topic's flag and a red line in RVP1.
  for (int t : {2, 6}) {
    VanPham().VPFlag[static_cast<std::size_t>(t)] = lumeran::kTopicMarked;
    rvp1.SetSelStart(LineStart(t) + 1);
    rvp1.SetSelLength(LineStart(t + 1) - LineStart(t) - 1);
    rvp1.SetSelColor(kMarked);
  }
  EXPECT_TRUE(lumeran::AnyVanPhamMarked());
  // RightClickPending follows what AnyVanPhamMarked finds: false with no marks, true once topics 2
  // and 6 are marked.
  EXPECT_TRUE(G().RightClickPending);
  // The caret is put back here once the index has been redrawn.
  G().IndexCaretPos = LineStart(6) + 3;

  lumeran::ClearVanPhamMarks();
  EXPECT_EQ(VanPham().VPFlag[2], lumeran::kTopicMarkable);
  EXPECT_EQ(VanPham().VPFlag[6], lumeran::kTopicMarkable);
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_EQ(rvp1.Text(), G().VanPhamIndexText);
  EXPECT_EQ(Colours(rvp1), opened);
  EXPECT_EQ(rvp1.SelStart(), LineStart(6) + 3);

  // Nothing marked: the pane is left as it is.
  rvp1.SetText("kept");
  lumeran::ClearVanPhamMarks();
  EXPECT_EQ(rvp1.Text(), "kept");
}

}  // namespace
