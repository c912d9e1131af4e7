// The listening store and list pane, and the listening run driven through
// its procedures: headers read as the tutor reads them (digits only, "@" as
// a terminator), the padding of lesson 0 never shown, the list lines of
// listening and of a unit, the list carets kept in records 10 to 19 of
// "\data.Kcu", a question laid out on the template with choices of
// different lengths and its greyed runs, the history of <Back> and <Next>,
// and the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <array>
#include <functional>
#include <optional>
#include <set>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/reading_lists.h"
#include "exercises/question_pane.h"
#include "lessons/listening.h"
#include "lessons/listening_run.h"
#include "lib/build.h"
#include "main_window/listening_env.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {

using namespace listeningtest;
using lumeran::ListenItemRec;

// ---- pure readers -----------------------------------------------------------------

TEST(ListeningHeader, TakesTheDigitsOfTheFirstTwoBlankSeparatedFields) {
  struct Case {
    const char* header;
    int lesson;
    int segment;
  };
  const Case cases[] = {
      {"3 12", 3, 12},   {"3x 1y2", 3, 12},  {"3  12", 3, 0},    {"3 12 7", 3, 12}, {"3", 3, 0},
      {"", 0, 0},        {"x y", 0, 0},      {"300 5", 0, 5},    {"2 40000", 2, 0}, {" 4", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const ListenItemRec r = lumeran::ParseListeningHeader(c.header);
    EXPECT_EQ(r.Lesson, c.lesson);
    EXPECT_EQ(r.Segment, c.segment);
  }
}

TEST(ListeningBody, ChoicesLoseOneDashAndTheirBlanks) {
  EXPECT_EQ(lumeran::SplitListeningBody("t_a_b__d"), (std::vector<Bytes>{"t", "a", "b", "", "d"}));
  EXPECT_EQ(lumeran::SplitListeningBody(""), (std::vector<Bytes>{""}));
  struct Case {
    const char* stored;
    bool last;
    const char* shown;
  };
  const Case cases[] = {{"-Go home.", false, "Go home.\r"}, {"--Go", true, "-Go"},        {"  Go  ", true, "Go"},
                        {" -Go", true, "-Go"},             {"- Go ", false, "Go\r"},      {"", false, "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(lumeran::ShownChoice(c.stored, c.last), c.shown);
  }
}

// ---- the store and the list pane ---------------------------------------------------

class ListeningStoreTest : public ListeningTest {};

TEST_F(ListeningStoreTest, TheListHasNineLessonLinesAndLoadsEveryItem) {
  OpenListeningList();
  EXPECT_EQ(G().CurSection, 4);
  ASSERT_TRUE(rn1().Visible());
  EXPECT_TRUE(e().Frame1.Visible());
  EXPECT_EQ(e().Frame1.BackColor(), 0xFFFFFFu);
  Bytes lines;
  for (int i = 1; i <= 9; ++i) lines += "\tUnit  " + std::to_string(i) + "\r";
  EXPECT_EQ(rn1().Text(), lines);
  EXPECT_EQ(lumeran::Lists().ListText, lines);
  EXPECT_EQ(ColourAt(rn1(), 3), kBody);

  // Items: lesson 1 in records 1 to 10, lesson 2 in 11 and 12, lessons 3 to
  // 9 one each, then the padding of lesson 0.
  const auto& items = Listening().Items;
  std::vector<int> lessons;
  for (int i = 1; i <= 556; ++i) lessons.push_back(items[static_cast<std::size_t>(i)].Lesson);
  std::vector<int> want(10, 1);
  want.insert(want.end(), {2, 2, 3, 4, 5, 6, 7, 8, 9});
  want.resize(556, 0);
  EXPECT_EQ(lessons, want);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].Segment, i);
  EXPECT_EQ(items[12].Segment, 2);
  // Each position is the body's first byte: the transcript follows it.
  platform::RecordFile& text = platform::Runtime::Get().files().At(lumeran::kFileListening);
  const auto all = ListeningItems();
  for (int i : {1, 7, 11, 12, 19}) {
    SCOPED_TRACE(i);
    const std::size_t lesson = static_cast<std::size_t>(items[static_cast<std::size_t>(i)].Lesson);
    const std::size_t k = i <= 10 ? static_cast<std::size_t>(i - 1) : i == 12 ? 1 : 0;
    const Bytes body = lumeran::ReadCodedText(text, items[static_cast<std::size_t>(i)].Pos, "\r", false);
    EXPECT_EQ(body, X1(all[lesson][k].transcript));
  }
  // The text file stays open until the list is left.
  Type(vk::kEscape, 27);
  EXPECT_FALSE(rn1().Visible());
  EXPECT_FALSE(platform::Runtime::Get().files().IsOpen(lumeran::kFileListening));
  EXPECT_TRUE(e().but4.HasFocus());
}

