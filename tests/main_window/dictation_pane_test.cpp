// Dictation as the learner meets it: a right click on a title of the reading
// list starts it, keys typed into Rviet are checked one by one (a wrong key
// flashes the pane red and plays the sentence again, a finished sentence
// waits half a second and moves on), the arrows reveal, replay and step, Esc
// closes the pop-ups and then ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "core/wave_playback.h"
#include "lessons/dictation.h"
#include "main_window/reading_env.h"
#include "platform/errors.h"
#include "platform/wave.h"

namespace {

using namespace readingtest;
using lumeran::Dictation;

constexpr platform::Color kRed = 255;

class DictationTest : public ReadingTest {
 protected:
  void SetUp() override {
    Start();
    G().SoundOn = 1;
    OpenReadingList();
  }

  void StartDictation(int entry) {
    ClickTitle(entry, platform::kRightButton);
    ASSERT_TRUE(e().Rviet.Visible());
    ASSERT_TRUE(e().Rviet.HasFocus());
  }

  // Typed by the learner: letters as lower-case keys, the blank as Space.
  void TypeText(const std::string& s) {
    for (const char c : s) {
      if (c == ' ') {
        Type(vk::kSpace, ' ');
      } else if (c >= 'a' && c <= 'z') {
        Type(c - 'a' + 'A', c);
      } else if (c >= 'A' && c <= 'Z') {
        Type(c, c);
      } else {
        Type(0, static_cast<unsigned char>(c));
      }
    }
  }

  // What the learner has typed so far (the pane holds it between two CRs).
  Bytes Typed() {
    const Bytes t = e().Rviet.Text();
    EXPECT_GE(t.size(), 2u);
    EXPECT_EQ(t.front(), '\r');
    EXPECT_EQ(t.back(), '\r');
    return t.size() >= 2 ? t.substr(1, t.size() - 2) : t;
  }

  std::vector<std::string> NewlySpoken() {
    const auto calls = env().engine().Calls();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < calls.size(); ++i) out.push_back(calls[i].text);
    seen_ = calls.size();
    return out;
  }

  std::size_t seen_ = 0;
};

TEST_F(DictationTest, ARightClickOnATitleDictatesItsFirstSentenceWithTheListDisabled) {
  StartDictation(kWalkEntry);
  EXPECT_EQ(G().CurItem, kWalkEntry);
  EXPECT_TRUE(G().DictationBusy);
  EXPECT_TRUE(e().R1.Visible());
  EXPECT_FALSE(e().R1.Enabled());
  EXPECT_FALSE(e().R2.Visible());
  // Sentence 2 (the first after the title), without its full stop.
  EXPECT_EQ(G().ExpectedText, "I walk to school");
  EXPECT_EQ(Typed(), "");
  EXPECT_EQ(e().Rviet.SelStart(), 1);
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{"i walk to school"}));
  // Its translation in the hint box, which takes no input.
  EXPECT_TRUE(e().RHDBT.Visible());
  EXPECT_FALSE(e().RHDBT.Enabled());
  EXPECT_EQ(e().RHDBT.Text(), "\r" + X1("Tôi đi bộ đến trường.") + "\r");
  // The red frames stand behind both boxes and reach past them.
  for (auto [pane, frame] : {std::pair{&e().Rviet, &e().Rnen3}, std::pair{&e().RHDBT, &e().Rnen2}}) {
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->BackColor(), kRed);
    EXPECT_LT(frame->Left(), pane->Left());
    EXPECT_LT(frame->Top(), pane->Top());
    EXPECT_GT(frame->Left() + frame->Width(), pane->Left() + pane->Width());
    EXPECT_GT(frame->Top() + frame->Height(), pane->Top() + pane->Height());
  }
  EXPECT_LT(e().RHDBT.Top() + e().RHDBT.Height(), e().Rviet.Top()) << "the translation stands above the pane";
  // The key help is in the message bar.
  EXPECT_TRUE(e().RDOS.Visible());

  // Meanwhile the menu buttons ignore clicks.
  const int section = G().CurSection;
  ClickControl(e().but3);
  EXPECT_EQ(G().CurSection, section);
  EXPECT_FALSE(e().RVP1.Visible());
}

