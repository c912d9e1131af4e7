// The read-aloud of a lesson (F9 in R2) on the virtual clock: the sentences
// heard in turn with their highlight, the wrap from the last sentence to the
// first, the arrow keys (Left repeats, Up goes back, Right and Down go on),
// Esc and the Esc key-down that still reaches the pane afterwards, and a
// recorded lesson played segment by segment. The learner's keys are pressed
// at virtual times while the read-aloud blocks the user-interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/lesson_text.h"
#include "core/read_aloud.h"
#include "core/wave_playback.h"
#include "main_window/reading_env.h"
#include "platform/vbrt.h"
#include "wave_fixtures.h"

namespace {

using namespace readingtest;

constexpr int kNumbersEntry = 4;     // title + 20 sentences "Sentence <n> is here."
constexpr int kLinesEntry = 5;       // title + 40 sentences, each a paragraph of its own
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
    builder::LessonFixture lines{"Lines", "Các dòng", {}};
    for (int n = 1; n <= 40; ++n)
      lines.sentences.push_back({"This is line " + std::to_string(n) + ".", "Dòng " + std::to_string(n) + ".", n > 1});
    builder::ReadingFixture lessons;
    lessons.reading[kNumbersEntry] = builder::LessonSourceFile(numbers);
    lessons.reading[kLinesEntry] = builder::LessonSourceFile(lines);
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

