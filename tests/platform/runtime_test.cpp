// The execution model: queued input, blocking waits with a live key table,
// simulated keys and clicks after the current handler, the pointer, message
// boxes and the end of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "support/platform_env.h"

using platform::Bytes;
using platform::RichTextBox;
namespace vk = platform::vk;

namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = env.MakeMainForm();
    pane = RichTextBox::Create(*form, "R2");
    pane->SetFontName("x1");
    pane->SetFontSize(12);
    pane->Move(1500, 1500, 9000, 6000);
    pane->SetVisible(true);
  }
  void TearDown() override {
    pane.reset();
    form.reset();
  }
  testsupport::PlatformEnv env;
  std::unique_ptr<platform::Form> form;
  std::unique_ptr<RichTextBox> pane;
};

TEST_F(RuntimeTest, InputDuringABlockingWaitIsDeliveredAfterItInOrderWhileTheKeyTableStaysLive) {
  pane->SetFocus();
  std::vector<int> delivered;
  pane->KeyDown = [&](int& code, int) { delivered.push_back(code); };
  auto& rt = env.rt();
  // The learner presses Esc 40 ms into a 100 ms wait and Down at 60 ms.
  env.clock().At(40, [&] { rt.InjectKey(vk::kEscape, true, 27); });
  env.clock().At(50, [&] { rt.InjectKey(vk::kEscape, false); });
  env.clock().At(60, [&] { rt.InjectKey(vk::kDown, true); });
  int seen_during_wait = 0;
  env.clock().At(70, [&] { seen_during_wait = platform::GetAsyncKeyState(vk::kEscape); });
  platform::Sleep(100);
  EXPECT_EQ(env.clock().NowMs(), 100);
  EXPECT_TRUE(delivered.empty());           // nothing dispatched during the wait
  EXPECT_NE(seen_during_wait, 0);           // but the press was seen by a poll
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kEscape), 0);  // the poll cleared it
  EXPECT_NE(platform::GetAsyncKeyState(vk::kDown), 0);    // still down
  platform::DoEvents();
  EXPECT_EQ(delivered, (std::vector<int>{vk::kEscape, vk::kDown}));
}

// A press answered outside the event procedures (Esc over a timed message)
// reaches none of them: neither the press, nor its repeats, nor its release,
// whether they wait in the queue already or come while the key is held, as
// the window system reports them (a repeat is a release and a press at one
// time, now and then not flagged as a repeat). The next press is the
// learner's again, and other keys keep their place.
TEST_F(RuntimeTest, APressTakenOutsideTheEventProceduresReachesNoneOfThemWithItsRepeatsAndRelease) {
  pane->SetFocus();
  std::vector<std::string> delivered;
  pane->KeyDown = [&](int& code, int) { delivered.push_back("down " + std::to_string(code)); };
  pane->KeyUp = [&](int& code, int) { delivered.push_back("up " + std::to_string(code)); };
  struct Key {
    bool down;
    Qt::Key key;
    bool repeat;
    unsigned long long time;
  };
  struct Case {
    const char* name;
    std::vector<Key> before;  // taken in before the press is answered
    std::vector<Key> after;   // taken in afterwards
    bool taken;
    std::vector<std::string> delivered;
  };
  const Key esc_down{true, Qt::Key_Escape, false, 1000};
  const Case cases[] = {
      {"let go before the answer",
       {{true, Qt::Key_Down, false, 900}, esc_down, {false, Qt::Key_Escape, false, 1080}, {false, Qt::Key_Down, false, 1090}},
       {},
       true,
       {"down 40", "up 40"}},
      {"held: repeats, one pair unflagged, the release, then a new press",
       {esc_down},
       {{false, Qt::Key_Escape, true, 1500},
        {true, Qt::Key_Escape, true, 1500},
        {false, Qt::Key_Escape, false, 1540},
        {true, Qt::Key_Escape, false, 1540},
        {false, Qt::Key_Escape, true, 1580},
        {true, Qt::Key_Escape, true, 1580},
        {false, Qt::Key_Escape, false, 1700},
        {true, Qt::Key_Escape, false, 2000},
        {false, Qt::Key_Escape, false, 2050}},
       true,
       {"down 27", "up 27"}},
      {"no press of the key waiting",
       {{true, Qt::Key_Down, false, 900}, {false, Qt::Key_Down, false, 950}},
       {{true, Qt::Key_Escape, false, 1000}, {false, Qt::Key_Escape, false, 1050}},
       false,
       {"down 40", "up 40", "down 27", "up 27"}},
  };
  auto send = [this](const Key& k) {
    QKeyEvent e(k.down ? QEvent::KeyPress : QEvent::KeyRelease, k.key, Qt::NoModifier,
                k.key == Qt::Key_Escape ? QString(QChar(27)) : QString(), k.repeat);
    e.setTimestamp(k.time);
    QCoreApplication::sendEvent(pane->widget(), &e);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delivered.clear();
    platform::GetAsyncKeyState(vk::kEscape);
    for (const Key& k : c.before) send(k);
    EXPECT_EQ(env.rt().TakeKeyPress(vk::kEscape), c.taken);
    EXPECT_EQ(platform::GetAsyncKeyState(vk::kEscape) & 1, 0) << "a poll sees no press before the next one";
    for (const Key& k : c.after) send(k);
    env.Pump();
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_FALSE(env.rt().keys().IsDown(vk::kEscape));
  }
}