TEST_F(DictationTest, TheTutorialLessonIsNeverDictated) {
  ClickTitle(2, platform::kRightButton);
  EXPECT_EQ(G().CurItem, 2);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_FALSE(G().DictationBusy);
  EXPECT_TRUE(e().R1.Enabled());
  EXPECT_TRUE(NewlySpoken().empty());
}

TEST_F(DictationTest, RightKeysWriteTheSentencesOwnCharacters) {
  // Sentences of the summer lesson: capitals, commas, a hyphen, quotes.
  StartDictation(kSummerEntry);
  ASSERT_EQ(G().ExpectedText, "It was a hot day, and the weather was very hot");
  TypeText("it was a hot day");
  EXPECT_EQ(Typed(), "It was a hot day");
  // A blank where the comma is expected writes the comma.
  TypeText(" ");
  EXPECT_EQ(Typed(), "It was a hot day,");
  TypeText(" AND");
  EXPECT_EQ(Typed(), "It was a hot day, and");
  EXPECT_EQ(Dictation().MatchedLen, 21);
  EXPECT_EQ(G().DictPos, 22);

  // The next sentence: its quotes and full stop are never asked for.
  Type(vk::kDown);
  ASSERT_EQ(G().ExpectedText, "We would like some ice-cream, please, said Lan");
  TypeText("we would like some ice cream  please");
  EXPECT_EQ(Typed(), "We would like some ice-cream, please");
}

TEST_F(DictationTest, AWrongKeyFlashesThePaneRedFor20MsAndPlaysTheSentenceAgain) {
  StartDictation(kWalkEntry);
  TypeText("i w");
  NewlySpoken();
  const platform::Color back = e().Rviet.BackColor();
  ASSERT_NE(back, kRed);

  struct Case {
    const char* name;
    int key_code, ascii;
  };
  const Case cases[] = {{"another letter", 'X', 'x'},
                        {"a digit", '7', '7'},
                        {"Backspace", vk::kBack, 8},
                        {"Enter", vk::kReturn, 13},
                        {"a blank", vk::kSpace, ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::VirtualClock& clock = env().clock();
    const std::int64_t before = clock.NowMs();
    bool red_meanwhile = false;
    clock.At(before + 10, [&] { red_meanwhile = e().Rviet.BackColor() == kRed; });
    Type(c.key_code, c.ascii);
    EXPECT_EQ(clock.NowMs() - before, 20);
    EXPECT_TRUE(red_meanwhile);
    EXPECT_EQ(e().Rviet.BackColor(), back);
    EXPECT_EQ(Typed(), "I w") << "nothing is written or deleted";
    EXPECT_EQ(Dictation().MatchedLen, 3);
    EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{"i walk to school"}));
  }
  // The next right key still goes on where the typing stopped.
  TypeText("a");
  EXPECT_EQ(Typed(), "I wa");
}

TEST_F(DictationTest, AFinishedSentenceWaitsHalfASecondAndMovesOn) {
  StartDictation(kWalkEntry);
  TypeText("i walk to schoo");
  platform::VirtualClock& clock = env().clock();
  const std::int64_t before = clock.NowMs();
  Bytes shown_meanwhile;
  clock.At(before + 250, [&] { shown_meanwhile = e().Rviet.Text(); });
  TypeText("l");
  EXPECT_EQ(clock.NowMs() - before, 500);
  EXPECT_EQ(shown_meanwhile, "\rI walk to school.\r") << "the full stop is added";

  // Sentence 3, its translation, an empty pane.
  EXPECT_EQ(Dictation().DictSentIdx, 3);
  EXPECT_EQ(G().ExpectedText, "My friend walks with me");
  EXPECT_EQ(Typed(), "");
  EXPECT_EQ(G().DictPos, 1);
  EXPECT_EQ(e().RHDBT.Text(), "\r" + X1("Bạn tôi đi bộ cùng tôi.") + "\r");
  EXPECT_EQ(NewlySpoken().back(), "my friend walks with me");
}