TEST_F(ListeningStoreTest, HeadersAreReadAsTheTutorReadsThem) {
  // A store written by hand: "@" ends a header like CR, letters are
  // skipped, two blanks leave the segment 0; the body starts on the byte
  // after the terminator.
  const std::vector<std::string> stored = {"3 12\rt1\ra\rb\rc\rd@", "3x 1y2@t2\ra\rb\rc\rd@", "3  12\rt3\ra\rb\rc\rd@"};
  std::string index, text;
  for (const std::string& s : stored) {
    for (int b = 0; b < 4; ++b) index += static_cast<char>((text.size() >> (8 * b)) & 0xFF);
    text += lumeran::EncodeText(s);
  }
  env().dir().Write("dataN.vt", index);
  env().dir().Write("dataN.av", text);
  OpenListeningList();
  const auto& items = Listening().Items;
  EXPECT_EQ(items[1].Lesson, 3);
  EXPECT_EQ(items[1].Segment, 12);
  EXPECT_EQ(items[1].Pos, 6);
  EXPECT_EQ(items[2].Lesson, 3);
  EXPECT_EQ(items[2].Segment, 12);
  EXPECT_EQ(items[2].Pos, 16 + 6 + 2);  // item 1 takes 16 bytes
  EXPECT_EQ(items[3].Segment, 0);
  platform::RecordFile& f = platform::Runtime::Get().files().At(lumeran::kFileListening);
  EXPECT_EQ(lumeran::ReadCodedText(f, items[2].Pos, "\r", false), "t2");
  // The index holds three records: the others belong to no lesson.
  for (int i = 4; i <= 556; ++i) ASSERT_EQ(items[static_cast<std::size_t>(i)].Lesson, 0) << i;
}

// A store cut short never hangs and never repeats item 1: the records it
// lacks belong to no lesson, and a lesson left without items opens nothing
// (no recording, no pane). A store missing or empty opens no list at all: a
// message names the file.
TEST_F(ListeningStoreTest, RecordsAStoreLacksBelongToNoLesson) {
  const fs::path dir = env().dir().path();
  // Where item 3's header starts (the index value, the byte before it) and
  // where its body starts, in the undamaged store.
  OpenListeningList();
  const std::int32_t body3 = Listening().Items[3].Pos;
  Type(vk::kEscape, 27);
  const std::string index = env().dir().Read("dataN.vt"), text = env().dir().Read("dataN.av");
  std::int32_t start3 = 0;
  for (int b = 0; b < 4; ++b) start3 |= static_cast<std::int32_t>(static_cast<unsigned char>(index[8 + b])) << (8 * b);
  ASSERT_GT(body3, start3 + 2);
  struct Case {
    const char* name;
    std::function<void()> damage;
    int lesson_one;   // items of lesson 1 left
    int lesson_two;   // items of lesson 2 left
    const char* missing = nullptr;  // the file a message names instead of a list
  };
  const Case cases[] = {
      {"both files missing", [&] { fs::remove(dir / "dataN.vt"); fs::remove(dir / "dataN.av"); }, 0, 0, "dataN.vt"},
      {"index missing", [&] { fs::remove(dir / "dataN.vt"); }, 0, 0, "dataN.vt"},
      {"text empty", [&] { env().dir().Write("dataN.av", ""); }, 0, 0, "dataN.av"},
      {"index cut after 4 records", [&] { fs::resize_file(dir / "dataN.vt", 16); }, 4, 0},
      {"index cut inside record 12", [&] { fs::resize_file(dir / "dataN.vt", 11 * 4 + 2); }, 10, 1},
      {"text cut inside the header of item 3",
       [&] { fs::resize_file(dir / "dataN.av", static_cast<std::uintmax_t>(start3) + 1); }, 2, 0},
      {"text cut after the header of item 3",
       [&] { fs::resize_file(dir / "dataN.av", static_cast<std::uintmax_t>(body3) - 1); }, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env().dir().Write("dataN.vt", index);
    env().dir().Write("dataN.av", text);
    c.damage();
    const std::vector<Bytes> shown = MessagesDuring([&] { OpenListeningList(); });
    if (c.missing) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(std::string(c.missing) + " trong"), Bytes::npos) << shown[0];
      EXPECT_FALSE(rn1().Visible());
      EXPECT_FALSE(e().Frame1.Visible());
      EXPECT_FALSE(fs::exists(dir / "dataN.vt") && fs::file_size(dir / "dataN.vt") == 0) << "no empty file was made";
      continue;
    }
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(rn1().Visible());
    std::vector<int> per_lesson(256, 0);
    for (int i = 1; i <= 556; ++i) ++per_lesson[Listening().Items[static_cast<std::size_t>(i)].Lesson];
    EXPECT_EQ(per_lesson[1], c.lesson_one);
    EXPECT_EQ(per_lesson[2], c.lesson_two);
    EXPECT_EQ(per_lesson[0], 556 - c.lesson_one - c.lesson_two);

    // Lesson 2: shown when it has items, else nothing opens at all.
    G().WaveOpen = false;
    G().CurItem = 2;
    lumeran::StartListeningLesson();
    env().Pump();
    EXPECT_EQ(rn2().Visible(), c.lesson_two > 0);
    EXPECT_EQ(G().WaveOpen, c.lesson_two > 0) << "a lesson without items opens no recording";
    if (rn2().Visible()) lumeran::BackToListeningList();
    Type(vk::kEscape, 27);
    ASSERT_FALSE(rn1().Visible());
  }
}