TEST_F(RuntimeTest, APauseThatInputCutsShortEndsAtAKeyPressOrTheCloseRequestNotAtAReleaseOrAMove) {
  pane->SetFocus();
  std::vector<int> delivered;
  pane->KeyDown = [&](int& code, int) { delivered.push_back(code); };
  auto& rt = env.rt();
  auto press = [&rt] { rt.InjectKey('B', true, 'b'); };
  auto release = [&rt] { rt.InjectKey('A', false); };
  auto move = [this, &rt] { rt.InjectMouse(platform::InputEvent::Type::kMouseMove, pane.get(), {10, 10}, 0); };
  auto close = [this] { form->widget()->close(); };
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::function<void()>>> input;  // at ms into the pause
    std::int64_t lasts;
  };
  const Case cases[] = {
      {"nothing", {}, 500},
      {"a release and a move, then a press", {{10, release}, {20, move}, {30, press}}, 30},
      {"the close request", {{40, close}}, 40},
      {"a press already waiting", {{0, press}}, 0},
  };
  form->QueryUnload = [](bool& cancel) { cancel = true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.Pump();
    delivered.clear();
    const std::int64_t start = env.clock().NowMs();
    for (const auto& [at, fn] : c.input) {
      if (at == 0) {
        fn();
      } else {
        env.clock().At(start + at, fn);
      }
    }
    EXPECT_EQ(rt.InputWaiting(), c.lasts == 0);
    rt.SleepUnlessInput(500);
    EXPECT_EQ(env.clock().NowMs() - start, c.lasts);
    EXPECT_TRUE(delivered.empty()) << "nothing is dispatched during the pause";
    EXPECT_EQ(rt.InputWaiting(), c.lasts < 500);
  }
  env.Pump();
  EXPECT_EQ(delivered, std::vector<int>{'B'});
  EXPECT_FALSE(rt.InputWaiting());
}

TEST_F(RuntimeTest, TheKeyTableReportsAPressOnceAfterTheKeyWasReleased) {
  auto& rt = env.rt();
  rt.InjectKey(vk::kLeft, true);
  rt.InjectKey(vk::kLeft, false);
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kLeft), 1);  // pressed since the last query
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kLeft), 0);
  rt.InjectKey(vk::kUp, true);
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kUp), 0x8001);
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kUp), 0x8000);
}

TEST_F(RuntimeTest, SimulatedKeysArriveAfterTheCurrentKeyAndItsDefaultAction) {
  pane->SetText("line one\rline two\rline three");
  pane->SetFocus();
  pane->SetSelStart(12);
  std::vector<std::string> trace;
  pane->KeyDown = [&](int& code, int shift) {
    trace.push_back("down " + std::to_string(code) + " caret " + std::to_string(pane->SelStart()) + " shift " +
                    std::to_string(shift));
    if (code == vk::kDown) {
      // Select the caret's line: Home, Shift+End, as the list pane does.
      platform::keybd_event(vk::kHome, false);
      platform::keybd_event(vk::kHome, true);
      platform::keybd_event(vk::kShift, false);
      platform::keybd_event(vk::kEnd, false);
      platform::keybd_event(vk::kShift, true);
      platform::keybd_event(vk::kEnd, true);
    }
  };
  env.Key(vk::kDown);
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace[0], "down 40 caret 12 shift 0");
  // The arrow moved the caret to the third line before Home arrived.
  EXPECT_EQ(trace[1], "down 36 caret 21 shift 0");
  EXPECT_EQ(trace[3], "down 35 caret 18 shift 1");
  EXPECT_EQ(pane->SelText(), "line three");
}

