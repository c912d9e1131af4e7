// What the question panes' clicks share: a click on "<Back>" or "<Next>"
// acts on what the pane showed under the pointer when the button went down,
// even when the press itself, or the move that put the pointer there just
// before, redraws the pane (a part or an answer that loses its bold lets the
// text flow back, and the closing line moves up from under the pointer).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exercises/exercise_engine.h"
#include "exercises/kinds_env.h"

namespace {

using kindstest::KindsTest;
using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

// A question whose chosen part or answer, set in bold, pushes a word onto a
// new line, so that the closing line stands one line lower while it is
// bold. Each kind: the pane, the question with n words of padding before
// its marked parts, and what the learner does to set one of them in bold.
struct Kind {
  const char* name;
  int question;  // the kind's question of the fixture, which opens its pane
  RichTextBox& (*pane)();
  Bytes (*text)(int n);
  void (*embolden)(testsupport::ProgramEnv& env, RichTextBox& pane);
};

Bytes Padding(int n) {
  Bytes s;
  for (int k = 0; k < n; ++k) s += "a ";
  return s;
}

// The pane offset of the first occurrence of `what`.
int At(const RichTextBox& pane, const Bytes& what) { return static_cast<int>(pane.Text().find(what)); }

const Kind kKinds[] = {
    {"find the error", kindstest::kFindError, []() -> RichTextBox& { return lumeran::E().Rsai; },
     [](int n) {
       return "212" + Padding(n) + "We*go_to*the_school*by_bus*every single day_.\r+A\r";
     },
     // A click at the end of the last part, far right on its line: wrong,
     // so the part turns blue and bold.
     [](testsupport::ProgramEnv& env, RichTextBox& pane) { env.ClickChar(pane, At(pane, "single day") + 8); }},
    {"fill-in", kindstest::kTwoBlanks, []() -> RichTextBox& { return lumeran::E().RDT; },
     [](int n) { return "413" + Padding(n) + "We *see_ it *every single day_."; },
     // Enter grades and shows the answers; a click at the end of the second
     // blank, far right on its line, sets its answer in bold.
     [](testsupport::ProgramEnv& env, RichTextBox& pane) {
       env.Key(vk::kReturn, 13);
       env.ClickChar(pane, G().Blanks[2].End - 2);
     }},
};

// Each kind, clicked with the pointer already resting there and with the
// pointer put there just before.
std::vector<std::pair<const Kind&, bool>> Cases() {
  std::vector<std::pair<const Kind&, bool>> out;
  for (const Kind& k : kKinds)
    for (const bool move_first : {false, true}) out.emplace_back(k, move_first);
  return out;
}

class QuestionClicksTest : public KindsTest,
                           public ::testing::WithParamInterface<testsupport::ScreenSize> {
 protected:
  void SetUp() override { SetUpOnScreen(GetParam().w, GetParam().h); }

  // The closing line's visual line.
  static int NextLine(const RichTextBox& pane) { return pane.GetLineFromChar(G().NextStart); }

  // Asks the kind's question with as much padding as puts its bold part on
  // a full last line; returns whether the bold moved the closing line down.
  bool AskWithBoldThatWraps(const Kind& k) {
    RichTextBox& pane = k.pane();
    for (int n = 0; n <= 120; ++n) {
      AskText(k.text(n));
      if (!pane.Visible()) return false;
      const int plain = NextLine(pane);
      k.embolden(env(), pane);
      if (!G().HighlightedText.empty() && NextLine(pane) > plain) return true;
    }
    return false;
  }

  // The pointer put on the character at pos as the pane shows it now, and
  // the left button pressed and released there at once. Putting the pointer
  // there raises a MouseMove, whose steps may take the bold away (the
  // pointer leaves the square around the click that set it) before the
  // press is handled; the learner pressed on what the pane showed.
  void ClickAsShown(RichTextBox& pane, int pos, bool move_first) {
    const QPointF px = pane.CharToPixel(pos);
    if (move_first) {
      env().Move(pane, px);
      // The move's own steps took the bold away: the pane now shows the
      // closing line a line higher, which the learner had no time to see.
      ASSERT_TRUE(G().HighlightedText.empty());
      ASSERT_NE(pane.PixelToChar(px), pos);
    }
    env().rt().InjectMouse(platform::InputEvent::Type::kMouseDown, &pane, px, platform::kLeftButton);
    env().rt().InjectMouse(platform::InputEvent::Type::kMouseUp, &pane, px, platform::kLeftButton);
    env().Pump();
  }
};

TEST_P(QuestionClicksTest, NextActsOnWhatWasUnderThePointerAtThePress) {
  for (const auto& [k, move_first] : Cases()) {
    SCOPED_TRACE(std::string(k.name) + (move_first ? ", the pointer moved there" : ""));
    Ask(k.question);
    ASSERT_TRUE(AskWithBoldThatWraps(k)) << "no padding put the bold answer on a full line";
    RichTextBox& pane = k.pane();
    // The question is the exercise's only one: <Next> ends the exercise.
    ClickAsShown(pane, G().NextStart + 2, move_first);
    EXPECT_FALSE(pane.Visible());
    EXPECT_TRUE(e().RN1.HasFocus());
  }
}

TEST_P(QuestionClicksTest, BackActsOnWhatWasUnderThePointerAtThePress) {
  for (const auto& [k, move_first] : Cases()) {
    SCOPED_TRACE(std::string(k.name) + (move_first ? ", the pointer moved there" : ""));
    Ask(k.question);
    ASSERT_TRUE(AskWithBoldThatWraps(k)) << "no padding put the bold answer on a full line";
    RichTextBox& pane = k.pane();
    const Bytes before = pane.Text();
    // The first <Back> since the last <Next> shows the same question afresh:
    // as read from the store, ungraded.
    G().AnswerState = -1;
    ClickAsShown(pane, G().BackStart + 2, move_first);
    EXPECT_TRUE(pane.Visible());
    EXPECT_EQ(G().NavDir, 3);
    EXPECT_EQ(G().AnswerState, 0);
    EXPECT_NE(pane.Text(), before) << "the fixture's question replaced the padded one";
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, QuestionClicksTest,
                         ::testing::Values(testsupport::ScreenSize{800, 600}, testsupport::ScreenSize{1024, 768}));

}  // namespace