TEST_F(ListeningStoreTest, TheButtonClickedAgainOverItsOpenListReloadsTheStore) {
  OpenListeningList();
  ASSERT_TRUE(platform::Runtime::Get().files().IsOpen(lumeran::kFileListening));
  Listening().Items[1].Lesson = 0;
  OpenListeningList();
  EXPECT_TRUE(rn1().Visible());
  EXPECT_EQ(Listening().Items[1].Lesson, 1);
  EXPECT_TRUE(platform::Runtime::Get().files().IsOpen(lumeran::kFileListening));
}

TEST_F(ListeningStoreTest, AUnitListShowsOneLinePerTwentyFiveQuestions) {
  struct Case {
    int section;
    int questions;
    Bytes text;
  };
  const Bytes ex = "\tB\xe0i T\xcfp ";
  const Case cases[] = {{10, 24, ""}, {11, 25, ex + " 1\r"}, {18, 60, ex + " 1\r" + ex + " 2\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    G().CurSection = c.section;
    G().UnitCount = c.questions;
    lumeran::OpenListPane();
    env().Pump();
    EXPECT_TRUE(rn1().Visible());
    EXPECT_EQ(rn1().Text(), c.text);
    // The template is loaded for units too.
    EXPECT_EQ(e().Rchon.Length(), 57);
    lumeran::ExitListPane();
    EXPECT_FALSE(rn1().Visible());
    EXPECT_TRUE(e().but4.HasFocus()) << "leaving a unit's list focuses the listening button";
  }
}

TEST_F(ListeningStoreTest, TheTemplateIsLoadedBoldAndBlueWhereTheChoicesGo) {
  OpenListeningList();
  RichTextBox& rchon = e().Rchon;
  ASSERT_EQ(rchon.Length(), 57);
  EXPECT_EQ(rchon.Text().substr(38, 19), "\r\t\t- \t\t- \t\t- \t\t- \r\r");
  EXPECT_EQ(ColourAt(rchon, 39), ColourAt(rchon, 5));
  for (int pos = 40; pos <= 54; ++pos) EXPECT_EQ(ColourAt(rchon, pos), kBlue) << pos;
  rchon.SetSelStart(10);
  EXPECT_EQ(rchon.SelBold(), std::optional<bool>(true));
  EXPECT_EQ(rchon.SelFontSize(), std::optional<double>(rn2().FontSize()));
}

class ListCaretTest : public ListeningTest {
 protected:
  // Opens line n of the list through the list's own procedure.
  void OpenLine(int n) {
    rn1().SetSelStart(ListLine(n));
    lumeran::SaveListPosition();
  }
};

TEST_F(ListCaretTest, EachListKeepsItsCaretInItsOwnRecord) {
  // A fresh "\data.Kcu" puts the caret on the first line, selected.
  OpenListeningList();
  EXPECT_EQ(rn1().SelStart(), 0);
  EXPECT_EQ(rn1().SelText(), "\tUnit  1");

  // Opening line 3 writes record 10 only; the list comes back on line 3.
  OpenLine(3);
  EXPECT_EQ(KcuRecord(10), ListLine(3));
  for (int r = 11; r <= 19; ++r) EXPECT_EQ(KcuRecord(r), 0) << r;
  Type(vk::kEscape, 27);
  ASSERT_FALSE(rn1().Visible());
  EXPECT_EQ(KcuRecord(10), ListLine(3)) << "leaving the list does not write the caret";
  OpenListeningList();
  EXPECT_EQ(rn1().SelStart(), ListLine(3));
  EXPECT_EQ(rn1().SelText(), "\tUnit  3");

  // Units 1 to 9 (sections 10 to 18) use records 11 to 19.
  for (int section : {10, 14, 18}) {
    SCOPED_TRACE(section);
    G().CurSection = section;
    G().UnitCount = 75;
    lumeran::OpenListPane();
    env().Pump();
    EXPECT_EQ(rn1().SelStart(), 0);
    rn1().SetSelStart(ListLine(2));
    lumeran::SaveListPosition();
    EXPECT_EQ(KcuRecord(section + 1), ListLine(2));
    lumeran::ExitListPane();
  }
  EXPECT_EQ(KcuRecord(10), ListLine(3));
  EXPECT_EQ(KcuRecord(12), 0);
}

TEST_F(ListCaretTest, TheCaretSurvivesARestart) {
  // The folder of a run that opened line 7 of the listening list.
  env_.reset();
  env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
  fs::copy(ListeningFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string kcu = env_->dir().Read("data.Kcu");
  kcu.resize(std::max<std::size_t>(kcu.size(), 40), '\0');
  const std::int32_t caret = ListLine(7);
  for (int b = 0; b < 4; ++b) kcu[static_cast<std::size_t>(36 + b)] = static_cast<char>((caret >> (8 * b)) & 0xFF);
  env_->dir().Write("data.Kcu", kcu);
  ASSERT_FALSE(env_->RunMain().ended);
  for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
  OpenListeningList();
  EXPECT_EQ(rn1().SelStart(), ListLine(7));
  EXPECT_EQ(rn1().SelText(), "\tUnit  7");
}

// ---- the question ---------------------------------------------------------------------

class ListeningRunTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    OpenListeningList();
  }
  // Starts lesson n as GoiRN2 does.
  void Start(int n) {
    rn1().SetSelStart(ListLine(n));
    G().IndexCaretPos = rn1().SelStart();
    G().Score = 0;
    G().CurItem = n;
    lumeran::StartListeningLesson();
    env().Pump();
  }
  // A choice as laid out, without the CR that ends its line.
  static Bytes Line(Bytes c) {
    if (!c.empty() && c.back() == '\r') c.pop_back();
    return c;
  }
  // The record shown now.
  static int Record() { return ListenRun().LessonOffset + ListenRun().CurLessonItem; }
};