TEST_F(RuntimeTest, KeysRepeatedByHoldingThemGiveOneKeyUp) {
  pane->SetFocus();
  int downs = 0, ups = 0;
  pane->KeyDown = [&](int&, int) { ++downs; };
  pane->KeyUp = [&](int&, int) { ++ups; };
  auto& rt = env.rt();
  rt.InjectKey(vk::kSpace, true, 32);
  rt.InjectKey(vk::kSpace, true, 32, true);
  rt.InjectKey(vk::kSpace, true, 32, true);
  rt.InjectKey(vk::kSpace, false);
  env.Pump();
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(ups, 1);
}

TEST_F(RuntimeTest, ASimulatedLeftClickMovesTheCaretFirstAndRunsInItsOwnHandler) {
  pane->SetText("alpha beta gamma");
  pane->SetSelStart(0);
  std::vector<std::string> trace;
  bool pending = false;
  pane->MouseUp = [&](int button, int, double, double) {
    trace.push_back("up " + std::to_string(button) + " caret " + std::to_string(pane->SelStart()) +
                    (pending ? " pending" : ""));
    if (button == platform::kRightButton) {
      pending = true;
      platform::mouse_event(2 | 4);  // the right click becomes a left click here
      trace.push_back("handler returned");
    } else {
      pending = false;
    }
  };
  // Put the pointer over "gamma" and right-click.
  const QPointF at = pane->CharToPixel(12);
  env.rt().InjectMouse(platform::InputEvent::Type::kMouseMove, pane.get(), at, 0);
  env.Pump();
  env.rt().InjectMouse(platform::InputEvent::Type::kMouseDown, pane.get(), at, platform::kRightButton);
  env.rt().InjectMouse(platform::InputEvent::Type::kMouseUp, pane.get(), at, platform::kRightButton);
  env.Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"up 2 caret 0", "handler returned", "up 1 caret 12 pending"}));
}

TEST_F(RuntimeTest, SetCursorPosMovesThePointerAndRaisesAMoveOverTheControlThere) {
  int moves = 0;
  double mx = -1, my = -1;
  pane->MouseMove = [&](int, int, double x, double y) {
    ++moves;
    mx = x;
    my = y;
  };
  // The pane's corner lies at client (100, 100) px, program (104, 123).
  platform::SetCursorPos(114, 143);
  env.Pump();
  EXPECT_EQ(moves, 1);
  EXPECT_DOUBLE_EQ(mx, 150);
  EXPECT_DOUBLE_EQ(my, 300);
  EXPECT_EQ(env.rt().PointerPos(), QPointF(114, 143));
  platform::SetCursorPos(114, 143);  // no motion, no event
  env.Pump();
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(env.rt().CursorHistory().size(), 2u);
  EXPECT_EQ(env.rt().ControlAt(QPointF(2, 2)), nullptr);  // outside the client area
  EXPECT_EQ(env.rt().ControlAt(QPointF(10, 30)), form.get());
}

// As the X11 window system does: the move a warp raises is reported on the
// next pass through the window system, to the control under the pointer by
// then; input taken in later comes after it, clicks the program simulated
// right after the warp come before it, and warps between two passes give one
// move.
TEST_F(RuntimeTest, AWarpsMoveReachesWhatLiesUnderThePointerWhenTheWindowSystemNextRuns) {
  std::vector<std::string> trace;
  auto bar = RichTextBox::Create(*form, "RDOS");
  bar->Move(0, 0, 6000, 900);
  bar->MouseMove = [&](int, int, double, double) { trace.push_back("bar move"); };
  bar->MouseUp = [&](int b, int, double, double) { trace.push_back("bar up " + std::to_string(b)); };
  pane->MouseMove = [&](int, int, double, double) { trace.push_back("pane move"); };
  pane->KeyDown = [&](int& code, int) {
    trace.push_back("key " + std::to_string(code));
    if (code == 'A') {
      // The handler puts the pointer where the bar is still hidden, then
      // shows the bar.
      platform::SetCursorPos(50, 50);
      bar->SetVisible(true);
    }
  };
  pane->SetFocus();
  env.rt().InjectKey('A', true);
  env.Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"key 65", "bar move"}));

  // Moved again during a wait: reported when the wait lets the window
  // system run, before the key pressed after it.
  trace.clear();
  pane->KeyDown = [&](int& code, int) {
    trace.push_back("key " + std::to_string(code));
    if (code == 'B') {
      platform::SetCursorPos(40, 40);
      platform::Sleep(10);
      platform::SetCursorPos(30, 30);
      platform::mouse_event(8 | 16);
      platform::SetCursorPos(45, 45);
    }
  };
  env.rt().InjectKey('B', true);
  env.Pump();
  env.rt().InjectKey('C', true);
  env.Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"key 66", "bar move", "bar up 2", "bar move", "key 67"}));
}

