// The sound settings pane opened by the eighth menu button: its items and
// their ends, the red marks of the saved choices, a left click that applies
// an item at once (speaking the sample at the chosen speed with the sound
// on), the items that choose nothing, the speed item blocked by a single
// voice, and Esc, which writes the choices to records 2 and 4 of
// "\data.Kcu" and gives the focus back to the button.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/sound_settings.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/rich_doc.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "support/file_size_limit.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;
using lumeran::E;
using lumeran::G;
using platform::RichTextBox;
namespace vk = platform::vk;

const Bytes kHeader = "Nh\xcdn chu\xd6t tr\xe1i 1 l\xccn v\xe0o m\xfc" "c mu\xd3n ch\xf6n:";
const Bytes kOn = "- B\xcft \xe2m thanh";
const Bytes kOff = "- T\xc1t \xe2m thanh";
const Bytes kSpeeds = "+ T\xf6" "a \xf0\xd6 \xf0\xf6" "c:";
const Bytes kDone = "Xong nh\xcdn phim ESC \xf0\xc7 tho\xe1t.";

Bytes ExpectedText() {
  Bytes t = kHeader + "\r\t" + kOn + "\t" + kOff + "\r\t" + kSpeeds + "\r";
  for (int j = 1; j <= 10; ++j) t += "\t " + std::to_string(j);
  return t + "\r\t" + kDone;
}

// Per character: 'R' red, 'K' black, '?' another colour.
std::string Colours(const RichTextBox& pane) {
  std::string out;
  for (const platform::Paragraph& p : pane.Content().paragraphs) {
    if (!out.empty()) out += '|';
    for (const platform::Run& r : p.runs)
      out.append(r.text.size(), r.format.color == 255 ? 'R' : r.format.color == 0 ? 'K' : '?');
  }
  return out;
}

class SoundSettingsTest : public ::testing::Test {
 protected:
  // Starts the tutor with these saved settings and opens the pane.
  void Open(std::int32_t sound_on, std::int32_t speed, int voices = 10) {
    Start(voices);
    env_->dir().Write("data.Kcu", Records({0, sound_on, 0, speed}));
    OpenPane();
  }
  // Starts the tutor with no settings file and opens the pane.
  void OpenWithoutSettings(int width_px = 1024, int height_px = 768) {
    Start(10, width_px, height_px);
    OpenPane();
  }
  void Start(int voices, int width_px = 1024, int height_px = 768) {
    env_.reset();  // one tutor at a time
    env_ = std::make_unique<testsupport::ProgramEnv>(width_px, height_px, voices);
    env_->WriteEmptyMainDictionary();
  }
  void OpenPane() {
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    platform::CommandButton& b = E().but8;
    const QPointF middle(b.Width() / 30.0, b.Height() / 30.0);
    env_->Press(b, middle);
    env_->Release(b, middle);
    ASSERT_TRUE(Pane().Visible());
  }

  // Records of "\data.Kcu" as the file holds them.
  static Bytes Records(std::vector<std::int32_t> values) {
    Bytes out;
    for (const std::int32_t v : values)
      for (int b = 0; b < 4; ++b) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
    return out;
  }

  RichTextBox& Pane() { return E().RAmthanh; }
  // The offset of the first character of `text` in the pane.
  int At(const Bytes& text) {
    const std::size_t p = Pane().Text().find(text);
    EXPECT_NE(p, Bytes::npos);
    return static_cast<int>(p);
  }
  // The offset of speed j's number.
  int SpeedAt(int j) { return At("\t " + std::to_string(j) + (j == 10 ? "\r" : "\t")) + 2; }
  void Click(int pos) { env_->ClickChar(Pane(), pos); }

  std::vector<platform::FakeSpeechEngine::Call> Said() { return env_->engine().Calls(); }
  std::size_t SaidCount() { return Said().size(); }