TEST_F(ListeningRunTest, AQuestionIsLaidOutOnTheTemplate) {
  Start(1);
  ASSERT_TRUE(rn2().Visible());
  EXPECT_TRUE(e().Frame2.Visible());
  const lumeran::ListeningRun& r = ListenRun();
  const auto items = ListeningItems();
  const builder::ListeningItemSource& src = items[1][static_cast<std::size_t>(r.CurLessonItem - 1)];
  // The choices in their shuffled order, as shown: the four texts of the
  // item, each once.
  std::multiset<Bytes> shown, stored;
  for (int k = 1; k <= 4; ++k) shown.insert(r.Choices[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 4; ++k)
    stored.insert(lumeran::ShownChoice(X1(src.choices[static_cast<std::size_t>(k)]), false));
  std::multiset<Bytes> shown_with_cr;
  for (const Bytes& c : shown) shown_with_cr.insert(c.back() == '\r' ? c : c + "\r");
  EXPECT_EQ(shown_with_cr, stored);
  EXPECT_EQ(r.Choices[static_cast<std::size_t>(r.RightChoice)].substr(0, src.transcript.size()), X1(src.transcript));

  Bytes want = "\r\t" + e().Rchon.Text().substr(2, 36) + "\r";
  for (int k = 1; k <= 4; ++k) want += "\t\t- " + r.Choices[static_cast<std::size_t>(k)];
  want += "\r\r\r<Back>    <Next>\r";
  EXPECT_EQ(rn2().Text(), want);

  // The zones of the Back and Next line, after the template and the choices.
  const int t = 57 + ChoiceLength(1) + ChoiceLength(2) + ChoiceLength(3) + ChoiceLength(4);
  EXPECT_EQ(G().BackStart, t + 1);
  EXPECT_EQ(G().NextStart, t + 11);
  EXPECT_EQ(G().AnswerState, 0);

  // The right choice counts from just after its "-" to the end of its line.
  const int c = ChoiceStart(r.RightChoice);
  EXPECT_EQ(r.RightChoiceStart, c - 1);
  EXPECT_EQ(r.RightChoiceEnd, c + ChoiceLength(r.RightChoice));
  EXPECT_EQ(rn2().Text()[static_cast<std::size_t>(c - 2)], '-');

  // The mask: one blank run per wrong choice from the "-" to the first Tab
  // of the next group, one blank before the right choice's range, "0"
  // elsewhere and 200 past the text.
  Bytes mask(static_cast<std::size_t>(t - 3), '0');
  for (int k = 1; k <= 4; ++k) {
    const int ck = ChoiceStart(k);
    if (k == r.RightChoice) {
      mask[static_cast<std::size_t>(ck - 3)] = ' ';
      continue;
    }
    for (int p = ck - 2; p <= std::min(ck + ChoiceLength(k), t - 3); ++p) mask[static_cast<std::size_t>(p - 1)] = ' ';
  }
  EXPECT_EQ(r.ChoiceMask, mask + Bytes(200, '0'));

  // Heading italic in the heading colour, choices in the body colour.
  EXPECT_EQ(ColourAt(rn2(), 2), 0x393971u);
  EXPECT_EQ(ColourAt(rn2(), 37), 0x393971u);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ColourAt(rn2(), ChoiceStart(k)), kBody) << k;
  rn2().SetSelStart(3);
  rn2().SetSelLength(1);
  EXPECT_EQ(rn2().SelItalic(), std::optional<bool>(true));
}

