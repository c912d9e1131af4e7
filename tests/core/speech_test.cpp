// Speech: which texts SpeakWord speaks and how often, the recorded segment of
// a selected sentence in place of the voice, the pointer square that takes
// the pop-up and the hint box down, and the enlargement of the pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "core/speech.h"
#include "core/wave_playback.h"
#include "pane_services_env.h"
#include "platform/wave.h"
#include "wave_fixtures.h"

namespace {

using lumeran::Bytes;
using lumeran::G;

// Every test starts with the sound on, because SpeakWord produces nothing while SoundOn is 0; the
// tests that need it off set it themselves.
class SpeechTest : public panetest::PaneServicesTest {
 protected:
  SpeechTest() { G().SoundOn = 1; }

  // The texts the speech engine was given since the last call.
  std::vector<std::string> NewlySpoken() {
    const auto calls = env_.engine().Calls();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < calls.size(); ++i) out.push_back(calls[i].text);
    // seen_ moves to the end of the engine's call list, so the next call returns only later texts.
    // For example, with three calls recorded and seen_ at 1, this returns the texts of calls 1 and
    // 2 and leaves seen_ at 3.
    seen_ = calls.size();
    return out;
  }
  // SpeakWord takes no argument and reads the word from CurWord, so the word has to be stored
  // before the call.
  void Say(const Bytes& word) {
    G().CurWord = word;
    lumeran::SpeakWord();
  }
  bool Speaking() { return env_.speech().IsSpeaking() != 0; }

 private:
  std::size_t seen_ = 0;
};

TEST_F(SpeechTest, OnlyLettersBlanksDigitsAndPlainPunctuationAreSpoken) {
  struct Case {
    const char* text;
    bool spoken;
  };
  const Case cases[] = {
      {"cat", true},
      {"12:30; ok", true},  // digits, colon and semicolon lie between ')' and '?'
      {"it's (a) test, right?!", true},
      {"a-b/c*d+e", true},
      {"x<y=z>", true},
      {"say \"hi\"", false},
      {"c\xe0 ph\xea", false},  // Vietnamese letters
      {"a&b", false},           // just below '\''
      {"mail@home", false},     // just above '?'
      {"[x]", false},
      {"50%", false},
      {"#1", false},
      {"tab\there", false},
      {"line\r", false},
  };
  // Each case reads NewlySpoken once, so a text spoken by one case cannot make the next case look
  // spoken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Say(c.text);
    EXPECT_EQ(!NewlySpoken().empty(), c.spoken);
  }
}

// The cases fix the limit: a 14-character text and a one-letter text are each heard twice, while a
// text of exactly 15 characters or more is heard once. Every text reaches the engine in lower
// case.
TEST_F(SpeechTest, ShortTextsAreHeardTwiceInLowerCaseLongerOnesOnce) {
  struct Case {
    const char* text;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"Go", {"go", "go"}},
      {"It Is Fourteen", {"it is fourteen", "it is fourteen"}},  // 14 characters
      {"I", {"i", "i"}},
      {"This is fifteen", {"this is fifteen"}},                  // exactly 15
      {"A sentence that is rather long.", {"a sentence that is rather long."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Say(c.text);
    EXPECT_EQ(NewlySpoken(), c.heard);
  }
}

TEST_F(SpeechTest, NothingIsSpokenButRunningSpeechStops) {
  struct Case {
    const char* what;
    const char* word;
    int sound_on;
  };
  const Case cases[] = {
      {"an empty word", "", 1},
      {"a Vietnamese word", "c\xe0", 1},
      {"the sound switched off", "hello", 0},
  };
  // Each case first starts speech and asserts that it runs, so the expectation at the end shows
  // that SpeakWord stops running speech even when it has nothing to say.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A previous case may have left SoundOn at 0, which would keep the warm-up text silent and
    // fail the assertion below.
    G().SoundOn = 1;
    Say("something to hear");
    ASSERT_TRUE(Speaking());
    // This drops the warm-up text, so the final check sees only what the case's own word produced.
    NewlySpoken();
    G().SoundOn = c.sound_on;
    Say(c.word);
    EXPECT_FALSE(Speaking());
    EXPECT_TRUE(NewlySpoken().empty());
  }
}

