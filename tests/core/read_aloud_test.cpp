// The read-aloud of a lesson (F9 in R2) on the virtual clock: the sentences
// heard in turn with their highlight, the wrap from the last sentence to the
// first, the arrow keys (Left repeats, Up goes back, Right and Down go on),
// Esc and the Esc key-down that still reaches the pane afterwards, and a
// recorded lesson played segment by segment. The learner's keys are pressed
// at virtual times while the read-aloud blocks the user-interface thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/read_aloud.h"
#include "core/wave_playback.h"
#include "main_window/reading_env.h"
#include "platform/vbrt.h"

namespace {

using namespace readingtest;

constexpr int kNumbersEntry = 4;     // title + 20 sentences "Sentence <n> is here."
constexpr int kRecordedEntry = 400;  // recording 1: title + 3 sentences
// Sentence k of the numbers lesson (k >= 2) says the number k - 1; sentence 1
// is the title; SentenceCount is 22, so sentence 21 is the last.
constexpr int kLastSentence = 21;

const char* const kNumbers[] = {"one",     "two",     "three",     "four",     "five",     "six",     "seven",
                                "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen", "fourteen",
                                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

std::string SentenceText(int k) {
  return k == 1 ? "Numbers" : std::string("Sentence ") + kNumbers[k - 2] + " is here";
}

const fs::path& Folder() {
  static testsupport::TempDir dir;
  static const fs::path path = [] {
    builder::LessonFixture numbers{"Numbers", "Những con số", {}};
    for (int n = 1; n <= 20; ++n)
      numbers.sentences.push_back({SentenceText(n + 1) + ".", "Câu số " + std::to_string(n) + ".", n == 11});
    builder::ReadingFixture lessons;
    lessons.reading[kNumbersEntry] = builder::LessonSourceFile(numbers);
    lessons.reading[kRecordedEntry] = builder::LessonSourceFile(
        {"Heard", "Nghe", {{"We hear one.", "Một."}, {"We hear two.", "Hai."}, {"We hear three.", "Ba."}}});
    builder::DictionaryFixture d;
    d.main = {{"sentence", "câu"}, {"is", "là"}, {"here", "đây"}, {"we", "chúng tôi"}, {"hear", "nghe"}};
    for (const char* w : kNumbers) d.main.push_back({w, "số"});
    builder::SourceFiles files = builder::DictionarySources(d);
    files.merge(builder::ReadingSources(lessons));
    builder::BuildFixture(dir.path(), files);
    return fs::path(dir.path());
  }();
  return path;
}

// Looks at the tutor every 5 ms of virtual time while the read-aloud runs:
// counts the sentences started (by a counter the test chooses), notes the
// highlight each one starts with, and fires the keys a test has planned for
// the n-th sentence. A watchdog presses Esc if the reading never ends.
class Observer {
 public:
  struct Start {
    std::int64_t at;
    Bytes highlight;
  };

  Observer(testsupport::ProgramEnv& env, std::function<int()> count) : env_(env) {
    state_ = std::make_shared<State>();
    state_->count = std::move(count);
  }
  ~Observer() { state_->active = false; }

  // Presses (and releases) a key `delay` ms after sentence n has started.
  void PressDuring(int n, int delay, int key, int ascii = -1) {
    state_->plans.push_back({n, delay, key, ascii, false});
  }

  void Begin() {
    const std::shared_ptr<State> s = state_;
    testsupport::ProgramEnv* env = &env_;
    const std::int64_t give_up = env->clock().NowMs() + 10 * 60 * 1000;
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [s, env, tick, give_up] {
      if (!s->active) return;
      platform::VirtualClock& clock = env->clock();
      const int c = s->count();
      while (static_cast<int>(s->starts.size()) < c) s->starts.push_back({clock.NowMs(), E().R2.SelText()});
      const Bytes lit = E().R2.SelText();
      if (!lit.empty() && (s->highlights.empty() || s->highlights.back() != lit)) s->highlights.push_back(lit);
      for (Plan& p : s->plans) {
        if (p.done || static_cast<int>(s->starts.size()) < p.n) continue;
        p.done = true;
        const int key = p.key, ascii = p.ascii;
        clock.At(s->starts[static_cast<std::size_t>(p.n - 1)].at + p.delay, [env, key, ascii] {
          env->rt().InjectKey(key, true, ascii);
          env->rt().InjectKey(key, false);
        });
      }
      if (clock.NowMs() > give_up) {
        ADD_FAILURE() << "the read-aloud did not end";
        s->active = false;
        env->rt().InjectKey(vk::kEscape, true, 27);
        env->rt().InjectKey(vk::kEscape, false);
        return;
      }
      clock.At(clock.NowMs() + 5, *tick);
    };
    env->clock().At(env->clock().NowMs() + 1, *tick);
  }

  const std::vector<Start>& starts() const { return state_->starts; }
  // Every selection R2 showed, in turn (repeats of the same one merged).
  const std::vector<Bytes>& highlights() const { return state_->highlights; }

 private:
  struct Plan {
    int n, delay, key, ascii;
    bool done;
  };
  struct State {
    bool active = true;
    std::function<int()> count;
    std::vector<Start> starts;
    std::vector<Bytes> highlights;
    std::vector<Plan> plans;
  };
  testsupport::ProgramEnv& env_;
  std::shared_ptr<State> state_;
};

class ReadAloudTest : public ReadingTest {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(Folder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
    OpenReadingList();
  }

  void OpenLesson(int entry) {
    ClickTitle(entry);
    ASSERT_TRUE(e().R2.Visible());
    ASSERT_TRUE(e().R2.HasFocus());
    env().Pump();  // the curtain's click aside
  }
  // The caret inside sentence k.
  void CaretIn(int k) { e().R2.SetSelStart(G().SentencePos[static_cast<std::size_t>(k)] + 3); }

  // The sentences the speech engine was given, by number (0: not one of the
  // lesson's).
  std::vector<int> SpokenSentences() const {
    std::vector<int> out;
    for (const auto& call : env_->engine().Calls()) {
      int k = 0;
      for (int j = 1; j <= kLastSentence && !k; ++j)
        if (call.text == platform::LCase(SentenceText(j))) k = j;
      out.push_back(k);
    }
    return out;
  }
  std::int64_t DurationOf(int k) const {
    const auto calls = env_->engine().Calls();
    return env_->engine().DurationMs(platform::LCase(SentenceText(k)), calls.front().words_per_minute);
  }

  Observer SpeechObserver() {
    return Observer(*env_, [this] { return static_cast<int>(env_->engine().Calls().size()); });
  }

  // F9 pressed and released in R2; also reports whether ReadingAloud was
  // still set when the F9 handler (the whole read-aloud) returned, before
  // the keys queued meanwhile reached the pane.
  bool PressF9() {
    bool reading_after = false;
    auto handler = e().R2.KeyUp;
    e().R2.KeyUp = [&reading_after, handler](int& key, int shift) {
      handler(key, shift);
      if (key == vk::kF9) reading_after = G().ReadingAloud;
    };
    Type(vk::kF9);
    e().R2.KeyUp = handler;
    return reading_after;
  }
};

TEST_F(ReadAloudTest, ReadsOnFromTheCaretAndStartsAgainAtTheFirstSentenceAfterTheLast) {
  OpenLesson(kNumbersEntry);
  ASSERT_EQ(G().SentenceCount, kLastSentence + 1);
  G().SoundOn = 0;  // the read-aloud speaks all the same
  CaretIn(17);
  Observer watch = SpeechObserver();
  watch.PressDuring(7, 300, vk::kEscape, 27);  // during sentence 2 of the second round
  watch.Begin();
  PressF9();
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{17, 18, 19, 20, 21, 1, 2}));
  // Each sentence is highlighted while it is heard, and follows the one
  // before once it has ended.
  ASSERT_EQ(watch.starts().size(), 7u);
  const std::vector<int> order{17, 18, 19, 20, 21, 1, 2};
  for (std::size_t n = 0; n < order.size(); ++n) {
    SCOPED_TRACE(order[n]);
    const Bytes& lit = watch.starts()[n].highlight;
    EXPECT_EQ(lit.substr(lit.size() > 0 && lit[0] == '\xA0' ? 1 : 0, SentenceText(order[n]).size()),
              SentenceText(order[n]));
    if (n > 0) {
      const std::int64_t gap = watch.starts()[n].at - watch.starts()[n - 1].at;
      EXPECT_GE(gap, DurationOf(order[n - 1]));
      EXPECT_LE(gap, DurationOf(order[n - 1]) + 60);
    }
  }
  // Stopped: nothing selected, CaretPos where the caret is, and the lesson
  // still open with the focus.
  EXPECT_EQ(e().R2.SelLength(), 0);
  EXPECT_EQ(G().CaretPos, e().R2.SelStart());
  EXPECT_FALSE(G().ReadingAloud);
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_FALSE(env().engine().Calls().empty());
  EXPECT_EQ(env().speech().IsSpeaking(), 0);
}