TEST_F(ListeningRunTest, WrongChoicesAreGreyedOnceAndTheTranscriptRevealed) {
  Start(1);
  lumeran::ListeningRun& r = ListenRun();
  const Bytes transcript = r.Transcript;
  ASSERT_FALSE(transcript.empty());
  const int wrong = AWrongChoice();
  const int c = ChoiceStart(wrong);
  const int l = ChoiceLength(wrong);

  // A click inside a wrong choice greys "- ", the choice with its CR and
  // the next group's first Tab.
  rn2().SetSelStart(c + 1);
  lumeran::GreySegmentAtCaret();
  EXPECT_EQ(rn2().SelStart(), c + 1);
  EXPECT_EQ(rn2().SelLength(), 0);
  for (int p = c - 2; p <= c + l; ++p) EXPECT_EQ(ColourAt(rn2(), p), kGreyed) << p;
  EXPECT_NE(ColourAt(rn2(), c - 3), kGreyed);
  EXPECT_NE(ColourAt(rn2(), c + l + 1), kGreyed);
  const Bytes mask_after = r.ChoiceMask;
  rn2().SetSelStart(c);
  lumeran::GreySegmentAtCaret();
  EXPECT_EQ(r.ChoiceMask, mask_after) << "a greyed choice is greyed once";

  // Clicks that grey nothing: the caret at 0, in the heading, on the right
  // choice's range.
  for (int p : {0, 10, 40, r.RightChoiceStart, r.RightChoiceEnd}) {
    rn2().SetSelStart(p);
    lumeran::GreySegmentAtCaret();
    EXPECT_EQ(r.ChoiceMask, mask_after) << p;
  }

  // Revealing greys every other wrong choice and the right choice's "-"
  // alone, and writes the transcript centred below the pane's text.
  const Bytes before = rn2().Text();
  lumeran::RevealTranscript();
  EXPECT_TRUE(r.Transcript.empty());
  EXPECT_EQ(rn2().Text(), before + "\r " + transcript + "\r");
  EXPECT_EQ(r.ChoiceMask.find(' '), Bytes::npos);
  const int right = r.RightChoice;
  for (int k = 1; k <= 4; ++k) {
    const int ck = ChoiceStart(k);
    if (k == right) {
      EXPECT_EQ(ColourAt(rn2(), ck - 2), kGreyed);
      EXPECT_NE(ColourAt(rn2(), ck - 1), kGreyed);
      for (int p = ck; p < ck + ChoiceLength(k) - (k < 4 ? 1 : 0); ++p) EXPECT_EQ(ColourAt(rn2(), p), kBody) << p;
    } else {
      const int end = k < 4 ? ck + ChoiceLength(k) : ck + ChoiceLength(k) - 1;
      for (int p = ck - 2; p <= end; ++p) EXPECT_EQ(ColourAt(rn2(), p), kGreyed) << k << " " << p;
    }
  }
  rn2().SetSelStart(static_cast<int>(before.size()) + 2);
  EXPECT_EQ(rn2().SelAlignment(), std::optional<int>(2));
  // A second reveal adds nothing.
  lumeran::RevealTranscript();
  EXPECT_EQ(rn2().Text(), before + "\r " + transcript + "\r");
}

TEST_F(ListeningRunTest, ChoicesShowWithoutTheirDashAndBlanks) {
  Start(2);
  ASSERT_EQ(ListenRun().LessonItemCount, 2);
  // Both items of lesson 2: a right choice and a wrong one stored with a
  // leading "-", blanks around a choice.
  for (int n = 0; n < 2; ++n) {
    const lumeran::ListeningRun& r = ListenRun();
    std::set<Bytes> texts;
    for (int k = 1; k <= 4; ++k) texts.insert(Line(r.Choices[static_cast<std::size_t>(k)]));
    if (r.CurLessonItem == 1) {
      EXPECT_EQ(texts, (std::set<Bytes>{"We like the green river.", "We like the hot river.", "Go.",
                                        "We like the green town."}));
      EXPECT_EQ(Line(r.Choices[static_cast<std::size_t>(r.RightChoice)]), "We like the green river.");
    } else {
      EXPECT_EQ(texts, (std::set<Bytes>{"The day was hot.", "The days were hot.", "The day is hot.", "A hot day."}));
      EXPECT_EQ(Line(r.Choices[static_cast<std::size_t>(r.RightChoice)]), "The day was hot.");
    }
    EXPECT_EQ(rn2().Text().find("- -"), Bytes::npos);
    lumeran::NextOrScoreListening();
  }
}