// A burst typed faster than the flashes, then Esc or the close box: every
// key is still checked in order, and the ending is answered at once, not
// after a flash for every key of the burst.
class DictationBurstTest : public DictationTest {
 protected:
  enum class Ending { kEsc, kCloseBox };

  void BurstThen(Ending ending) {
    StartDictation(kWalkEntry);
    ASSERT_EQ(G().ExpectedText, "I walk to school");
    // Three wrong letters before each right one, through the first sentence
    // and into the next: 84 keys, 63 of them wrong.
    const std::string rights = "i walk to school" "my fr";
    std::string burst;
    std::vector<std::string> heard;
    for (std::size_t i = 0; i < rights.size(); ++i) {
      const std::string sentence = i < 16 ? "i walk to school" : "my friend walks with me";
      for (const char wrong : {'q', 'x', 'j'}) {
        burst += wrong;
        heard.push_back(sentence);  // a wrong key plays the sentence again
      }
      burst += rights[i];
      if (i == 15) heard.push_back("my friend walks with me");  // the next sentence
    }
    NewlySpoken();

    // One key a millisecond, pressed and released, then the ending.
    platform::VirtualClock& clock = env().clock();
    platform::Runtime& rt = env().rt();
    std::int64_t t = clock.NowMs();
    for (const char c : burst) {
      const int code = c == ' ' ? vk::kSpace : c - 'a' + 'A';
      clock.At(++t, [&rt, code, c] {
        rt.InjectKey(code, true, c);
        rt.InjectKey(code, false);
      });
    }
    const std::int64_t asked_at = ++t;
    if (ending == Ending::kEsc) {
      // The first Esc closes the translation box, the second ends.
      for (const std::int64_t at : {asked_at, asked_at + 1})
        clock.At(at, [&rt] {
          rt.InjectKey(vk::kEscape, true, 27);
          rt.InjectKey(vk::kEscape, false);
        });
    } else {
      clock.At(asked_at, [this] { e().widget()->close(); });
    }

    // The top-level loop: what is queued is dispatched, otherwise the
    // program idles a millisecond.
    std::int64_t answered_at = -1;
    while (answered_at < 0 && clock.NowMs() < asked_at + 60000) {
      try {
        env().Pump();
      } catch (const platform::ProgramEnded& end) {
        EXPECT_EQ(end.status(), 0);
        answered_at = clock.NowMs();
        break;
      }
      if (!G().DictationBusy) answered_at = clock.NowMs();
      clock.Advance(1);
    }
    ASSERT_GE(answered_at, 0) << "never answered";
    EXPECT_LE(answered_at - asked_at, 100) << "answered " << answered_at - asked_at << " ms after it was asked";
    EXPECT_EQ(rt.PendingCount(), 0u);
    // Every key was checked, in order: the first sentence was finished, the
    // right keys of the next one written, each wrong key heard.
    EXPECT_EQ(Dictation().DictSentIdx, 3);
    EXPECT_EQ(Typed(), "My fr");
    EXPECT_EQ(NewlySpoken(), heard);
  }
};

TEST_F(DictationBurstTest, EscAfterABurstIsAnsweredAtOnceWithEveryKeyCheckedInOrder) {
  BurstThen(Ending::kEsc);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_TRUE(e().R1.HasFocus());
}

TEST_F(DictationBurstTest, TheCloseBoxAfterABurstEndsTheTutorAtOnceWithEveryKeyCheckedInOrder) {
  BurstThen(Ending::kCloseBox);
}

