// The window and its standard controls: geometry in twips, buttons with their
// keyboard behaviour, text measurement, the close request, the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <functional>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "support/platform_env.h"

using platform::Bytes;
namespace vk = platform::vk;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = env.MakeMainForm();
    for (int i = 1; i <= 4; ++i) {
      auto b = std::make_unique<platform::CommandButton>(*form, "but" + std::to_string(i));
      b->SetTabIndex(i - 1);
      b->Move(300, 300 + 600.0 * i, 2400, 450);
      b->SetVisible(true);
      buttons.push_back(std::move(b));
    }
  }
  void TearDown() override {
    buttons.clear();
    form.reset();
  }
  testsupport::PlatformEnv env;
  std::unique_ptr<platform::Form> form;
  std::vector<std::unique_ptr<platform::CommandButton>> buttons;
};

TEST_F(ControlsTest, GeometryIsKeptInTwipsAndPlacedAtThePixel) {
  auto& b = *buttons[0];
  b.Move(1234.5, 100, 1500, 451);
  EXPECT_DOUBLE_EQ(b.Left(), 1234.5);
  EXPECT_EQ(b.widget()->geometry(), QRect(82, 7, 100, 30));
  // The window's size is its outer size; without a window manager's frame
  // (as here) the client area is all of it.
  EXPECT_EQ(form->widget()->frameGeometry().size(), QSize(1024, 745));
  // Panes may be parked far outside the window.
  b.SetTop(11174 + 300);
  EXPECT_DOUBLE_EQ(b.Top(), 11474);
}

TEST_F(ControlsTest, ArrowsAndTabMoveTheFocusByTabIndexAmongShownButtons) {
  std::vector<std::string> got;
  for (auto& b : buttons) b->GotFocus = [&, name = b->Name()] { got.push_back(name); };
  buttons[2]->SetVisible(false);
  buttons[0]->SetFocus();
  env.Key(vk::kDown);
  env.Key(vk::kDown);  // but3 is hidden: on to but4
  env.Key(vk::kRight);  // past the last: back to the first
  env.Key(vk::kUp);
  env.KeyDown(vk::kShift);
  env.Key(vk::kTab, 9);
  env.KeyUp(vk::kShift);
  env.Pump();
  EXPECT_EQ(got, (std::vector<std::string>{"but1", "but2", "but4", "but1", "but4", "but2"}));
}

TEST_F(ControlsTest, EnterAndSpaceClickTheFocusedButtonAndEscReachesItsKeyPress) {
  int clicks = 0;
  std::vector<int> presses;
  buttons[1]->Click = [&] { ++clicks; };
  buttons[1]->KeyPress = [&](int& a) { presses.push_back(a); };
  buttons[1]->SetFocus();
  env.Key(vk::kReturn, 13);
  EXPECT_EQ(clicks, 1);
  env.KeyDown(vk::kSpace, 32);
  env.Pump();
  EXPECT_EQ(clicks, 1);  // a Space click happens on release
  EXPECT_TRUE(buttons[1]->IsPressed());
  env.KeyUp(vk::kSpace);
  env.Pump();
  EXPECT_EQ(clicks, 2);
  env.Key(vk::kEscape, 27);
  EXPECT_EQ(presses, (std::vector<int>{13, 32, 27}));
}

TEST_F(ControlsTest, AMouseClickFocusesAndClicksOnlyWhenReleasedOverTheButton) {
  int clicks = 0;
  buttons[0]->Click = [&] { ++clicks; };
  env.Press(*buttons[0], QPointF(10, 10));
  EXPECT_TRUE(buttons[0]->HasFocus());
  env.Release(*buttons[0], QPointF(10, 10));
  EXPECT_EQ(clicks, 1);
  env.Press(*buttons[0], QPointF(10, 10));
  env.Release(*buttons[0], QPointF(500, 10));  // dragged off before release
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, HiddenOrDisabledButtonsRefuseTheFocus) {
  buttons[0]->SetVisible(false);
  EXPECT_THROW(buttons[0]->SetFocus(), platform::PlatformError);
  buttons[1]->SetEnabled(false);
  EXPECT_THROW(buttons[1]->SetFocus(), platform::PlatformError);
  buttons[2]->SetFocus();
  EXPECT_EQ(platform::screen::ActiveControl(), buttons[2].get());
  buttons[2]->SetVisible(false);  // hiding the focused control takes the focus away
  EXPECT_EQ(platform::screen::ActiveControl(), nullptr);
}