  // The colour pattern with exactly the given ranges red.
  std::string Marked(std::vector<std::pair<int, int>> red) {
    std::string out;
    const Bytes text = Pane().Text();
    for (std::size_t i = 0; i < text.size(); ++i) {
      bool r = false;
      for (const auto& [from, length] : red) r = r || (static_cast<int>(i) >= from && static_cast<int>(i) < from + length);
      out += text[i] == '\r' ? '|' : r ? 'R' : 'K';
    }
    return out;
  }
  // The red ranges of the two choices: the sound item without its dash (from
  // the blank after it to the Tab or line end) and the speed's digits.
  std::pair<int, int> OnMark() { return {At(kOn) + 1, static_cast<int>(kOn.size()) - 1}; }
  std::pair<int, int> OffMark() { return {At(kOff) + 1, static_cast<int>(kOff.size())}; }  // with its CR
  std::pair<int, int> SpeedMark(int j) { return {SpeedAt(j), j == 10 ? 3 : 1}; }           // "10" with its CR

  std::unique_ptr<testsupport::ProgramEnv> env_;
};

TEST_F(SoundSettingsTest, ThePaneListsTheItemsAndMarksTheSavedChoices) {
  Open(1, 5);
  RichTextBox& pane = Pane();
  EXPECT_EQ(pane.Text(), ExpectedText());
  // The header and the speed heading are bold, the rest not; all in "x1" at
  // the base size plus 5.
  const platform::RichDoc doc = pane.Content();
  std::string bold;
  for (const platform::Paragraph& p : doc.paragraphs) {
    if (!bold.empty()) bold += '|';
    for (const platform::Run& r : p.runs) {
      bold.append(r.text.size(), r.format.bold ? 'B' : '.');
      EXPECT_EQ(r.format.font_name, "x1");
      EXPECT_EQ(r.format.size, G().BaseFontSize + 5);
    }
  }
  const std::string expected_bold = std::string(kHeader.size(), 'B') + "|" + std::string(1 + kOn.size() + 1 + kOff.size(), '.') +
                                    "|" + std::string(1 + kSpeeds.size(), 'B') + "|" + std::string(10 * 2 + 11, '.') +
                                    "|" + std::string(1 + kDone.size(), '.');
  EXPECT_EQ(bold, expected_bold);
  // The items' ends, as the item search reads them.
  const auto& end = lumeran::Lists().ItemEnd;
  const int h = static_cast<int>(kHeader.size());
  const int on_end = h + 2 + static_cast<int>(kOn.size());
  const int off_end = on_end + 1 + static_cast<int>(kOff.size()) + 1;
  const int heading_end = off_end + 1 + static_cast<int>(kSpeeds.size()) + 1;
  std::vector<std::int32_t> expected_ends{h + 2, on_end, off_end, heading_end};
  for (int j = 1; j <= 10; ++j) expected_ends.push_back(expected_ends.back() + (j == 10 ? 4 : 3));
  expected_ends.push_back(static_cast<std::int32_t>(ExpectedText().size()));
  EXPECT_EQ(std::vector<std::int32_t>(end.begin() + 1, end.begin() + 16), expected_ends);
  EXPECT_EQ(lumeran::SoundSettings().AmThanhItemCount, 15);
  EXPECT_EQ(G().ItemText, ExpectedText());
  // Sound on and speed 5 are red, the rest black; the caret at the top.
  EXPECT_EQ(Colours(pane), Marked({OnMark(), SpeedMark(5)}));
  EXPECT_EQ(pane.SelStart(), 0);
  EXPECT_EQ(pane.SelLength(), 0);
  EXPECT_EQ(G().CurItem, 1);
  // With the sound on the sample is spoken for each mark, at the saved
  // speed.
  const auto said = Said();
  ASSERT_EQ(said.size(), 2u);
  for (const auto& c : said) {
    EXPECT_EQ(c.text, lumeran::kSoundSample);
    EXPECT_EQ(c.words_per_minute, platform::SpeechControl::WordsPerMinute(130));
  }
  EXPECT_EQ(env_->speech().Speed(), 130);
  // The second sample cut the first off instead of queueing behind it: the
  // speech ends one sample's time after the opening.
  const std::int64_t sample_ms =
      env_->engine().DurationMs(lumeran::kSoundSample, platform::SpeechControl::WordsPerMinute(130));
  EXPECT_NE(env_->speech().IsSpeaking(), 0);
  env_->clock().Advance(sample_ms + 10);
  EXPECT_EQ(env_->speech().IsSpeaking(), 0);
}

