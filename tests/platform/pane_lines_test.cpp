// The line engine of the pane: loading a headword list, positions, selection,
// scrolling, and the default actions of clicks and keys.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using T = InputEvent::Type;

// A list shaped like the headwords: letters, some with a blank, hyphen or
// apostrophe, and a few pane-code-page letters above 127.
std::vector<Bytes> MakeHeadwords(int count, unsigned seed) {
  // The fixed seed makes the list, and with it every entry of starts_, the same on each run;
  // LoadHeadwords always passes 7, so the line numbers the tests name always land on the same
  // words.
  std::mt19937 rng(seed);
  // Words are 2 to 14 letters long, so w[1] and w[w.size() / 2] are always inside the word. The
  // draw of odd from 0 to 40 gives each of the four changes below about one chance in 41; every
  // other draw leaves the word plain.
  std::uniform_int_distribution<int> len(2, 14), letter(0, 25), odd(0, 40);
  std::vector<Bytes> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Bytes w;
    const int n = len(rng);
    for (int k = 0; k < n; ++k) w += static_cast<char>('a' + letter(rng));
    // Each change overwrites one letter and never adds one, so a word keeps its drawn length n.
    // For example, with n = 5, case 0 puts the blank at index 2. No case writes a CR or LF, so
    // every word stays a single line of the file.
    switch (odd(rng)) {
      case 0: w[w.size() / 2] = ' '; break;
      case 1: w[w.size() / 2] = '-'; break;
      case 2: w[1] = '\''; break;
      // Gives the word a first byte above 127, so loading and positions are also checked on bytes
      // outside ASCII.
      case 3: w[0] = static_cast<char>(0xE0); break;
      default: break;
    }
    lines.push_back(std::move(w));
  }
  return lines;
}

// The fixture gives each test a runtime on a virtual clock, a form and a pane using the lines
// engine, plus a temporary folder for the files it loads. Mouse and key input goes through the
// runtime's injection calls, and the helpers below dispatch it themselves.
class LinePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Options options;
    options.testing = true;
    // Injected events are therefore handled by the DispatchPending calls in Click, Press and the
    // tests, not by the runtime's loop.
    options.loop_dispatch = false;
    runtime_ = std::make_unique<Runtime>(options, std::make_unique<VirtualClock>());
    form_ = std::make_unique<Form>("E");
    runtime_->SetMainForm(form_.get());
    // The form takes 800 by 600 pixels, given in twips.
    form_->Move(0, 0, 800 * kTwipsPerPixel, 600 * kTwipsPerPixel);
    form_->Show();
    // Everything in this file depends on the kLines engine: text as CR-separated lines, one
    // whole-pane indent and a pane that typing cannot change.
    pane_ = RichTextBox::Create(*form_, "RTD", RichTextBox::Engine::kLines);
    pane_->SetFontName("x1");
    pane_->SetFontSize(10);
    pane_->SetScrollBars(2);
    pane_->Move(600, 600, 6000, 4500);
    pane_->SetVisible(true);

    // mkdtemp writes the unique name over the XXXXXX in place, so the template has to be a
    // writable array. The ASSERT stops SetUp, and with it the test, if no folder could be made.
    char tmpl[] = "/tmp/pane_lines_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }

  // Objects are released in reverse of their creation: the pane before the form it was made on,
  // and both before the runtime.
  void TearDown() override {
    pane_.reset();
    form_.reset();
    runtime_.reset();
    // The error_code overload keeps remove_all from throwing during TearDown if the folder cannot
    // be removed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes the file with CR LF line ends and returns its program path (the
  // program names its files with backslashes).
  Bytes WriteFile(const std::string& name, const Bytes& content) {
    // Binary mode writes CR LF exactly as given. The temporary stream is flushed and closed at the
    // end of this statement, before the pane reads the file.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_.string() + "\\" + name;
  }

  Bytes WriteLines(const std::vector<Bytes>& lines) {
    Bytes content;
    // Every line, the last one included, ends in CR LF, so the file always ends with a line break.
    for (const Bytes& l : lines) content += l + "\r\n";
    return WriteFile("datatu.txt", content);
  }

  // Line starts by the rule the data is built against: each line and its
  // CR LF count len + 1.
  static std::vector<int> PanePositions(const std::vector<Bytes>& lines) {
    // Each loaded line takes its length plus one for its CR, so, for example, lines {"ab", "c"}
    // give starts {0, 3, 5}. The result has one entry more than there are lines, and that last
    // entry equals the pane's Length.
    std::vector<int> starts;
    int pos = 0;
    for (const Bytes& l : lines) {
      starts.push_back(pos);
      pos += static_cast<int>(l.size()) + 1;
    }
    starts.push_back(pos);  // the empty line after the final CR
    return starts;
  }

  int LineHeightPx() {
    pane_->SetSelStart(0);
    return static_cast<int>(std::lround(pane_->CharToPixel(Length1()).y() - pane_->CharToPixel(0).y()));
  }
  // The start of line 1 (the pane must hold at least two lines).
  int Length1() {
    const Bytes t = pane_->Text();
    return static_cast<int>(t.find('\r')) + 1;
  }

  // Sizes the pane so that exactly `lines` whole lines fit (with a part of
  // one more), and checks it by a jump from the top.
  void ShowLines(int lines) {
    // The height is lines * h plus 2 pixels plus half a line. With h = 16 and lines = 20 it is 320
    // + 2 + 8 = 330 pixels: 20 whole rows and part of a 21st.
    const int h = LineHeightPx();
    pane_->SetHeight((lines * h + 2 + h / 2) * kTwipsPerPixel);
    pane_->SetSelStart(0);
    // A jump from the top to line lines + 40 scrolls just enough to put it on the bottom row, so
    // the first visible line is (lines + 40) - lines + 1 = 41 whatever `lines` is, but only if
    // exactly `lines` rows fit. This needs a list of at least lines + 41 entries.
    pane_->SetSelStart(starts_[static_cast<std::size_t>(lines + 40)]);
    ASSERT_EQ(pane_->FirstVisibleLine(), 41) << "the pane does not show " << lines << " lines";
    pane_->SetSelStart(0);
  }

  // lines_ and starts_ are filled before the file is loaded, so the tests can compare the pane
  // against them. Tests that use SetText leave both empty.
  void LoadHeadwords(int count) {
    lines_ = MakeHeadwords(count, 7);
    starts_ = PanePositions(lines_);
    pane_->SetFileName(WriteLines(lines_));
  }

  // Presses (or sends the given event type) and releases the left button at the same pane pixel,
  // then handles both events.
  void Click(QPointF px, T type = T::kMouseDown) {
    runtime_->InjectMouse(type, pane_.get(), px, kLeftButton);
    runtime_->InjectMouse(T::kMouseUp, pane_.get(), px, kLeftButton);
    runtime_->DispatchPending();
  }

  // Modifier keys go down before the key and come up after it, in reverse order, so the key is
  // handled with Shift and Ctrl held as the mask asks.
  void Press(int vk, int shift = 0) {
    if (shift & kShiftMask) runtime_->InjectKey(vk::kShift, true);
    if (shift & kCtrlMask) runtime_->InjectKey(vk::kControl, true);
    runtime_->InjectKey(vk, true);
    runtime_->InjectKey(vk, false);
    if (shift & kCtrlMask) runtime_->InjectKey(vk::kControl, false);
    if (shift & kShiftMask) runtime_->InjectKey(vk::kShift, false);
    runtime_->DispatchPending();
  }

  // The fixture owns the runtime, form and pane; TearDown releases them in reverse order.
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Form> form_;
  std::unique_ptr<RichTextBox> pane_;
  fs::path dir_;
  std::vector<Bytes> lines_;
  std::vector<int> starts_;
};

