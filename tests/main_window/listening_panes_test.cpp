// The listening panes as the learner uses them: the list RN1 opened by the
// listening button, lines opened by a click or Enter, the question RN2 with
// its recording replayed by the right button, the right choice clickable
// from just after its "-", wrong clicks greying, <Back> and <Next>, the
// score in the caption, Esc in either pane, a missing recording falling
// back to the voice, word look-up in the revealed transcript, and a unit's
// list in the same pane.
#include <gtest/gtest.h>

#include "core/text_at_caret.h"

#include <functional>
#include <string>
#include <vector>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/wave_playback.h"
#include "core/word_lookup.h"
#include "exercises/question_pane.h"
#include "listening_env.h"
#include "main_window/listening_panes.h"
#include "platform/vbrt.h"
#include "support/file_size_limit.h"

namespace {

using namespace listeningtest;

class ListeningPanesTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    OpenListeningList();
    ASSERT_TRUE(rn1().Visible());
  }
  // The texts the speech engine was given since the last call.
  std::vector<std::string> NewlySpoken() {
    const auto calls = env().engine().Calls();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < calls.size(); ++i) out.push_back(calls[i].text);
    seen_ = calls.size();
    return out;
  }
  // The segment boundaries the device plays now.
  std::pair<int, int> Playing() { return {e().MM.From(), e().MM.To()}; }
  // The list of unit 3 (section 12) with 60 questions: two exercises.
  void OpenUnitList() {
    G().CurSection = 12;
    G().UnitCount = 60;
    lumeran::OpenListPane();
    env().Pump();
  }
  // A left click in the lower half of the list pane, below its last line.
  void ClickBelowTheList() {
    const QPointF below(rn1().Width() / 30.0, rn1().Height() * 3 / 4 / 15.0);
    ASSERT_EQ(rn1().PixelToChar(below), rn1().Length());
    env().Press(rn1(), below);
    env().Release(rn1(), below);
    env().Pump();
  }
  std::pair<int, int> SegmentBounds(int k) {
    const auto& pos = lumeran::WavePlayback().WaveSegPos;
    return {pos[static_cast<std::size_t>(k - 1)], pos[static_cast<std::size_t>(k)]};
  }
  std::size_t seen_ = 0;
};

TEST_F(ListeningPanesTest, TheButtonOpensTheListAndAClickStartsTheLessonWithItsRecording) {
  EXPECT_TRUE(rn1().HasFocus());
  EXPECT_EQ(rn1().SelText(), "\tUnit  1");
  // Letters and F2 do nothing in the list.
  Type('W', 'w');
  Type(vk::kF2);
  EXPECT_FALSE(e().RTD.Visible());
  EXPECT_FALSE(e().RDOS.Visible() && e().RDOS.Top() == 0);

  OpenLesson(1);
  ASSERT_TRUE(rn2().Visible());
  EXPECT_TRUE(rn2().HasFocus());
  EXPECT_EQ(G().CurItem, 1);
  EXPECT_EQ(KcuRecord(lumeran::kKcuListeningCaret), ListLine(1) + 2) << "the caret where the line was clicked";
  EXPECT_TRUE(G().WaveOpen);
  EXPECT_TRUE(lumeran::IsWavePlaying());
  EXPECT_EQ(Playing(), SegmentBounds(ListenRun().CurSegment));
  EXPECT_EQ(ListenRun().CurSegment, Listening().Items[static_cast<std::size_t>(ListenRun().CurLessonItem)].Segment);
}