TEST_F(DictationTest, RightArrowTypesTheNextCharacterAndCanFinishTheSentence) {
  StartDictation(kWalkEntry);
  Type(vk::kRight);
  EXPECT_EQ(Typed(), "I");
  Type(vk::kRight);
  EXPECT_EQ(Typed(), "I ");
  TypeText("walk to schoo");
  Type(vk::kRight);
  EXPECT_EQ(G().ExpectedText, "My friend walks with me");
  EXPECT_EQ(Typed(), "");
}

TEST_F(DictationTest, LeftReplaysUpAndDownStepBetweenSentences) {
  StartDictation(kWalkEntry);
  TypeText("i wa");
  NewlySpoken();
  Type(vk::kLeft);
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{"i walk to school"}));
  EXPECT_EQ(Typed(), "I wa") << "Left neither moves nor clears";
  EXPECT_EQ(e().Rviet.SelStart(), G().DictPos);

  struct Step {
    int key;
    int sentence;
    const char* expected;
  };
  const Step steps[] = {{vk::kUp, 2, "I walk to school"},  // never before sentence 2
                        {vk::kDown, 3, "My friend walks with me"},
                        {vk::kDown, 4, "We like the green river"},
                        {vk::kUp, 3, "My friend walks with me"},
                        {vk::kDown, 4, "We like the green river"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.expected);
    Type(s.key);
    EXPECT_EQ(Dictation().DictSentIdx, s.sentence);
    EXPECT_EQ(G().ExpectedText, s.expected);
    EXPECT_EQ(Typed(), "") << "each sentence starts with an empty pane";
    EXPECT_TRUE(e().Rviet.Visible());
  }
  // Down at the last sentence ends the dictation.
  Type(vk::kDown);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_FALSE(G().DictationBusy);
  EXPECT_TRUE(e().R1.Enabled());
  EXPECT_TRUE(e().R1.HasFocus());
}

TEST_F(DictationTest, EscClosesTheKeyHelpThenTheTranslationThenEndsTheDictation) {
  StartDictation(kWalkEntry);
  const int caret = G().IndexCaretPos;
  ASSERT_TRUE(e().RDOS.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(e().RHDBT.Visible());
  EXPECT_TRUE(e().Rviet.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RHDBT.Visible());
  EXPECT_FALSE(e().Rnen2.Visible());
  EXPECT_TRUE(e().Rviet.Visible());
  EXPECT_TRUE(G().DictationBusy);
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_FALSE(e().Rnen3.Visible());
  EXPECT_FALSE(G().DictationBusy);
  // The list takes over where it was, with the entry's line selected.
  EXPECT_TRUE(e().R1.Enabled());
  EXPECT_TRUE(e().R1.HasFocus());
  EXPECT_EQ(G().CurItem, kWalkEntry);
  EXPECT_EQ(e().R1.SelStart(), LineStart(kWalkEntry) + 1);
  EXPECT_GT(e().R1.SelLength(), 0);
  EXPECT_EQ(caret, LineStart(kWalkEntry) + 1);
  EXPECT_FALSE(e().R2.Visible());
  // The buttons work again.
  ClickControl(e().but3);
  EXPECT_TRUE(e().RVP1.Visible());
}

TEST_F(DictationTest, AClickOnATypedWordShowsItsEntryAndTypingGoesOnAtItsPlace) {
  StartDictation(kWalkEntry);
  TypeText("i walk t");
  const int dict_pos = G().DictPos;
  env().ClickChar(e().Rviet, 4);  // inside "walk"
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_NE(e().RHD.Text().find(X1("đi bộ")), Bytes::npos);
  EXPECT_EQ(G().CurWord, G().ExpectedText) << "the sentence stays what a replay plays";
  EXPECT_EQ(G().DictPos, dict_pos);

  // Esc with the pop-up open closes only the pop-up.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_TRUE(e().Rviet.Visible());
  EXPECT_EQ(e().Rviet.SelStart(), dict_pos);

  env().ClickChar(e().Rviet, 4);
  ASSERT_TRUE(e().RHD.Visible());
  TypeText("o");
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(Typed(), "I walk to");

  // Of a double click only the first click looks the word up (and speaks
  // it twice); the second is dropped.
  Type(vk::kEscape, 27);
  NewlySpoken();
  env().DoubleClickChar(e().Rviet, 4);
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{"walk", "walk"}));
  EXPECT_FALSE(G().DblClickFlag);
  EXPECT_EQ(Typed(), "I walk to");
}

