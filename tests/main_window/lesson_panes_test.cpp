// The keys and the mouse in the list pane R1 and the lesson pane R2: a click
// looks a word up beside the pointer, a double click or Space shows the
// sentence's translation, a right click speaks again, the arrows move word
// by word, Enter keeps a word, Ctrl shows the second dictionary, typing
// types nothing, and a key release empties the clipboard (of our own
// content only).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "core/data_files.h"
#include "core/reading_lists.h"
#include "main_window/lesson_panes.h"
#include "platform/vbrt.h"
#include "reading_env.h"

namespace {

using namespace readingtest;

const Bytes kMarker(1, '\xA0');

class LessonPaneTest : public ReadingTest {
 protected:
  void SetUp() override {
    Start();
    G().SoundOn = 1;
    OpenReadingList();
  }
  void OpenLesson(int entry) {
    ClickTitle(entry);
    ASSERT_TRUE(e().R2.Visible());
    ASSERT_TRUE(e().R2.HasFocus());
  }
  // The texts the speech engine was given since the last call.
  std::vector<std::string> NewlySpoken() {
    const auto calls = env().engine().Calls();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < calls.size(); ++i) out.push_back(calls[i].text);
    seen_ = calls.size();
    return out;
  }
  // The learner moves the pointer to a character of R2 and clicks there
  // (twice for a double click; with the right button when asked).
  void ClickWord(int pos, bool double_click = false, int button = platform::kLeftButton) {
    // A character out of view is scrolled into it first (as the wheel would).
    const QPointF px = e().R2.CharToPixel(pos);
    if (px.y() < 0 || px.y() * 15 > e().R2.Height()) e().R2.SetSelStart(pos);
    env().Move(e().R2, e().R2.CharToPixel(pos));
    if (double_click)
      env().DoubleClickChar(e().R2, pos);
    else
      env().ClickChar(e().R2, pos, button);
  }
  // The popup's text without the line break its entry ends with.
  Bytes Popup() {
    Bytes t = e().RHD.Text();
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
    return t;
  }

 private:
  std::size_t seen_ = 0;
};

TEST_F(LessonPaneTest, AClickedWordShowsItsEntryBesideThePointerAndIsSpoken) {
  OpenLesson(kSummerEntry);
  struct Case {
    const char* text;     // where the click goes (UTF-8, the word's second character)
    const char* selected;  // pane bytes
    const char* heading;  // the form the entry is shown under; nullptr: nothing shows
    const char* meaning;
  };
  const Case cases[] = {
      {"weather", "weather", "weather", "thời tiết"},
      // The hyphen belongs to the word, the comma does not; the word is
      // looked up cleaned, as the dictionary's keys are.
      {"ice-cream,", "ice-cream", "ice cream", "kem"},
      // A word that opens a sentence is selected with the marker before it.
      {"It's", "\xA0It's", "it's", "nó là"},
      {"Lan.", "Lan", nullptr, nullptr},  // a Vietnamese name is never looked up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e().RHD.SetVisible(false);
    NewlySpoken();
    const int at = OffsetOf(X1(c.text)) + 1;
    const QPointF px = e().R2.CharToPixel(at);
    ClickWord(at);
    if (!c.heading) {
      EXPECT_FALSE(e().RHD.Visible());
      EXPECT_TRUE(NewlySpoken().empty());
      continue;
    }
    ASSERT_TRUE(e().RHD.Visible());
    EXPECT_EQ(Popup(), X1(c.heading) + " " + X1(c.meaning));
    EXPECT_EQ(e().R2.SelText(), c.selected);
    // Beside the pointer, less than the pointer square away: right of it in
    // the pane's left half, left of it in the right half; below it (the
    // lesson's first lines are in the upper half).
    const double pointer_x = e().R2.Left() + px.x() * 15, pointer_y = e().R2.Top() + px.y() * 15;
    const double left = e().RHD.Left(), right = left + e().RHD.Width();
    const double gap = pointer_x < left ? left - pointer_x : pointer_x - right;
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, G().MoveTolerance);
    EXPECT_GT(e().RHD.Top(), pointer_y);
    EXPECT_LT(e().RHD.Top(), pointer_y + G().MoveTolerance);
    const std::string spoken = c.heading;
    EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{spoken, spoken}));
  }
}