// A choice too long for its line on a designed screen goes on under its own
// text, right of its dash, not at the pane's edge; the clicks and the mask
// keep their places, since the text is the same.
using testsupport::ScreenSize;

class LongChoices : public ListeningRunTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(GetParam().w, GetParam().h);
    fs::copy(ListeningFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
    OpenListeningList();
  }
};

TEST_P(LongChoices, WrapUnderTheirOwnText) {
  Start(1);
  lumeran::ListeningRun& r = ListenRun();
  // Words of one letter's width at each line's start: "word" over and over.
  for (int k = 1; k <= 4; ++k) {
    Bytes c;
    for (int i = 0; i < 12 + k; ++i) c += "word ";
    r.Choices[static_cast<std::size_t>(k)] = c + "end.";
  }
  lumeran::LayoutListeningQuestion();
  const Bytes text = rn2().Text();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const int c = ChoiceStart(k);
    ASSERT_EQ(text.substr(static_cast<std::size_t>(c) - 2, 6), "- word");
    const int end = c + static_cast<int>(Line(r.Choices[static_cast<std::size_t>(k)]).size());
    ASSERT_GT(rn2().GetLineFromChar(end - 1), rn2().GetLineFromChar(c)) << "the choice fits its line";
    int lines = 0;
    for (int p = c + 1; p < end; ++p) {
      if (rn2().GetLineFromChar(p) == rn2().GetLineFromChar(p - 1)) continue;
      ++lines;
      EXPECT_NEAR(rn2().CharToPixel(p).x(), rn2().CharToPixel(c).x(), 1.0) << "line starting at " << p;
    }
    EXPECT_GT(lines, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, LongChoices, ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}));

// The shuffle over many layouts: the right choice stands in each of the four
// places about as often; of two choices equal to the right one the later
// one counts.
TEST_F(ListeningRunTest, TheShuffleMovesTheRightChoiceToEveryPlace) {
  struct Case {
    const char* body;  // as ShowListeningItem reads it, CRs as "_"
    const char* right;
    int equal;         // choices equal to the right one
  };
  const Case cases[] = {{"t_right_b_c_d", "right", 1}, {"t_x_y_x_z", "x", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::array<int, 5> places{};
    for (int n = 0; n < 1000; ++n) {
      G().ItemText = c.body;
      lumeran::SplitListeningItem();
      const lumeran::ListeningRun& r = ListenRun();
      std::vector<int> equal;
      for (int k = 1; k <= 4; ++k)
        if (r.Choices[static_cast<std::size_t>(k)] == c.right) equal.push_back(k);
      ASSERT_EQ(static_cast<int>(equal.size()), c.equal);
      ASSERT_EQ(r.RightChoice, equal.back());
      ++places[static_cast<std::size_t>(r.RightChoice)];
      if (c.equal == 1) {
        EXPECT_EQ(r.Transcript, "t");
      }
    }
    for (int k = 1; k <= 4; ++k) {
      if (c.equal == 1) {
        EXPECT_GT(places[static_cast<std::size_t>(k)], 150) << k;
        EXPECT_LT(places[static_cast<std::size_t>(k)], 350) << k;
      }
    }
    if (c.equal == 2) {
      EXPECT_EQ(places[1], 0) << "the later of two equal choices is never the first";
    }
  }
}

// Bodies short of parts and templates that are not the question's layout
// (the word list writes Rchon when its section opens over a running
// lesson) lay out without a fault: the choices missing stay empty, every
// position read or greyed stays inside the pane and its mask.
TEST_F(ListeningRunTest, ShortBodiesAndOtherTemplatesStillLayOut) {
  Start(1);
  const Bytes template_rtf = e().Rchon.TextRTF();
  struct Case {
    const char* name;
    Bytes body;                       // ItemText as read
    std::optional<Bytes> rchon_text;  // none: the template
  };
  const Case cases[] = {
      {"two parts", "heard_right", std::nullopt},
      {"one part", "heard", std::nullopt},
      {"nothing", "", std::nullopt},
      {"an empty template", "t_a_b_c_d", Bytes()},
      {"a two-character template", "t_a_b_c_d", Bytes("ab")},
      {"a long template", "t_a_b_c_d", Bytes(3000, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rchon_text) {
      e().Rchon.SetText(*c.rchon_text);
    } else {
      e().Rchon.SetTextRTF(template_rtf);
    }
    G().ItemText = c.body;
    lumeran::SplitListeningItem();
    lumeran::LayoutListeningQuestion();
    lumeran::ListeningRun& r = ListenRun();
    const int t = rn2().Length();
    EXPECT_GT(t, 0);
    EXPECT_TRUE(rn2().Text().find("<Back>    <Next>") != Bytes::npos);
    EXPECT_EQ(r.ChoiceMask.size(), static_cast<std::size_t>(std::max(0, G().BackStart - 1 - 3)) + 200)
        << "the mask covers the text before the Back and Next line, less three";
    // Every caret of the pane: greying never leaves the pane and only turns
    // blanks of the mask into "0".
    for (int p = 0; p <= t; ++p) {
      const Bytes before = r.ChoiceMask;
      rn2().SetSelStart(p);
      lumeran::GreySegmentAtCaret();
      ASSERT_EQ(r.ChoiceMask.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] == '0') {
          ASSERT_EQ(r.ChoiceMask[i], '0') << p << " " << i;
        }
    }
    const Bytes transcript = r.Transcript;
    lumeran::RevealTranscript();
    if (!transcript.empty()) {
      EXPECT_NE(rn2().Text().find("\r " + transcript + "\r"), Bytes::npos);
    }
  }
  e().Rchon.SetTextRTF(template_rtf);
}

TEST_F(ListeningRunTest, AnEmptyLineLeavesTheLessonOnShowAsItWas) {
  Start(1);
  lumeran::NextOrScoreListening();
  const lumeran::ListeningRun before = ListenRun();
  const Bytes shown = rn2().Text();
  ASSERT_EQ(before.HistPos, 2);
  G().CurItem = 10;
  lumeran::StartListeningLesson();
  env().Pump();
  const lumeran::ListeningRun& r = ListenRun();
  EXPECT_TRUE(rn2().Visible());
  EXPECT_EQ(rn2().Text(), shown);
  EXPECT_EQ(r.ListenLesson, 1);
  EXPECT_EQ(r.LessonItemCount, 10);
  EXPECT_EQ(r.HistPos, 2);
  EXPECT_EQ(r.History, before.History);
  EXPECT_EQ(r.CurLessonItem, before.CurLessonItem);
  EXPECT_EQ(r.Transcript, before.Transcript);
}

TEST_F(ListeningRunTest, EveryItemOfTheLessonOnceAndNothingElse) {
  // Lesson 1 holds records 1 to 10; lesson 2 records 11 and 12; lesson 5
  // record 15. Going forward shows each of its own records exactly once.
  struct Case {
    int lesson;
    std::vector<int> records;
  };
  const Case cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {2, {11, 12}}, {5, {15}}, {9, {19}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lesson);
    Start(c.lesson);
    std::vector<int> seen;
    for (std::size_t n = 0; n < c.records.size(); ++n) {
      ASSERT_TRUE(rn2().Visible());
      seen.push_back(Record());
      lumeran::NextOrScoreListening();
    }
    EXPECT_FALSE(rn2().Visible()) << "after the last item <Next> goes back to the list";
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, c.records);
    EXPECT_EQ(Shown(), seen);
  }
}

