// Into and out of the reading lists and their lessons: the list's caret kept
// in the section's record, the lines that open nothing, the tutorial lesson,
// the recorded lessons, the two ways back with Esc, and a folder that refuses
// the learner's writes.
#include <gtest/gtest.h>

#include "core/data_files.h"
#include "core/reading_lists.h"
#include "core/wave_playback.h"
#include "main_window/reading_section.h"
#include "reading_env.h"
#include "support/file_size_limit.h"

namespace {

using namespace readingtest;

class ReadingSectionTest : public ReadingTest {
 protected:
  bool NoButtonFocused() {
    for (int n = 1; n <= 18; ++n)
      if (e().But(n).HasFocus()) return false;
    return true;
  }
};

TEST_F(ReadingSectionTest, TheListCaretIsKeptPerSectionAndPutBackOnTheEntryReadLast) {
  struct Case {
    int button;
    int record;
    int entry;
  };
  const Case cases[] = {{1, lumeran::kKcuReadingCaret, kSummerEntry},
                        {5, lumeran::kKcuAnalysisCaret, kWalkEntry},
                        {7, lumeran::kKcuSpeakingCaret, kSpeakingEntry}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::int32_t others_before = KcuRecord(lumeran::kKcuReadingCaret) + KcuRecord(lumeran::kKcuAnalysisCaret) +
                                       KcuRecord(lumeran::kKcuSpeakingCaret) - KcuRecord(c.record);
    ClickControl(e().But(c.button));
    ASSERT_TRUE(e().R1.Visible());
    ASSERT_TRUE(e().R1.HasFocus());
    ClickTitle(c.entry);
    ASSERT_TRUE(e().R2.Visible());
    ASSERT_TRUE(e().Frame2.Visible());
    EXPECT_EQ(G().CurItem, c.entry);
    EXPECT_TRUE(e().R2.HasFocus());

    // Esc in the lesson: back to the list, the entry selected again.
    Type(vk::kEscape, 27);
    EXPECT_FALSE(e().R2.Visible());
    EXPECT_FALSE(e().Frame2.Visible());
    EXPECT_TRUE(e().R1.HasFocus());
    EXPECT_EQ(G().CurItem, c.entry);
    const int line = LineStart(c.entry) + 1;  // the line's second character
    EXPECT_EQ(e().R1.SelStart(), line);
    EXPECT_GT(e().R1.SelLength(), 0);

    // Esc in the list: the caret saved in the section's record, the focus
    // on the section's button, the list dropped.
    Type(vk::kEscape, 27);
    EXPECT_FALSE(e().AnyFrameVisible());
    EXPECT_FALSE(e().R1.Visible());
    EXPECT_TRUE(e().But(c.button).HasFocus());
    EXPECT_FALSE(G().IndexLoaded);
    EXPECT_EQ(KcuRecord(c.record), line);
    EXPECT_EQ(KcuRecord(lumeran::kKcuReadingCaret) + KcuRecord(lumeran::kKcuAnalysisCaret) +
                  KcuRecord(lumeran::kKcuSpeakingCaret) - KcuRecord(c.record),
              others_before);

    // Entering again puts the caret back on the same entry.
    G().CurItem = 0;
    ClickControl(e().But(c.button));
    EXPECT_EQ(e().R1.SelStart(), line);
    EXPECT_EQ(G().CurItem, c.entry);
    Type(vk::kEscape, 27);
  }
}

TEST_F(ReadingSectionTest, WritesTheFolderRefusesAreToldAndTheLearnerReadsOn) {
  const Bytes refused = "Kh\xf4ng ghi \xf0\x9f\xa2" "c file ";
  OpenReadingList();
  ClickTitle(kWalkEntry);
  env().ClickChar(e().R2, OffsetOf("river") + 1);
  ASSERT_EQ(G().CurWord, "river");
  const std::string words = env().dir().Read("data.c");
  const std::string settings = env().dir().Read("data.Kcu");
  std::vector<Bytes> messages;
  {
    // Room for part of a word's record only (a disk filling up).
    testsupport::FileSizeLimit limit(words.size() + 10);
    messages = MessagesDuring([&] { Type(vk::kReturn, 13); });
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(testsupport::OneLine(messages[0]), refused + "data.c: File too large");
  EXPECT_EQ(env().dir().Read("data.c"), words) << "no piece of a record is left";
  EXPECT_EQ(G().ChosenCount, 0) << "the list holds only what is stored";
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());

  // Leaving the list writes its caret into "\data.Kcu": refused, told, and
  // the list is left all the same.
  Type(vk::kEscape, 27);
  {
    testsupport::FileSizeLimit limit(0);
    messages = MessagesDuring([&] { Type(vk::kEscape, 27); });
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(testsupport::OneLine(messages[0]), refused + "data.Kcu: File too large");
  EXPECT_EQ(env().dir().Read("data.Kcu"), settings);
  EXPECT_FALSE(e().AnyFrameVisible());
  EXPECT_TRUE(e().but1.HasFocus());
  EXPECT_TRUE(env().dialogs().error_reports.empty());

  // Once the folder takes writes again, the same Enter keeps the word.
  OpenReadingList();
  ClickTitle(kWalkEntry);
  env().ClickChar(e().R2, OffsetOf("river") + 1);
  EXPECT_TRUE(MessagesDuring([&] { Type(vk::kReturn, 13); }).empty());
  EXPECT_EQ(G().ChosenCount, 1);
  EXPECT_EQ(env().dir().Read("data.c").substr(words.size(), 20), "river               ");
}

// A word the folder refuses is lost, and told every time; a list's caret
// that cannot be saved is told the first time of the run only.
TEST_F(ReadingSectionTest, ARefusedWordIsToldEveryTimeARefusedCaretOnceARun) {
  testsupport::FileSizeLimit limit(0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OpenReadingList();
    ClickTitle(kWalkEntry);
    for (int enter = 0; enter < 2; ++enter) {
      env().ClickChar(e().R2, OffsetOf("river") + 1);
      ASSERT_EQ(G().CurWord, "river");
      const std::vector<Bytes> messages = MessagesDuring([&] { Type(vk::kReturn, 13); });
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("data.c: File too large"), Bytes::npos);
    }
    Type(vk::kEscape, 27);
    const std::vector<Bytes> messages = MessagesDuring([&] { Type(vk::kEscape, 27); });
    EXPECT_EQ(messages.size(), round == 0 ? 1u : 0u);
    if (round == 0 && !messages.empty()) EXPECT_NE(messages[0].find("data.Kcu: File too large"), Bytes::npos);
    EXPECT_FALSE(e().AnyFrameVisible());
  }
  EXPECT_EQ(G().ChosenCount, 0);
}

TEST_F(ReadingSectionTest, AHeadingLineOpensNothing) {
  OpenReadingList();
  ClickTitle(kSummerEntry);
  Type(vk::kEscape, 27);
  ASSERT_EQ(G().CurItem, kSummerEntry);
  // A click and Enter on the heading: the selection stays where it was.
  ClickTitle(kHeadingEntry);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_EQ(G().CurItem, kSummerEntry);
  Type(vk::kReturn, 13);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_TRUE(e().R1.HasFocus());
}

TEST_F(ReadingSectionTest, OnlyALineOfTheListOnShowOpens) {
  ClickControl(e().but5);  // the analysis list shows 14 lines
  ASSERT_EQ(G().ItemCount, 14);
  struct Case {
    int item;
    bool opens;
  };
  for (const Case& c : {Case{0, false}, Case{-3, false}, Case{15, false}, Case{408, false}, Case{14, true}}) {
    SCOPED_TRACE(c.item);
    G().CurItem = c.item;
    G().LookupResult = "left over";
    lumeran::GoiR2();
    EXPECT_EQ(e().R2.Visible(), c.opens);
    EXPECT_TRUE(G().LookupResult.empty());
    if (c.opens) Type(vk::kEscape, 27);
  }
}

TEST_F(ReadingSectionTest, TheAnalysisListsFirstThreeLinesOpenNothing) {
  ClickControl(e().but5);
  for (int entry : {2, 3}) {
    SCOPED_TRACE(entry);
    ClickTitle(entry);
    EXPECT_EQ(G().CurItem, entry);
    EXPECT_FALSE(e().R2.Visible());
    EXPECT_TRUE(e().R1.HasFocus());
  }
  // Asked to open one of them, the list only notes its caret and clears the
  // look-up state.
  G().CurItem = 3;
  G().LookupResult = "left over";
  G().CaretPos = 77;
  G().DblClickFlag = true;
  lumeran::GoiR2();
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_EQ(G().IndexCaretPos, e().R1.SelStart());
  EXPECT_TRUE(G().LookupResult.empty());
  EXPECT_EQ(G().CaretPos, 0);
  EXPECT_FALSE(G().DblClickFlag);
  ClickTitle(kWalkEntry);
  EXPECT_TRUE(e().R2.Visible());
}

TEST_F(ReadingSectionTest, TheTutorialRulesHoldOnlyForEntryTwoOfTheReadingList) {
  struct Case {
    int button;
    int entry;
    bool tutorial;
  };
  for (const Case& c : {Case{1, 2, true}, Case{1, kWalkEntry, false}, Case{7, 2, false}}) {
    SCOPED_TRACE(c.button * 1000 + c.entry);
    ClickControl(e().But(c.button));
    ClickTitle(c.entry);
    ASSERT_TRUE(e().R2.Visible());
    EXPECT_EQ(G().TutorialLesson, c.tutorial);
    Type(vk::kEscape, 27);
    EXPECT_FALSE(G().TutorialLesson);
    Type(vk::kEscape, 27);
  }
}

TEST_F(ReadingSectionTest, RecordedLessonsOpenTheirRecordingAndAMissingOneIsToldOnce) {
  OpenReadingList();
  // Entry 400: recording 1, open while the lesson is.
  ClickTitle(kRecordedEntry);
  ASSERT_TRUE(e().R2.Visible());
  EXPECT_TRUE(G().WaveOpen);
  EXPECT_EQ(lumeran::WavePlayback().SoundFileName, "1.wav");
  Type(vk::kEscape, 27);
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_FALSE(env().wave().IsOpen());

  // Entry 399: no recording.
  ClickTitle(399);
  ASSERT_TRUE(e().R2.Visible());
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_EQ(lumeran::WavePlayback().SoundFileName, "1.wav");
  Type(vk::kEscape, 27);

  // Entry 408: recording 9 is missing: told once, the lesson opens anyway.
  std::vector<Bytes> messages = MessagesDuring([&] { ClickTitle(kMissingEntry); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("9.wav"), Bytes::npos);
  EXPECT_EQ(lumeran::WavePlayback().SoundFileName, "9.wav");
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_FALSE(G().WaveOpen);
  Type(vk::kEscape, 27);
  messages = MessagesDuring([&] { ClickTitle(kMissingEntry); });
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(e().R2.Visible());
}

// The learner opens the lesson whose recording is missing and presses Esc
// while its long message shows: the message goes at once, the lesson opens
// and stays open; the next Esc leaves it.
TEST_F(ReadingSectionTest, EscOverTheMissingRecordingsMessageTakesOnlyTheMessageDown) {
  OpenReadingList();
  const std::int64_t t0 = env().clock().NowMs();
  std::vector<std::pair<std::int64_t, bool>> seen;  // time, message on show
  for (const std::int64_t at : {500, 559, 561, 1000, 12000})
    env().clock().At(t0 + at, [&, at] { seen.emplace_back(at, e().RHD.Visible() && e().Rnen.Visible()); });
  env().clock().At(t0 + 560, [&] { env().rt().InjectKey(vk::kEscape, true, 27); });
  env().clock().At(t0 + 640, [&] { env().rt().InjectKey(vk::kEscape, false); });
  ClickTitle(kMissingEntry);
  if (env().clock().NowMs() < t0 + 12000) env().clock().Advance(t0 + 12000 - env().clock().NowMs());
  env().Pump();
  const std::vector<std::pair<std::int64_t, bool>> expected = {
      {500, true}, {559, true}, {561, false}, {1000, false}, {12000, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(lumeran::WavePlayback().SoundFileName, "9.wav");
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_TRUE(e().R1.HasFocus());
}

// Without the segment table a recording would play nothing for any
// sentence: the voice speaks instead, and the missing table is named once.
TEST_F(ReadingSectionTest, ARecordingWithoutItsSegmentTableGivesWayToTheVoice) {
  fs::remove(fs::path(env().dir().path()) / "DataS");
  OpenReadingList();
  std::vector<Bytes> messages = MessagesDuring([&] { ClickTitle(kHeardEntry); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(X1("Thiếu file DataS trong")), Bytes::npos) << messages[0];
  ASSERT_TRUE(e().R2.Visible());
  EXPECT_FALSE(G().WaveOpen);
  EXPECT_FALSE(env().wave().IsOpen());
  EXPECT_FALSE(fs::exists(fs::path(env().dir().path()) / "DataS")) << "no empty table was made";
  // A double click shows a sentence's translation and says the sentence:
  // with the voice.
  G().SoundOn = 1;
  env().DoubleClickChar(e().R2, OffsetOf("two") + 1);
  bool heard = false;
  for (const auto& call : env().engine().Calls()) heard = heard || call.text.find("hear two") != std::string::npos;
  EXPECT_TRUE(heard);
  Type(vk::kEscape, 27);
  messages = MessagesDuring([&] { ClickTitle(kRecordedEntry); });
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(G().WaveOpen);
}

TEST_F(ReadingSectionTest, EscInTheListWithALessonShownClosesBothWithoutSavingTheCaret) {
  OpenReadingList();
  ClickTitle(kSummerEntry);
  ASSERT_TRUE(e().R2.Visible());
  const std::int32_t saved = KcuRecord(lumeran::kKcuReadingCaret);
  e().R1.SetFocus();
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_FALSE(e().R1.Visible());
  EXPECT_FALSE(e().AnyFrameVisible());
  EXPECT_FALSE(G().IndexLoaded);
  EXPECT_EQ(KcuRecord(lumeran::kKcuReadingCaret), saved);
  EXPECT_TRUE(NoButtonFocused());
  // The list is built afresh at the next entry.
  OpenReadingList();
  EXPECT_TRUE(G().IndexLoaded);
  EXPECT_TRUE(e().R1.Visible());
}

TEST_F(ReadingSectionTest, EscInALessonFirstClosesThePopUpThenTheLesson) {
  OpenReadingList();
  ClickTitle(kWalkEntry);
  env().ClickChar(e().R2, OffsetOf("school") + 1);
  ASSERT_TRUE(e().RHD.Visible());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_TRUE(e().R2.Visible());
  EXPECT_TRUE(e().R2.HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(e().R2.Visible());
  EXPECT_TRUE(e().R1.HasFocus());
}

}  // namespace
