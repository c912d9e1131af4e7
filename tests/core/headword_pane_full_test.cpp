// The headword pane on the full-size sample data, as the builder makes it
// for the program (385,082 headword lines): every line the pane shows is the
// slot its position says, so that a jump to a headword highlights that
// headword at both ends of every letter section and all over the list;
// near the end of the list the scroll target stops at the last slot; and
// words typed into the pane land on their headwords.
//
// The sample is built once (without speech: the recordings are tones) and
// the tutor started on it; both take a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clean_word.h"
#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/program.h"
#include "lib/build.h"
#include "main_window/form_e.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using lumeran::kDictPositions;
namespace vk = platform::vk;

constexpr int kMinusKey = 189;  // the key of '-' beside the digits

class HeadwordPaneFullSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    builder::BuildOptions o;
    o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
    o.out_dir = fs::path(env_->dir().path());
    o.speech = false;
    const builder::BuildResult r = builder::Build(o);
    ASSERT_TRUE(r.ok) << "the sample did not build";
    ASSERT_FALSE(env_->RunMain().ended);
    ASSERT_EQ(lumeran::DictIndex().KeyCount(), kDictPositions);
  }

  // The offset at which line `slot` of the pane begins.
  static int LineStart(std::int32_t slot) { return slot <= 1 ? 0 : lumeran::DictIndex().PanePos(slot - 1); }
  static Bytes Key(std::int32_t slot) { return Bytes(lumeran::DictIndex().Key(slot)); }
  // How many lines the pane shows, from the scroll of a jump down.
  static int RowsShown() {
    platform::RichTextBox& rtd = E().RTD;
    rtd.SetSelStart(0);
    rtd.SetSelStart(LineStart(1000));
    const int rows = 1000 - rtd.FirstVisibleLine();
    rtd.SetSelStart(0);
    return rows;
  }

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_F(HeadwordPaneFullSizeTest, AJumpHighlightsEachHeadwordWhereItsPositionSaysAndStopsAtTheLastSlot) {
  lumeran::GoiRTD("a");
  platform::RichTextBox& rtd = E().RTD;
  ASSERT_TRUE(rtd.Visible());
  const int rows = RowsShown();
  ASSERT_GT(rows, 11);

  // Both ends of every letter section, the first and last lines, and a
  // slot every 97 over the whole list.
  std::vector<std::int32_t> targets{1, kDictPositions};
  for (int k = 1; k <= 26; ++k) {
    targets.push_back(lumeran::LetterStart(k));
    targets.push_back(lumeran::LetterStart(k + 1) - 1);
  }
  for (std::int32_t s = 2; s < kDictPositions; s += 97) targets.push_back(s);
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  ASSERT_GT(targets.size(), 3900u);

  int wrong = 0;
  for (const std::int32_t n : targets) {
    // The type-ahead's two caret moves, then the highlight of the line.
    rtd.SetSelStart(0);
    lumeran::ShowRTDLine(n);
    lumeran::HighlightRTDLine();
    const bool right = G().RTDIndex == n && lumeran::RTDHeadword() == Key(n) && rtd.SelStart() == LineStart(n) &&
                       rtd.SelText() == Key(n) && rtd.GetLineFromChar(LineStart(n)) == n - 1;
    // The headword stands in view with the nine after it below (as many as
    // there are near the end).
    const int first = rtd.FirstVisibleLine();
    const bool in_view = first <= n - 1 && std::min(n + 9, kDictPositions) <= first + rows;
    if (!right || !in_view) {
      if (++wrong <= 10)
        ADD_FAILURE() << "slot " << n << ": highlighted " << G().RTDIndex << " \"" << lumeran::RTDHeadword()
                      << "\", selection \"" << rtd.SelText() << "\" at " << rtd.SelStart() << ", first line shown "
                      << first;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << targets.size() << " targets";

  // The first move goes to the start of line n + 10 (the line after slot
  // n + 9); near the end it stops at the last slot's position, the end of
  // the list, instead of a position past the table (the top): the pane
  // scrolls down to that line and no further, and line n stays in view.
  const int bottom = rtd.GetLineFromChar(lumeran::DictIndex().PanePos(kDictPositions));
  ASSERT_EQ(bottom, kDictPositions);  // the empty line after the last break
  for (std::int32_t n = kDictPositions - 12; n <= kDictPositions; ++n) {
    SCOPED_TRACE(n);
    rtd.SetSelStart(0);
    lumeran::ShowRTDLine(n);
    const int target_line = std::min(n + 9, kDictPositions);  // from 0
    EXPECT_EQ(rtd.FirstVisibleLine(), target_line - rows + 1);
    EXPECT_EQ(rtd.SelStart(), LineStart(n));
  }
}

TEST_F(HeadwordPaneFullSizeTest, WordsTypedIntoThePaneLandOnTheirHeadwords) {
  lumeran::GoiRTD("q");
  platform::RichTextBox& rtd = E().RTD;
  for (const char* word : {"elephant", "zoology", "apple", "xylophone", "quickly", "ice-cream"}) {
    SCOPED_TRACE(word);
    env_->Key(vk::kEscape, 27);  // a new word
    ASSERT_EQ(G().CurWord, "");
    for (const char* k = word; *k; ++k) env_->Key(*k == '-' ? kMinusKey : *k - 32, *k);
    EXPECT_EQ(G().CurWord, word);
    EXPECT_EQ(E().Caption(), G().CaptionPad + word);
    EXPECT_EQ(lumeran::CleanWord(lumeran::RTDHeadword()), lumeran::CleanWord(word));
    EXPECT_EQ(rtd.SelText(), lumeran::RTDHeadword());
    EXPECT_EQ(rtd.SelStart(), LineStart(G().RTDIndex));
  }
}

}  // namespace