TEST_F(RuntimeTest, MovesThatArriveTogetherCoalesce) {
  int moves = 0;
  pane->MouseMove = [&](int, int, double, double) { ++moves; };
  auto& rt = env.rt();
  for (int i = 0; i < 5; ++i) rt.InjectMouse(platform::InputEvent::Type::kMouseMove, pane.get(), QPointF(10 + i, 10), 0);
  rt.InjectMouse(platform::InputEvent::Type::kMouseDown, pane.get(), QPointF(20, 10), platform::kLeftButton);
  rt.InjectMouse(platform::InputEvent::Type::kMouseMove, pane.get(), QPointF(30, 10), 0);
  env.Pump();
  EXPECT_EQ(moves, 2);
}

TEST_F(RuntimeTest, DoEventsDispatchesReentrantly) {
  pane->SetFocus();
  std::vector<std::string> trace;
  pane->KeyDown = [&](int& code, int) {
    trace.push_back("enter " + std::to_string(code));
    if (code == 'A') platform::DoEvents();  // a long loop that yields
    trace.push_back("leave " + std::to_string(code));
  };
  auto& rt = env.rt();
  rt.InjectKey('A', true);
  rt.InjectKey('B', true);
  env.Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"enter 65", "enter 66", "leave 66", "leave 65"}));
}

TEST_F(RuntimeTest, AReleaseWhosePaneWasHiddenGoesToTheControlUnderThePointer) {
  auto popup = RichTextBox::Create(*form, "RHD");
  popup->Move(1500, 1500, 3000, 3000);
  popup->SetVisible(true);
  form->SetStackingOrder({popup.get(), pane.get()});
  std::vector<std::string> trace;
  popup->MouseDown = [&](int b, int, double, double) {
    trace.push_back("popup down");
    if (b == platform::kRightButton) popup->SetVisible(false);
  };
  popup->MouseUp = [&](int, int, double, double) { trace.push_back("popup up"); };
  pane->MouseUp = [&](int b, int, double, double) { trace.push_back("pane up " + std::to_string(b)); };
  auto& rt = env.rt();
  rt.InjectMouse(platform::InputEvent::Type::kMouseDown, popup.get(), QPointF(20, 20), platform::kRightButton);
  rt.InjectMouse(platform::InputEvent::Type::kMouseUp, popup.get(), QPointF(20, 20), platform::kRightButton);
  env.Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"popup down", "pane up 2"}));
}

TEST_F(RuntimeTest, MessageBoxesBlockDispatchAndReturnTheAnswer) {
  env.dialogs().answers = {7, 6};
  EXPECT_EQ(platform::MsgBox("Do you want to quit?", 36, "LUMERAN 2.4"), 7);
  EXPECT_EQ(platform::MsgBox("Xoa tu vung  3 khong?", 292, "LUMERAN 2.4"), 6);
  ASSERT_EQ(env.dialogs().calls.size(), 2u);
  EXPECT_EQ(env.dialogs().calls[0].prompt, "Do you want to quit?");
  EXPECT_EQ(env.dialogs().calls[1].flags, 292);
}

TEST_F(RuntimeTest, EndClosesEveryOpenFileFromAnyDepth) {
  testsupport::TempDir dir;
  auto& file = env.rt().files().Open(1, dir.ProgramPath("data.Kcu"), 4);
  file.PutLong(6, 3);
  pane->SetFocus();
  pane->KeyDown = [](int&, int) { platform::End(); };
  env.rt().InjectKey(vk::kEscape, true, 27);
  try {
    env.Pump();
    FAIL() << "the program did not end";
  } catch (const platform::ProgramEnded& e) {
    EXPECT_EQ(e.status(), 0);
  }
  EXPECT_FALSE(env.rt().files().IsOpen(1));
  EXPECT_EQ(dir.Read("data.Kcu").size(), 24u);
}