class RecordedLessonTest : public SpeechTest {
 protected:
  // The table gives the segment boundaries 1, 500, 900 and 1300, and the recording is 1300 long.
  // Sentence n from 2 on plays from table entry n-1 to entry n, so sentence 3 plays from 500 to
  // 900, and sentence 1, the title, uses the voice.
  RecordedLessonTest() {
    wavefixture::WriteTable(env_.dir(), {1, 500, 900, 1300});
    wavefixture::WriteRecording(env_.dir(), 1, 1300);
  }
  // The sentence the lesson pane selected last, with its translation.
  void SelectSentence(int number, const Bytes& text) {
    G().CurWord = text;
    G().AudioSentenceNo = number;
    G().LookupText = "b\xe0i";
  }
  platform::WaveDevice& mm() { return env_.wave(); }
};

TEST_F(RecordedLessonTest, TheTitleSentenceIsSpokenAndLaterSentencesPlayTheirSegment) {
  lumeran::OpenWave(1);
  ASSERT_TRUE(G().WaveOpen);
  struct Case {
    int sentence;
    std::int32_t from, to;  // 0, 0: the voice
  };
  // The sequence steps back to sentence 3 and then to the title. This checks that an earlier
  // segment plays again and that the voice takes over from a segment that is playing.
  const Case cases[] = {{1, 0, 0}, {2, 1, 500}, {3, 500, 900}, {4, 900, 1300}, {3, 500, 900}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("sentence " + std::to_string(c.sentence));
    SelectSentence(c.sentence, "The lesson goes on.");
    lumeran::SpeakWord();
    if (c.from == 0) {
      EXPECT_EQ(NewlySpoken(), std::vector<std::string>{"the lesson goes on."});
      EXPECT_TRUE(lumeran::IsWaveStopped()) << "a segment still sounds under the voice";
    } else {
      EXPECT_TRUE(NewlySpoken().empty());
      EXPECT_FALSE(Speaking()) << "the voice still sounds under the segment";
      EXPECT_EQ(mm().From(), c.from);
      EXPECT_EQ(mm().To(), c.to);
      EXPECT_TRUE(lumeran::IsWavePlaying());
    }
  }
}

TEST_F(RecordedLessonTest, AWordOrAnUnopenedRecordingUsesTheVoice) {
  lumeran::OpenWave(1);
  // A word clicked in the lesson: no translation of a sentence.
  SelectSentence(3, "lesson");
  G().LookupText.clear();
  lumeran::SpeakWord();
  // "lesson" is shorter than 15 characters, so the voice says it twice and no segment plays, even
  // though sentence 3 has one in the table.
  EXPECT_EQ(NewlySpoken().size(), 2u);
  EXPECT_TRUE(lumeran::IsWaveStopped());

  // A recording that exists but cannot be decoded.
  wavefixture::WriteRecordingBytes(env_.dir(), 1, "no recording in here");
  // The recording exists but cannot be decoded, so OpenWave leaves WaveOpen false. Sentence 3 then
  // falls back to the voice, once, since the text has 19 characters.
  lumeran::OpenWave(1);
  ASSERT_FALSE(G().WaveOpen);
  SelectSentence(3, "The lesson goes on.");
  lumeran::SpeakWord();
  EXPECT_EQ(NewlySpoken(), std::vector<std::string>{"the lesson goes on."});
  EXPECT_FALSE(lumeran::IsWavePlaying());
}

TEST_F(RecordedLessonTest, WithTheSoundOffTheSegmentDoesNotPlayEither) {
  lumeran::OpenWave(1);
  // With the sound off, neither the segment nor the voice may start.
  G().SoundOn = 0;
  SelectSentence(3, "The lesson goes on.");
  lumeran::SpeakWord();
  EXPECT_TRUE(lumeran::IsWaveStopped());
  EXPECT_TRUE(NewlySpoken().empty());
}

// ---- the pointer square ----------------------------------------------------