// ---- loading -------------------------------------------------------------------

TEST_F(LinePaneTest, LoadedLinesStartAtTheirPanePositions) {
  // Three thousand lines are enough for the loop below to check every line start across a long
  // file.
  LoadHeadwords(3000);
  Bytes expected;
  for (const Bytes& l : lines_) expected += l + "\r";
  // Each CR LF of the file becomes one CR, so the expected text is every line followed by a CR,
  // and its length is the last entry of starts_.
  ASSERT_EQ(pane_->Text(), expected);
  ASSERT_EQ(pane_->Length(), starts_.back());
  EXPECT_EQ(pane_->FileName(), dir_.string() + "\\datatu.txt");
  EXPECT_EQ(pane_->SelStart(), 0);
  EXPECT_EQ(pane_->FirstVisibleLine(), 0);

  // For every line: its start belongs to it, the CR just before it belongs to the line above, and
  // selecting its length reads back exactly its word.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int pos = starts_[i];
    ASSERT_EQ(pane_->GetLineFromChar(pos), static_cast<int>(i)) << "line " << i;
    if (pos > 0) {
      ASSERT_EQ(pane_->GetLineFromChar(pos - 1), static_cast<int>(i) - 1) << "the CR before line " << i;
    }
    pane_->SetSelStart(pos);
    pane_->SetSelLength(static_cast<int>(lines_[i].size()));
    ASSERT_EQ(pane_->SelText(), lines_[i]) << "line " << i;
  }
  // The final CR LF leaves a trailing CR and an empty last line.
  EXPECT_EQ(pane_->GetLineFromChar(pane_->Length()), 3000);
}