TEST_F(RuntimeTest, LosingTheWindowReleasesTheKeysItBelievedDown) {
  pane->SetFocus();
  std::vector<int> shifts;
  pane->KeyDown = [&](int& code, int shift) {
    if (code == vk::kControl) shifts.push_back(shift);
  };
  auto& rt = env.rt();
  rt.InjectKey(vk::kMenu, true);  // Alt+Tab: the Alt release goes elsewhere
  rt.InjectKey(vk::kLeft, true);
  env.Pump();
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(form->widget(), &deactivate);
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kMenu) & 0x8000, 0);
  EXPECT_EQ(platform::GetAsyncKeyState(vk::kLeft) & 0x8000, 0);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(form->widget(), &activate);
  rt.InjectKey(vk::kControl, true);
  env.Pump();
  EXPECT_EQ(shifts, std::vector<int>{platform::kCtrlMask});
}

// The real program's path: the Qt event loop drains the queue, and repaints,
// waits and yields inside a handler never run another event procedure.
class LoopDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = env.MakeMainForm();
    pane = RichTextBox::Create(*form, "R2");
    pane->Move(1500, 1500, 9000, 6000);
    pane->SetVisible(true);
    pane->SetFocus();
    pane->KeyDown = [this](int& code, int) {
      trace.push_back("down " + std::to_string(code));
      if (on_key) on_key(code);
      trace.push_back("returned " + std::to_string(code));
    };
    pane->KeyPress = [this](int& ascii) { trace.push_back("press " + std::to_string(ascii)); };
    pane->KeyUp = [this](int& code, int) { trace.push_back("up " + std::to_string(code)); };
    pane->MouseMove = [this](int, int, double x, double y) {
      trace.push_back("move " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
  }
  void TearDown() override {
    pane.reset();
    form.reset();
  }
  // The top-level loop, until nothing is left to do.
  void RunLoop() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  // A key event as the window system delivers it to the pane.
  void PostRealKey(Qt::Key key, const QString& text) {
    QCoreApplication::postEvent(pane->widget(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  }
  void PostRealMove(QPointF local) {
    QWidget* w = pane->widget();
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton,
                                                   Qt::NoButton, Qt::NoModifier));
  }

  testsupport::PlatformEnv env{true};
  std::unique_ptr<platform::Form> form;
  std::unique_ptr<RichTextBox> pane;
  std::vector<std::string> trace;
  std::function<void(int)> on_key;
};

TEST_F(LoopDispatchTest, SimulatedKeysPostedBeforeARepaintArriveAfterTheHandler) {
  on_key = [this](int code) {
    if (code != 'A') return;
    platform::keybd_event(vk::kHome, false);
    platform::keybd_event(vk::kHome, true);
    form->Refresh();
  };
  env.rt().InjectKey('A', true, 'a');
  RunLoop();
  EXPECT_EQ(trace, (std::vector<std::string>{"down 65", "returned 65", "press 97", "down 36", "returned 36", "up 36"}));
}

TEST_F(LoopDispatchTest, RealInputDuringARepaintOrAWaitIsDeliveredAfterTheHandlerMovesCoalesced) {
  on_key = [this](int code) {
    if (code != 'A') return;
    PostRealKey(Qt::Key_B, "b");
    for (int i = 0; i < 3; ++i) form->Refresh();  // a loop that repaints as it goes
    env.clock().At(env.clock().NowMs() + 10, [this] { PostRealMove(QPointF(10, 10)); });
    env.clock().At(env.clock().NowMs() + 20, [this] { PostRealMove(QPointF(20, 30)); });
    platform::Sleep(50);
  };
  env.rt().InjectKey('A', true, 'a');
  RunLoop();
  EXPECT_EQ(trace, (std::vector<std::string>{"down 65", "returned 65", "press 97", "down 66", "returned 66",
                                             "press 98", "move 300,450"}));
}

TEST_F(LoopDispatchTest, TheCloseBoxIsAnsweredAfterTheHandlerNotInsideItsWait) {
  form->QueryUnload = [this](bool& cancel) {
    trace.push_back("asked to close");
    cancel = true;
  };
  on_key = [this](int code) {
    if (code != 'A') return;
    env.clock().At(env.clock().NowMs() + 10, [this] { form->widget()->close(); });
    platform::Sleep(100);
  };
  env.rt().InjectKey('A', true, 'a');
  RunLoop();
  EXPECT_EQ(trace, (std::vector<std::string>{"down 65", "returned 65", "press 97", "asked to close"}));
  EXPECT_TRUE(form->widget()->isVisible());
}