class PointerSquareTest : public SpeechTest {
 protected:
  // The pop-up is shown with the pointer here, and every case moves it away from this point by
  // multiples of the tolerance.
  static constexpr double kX = 5000, kY = 3000;
  PointerSquareTest() {
    e().R2.SetText("The cat sat on the mat.");
    e().R2.SetVisible(true);
    // The tolerance is read once the fixture is built, so the cases follow whatever value the
    // program computed for the test screen.
    tol_ = G().MoveTolerance;
  }
  // This sets up the state that a pointer leaving the square must undo: the caret at 5, the
  // selection of 12..15, the word, the pop-up and a pending lookup result.
  void ShowPopupFor(const Bytes& word) {
    G().MouseX = kX;
    G().MouseY = kY;
    G().CurWord = word;
    G().CaretPos = 5;
    G().LookupResult = "a prepared text";
    e().R2.SetSelStart(12);
    e().R2.SetSelLength(3);
    e().RHD.SetVisible(true);
  }
  double tol_ = 0;
};

TEST_F(PointerSquareTest, ThePopupStaysInsideTheSquareAndGoesOneTwipOutside) {
  ASSERT_EQ(tol_, 1280);  // ScreenW \ 12 on a 1024-pixel screen
  struct Case {
    double dx, dy;
    bool stays;
  };
  // The square includes its edge. An offset of exactly tol_ on one axis or on both keeps the
  // pop-up, while one twip, or even half a twip, past the edge on any axis takes it down.
  const Case cases[] = {
      {0, 0, true},           {tol_, 0, true},       {-tol_, 0, true},       {0, tol_, true},
      {0, -tol_, true},       {tol_, tol_, true},    {-tol_, -tol_, true},   {tol_ + 1, 0, false},
      {-tol_ - 1, 0, false},  {0, tol_ + 1, false},  {0, -tol_ - 1, false},  {tol_ + 0.5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    ShowPopupFor("cat");
    lumeran::HoverLeaveRHD(e().R2, kX + c.dx, kY + c.dy);
    // The pending lookup result is cleared in every case, whether the pop-up stays or goes.
    EXPECT_TRUE(G().LookupResult.empty());
    EXPECT_EQ(e().RHD.Visible(), c.stays);
    if (c.stays) {
      EXPECT_EQ(G().CurWord, "cat");
      EXPECT_EQ(e().R2.SelStart(), 12);
    } else {
      EXPECT_EQ(G().CurWord, "");
      EXPECT_EQ(e().R2.SelStart(), 5) << "the caret goes back to CaretPos";
      EXPECT_EQ(e().R2.SelLength(), 0);
      EXPECT_FALSE(e().RDOS.Visible());
    }
  }
}

TEST_F(PointerSquareTest, ALookupHeldByCtrlOrSpaceOrWithoutAWordStays) {
  struct Case {
    const char* what;
    const char* ctrl_text;
    bool space_held;
    const char* word;
  };
  const Case cases[] = {
      {"Ctrl holds the second dictionary's entry", "an entry", false, "cat"},
      {"Space holds the sentence", "", true, "cat"},
      {"no word", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowPopupFor(c.word);
    G().CtrlLookupText = c.ctrl_text;
    G().SpaceHeld = c.space_held;
    // At three tolerances away the pointer is well outside, so only the held Ctrl entry, the held
    // Space or the missing word can keep the pop-up up.
    lumeran::HoverLeaveRHD(e().R2, kX + 3 * tol_, kY);
    EXPECT_TRUE(e().RHD.Visible());
    EXPECT_TRUE(G().LookupResult.empty());
    // These are reset so that the next case does not inherit a held key or entry.
    G().CtrlLookupText.clear();
    G().SpaceHeld = false;
  }
}

TEST_F(PointerSquareTest, TheHintBoxGoesDownOutsideTheSquareWithItsColoursRestored) {
  constexpr platform::Color kHintBack = 0xC0FFFF;
  // The two offsets sit on either side of the square's edge: tol_ is still inside, and tol_ + 1 is
  // outside.
  for (const double dx : {tol_, tol_ + 1}) {
    SCOPED_TRACE(dx);
    G().MouseX = kX;
    G().MouseY = kY;
    G().LookupResult = "x";
    e().RHDBT.SetBackColor(kHintBack);
    e().RHDBT.SetVisible(true);
    e().Rnen2.SetVisible(true);
    lumeran::HoverLeaveRHDBT(e().RDT, kX + dx, kY);
    const bool stays = dx == tol_;
    EXPECT_EQ(e().RHDBT.Visible(), stays);
    EXPECT_EQ(e().Rnen2.Visible(), stays);
    // The hint box that goes down gets the pane background colour back, while the one that stays
    // keeps its hint colour.
    EXPECT_EQ(e().RHDBT.BackColor(), stays ? kHintBack : G().PaneBackColor);
    EXPECT_TRUE(G().LookupResult.empty());
  }
}

TEST_F(SpeechTest, TakingTheHintBoxDownStopsSpeechEvenWhenItIsHidden) {
  Say("a hint");
  ASSERT_TRUE(Speaking());
  ASSERT_FALSE(e().RHDBT.Visible());
  // HideRHDBT stops the voice even though the hint box was never shown.
  lumeran::HideRHDBT();
  EXPECT_FALSE(Speaking());
}

// ---- the enlarged pop-up -----------------------------------------------------

TEST_F(SpeechTest, AnEntryPopupTakesThePlaceOfASectionPane) {
  lumeran::FormE& f = e();
  f.RHD.Move(2000, 2000, 5120, 2560);
  f.RHD.SetVisible(true);
  f.Rnen.SetVisible(true);
  f.R2.SetVisible(true);
  f.R2.SetFocus();
  Say("cat");
  lumeran::ExpandRHD();
  // 1024 x 768 pixels: ScreenW 15360, ScreenH 11174 twips, panes 76 % wide;
  // (11174 - 8939) / 2 = 1117.5 goes to the even 1118.
  EXPECT_EQ(f.RHD.Top(), 1118);
  // The pop-up is centred across the width: (15360 - 11674) / 2 = 1843, where 11674 is 76 % of
  // 15360 (11673.6) rounded.
  EXPECT_EQ(f.RHD.Left(), 1843);
  EXPECT_EQ(f.RHD.Width(), 11674);
  EXPECT_EQ(f.RHD.Height(), 8939);
  EXPECT_FALSE(f.Rnen.Visible());
  EXPECT_TRUE(f.RHD.HasFocus());
  EXPECT_TRUE(G().RhdExpanded);
  EXPECT_TRUE(Speaking()) << "a word's pop-up lets the word be heard out";
}

TEST_F(SpeechTest, ExpandingAPopupWithASentenceTranslationStopsSpeech) {
  e().RHD.SetVisible(true);
  Say("cat");
  G().LookupText = "b\xe0i";
  // A sentence translation in LookupText makes the expansion stop the voice, but the pop-up is
  // still enlarged.
  lumeran::ExpandRHD();
  EXPECT_FALSE(Speaking());
  EXPECT_TRUE(G().RhdExpanded);
}

TEST_F(SpeechTest, ASentencePopupIsNeverEnlarged) {
  lumeran::FormE& f = e();
  f.RHD.SetBackColor(0x750000);
  f.RHD.Move(2000, 2000, 5120, 2560);
  f.RHD.SetVisible(true);
  f.Rnen.SetVisible(true);
  G().LookupText = "b\xe0i";
  Say("The cat sat.");
  // With a sentence selected, ExpandRHD changes nothing: the geometry stays as moved, the section
  // pane stays up, the flag stays down and speech goes on.
  lumeran::ExpandRHD();
  EXPECT_EQ(f.RHD.Left(), 2000);
  EXPECT_EQ(f.RHD.Top(), 2000);
  EXPECT_EQ(f.RHD.Width(), 5120);
  EXPECT_EQ(f.RHD.Height(), 2560);
  EXPECT_TRUE(f.Rnen.Visible());
  EXPECT_FALSE(G().RhdExpanded);
  EXPECT_TRUE(Speaking());
}

}  // namespace