TEST_F(LinePaneTest, LoadReplacesTheContentAndReadsEachCrLfAsOneCr) {
  struct Case {
    Bytes file;
    Bytes text;
    int last_line;
  };
  // In the last case "a\r\r\nb\n\r\n" gives "a\r\rb\n\r": a lone CR and the CR LF after it each
  // count as one break, while the LF stays inside "b\n". That gives lines a, empty, b\n and empty,
  // so the last line is 3.
  const Case cases[] = {
      {"a\r\nbb\r\n", "a\rbb\r", 2},
      {"a\r\nbb", "a\rbb", 1},
      {"", "", 0},
      {"\r\n\r\n", "\r\r", 2},
      {"x\ry\r\n", "x\ry\r", 2},
      {"a\nb\r\n", "a\nb\r", 1},          // a lone LF is part of its line
      {"a\r\r\nb\n\r\n", "a\r\rb\n\r", 3},
  };
  // The pane is scrolled away from the top first, so every load below must reset caret, selection
  // and scroll to 0.
  LoadHeadwords(500);
  pane_->SetSelStart(starts_[400]);
  ASSERT_GT(pane_->FirstVisibleLine(), 0);
  for (const Case& c : cases) {
    // The same file name is written over with each case's content and loaded again, which must
    // replace the pane's text.
    pane_->SetFileName(WriteFile("small.txt", c.file));
    EXPECT_EQ(pane_->Text(), c.text);
    EXPECT_EQ(pane_->Length(), static_cast<int>(c.text.size()));
    EXPECT_EQ(pane_->GetLineFromChar(pane_->Length()), c.last_line);
    EXPECT_EQ(pane_->SelStart(), 0);
    EXPECT_EQ(pane_->SelLength(), 0);
    EXPECT_EQ(pane_->FirstVisibleLine(), 0);
  }
}

// LineBounds are in twips. Each line is one line height tall, and a pixel one inside its top or
// bottom edge must hit that line.
TEST_F(LinePaneTest, LineBoundsAreWhereAClickHitsTheLineAndFollowTheScroll) {
  LoadHeadwords(100);
  const double h = LineHeightPx() * kTwipsPerPixel;
  for (int line : {0, 1, 5}) {
    const int pos = starts_[static_cast<std::size_t>(line)];
    const RichTextBox::LineSpan b = pane_->LineBounds(pos);
    EXPECT_DOUBLE_EQ(b.bottom - b.top, h);
    for (const double y : {b.top / kTwipsPerPixel + 1, b.bottom / kTwipsPerPixel - 1})
      EXPECT_EQ(pane_->GetLineFromChar(pane_->PixelToChar(QPointF(10, y))), line) << " at " << y;
  }
  // After the pane scrolls down by `scrolled` lines of height h, the same line's top rises by
  // scrolled * h. Bounds are counted from the pane's own top edge.
  const double top = pane_->LineBounds(starts_[50]).top;
  pane_->SetSelStart(starts_[90]);
  const int scrolled = pane_->FirstVisibleLine();
  ASSERT_GT(scrolled, 0);
  EXPECT_DOUBLE_EQ(pane_->LineBounds(starts_[50]).top, top - scrolled * h);
}

// A load that fails throws kFileNotFound and leaves the previous text in place.
TEST_F(LinePaneTest, MissingFileFailsAndKeepsTheText) {
  pane_->SetText("keep");
  try {
    pane_->SetFileName(dir_.string() + "\\missing.txt");
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kFileNotFound);
  }
  EXPECT_EQ(pane_->Text(), "keep");
}

// ---- positions and selection ---------------------------------------------------

TEST_F(LinePaneTest, SelectionClampsAndReadsBytes) {
  // Positions: "one" is 0 to 2, blank 3, "two" 4 to 6, CR 7, "three" 8 to 12, CRs 13 and 14,
  // "four" 15 to 18; len is 19. So {8, 100} clamps the length to 19 - 8 = 11, and {1000, 2} clamps
  // the start to 19 with length 0.
  const Bytes text = "one two\rthree\r\rfour";
  const int len = static_cast<int>(text.size());
  struct Case {
    int start, length;
    int sel_start, sel_length;
    Bytes sel_text;
  };
  const Case cases[] = {
      {0, 3, 0, 3, "one"},
      {4, 5, 4, 5, "two\rt"},
      {7, 1, 7, 1, "\r"},
      {13, 2, 13, 2, "\r\r"},
      {8, 100, 8, len - 8, "three\r\rfour"},
      {len, 3, len, 0, ""},
      {1000, 2, len, 0, ""},
      {3, 0, 3, 0, ""},
  };
  pane_->SetText(text);
  for (const Case& c : cases) {
    pane_->SetSelStart(c.start);
    EXPECT_EQ(pane_->SelLength(), 0) << "SetSelStart empties the selection";
    pane_->SetSelLength(c.length);
    EXPECT_EQ(pane_->SelStart(), c.sel_start) << c.start << "," << c.length;
    EXPECT_EQ(pane_->SelLength(), c.sel_length) << c.start << "," << c.length;
    EXPECT_EQ(pane_->SelText(), c.sel_text) << c.start << "," << c.length;
  }
  pane_->SetSelStart(2);
  pane_->SetSelLength(3);
  // The unary + turns each captureless lambda into a plain function pointer, so both fit into one
  // initializer list. Each negative write must throw kInvalidCall and leave the 2, 3 selection
  // unchanged.
  for (auto set : {+[](RichTextBox& p) { p.SetSelStart(-1); }, +[](RichTextBox& p) { p.SetSelLength(-1); }}) {
    try {
      set(*pane_);
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kInvalidCall);
    }
    EXPECT_EQ(pane_->SelStart(), 2);
    EXPECT_EQ(pane_->SelLength(), 3);
  }
}