TEST_F(LoopDispatchTest, AYieldDispatchesReentrantly) {
  on_key = [](int code) {
    if (code == 'A') platform::DoEvents();
  };
  env.rt().InjectKey('A', true, 'a');
  env.rt().InjectKey('B', true, 'b');
  RunLoop();
  EXPECT_EQ(trace, (std::vector<std::string>{"down 65", "down 66", "returned 66", "press 98", "returned 65",
                                             "press 97"}));
}

TEST(RealPointer, IsPutInScreenPixelsEvenBeforeTheWindowExists) {
  platform::Runtime::Options o;
  o.testing = true;
  o.real_pointer = true;
  platform::Runtime rt(o, std::make_unique<platform::VirtualClock>());
  QCursor::setPos(300, 200);
  platform::SetCursorPos(0, 0);
  EXPECT_EQ(QCursor::pos(), QPoint(0, 0));
}

// Waits on the real clock and the real event loop, a window shown and a
// pane focused; a key reaches the pane 5 ms into the wait.
class FrameWait : public ::testing::Test {
 protected:
  static platform::Runtime::Options Testing() {
    platform::Runtime::Options o;
    o.testing = true;
    return o;
  }
  void SetUp() override {
    form.Move(0, 0, 600 * 15.0, 400 * 15.0);
    rt.SetMainForm(&form);
    form.Show();
    pane = RichTextBox::Create(form, "R2");
    pane->Move(150, 150, 3000, 3000);
    pane->SetVisible(true);
    pane->SetFocus();
    QTimer::singleShot(5, [this] {
      QCoreApplication::postEvent(pane->widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    });
  }
  void TearDown() override { pane.reset(); }

  platform::Runtime rt{Testing(), std::make_unique<platform::RealClock>()};
  platform::Form form{"E"};
  std::unique_ptr<RichTextBox> pane;
};

TEST_F(FrameWait, WaitsOnTheRealEventLoopAndDispatchesWhatArrivesMeanwhile) {
  std::int64_t seen_at = -1;
  pane->KeyDown = [&](int&, int) { seen_at = rt.clock().NowMs(); };
  const std::int64_t start = rt.clock().NowMs();
  rt.DoEventsFor(400);  // long enough for the key to come even on a busy machine
  const std::int64_t end = rt.clock().NowMs();
  EXPECT_GE(end - start, 400);
  ASSERT_GE(seen_at, 0);
  EXPECT_LT(seen_at, end);  // delivered during the wait, not after it
}

TEST_F(FrameWait, APauseOnTheRealEventLoopEndsWhenAKeyArrivesAndRunsNoHandler) {
  bool seen = false;
  pane->KeyDown = [&](int&, int) { seen = true; };
  const std::int64_t start = rt.clock().NowMs();
  rt.SleepUnlessInput(20000);
  // Well before the end, even on a busy machine.
  EXPECT_LT(rt.clock().NowMs() - start, 10000);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(rt.InputWaiting());
  rt.DispatchPending();
  EXPECT_TRUE(seen);
}

TEST(KeyCodes, QtKeysMapToTheVirtualKeysTheProgramNames) {
  struct Case {
    int qt;
    bool keypad;
    int vk;
  };
  const Case cases[] = {{Qt::Key_A, false, 65},        {Qt::Key_Z, false, 90},      {Qt::Key_0, false, 48},
                        {Qt::Key_5, true, 101},        {Qt::Key_Return, false, 13}, {Qt::Key_Enter, true, 13},
                        {Qt::Key_Escape, false, 27},   {Qt::Key_Backspace, false, 8}, {Qt::Key_Space, false, 32},
                        {Qt::Key_PageUp, false, 33},   {Qt::Key_End, false, 35},    {Qt::Key_Left, false, 37},
                        {Qt::Key_Down, false, 40},     {Qt::Key_Delete, false, 46}, {Qt::Key_F2, false, 113},
                        {Qt::Key_F6, false, 117},      {Qt::Key_F9, false, 120},    {Qt::Key_Control, false, 17},
                        {Qt::Key_Shift, false, 16},    {Qt::Key_Tab, false, 9}};
  for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyFromQt(c.qt, c.keypad), c.vk) << c.qt;
  for (int v : {8, 9, 13, 16, 17, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 46, 113, 117, 120})
    EXPECT_EQ(platform::VirtualKeyFromQt(platform::QtKeyFromVirtualKey(v), false), v);
}

}  // namespace
