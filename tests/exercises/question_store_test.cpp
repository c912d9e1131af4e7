// The question store: the counts loaded once with an empty group owning one
// record, questions and explanations read as stored, topic references
// expanded into titles, the topic lists of units 2 and 3, and the topic
// title look-up of the hint box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/data_files.h"
#include "core/program.h"
#include "exercise_env.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_store.h"
#include "lessons/structure_topics.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "support/program_env.h"

namespace {

using exercisetest::ExerciseTest;
using exercisetest::X1;
using lumeran::Bytes;
using lumeran::G;

// Writes each count as two bytes, low byte first, the layout LoadExerciseCounts reads data.Muc in.
std::string Counts(const std::vector<std::int16_t>& counts) {
  std::string s;
  for (std::int16_t c : counts) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>((c >> 8) & 0xFF);
  }
  return s;
}

// Checks that QTotal adds the group counts over all 366 groups, counting a group of 0 as 1. For
// example, {3, 0, 2} and 363 more zeros give 3 + 1 + 2 + 363. Records past a short file, or with
// no file at all, read as 0. The loader file must be closed afterwards.
TEST(ExerciseCounts, AnEmptyGroupOwnsOneRecord) {
  struct Case {
    const char* name;
    bool file;
    std::vector<std::int16_t> counts;  // the first records; the file holds only these
    std::int32_t qtotal;
  };
  std::vector<std::int16_t> zeros(366, 0);
  const Case cases[] = {
      {"all 366 records 0", true, zeros, 366},
      {"3, 0, 2 and the rest 0", true, {3, 0, 2}, 3 + 1 + 2 + 363},
      {"a short file reads as 0 past its end", true, {5, 7}, 5 + 7 + 364},
      {"no file at all", false, {}, 366},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ProgramEnv env;
    if (c.file) env.dir().Write("data.Muc", Counts(c.counts));
    lumeran::LoadExerciseCounts();
    EXPECT_EQ(G().QTotal, c.qtotal);
    for (std::size_t g = 0; g < c.counts.size(); ++g) EXPECT_EQ(G().GroupCount[g + 1], c.counts[g]);
    EXPECT_FALSE(env.rt().files().IsOpen(lumeran::kFileLoader));
  }
}

// Checks that a group's first number is 1 plus the counts before it, each zero counted as 1. For
// group 5 that is 1 + 3 + 1 + 2 + 1 = 8.
TEST(ExerciseCounts, GroupsFollowEachOtherWithTheirRecords) {
  testsupport::ProgramEnv env;
  env.dir().Write("data.Muc", Counts({3, 0, 2, 0, 4}));
  lumeran::LoadExerciseCounts();
  // Group 2 owns number 4, so group 3 holds 5 and 6; group 4 owns 7.
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(1), 1);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(2), 4);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(3), 5);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(4), 7);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(5), 8);
  // Before group 366 lie 3 + 1 + 2 + 1 + 4 = 11 and 360 empty groups, so it starts at 1 + 11 + 360
  // = 372.
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(366), 3 + 1 + 2 + 1 + 4 + 361);
}

// Checks that a second load in the same run keeps the first file's counts. QTotal stays 30 plus
// 365 empty groups.
TEST(ExerciseCounts, AreReadOncePerRun) {
  testsupport::ProgramEnv env;
  env.dir().Write("data.Muc", Counts({30}));
  lumeran::LoadExerciseCounts();
  env.dir().Write("data.Muc", Counts({50}));
  lumeran::LoadExerciseCounts();
  EXPECT_EQ(G().GroupCount[1], 30);
  EXPECT_EQ(G().QTotal, 30 + 365);
}

class QuestionStoreTest : public ExerciseTest {};

// Checks the counts read from the fixture at start-up. An empty topic 2 still gets a record, as
// the shared first-question constants rely on.
TEST_F(QuestionStoreTest, StartUpLoadsTheFixtureCounts) {
  EXPECT_EQ(G().GroupCount[1], 60);
  EXPECT_EQ(G().GroupCount[2], 24);
  EXPECT_EQ(G().GroupCount[11], 0);  // topic 2
  EXPECT_EQ(G().GroupCount[12], 3);  // topic 3
  EXPECT_EQ(G().QTotal, 259 + 357 - 2 + 7);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(11), exercisetest::kTopic2First);
  EXPECT_EQ(lumeran::FirstQuestionOfGroup(15), exercisetest::kTopic6First);
}

// Checks that reading a question stores its number and shows it in the caption, with a two-space
// pad before "61".
TEST_F(QuestionStoreTest, ReadsAQuestionWithItsNumberInTheCaption) {
  lumeran::ReadQuestionText(61);
  EXPECT_EQ(G().QNumber, 61);
  EXPECT_EQ(G().ItemText, "413Unit 2 question 1 *a_ b.");
  EXPECT_EQ(e().Caption(), G().CaptionPad + "    Cau  61");
  lumeran::ReadQuestionText(exercisetest::kTopic3First + 2);
  EXPECT_EQ(G().ItemText, "413Topic 3 question 3 *a_ b.");
  // Kinds 1 and 2 end with the answer line and a CR.
  lumeran::ReadQuestionText(exercisetest::kUnit3Base + 2);
  EXPECT_EQ(G().ItemText, "212My*friend_walk*with_me to*the_school*every_day.\r+A\r");
}