TEST_F(LessonPaneTest, ADoubleClickShowsTheSentencesTranslation) {
  OpenLesson(kWalkEntry);
  ClickWord(OffsetOf("friend") + 2, true);
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(Popup(), X1("Bạn tôi đi bộ cùng tôi."));
  EXPECT_EQ(e().RHD.BackColor(), 0x750000);
  EXPECT_EQ(e().R2.SelText(), "My friend walks with me.");
  EXPECT_EQ(G().LookupText, X1("Bạn tôi đi bộ cùng tôi."));
  EXPECT_FALSE(G().DblClickFlag);
  // A single click afterwards looks up a word again.
  ClickWord(OffsetOf("river") + 1);
  EXPECT_EQ(Popup(), X1("river con sông"));
}

// The tutorial lesson (entry 2) is laid out in fixed regions: demo sentences
// from offset 700 to 985 show only their translation, and only on a double
// click; its practice paragraph from 1143 on is looked up word by word; a
// click elsewhere selects nothing.
TEST_F(LessonPaneTest, TheTutorialLessonsRegionsDecideWhatAClickShows) {
  OpenLesson(2);
  ASSERT_TRUE(G().TutorialLesson);
  ASSERT_GT(G().ItemText.size(), 1200u);
  // A demo sentence: a click shows nothing, a double click its translation.
  ClickWord(720);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(G().CurWord, "x");
  ClickWord(720, true);
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(e().RHD.BackColor(), 0x750000);
  EXPECT_EQ(Popup().rfind(X1("Bản dịch"), 0), 0u);
  EXPECT_EQ(env().speech().IsSpeaking(), 0);
  // The how-to prose before and after the demo: nothing selected, the caret
  // where the click put it.
  for (int at : {300, 1000}) {
    SCOPED_TRACE(at);
    ClickWord(at);
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_EQ(e().R2.SelLength(), 0);
    EXPECT_EQ(e().R2.SelStart(), at);
  }
  // The practice paragraph: an ordinary look-up.
  ClickWord(OffsetOf("friend", 1143) + 2);
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(Popup(), X1("friend bạn"));
}

TEST_F(LessonPaneTest, SpaceHeldShowsTheTranslationUntilItIsReleased) {
  OpenLesson(kWalkEntry);
  const int caret = OffsetOf("green") + 2;
  e().R2.SetSelStart(caret);
  env().KeyDown(vk::kSpace, ' ');
  env().Pump();
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(Popup(), X1("Chúng tôi thích dòng sông xanh."));
  EXPECT_EQ(e().R2.SelText(), "We like the green river.");
  EXPECT_TRUE(G().SpaceHeld);
  NewlySpoken();
  // The key repeats while held: nothing more happens.
  for (int i = 0; i < 3; ++i) env().rt().InjectKey(vk::kSpace, true, ' ', true);
  env().Pump();
  EXPECT_TRUE(NewlySpoken().empty());
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_EQ(e().R2.SelText(), "We like the green river.");
  env().KeyUp(vk::kSpace);
  env().Pump();
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(G().SpaceHeld);
  EXPECT_EQ(e().R2.SelStart(), caret);
  EXPECT_EQ(e().R2.SelLength(), 0);
}

TEST_F(LessonPaneTest, ARightClickSpeaksAgainWithoutMovingTheCaretOrTheSelection) {
  OpenLesson(kWalkEntry);
  struct Case {
    bool double_click;
    const char* heard;
  };
  for (const Case& c : {Case{false, "river"}, Case{true, "we like the green river"}}) {
    SCOPED_TRACE(c.heard);
    const int at = OffsetOf("river") + 1;
    ClickWord(at, c.double_click);
    ASSERT_TRUE(e().RHD.Visible());
    const int start = e().R2.SelStart(), length = e().R2.SelLength();
    NewlySpoken();
    // The right click comes at once, before the pointer leaves the word.
    env().ClickChar(e().R2, at, platform::kRightButton);
    EXPECT_EQ(e().R2.SelStart(), start);
    EXPECT_EQ(e().R2.SelLength(), length);
    const std::vector<std::string> heard = NewlySpoken();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), c.heard);
    EXPECT_TRUE(env().rt().HasPending() == false);
  }
}

