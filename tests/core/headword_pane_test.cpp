// The headword pane: its first opening (the list loaded once, the carets of
// the working panes saved), the search word built key by key with its tidy
// rules and its limit, the jump to the nearest headword with the scroll that
// brings the following ones into view, the highlight of the line at the
// caret, and the opening of the highlighted entry in the enlarged pop-up.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/panes.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "pane_services_env.h"
#include "platform/errors.h"
#include "support/dict_fixture.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using lumeran::kDictPositions;
using platform::RichTextBox;
using testsupport::DictLine;

// Twelve words per letter (their order inside a section is plain), and a few
// that show how separators are searched.
std::vector<DictLine> Words() {
  std::vector<DictLine> w;
  for (char c = 'a'; c <= 'z'; ++c)
    for (const char* ending : {"ab", "ack", "ad", "all", "and", "ap", "ark", "ell", "end", "ill", "ink", "op"})
      w.push_back({std::string(1, c) + ending, std::string("nghia ") + c + ending});
  w.push_back({"ice", "n\xf6\xf5" "c \xf0\xe1"});
  w.push_back({"ice-cream", "kem"});
  w.push_back({"iceberg", "t\xe5ng b\xe3ng"});
  w.push_back({"o'clock", "gi\xf5"});
  w.push_back({"a.m.", "bu\xd5i s\xe1ng"});
  return w;
}

class HeadwordPaneTest : public panetest::PaneServicesTest {
 protected:
  HeadwordPaneTest() {
    dict_ = testsupport::Sectioned(Words());
    testsupport::WriteMainDict(env_.dir().path(), dict_);
    lumeran::LoadDictHeadwords();
    G().AppTitle = e().Caption();
  }

  int Slot(const std::string& key) const { return testsupport::SlotOf(dict_, key); }
  // The offset at which line `slot` of the pane begins.
  static int LineStart(int slot) { return slot <= 1 ? 0 : lumeran::DictIndex().PanePos(slot - 1); }
  // The whole list as the pane holds it: one line per headword.
  Bytes ListText() const {
    Bytes t;
    for (const DictLine& l : dict_.lines) t += l.key + "\r";
    return t;
  }
  // Opens the pane with the first key and feeds it the others.
  void TypeWord(const std::string& keys) {
    lumeran::GoiRTD(keys.substr(0, 1));
    for (std::size_t i = 1; i < keys.size(); ++i) lumeran::TypeAheadRTD(keys.substr(i, 1));
  }
  // The line of the highlight, checked against the pane's selection.
  void ExpectHighlight(const std::string& key) {
    const int slot = key.empty() ? 0 : Slot(key);
    ASSERT_GT(slot, 0) << key;
    EXPECT_EQ(G().RTDIndex, slot);
    EXPECT_EQ(lumeran::RTDHeadword(), key);
    EXPECT_EQ(e().RTD.SelStart(), LineStart(slot));
    EXPECT_EQ(e().RTD.SelText(), key);
  }
  // Lines of the pane that show: how many the pane's height holds, found
  // from the scroll after a jump down from the top.
  int RowsShown() {
    RichTextBox& rtd = e().RTD;
    rtd.SetSelStart(0);
    rtd.SetSelStart(LineStart(200));
    const int rows = 200 - rtd.FirstVisibleLine();
    rtd.SetSelStart(0);
    return rows;
  }

  testsupport::MainDictFiles dict_;
};