TEST_F(ListeningPanesTest, ARefusedWriteOfTheListsCaretIsToldAndTheLessonStarts) {
  const std::string settings = env().dir().Read("data.Kcu");
  std::vector<Bytes> messages;
  {
    testsupport::FileSizeLimit limit(0);
    messages = MessagesDuring([&] { OpenLesson(1); });
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(testsupport::OneLine(messages[0]), "Kh\xf4ng ghi \xf0\x9f\xa2" "c file data.Kcu: File too large");
  EXPECT_EQ(env().dir().Read("data.Kcu"), settings);
  EXPECT_TRUE(rn2().Visible());
  EXPECT_TRUE(rn2().HasFocus());
  EXPECT_EQ(G().CurItem, 1);
}

// A list's caret that cannot be saved loses nothing the learner did: the
// first refusal of the settings file is told, the next lines open without
// a message and without waiting for one.
TEST_F(ListeningPanesTest, ARefusedWriteOfTheListsCaretIsToldOnceARun) {
  testsupport::FileSizeLimit limit(0);
  const int lessons[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::int64_t t0 = env().clock().NowMs();
    const std::vector<Bytes> messages = MessagesDuring([&] { OpenLesson(lessons[i]); });
    if (i == 0) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(testsupport::OneLine(messages[0]), "Kh\xf4ng ghi \xf0\x9f\xa2" "c file data.Kcu: File too large");
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_LT(env().clock().NowMs() - t0, 3000);
    }
    ASSERT_TRUE(rn2().Visible());
    EXPECT_EQ(G().CurItem, lessons[i]);
    Type(vk::kEscape, 27);
    ASSERT_TRUE(rn1().HasFocus());
  }
  // Nor does leaving the sound settings tell it again.
  Type(vk::kEscape, 27);
  ClickControl(e().but8);
  ASSERT_TRUE(e().RAmthanh.Visible());
  EXPECT_TRUE(MessagesDuring([&] { Type(vk::kEscape, 27); }).empty());
  EXPECT_FALSE(e().RAmthanh.Visible());
}

// The right button replays the sentence, as the key help offers; wherever
// the caret stands (a right press does not move it), its release answers
// nothing, and the first left click on a choice still decides the point.
TEST_F(ListeningPanesTest, TheRightButtonReplaysAndItsReleaseAnswersNothing) {
  enum class Caret { kLaidOut, kOnTheRightChoice, kOnAWrongChoice };
  for (const Caret caret : {Caret::kLaidOut, Caret::kOnTheRightChoice, Caret::kOnAWrongChoice}) {
    SCOPED_TRACE(static_cast<int>(caret));
    G().Score = 0;
    OpenLesson(1);
    ASSERT_TRUE(rn2().Visible());
    lumeran::StopWave();
    ASSERT_FALSE(lumeran::IsWavePlaying());
    const int wrong = AWrongChoice();
    if (caret == Caret::kOnTheRightChoice) rn2().SetSelStart(ChoiceStart(ListenRun().RightChoice) + 2);
    if (caret == Caret::kOnAWrongChoice) rn2().SetSelStart(ChoiceStart(wrong) + 2);
    env().ClickChar(rn2(), 5, platform::kRightButton);
    env().Pump();
    EXPECT_TRUE(lumeran::IsWavePlaying());
    EXPECT_EQ(Playing(), SegmentBounds(ListenRun().CurSegment));
    EXPECT_EQ(G().AnswerState, 0);
    EXPECT_FALSE(ListenRun().Transcript.empty());
    EXPECT_EQ(ColourAt(rn2(), ChoiceStart(wrong)), kBody);
    ClickRightChoice();
    EXPECT_TRUE(ListenRun().Transcript.empty());
    EXPECT_EQ(G().Score, 1) << "a replay before answering keeps the point";
    EXPECT_FALSE(lumeran::IsWavePlaying()) << "the reveal stops the recording";
    Type(vk::kEscape, 27);
    ASSERT_FALSE(rn2().Visible());
  }
}

// A lesson in which the learner replays every item before answering it
// right ends with every point.
TEST_F(ListeningPanesTest, ReplaysBeforeRightAnswersScoreEveryItem) {
  OpenLesson(1);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(rn2().Visible());
    if (n % 2 == 1) env().ClickChar(rn2(), ChoiceStart(AWrongChoice()) + 1, platform::kRightButton);
    ClickRightChoice();
    ClickNext();
  }
  EXPECT_FALSE(rn2().Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  10/10 = 100%");
}

TEST_F(ListeningPanesTest, TheRightChoiceCountsFromJustAfterItsDash) {
  struct Case {
    int offset;  // from the right choice's first character
    bool right;
  };
  // -1 is the blank after "-"; -2 the "-" itself, which is not the choice.
  for (const Case& c : {Case{-1, true}, Case{0, true}, Case{3, true}, Case{-2, false}}) {
    SCOPED_TRACE(c.offset);
    G().Score = 0;
    OpenLesson(1);
    ASSERT_TRUE(rn2().Visible());
    const int at = ChoiceStart(ListenRun().RightChoice) + c.offset;
    env().ClickChar(rn2(), at);
    env().Pump();
    EXPECT_EQ(ListenRun().Transcript.empty(), c.right);
    EXPECT_EQ(G().AnswerState, c.right ? 1 : -1);
    EXPECT_EQ(G().Score, c.right ? 1 : 0);
    Type(vk::kEscape, 27);
    ASSERT_FALSE(rn2().Visible());
  }
}