TEST_F(ControlsTest, CaptionsInTheTwoByteSchemeAreDrawnAsVietnamese) {
  auto& b = *buttons[0];
  b.SetCaption("BA\xd8I \xd1O\xcf" "C");
  b.SetCaptionIsVni(true);
  EXPECT_EQ(b.Caption(), "BA\xd8I \xd1O\xcf" "C");  // the stored bytes stay the model
  EXPECT_EQ(platform::codepage::VniToQString(b.Caption()), QString::fromUtf8("BÀI ĐỌC"));
}

// A button draws each look once and keeps it: whatever it showed before, it
// shows its present face, caption, font, press and focus.
TEST_F(ControlsTest, AButtonShowsItsPresentLookWhateverItShowedBefore) {
  auto& b = *buttons[0];
  QPixmap red(40, 10), blue(40, 10);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  b.SetFontName("x1");
  b.SetFontSize(10);
  b.SetCaption("Unit");
  auto shown = [&] { return b.widget()->grab().toImage(); };
  b.SetPicture(red);
  const QImage first = shown();
  struct Change {
    const char* what;
    std::function<void()> change, undo;
  };
  const Change changes[] = {
      {"face", [&] { b.SetPicture(blue); }, [&] { b.SetPicture(red); }},
      {"caption", [&] { b.SetCaption("Units"); }, [&] { b.SetCaption("Unit"); }},
      {"font size", [&] { b.SetFontSize(12); }, [&] { b.SetFontSize(10); }},
      {"bold", [&] { b.SetFontBold(!b.FontBold()); }, [&] { b.SetFontBold(!b.FontBold()); }},
      {"focus", [&] { b.SetFocus(); }, [&] { buttons[1]->SetFocus(); }},
      {"press", [&] { env.Press(b, QPointF(5, 5)); },  // a press takes the focus too
       [&] {
         env.Release(b, QPointF(5, 5));
         buttons[1]->SetFocus();
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    const QImage changed = shown();
    EXPECT_NE(changed, first);
    c.undo();
    EXPECT_EQ(shown(), first);
    c.change();
    EXPECT_EQ(shown(), changed);
    c.undo();
  }
  // The same picture drawn anew is a new face.
  QPainter(&red).fillRect(0, 0, 40, 10, Qt::green);
  b.SetPicture(red);
  EXPECT_NE(shown(), first);
}

// What the window shows of a button once the window is refreshed: the
// picture the window system holds, not a fresh rendering.
QImage ShownOnScreen(platform::Form& form, platform::CommandButton& b) {
  form.Refresh();
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(form.widget()->winId()).toImage();
  return screen.copy(b.widget()->geometry());
}

// The window shows a button's present look after every refresh, the focus
// mark moved by the learner's arrow keys included, whether or not the
// window is the active one (an inactive window gets no focus events).
TEST_F(ControlsTest, TheWindowShowsEachButtonsPresentLookAfterARefresh) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active window" : "inactive window");
    QWidget other;
    if (active) {
      form->widget()->activateWindow();
    } else {
      other.show();
      other.activateWindow();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow() == form->widget(), active);
    auto& a = *buttons[0];
    auto& b = *buttons[1];
    a.SetCaption("Unit");
    b.SetCaption("Unit");
    a.SetFocus();
    const QImage a_focused = ShownOnScreen(*form, a), b_resting = ShownOnScreen(*form, b);
    env.Key(vk::kDown);
    ASSERT_TRUE(b.HasFocus());
    EXPECT_NE(ShownOnScreen(*form, a), a_focused) << "the focus mark left behind";
    EXPECT_NE(ShownOnScreen(*form, b), b_resting) << "the focus mark not shown";
    env.Key(vk::kUp);
    ASSERT_TRUE(a.HasFocus());
    EXPECT_EQ(ShownOnScreen(*form, a), a_focused);
    EXPECT_EQ(ShownOnScreen(*form, b), b_resting);
    // A look changed while another is kept for the same button.
    a.SetCaption("Units");
    EXPECT_NE(ShownOnScreen(*form, a), a_focused);
    a.SetCaption("Unit");
    EXPECT_EQ(ShownOnScreen(*form, a), a_focused);
  }
}