TEST_F(HeadwordPaneTest, TheFirstKeyLoadsTheListAndOpensThePaneOverTheTextArea) {
  lumeran::FormE& f = e();
  for (RichTextBox* p : {&f.R1, &f.R2}) {
    p->SetText("one two three four five");
    p->SetVisible(true);
  }
  f.R1.SetSelStart(3);
  f.R2.SetSelStart(7);
  f.R2.SetFocus();

  lumeran::GoiRTD("B");
  EXPECT_TRUE(G().DictionaryLoaded);
  EXPECT_EQ(f.RTD.Text(), ListText());
  EXPECT_FALSE(f.waitkd.Enabled());
  EXPECT_FALSE(f.RHD.Visible());  // the loading message was taken down
  EXPECT_EQ(G().CaretPos, 7);
  EXPECT_EQ(G().IndexCaretPos, 3);
  EXPECT_TRUE(f.RTD.Visible());
  EXPECT_TRUE(f.RTD.HasFocus());
  EXPECT_EQ(f.RTD.Top(), G().TextAreaTop);
  EXPECT_EQ(f.RTD.Left(), G().TextAreaLeft);
  EXPECT_EQ(f.RTD.Width(), G().TextAreaW);
  EXPECT_EQ(f.RTD.Height(), G().TextAreaH);
  EXPECT_EQ(G().CurWord, "b");
  EXPECT_EQ(f.Caption(), G().CaptionPad + "b");
  ExpectHighlight("b");

  // Later openings keep the loaded list (the file is not read again), take
  // a pop-up down and start a new word.
  std::filesystem::remove(std::filesystem::path(env_.dir().path()) / "datatu.txt");
  lumeran::TypeAheadRTD("a");
  f.R2.SetSelStart(11);
  f.RHD.SetText("a pop-up");
  f.RHD.SetVisible(true);
  lumeran::GoiRTD("c");
  EXPECT_FALSE(f.RHD.Visible());
  EXPECT_EQ(G().CurWord, "c");
  EXPECT_EQ(G().CaretPos, 11);
  EXPECT_EQ(f.RTD.Text(), ListText());
  EXPECT_TRUE(f.RTD.HasFocus());
  ExpectHighlight("c");
  // A hidden pane keeps its saved caret.
  f.R2.SetVisible(false);
  f.R2.SetSelStart(2);
  f.R1.SetSelStart(9);
  lumeran::GoiRTD("d");
  EXPECT_EQ(G().CaretPos, 11);
  EXPECT_EQ(G().IndexCaretPos, 9);
}

// The list gone from the folder after the start: the first opening says
// which file is missing and opens nothing (once a run: each key would ask
// again).
TEST_F(HeadwordPaneTest, AMissingListIsNamedAtTheFirstOpeningAndNoPaneOpens) {
  std::filesystem::remove(std::filesystem::path(env_.dir().path()) / "datatu.txt");
  Bytes shown;
  env_.clock().At(env_.clock().NowMs() + 500, [&] { shown = e().RHD.Visible() ? e().RHD.Text() : Bytes(); });
  EXPECT_NO_THROW(lumeran::GoiRTD("a"));
  EXPECT_NE(shown.find("datatu.txt"), Bytes::npos) << shown;
  EXPECT_FALSE(G().DictionaryLoaded);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(e().waitkd.Enabled());
  EXPECT_FALSE(e().RTD.Visible());
  const std::int64_t t0 = env_.clock().NowMs();
  EXPECT_NO_THROW(lumeran::GoiRTD("b"));
  EXPECT_EQ(env_.clock().NowMs(), t0) << "no second message";
  EXPECT_FALSE(e().RTD.Visible());
}

TEST_F(HeadwordPaneTest, AFocusThatCannotMoveLeavesThePaneOpenWithItsFirstKey) {
  e().RTD.SetEnabled(false);
  EXPECT_NO_THROW(lumeran::GoiRTD("d"));
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_FALSE(e().RTD.HasFocus());
  EXPECT_EQ(G().CurWord, "d");
  ExpectHighlight("d");
}

TEST_F(HeadwordPaneTest, TypedKeysBuildTheSearchWordAndJumpToTheNearestHeadword) {
  struct Case {
    const char* keys;     // "\b" is Backspace
    const char* word;     // the search word, as the caption shows it
    const char* nearest;  // the headword highlighted
  };
  const Case cases[] = {
      {"ball", "ball", "ball"},
      {"bam", "bam", "band"},            // not a headword: the next one
      {"ICE", "ice", "ice"},             // lower-cased
      {"ice-c", "ice-c", "ice-cream"},   // a hyphen searches as a blank ...
      {"ice c", "ice c", "ice-cream"},   // ... so both find the same headword
      {"iceb", "iceb", "iceberg"},
      {" -ball", "ball", "ball"},        // leading separators are dropped
      {"ice  c", "ice c", "ice-cream"},  // a blank after a blank
      {"ice- c", "ice-c", "ice-cream"},  // a blank after a hyphen
      {"ice--c", "ice-c", "ice-cream"},  // a hyphen after a hyphen
      {"ice -c", "ice-c", "ice-cream"},  // a hyphen takes the place of a blank
      {"o'c", "o'c", "o'clock"},
      {"a.m", "a.m", "a.m."},
      {"ball\b\b\bi", "bi", "bill"},
      {"ba3!\xe9", "ba", "bab"},        // outside the pattern: nothing added
      {"x/y\\(z),", "x/y\\(z),", "xab"},  // the rest of the pattern is typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TypeWord(c.keys);
    EXPECT_EQ(G().CurWord, c.word);
    EXPECT_EQ(e().Caption(), G().CaptionPad + c.word);
    ExpectHighlight(c.nearest);
    // The search leaves the slot before the nearest headword.
    EXPECT_EQ(G().FoundIndex, Slot(c.nearest) - 1);
  }
}

