// The menu buttons: clicks refused while a dictation runs (but the writing
// button's message), the word-list button with no words chosen, the study
// guide missing from the folder, Esc and the other keys, and the pointer
// that follows a focus moved by the arrow keys.
#include <gtest/gtest.h>

#include "core/data_files.h"
#include "main_window/menu_buttons.h"
#include "platform/errors.h"
#include "reading_env.h"

namespace {

using namespace readingtest;

const Bytes kWritingMessage = X1("Phần này đang xây dựng.");
const Bytes kNoWordsMessage = X1("Bạn chưa chọn từ vựng trong bài đọc.");

class MenuButtonTest : public ReadingTest {
 protected:
  // A timed message blocks the program for its time (the window's paced
  // repaints may add a frame or two).
  void ExpectBlockedFor(std::int64_t t0, std::int64_t ms) {
    const std::int64_t blocked = env().clock().NowMs() - t0;
    EXPECT_GE(blocked, ms);
    EXPECT_LT(blocked, ms + 50);
  }
  bool AnyPaneOpen() {
    if (e().AnyFrameVisible()) return true;
    for (RichTextBox* p : {&e().R1, &e().R2, &e().Rchon, &e().RVP1, &e().RN1, &e().RAmthanh, &e().Rcachhoc})
      if (p->Visible()) return true;
    return false;
  }
};

TEST_F(MenuButtonTest, WhileADictationRunsOnlyTheWritingButtonAnswersAClick) {
  G().DictationBusy = true;
  G().CurSection = 0;
  for (int n = 1; n <= 18; ++n) {
    SCOPED_TRACE(n);
    const std::int64_t t0 = env().clock().NowMs();
    const std::vector<Bytes> messages = MessagesDuring([&] { ClickControl(e().But(n)); });
    EXPECT_FALSE(AnyPaneOpen());
    EXPECT_EQ(G().CurSection, 0);
    if (n == 6) {
      EXPECT_EQ(messages, std::vector<Bytes>{"\r" + kWritingMessage + "\r"});
      ExpectBlockedFor(t0, 1000);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(env().clock().NowMs(), t0);
    }
  }
}

TEST_F(MenuButtonTest, TheWritingMessageStaysOneSecondAndTheOpenSectionStaysCurrent) {
  OpenReadingList();
  ASSERT_TRUE(e().R1.Visible());
  const std::int64_t t0 = env().clock().NowMs();
  const std::vector<Bytes> messages = MessagesDuring([&] { ClickControl(e().but6); });
  EXPECT_EQ(messages, std::vector<Bytes>{"\r" + kWritingMessage + "\r"});
  ExpectBlockedFor(t0, 1000);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(G().CurSection, 1);
  EXPECT_TRUE(e().R1.Visible());
}

TEST_F(MenuButtonTest, TheWordListButtonWithNoWordsChosenShowsItsMessageAndOpensNothing) {
  const std::int64_t t0 = env().clock().NowMs();
  const std::vector<Bytes> messages = MessagesDuring([&] { ClickControl(e().but2); });
  EXPECT_EQ(messages, std::vector<Bytes>{"\r" + kNoWordsMessage + "\r"});
  ExpectBlockedFor(t0, 2000);
  EXPECT_FALSE(G().IndexLoaded);
  EXPECT_FALSE(AnyPaneOpen());
  EXPECT_EQ(G().CurSection, 2);

  // A word chosen meanwhile: the next click loads the list afresh and opens it.
  Bytes record = "river";
  record.resize(20, ' ');
  record += Bytes(4, '\0');
  env().rt().files().At(lumeran::kFileWordList).PutRecord(1, record);
  EXPECT_TRUE(MessagesDuring([&] { ClickControl(e().but2); }).empty());
  EXPECT_EQ(G().ChosenCount, 1);
  EXPECT_TRUE(G().IndexLoaded);
  EXPECT_TRUE(e().Rchon.Visible());
  EXPECT_TRUE(e().Frame1.Visible());
}

TEST_F(MenuButtonTest, AMissingStudyGuideIsToldInATimedMessageAndNothingOpens) {
  fs::remove(fs::path(env().dir().path()) / "readme.rtf");
  const std::int64_t t0 = env().clock().NowMs();
  const std::vector<Bytes> messages = MessagesDuring([&] { ClickControl(e().but9); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("readme.rtf"), Bytes::npos);
  EXPECT_EQ(messages[0].rfind("\r" + X1("Thiếu file readme.rtf"), 0), 0u);
  ExpectBlockedFor(t0, 2000);
  EXPECT_FALSE(AnyPaneOpen());
  // The tutor goes on: the reading list still opens.
  OpenReadingList();
  EXPECT_TRUE(e().R1.Visible());
}

TEST_F(MenuButtonTest, TheStudyGuideOpensInItsFrame) {
  ClickControl(e().but9);
  EXPECT_TRUE(e().Rcachhoc.Visible());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_EQ(e().Frame1.BackColor(), 0xFFFF);
  EXPECT_NE(e().Rcachhoc.Text().find(X1("Cách học")), Bytes::npos);
  EXPECT_EQ(G().CurSection, 0);  // the guide is no section
}

TEST_F(MenuButtonTest, EscOnAButtonAsksToQuitOnlyWhenNoSectionIsOpen) {
  struct Case {
    int button;
    bool section_open;
    bool asked;
  };
  const Case cases[] = {{1, false, true}, {9, false, true}, {18, false, true}, {1, true, false}, {12, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    e().Frame1.SetVisible(c.section_open);
    e().But(c.button).SetFocus();
    env().dialogs().calls.clear();
    env().dialogs().answers = {7};  // No
    Type(vk::kEscape, 27);
    EXPECT_EQ(env().dialogs().calls.size(), c.asked ? 1u : 0u);
    // Any other key asks nothing.
    Type('Q', 'q');
    Type('X', 'x');
    EXPECT_EQ(env().dialogs().calls.size(), c.asked ? 1u : 0u);
  }
  e().Frame1.SetVisible(false);
  e().but1.SetFocus();
  env().dialogs().answers = {6};
  EXPECT_THROW(Type(vk::kEscape, 27), platform::ProgramEnded);
}

TEST_F(MenuButtonTest, AKeyOnTheFirstThreeButtonsEndsAReturnToTheHeadwordPane) {
  for (int n : {1, 2, 3, 4, 10}) {
    SCOPED_TRACE(n);
    G().FromDictionary = true;
    e().But(n).SetFocus();
    Type('K', 'k');
    EXPECT_EQ(G().FromDictionary, n > 3);
  }
}

// The pointer follows the focus down both columns, one arrow press per
// button; on the three screens the spots were tuned to it goes to the
// tuned spot, elsewhere to the button's middle; either way it rests on the
// button that has the focus.
struct ScreenCase {
  int width, height;
  bool designed;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PointerFollowsFocusTest : public MenuButtonTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override { Start(GetParam().width, GetParam().height); }
};

TEST_P(PointerFollowsFocusTest, AnArrowKeyTakesThePointerToTheButtonReached) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(lumeran::IsDesignedScreen(), c.designed);
  platform::Runtime& rt = env().rt();
  for (int n = 2; n <= 18; ++n) {
    SCOPED_TRACE(n);
    env().KeyDown(vk::kDown);
    env().Pump();
    ASSERT_TRUE(e().But(n).HasFocus());
    const QPoint at = rt.CursorHistory().back();
    EXPECT_EQ(rt.ControlAt(at), &e().But(n)) << at.x() << "," << at.y();
    if (c.designed) {
      const int row = n <= 9 ? n : n - 9;
      EXPECT_EQ(at, QPoint(n <= 9 ? G().LayLeft : G().LayLeft2, G().LayTop + (row - 1) * G().LayPitch));
    } else {
      const platform::CommandButton& b = e().But(n);
      EXPECT_NEAR(at.x(), (b.Left() + b.Width() / 2) / 15 + 4, 0.5);
      EXPECT_NEAR(at.y(), (b.Top() + b.Height() / 2) / 15 + 23, 0.5);
    }
    env().KeyUp(vk::kDown);
    env().Pump();
  }
  // Up goes back the same way.
  env().KeyDown(vk::kUp);
  env().Pump();
  EXPECT_TRUE(e().but17.HasFocus());
  EXPECT_EQ(rt.ControlAt(rt.CursorHistory().back()), &e().but17);
  env().KeyUp(vk::kUp);
  env().Pump();
}

TEST_P(PointerFollowsFocusTest, TabMovesTheFocusButNotThePointer) {
  platform::Runtime& rt = env().rt();
  const std::size_t moves = rt.CursorHistory().size();
  Type(vk::kTab, 9);
  EXPECT_TRUE(e().but2.HasFocus());
  EXPECT_EQ(rt.CursorHistory().size(), moves);
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerFollowsFocusTest,
                         ::testing::Values(ScreenCase{640, 480, true}, ScreenCase{800, 600, true},
                                           ScreenCase{1024, 768, true}, ScreenCase{1280, 1024, false},
                                           ScreenCase{1366, 768, false}, ScreenCase{1024, 600, false},
                                           ScreenCase{720, 576, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