TEST_F(DictationTest, AfterThePointerLeavesTheSentenceIsStillHeardAgain) {
  StartDictation(kWalkEntry);
  TypeText("i walk");
  env().ClickChar(e().Rviet, 4);
  ASSERT_TRUE(e().RHD.Visible());
  // The pointer moves far away: the pop-up goes.
  const QPointF at = e().Rviet.CharToPixel(4);
  env().Move(e().Rviet, at);
  env().Move(e().Rviet, at + QPointF(G().MoveTolerance / 15.0 + 20, 0));
  EXPECT_FALSE(e().RHD.Visible());
  NewlySpoken();
  Type(vk::kLeft);
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{"i walk to school"}));
  TypeText(" ");
  EXPECT_EQ(Typed(), "I walk ");
}

TEST_F(DictationTest, ARecordedLessonIsPlayedFromItsRecording) {
  StartDictation(kRecordedEntry);
  EXPECT_TRUE(G().WaveOpen);
  EXPECT_EQ(G().ExpectedText, "This lesson is still empty");
  EXPECT_TRUE(NewlySpoken().empty()) << "the voice is not used";
  EXPECT_EQ(env().wave().Mode(), platform::WaveDevice::kModePlaying);
  // A wrong key plays the segment again.
  env().wave().SetCommand("Stop");
  ASSERT_EQ(env().wave().Mode(), platform::WaveDevice::kModeStopped);
  Type('X', 'x');
  EXPECT_EQ(env().wave().Mode(), platform::WaveDevice::kModePlaying);
  EXPECT_TRUE(NewlySpoken().empty());
  // The recording was opened for the dictation only.
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_FALSE(env().wave().IsOpen());
}