TEST_F(HeadwordPaneTest, AWordPastTheLastHeadwordOfItsSectionHighlightsTheFirstLine) {
  TypeWord("bz");
  EXPECT_EQ(G().CurWord, "bz");
  EXPECT_EQ(G().FoundIndex, 0);
  EXPECT_EQ(e().RTD.FirstVisibleLine(), 0);
  ExpectHighlight("a");
}

TEST_F(HeadwordPaneTest, AKeyOutsideThePatternStillRefreshesTheCaptionAndTheHighlight) {
  TypeWord("bal");
  e().SetCaption("something else");
  e().RTD.SetSelStart(LineStart(Slot("zop")));
  lumeran::TypeAheadRTD("7");
  EXPECT_EQ(G().CurWord, "bal");
  EXPECT_EQ(e().Caption(), G().CaptionPad + "bal");
  ExpectHighlight("ball");
}

TEST_F(HeadwordPaneTest, BackspaceOnTheLastCharacterEmptiesTheWordAndLeavesNoHighlight) {
  TypeWord("ca");
  lumeran::TypeAheadRTD("\b");
  ExpectHighlight("c");
  const int slot = G().RTDIndex;
  lumeran::TypeAheadRTD("\b");
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(e().Caption(), G().CaptionPad);
  EXPECT_EQ(e().RTD.SelStart(), 0);
  EXPECT_EQ(e().RTD.SelLength(), 0);
  EXPECT_EQ(G().RTDIndex, slot);  // the highlight did not move
  EXPECT_EQ(lumeran::RTDHeadword(), "c");
  // Backspace on an empty word changes nothing; the key release that follows
  // highlights the line at the top.
  lumeran::TypeAheadRTD("\b");
  EXPECT_EQ(G().CurWord, "");
  lumeran::HighlightRTDLine();
  ExpectHighlight("a");
}

TEST_F(HeadwordPaneTest, AtFiftyCharactersTheWordNoLongerChangesEvenForBackspace) {
  TypeWord("b");
  for (int i = 0; i < 48; ++i) lumeran::TypeAheadRTD("a");
  lumeran::TypeAheadRTD(" ");
  const Bytes full = "b" + Bytes(48, 'a') + " ";
  ASSERT_EQ(G().CurWord, full);
  ASSERT_EQ(full.size(), lumeran::kMaxSearchWord);
  e().SetCaption("untouched");
  const int caret = e().RTD.SelStart();
  for (const char* key : {"x", "\b", "\b", ".", "B"}) {
    SCOPED_TRACE(key);
    lumeran::TypeAheadRTD(key);
    EXPECT_EQ(G().CurWord, full);
  }
  // The separators are tidied before the limit is tested: a hyphen still
  // takes the place of the last blank.
  lumeran::TypeAheadRTD("-");
  EXPECT_EQ(G().CurWord, "b" + Bytes(48, 'a') + "-");
  EXPECT_EQ(e().Caption(), "untouched");
  EXPECT_EQ(e().RTD.SelStart(), caret);
  // Emptied (as Esc does), the word takes keys again.
  G().CurWord.clear();
  lumeran::TypeAheadRTD("c");
  EXPECT_EQ(G().CurWord, "c");
}

TEST_F(HeadwordPaneTest, TheJumpBringsTheNearestLineAndTheNineAfterItIntoView) {
  lumeran::GoiRTD("w");
  const int rows = RowsShown();
  ASSERT_GT(rows, 11);
  for (const char* word : {"wab", "tab", "zab", "ice", "b"}) {
    SCOPED_TRACE(word);
    G().CurWord.clear();
    for (const char* k = word; *k; ++k) lumeran::TypeAheadRTD(Bytes(1, *k));
    const int n = Slot(word);
    // The caret went to the start of line n + 10, then back to line n: the
    // pane scrolled as little as that needs.
    EXPECT_EQ(e().RTD.FirstVisibleLine(), std::max(0, n + 10 - rows));
    ExpectHighlight(word);
  }
}