// Checks that 0, negative numbers and numbers past QTotal clear both texts but still set QNumber.
TEST_F(QuestionStoreTest, ANumberOutsideTheStoreReadsAsAnEmptyQuestion) {
  for (const std::int32_t q : {0, -1, G().QTotal + 1, 2 * G().QTotal + 5}) {
    SCOPED_TRACE(q);
    G().ItemText = "old";
    G().ExplText = "old";
    lumeran::ReadQuestionText(q);
    lumeran::ReadExplanation(q);
    EXPECT_EQ(G().ItemText, "");
    EXPECT_EQ(G().ExplText, "");
    EXPECT_EQ(G().QNumber, q);
  }
  lumeran::ReadQuestionText(G().QTotal);  // the last record is a question still
  EXPECT_NE(G().ItemText, "");
}

// Expansion needs the topic titles, so LoadVanPham must run before ReadExplanation.
TEST_F(QuestionStoreTest, ExpandsReferencesIntoTopicTitles) {
  lumeran::LoadVanPham();  // the titles, as opening a unit loads them
  lumeran::ReadQuestionText(exercisetest::kUnit4Base + 1);
  lumeran::ReadExplanation(exercisetest::kUnit4Base + 1);
  // Only the first reference gets the "click to see" line.
  EXPECT_EQ(G().ExplText, X1("Chung.\r^1\rXem:\rNhấp chuột để xem:\r`Mạo từ\r`Câu điều kiện\r"));
}

// Checks that for a kind-3 question the "?" line only ends the explanation. When the same record
// is read for a fill-in, the line becomes a topic reference.
TEST_F(QuestionStoreTest, AQuestionMarkLineEndsAWordOrderExplanationAndRefersElsewhere) {
  lumeran::LoadVanPham();
  const int q = exercisetest::kUnit3Base + 3;
  lumeran::ReadQuestionText(q);
  ASSERT_EQ(G().ItemText[0], '3');
  lumeran::ReadExplanation(q);
  EXPECT_EQ(G().ExplText, X1("Tôi đi bộ đến trường với bạn tôi.\r"));
  // The same explanation read for a fill-in: the line is a reference.
  G().ItemText = "413x";
  lumeran::ReadExplanation(q);
  EXPECT_EQ(G().ExplText, X1("Tôi đi bộ đến trường với bạn tôi.\rNhấp chuột để xem:\r`Mạo từ\rkhông đọc"));
}

// Each line starting with "`" becomes "`" and the topic title, and the click line is added before
// the first one only. A reference with no digits, or a topic past the last, loses its "`" and gets
// a second CR.
TEST_F(QuestionStoreTest, TopicReferencesExpandByTheirLine) {
  struct Case {
    const char* name;
    std::string expl;
    std::string expected;
  };
  const Bytes click = X1("Nhấp chuột để xem:") + "\r";
  const Bytes t2 = X1("Mạo từ"), t3 = X1("Thì hiện tại");
  const Case cases[] = {
      {"two references, one prefix", "a\r`2\r`x4\rb", "a\r" + click + "`" + t2 + "\r`" + X1("Cách đọc") + "\rb"},
      {"a reference without digits is dropped, its CR doubled", "a\r`x\rb", "a\rx\r\rb"},
      {"a topic past the last stays plain text", "a\r`400\rb", "a\r400\r\rb"},
      {"a reference ending the text keeps its last character", "a\r`3", "a\r" + click + "`" + t3 + "3"},
      {"no reference", "plain\rtext", "plain\rtext"},
  };
  lumeran::LoadVanPham();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G().ExplText = c.expl;
    lumeran::ExpandTopicRefs();
    EXPECT_EQ(G().ExplText, c.expected);
  }
}

// Checks that units 2 and 3 add one "^" section per blank, each with 68 title references, with the
// click line once, right after the first "^". Unit 1 is left as it was.
TEST_F(QuestionStoreTest, UnitsTwoAndThreeListTopicsTwoToSixtyNineForEachBlank) {
  lumeran::LoadVanPham();
  for (int unit : {1, 2, 3}) {
    SCOPED_TRACE(unit);
    G().Unit = unit;
    G().BlankCount = 2;
    G().ExplText = "Chung.";
    lumeran::AddAllTopicRefs();
    if (unit == 1) {
      EXPECT_EQ(G().ExplText, "Chung.");
      continue;
    }
    // Two sections of 68 titles; "click to see" once, before the first.
    const Bytes& x = G().ExplText;
    EXPECT_EQ(std::count(x.begin(), x.end(), '^'), 2);
    EXPECT_EQ(std::count(x.begin(), x.end(), '`'), 2 * 68);
    EXPECT_EQ(x.find(X1("Nhấp chuột")), x.find('^') + 1);
    EXPECT_EQ(x.find(X1("Nhấp chuột"), x.find('^') + 2), Bytes::npos);
    EXPECT_NE(x.find("`" + X1("Mạo từ") + "\r"), Bytes::npos);
    // No digit remains, which is why every fixture title is free of digits.
    EXPECT_EQ(x.find_first_of("0123456789"), Bytes::npos);
  }
}

// Checks that FindTopicTitle matches a whole title and removes a trailing CR from the caller's
// string. A heading written with "*" is found too, and a partial title gives 0.
TEST_F(QuestionStoreTest, FindsATopicByItsTitle) {
  lumeran::LoadVanPham();
  Bytes w = X1("Thì hiện tại") + "\r";
  EXPECT_EQ(lumeran::FindTopicTitle(w), 3);
  EXPECT_EQ(w, X1("Thì hiện tại"));  // the caller's text loses its CR
  Bytes heading = X1("*Mở rộng");
  EXPECT_EQ(lumeran::FindTopicTitle(heading), 5);
  Bytes none = X1("Thì hiện");
  EXPECT_EQ(lumeran::FindTopicTitle(none), 0);
}

}  // namespace