TEST_F(LinePaneTest, SelTextReplacesOrInsertsAndRebuildsTheLines) {
  pane_->SetText("one two\rthree");
  pane_->SetSelStart(4);
  pane_->SetSelLength(3);
  pane_->SetSelText("2\r2");
  EXPECT_EQ(pane_->Text(), "one 2\r2\rthree");
  EXPECT_EQ(pane_->SelStart(), 7);
  EXPECT_EQ(pane_->SelLength(), 0);
  EXPECT_EQ(pane_->GetLineFromChar(5), 0);
  EXPECT_EQ(pane_->GetLineFromChar(6), 1);
  EXPECT_EQ(pane_->GetLineFromChar(8), 2);

  pane_->SetSelStart(0);
  pane_->SetSelText("x");
  EXPECT_EQ(pane_->Text(), "xone 2\r2\rthree");
  EXPECT_EQ(pane_->SelStart(), 1);

  pane_->SetSelStart(0);
  pane_->SetSelLength(1000);
  pane_->SetSelText("");
  EXPECT_EQ(pane_->Text(), "");
  EXPECT_EQ(pane_->GetLineFromChar(0), 0);
}

TEST_F(LinePaneTest, GetLineFromCharCountsCrSeparatedLines) {
  pane_->SetText("ab\r\rcd\r");
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {2, 0}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {100, 3}};
  for (auto [pos, line] : cases) EXPECT_EQ(pane_->GetLineFromChar(pos), line) << "pos " << pos;
}

TEST_F(LinePaneTest, SpanMovesTheSelectionEnds) {
  const Bytes text = "alpha beta,gamma\rdelta";
  struct Case {
    int start, length;
    Bytes set;
    bool forward, negate;
    int sel_start, sel_length;
  };
  // Text: "alpha" 0 to 4, blank 5, "beta" 6 to 9, comma 10, "gamma" 11 to 15, CR 16, "delta" 17 to
  // 21. Forward moves the end, backward moves the start. With negate the move stops before a
  // character in the set; without it, before one outside the set. So from 16, backward over
  // letters, the move stops at 11 for length 5, and "!" never matches, so the move runs to the end
  // at 22.
  const Case cases[] = {
      {6, 0, " ,\r", true, true, 6, 4},           // up to the comma
      {6, 2, ",", true, true, 6, 4},              // from the selection's end
      {10, 0, " ", false, true, 6, 4},            // back to the blank
      {8, 2, " ", false, true, 6, 4},             // from the selection's start
      {0, 0, "abcdefghijklmnopqrstuvwxyz", true, false, 0, 5},
      {16, 0, "abcdefghijklmnopqrstuvwxyz", false, false, 11, 5},
      {0, 0, " ", false, true, 0, 0},             // nothing before the start
      {17, 0, "!", true, true, 17, 5},            // no stop: to the end
      {17, 0, "\r", false, true, 17, 0},          // the CR stops at once
  };
  pane_->SetText(text);
  for (const Case& c : cases) {
    pane_->SetSelStart(c.start);
    pane_->SetSelLength(c.length);
    pane_->Span(c.set, c.forward, c.negate);
    EXPECT_EQ(pane_->SelStart(), c.sel_start) << c.start << " " << c.set;
    EXPECT_EQ(pane_->SelLength(), c.sel_length) << c.start << " " << c.set;
  }
}

// ---- formatting ------------------------------------------------------------------

// The indent moves every line right, clicks included, and stays with a new
// text until the pane is emptied.
TEST_F(LinePaneTest, TheIndentMovesEveryLineUntilThePaneIsEmptied) {
  // plain_a is the x of the first character before any indent. The 300-twip indent then applies to
  // every line, whatever the selection.
  pane_->SetText("ab\rab\ref");
  const double plain_a = pane_->CharToPixel(0).x();
  pane_->SetSelIndent(300);
  const double indent_px = 300 / platform::kTwipsPerPixel;
  for (const int line_start : {0, 3}) EXPECT_NEAR(pane_->CharToPixel(line_start).x(), plain_a + indent_px, 0.5);
  // The round trip from character to pixel and back must hit the same position once the indent has
  // moved the lines.
  for (const int pos : {0, 1, 3, 6}) EXPECT_EQ(pane_->PixelToChar(pane_->CharToPixel(pos)), pos) << pos;
  // Left of the indent a click finds the line's first character.
  EXPECT_EQ(pane_->PixelToChar(QPointF(plain_a, pane_->CharToPixel(3).y())), 3);
  // A new non-empty text keeps the indent; only emptying the pane resets it to 0.
  pane_->SetText("cd\rab");
  EXPECT_EQ(pane_->SelIndent(), 300.0);
  EXPECT_NEAR(pane_->CharToPixel(3).x(), plain_a + indent_px, 0.5);
  pane_->SetText("");
  EXPECT_EQ(pane_->SelIndent(), 0.0);
  pane_->SetText("ab");
  EXPECT_NEAR(pane_->CharToPixel(0).x(), plain_a, 0.5);
}

