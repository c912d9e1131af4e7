// The keys and the mouse in the panes that are not a section's own: the
// headword pane opened by typing in a lesson (search, Esc, right click,
// Enter and double click), the dictionary pop-up (its enlargement on the
// pointer, the look-up of a word selected in it, the right press that takes
// it down, keys that lead back to the headword pane), the hint box, the
// message bar and the study guide.
#include <gtest/gtest.h>

#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/message_bar.h"
#include "core/word_lookup.h"
#include "exercises/exercise_env.h"
#include "main_window/popup_panes.h"
#include "platform/vbrt.h"
#include "reading_env.h"

namespace {

using namespace readingtest;

class PopupPaneTest : public ReadingTest {
 protected:
  void SetUp() override {
    Start();
    OpenReadingList();
    ClickTitle(kWalkEntry);
    ASSERT_TRUE(e().R2.Visible());
    ASSERT_TRUE(e().R2.HasFocus());
  }

  // The slot of a headword line, and the offset at which its line begins in
  // the headword pane.
  static int Slot(const Bytes& key) {
    const lumeran::DictIndexTable& index = lumeran::DictIndex();
    for (int i = 1; i <= index.KeyCount(); ++i)
      if (index.Key(i) == key) return i;
    ADD_FAILURE() << "no headword " << key;
    return 1;
  }
  static int LineStart(const Bytes& key) {
    const int slot = Slot(key);
    return slot <= 1 ? 0 : lumeran::DictIndex().PanePos(slot - 1);
  }
  // Letters typed into the pane with the focus, as the learner types them.
  void TypeLetters(const std::string& s) {
    for (char c : s) Type(c >= 'a' && c <= 'z' ? c - 32 : c, c);
  }
  // Clicks the middle of a character of a pane (with the pointer moved there
  // first, as the learner's hand does; a character out of view is scrolled
  // into it first, as the wheel would).
  void ClickAt(RichTextBox& pane, int pos) {
    const QPointF px = pane.CharToPixel(pos);
    if (px.y() < 0 || px.y() * 15 > pane.Height()) pane.SetSelStart(pos);
    env().Move(pane, pane.CharToPixel(pos));
    env().ClickChar(pane, pos);
  }
  void RightClickAt(platform::Control& c, QPointF px) {
    env().Move(c, px);
    env().Press(c, px, platform::kRightButton);
    env().Release(c, px, platform::kRightButton);
  }
  // A word of the lesson clicked: its entry in the small pop-up.
  void ShowSmallPopup(const char* word) {
    ClickAt(e().R2, OffsetOf(word) + 1);
    ASSERT_TRUE(e().RHD.Visible());
    ASSERT_FALSE(G().RhdExpanded);
  }
  // The pixel of the caret place before character pos (on its line).
  static QPointF Boundary(RichTextBox& pane, int pos) {
    const QPointF before = pane.CharToPixel(pos - 1), at = pane.CharToPixel(pos);
    return QPointF((before.x() + at.x()) / 2, at.y());
  }
  // A drag with the left button from the caret place before `from` to the
  // one before `to`, both on one line.
  void Drag(RichTextBox& pane, int from, int to) {
    env().Press(pane, Boundary(pane, from) + QPointF(1, 0));
    env().Move(pane, Boundary(pane, (from + to) / 2));
    env().Move(pane, Boundary(pane, to) - QPointF(1, 0));
    env().Release(pane, Boundary(pane, to) - QPointF(1, 0));
  }
  double Tolerance() const { return G().MoveTolerance / 15.0; }  // pixels
  // The tutor started again on a screen of that size, in the same lesson.
  void RestartInLesson(int width_px, int height_px) {
    env_.reset();
    Start(width_px, height_px);
    OpenReadingList();
    ClickTitle(kWalkEntry);
    ASSERT_TRUE(e().R2.HasFocus());
  }
};

// ---- the headword pane -------------------------------------------------------------

TEST_F(PopupPaneTest, ALetterTypedInTheLessonOpensTheHeadwordPaneWhichFollowsTheKeys) {
  const int caret = e().R2.SelStart();
  int clears = env().clipboard().clears;
  Type('W', 'w');
  ASSERT_TRUE(e().RTD.Visible());
  EXPECT_TRUE(e().RTD.HasFocus());
  EXPECT_EQ(G().CaretPos, caret);
  EXPECT_EQ(G().CurWord, "w");
  EXPECT_EQ(e().Caption(), G().CaptionPad + "w");
  EXPECT_EQ(e().RTD.SelText(), "w");  // the letter line
  EXPECT_EQ(env().clipboard().clears, ++clears);
  TypeLetters("ea");
  EXPECT_EQ(G().CurWord, "wea");
  EXPECT_EQ(e().Caption(), G().CaptionPad + "wea");
  EXPECT_EQ(lumeran::RTDHeadword(), "weather");
  EXPECT_EQ(e().RTD.SelText(), "weather");
  EXPECT_EQ(e().RTD.SelStart(), LineStart("weather"));
  EXPECT_EQ(env().clipboard().clears, clears + 2);
  // The pane's own moves change the line, not the word: the release
  // highlights the line reached.
  Type(vk::kDown);
  EXPECT_EQ(lumeran::RTDHeadword(), "with");
  EXPECT_EQ(e().RTD.SelText(), "with");
  EXPECT_EQ(G().CurWord, "wea");
  // So does a left click on a line.
  ClickAt(e().RTD, LineStart("walk") + 2);
  EXPECT_EQ(lumeran::RTDHeadword(), "walk");
  EXPECT_EQ(e().RTD.SelText(), "walk");
  EXPECT_TRUE(e().RTD.Visible());
}

TEST_F(PopupPaneTest, TheReleaseOfTheLetterTypedInTheLessonReachesTheHeadwordPaneAlone) {
  const int clears = env().clipboard().clears;
  env().KeyDown('R', 'r');
  env().Pump();
  ASSERT_TRUE(e().RTD.HasFocus());
  EXPECT_EQ(lumeran::RTDHeadword(), "r");  // the letter line
  // The caret stands on another line when the key comes up: the headword
  // pane's release highlights that line. The lesson's release would have
  // emptied the clipboard a second time.
  e().RTD.SetSelStart(LineStart("walk") + 1);
  env().KeyUp('R');
  env().Pump();
  EXPECT_EQ(lumeran::RTDHeadword(), "walk");
  EXPECT_EQ(e().RTD.SelText(), "walk");
  EXPECT_EQ(env().clipboard().clears, clears + 1);
  EXPECT_EQ(G().CurWord, "r");
}

TEST_F(PopupPaneTest, BackspaceOnTheLastLetterLeavesNoHighlightUntilItsReleaseHighlightsTheFirstLine) {
  TypeLetters("wa");
  ASSERT_EQ(lumeran::RTDHeadword(), "walk");
  Type(vk::kBack, 8);
  EXPECT_EQ(G().CurWord, "w");
  EXPECT_EQ(e().RTD.SelText(), "w");
  env().KeyDown(vk::kBack, 8);
  env().Pump();
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(e().Caption(), G().CaptionPad);
  EXPECT_EQ(e().RTD.SelStart(), 0);
  EXPECT_EQ(e().RTD.SelLength(), 0);
  EXPECT_EQ(e().RTD.FirstVisibleLine(), 0);
  env().KeyUp(vk::kBack);
  env().Pump();
  const Bytes first(lumeran::DictIndex().Key(1));
  EXPECT_EQ(G().RTDIndex, 1);
  EXPECT_EQ(lumeran::RTDHeadword(), first);
  EXPECT_EQ(e().RTD.SelStart(), 0);
  EXPECT_EQ(e().RTD.SelText(), first);
  EXPECT_TRUE(e().RTD.Visible());
}

TEST_F(PopupPaneTest, EscFirstClearsTheWordThenClosesTheHeadwordPane) {
  e().R2.SetSelStart(OffsetOf("river") + 2);
  const int caret = e().R2.SelStart();
  TypeLetters("wal");
  G().FromDictionary = true;
  Type(vk::kEscape, 27);
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_EQ(G().CurWord, "");
  EXPECT_FALSE(G().FromDictionary);
  EXPECT_EQ(e().Caption(), G().CaptionPad);
  // Esc's release highlights nothing: the caret waits at the top.
  EXPECT_EQ(e().RTD.SelStart(), 0);
  EXPECT_EQ(e().RTD.SelLength(), 0);
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RTD.Visible());
  EXPECT_EQ(e().Caption(), G().AppTitle);
  EXPECT_TRUE(e().R2.HasFocus());
  EXPECT_EQ(e().R2.SelStart(), caret);
  EXPECT_TRUE(e().R2.Visible());  // the lesson stays open
}

