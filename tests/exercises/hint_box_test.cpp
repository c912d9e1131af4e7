// The hint box: a blank's own hint only once the question is graded (blank
// 1's for a blank without one), the general hint sized to the pane and
// centred on the screen, the height of long hints, the mark-up of a blank's
// hint with its topic references, and the base word of a blank in the
// message bar; where the box stands, its text's margin, and the keyboard
// after the box or a topic opened from it closes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "hint_geometry.h"
#include "kinds_env.h"
#include "lessons/structure_topics.h"
#include "platform/types.h"
#include "platform/vbrt.h"

namespace {

using kindstest::FormatAt;
using kindstest::KindsTest;
using kindstest::X1;
using lumeran::Bytes;
using lumeran::G;
using platform::Color;
using platform::RichTextBox;
namespace vk = platform::vk;

constexpr Color kBlankBack = static_cast<Color>(0x80000013);
constexpr Color kGeneralBack = 0x750000;

class HintBoxTest : public KindsTest {
 protected:
  RichTextBox& rdt() { return e().RDT; }
  RichTextBox& box() { return e().RHDBT; }
  // A right click on pane position pos (caret + 1) of the fill-in pane.
  void RightClickAt(int pos) { env().ClickChar(rdt(), pos - 1, platform::kRightButton); }
  // Each character of the box's text as k (black), b (blue), r (red) or i
  // (italic blue).
  std::string Colours() {
    std::string out;
    for (int p = 0; p < box().Length(); ++p) {
      const platform::CharFormat f = FormatAt(box(), p);
      out += f.italic ? (f.color == kindstest::kBlue ? 'i' : '?')
             : f.color == kindstest::kBlue ? 'b'
             : f.color == kindstest::kRed  ? 'r'
             : f.color == 0                ? 'k'
                                           : '?';
    }
    return out;
  }
  double TextHeight(const Bytes& s) { return e().TextHeight(s); }
  double TextWidth(const Bytes& s) { return e().TextWidth(s); }
  // Graded, the hint of blank 1 (with its reference to topic 2) shows; a
  // click on the reference opens the topic.
  void OpenTopicFromBlankOne() {
    Type(vk::kReturn, 13);
    RightClickAt(G().Blanks[1].Start + 1);
    ASSERT_TRUE(box().Visible());
    env().ClickChar(box(), kindstest::KindsTest::Find(box(), X1(kindstest::TopicTitle(2))) + 2);
    ASSERT_TRUE(e().RVP2.Visible());
    ASSERT_TRUE(e().RVP2.HasFocus());
  }
  // The pointer comes to rest in the middle of the box.
  void PointAtBox() {
    env().Move(box(), QPointF(box().Width() / 2 / platform::kTwipsPerPixel, box().Height() / 2 / platform::kTwipsPerPixel));
  }
};

TEST_F(HintBoxTest, ABlanksOwnHintShowsOnlyOnceTheQuestionIsGraded) {
  Ask(kindstest::kTwoBlanks);
  const int blank2 = G().Blanks[2].Start + 2;
  RightClickAt(blank2);
  EXPECT_FALSE(box().Visible());
  // Fixed text shows the general hint at any time.
  RightClickAt(kindstest::KindsTest::Find(rdt(), "river") + 2);
  ASSERT_TRUE(box().Visible());
  EXPECT_EQ(box().Text(), X1("Chung: nhìn thấy dòng sông."));
  EXPECT_EQ(box().BackColor(), kGeneralBack);
  EXPECT_TRUE(e().Rnen2.Visible());

  Type(vk::kReturn, 13);
  RightClickAt(blank2);
  ASSERT_TRUE(box().Visible());
  EXPECT_EQ(box().Text(), X1("Mạo từ a hoặc the."));
  EXPECT_EQ(box().BackColor(), kBlankBack);
  // The right answer stands in the blank, bold and blue.
  const int start = G().Blanks[2].Start - 1;
  EXPECT_EQ(rdt().Text().substr(static_cast<std::size_t>(start), 7), "_a\\the_");
  EXPECT_TRUE(FormatAt(rdt(), start + 1).bold);
  EXPECT_EQ(FormatAt(rdt(), start + 1).color, kindstest::kBlue);
}

TEST_F(HintBoxTest, ABlankWithoutAHintOfItsOwnShowsThatOfBlankOne) {
  Ask(kindstest::kTwoBlanks);
  AskText("413We *see_ the *river_.", "Chung.\r^1\rHai.\r");
  Type(vk::kReturn, 13);
  RightClickAt(G().Blanks[2].Start + 1);
  ASSERT_TRUE(box().Visible());
  EXPECT_EQ(box().Text(), "Hai.\r");
}

TEST_F(HintBoxTest, AGeneralHintWiderThanThePaneIsCentredAtSixtyPercentOfItsHeight) {
  Ask(kindstest::kLongHints);
  const Bytes hint = X1(kindstest::LongGeneralHint());
  ASSERT_GT(TextWidth(hint), rdt().Width());
  RightClickAt(kindstest::KindsTest::Find(rdt(), "school") + 2);
  ASSERT_TRUE(box().Visible());
  EXPECT_EQ(box().Text(), hint);
  EXPECT_LT(box().Width(), rdt().Width());
  EXPECT_GT(box().Width(), rdt().Width() / 2);
  EXPECT_DOUBLE_EQ(box().Left(), static_cast<double>(platform::IDiv(G().ScreenW - box().Width(), 2)));
  const double h = platform::Round(rdt().Height());
  EXPECT_DOUBLE_EQ(box().Top(), static_cast<double>(platform::IDiv(h, 10) + platform::IDiv(h, 2)));
  // Its lines, the space of a blank and the frame's growth.
  const int lines = box().GetLineFromChar(box().Length()) + 1;
  EXPECT_GT(lines, 1);
  EXPECT_DOUBLE_EQ(box().Height(), lines * TextHeight("AAAA") + TextWidth(" ") + TextWidth("  "));
}

TEST_F(HintBoxTest, AHintOfThirteenLinesOrMoreGetsTheHeightOfTen) {
  Ask(kindstest::kLongHints);
  Type(vk::kReturn, 13);
  RightClickAt(G().Blanks[1].Start + 1);  // near the top: the box stays below the pointer
  ASSERT_TRUE(box().Visible());
  EXPECT_EQ(box().GetLineFromChar(box().Length()), 13);
  EXPECT_DOUBLE_EQ(box().Height(), 10 * TextHeight("AAAA") + TextWidth(" ") + TextWidth("  "));
}

// Hints that no line estimate could fit: the estimate ends at one word a
// line.
TEST_F(HintBoxTest, TheGeneralHintsLineEstimateEndsForAnyHint) {
  struct Case {
    const char* hint;
    double pane_width;
    const char* widest_line;
  };
  const Case cases[] = {
      {"incomprehensibilities", 300, "incomprehensibilities"},
      {"incomprehensibilities notwithstanding", 300, "incomprehensibilities"},
      {"a b c d e f", 0, "a"},
      {"a b c d e f", -500, "a"},
  };
  Ask(kindstest::kTwoBlanks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    G().GeneralHint = c.hint;
    rdt().SetWidth(c.pane_width);
    lumeran::ShowGeneralHint(rdt());
    EXPECT_EQ(box().Text(), c.hint);
    // Its widest line, the space of two blanks and the text's margin.
    EXPECT_DOUBLE_EQ(box().Width(), TextWidth("  ") + TextWidth(c.widest_line) + TextWidth(" "));
  }
}

TEST_F(HintBoxTest, TheMarkUpOfABlanksHintColoursItsRuns) {
  struct Case {
    const char* hint;  // its first character is dropped
    const char* shown;
    const char* colours;
  };
  const Case cases[] = {
      {"\rA &blue& b", "A blue b", "kkbbbbkk"},
      {"\rA &blue: b", "A blue: b", "kkbbbbbkk"},
      {"\rA #red b", "A red b", "kkrrrrk"},
      {"\rA #red# b", "A red b", "kkrrrkk"},
      {"\rA #red, b", "A red, b", "kkrrrrkk"},
      {"\r  X ( a ) b  ", "X (a) b", "kkkkkkk"},
      {"\rX  Y", "X Y", "kkk"},
      // "#" ends the blue run, which covers the next character written too.
      {"\rA &b1 #r1# k", "A b1 r1 k", "kkbbbrrkk"},
      // A run still open at the end of the hint runs to its end.
      {"\rA #red", "A red", "kkrrr"},
  };
  Ask(kindstest::kTwoBlanks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    lumeran::FillHintBox(c.hint, rdt());
    EXPECT_EQ(box().Text(), c.shown);
    EXPECT_EQ(Colours(), c.colours);
    EXPECT_EQ(box().BackColor(), kBlankBack);
  }
}

TEST_F(HintBoxTest, AReferenceNamesTheTopicOfItsTitle) {
  Ask(kindstest::kTwoBlanks);
  G().HintRefCount = 0;
  lumeran::FillHintBox(X1("\rXem: `" + kindstest::TopicTitle(3) + "\r`Không có\r`A & B\rHết."), rdt());
  const Bytes shown = X1("Xem: " + kindstest::TopicTitle(3) + "\rKhông có\rA & B\rHết.");
  ASSERT_EQ(box().Text(), shown);
  ASSERT_EQ(G().HintRefCount, 3);
  const int first = 5, second = first + static_cast<int>(X1(kindstest::TopicTitle(3) + "\r").size());
  EXPECT_EQ(G().HintRefs[1].Start, first);
  EXPECT_EQ(G().HintRefs[1].End, second - 1);  // its line end too
  EXPECT_EQ(G().HintRefs[1].Topic, 3);
  EXPECT_EQ(G().HintRefs[2].Start, second);
  EXPECT_EQ(G().HintRefs[2].Topic, 0);  // no such title
  EXPECT_EQ(G().HintRefs[3].Topic, 0);
  // Italic blue; "&" is plain text inside a reference.
  EXPECT_TRUE(FormatAt(box(), first).italic);
  EXPECT_EQ(FormatAt(box(), first).color, kindstest::kBlue);
  EXPECT_EQ(FormatAt(box(), static_cast<int>(shown.find("&"))).color, kindstest::kBlue);
  EXPECT_FALSE(FormatAt(box(), static_cast<int>(shown.find("H"))).italic);

  // A blank hint without references keeps those of the last that had any.
  lumeran::FillHintBox("\rplain", rdt());
  EXPECT_EQ(G().HintRefCount, 3);
}

TEST_F(HintBoxTest, AClickOnAReferenceInTheBoxOpensItsTopic) {
  Ask(kindstest::kTwoBlanks);
  Type(vk::kReturn, 13);
  RightClickAt(G().Blanks[1].Start + 1);
  ASSERT_TRUE(box().Visible());
  const int ref = kindstest::KindsTest::Find(box(), X1(kindstest::TopicTitle(2)));
  ASSERT_EQ(G().HintRefs[1].Topic, 2);
  env().ClickChar(box(), ref + 2);
  EXPECT_TRUE(e().RVP2.Visible());
  EXPECT_NE(e().RVP2.Text().find(X1("Nội dung.")), Bytes::npos);
}

TEST_F(HintBoxTest, AUnitTwoBlankWithoutSectionsListsSixtyEightTopics) {
  Ask(kindstest::kUnit2FillIn, 2);
  ASSERT_EQ(G().BlankCount, 1);
  Type(vk::kReturn, 13);
  RightClickAt(G().Blanks[1].Start + 1);
  ASSERT_TRUE(box().Visible());
  ASSERT_EQ(G().HintRefCount, 68);
  for (int k = 1; k <= 68; ++k) EXPECT_EQ(G().HintRefs[static_cast<std::size_t>(k)].Topic, k + 1) << k;
  EXPECT_EQ(box().Text().substr(0, X1(kindstest::TopicTitle(2) + "\r").size()), X1(kindstest::TopicTitle(2) + "\r"));
  EXPECT_DOUBLE_EQ(box().Height(), 10 * TextHeight("AAAA") + TextWidth(" ") + TextWidth("  "));
}

TEST_F(HintBoxTest, TheBaseWordOfTheBlankShowsInTheMessageBar) {
  Ask(kindstest::kBaseWords);
  // The engine shows the first blank's at once, where the caret stands.
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_EQ(e().RDOS.Text(), X1("Điền dạng đúng của  walk  vào chỗ trống."));
  EXPECT_EQ(G().CtrlLookupText, " ");
  EXPECT_EQ(FormatAt(e().RDOS, static_cast<int>(X1("Điền dạng đúng của  ").size())).color, kindstest::kRed);
  lumeran::ShowBaseWordPrompt(G().Blanks[2].Start + 1);
  EXPECT_EQ(e().RDOS.Text(), X1("Điền dạng đúng của  be  vào chỗ trống."));
  // Outside the blanks nothing changes.
  lumeran::ShowBaseWordPrompt(1);
  EXPECT_EQ(e().RDOS.Text(), X1("Điền dạng đúng của  be  vào chỗ trống."));
}

TEST_F(HintBoxTest, EscLeadsBackThroughTheBoxAfterATopicOpenedFromItCloses) {
  Ask(kindstest::kTwoBlanks);
  OpenTopicFromBlankOne();
  Type(vk::kEscape, 27);  // the topic closes; the box is still up
  EXPECT_FALSE(e().RVP2.Visible());
  ASSERT_TRUE(box().Visible());
  Type(vk::kEscape, 27);  // the box goes and the question takes the keys again
  EXPECT_FALSE(box().Visible());
  EXPECT_TRUE(rdt().HasFocus());
  Type(vk::kEscape, 27);  // so that the next Esc leaves the exercise
  EXPECT_FALSE(rdt().Visible());
  EXPECT_TRUE(e().RN1.HasFocus());
}

// The headword pane, opened from the topic and closed, hands the keys to
// the box under the topic; from there they go to the topic, then to the
// question.
TEST_F(HintBoxTest, EscLeadsBackThroughTheTopicWhenTheBoxUnderItHadTheKeys) {
  Ask(kindstest::kTwoBlanks);
  OpenTopicFromBlankOne();
  TypeText("w");
  ASSERT_TRUE(e().RTD.HasFocus());
  Type(vk::kEscape, 27);  // the typed word goes
  Type(vk::kEscape, 27);  // then the headword pane
  ASSERT_FALSE(e().RTD.Visible());
  ASSERT_TRUE(box().HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(box().Visible());
  EXPECT_TRUE(e().RVP2.HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RVP2.Visible());
  EXPECT_TRUE(rdt().HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rdt().Visible());
}

// A box that stands out of the text area, low in the window (as a blank on
// a question's last line may place it) or high, lies wholly under a topic
// opened from it, frame and all; when the topic closes, the box is back in
// its place and takes the keys.
TEST_F(HintBoxTest, ATopicOpenedFromABoxOutOfTheTextAreaHidesTheWholeBox) {
  struct Case {
    const char* name;
    double overhang_px;  // how far the frame reaches past the text area: below (+) or above (-)
  };
  for (const Case& c : {Case{"low", 30}, Case{"high", -30}}) {
    SCOPED_TRACE(c.name);
    Ask(kindstest::kTwoBlanks);
    Type(vk::kReturn, 13);
    RightClickAt(G().Blanks[1].Start + 1);
    ASSERT_TRUE(box().Visible());
    RichTextBox& frame = e().Rnen2;
    const double area_top = G().TextAreaTop;
    const double area_bottom = area_top + G().TextAreaH;
    const double frame_h = frame.Height();
    const double frame_top = c.overhang_px > 0 ? area_bottom + c.overhang_px * platform::kTwipsPerPixel - frame_h
                                                : area_top + c.overhang_px * platform::kTwipsPerPixel;
    const double box_offset = box().Top() - frame.Top();
    frame.SetTop(frame_top);
    box().SetTop(frame_top + box_offset);
    const double box_top = box().Top();

    env().ClickChar(box(), kindstest::KindsTest::Find(box(), X1(kindstest::TopicTitle(2))) + 2);
    RichTextBox& topic = e().RVP2;
    ASSERT_TRUE(topic.Visible());
    for (const RichTextBox* p : {&box(), &frame}) {
      EXPECT_TRUE(p->Visible()) << p->Name();
      EXPECT_GE(p->Top(), topic.Top()) << p->Name();
      EXPECT_LE(p->Top() + p->Height(), topic.Top() + topic.Height()) << p->Name();
    }
    Type(vk::kEscape, 27);
    EXPECT_FALSE(topic.Visible());
    ASSERT_TRUE(box().Visible());
    EXPECT_DOUBLE_EQ(box().Top(), box_top);
    EXPECT_DOUBLE_EQ(frame.Top(), frame_top);
    EXPECT_TRUE(box().HasFocus());
    Type(vk::kEscape, 27);  // the box goes
    Type(vk::kEscape, 27);  // and the exercise
    EXPECT_FALSE(rdt().Visible());
  }
}

TEST_F(HintBoxTest, AfterThePointerRestedOnTheBoxItsPaneTakesTheKeysBack) {
  struct Case {
    const char* name;
    int question;
    RichTextBox& pane;
    bool leave_by_pointer;  // the box goes as the pointer moves away, not by Esc
  };
  const Case cases[] = {
      {"fill-in", kindstest::kTwoBlanks, e().RDT, false},
      {"multiple choice", kindstest::kChoice, e().RABCD, false},
      {"find the error", kindstest::kFindError, e().Rsai, false},
      {"find the error, pointer away", kindstest::kFindError, e().Rsai, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ask(c.question);
    RichTextBox& pane = c.pane;
    ASSERT_TRUE(pane.Visible());
    if (c.question == kindstest::kTwoBlanks) Type(vk::kReturn, 13);
    // The hint of blank 2, option A, part C.
    const int at = c.question == kindstest::kChoice ? static_cast<int>(G().CodeMask.find('0'))
                   : c.question == kindstest::kFindError ? G().Blanks[3].Start
                                                         : G().Blanks[2].Start + 1;
    env().ClickChar(pane, at, platform::kRightButton);
    ASSERT_TRUE(box().Visible());
    PointAtBox();
    ASSERT_TRUE(box().HasFocus());
    if (c.leave_by_pointer) {
      env().Move(pane, QPointF(pane.Width() / platform::kTwipsPerPixel - 20, pane.Height() / platform::kTwipsPerPixel - 20));
    } else {
      Type(vk::kEscape, 27);
    }
    EXPECT_FALSE(box().Visible());
    EXPECT_TRUE(pane.HasFocus());
    Type(vk::kEscape, 27);  // the next Esc leaves the exercise
    EXPECT_FALSE(pane.Visible());
  }
}

TEST_F(HintBoxTest, ATopicExercisesQuestionKeepsItsFrameWhenATopicFromItsHintCloses) {
  e().but3.Click();
  env().Pump();
  lumeran::VanPham().VPFlag[2] = lumeran::kTopicMarked;
  lumeran::BuildTopicExercise();
  env().Pump();
  // A question with a reference in its hint, in the exercise's place.
  G().QList[1] = kindstest::kTwoBlanks;
  G().NavDir = 1;
  lumeran::ShowQuestion();
  env().Pump();
  ASSERT_TRUE(rdt().Visible());
  ASSERT_TRUE(e().Frame2.Visible());
  OpenTopicFromBlankOne();
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RVP2.Visible());
  EXPECT_FALSE(e().Frame3.Visible());
  EXPECT_TRUE(rdt().Visible());
  EXPECT_TRUE(e().Frame2.Visible());
}

TEST_F(HintBoxTest, TheHintsTextKeepsABlanksWidthFromTheBoxsLeftEdge) {
  Ask(kindstest::kTwoBlanks);
  const double blank_px = TextWidth(" ") / platform::kTwipsPerPixel;
  // The caret's place before a character, in pixels from the box's edge.
  const auto left_of = [&](int pos) { return box().CharToPixel(pos).x() - 2; };
  RightClickAt(kindstest::KindsTest::Find(rdt(), "river") + 2);
  ASSERT_EQ(box().BackColor(), kGeneralBack);
  EXPECT_GE(left_of(0), blank_px);
  Type(vk::kReturn, 13);
  RightClickAt(G().Blanks[1].Start + 1);
  ASSERT_EQ(box().BackColor(), kBlankBack);
  EXPECT_GE(left_of(0), blank_px);
  // The reference, in italic, begins a line of its own.
  EXPECT_GE(left_of(kindstest::KindsTest::Find(box(), X1(kindstest::TopicTitle(2)))), blank_px);
}

class TallHintTest : public HintBoxTest, public ::testing::WithParamInterface<hintgeometry::Screen> {
 protected:
  void SetUp() override { SetUpOnScreen(GetParam().w, GetParam().h); }
};

// The tallest box (twelve lines) for a blank on every line of a pane
// filled with lines, the middle included, where the box has room only on
// one side.
TEST_P(TallHintTest, ATwelveLineHintStaysInTheWindowClearOfItsBlankAndTheBackNextLine) {
  Ask(kindstest::kTwoBlanks);
  Bytes hint = "Chung.\r^1";
  for (int k = 1; k <= 11; ++k) hint += "\rD\xf2ng " + std::to_string(k) + ".";
  hint += "\r";
  constexpr int kLines = 12;
  for (int blank_line = 1; blank_line <= kLines; ++blank_line) {
    SCOPED_TRACE(blank_line);
    Bytes text = "413";
    for (int l = 1; l <= kLines; ++l)
      text += (l > 1 ? "\r" : "") + std::string(l == blank_line ? "We *see_ it." : "We see it.");
    AskText(text, hint);
    Type(vk::kReturn, 13);
    RightClickAt(G().Blanks[1].Start + 1);
    ASSERT_TRUE(box().Visible());
    ASSERT_EQ(rdt().FirstVisibleLine(), 0);
    ASSERT_DOUBLE_EQ(box().Height(), 12 * TextHeight("AAAA") + TextWidth(" ") + TextWidth("  "));
    EXPECT_EQ(hintgeometry::Faults(rdt(), G().Blanks[1].Start - 1, G().Blanks[1].End - 1), "");
  }
}

// A hint over a short question goes into the free room below its
// "<Back>    <Next>" line (or above it) instead of covering the options,
// parts, blanks or sentences that were not clicked: every option, part and
// graded blank, and the question's text for the general hint.
class FreeRoomHintTest : public TallHintTest {};

TEST_P(FreeRoomHintTest, AHintOverAShortQuestionCoversNoneOfIt) {
  struct Case {
    const char* kind;
    int question;
    RichTextBox& pane;
  };
  const Case cases[] = {
      {"multiple choice", kindstest::kChoice, e().RABCD},
      {"find the error", kindstest::kFindError, e().Rsai},
      {"fill-in", kindstest::kTwoBlanks, e().RDT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Ask(c.question);
    if (c.question == kindstest::kTwoBlanks) Type(vk::kReturn, 13);
    // The character right-clicked, and the first and last character (from
    // 0) of what it belongs to.
    std::vector<std::tuple<int, int, int>> items;
    const Bytes mask = G().CodeMask;
    if (c.question == kindstest::kChoice) {
      for (std::size_t i = 0; i < mask.size(); ++i) {
        if ((mask[i] != '0' && mask[i] != '9') || (i > 0 && mask[i - 1] == mask[i])) continue;
        std::size_t end = i;
        while (end + 1 < mask.size() && mask[end + 1] != '5') ++end;
        items.emplace_back(static_cast<int>(i), static_cast<int>(i), static_cast<int>(end));
      }
    } else {
      for (int k = 1; k <= G().BlankCount; ++k) {
        const lumeran::BlankRec& b = G().Blanks[static_cast<std::size_t>(k)];
        items.emplace_back(b.Start, b.Start - 1, b.End - 1);
      }
    }
    const int text = static_cast<int>(mask.find('@', G().QHeading.size() + 1));
    items.emplace_back(text, text, text);
    ASSERT_GE(items.size(), 3u);
    for (const auto& [at, first, last] : items) {
      SCOPED_TRACE(at);
      env().ClickChar(c.pane, at, platform::kRightButton);
      ASSERT_TRUE(box().Visible());
      EXPECT_EQ(hintgeometry::Faults(c.pane, first, last), "");
      Type(vk::kEscape, 27);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TallHintTest, hintgeometry::kScreens, hintgeometry::ScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, FreeRoomHintTest, hintgeometry::kScreens, hintgeometry::ScreenName);

}  // namespace
