// The hint box on the whole sample content, as a learner meets it: every
// blank, option and part of every question right-clicked (blanks once the
// question is graded, when their own hints show), and the general hint from
// the question's text, on the three screen sizes the tutor is laid out for.
// Each box, with its red frame, stays inside the window; it covers none of
// the question whenever the window has free room for it above or below the
// question, and otherwise leaves the clicked blank, option or part and the
// "<Back>    <Next>" line in view whenever there is room for that.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "hint_geometry.h"
#include "main_window/form_e.h"
#include "support/program_env.h"
#include "support/sample_folder.h"

namespace {

using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

class HintBoxOnTheSampleTest : public ::testing::TestWithParam<hintgeometry::Screen> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    testsupport::CopySampleFolder(env_->dir().path());
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().But(10).Click();
    env_->Pump();
    // Nothing here looks at the picture: without painting, each question
    // shows in a fraction of the time (every pane opened repaints the whole
    // window), and every pane still lays its text out.
    E().widget()->setUpdatesEnabled(false);
    G().QList[1] = 1;
    G().QCount = 1;
    lumeran::StartExercise();
    env_->Pump();
  }

  // Question q on show in a running unit exercise, as a <Back> right after
  // a <Next> shows a question afresh.
  void Show(int q) {
    G().QList[1] = static_cast<std::int16_t>(q);
    G().QPos = 1;
    G().NavDir = 1;
    lumeran::ShowQuestion();
    env_->Pump();
  }

  // A right click on character `at` of the pane shows the hint of what
  // stands there, characters first to last.
  void RightClick(RichTextBox& pane, int at, int first, int last, const std::string& what) {
    env_->ClickChar(pane, at, platform::kRightButton);
    if (!E().RHDBT.Visible()) return;
    ++shown_;
    const std::string fault = hintgeometry::Faults(pane, first, last);
    if (fault.empty()) return;
    if (++faulty_ <= 20) ADD_FAILURE() << "question " << G().QList[1] << ", " << what << ": the hint box" << fault;
  }

  // The general hint, from the first character of the question's own text.
  void GeneralHint(RichTextBox& pane) {
    const auto at = G().CodeMask.find('@', G().QHeading.size() + 1);
    if (at == Bytes::npos) return;
    const int c = static_cast<int>(at);
    RightClick(pane, c, c, c, "the question's text");
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
  int faulty_ = 0;
  int shown_ = 0;
};

TEST_P(HintBoxOnTheSampleTest, EveryHintStaysInTheWindowClearOfWhatWasClicked) {
  const int total = G().QTotal;
  ASSERT_GT(total, 1000);
  int items = 0;
  for (int q = 1; q <= total; ++q) {
    Show(q);
    const int kind = G().QType;
    if (kind == 1) {
      RichTextBox& pane = E().RABCD;
      const Bytes mask = G().CodeMask;
      // Each option: its label ("0", "9" for the right one) and its text, up
      // to the line's end ("5").
      for (std::size_t i = 0; i < mask.size(); ++i) {
        if ((mask[i] != '0' && mask[i] != '9') || (i > 0 && mask[i - 1] == mask[i])) continue;
        std::size_t end = i;
        while (end + 1 < mask.size() && mask[end + 1] != '5') ++end;
        ++items;
        RightClick(pane, static_cast<int>(i), static_cast<int>(i), static_cast<int>(end),
                   "the option at " + std::to_string(i));
      }
      GeneralHint(pane);
    } else if (kind == 2 || kind == 4 || kind == 5) {
      RichTextBox& pane = kind == 2 ? E().Rsai : E().RDT;
      // A blank's own hint shows once the question is graded.
      if (kind != 2) env_->Key(vk::kReturn, 13);
      for (int k = 1; k <= G().BlankCount; ++k) {
        const lumeran::BlankRec b = G().Blanks[static_cast<std::size_t>(k)];
        ++items;
        RightClick(pane, (b.Start + b.End) / 2 - 1, b.Start - 1, b.End - 1,
                   (kind == 2 ? "part " : "blank ") + std::to_string(k));
      }
      GeneralHint(pane);
    } else if (kind == 3) {
      lumeran::HideQuestionPane(E().Rxep);  // word order shows no hint box
    }
  }
  // Every item has a hint of its own or the general one, and every question
  // text the general one.
  EXPECT_GT(shown_, items);
  EXPECT_EQ(faulty_, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HintBoxOnTheSampleTest, hintgeometry::kScreens, hintgeometry::ScreenName);

}  // namespace