TEST_F(SoundSettingsTest, AllTenSpeedsStandOnOneLine) {
  struct Case {
    int width_px, height_px;
  };
  for (const Case& c : {Case{1024, 768}, Case{800, 600}, Case{1280, 1024}}) {
    SCOPED_TRACE(testing::Message() << c.width_px << "x" << c.height_px);
    OpenWithoutSettings(c.width_px, c.height_px);
    const int line = Pane().GetLineFromChar(SpeedAt(1));
    EXPECT_EQ(Pane().GetLineFromChar(SpeedAt(10) + 1), line);
    EXPECT_EQ(Pane().GetLineFromChar(At(kSpeeds)), line - 1);
    EXPECT_EQ(Pane().GetLineFromChar(At(kDone)), line + 1);
    // Speed 10 is chosen where it stands, as the others are.
    Click(SpeedAt(10));
    EXPECT_EQ(G().SpeechSpeed, 10);
  }
}

// The header keeps off the pane's edge by the margin of the list panes, on
// each of its lines (at 1024 x 768 it wraps); the items move with it.
TEST_F(SoundSettingsTest, TheHeaderKeepsThePanesMargin) {
  constexpr double kMarginPx = 285.1654 / 15;
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    OpenWithoutSettings(w, h);
    const int end = At(kOn) - 2;  // the header's end, before its CR
    int lines = 0;
    for (int p = 0; p < end; ++p) {
      if (p > 0 && Pane().GetLineFromChar(p) == Pane().GetLineFromChar(p - 1)) continue;
      ++lines;
      EXPECT_GT(Pane().CharToPixel(p).x(), kMarginPx + 3) << "the line starting at " << p;
    }
    EXPECT_GE(lines, 1);
  }
}

TEST_F(SoundSettingsTest, AClickOnASpeedChoosesItMarksItAloneAndSpeaksTheSampleAtItsRate) {
  Open(1, 3);
  for (int j = 1; j <= 10; ++j) {
    SCOPED_TRACE(j);
    const std::size_t before = SaidCount();
    Click(SpeedAt(j));
    EXPECT_EQ(G().SpeechSpeed, j);
    EXPECT_EQ(env_->speech().Speed(), j * 20 + 30);
    EXPECT_EQ(Colours(Pane()), Marked({OnMark(), SpeedMark(j)}));
    EXPECT_EQ(Pane().SelLength(), 0);
    const auto said = Said();
    ASSERT_EQ(said.size(), before + 1);
    EXPECT_EQ(said.back().text, lumeran::kSoundSample);
    EXPECT_EQ(said.back().words_per_minute, platform::SpeechControl::WordsPerMinute(j * 20 + 30));
    EXPECT_EQ(said.back().voice, 10);  // the last voice, as at start-up
  }
  EXPECT_EQ(env_->speech().Speed(), 230);
}

TEST_F(SoundSettingsTest, SwitchingTheSoundOffStopsTheSampleAndSilencesLaterChoices) {
  Open(1, 4);
  ASSERT_NE(env_->speech().IsSpeaking(), 0);
  const std::size_t before = SaidCount();
  Click(At(kOff) + 3);
  EXPECT_EQ(G().SoundOn, 0);
  EXPECT_EQ(env_->speech().IsSpeaking(), 0);
  EXPECT_EQ(Colours(Pane()), Marked({OffMark(), SpeedMark(4)}));
  // The caret stays inside the item chosen.
  EXPECT_EQ(Pane().SelStart(), At(kOff) + 1);
  Click(SpeedAt(9));
  EXPECT_EQ(G().SpeechSpeed, 9);
  EXPECT_EQ(Colours(Pane()), Marked({OffMark(), SpeedMark(9)}));
  EXPECT_EQ(SaidCount(), before);
  // The rate follows the choice all the same (the read-aloud speaks with
  // the sound off).
  EXPECT_EQ(env_->speech().Speed(), 210);
  // On again: marked, and the sample at speed 9.
  Click(At(kOn) + 4);
  EXPECT_EQ(G().SoundOn, 1);
  EXPECT_EQ(Colours(Pane()), Marked({OnMark(), SpeedMark(9)}));
  ASSERT_EQ(SaidCount(), before + 1);
  EXPECT_EQ(Said().back().words_per_minute, platform::SpeechControl::WordsPerMinute(210));
}