// Right and Left with the pane's own one-character move: the caret goes to
// the start of the next word (past a full stop and the sentence marker), or
// of the current or previous word.
TEST_F(LessonPaneTest, TheArrowsMoveWordByWord) {
  OpenLesson(kWalkEntry);
  // "\xa0A Walk\r\xa0\tI walk to school.\xa0My friend walks with me.\r..."
  ASSERT_EQ(G().ItemText.substr(0, 30), kMarker + "A Walk\r" + kMarker + "\tI walk to school." + kMarker + "My");
  struct Case {
    int from;
    int key;
    int to;
  };
  const Case cases[] = {
      {12, vk::kRight, 17},  // walk -> to
      {17, vk::kRight, 20},  // to -> school
      {20, vk::kRight, 28},  // school. -> My, past the full stop and the marker
      {28, vk::kRight, 31},  // My -> friend
      {14, vk::kRight, 17},  // from inside a word
      {17, vk::kLeft, 12},   // to -> walk
      {14, vk::kLeft, 12},   // inside walk -> its start
      {31, vk::kLeft, 28},   // friend -> My
      {28, vk::kLeft, 20},   // My -> school, past the marker
      {10, vk::kLeft, 3},    // the first word of a paragraph -> the title's last word
      {0, vk::kLeft, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.key == vk::kRight ? " right" : " left"));
    e().R2.SetSelStart(c.from);
    Type(c.key);
    EXPECT_EQ(e().R2.SelStart(), c.to);
  }
}

TEST_F(LessonPaneTest, EnterKeepsTheWordLookedUpButNotASentence) {
  OpenLesson(kWalkEntry);
  ClickWord(OffsetOf("river") + 1);
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().ChosenCount, 1);
  const std::string file = env().dir().Read("data.c");
  ASSERT_EQ(file.size(), 24u);
  EXPECT_EQ(file.substr(0, 20), "river               ");
  // Kept once only.
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().ChosenCount, 1);
  // After a double click the sentence is current: nothing is kept.
  ClickWord(OffsetOf("school") + 1, true);
  ASSERT_TRUE(e().RHD.Visible());
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().ChosenCount, 1);
  EXPECT_EQ(env().dir().Read("data.c").size(), 24u);
}

TEST_F(LessonPaneTest, TypingALetterTypesNothingIntoEitherPane) {
  // Even panes that would take typed text keep theirs.
  for (bool lesson : {false, true}) {
    SCOPED_TRACE(lesson);
    if (lesson) OpenLesson(kWalkEntry);
    RichTextBox& pane = lesson ? e().R2 : e().R1;
    pane.SetEdits(platform::kEditBackspace | platform::kEditSpace);
    const Bytes before = pane.Text();
    const int caret = pane.SelStart();
    for (int key : {'w', 'Q', '1', ' ', '-'}) Type(key >= 'a' ? key - 32 : key, key);
    EXPECT_EQ(pane.Text(), before);
    EXPECT_TRUE(pane.Visible());
    if (!lesson) {
      EXPECT_EQ(pane.SelStart(), caret);
    }
  }
}

TEST_F(LessonPaneTest, AKeyReleaseEmptiesTheClipboardExceptDuringTheReadAloud) {
  int clears = env().clipboard().clears;
  Type(vk::kDown);  // in the list
  EXPECT_EQ(env().clipboard().clears, ++clears);
  OpenLesson(kWalkEntry);
  clears = env().clipboard().clears;
  Type(vk::kRight);
  EXPECT_EQ(env().clipboard().clears, ++clears);
  G().ReadingAloud = true;
  Type('K', 'k');
  EXPECT_EQ(env().clipboard().clears, clears);
  // While reading aloud only Esc counts: it ends the reading.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(G().ReadingAloud);
  EXPECT_TRUE(e().R2.Visible());
}

// The system clipboard itself, behind the key releases of the list and the
// lesson. The offscreen platform never reports the clipboard as ours, so
// text put on it here stands for what another program owns.
TEST_F(LessonPaneTest, AKeyReleaseLeavesWhatAnotherProgramPutOnTheClipboard) {
  env().rt().SetClipboard(platform::MakeSystemClipboard());
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString theirs = QStringLiteral("33 characters of another program");
  clipboard->setText(theirs);
  ASSERT_FALSE(clipboard->ownsClipboard());
  Type(vk::kDown);  // in the list
  EXPECT_EQ(clipboard->text(), theirs);
  OpenLesson(kWalkEntry);
  Type(vk::kRight);
  EXPECT_EQ(clipboard->text(), theirs);
  clipboard->clear();
}