TEST_F(ControlsTest, TextMeasurementIsInTwipsAndGrowsWithTheFont) {
  form->SetFontName("x1");
  form->SetFontSize(12);
  const double a = form->TextWidth("AAAA");
  EXPECT_GT(a, 0);
  EXPECT_NEAR(form->TextWidth("AAAAAAAA"), 2 * a, 30);
  const double h = form->TextHeight("ghAIG");
  EXPECT_NEAR(form->TextHeight("one\rtwo"), 2 * h, 1);
  form->SetFontSize(24);
  EXPECT_GT(form->TextWidth("AAAA"), 1.8 * a);
  // Vietnamese letters are measured as the letters they draw.
  EXPECT_GT(form->TextWidth("\xf0"), 0);
}

TEST_F(ControlsTest, TheCloseRequestWaitsInTheQueueAndCanBeCancelled) {
  bool cancel_next = true;
  int asked = 0;
  form->QueryUnload = [&](bool& cancel) {
    ++asked;
    cancel = cancel_next;
  };
  form->widget()->close();  // the close box
  EXPECT_EQ(asked, 0);      // queued, not answered inside the window system
  env.Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->widget()->isVisible());
  cancel_next = false;
  form->widget()->close();
  EXPECT_THROW(env.Pump(), platform::ProgramEnded);
  EXPECT_EQ(asked, 2);
}

TEST_F(ControlsTest, APictureFileIsDecodedAtTheSizeItIsStretchedTo) {
  // A 400 x 300 picture, left half red and right half blue, stretched over a
  // 200 x 100 image control.
  testsupport::TempDir dir;
  QImage source(400, 300, QImage::Format_RGB32);
  source.fill(Qt::blue);
  QPainter(&source).fillRect(0, 0, 200, 300, Qt::red);
  const QString file = QString::fromStdString(dir.path() + "/picture.png");
  ASSERT_TRUE(source.save(file));
  platform::Image im(*form, "Im1");
  im.SetStretch(true);
  im.SetPictureFile(file);
  im.Move(0, 0, 200 * 15.0, 100 * 15.0);
  im.SetVisible(true);
  // The decoding runs beside the program: wait for the picture to show.
  QImage shown;
  QElapsedTimer waited;
  waited.start();
  do {
    QCoreApplication::processEvents();
    shown = im.widget()->grab().toImage();
  } while (QColor(shown.pixel(20, 50)) != QColor(Qt::red) && waited.elapsed() < 5000);
  ASSERT_EQ(shown.size(), QSize(200, 100));
  EXPECT_EQ(QColor(shown.pixel(20, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(shown.pixel(180, 50)), QColor(Qt::blue));
}

TEST_F(ControlsTest, TheScreenSizeIsInTwipsAndCanBeFixedForTests) {
  platform::screen::SetSizeForTesting(12000, 9000);
  EXPECT_DOUBLE_EQ(platform::screen::Width(), 12000);
  EXPECT_DOUBLE_EQ(platform::screen::Height(), 9000);
  platform::screen::SetSizeForTesting(0, 0);
}

TEST(Colors, SystemColoursPaintWithFixedClassicValues) {
  EXPECT_EQ(platform::ToQColor(0x750000), QColor(0, 0, 0x75));
  EXPECT_EQ(platform::ToQColor(255), QColor(255, 0, 0));
  EXPECT_EQ(platform::ToQColor(static_cast<platform::Color>(0x80000003)), QColor(128, 128, 128));
  EXPECT_EQ(platform::ToQColor(static_cast<platform::Color>(0x80000014)), QColor(255, 255, 255));
}

TEST_F(ControlsTest, TheCurtainLiesOverTheWindowInScreenTwips) {
  platform::CurtainPanel fc1(*form, "FC1");
  fc1.SetBackColor(0x400000);
  fc1.SetAlpha(100);
  fc1.Move(60 + 4 * 15, 300 + 23 * 15, 3000, 6000);
  fc1.Show();
  // Screen twips: the client area starts at (4, 23) px on the screen.
  EXPECT_EQ(fc1.widget()->geometry(), QRect(4, 20, 200, 400));
  EXPECT_TRUE(fc1.widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ControlsTest, ADestroyedControlTakesItsWidgetAlong) {
  auto fc1 = std::make_unique<platform::CurtainPanel>(*form, "FC1");
  fc1->Show();
  QPointer<QWidget> w = fc1->widget();
  ASSERT_TRUE(w);
  fc1.reset();
  EXPECT_TRUE(w.isNull());
  // And the window still paints without it.
  form->Refresh();
}

}  // namespace