TEST_F(ListeningPanesTest, AWrongClickGreysItsChoiceAndTheRightOneThenScoresNothing) {
  OpenLesson(1);
  const int wrong = AWrongChoice();
  ClickChoice(wrong);
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(ColourAt(rn2(), ChoiceStart(wrong)), kGreyed);
  EXPECT_EQ(ColourAt(rn2(), ChoiceStart(ListenRun().RightChoice)), kBody);
  EXPECT_FALSE(ListenRun().Transcript.empty());

  ClickRightChoice();
  EXPECT_TRUE(ListenRun().Transcript.empty());
  EXPECT_EQ(G().Score, 0);
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(ColourAt(rn2(), ChoiceStart(k)), k == ListenRun().RightChoice ? kBody : kGreyed) << k;
  // A click on the revealed pane's choices changes nothing more.
  ClickChoice(AWrongChoice());
  EXPECT_EQ(G().Score, 0);
  EXPECT_EQ(G().AnswerState, -1);
}

TEST_F(ListeningPanesTest, RightAnswersThroughTheLessonPutTheScoreIntoTheCaption) {
  const Bytes title = e().Caption();
  OpenLesson(1);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(rn2().Visible());
    ClickRightChoice();
    EXPECT_EQ(G().Score, n);
    EXPECT_EQ(e().Caption(), title);
    ClickNext();
  }
  EXPECT_FALSE(rn2().Visible());
  EXPECT_TRUE(rn1().HasFocus());
  EXPECT_EQ(rn1().SelText(), "\tUnit  1");
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  10/10 = 100%");
  // Opening a line starts afresh: caption back, score 0.
  OpenLesson(2);
  EXPECT_EQ(e().Caption(), title);
  EXPECT_EQ(G().Score, 0);
}

TEST_F(ListeningPanesTest, BackOnTheFirstItemOnlyCountsAsAnAnswer) {
  OpenLesson(1);
  const int first = ListenRun().CurLessonItem;
  ClickBack();
  EXPECT_TRUE(rn2().Visible());
  EXPECT_EQ(ListenRun().CurLessonItem, first);
  EXPECT_EQ(G().AnswerState, -1);

  // From the third item: back to the second, laid out afresh; <Next> then
  // shows the third again, not a new one.
  ClickNext();
  const int second = ListenRun().CurLessonItem;
  ClickNext();
  const int third = ListenRun().CurLessonItem;
  ClickBack();
  EXPECT_EQ(ListenRun().CurLessonItem, second);
  EXPECT_EQ(G().AnswerState, 0);
  EXPECT_FALSE(ListenRun().Transcript.empty());
  ClickNext();
  EXPECT_EQ(ListenRun().CurLessonItem, third);
  EXPECT_EQ(ListenRun().HistPos, 3);
}