TEST_F(HeadwordPaneTest, TheLineAtTheCaretIsHighlighted) {
  lumeran::GoiRTD("a");
  const int ball = Slot("ball");
  struct Case {
    int caret;
    int slot;
  };
  const Case cases[] = {
      {LineStart(ball), ball},                  // the line's start
      {LineStart(ball) + 2, ball},              // inside it
      {LineStart(ball + 1) - 1, ball},          // on its line break
      {LineStart(ball + 1), ball + 1},          // the next line's start
      {0, 1},                                   // the top
      {LineStart(Slot("zop")) + 1, Slot("zop")},  // the last headword
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    e().RTD.SetSelStart(c.caret);
    lumeran::HighlightRTDLine();
    ExpectHighlight(dict_.lines[static_cast<std::size_t>(c.slot - 1)].key);
  }
  // Past the last line's break no position is greater: the scan ends on the
  // last slot of the index, which has no headword here.
  e().RTD.SetSelStart(e().RTD.Length());
  lumeran::HighlightRTDLine();
  EXPECT_EQ(G().RTDIndex, kDictPositions);
  EXPECT_EQ(lumeran::RTDHeadword(), "");
  EXPECT_EQ(e().RTD.SelLength(), 0);
}

TEST_F(HeadwordPaneTest, TheHighlightedEntryOpensInTheEnlargedPopUpWhichKeepsTheFocus) {
  lumeran::FormE& f = e();
  f.R2.SetText("a lesson");
  f.R2.SetVisible(true);
  f.R2.SetFocus();
  TypeWord("ice-c");
  // The learner moved the caret into another line before Enter.
  f.RTD.SetSelStart(LineStart(Slot("iceberg")) + 3);
  lumeran::OpenRTDEntry();
  EXPECT_TRUE(G().FromDictionary);
  EXPECT_EQ(G().RTDIndex, Slot("iceberg"));
  EXPECT_EQ(G().CurWord, "iceberg");
  EXPECT_FALSE(f.RTD.Visible());
  EXPECT_EQ(f.Caption(), G().AppTitle);
  ASSERT_TRUE(f.RHD.Visible());
  EXPECT_EQ(f.RHD.Text(), "iceberg t\xe5ng b\xe3ng\r");
  EXPECT_TRUE(G().RhdExpanded);
  EXPECT_EQ(f.RHD.Top(), G().TextAreaTop);
  EXPECT_EQ(f.RHD.Left(), G().TextAreaLeft);
  EXPECT_EQ(f.RHD.Width(), G().TextAreaW);
  EXPECT_EQ(f.RHD.Height(), G().TextAreaH);
  EXPECT_TRUE(f.RHD.HasFocus());
  EXPECT_FALSE(f.R2.HasFocus());
}