TEST_F(LessonPaneTest, CtrlHeldShowsTheSecondDictionarysEntryOfTheWordAtTheCaret) {
  OpenLesson(kWalkEntry);
  e().R2.SetSelStart(OffsetOf("walk") + 2);
  env().KeyDown(vk::kControl);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  EXPECT_NE(e().RDOS.Text().find(X1("đi bộ")), Bytes::npos);
  env().KeyUp(vk::kControl);
  env().Pump();
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(G().CtrlLookupText.empty());
}

TEST_F(LessonPaneTest, TheStartHintGoesOnceThePointerLeavesItsSquareInTheList) {
  ASSERT_TRUE(e().RDOS.Visible());  // "press F2 to see the keys"
  RichTextBox& r1 = e().R1;
  env().Move(r1, QPointF(100, 100));
  env().Move(r1, QPointF(100 + G().MoveTolerance / 15 - 5, 100));
  EXPECT_TRUE(e().RDOS.Visible());
  env().Move(r1, QPointF(100 + G().MoveTolerance / 15 + 5, 100));
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(r1.HasFocus());
  // Once gone, it is not shown again when the list opens again.
  Type(vk::kEscape, 27);
  OpenReadingList();
  EXPECT_FALSE(e().RDOS.Visible());
}

TEST_F(LessonPaneTest, ListKeysSelectTheLineReachedAndJumpBetweenHeadings) {
  ClickTitle(kWalkEntry);
  Type(vk::kEscape, 27);
  ASSERT_EQ(G().CurItem, kWalkEntry);
  ASSERT_GT(e().R1.SelLength(), 0);
  // One line per press, down and up, each line selected as it is reached.
  for (int line : {kWalkEntry + 1, kWalkEntry + 2, kWalkEntry + 3}) {
    Type(vk::kDown);
    EXPECT_EQ(G().CurItem, line);
    EXPECT_EQ(e().R1.SelStart(), LineStart(line) + 1);
    EXPECT_EQ(e().R1.SelLength(), LineStart(line + 1) - LineStart(line) - 1);
  }
  Type(vk::kUp);
  EXPECT_EQ(G().CurItem, kWalkEntry + 2);
  EXPECT_EQ(e().R1.SelStart(), LineStart(kWalkEntry + 2) + 1);
  // Right jumps to the next heading's second character, the item stays.
  Type(vk::kRight);
  EXPECT_EQ(e().R1.SelStart(), LineStart(kHeadingEntry) + 1);
  EXPECT_EQ(G().CurItem, kWalkEntry + 2);
  Type(vk::kLeft);
  EXPECT_EQ(e().R1.SelStart(), LineStart(1) + 1);
  // Page Down selects the line it lands on.
  Type(vk::kNext);
  EXPECT_GT(G().CurItem, 1);
  EXPECT_EQ(e().R1.SelStart(), LineStart(G().CurItem) + 1);
  const int after_one_page = G().CurItem;
  Type(vk::kNext);
  EXPECT_GT(G().CurItem, after_one_page);
}

TEST_F(LessonPaneTest, ARightClickOnATitleStartsItsDictationInsteadOfOpeningIt) {
  ClickTitle(kSummerEntry, platform::kRightButton);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_EQ(G().CurItem, kSummerEntry);
  EXPECT_FALSE(G().RightClickPending);
  for (int esc = 0; esc < 3; ++esc) Type(vk::kEscape, 27);  // ends the dictation it started (key help, translation, pane)
  // A right release that closed a pop-up is not taken for a click.
  G().IgnoreRightUp = true;
  ClickTitle(kWalkEntry, platform::kRightButton);
  EXPECT_FALSE(G().IgnoreRightUp);
  EXPECT_FALSE(G().RightClickPending);
  EXPECT_EQ(G().CurItem, kSummerEntry);
  // A plain click opens it.
  ClickTitle(kWalkEntry);
  EXPECT_TRUE(e().R2.Visible());
}

}  // namespace