// A store written by hand whose lesson 2 holds records 200 to 230, between
// lesson 1 (1 to 199) and lesson 3 (231 to 556): going forward shows each of
// its own records once, read from the store, and nothing of its neighbours.
TEST_F(ListeningRunTest, ALessonInTheMiddleOfTheStoreShowsItsOwnRecordsOnly) {
  Type(vk::kEscape, 27);
  std::string index, text;
  for (int r = 1; r <= 556; ++r) {
    const int lesson = r < 200 ? 1 : r <= 230 ? 2 : 3;
    for (int b = 0; b < 4; ++b) index += static_cast<char>((text.size() >> (8 * b)) & 0xFF);
    const std::string t = "r" + std::to_string(r);
    text += lumeran::EncodeText(std::to_string(lesson) + " 1\r" + t + "\r" + t + "\ra\rb\rc@");
  }
  env().dir().Write("dataN.vt", index);
  env().dir().Write("dataN.av", text);
  OpenListeningList();
  Start(2);
  ASSERT_EQ(ListenRun().LessonItemCount, 31);
  ASSERT_EQ(ListenRun().LessonOffset, 199);
  std::set<Bytes> seen;
  for (int n = 0; n < 31; ++n) {
    ASSERT_TRUE(rn2().Visible()) << n;
    seen.insert(ListenRun().Transcript);
    lumeran::NextOrScoreListening();
  }
  EXPECT_FALSE(rn2().Visible());
  std::set<Bytes> want;
  for (int r = 200; r <= 230; ++r) want.insert("r" + std::to_string(r));
  EXPECT_EQ(seen, want);
}