TEST_F(ReadAloudTest, LeftRepeatsTheSentenceUntilAnotherArrowAndUpGoesBackOne) {
  OpenLesson(kNumbersEntry);
  CaretIn(7);
  Observer watch = SpeechObserver();
  watch.PressDuring(1, 100, vk::kLeft);  // 7 goes on to its end, then again
  watch.PressDuring(3, 100, vk::kUp);    // the third hearing of 7 is cut: 6
  watch.PressDuring(4, 100, vk::kDown);  // 6 cut: 7
  watch.PressDuring(5, 100, vk::kEscape, 27);
  watch.Begin();
  EXPECT_TRUE(PressF9());
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{7, 7, 7, 6, 7}));
  const auto& s = watch.starts();
  ASSERT_EQ(s.size(), 5u);
  // Left lets the sentence finish; the repeats keep its highlight.
  EXPECT_GE(s[1].at - s[0].at, DurationOf(7));
  EXPECT_EQ(s[1].highlight, s[0].highlight);
  EXPECT_EQ(s[2].highlight, s[0].highlight);
  // Up and Down cut the sentence off about 50 ms after they are seen.
  EXPECT_LT(s[3].at - s[2].at, 250);
  EXPECT_LT(s[4].at - s[3].at, 250);
  EXPECT_NE(s[3].highlight, s[0].highlight);
  // The queued Esc reached the pane afterwards: the reading is over there.
  EXPECT_FALSE(G().ReadingAloud);
}