TEST_F(PopupPaneTest, ARightClickClearsTheWordThenClosesAndThePaneBelowIgnoresItsRelease) {
  TypeLetters("ri");
  RichTextBox& rtd = e().RTD;
  const QPointF px(120, 60);
  RightClickAt(rtd, px);
  EXPECT_TRUE(rtd.Visible());
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(e().Caption(), G().CaptionPad);
  EXPECT_TRUE(G().IgnoreRightUp);
  G().FromDictionary = true;
  RightClickAt(rtd, px);
  EXPECT_FALSE(rtd.Visible());
  EXPECT_FALSE(G().FromDictionary);
  EXPECT_EQ(e().Caption(), G().AppTitle);
  // The release went to the lesson below, which took it as the one to skip.
  EXPECT_FALSE(G().IgnoreRightUp);
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(PopupPaneTest, EnterOpensTheEntryEnlargedAndEscGoesBackToTheHeadwordPane) {
  TypeLetters("riv");
  const int clears = env().clipboard().clears;
  Type(vk::kReturn, 13);
  EXPECT_FALSE(e().RTD.Visible());
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_TRUE(G().RhdExpanded);
  EXPECT_TRUE(G().FromDictionary);
  EXPECT_TRUE(e().RHD.HasFocus());
  EXPECT_EQ(e().RHD.Text().substr(0, 6), "river ");
  EXPECT_NE(e().RHD.Text().find(X1("con sông")), Bytes::npos);
  EXPECT_EQ(e().RHD.Width(), G().TextAreaW);
  EXPECT_EQ(e().Caption(), G().AppTitle);
  EXPECT_EQ(env().clipboard().clears, clears + 1);  // Enter's release, in the pop-up
  // Esc in the pop-up: back to the headword pane with a new word.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RHD.Visible());
  ASSERT_TRUE(e().RTD.Visible());
  EXPECT_TRUE(e().RTD.HasFocus());
  EXPECT_EQ(G().CurWord, "");
  EXPECT_FALSE(G().FromDictionary);
  TypeLetters("sc");
  EXPECT_EQ(lumeran::RTDHeadword(), "school");
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RTD.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(PopupPaneTest, ADoubleClickOnALineOpensThatLinesEntry) {
  TypeLetters("w");
  const int at = LineStart("with") + 1;
  e().RTD.SetSelStart(at);  // in view
  env().Move(e().RTD, e().RTD.CharToPixel(at));
  env().DoubleClickChar(e().RTD, at);
  EXPECT_FALSE(e().RTD.Visible());
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_TRUE(G().RhdExpanded);
  EXPECT_EQ(G().CurWord, "with");
  EXPECT_EQ(e().RHD.Text().substr(0, 5), "with ");
  EXPECT_TRUE(e().RHD.HasFocus());
}

TEST_F(PopupPaneTest, TheMessageBarGoesWhenThePointerFirstLeavesItsSquareInTheHeadwordPane) {
  TypeLetters("w");
  RichTextBox& rtd = e().RTD;
  e().RDOS.SetVisible(true);
  const QPointF p(200, 150);
  env().Move(rtd, p);
  env().Move(rtd, p + QPointF(Tolerance() - 4, -(Tolerance() - 4)));
  EXPECT_TRUE(e().RDOS.Visible());
  env().Move(rtd, p + QPointF(0, Tolerance() + 4));
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(rtd.HasFocus());
  // Only once in a run, even after the pane closed and opened again.
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  TypeLetters("d");
  e().RDOS.SetVisible(true);
  env().Move(rtd, p);
  env().Move(rtd, p + QPointF(3 * Tolerance(), 0));
  EXPECT_TRUE(e().RDOS.Visible());
}

// ---- the dictionary pop-up -----------------------------------------------------------

TEST_F(PopupPaneTest, ThePopUpGrowsToPaneSizeWhenThePointerFirstMovesOverIt) {
  struct Case {
    bool hint_box, dictation;
    bool grows;
  };
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hint_box << c.dictation);
    ShowSmallPopup("river");
    e().RHDBT.SetVisible(c.hint_box);
    e().Rviet.SetVisible(c.dictation);
    env().Move(e().RHD, QPointF(20, 20));
    EXPECT_EQ(G().RhdExpanded, c.grows);
    if (c.grows) {
      EXPECT_EQ(e().RHD.Left(), G().TextAreaLeft);
      EXPECT_EQ(e().RHD.Top(), G().TextAreaTop);
      EXPECT_EQ(e().RHD.Width(), G().TextAreaW);
      EXPECT_EQ(e().RHD.Height(), G().TextAreaH);
      EXPECT_TRUE(e().RHD.HasFocus());
      EXPECT_FALSE(e().Rnen.Visible());
    } else {
      EXPECT_EQ(e().RHD.Width(), G().RhdW);
    }
    e().RHDBT.SetVisible(false);
    e().Rviet.SetVisible(false);
    lumeran::HideRHD();
  }
}