  // The tutor started again on the fixture folder changed by `change`, the
  // reading list open.
  void Restart(const std::function<void(const testsupport::TempDir&)>& change) {
    env_.reset();
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(Folder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    change(env_->dir());
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
    OpenReadingList();
  }

  // Presses and releases a key at a virtual time (it reaches the program's
  // asynchronous key state at once, and the pane's queue).
  void PressAt(std::int64_t at, int key, int ascii = -1) {
    testsupport::ProgramEnv* env = env_.get();
    env->clock().At(at, [env, key, ascii] {
      env->rt().InjectKey(key, true, ascii);
      env->rt().InjectKey(key, false);
    });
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

// As the learner does it: a click on a word of the last sentence (the
// pointer leaves the place the curtain parked it), F9, Esc while that
// sentence is heard. F9's help parks the pointer where the bar then shows at
// the top; the window system reports that move to the bar, which must not
// take the help down for it. The queued Esc ends the reading whatever the
// bar shows by then (the learner may have moved the pointer onto it).
class EscInTheLastSentence : public ReadAloudTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EscInTheLastSentence, EndsTheReadingAndKeepsTheLessonOpen) {
  const bool pointer_onto_bar = GetParam();
  OpenLesson(kNumbersEntry);
  env().ClickChar(e().R2, G().SentencePos[kLastSentence] + 21);  // "here"
  ASSERT_EQ(lumeran::FindSentenceAt(e().R2.SelStart()), kLastSentence);
  Observer watch = SpeechObserver();
  watch.PressDuring(1, 200, vk::kEscape, 27);
  watch.Begin();
  if (pointer_onto_bar) {
    testsupport::ProgramEnv* env = &this->env();
    env->clock().At(env->clock().NowMs() + 100, [env] {
      env->rt().InjectMouse(platform::InputEvent::Type::kMouseMove, &E().RDOS, QPointF(30, 10), 0);
    });
  }
  env().KeyDown(vk::kF9);
  env().Pump();
  ASSERT_TRUE(e().RDOS.Visible());
  ASSERT_EQ(e().RDOS.Top(), 0);  // the read-aloud's help, at the top
  bool reading_after = false;
  auto handler = e().R2.KeyUp;
  e().R2.KeyUp = [&reading_after, handler](int& key, int shift) {
    handler(key, shift);
    if (key == vk::kF9) reading_after = G().ReadingAloud;
  };
  env().KeyUp(vk::kF9);
  env().Pump();
  EXPECT_EQ(SpokenSentences(), (std::vector<int>{kLastSentence}));
  EXPECT_TRUE(reading_after);
  EXPECT_FALSE(G().ReadingAloud);
  EXPECT_FALSE(e().RDOS.Visible());
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
}

INSTANTIATE_TEST_SUITE_P(PointerParkedOrMovedOntoTheBar, EscInTheLastSentence, ::testing::Bool());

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

// The speech device turns "speaking" for good, before F9 or during a
// sentence, and says so whatever it is told, Stop included: the reading
// waits for it between sentences, and Esc still ends it. A watchdog frees
// the device and presses Esc after a minute, so that a reading Esc cannot
// end fails the test instead of hanging it.
TEST_F(ReadAloudTest, ADeviceStuckInSpeakingStillEndsOnEsc) {
  struct Case {
    const char* name;
    int stuck_at;           // ms after F9; -1: before it
    std::vector<int> keys;  // pressed 100 ms apart from 200 ms, then Esc
  };
  const Case cases[] = {{"stuck before F9: Esc", -1, {}},
                        {"stuck in a sentence: Esc", 100, {}},
                        {"stuck in a sentence: Right, then Esc", 100, {vk::kRight}},
                        {"stuck in a sentence: Up, then Esc", 100, {vk::kUp}},
                        {"stuck in a sentence: Left, Down, then Esc", 100, {vk::kLeft, vk::kDown}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart([](const testsupport::TempDir&) {});
    OpenLesson(kNumbersEntry);
    CaretIn(3);
    platform::AudioChannel& line = env_->speech_channel();
    platform::VirtualClock& clock = env_->clock();
    const std::int64_t t0 = clock.NowMs();
    if (c.stuck_at < 0) line.SetStuck(true);
    else clock.At(t0 + c.stuck_at, [&line] { line.SetStuck(true); });
    std::int64_t at = t0 + 200;
    for (const int key : c.keys) {
      PressAt(at, key);
      at += 100;
    }
    PressAt(at, vk::kEscape, 27);
    const std::int64_t give_up = t0 + 60 * 1000;
    clock.At(give_up, [&line, this] {
      line.SetStuck(false);
      env_->rt().InjectKey(vk::kEscape, true, 27);
      env_->rt().InjectKey(vk::kEscape, false);
    });
    PressF9();
    line.SetStuck(false);
    EXPECT_LT(clock.NowMs(), at + 100) << "Esc is seen within a poll";
    // The queued Esc reached the pane: the reading is over, the lesson open.
    EXPECT_FALSE(G().ReadingAloud);
    EXPECT_TRUE(e().R2.Visible());
    EXPECT_TRUE(e().R2.HasFocus());
    EXPECT_EQ(e().R2.SelLength(), 0);
    if (c.stuck_at >= 0) {
      ASSERT_FALSE(SpokenSentences().empty());
      EXPECT_EQ(SpokenSentences().front(), 3);
    }
  }
}

TEST_F(ReadAloudTest, EveryFifteenSentencesThePreviousSentencesLineComesToTheTop) {
  OpenLesson(kLinesEntry);
  ASSERT_EQ(G().SentenceCount, 42);
  CaretIn(2);
  ASSERT_EQ(e().R2.FirstVisibleLine(), 0);
  std::vector<int> tops;  // the pane's top line when each sentence starts
  Observer watch(*env_, [this, &tops] {
    const int n = static_cast<int>(env_->engine().Calls().size());
    while (static_cast<int>(tops.size()) < n) tops.push_back(e().R2.FirstVisibleLine());
    return n;
  });
  watch.PressDuring(32, 100, vk::kEscape, 27);
  watch.Begin();
  PressF9();
  ASSERT_EQ(tops.size(), 32u);
  auto line_of = [this](int k) { return e().R2.GetLineFromChar(G().SentencePos[static_cast<std::size_t>(k)] + 2); };
  // The top line of the last page, as far as the pane scrolls.
  e().R2.SetSelStart(0);
  e().R2.SetSelStart(static_cast<int>(G().ItemText.size()));
  const int last_page = e().R2.FirstVisibleLine();
  ASSERT_GT(last_page, line_of(15)) << "the lesson is long enough to scroll twice";
  struct Case {
    int sentence;  // started with this line at the top
    int top;
  };
  // From sentence 2: the pane scrolls when 16 starts (the line of 15 to the
  // top) and when 31 starts (the line of 30, which lies on the last page:
  // the pane goes as far as it can).
  const Case cases[] = {{2, 0}, {15, 0}, {16, line_of(15)}, {30, line_of(15)}, {31, last_page}, {33, last_page}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(tops[static_cast<std::size_t>(c.sentence - 2)], c.top);
  }
  EXPECT_GT(line_of(30), last_page);
}

// A recording the tutor cannot use: a wave file that does not decode (the
// voice reads the lesson, title included), or a segment table that gives it
// no segment (nothing plays, the highlight runs through the text). Either
// way the reading goes on and ends on Esc.
TEST_F(ReadAloudTest, ACorruptRecordingStillReadsAndEndsOnEsc) {
  struct Case {
    const char* name;
    bool bad_file;
    bool wave_open;
  };
  const Case cases[] = {{"a wave file that does not decode", true, false},
                        {"a table without segments for it", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart([&c](const testsupport::TempDir& dir) {
      if (c.bad_file) {
        wavefixture::WriteRecordingBytes(dir, 1, "RIFF" + std::string(4, '\x10') + "WAVEjunk, not a recording");
      } else {
        // A record holding 1 in front: recording 1 opens with no boundary.
        std::ifstream in(fs::path(dir.path()) / "DataS", std::ios::binary);
        const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(table.empty());
        dir.Write("DataS", wavefixture::TableBytes({1}) + table);
      }
    });
    OpenLesson(kRecordedEntry);
    ASSERT_EQ(G().WaveOpen, c.wave_open);
    Observer watch(*env_, [] { return 0; });
    watch.Begin();
    const std::int64_t t0 = env_->clock().NowMs();
    PressAt(t0 + 2000, vk::kEscape, 27);
    PressF9();
    EXPECT_LT(env_->clock().NowMs(), t0 + 2100);
    EXPECT_FALSE(G().ReadingAloud);
    EXPECT_TRUE(e().R2.Visible());
    bool saw_second = false;
    for (const Bytes& h : watch.highlights()) saw_second = saw_second || h.find("We hear two") != Bytes::npos;
    EXPECT_TRUE(saw_second) << "the highlight went on through the lesson";
    if (c.wave_open) {
      EXPECT_TRUE(env_->engine().Calls().empty());
      EXPECT_NE(env_->wave().Mode(), platform::WaveDevice::kModePlaying);
    } else {
      ASSERT_FALSE(env_->engine().Calls().empty());
      EXPECT_EQ(env_->engine().Calls().front().text, "heard") << "without the recording the title is read too";
    }
  }
}

// Tiny lessons whose sentence places lie at or past the end of the text:
// the caret the reading computes stays inside it.
TEST_F(ReadAloudTest, CaretsPastTheTextOfATinyLessonAreClampedIntoIt) {
  struct Case {
    const char* name;
    Bytes text;  // "_" the markers
  };
  const Case cases[] = {{"two markers at the very end", "Hi\r__"},
                        {"a single marker", "_"},
                        {"one character, no marker", "A"},
                        {"a marker closing a word", "Go_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLesson(kNumbersEntry);
    G().ItemText = c.text;
    lumeran::MarkSentences();
    e().R2.SetText(G().ItemText);
    e().R2.SetSelStart(0);
    const auto length = static_cast<std::int32_t>(G().ItemText.size());
    auto worst = std::make_shared<std::int32_t>(0);
    auto active = std::make_shared<bool>(true);
    testsupport::ProgramEnv* env = env_.get();
    auto look = std::make_shared<std::function<void()>>();
    *look = [worst, active, env, look] {
      if (!*active) return;
      *worst = std::max({*worst, G().CaretPos, E().R2.SelStart()});
      env->clock().At(env->clock().NowMs() + 2, *look);
    };
    const std::int64_t t0 = env_->clock().NowMs();
    env_->clock().At(t0 + 1, *look);
    PressAt(t0 + 400, vk::kEscape, 27);
    PressF9();
    *active = false;
    EXPECT_LE(*worst, length);
    EXPECT_LT(env_->clock().NowMs(), t0 + 500);
    EXPECT_FALSE(G().ReadingAloud);
    EXPECT_TRUE(e().R2.Visible());
    EXPECT_LE(G().CaretPos, length);
    Type(vk::kEscape, 27);
    ASSERT_TRUE(e().R1.Visible());
  }
}

}  // namespace