TEST_F(ReadAloudTest, UpInTheFirstSentenceReadsItAgainAndRightGoesOnAtOnce) {
  OpenLesson(kNumbersEntry);
  e().R2.SetSelStart(0);
  Observer watch = SpeechObserver();
  watch.PressDuring(1, 100, vk::kUp);     // never before sentence 1
  watch.PressDuring(2, 100, vk::kRight);  // 2
  watch.PressDuring(3, 100, vk::kRight);  // 3
  // Left, then Up in the same sentence: back to the one before it, not two.
  watch.PressDuring(4, 100, vk::kLeft);
  watch.PressDuring(4, 200, vk::kUp);
  watch.PressDuring(5, 100, vk::kEscape, 27);
  watch.Begin();
  PressF9();
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{1, 1, 2, 3, 2}));
  const auto& s = watch.starts();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_LT(s[2].at - s[1].at, DurationOf(1));
  EXPECT_LT(s[3].at - s[2].at, DurationOf(2));
}

TEST_F(ReadAloudTest, EscBeforeTheLastSentenceLeavesTheFlagForTheQueuedKeyDown) {
  OpenLesson(kNumbersEntry);
  CaretIn(3);
  Observer watch = SpeechObserver();
  watch.PressDuring(2, 200, vk::kEscape, 27);
  watch.Begin();
  // F9's key-down shows the read-aloud help.
  env().KeyDown(vk::kF9);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  bool reading_after = false;
  auto handler = e().R2.KeyUp;
  e().R2.KeyUp = [&reading_after, handler](int& key, int shift) {
    handler(key, shift);
    if (key == vk::kF9) reading_after = G().ReadingAloud;
  };
  env().KeyUp(vk::kF9);
  env().Pump();
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{3, 4}));
  // The Esc that stopped the reading was still queued when it returned; the
  // pane's key-down then ended the reading and took the help down instead of
  // leaving the lesson.
  EXPECT_TRUE(reading_after);
  EXPECT_FALSE(G().ReadingAloud);
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(ReadAloudTest, EscInTheLastSentenceClearsTheFlagAtOnceAndThePaneClosesTheHelp) {
  OpenLesson(kNumbersEntry);
  CaretIn(kLastSentence);
  Observer watch = SpeechObserver();
  watch.PressDuring(1, 200, vk::kEscape, 27);
  watch.Begin();
  env().KeyDown(vk::kF9);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  bool reading_after = true;
  auto handler = e().R2.KeyUp;
  e().R2.KeyUp = [&reading_after, handler](int& key, int shift) {
    handler(key, shift);
    if (key == vk::kF9) reading_after = G().ReadingAloud;
  };
  env().KeyUp(vk::kF9);
  env().Pump();
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{kLastSentence}));
  EXPECT_FALSE(reading_after);
  // The same Esc then went through the pane's usual Esc chain, whose first
  // item is the message bar: the lesson stays open.
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