TEST_F(PopupPaneTest, OverTheEnlargedPopUpTheMessageBarGoesOnceFromTheSecondMove) {
  ShowSmallPopup("river");
  RichTextBox& rhd = e().RHD;
  e().RDOS.SetVisible(true);
  const double t = Tolerance();
  env().Move(rhd, QPointF(100, 100));  // grows; not yet the anchor
  const QPointF anchor(100 + 2 * t, 100 + t);
  env().Move(rhd, anchor);
  // Far from the first move, but inside the square of the second.
  env().Move(rhd, anchor + QPointF(t - 4, t - 4));
  EXPECT_TRUE(e().RDOS.Visible());
  env().Move(rhd, anchor + QPointF(-(t + 4), 0));
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(rhd.HasFocus());
  e().RDOS.SetVisible(true);
  env().Move(rhd, anchor);
  env().Move(rhd, anchor + QPointF(3 * t, 0));
  EXPECT_TRUE(e().RDOS.Visible());
}

// The square of MoveTolerance around the anchor, to the twip. A screen 1020
// pixels wide gives a tolerance of 1275 twips, a whole number of pixels, so
// that the moves land exactly on its edges.
TEST_F(PopupPaneTest, TheMessageBarStaysOnTheEdgeOfTheToleranceSquareAndGoesOneTwipPastIt) {
  struct Case {
    const char* pane;
    double dx, dy;  // the move that leaves the square, in tolerances
  };
  const Case cases[] = {{"RTD", 1, 0}, {"RTD", -1, 0}, {"RTD", 0, 1}, {"RTD", 0, -1},
                        {"RHD", 1, 0}, {"RHD", -1, 0}, {"RHD", 0, 1}, {"RHD", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pane << " " << c.dx << "," << c.dy);
    RestartInLesson(1020, 768);
    ASSERT_EQ(G().MoveTolerance, 1275);
    const double tol = 85;  // pixels
    const double twip = 1.0 / 15;
    RichTextBox* pane = nullptr;
    const QPointF anchor(300, 200);
    if (std::string(c.pane) == "RTD") {
      TypeLetters("w");
      pane = &e().RTD;
      env().Move(*pane, anchor);
    } else {
      ShowSmallPopup("river");
      pane = &e().RHD;
      env().Move(*pane, anchor + QPointF(200, 150));  // grows; not yet the anchor
      ASSERT_TRUE(G().RhdExpanded);
      env().Move(*pane, anchor);
    }
    e().RDOS.SetVisible(true);
    // Every edge and corner of the square keeps the bar.
    for (const QPointF edge : {QPointF(tol, 0), QPointF(-tol, 0), QPointF(0, tol), QPointF(0, -tol),
                               QPointF(tol, tol), QPointF(-tol, -tol), QPointF(tol, -tol), QPointF(-tol, tol)}) {
      env().Move(*pane, anchor + edge);
      EXPECT_TRUE(e().RDOS.Visible()) << edge.x() << "," << edge.y();
    }
    env().Move(*pane, anchor + QPointF(c.dx * (tol + twip), c.dy * (tol + twip)));
    EXPECT_FALSE(e().RDOS.Visible());
    EXPECT_TRUE(pane->HasFocus());
  }
}