TEST_F(ListeningPanesTest, OnTheLastNewItemBackEndsTheLessonToo) {
  OpenLesson(2);
  ClickRightChoice();
  ClickNext();
  ASSERT_EQ(ListenRun().HistPos, 2);
  ClickBack();
  EXPECT_FALSE(rn2().Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  1/2 = 50%");
}

// Where a release on the Back and Next line navigates: pos = caret + 1 must
// lie in BackStart < pos <= BackEnd or NextStart <= pos <= NextEnd, on red
// text. Each row starts from the second of three items shown.
TEST_F(ListeningPanesTest, TheBackAndNextZonesHaveTheirEdges) {
  enum Goes { kStays, kBack, kNext };
  struct Case {
    const char* name;
    std::function<int()> caret;
    Goes goes;
  };
  const Case cases[] = {
      {"pos = BackStart, the line break before the line", [] { return G().BackStart - 1; }, kStays},
      {"pos = BackStart + 1, before \"<\"", [] { return G().BackStart; }, kBack},
      {"pos = BackEnd, before \">\"", [] { return G().BackEnd - 1; }, kBack},
      {"pos = BackEnd + 1, after \">\"", [] { return G().BackEnd; }, kStays},
      // A caret takes the colour of the character before it: at "<" of
      // <Next> that is a blank, not red, so no zone is tested there.
      {"pos = NextStart + 1, before \"<\"", [] { return G().NextStart; }, kStays},
      {"pos = NextStart + 2, after \"<\"", [] { return G().NextStart + 1; }, kNext},
      {"pos = NextEnd, before \">\"", [] { return G().NextEnd - 1; }, kNext},
      {"pos = NextEnd + 1, after \">\"", [] { return G().NextEnd; }, kStays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLesson(1);
    ClickNext();
    ClickNext();
    ClickBack();
    ASSERT_EQ(ListenRun().HistPos, 3);
    const std::vector<int> history(ListenRun().History.begin() + 1, ListenRun().History.begin() + 4);
    ASSERT_EQ(ListenRun().CurLessonItem, history[1]);
    env().ClickChar(rn2(), c.caret());
    env().Pump();
    ASSERT_EQ(rn2().Visible(), true);
    const int want = c.goes == kBack ? history[0] : c.goes == kNext ? history[2] : history[1];
    EXPECT_EQ(ListenRun().CurLessonItem, want);
    EXPECT_EQ(ListenRun().HistPos, 3);
    Type(vk::kEscape, 27);
    ASSERT_FALSE(rn2().Visible());
  }
}

TEST_F(ListeningPanesTest, AnItemAnsweredAgainThroughTheHistoryScoresAgainUpToAHundredPercent) {
  OpenLesson(1);
  ClickRightChoice();
  ClickNext();
  ClickBack();  // the first item again, laid out afresh
  ClickRightChoice();
  ClickNext();  // the second item again, from the history
  ClickRightChoice();
  EXPECT_EQ(G().Score, 3);
  for (int n = 3; n <= 10; ++n) {
    ClickNext();
    ASSERT_TRUE(rn2().Visible()) << n;
    ClickRightChoice();
  }
  EXPECT_EQ(G().Score, 11);
  ClickNext();
  EXPECT_FALSE(rn2().Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  11/10 = 100%");
}

TEST_F(ListeningTest, OfTwoEqualChoicesOnlyTheLaterCountsAsRight) {
  // A store written by hand: lesson 1's item shows "x" twice.
  std::string index, text;
  for (int l = 1; l <= 9; ++l) {
    for (int b = 0; b < 4; ++b) index += static_cast<char>((text.size() >> (8 * b)) & 0xFF);
    text += lumeran::EncodeText(std::to_string(l) + " 1\rheard\rx\ry\rx\rz@");
  }
  env().dir().Write("dataN.vt", index);
  env().dir().Write("dataN.av", text);
  OpenListeningList();
  OpenLesson(1);
  ASSERT_TRUE(rn2().Visible());
  std::vector<int> x;
  for (int k = 1; k <= 4; ++k)
    if (ListenRun().Choices[static_cast<std::size_t>(k)].substr(0, 1) == "x") x.push_back(k);
  ASSERT_EQ(x.size(), 2u);
  ASSERT_EQ(ListenRun().RightChoice, x[1]);
  // One-letter choices: clicks on their first character.
  env().ClickChar(rn2(), ChoiceStart(x[0]));
  env().Pump();
  EXPECT_EQ(G().AnswerState, -1);
  EXPECT_EQ(ColourAt(rn2(), ChoiceStart(x[0])), kGreyed);
  EXPECT_FALSE(ListenRun().Transcript.empty());
  env().ClickChar(rn2(), ChoiceStart(x[1]));
  env().Pump();
  EXPECT_TRUE(ListenRun().Transcript.empty());
  EXPECT_EQ(G().Score, 0);
}

TEST_F(ListeningTest, ASavedCaretPastTheListPutsTheListOnItsLastLine) {
  // 81: the empty line after "Unit  9"; 5000: far past it.
  for (const std::int32_t saved : {81, 5000}) {
    SCOPED_TRACE(saved);
    lumeran::WriteSetting(lumeran::kKcuListeningCaret, saved);
    OpenListeningList();
    ASSERT_TRUE(rn1().Visible());
    EXPECT_EQ(rn1().SelText(), "\tUnit  9");
    Type(vk::kEscape, 27);
    ASSERT_FALSE(rn1().Visible());
  }
}

TEST_F(ListeningPanesTest, EscInTheQuestionShowsTheScoreEscInTheListDoesNot) {
  const Bytes title = e().Caption();
  // Three of ten items, two right.
  OpenLesson(1);
  ClickRightChoice();
  ClickNext();
  ClickChoice(AWrongChoice());
  ClickNext();
  ClickRightChoice();
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rn2().Visible());
  EXPECT_TRUE(rn1().Visible());
  EXPECT_TRUE(rn1().HasFocus());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  2/10 = 20%");

  // Esc in the list while an item is open closes the item, no score shown.
  OpenLesson(1);
  ClickRightChoice();
  rn1().SetFocus();
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rn2().Visible());
  EXPECT_TRUE(rn1().Visible());
  EXPECT_EQ(e().Caption(), title);
  // Esc again leaves the list for the listening button.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rn1().Visible());
  EXPECT_FALSE(e().Frame1.Visible());
  EXPECT_TRUE(e().but4.HasFocus());
}

TEST_F(ListeningPanesTest, AMissingRecordingIsReportedAndTheVoiceSpeaks) {
  ASSERT_EQ(G().SoundOn, 1);
  NewlySpoken();
  rn1().SetSelStart(ListLine(9));
  std::vector<Bytes> messages = MessagesDuring([&] { Type(vk::kReturn, 13); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("9.wav"), Bytes::npos);
  ASSERT_TRUE(rn2().Visible());
  EXPECT_FALSE(G().WaveOpen);
  const std::string said = "lesson 9 is short.";
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{said}));
  // The right button says it again.
  env().ClickChar(rn2(), 5, platform::kRightButton);
  env().Pump();
  EXPECT_EQ(NewlySpoken(), (std::vector<std::string>{said}));
  // The message comes once per run.
  Type(vk::kEscape, 27);
  messages = MessagesDuring([&] { Type(vk::kReturn, 13); });
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(rn2().Visible());
}