// The scroll target is capped at the last slot of the index. A small list
// cannot reach it by a search, so the positions of the last slots are
// written into a full-length position file and the jump is made directly.
class HeadwordPaneCapTest : public HeadwordPaneTest {
 protected:
  HeadwordPaneCapTest() {
    // Every record past the list is zero, but for the slots the cases use.
    std::vector<std::int32_t> pane_pos(kDictPositions + 1, 0);
    for (std::size_t i = 1; i <= dict_.lines.size(); ++i)
      pane_pos[i] = LineStart(static_cast<int>(i) + 1);
    for (int slot : {kDictPositions - 11, kDictPositions - 10, kDictPositions - 3})
      pane_pos[static_cast<std::size_t>(slot)] = LineStart(100);  // line n starts at line 100
    pane_pos[kDictPositions - 1] = 0;                        // line n + 10 of the first case: the top
    pane_pos[kDictPositions] = LineStart(300);               // the cap: far down
    std::string mtd;
    for (std::int32_t i = 1; i <= kDictPositions; ++i) {
      const auto file_pos = static_cast<std::uint32_t>(lumeran::DictIndex().FilePos(i));
      const auto pane = static_cast<std::uint32_t>(pane_pos[static_cast<std::size_t>(i)]);
      for (std::uint32_t v : {file_pos, pane})
        for (int b = 0; b < 4; ++b) mtd += static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    std::ofstream(std::filesystem::path(env_.dir().path()) / "data.mtd", std::ios::binary) << mtd;
    lumeran::LoadDictHeadwords();
  }
};

TEST_F(HeadwordPaneCapTest, NearTheEndTheFirstMoveGoesToTheLastSlot) {
  lumeran::GoiRTD("a");
  const int rows = RowsShown();
  ASSERT_GT(rows, 11);
  ASSERT_LT(rows, 200);
  struct Case {
    std::int32_t n;
    bool from_below;  // the first move went past line 100
  };
  const Case cases[] = {
      {kDictPositions - 10, false},  // n + 9 is the slot before the last: not capped (it points at the top)
      {kDictPositions - 9, true},    // n + 9 is the last slot itself
      {kDictPositions - 2, true},    // n + 9 lies past the index: capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    e().RTD.SetSelStart(0);
    lumeran::ShowRTDLine(c.n);
    EXPECT_EQ(e().RTD.SelStart(), LineStart(100));
    // Coming up from line 300 the pane stops with line 100 at the top;
    // coming down from the top it stops with line 100 at the bottom.
    EXPECT_EQ(e().RTD.FirstVisibleLine(), c.from_below ? 99 : 100 - rows);
  }
}

// ---- the loading message on the screen ------------------------------------------------

// The tutor started on each designed screen, a lesson on show with the focus.
class LoadingMessageOnScreen : public ::testing::TestWithParam<testsupport::ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    testsupport::WriteMainDict(env_->dir().path(), testsupport::Sectioned(Words()));
    ASSERT_FALSE(env_->RunMain().ended);
    lumeran::FormE& f = e();
    Bytes lesson;
    for (int i = 0; i < 400; ++i) lesson += "The old woman behind the counter smiled. ";
    f.R2.SetText(lesson);
    lumeran::OpenPane(f.R2, f.Frame2);
    f.Refresh();
  }
  static lumeran::FormE& e() { return lumeran::E(); }
  // What the window shows: its picture as the window system holds it after
  // the repaints made so far (not a fresh rendering).
  static QImage OnScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(e().widget()->winId()).toImage();
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_P(LoadingMessageOnScreen, ShowsItsTextInsideItsFrameWhileTheListLoads) {
  lumeran::FormE& f = e();
  ASSERT_TRUE(f.R2.HasFocus());
  // The moment the pane takes the list, the screen as it stands then (the
  // load paints nothing until it ends), and the message box as it draws
  // itself.
  struct Seen {
    bool taken = false;
    bool message_up = false;
    Bytes text;
    QRect box, frame;
    QImage screen, box_drawn;
  } seen;
  auto* view = qobject_cast<QAbstractScrollArea*>(f.RTD.widget());
  ASSERT_NE(view, nullptr);
  const QMetaObject::Connection watch =
      QObject::connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, [&seen, &f] {
        if (seen.taken) return;
        seen.taken = true;
        seen.message_up = f.RHD.Visible() && f.Rnen.Visible();
        seen.text = f.RHD.Text();
        seen.box = f.RHD.widget()->geometry();
        seen.frame = f.Rnen.widget()->geometry();
        seen.screen = OnScreen();
        seen.box_drawn = f.RHD.widget()->grab().toImage().convertToFormat(seen.screen.format());
      });
  env_->Key('E', 'e');
  QObject::disconnect(watch);

  ASSERT_TRUE(G().DictionaryLoaded);
  ASSERT_TRUE(seen.taken);
  ASSERT_TRUE(seen.message_up);
  EXPECT_EQ(seen.text, "\rLoading Data...\r");
  // Its red frame shows left of the box...
  EXPECT_EQ(seen.screen.pixelColor(seen.frame.left() + 1, seen.box.center().y()), QColor(255, 0, 0));
  // ...and inside it the box with the message, as the box draws it.
  const QImage shown = seen.screen.copy(seen.box);
  int differ = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != seen.box_drawn.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differ, 0) << "of " << shown.width() * shown.height() << " pixels of the box";
  // Taken down once the list is in.
  EXPECT_FALSE(f.RHD.Visible());
  EXPECT_FALSE(f.Rnen.Visible());
  EXPECT_TRUE(f.RTD.Visible());
}

INSTANTIATE_TEST_SUITE_P(Designed, LoadingMessageOnScreen,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));

}  // namespace