TEST_F(DictationTest, ASentenceWithNothingToTypeIsShownAndLeftWithDownOrUp) {
  StartDictation(kQuietEntry);
  ASSERT_EQ(G().ExpectedText, "We sit here");
  TypeText("we s");
  Type(vk::kDown);
  // Sentence 3 is "?!": shown with its translation, nothing of sentence 2
  // left to type or to hear.
  EXPECT_EQ(Dictation().DictSentIdx, 3);
  EXPECT_EQ(G().ExpectedText, "");
  EXPECT_EQ(G().CurWord, "");
  EXPECT_EQ(Typed(), "");
  EXPECT_EQ(e().RHDBT.Text(), "\r" + X1("Hả?") + "\r");
  NewlySpoken();
  // Every key is wrong there: a red flash, nothing written.
  struct Case {
    const char* name;
    int key_code, ascii;
  };
  const Case cases[] = {{"a letter", 'W', 'w'}, {"a blank", vk::kSpace, ' '}, {"Right", vk::kRight, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t before = env().clock().NowMs();
    Type(c.key_code, c.ascii);
    EXPECT_EQ(env().clock().NowMs() - before, 20);
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(Dictation().MatchedLen, 0);
    EXPECT_TRUE(NewlySpoken().empty()) << "there is nothing to hear";
  }
  struct Step {
    int key;
    int sentence;
    const char* expected;
  };
  const Step steps[] = {{vk::kDown, 4, "We walk to the river"}, {vk::kUp, 3, ""}, {vk::kUp, 2, "We sit here"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.sentence);
    Type(st.key);
    EXPECT_EQ(Dictation().DictSentIdx, st.sentence);
    EXPECT_EQ(G().ExpectedText, st.expected);
    EXPECT_TRUE(e().Rviet.Visible());
  }
  TypeText("we");
  EXPECT_EQ(Typed(), "We");
}

TEST_F(DictationTest, EachSentenceOfARecordedLessonPlaysItsOwnSegment) {
  StartDictation(kHeardEntry);
  ASSERT_TRUE(G().WaveOpen);
  platform::WaveDevice& mm = env().wave();
  const std::string file = mm.FileName();
  EXPECT_EQ(file.substr(file.size() - std::string("/sound/2.wav").size()), "/sound/2.wav");
  const lumeran::WavePlaybackVars& segs = lumeran::WavePlayback();
  ASSERT_EQ(segs.WaveSegCount, 3);
  // Sentence k (the title is sentence 1) is segment k - 1.
  struct Case {
    int sentence;
    const char* expected;
  };
  const Case cases[] = {{2, "We hear one"}, {3, "We hear two"}, {4, "We hear three"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    if (c.sentence > 2) Type(vk::kDown);
    ASSERT_EQ(Dictation().DictSentIdx, c.sentence);
    EXPECT_EQ(G().ExpectedText, c.expected);
    const auto seg = static_cast<std::size_t>(c.sentence - 1);
    EXPECT_EQ(mm.Mode(), platform::WaveDevice::kModePlaying);
    EXPECT_EQ(mm.From(), segs.WaveSegPos[seg - 1]);
    EXPECT_EQ(mm.To(), segs.WaveSegPos[seg]);
    // Left plays the same segment again.
    mm.SetCommand("Stop");
    mm.SetFrom(1);
    mm.SetTo(1);
    Type(vk::kLeft);
    EXPECT_EQ(mm.Mode(), platform::WaveDevice::kModePlaying);
    EXPECT_EQ(mm.From(), segs.WaveSegPos[seg - 1]);
    EXPECT_EQ(mm.To(), segs.WaveSegPos[seg]);
  }
  EXPECT_LT(segs.WaveSegPos[1], segs.WaveSegPos[2]);
  EXPECT_TRUE(NewlySpoken().empty()) << "the voice is not used";
  Type(vk::kDown);
  EXPECT_FALSE(e().Rviet.Visible());
  EXPECT_FALSE(mm.IsOpen());
}

TEST_F(DictationTest, DuringADictationOnlyTheWritingButtonAnswersAClick) {
  StartDictation(kWalkEntry);
  TypeText("i w");
  const int section = G().CurSection;
  const Bytes writing = X1("Phần này đang xây dựng.");
  for (int n = 1; n <= 18; ++n) {
    SCOPED_TRACE(n);
    const std::int64_t t0 = env().clock().NowMs();
    const std::vector<Bytes> messages = MessagesDuring([&] { ClickControl(e().But(n)); });
    if (n == 6) {
      EXPECT_EQ(messages, std::vector<Bytes>{"\r" + writing + "\r"});
      EXPECT_GE(env().clock().NowMs() - t0, 1000);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // The dictation goes on as it was; no section opened.
    EXPECT_EQ(G().CurSection, section);
    EXPECT_TRUE(G().DictationBusy);
    EXPECT_TRUE(e().Rviet.Visible());
    EXPECT_EQ(Typed(), "I w");
    for (RichTextBox* p : {&e().R2, &e().Rchon, &e().RVP1, &e().RN1, &e().RAmthanh, &e().Rcachhoc})
      EXPECT_FALSE(p->Visible());
  }
  // Back in the pane, the typing goes on where it stopped.
  env().ClickChar(e().Rviet, G().DictPos);
  TypeText("a");
  EXPECT_EQ(Typed(), "I wa");
}

}  // namespace