TEST_F(ListeningRunTest, BackAndNextWalkTheHistory) {
  Start(1);
  lumeran::ListeningRun& r = ListenRun();
  const int first = Record();
  // <Back> on the first item finds nothing before it.
  lumeran::FindCurrentInHistory();
  EXPECT_EQ(r.BackIndex, 0);

  lumeran::NextOrScoreListening();
  lumeran::NextOrScoreListening();
  const std::vector<int> three = Shown();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], first);

  // Two steps back, then forward again through the history, not to new
  // items, until the newest is reached.
  auto back = [&] {
    lumeran::FindCurrentInHistory();
    ASSERT_GT(r.BackIndex, 0);
    r.BackMode = 1;
    lumeran::NextOrScoreListening();
  };
  back();
  EXPECT_EQ(Record(), three[1]);
  back();
  EXPECT_EQ(Record(), three[0]);
  lumeran::NextOrScoreListening();
  EXPECT_EQ(Record(), three[1]);
  lumeran::NextOrScoreListening();
  EXPECT_EQ(Record(), three[2]);
  EXPECT_EQ(r.HistPos, 3);
  lumeran::NextOrScoreListening();
  EXPECT_EQ(r.HistPos, 4) << "from the newest item <Next> shows a new one";
  // Every showing lays the item out afresh.
  EXPECT_FALSE(r.Transcript.empty());
  EXPECT_EQ(G().AnswerState, 0);
}

TEST_F(ListeningRunTest, ScoreCountsRightFirstAnswersAndShowsInTheCaption) {
  Start(2);
  const Bytes title = e().Caption();
  // Item 1 right at the first try, item 2 wrong first.
  G().AnswerState = 1;
  lumeran::CountListeningCorrect();
  EXPECT_EQ(G().Score, 1);
  lumeran::NextOrScoreListening();
  G().AnswerState = -1;
  lumeran::CountListeningCorrect();
  EXPECT_EQ(G().Score, 1);
  EXPECT_EQ(e().Caption(), title);
  lumeran::NextOrScoreListening();
  EXPECT_FALSE(rn2().Visible());
  EXPECT_EQ(e().Caption(), G().CaptionPad + "Ban da lam dung  1/2 = 50%");
  EXPECT_TRUE(rn1().HasFocus());
}

// ---- the sample --------------------------------------------------------------------

// The sample content built as a whole (tones for the recordings) and read
// back by the tutor's own readers: every record's lesson and segment, every
// item's body as ShowListeningItem reads it, against the sources.
class SampleListeningTest : public ReadingTest {
 protected:
  static const fs::path& SampleFolder() {
    static testsupport::TempDir dir;
    static const fs::path path = [] {
      builder::BuildOptions o;
      o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
      o.out_dir = fs::path(dir.path()) / "data";
      o.size = builder::Size::kTiny;
      o.speech = false;
      const builder::BuildResult r = builder::Build(o);
      if (!r.ok) throw std::runtime_error("the sample did not build");
      return o.out_dir;
    }();
    return path;
  }
  void SetUp() override {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    fs::copy(SampleFolder(), env_->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
  }
  struct SourceItem {
    int lesson;
    int segment;
    std::vector<std::string> parts;  // transcript and choices, UTF-8
  };
  // The items of listening/lessonL.txt in order: "@@ S", then five lines.
  static std::vector<SourceItem> SourceItems() {
    std::vector<SourceItem> out;
    for (int l = 1; l <= 9; ++l) {
      std::ifstream in(fs::path(LUMERAN_SOURCE_DIR) / "data/sample/listening" / ("lesson" + std::to_string(l) + ".txt"));
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty() || line.rfind("#!", 0) == 0) continue;
        if (line.rfind("@@", 0) == 0) {
          out.push_back({l, std::stoi(line.substr(2)), {}});
        } else {
          out.back().parts.push_back(line);
        }
      }
    }
    return out;
  }
};

TEST_F(SampleListeningTest, EveryItemReadsBackAsItsSource) {
  const std::vector<SourceItem> items = SourceItems();
  ASSERT_GE(items.size(), 180u);
  ClickControl(e().but4);
  env().Pump();
  ASSERT_TRUE(e().RN1.Visible());
  const auto& store = Listening().Items;
  std::vector<int> per_lesson(10, 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const SourceItem& src = items[i];
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const lumeran::ListenItemRec& rec = store[i + 1];
    ASSERT_EQ(rec.Lesson, src.lesson);
    ASSERT_EQ(rec.Segment, src.segment);
    ++per_lesson[static_cast<std::size_t>(src.lesson)];
    ASSERT_EQ(src.parts.size(), 5u);
    Bytes body;
    for (const std::string& p : src.parts) body += (body.empty() ? "" : "_") + X1(p);
    lumeran::Listening().ReadPos = rec.Pos;
    ListenRun().CurSegment = rec.Segment;
    lumeran::ShowListeningItem();
    ASSERT_EQ(G().ItemText, body);
    ASSERT_EQ(ListenRun().Transcript, X1(src.parts[0]));
  }
  for (std::size_t r = items.size() + 1; r <= 556; ++r) ASSERT_EQ(store[r].Lesson, 0) << r;
  // Lessons of twenty items or more each, of different sizes.
  const int shortest = *std::min_element(per_lesson.begin() + 1, per_lesson.end());
  const int longest = *std::max_element(per_lesson.begin() + 1, per_lesson.end());
  EXPECT_GE(shortest, 20);
  EXPECT_GT(longest, shortest);
}

}  // namespace
