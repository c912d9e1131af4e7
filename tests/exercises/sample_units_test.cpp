// Unit exercises of the sample content answered right throughout, as a
// learner answers them: fill-ins typed and graded with Enter, options
// clicked, word-order lines carried word by word with right clicks (or left
// as they come when their words cannot be out of order), each question left
// with Enter or <Next>. Every question then scores once and the exercise
// ends with full marks in the caption, on each designed screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "lessons/word_order.h"
#include "main_window/form_e.h"
#include "platform/vbrt.h"
#include "support/program_env.h"
#include "support/sample_folder.h"

namespace {

using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
using testsupport::ScreenSize;
namespace vk = platform::vk;

class SampleUnitsTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    testsupport::CopySampleFolder(env_->dir().path());
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
  }

  testsupport::ProgramEnv& env() { return *env_; }
  void Type(int key_code, int ascii = -1) { env().Key(key_code, ascii); }

  // The unit's button, then Enter on the first line of its list.
  void OpenFirstExercise(int unit) {
    E().But(unit + 9).Click();
    env().Pump();
    ASSERT_TRUE(E().RN1.HasFocus());
    E().RN1.SetSelStart(2);
    Type(vk::kReturn, 13);
    env().Pump();
    ASSERT_EQ(G().CurItem, 1);
  }

  // Types each blank's first answer: the caret waits in the first blank,
  // Right moves it over the text between the blanks.
  void FillInRight() {
    const Bytes mask = G().CodeMask;
    RichTextBox& pane = E().RDT;
    bool first = true;
    for (std::size_t star = mask.find('*'); star != Bytes::npos; star = mask.find('*', star + 1)) {
      const std::size_t end = mask.find('_', star);
      ASSERT_NE(end, Bytes::npos);
      const Bytes answer = platform::Split(mask.substr(star + 1, end - star - 1), '\\').front();
      const int typing_at = static_cast<int>(star) + 1;
      if (first) {
        ASSERT_EQ(pane.SelStart(), typing_at) << "the caret waits in the first blank";
      }
      for (int moves = typing_at - pane.SelStart(); moves > 0; --moves) Type(vk::kRight);
      ASSERT_EQ(pane.SelStart(), typing_at);
      for (const char c : answer) {
        const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c == ' ' ? vk::kSpace : c == '\'' ? 0xDE : c;
        Type(code, static_cast<unsigned char>(c));
      }
      first = false;
    }
    Type(vk::kReturn, 13);
  }

  // Right clicks on the next word of the sentence after the blue beginning
  // until the line is right.
  void CarryWordsHome() {
    const auto& v = lumeran::WordOrder();
    for (int moves = 0; moves < 30 && v.XTPrefixLen < static_cast<int>(v.XTLine.size()); ++moves) {
      const Bytes rest = v.XTAnswer.substr(static_cast<std::size_t>(v.XTPrefixLen));
      const Bytes word = platform::Split(rest, ' ').front();
      const std::size_t at = (" " + v.XTLine).find(" " + word + " ", static_cast<std::size_t>(v.XTPrefixLen));
      ASSERT_NE(at, Bytes::npos) << word << " on " << v.XTLine;
      env().ClickChar(E().Rxep, v.XTLineStart + static_cast<int>(at) + 1, platform::kRightButton);
    }
    ASSERT_EQ(v.XTPrefixLen, static_cast<int>(v.XTLine.size())) << v.XTLine;
  }

  void ClickNext(RichTextBox& pane) { env().ClickChar(pane, G().NextStart + 2); }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_P(SampleUnitsTest, AFirstExerciseAnsweredRightThroughoutEndsWithFullMarks) {
  // Unit 3's has a word-order question to carry into order among its
  // fill-ins; unit 9's three word-order questions among its options, two of
  // them of words that cannot be out of order (one word, two words).
  for (const int unit : {3, 9}) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    G().Score = 0;
    OpenFirstExercise(unit);
    ASSERT_EQ(G().QCount, 25);
    int word_order = 0;
    for (int n = 1; n <= 25; ++n) {
      SCOPED_TRACE("question " + std::to_string(G().QNumber));
      const int kind = G().QType;
      switch (kind) {
        case 1:
          env().ClickChar(E().RABCD, static_cast<int>(G().CodeMask.find('9')) + 1);  // the right option's label
          break;
        case 3:
          ASSERT_TRUE(E().Rxep.Visible());
          CarryWordsHome();
          ++word_order;
          break;
        case 4:
        case 5:
          FillInRight();
          break;
        default:
          FAIL() << "a question of kind " << kind;
      }
      ASSERT_EQ(G().AnswerState, 1);
      ASSERT_EQ(G().Score, n);
      // On to the next question: <Next> under an option or a word line (the
      // word line's answer shown first), Enter after a graded fill-in.
      if (kind == 1) ClickNext(E().RABCD);
      if (kind == 3) {
        Type(vk::kReturn, 13);
        ClickNext(E().Rxep);
      }
      if (kind >= 4) Type(vk::kReturn, 13);
    }
    EXPECT_EQ(word_order, unit == 3 ? 1 : 3);
    env().Pump();
    EXPECT_EQ(E().Caption(), G().CaptionPad + "Ban da lam dung  25/25 = 100%");
    EXPECT_TRUE(E().RN1.HasFocus());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleUnitsTest,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