// Character formats are the pane's font, and writes of them are ignored;
// the paragraph indent is one for the whole pane.
TEST_F(LinePaneTest, FormatIsThePaneFontAndWritesAreIgnored) {
  // The pane font set here (size 11, bold) is what every character format reads back, whatever the
  // SetSel writes below ask for.
  pane_->SetFontSize(11);
  pane_->SetFontBold(true);
  pane_->SetText("ab\rcd");
  pane_->SetSelStart(1);
  pane_->SetSelLength(3);
  pane_->SetSelColor(255);
  pane_->SetSelBold(false);
  pane_->SetSelItalic(true);
  pane_->SetSelUnderline(true);
  pane_->SetSelFontName("Vni-centur");
  pane_->SetSelFontSize(20);
  pane_->SetSelIndent(300);
  pane_->SetSelAlignment(2);
  EXPECT_EQ(pane_->SelColor(), Color{0});
  EXPECT_EQ(pane_->SelBold(), true);
  EXPECT_EQ(pane_->SelItalic(), false);
  EXPECT_EQ(pane_->SelUnderline(), false);
  EXPECT_EQ(pane_->SelFontName(), Bytes("x1"));
  EXPECT_EQ(pane_->SelFontSize(), 11.0);
  EXPECT_EQ(pane_->SelIndent(), 300.0);
  EXPECT_EQ(pane_->SelAlignment(), 0);
  EXPECT_EQ(pane_->Text(), "ab\rcd");
  // Alignment writes are ignored, yet a value outside the accepted range still throws.
  EXPECT_THROW(pane_->SetSelAlignment(3), PlatformError);

  // The expected run format is the pane font exactly: name x1, size 11, bold, and default colour.
  CharFormat f;
  f.font_name = "x1";
  f.size = 11;
  f.bold = true;
  const RichDoc doc = pane_->Content();
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].runs, (std::vector<platform::Run>{{"ab", f}}));
  EXPECT_EQ(doc.paragraphs[1].runs, (std::vector<platform::Run>{{"cd", f}}));
  ParaFormat indented;
  indented.indent_twips = 300;
  EXPECT_EQ(doc.paragraphs[0].format, indented);
  EXPECT_EQ(doc.paragraphs[1].format, indented);

  // Loading a RichDoc keeps its text, joining paragraphs with CR so the empty middle paragraph
  // gives "\r\r". The red colour of its runs is dropped.
  RichDoc in;
  CharFormat red = f;
  red.color = 255;
  in.paragraphs.resize(3);
  in.paragraphs[0].runs = {{"x", red}, {"y", f}};
  in.paragraphs[2].runs = {{"z", red}};
  pane_->SetContent(in);
  EXPECT_EQ(pane_->Text(), "xy\r\rz");
  EXPECT_EQ(pane_->Content().paragraphs.size(), 3u);
  EXPECT_TRUE(pane_->Content().paragraphs[1].runs.empty());
  pane_->SetSelStart(0);
  pane_->SetSelLength(1);
  EXPECT_EQ(pane_->SelColor(), Color{0});
}

// ---- scrolling ---------------------------------------------------------------------

TEST_F(LinePaneTest, CaretJumpsScrollMinimally) {
  // With 20 rows shown, a jump to a line out of view scrolls just enough to bring it to the
  // nearest edge row.
  LoadHeadwords(3000);
  ShowLines(20);
  struct Case {
    int line;
    int first;
  };
  // From the top, in this order.
  const Case cases[] = {
      {500, 481},   // down: the target lands on the bottom row
      {490, 481},   // in view: no scroll
      {100, 100},   // up: the target lands on the top row
      {119, 100},   // the bottom row
      {120, 101},   // one past it
      {99, 99},
      {3000, 2981}, // the empty line after the final CR
      {0, 0},
  };
  // The cases run in order, each from the scroll the one before left. 500 is below rows 0 to 19,
  // so 500 - 19 = 481 is on top. 490 is inside 481 to 500, so nothing moves. 100 is above, so it
  // goes to the top. 119 = 100 + 19 is the bottom row. 120 gives 101, and 3000 gives 3000 - 19 =
  // 2981.
  for (const Case& c : cases) {
    pane_->SetSelStart(starts_[static_cast<std::size_t>(c.line)]);
    EXPECT_EQ(pane_->FirstVisibleLine(), c.first) << "line " << c.line;
  }
  // The end of a line scrolls like its start.
  pane_->SetSelStart(starts_[701] - 1);
  EXPECT_EQ(pane_->FirstVisibleLine(), 681);
}