TEST_F(SoundSettingsTest, TheHeaderTheHeadingAndTheLastLineChooseNothing) {
  Open(1, 6);
  const std::string colours = Colours(Pane());
  const std::size_t said = SaidCount();
  for (const int pos : {3, At(kSpeeds) + 4, At(kDone) + 6}) {
    SCOPED_TRACE(pos);
    Click(pos);
    EXPECT_EQ(G().SoundOn, 1);
    EXPECT_EQ(G().SpeechSpeed, 6);
    EXPECT_EQ(Colours(Pane()), colours);
    EXPECT_EQ(Pane().SelLength(), 0);
    EXPECT_EQ(SaidCount(), said);
  }
}

TEST_F(SoundSettingsTest, WithOneVoiceSpeedTwoCannotBeChosenNorMarked) {
  Open(0, 2, 1);
  // Sound off is marked; the saved speed 2 is not, and nothing was spoken.
  EXPECT_EQ(Colours(Pane()), Marked({OffMark()}));
  EXPECT_EQ(SaidCount(), 0u);
  Click(SpeedAt(3));
  EXPECT_EQ(G().SpeechSpeed, 3);
  Click(SpeedAt(2));
  EXPECT_EQ(G().SpeechSpeed, 3);
  EXPECT_EQ(Colours(Pane()), Marked({OffMark(), SpeedMark(3)}));
}

TEST_F(SoundSettingsTest, AnEmptySettingsFileMarksNoSpeedAndSpeaksAtRate30) {
  Open(0, 0);
  EXPECT_EQ(Colours(Pane()), Marked({OffMark()}));
  Click(At(kOn) + 4);
  ASSERT_EQ(SaidCount(), 1u);
  EXPECT_EQ(env_->speech().Speed(), 30);
  EXPECT_EQ(Said().back().words_per_minute, platform::SpeechControl::WordsPerMinute(30));
}

TEST_F(SoundSettingsTest, WithTheSoundSavedOffASpeedSetsTheRateWithoutASample) {
  Open(0, 3);
  ASSERT_EQ(env_->speech().Speed(), 90);
  for (const int j : {8, 1, 10}) {
    SCOPED_TRACE(j);
    Click(SpeedAt(j));
    EXPECT_EQ(G().SpeechSpeed, j);
    EXPECT_EQ(env_->speech().Speed(), j * 20 + 30);
    EXPECT_EQ(Colours(Pane()), Marked({OffMark(), SpeedMark(j)}));
  }
  EXPECT_EQ(SaidCount(), 0u);
  EXPECT_EQ(env_->speech().IsSpeaking(), 0);
}