TEST_F(ReadAloudTest, ARecordedLessonIsPlayedSegmentBySegmentWithoutItsTitle) {
  OpenLesson(kRecordedEntry);
  ASSERT_TRUE(G().WaveOpen);
  ASSERT_EQ(G().SentenceCount, 5);
  const lumeran::WavePlaybackVars& segs = lumeran::WavePlayback();
  ASSERT_EQ(segs.WaveSegCount, 3);
  e().R2.SetSelStart(0);  // in the title
  // A segment is told by the slice the device plays; a new slice, or the
  // same one started again, counts as the next sentence.
  struct Slices {
    std::vector<std::int32_t> to;
    bool was_playing = false;
  };
  auto slices = std::make_shared<Slices>();
  platform::WaveDevice& mm = env().wave();
  Observer watch(env(), [slices, &mm] {
    const bool playing = mm.Mode() == platform::WaveDevice::kModePlaying;
    if (playing && (!slices->was_playing || slices->to.empty() || slices->to.back() != mm.To()))
      slices->to.push_back(mm.To());
    slices->was_playing = playing;
    return static_cast<int>(slices->to.size());
  });
  watch.PressDuring(5, 100, vk::kEscape, 27);
  watch.Begin();
  PressF9();
  // Sentences 2, 3, 4, then (the title skipped) 2 and 3 again: segments
  // 1, 2, 3, 1, 2, each heard whole; the voice says nothing.
  const std::vector<std::size_t> heard{1, 2, 3, 1, 2};
  std::vector<std::int32_t> expected;
  for (const std::size_t k : heard) expected.push_back(segs.WaveSegPos[k]);
  EXPECT_EQ(slices->to, expected);
  const auto& s = watch.starts();
  ASSERT_EQ(s.size(), 5u);
  for (std::size_t n = 1; n < s.size(); ++n) {
    const std::size_t seg = heard[n - 1];
    EXPECT_GE(s[n].at - s[n - 1].at, segs.WaveSegPos[seg] - segs.WaveSegPos[seg - 1]) << n;
  }
  EXPECT_NE(s[0].highlight.find("We hear one"), Bytes::npos);
  EXPECT_NE(s[3].highlight.find("We hear one"), Bytes::npos);
  // The title was never the sentence being read, not even for a moment.
  ASSERT_FALSE(watch.highlights().empty());
  for (const Bytes& lit : watch.highlights()) EXPECT_EQ(lit.find("Heard"), Bytes::npos) << lit;
  EXPECT_TRUE(env().engine().Calls().empty());
  EXPECT_FALSE(G().ReadingAloud);
  EXPECT_NE(mm.Mode(), platform::WaveDevice::kModePlaying);
}

}  // namespace