TEST_F(PopupPaneTest, ARightPressTakesTheEnlargedPopUpDownAndThePaneBelowIgnoresTheRelease) {
  ShowSmallPopup("river");
  // On the small pop-up a right press does nothing.
  env().Press(e().RHD, QPointF(30, 20), platform::kRightButton);
  env().Release(e().RHD, QPointF(30, 20), platform::kRightButton);
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_FALSE(G().IgnoreRightUp);

  env().Move(e().RHD, QPointF(30, 20));
  ASSERT_TRUE(G().RhdExpanded);
  env().Press(e().RHD, QPointF(30, 20), platform::kRightButton);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(G().RhdExpanded);
  EXPECT_TRUE(G().IgnoreRightUp);
  env().Release(e().RHD, QPointF(30, 20), platform::kRightButton);
  // The release went to the lesson below, which took it as the one to skip.
  EXPECT_FALSE(G().IgnoreRightUp);
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(PopupPaneTest, AWordSelectedInThePopUpIsLookedUpWithoutTheBlankAfterIt) {
  ShowSmallPopup("river");
  RichTextBox& rhd = e().RHD;
  env().Move(rhd, QPointF(30, 20));
  ASSERT_TRUE(G().RhdExpanded);
  // An entry that names other headwords.
  struct Case {
    const char* word;
    bool drag;
  };
  for (const Case& c : {Case{"green", true}, Case{"walk", false}}) {
    SCOPED_TRACE(c.word);
    rhd.SetText("see the green river and walk");
    const int at = static_cast<int>(rhd.Text().find(c.word));
    const int len = static_cast<int>(std::string(c.word).size());
    if (c.drag) {
      Drag(rhd, at, at + len + 1);  // the word and the blank after it
    } else {
      env().DoubleClickChar(rhd, at + 1);
    }
    ASSERT_TRUE(rhd.Visible());
    EXPECT_EQ(G().CurWord, c.word);
    EXPECT_EQ(rhd.Text().substr(0, static_cast<std::size_t>(len + 1)), std::string(c.word) + " ");
    EXPECT_TRUE(G().RhdExpanded);
    EXPECT_EQ(rhd.Width(), G().TextAreaW);
    EXPECT_EQ(rhd.BackColor(), G().PaneBackColor);
    EXPECT_TRUE(rhd.HasFocus());
  }
  // A word that is not English only loses its selection.
  rhd.SetText("see theo here");  // a Vietnamese syllable
  const Bytes before = rhd.Text();
  env().DoubleClickChar(rhd, 5);
  EXPECT_EQ(rhd.SelLength(), 0);
  EXPECT_EQ(rhd.Text(), before);
  EXPECT_EQ(G().CurWord, "walk");
}

TEST_F(PopupPaneTest, KeysInThePopUpOpenTheHeadwordPaneOrLeadBackToIt) {
  // A letter: the pop-up goes and the headword pane opens on the letter.
  ShowSmallPopup("river");
  e().RHD.SetFocus();
  Type('G', 'g');
  EXPECT_FALSE(e().RHD.Visible());
  ASSERT_TRUE(e().RTD.Visible());
  EXPECT_EQ(G().CurWord, "g");
  EXPECT_TRUE(e().RTD.HasFocus());
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  // Another key on a pop-up that did not come from the headword pane only
  // takes it down.
  ShowSmallPopup("river");
  e().RHD.SetFocus();
  Type('1', '1');
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(e().RTD.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

// ---- the hint box ----------------------------------------------------------------------

TEST_F(PopupPaneTest, TheHintBoxLooksUpAWordSelectedInItButNotAnItalicReference) {
  RichTextBox& box = e().RHDBT;
  box.Move(600, 600, 7000, 2000);
  box.SetText("walk to the river, see ");
  box.SetSelStart(box.Length());
  box.SetSelItalic(true);
  box.SetSelText("Topic");
  box.SetVisible(true);

  // A click on the reference opens a topic (see the exercise's hint box
  // below): nothing is looked up.
  ClickAt(box, box.Length() - 2);
  EXPECT_FALSE(e().RHD.Visible());

  // A double click on a word: its entry, and the pop-up takes the focus.
  env().Move(box, box.CharToPixel(14));
  env().DoubleClickChar(box, 14);  // "river, " selects "river"
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(G().CurWord, "river");
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_TRUE(e().RHD.HasFocus());
  EXPECT_TRUE(box.Visible());

  // A press in the box takes the pop-up down.
  env().Press(box, box.CharToPixel(1));
  EXPECT_FALSE(e().RHD.Visible());
  env().Release(box, box.CharToPixel(1));
  // A non-English word only loses its selection.
  box.SetText("theo khai");
  env().DoubleClickChar(box, 1);
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_FALSE(e().RHD.Visible());
}

TEST_F(PopupPaneTest, KeysInTheHintBoxOpenTheHeadwordPaneOrLeadBackToIt) {
  RichTextBox& box = e().RHDBT;
  box.SetText("a hint");
  box.SetVisible(true);
  env().Move(box, QPointF(10, 10));
  EXPECT_TRUE(box.HasFocus());  // the pointer over the box gives it the focus
  Type('T', 't');
  EXPECT_FALSE(box.Visible());
  ASSERT_TRUE(e().RTD.Visible());
  EXPECT_EQ(G().CurWord, "t");
  // Opened from the headword pane, another key leads back to it.
  Type(vk::kReturn, 13);
  ASSERT_TRUE(e().RHD.Visible());
  ASSERT_TRUE(G().FromDictionary);
  box.SetVisible(true);
  box.SetFocus();
  Type(vk::kSpace, ' ');
  EXPECT_FALSE(box.Visible());
  EXPECT_TRUE(e().RTD.Visible());
  EXPECT_TRUE(e().RTD.HasFocus());
  EXPECT_FALSE(G().FromDictionary);
  EXPECT_EQ(G().CurWord, "");
}

// ---- key releases, the message bar, the study guide ------------------------------------

TEST_F(PopupPaneTest, AKeyReleaseEmptiesTheClipboardInThePopUpsAndTheHeadwordPaneOnly) {
  struct Case {
    RichTextBox* pane;
    bool clears;
  };
  const Case cases[] = {
      {&e().RHD, true}, {&e().RHDBT, true}, {&e().RTD, true}, {&e().RAmthanh, false}, {&e().Rcachhoc, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane->Name());
    c.pane->SetVisible(true);
    c.pane->SetFocus();
    const int clears = env().clipboard().clears;
    Type(vk::kShift);
    EXPECT_EQ(env().clipboard().clears, clears + (c.clears ? 1 : 0));
    c.pane->SetVisible(false);
  }
}

TEST_F(PopupPaneTest, ThePointerOverTheMessageBarTakesItDown) {
  for (bool lesson : {true, false}) {
    SCOPED_TRACE(lesson);
    e().R2.SetVisible(lesson);
    e().but4.SetFocus();
    lumeran::ShowHelpRDOS(e().R1);
    ASSERT_TRUE(e().RDOS.Visible());
    env().Move(e().RDOS, QPointF(10, 5));
    EXPECT_FALSE(e().RDOS.Visible());
    EXPECT_EQ(e().R2.HasFocus(), lesson);
  }
}

TEST_F(PopupPaneTest, TheStudyGuideTakesNoTypingAndEscLeavesIt) {
  Type(vk::kEscape, 27);  // the lesson
  Type(vk::kEscape, 27);  // the list
  ClickControl(e().but9);
  RichTextBox& guide = e().Rcachhoc;
  ASSERT_TRUE(guide.Visible());
  guide.SetEdits(platform::kEditBackspace | platform::kEditSpace);  // even a pane that would take typing keeps its text
  guide.SetFocus();
  const Bytes text = guide.Text();
  for (int key : {int{'x'}, int{'Q'}, int{' '}, 13}) Type(key >= 'a' ? key - 32 : key, key);
  EXPECT_EQ(guide.Text(), text);
  guide.SetEdits(platform::kEditNone);
  EXPECT_TRUE(guide.Visible());
  EXPECT_FALSE(e().RTD.Visible());  // no headword pane from the guide
  Type(vk::kEscape, 27);
  EXPECT_FALSE(guide.Visible());
  EXPECT_FALSE(e().Frame1.Visible());
  EXPECT_TRUE(e().but9.HasFocus());
}

}  // namespace

// ---- the hint box in an exercise -------------------------------------------------------

namespace {

class HintBoxEventsTest : public exercisetest::ExerciseTest {
 protected:
  // A unit's first exercise open, with a hint in the box that names a word
  // and a structure topic (italic, as the hint box writes its references).
  void SetUp() override {
    ExerciseTest::SetUp();
    e().but13.Click();
    env().Key(vk::kReturn, 13);
    ASSERT_TRUE(e().RDT.Visible());
    RichTextBox& box = e().RHDBT;
    box.Move(900, 900, 7000, 2000);
    box.SetText("walk to the river, see ");
    ref_start_ = box.Length();
    box.SetSelStart(ref_start_);
    box.SetSelItalic(true);
    box.SetSelText(X1("Mạo từ"));
    G().HintRefCount = 1;
    G().HintRefs[1] = {static_cast<std::int16_t>(ref_start_), static_cast<std::int16_t>(box.Length()), 2};
    box.SetVisible(true);
  }
  void ClickAt(RichTextBox& pane, int pos) {
    env().Move(pane, pane.CharToPixel(pos));
    env().ClickChar(pane, pos);
  }
  int ref_start_ = 0;
};

TEST_F(HintBoxEventsTest, AClickOnAnItalicReferenceOpensItsTopicAndLooksNothingUp) {
  ClickAt(e().RHDBT, ref_start_ + 2);
  ASSERT_TRUE(e().RVP2.Visible());
  EXPECT_TRUE(e().Frame3.Visible());
  EXPECT_NE(e().RVP2.Text().find("walk to school."), Bytes::npos);
  EXPECT_FALSE(e().RHD.Visible());
}

TEST_F(HintBoxEventsTest, AClickOnAPlainWordOpensNoTopic) {
  RichTextBox& box = e().RHDBT;
  ClickAt(box, 2);
  EXPECT_FALSE(e().RVP2.Visible());
  env().Move(box, box.CharToPixel(14));
  env().DoubleClickChar(box, 14);  // "river, " selects "river"
  EXPECT_FALSE(e().RVP2.Visible());
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(G().CurWord, "river");
}

}  // namespace