TEST_F(SoundSettingsTest, ASavedLevelFarOutsideTheSpeedsMarksNoSpeedAndOverflowsNothing) {
  struct Case {
    std::int32_t level;
    int rate;        // as the start-up sets it: level x 20 + 30, clamped to 32 bits
    std::size_t said;  // samples spoken at the opening
  };
  const Case cases[] = {
      {11, 250, 1},  // item 15, the last line: chooses nothing, says nothing
      {1000000000, INT32_MAX, 2},
      {INT32_MAX, INT32_MAX, 2},
      {-100, -1970, 2},
      {INT32_MIN, INT32_MIN, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Open(1, c.level);
    EXPECT_EQ(G().SpeechSpeed, c.level);
    EXPECT_EQ(env_->speech().Speed(), c.rate);
    EXPECT_EQ(Colours(Pane()), Marked({OnMark()}));
    EXPECT_EQ(G().CurItem, 1);
    EXPECT_EQ(G().SoundOn, 1);
    const auto said = Said();
    ASSERT_EQ(said.size(), c.said);
    EXPECT_EQ(said.back().words_per_minute, platform::SpeechControl::WordsPerMinute(c.rate));
    // A speed chosen now replaces the level.
    Click(SpeedAt(7));
    EXPECT_EQ(G().SpeechSpeed, 7);
    EXPECT_EQ(env_->speech().Speed(), 170);
    EXPECT_EQ(Colours(Pane()), Marked({OnMark(), SpeedMark(7)}));
  }
}

TEST_F(SoundSettingsTest, EscWritesBothRecordsEvenWhenNothingChanged) {
  struct Case {
    const char* file;
    bool present;
    Bytes after;  // the file after Esc
  };
  const Case cases[] = {
      // Records 2 and 4 written over what another hand put there since the
      // start; the rest untouched.
      {"saved", true, Records({7, 1, 8, 5, 9})},
      // No file at the start: it was created empty and holds the four
      // records up to the speed (sound off, level 0).
      {"missing", false, Records({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.present) {
      Open(1, 5);
      env_->dir().Write("data.Kcu", Records({7, 6, 8, 6, 9}));
    } else {
      OpenWithoutSettings();
      ASSERT_EQ(env_->dir().Read("data.Kcu"), "");
    }
    env_->Key(vk::kEscape, 27);
    EXPECT_FALSE(Pane().Visible());
    EXPECT_EQ(env_->dir().Read("data.Kcu"), c.after);
  }
}

TEST_F(SoundSettingsTest, ASettingsFileThatCannotBeWrittenKeepsTheChoicesForTheRun) {
  enum class Refusal { kClosed, kFull };
  for (const Refusal refusal : {Refusal::kClosed, Refusal::kFull}) {
    SCOPED_TRACE(refusal == Refusal::kClosed ? "closed" : "full");
    OpenWithoutSettings();
    Click(At(kOn) + 4);
    Click(SpeedAt(4));
    std::unique_ptr<testsupport::FileSizeLimit> limit;
    if (refusal == Refusal::kClosed) {
      env_->rt().files().Close(lumeran::kFileKcu);
    } else {
      limit = std::make_unique<testsupport::FileSizeLimit>(0);
    }
    std::vector<Bytes> messages;
    EXPECT_NO_THROW(messages = testsupport::TimedMessagesDuring(env_->clock(), [&] { env_->Key(vk::kEscape, 27); }));
    limit.reset();
    // Nothing was written, the learner was told once (with the system's
    // reason when there is one), and the pane closed as usual.
    EXPECT_EQ(env_->dir().Read("data.Kcu"), "");
    EXPECT_TRUE(env_->dialogs().error_reports.empty());
    const Bytes told = "Kh\xf4ng ghi \xf0\x9f\xa2" "c file data.Kcu";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(testsupport::OneLine(messages[0]), refusal == Refusal::kClosed ? told : told + ": File too large");
    EXPECT_FALSE(Pane().Visible());
    EXPECT_FALSE(E().Frame1.Visible());
    EXPECT_TRUE(E().but8.HasFocus());
    // The choices hold for the rest of the run.
    EXPECT_EQ(G().SoundOn, 1);
    EXPECT_EQ(G().SpeechSpeed, 4);
    EXPECT_EQ(env_->speech().Speed(), 110);
  }
}

TEST_F(SoundSettingsTest, EscWritesTheChoicesToTheSettingsFileAndReturnsToTheButton) {
  Open(1, 5);
  Click(At(kOff) + 3);
  Click(SpeedAt(8));
  // Only in memory so far.
  EXPECT_EQ(lumeran::ReadSetting(lumeran::kKcuSoundOn), 1);
  EXPECT_EQ(lumeran::ReadSetting(lumeran::kKcuSpeechSpeed), 5);
  env_->Key(vk::kEscape, 27);
  EXPECT_EQ(lumeran::ReadSetting(lumeran::kKcuSoundOn), 0);
  EXPECT_EQ(lumeran::ReadSetting(lumeran::kKcuSpeechSpeed), 8);
  EXPECT_FALSE(Pane().Visible());
  EXPECT_FALSE(E().Frame1.Visible());
  EXPECT_TRUE(E().but8.HasFocus());
  // The file on disk holds them too (the start-up reads them back).
  const Bytes kcu = env_->dir().Read("data.Kcu");
  ASSERT_GE(kcu.size(), 16u);
  EXPECT_EQ(kcu.substr(4, 4), Bytes("\0\0\0\0", 4));
  EXPECT_EQ(kcu.substr(12, 4), Bytes("\x08\0\0\0", 4));
}

}  // namespace