// The program puts the caret at 0, then at line n + 10, then at line n.
TEST_F(LinePaneTest, JumpPastThenBackShowsTheTargetLine) {
  // With `shown` rows, the jump to n + 10 from the top puts it on the bottom row: first = n + 10 -
  // shown + 1. Line n is then in view and does not scroll. So 11 rows give n, and 20 rows give n -
  // 9.
  LoadHeadwords(3000);
  for (int shown : {11, 20}) {
    ShowLines(shown);
    for (int n : {50, 1234, 2989}) {
      pane_->SetSelStart(0);
      pane_->SetSelStart(starts_[static_cast<std::size_t>(n + 10)]);
      pane_->SetSelStart(starts_[static_cast<std::size_t>(n)]);
      // With 11 lines shown line n is on top; with more, line n + 10 stays
      // on the bottom row.
      EXPECT_EQ(pane_->FirstVisibleLine(), shown == 11 ? n : n + 11 - shown) << shown << " lines, n " << n;
      EXPECT_EQ(pane_->SelStart(), starts_[static_cast<std::size_t>(n)]);
    }
  }
}

TEST_F(LinePaneTest, HiddenPaneScrollsByItsNewSize) {
  // The program loads and places the pane while it is hidden, then shows it.
  LoadHeadwords(3000);
  const int h = LineHeightPx();
  pane_->SetVisible(false);
  pane_->SetHeight((11 * h + 2 + h / 2) * kTwipsPerPixel);
  pane_->SetSelStart(0);
  pane_->SetSelStart(starts_[1010]);
  pane_->SetSelStart(starts_[1000]);
  EXPECT_EQ(pane_->FirstVisibleLine(), 1000);
  pane_->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(pane_->FirstVisibleLine(), 1000);
  EXPECT_EQ(pane_->PixelToChar(pane_->CharToPixel(starts_[1000] + 1)), starts_[1000] + 1);
}