TEST_F(ListeningPanesTest, TheRevealedTranscriptLooksWordsUp) {
  OpenLesson(1);
  // A letter opens the headword pane in the question.
  Type('R', 'r');
  EXPECT_TRUE(e().RTD.Visible());
  // The first Esc clears the search word, the second closes the pane.
  Type(vk::kEscape, 27);
  Type(vk::kEscape, 27);
  ASSERT_FALSE(e().RTD.Visible());
  ASSERT_TRUE(rn2().Visible());

  ClickRightChoice();
  ASSERT_TRUE(ListenRun().Transcript.empty());
  const Bytes text = rn2().Text();
  const Bytes transcript = X1(LessonOneSentences()[static_cast<std::size_t>(ListenRun().CurSegment - 1)]);
  const int at = static_cast<int>(text.rfind(transcript)) + 1;  // the first word's second letter
  ASSERT_GT(at, G().NextEnd);
  env().ClickChar(rn2(), at);
  env().Pump();
  EXPECT_TRUE(e().RHD.Visible());
  const Bytes first_word = transcript.substr(0, transcript.find(' '));
  EXPECT_EQ(platform::LCase(G().CurWord), platform::LCase(first_word));

  // The release that ends a double click looks nothing up.
  lumeran::HideRHD();
  env().DoubleClickChar(rn2(), at);
  EXPECT_FALSE(G().DblClickFlag);
  G().CurWord.clear();
  lumeran::HideRHD();
  lumeran::RN2_DblClick();
  lumeran::RN2_MouseUp(platform::kLeftButton, 0, 0, 0);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(G().DblClickFlag);
}

TEST_F(ListeningPanesTest, TheEmptyLineAfterTheLastLessonOpensNothing) {
  const std::int32_t saved = KcuRecord(lumeran::kKcuListeningCaret);
  rn1().SetSelStart(ListLine(10));
  Type(vk::kReturn, 13);
  EXPECT_FALSE(rn2().Visible());
  EXPECT_TRUE(rn1().Visible());
  EXPECT_EQ(KcuRecord(lumeran::kKcuListeningCaret), saved) << "no caret saved for a line that lists nothing";
}