// The event goes straight to the viewport, outside the runtime's injection. An angle delta of -120
// is one notch downward in Qt, which scrolls QApplication::wheelScrollLines() lines.
TEST_F(LinePaneTest, WheelScrollsTheView) {
  LoadHeadwords(500);
  ShowLines(20);
  auto* area = qobject_cast<QAbstractScrollArea*>(pane_->widget());
  ASSERT_NE(area, nullptr);
  const QPointF at(20, 20);
  QWheelEvent down(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(area->viewport(), &down);
  EXPECT_EQ(pane_->FirstVisibleLine(), QApplication::wheelScrollLines());
  EXPECT_EQ(pane_->SelStart(), 0) << "the wheel does not move the caret";
}

// ---- mouse ---------------------------------------------------------------------------

TEST_F(LinePaneTest, ClickPutsTheCaretAtTheCharacter) {
  // The view is scrolled to rows 681 to 700 first, so every case position is on screen.
  LoadHeadwords(3000);
  ShowLines(20);
  pane_->SetSelStart(starts_[700]);
  ASSERT_EQ(pane_->FirstVisibleLine(), 681);
  const int cases[] = {
      starts_[681],                    // top row
      starts_[690] + 1,                // inside a word
      starts_[700] - 1,                // the CR at a line's end
      starts_[695] + static_cast<int>(lines_[695].size()) - 1,  // a line's last letter
      starts_[700],                    // bottom row
  };
  // A five-character selection is set before each click, so the click must collapse it to the
  // caret as well as move it.
  for (int pos : cases) {
    pane_->SetSelStart(starts_[681]);
    pane_->SetSelLength(5);
    Click(pane_->CharToPixel(pos));
    EXPECT_EQ(pane_->SelStart(), pos);
    EXPECT_EQ(pane_->SelLength(), 0);
    EXPECT_EQ(pane_->FirstVisibleLine(), 681) << "a click in view does not scroll";
  }
  EXPECT_TRUE(pane_->HasFocus());
}

TEST_F(LinePaneTest, ClickPastTheEndOfALineOrTheTextStopsThere) {
  // Positions: a0 b1 CR2 c3 d4 e5 f6, length 7. A click right of a line's end stops at its CR (2).
  // A click below the text keeps its column (6), and one below and to the right lands at the
  // text's end (7).
  pane_->SetText("ab\rcdef");
  const QPointF b = pane_->CharToPixel(1);
  Click(QPointF(b.x() + 300, b.y()));
  EXPECT_EQ(pane_->SelStart(), 2);
  const QPointF f = pane_->CharToPixel(6);
  Click(QPointF(f.x(), f.y() + 200));
  EXPECT_EQ(pane_->SelStart(), 6);
  Click(QPointF(f.x() + 300, f.y() + 200));
  EXPECT_EQ(pane_->SelStart(), 7);
}

TEST_F(LinePaneTest, DragSelectsInEitherDirection) {
  // Dragging down and dragging up must both give the same selection: start at the lower position
  // p1, length p2 - p1.
  LoadHeadwords(100);
  const int p1 = starts_[2] + 1, p2 = starts_[5] + 1;
  for (auto [from, to] : {std::pair{p1, p2}, std::pair{p2, p1}}) {
    runtime_->InjectMouse(T::kMouseDown, pane_.get(), pane_->CharToPixel(from), kLeftButton);
    runtime_->InjectMouse(T::kMouseMove, pane_.get(), pane_->CharToPixel(to), 0);
    runtime_->InjectMouse(T::kMouseUp, pane_.get(), pane_->CharToPixel(to), kLeftButton);
    runtime_->DispatchPending();
    EXPECT_EQ(pane_->SelStart(), p1);
    EXPECT_EQ(pane_->SelLength(), p2 - p1);
  }
  // A move without the button down selects nothing.
  runtime_->InjectMouse(T::kMouseMove, pane_.get(), pane_->CharToPixel(p1), 0);
  runtime_->DispatchPending();
  EXPECT_EQ(pane_->SelLength(), p2 - p1);
}

TEST_F(LinePaneTest, DoubleClickSelectsTheWord) {
  // A double click takes the word with one trailing blank. The word before the CR takes no CR, and
  // "-" splits "delta-x" into three words: delta, - and x.
  pane_->SetText("alpha beta gamma\rdelta-x");
  struct Case {
    int at;
    Bytes word;
  };
  const Case cases[] = {{7, "beta "}, {13, "gamma"}, {0, "alpha "}, {19, "delta"}, {22, "-"}, {23, "x"}};
  for (const Case& c : cases) {
    runtime_->InjectMouse(T::kMouseDblClick, pane_.get(), pane_->CharToPixel(c.at), kLeftButton);
    runtime_->InjectMouse(T::kMouseUp, pane_.get(), pane_->CharToPixel(c.at), kLeftButton);
    runtime_->DispatchPending();
    EXPECT_EQ(pane_->SelText(), c.word) << "at " << c.at;
  }
}

// A right-button press leaves both the caret and the selection where they were.
TEST_F(LinePaneTest, RightPressMovesNothing) {
  pane_->SetText("abc\rdef");
  pane_->SetSelStart(1);
  pane_->SetSelLength(2);
  runtime_->InjectMouse(T::kMouseDown, pane_.get(), pane_->CharToPixel(5), kRightButton);
  runtime_->InjectMouse(T::kMouseUp, pane_.get(), pane_->CharToPixel(5), kRightButton);
  runtime_->DispatchPending();
  EXPECT_EQ(pane_->SelStart(), 1);
  EXPECT_EQ(pane_->SelLength(), 2);
}

// ---- keys ----------------------------------------------------------------------------

TEST_F(LinePaneTest, KeysMoveTheCaret) {
  Bytes text = "abcdefgh\rab\rabcdefgh\r";
  for (int i = 0; i < 200; ++i) text += "abcdefgh\r";
  pane_->SetText(text);
  const int len = pane_->Length();
  // Focus makes the injected keys go to the pane.
  pane_->SetFocus();
  struct Case {
    int start, length;
    std::vector<std::pair<int, int>> keys;  // key, shift mask
    int sel_start, sel_length;
  };
  // In the last case the anchor stays at 12: two Shift+Left moves take the caret to 10, and
  // Shift+Right brings it to 11, giving start 11 and length 1.
  const Case cases[] = {
      {0, 0, {{vk::kRight, 0}}, 1, 0},
      {0, 0, {{vk::kLeft, 0}}, 0, 0},
      {8, 0, {{vk::kRight, 0}}, 9, 0},                    // over the CR
      {9, 0, {{vk::kLeft, 0}}, 8, 0},
      {3, 0, {{vk::kEnd, 0}}, 8, 0},
      {5, 0, {{vk::kHome, 0}}, 0, 0},
      {11, 0, {{vk::kHome, 0}}, 9, 0},
      {50, 0, {{vk::kHome, kCtrlMask}}, 0, 0},
      {50, 0, {{vk::kEnd, kCtrlMask}}, len, 0},
      {len, 0, {{vk::kRight, 0}}, len, 0},
      {3, 0, {{vk::kRight, kShiftMask}}, 3, 1},
      {3, 0, {{vk::kLeft, kShiftMask}}, 2, 1},
      {2, 0, {{vk::kEnd, kShiftMask}}, 2, 6},
      {3, 4, {{vk::kLeft, 0}}, 3, 0},                     // a selection collapses to its ends
      {3, 4, {{vk::kRight, 0}}, 7, 0},
      {6, 0, {{vk::kDown, 0}}, 11, 0},                    // a short line: its end
      {6, 0, {{vk::kDown, 0}, {vk::kDown, 0}}, 18, 0},    // then back to the column
      {18, 0, {{vk::kUp, 0}, {vk::kUp, 0}}, 6, 0},
      {4, 0, {{vk::kUp, 0}}, 4, 0},                       // top line
      {3, 0, {{vk::kDown, kShiftMask}}, 3, 8},
      {3, 0, {{vk::kDown, kShiftMask}, {vk::kUp, kShiftMask}}, 3, 0},
      {12, 0, {{vk::kLeft, kShiftMask}, {vk::kLeft, kShiftMask}, {vk::kRight, kShiftMask}}, 11, 1},
  };
  for (const Case& c : cases) {
    pane_->SetSelStart(c.start);
    pane_->SetSelLength(c.length);
    for (auto [key, shift] : c.keys) Press(key, shift);
    EXPECT_EQ(pane_->SelStart(), c.sel_start) << "from " << c.start << ", first key " << c.keys[0].first;
    EXPECT_EQ(pane_->SelLength(), c.sel_length) << "from " << c.start << ", first key " << c.keys[0].first;
  }
}

TEST_F(LinePaneTest, PageKeysMoveCaretAndViewByAPage) {
  LoadHeadwords(3000);
  ShowLines(20);
  pane_->SetFocus();
  pane_->SetSelStart(starts_[100]);
  pane_->SetSelStart(starts_[90]);
  ASSERT_EQ(pane_->FirstVisibleLine(), 81);
  Press(vk::kNext);
  EXPECT_EQ(pane_->GetLineFromChar(pane_->SelStart()), 110);
  EXPECT_EQ(pane_->FirstVisibleLine(), 101);
  Press(vk::kPrior);
  Press(vk::kPrior);
  EXPECT_EQ(pane_->GetLineFromChar(pane_->SelStart()), 70);
  EXPECT_EQ(pane_->FirstVisibleLine(), 61);
  Press(vk::kNext, kShiftMask);
  EXPECT_EQ(pane_->SelStart(), starts_[70]);
  EXPECT_EQ(pane_->GetLineFromChar(pane_->SelStart() + pane_->SelLength()), 90);
  Press(vk::kEnd, kCtrlMask);
  EXPECT_EQ(pane_->FirstVisibleLine(), 3000 - 19);
  Press(vk::kNext);
  EXPECT_EQ(pane_->SelStart(), pane_->Length());
}

// Even with Backspace and Space allowed as edits, no key changes this engine's text or raises
// Change. Only Down, which moves the caret, raises SelChange.
TEST_F(LinePaneTest, TypingNeverChangesTheText) {
  pane_->SetText("abc\rdef");
  pane_->SetEdits(platform::kEditBackspace | platform::kEditSpace);
  pane_->SetFocus();
  pane_->SetSelStart(1);
  pane_->SetSelLength(1);
  int changes = 0, sel_changes = 0;
  pane_->Change = [&] { ++changes; };
  pane_->SelChange = [&] { ++sel_changes; };
  const std::vector<std::pair<int, int>> typed = {{'X', 'x'}, {vk::kBack, 8}, {vk::kDelete, -1}, {vk::kReturn, 13}, {vk::kSpace, 32}};
  for (auto [key, ascii] : typed) {
    runtime_->InjectKey(key, true, ascii);
    runtime_->InjectKey(key, false);
  }
  runtime_->DispatchPending();
  EXPECT_EQ(pane_->Text(), "abc\rdef");
  EXPECT_EQ(pane_->SelStart(), 1);
  EXPECT_EQ(pane_->SelLength(), 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(sel_changes, 0);
  Press(vk::kDown);
  EXPECT_EQ(sel_changes, 1);
  EXPECT_EQ(changes, 0);
}

// ---- painting ------------------------------------------------------------------------

TEST_F(LinePaneTest, SelectionShowsOnlyWhileFocused) {
  // The viewport is grabbed as an image and split into bands of one line height. count finds
  // pixels of the active Highlight colour, and dark finds pixels with lightness below 100, taken
  // as drawn text.
  pane_->SetText("abcdefgh\rabcdefgh");
  auto* area = qobject_cast<QAbstractScrollArea*>(pane_->widget());
  ASSERT_NE(area, nullptr);
  const QColor hl = area->viewport()->palette().color(QPalette::Active, QPalette::Highlight);
  const int h = LineHeightPx();
  // Pixels of the highlight colour on line 0, line 1, and below the text.
  auto count = [&](int row) {
    const QImage img = area->viewport()->grab().toImage();
    int n = 0;
    for (int y = row * h; y < (row + 1) * h && y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == hl;
    return n;
  };
  auto dark = [&](int row) {
    const QImage img = area->viewport()->grab().toImage();
    int n = 0;
    for (int y = row * h; y < (row + 1) * h && y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).lightness() < 100;
    return n;
  };
  pane_->SetSelStart(1);
  pane_->SetSelLength(3);
  runtime_->MoveFocus(nullptr);
  EXPECT_EQ(count(0), 0);
  EXPECT_GT(dark(0), 0) << "the text is drawn";
  EXPECT_GT(dark(1), 0);
  EXPECT_EQ(dark(3), 0) << "nothing below the last line";
  pane_->SetFocus();
  EXPECT_GT(count(0), 0);
  EXPECT_EQ(count(1), 0);
}

}  // namespace
}  // namespace platform