// A click on the empty part of the list, below its last line: nothing
// opens, the caption keeps the score just shown, the saved caret stays, and
// the line chosen before stays chosen.
TEST_F(ListeningPanesTest, AClickBelowTheLastLessonOpensNothingAndChangesNothing) {
  OpenLesson(3);
  ASSERT_TRUE(rn2().Visible());
  ClickRightChoice();
  ASSERT_GT(G().Score, 0);
  Type(vk::kEscape, 27);  // the score into the caption, back to the list
  ASSERT_TRUE(rn1().HasFocus());
  const Bytes caption = e().Caption();
  ASSERT_NE(caption.find("100%"), Bytes::npos) << caption;
  const int score = G().Score;
  const std::int32_t saved = KcuRecord(lumeran::kKcuListeningCaret);
  ASSERT_EQ(rn1().SelText(), "\tUnit  3");

  ClickBelowTheList();
  EXPECT_FALSE(rn2().Visible());
  EXPECT_EQ(e().Caption(), caption);
  EXPECT_EQ(G().Score, score);
  EXPECT_EQ(KcuRecord(lumeran::kKcuListeningCaret), saved);
  EXPECT_EQ(rn1().SelText(), "\tUnit  3");
  // Enter opens the line still chosen.
  Type(vk::kReturn, 13);
  EXPECT_TRUE(rn2().Visible());
  EXPECT_EQ(G().CurItem, 3);
}

TEST_F(ListeningPanesTest, AClickBelowAUnitsLastExerciseKeepsTheLineChosenBefore) {
  Type(vk::kEscape, 27);
  OpenUnitList();
  Type(vk::kDown);
  ASSERT_EQ(rn1().SelText(), "\tB\xe0i T\xcfp  2");
  ClickBelowTheList();
  EXPECT_EQ(rn1().SelText(), "\tB\xe0i T\xcfp  2");
  lumeran::FlushKeys();
  Type(vk::kEscape, 27);
  ASSERT_FALSE(rn1().Visible());
  EXPECT_EQ(KcuRecord(13), 0) << "no caret saved";
  // The list opens again on its first line, not on an empty one.
  OpenUnitList();
  EXPECT_EQ(rn1().SelText(), "\tB\xe0i T\xcfp  1");
}

TEST_F(ListeningPanesTest, InAUnitsListTheEmptyLineAfterItsLastOpensNothingAndTouchesNothing) {
  Type(vk::kEscape, 27);
  OpenUnitList();
  G().Score = 7;
  lumeran::ShowScore(25);
  const Bytes caption = e().Caption();
  rn1().SetSelStart(rn1().Length());  // the empty line after "Bài Tập  2"
  Type(vk::kReturn, 13);
  EXPECT_EQ(G().Score, 7);
  EXPECT_EQ(e().Caption(), caption);
  EXPECT_EQ(KcuRecord(13), 0) << "no caret saved for a line that lists nothing";
  EXPECT_TRUE(rn1().Visible());
}

TEST_F(ListeningTest, WithoutTheQuestionTemplateAShortMessageSaysSoAndNoListOpens) {
  fs::remove(fs::path(env().dir().path()) / "dataABCD.rtf");
  Bytes shown;
  env().clock().At(env().clock().NowMs() + 1000, [&] { shown = e().RHD.Visible() ? e().RHD.Text() : Bytes(); });
  OpenListeningList();
  EXPECT_NE(shown.find("dataABCD.rtf"), Bytes::npos) << shown;
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(rn1().Visible());
  EXPECT_FALSE(e().Frame1.Visible());
}

TEST_F(ListeningPanesTest, AUnitListUsesTheSamePaneAndGivesTheFocusToTheListeningButton) {
  Type(vk::kEscape, 27);
  ASSERT_FALSE(rn1().Visible());
  OpenUnitList();
  ASSERT_TRUE(rn1().Visible());
  EXPECT_EQ(rn1().Text(), "\tB\xe0i T\xcfp  1\r\tB\xe0i T\xcfp  2\r");
  // The down arrow selects the next line whole.
  Type(vk::kDown);
  EXPECT_EQ(rn1().SelText(), "\tB\xe0i T\xcfp  2");
  // Long after the arrow: its press no longer counts, so the focus given back
  // does not take the pointer along (which would start the menu's endless
  // hover animation).
  lumeran::FlushKeys();
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rn1().Visible());
  EXPECT_TRUE(e().but4.HasFocus());
  EXPECT_EQ(KcuRecord(13), 0) << "leaving writes no caret";
}

}  // namespace
