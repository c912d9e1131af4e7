// The question store: the counts, the numbering with empty groups owning one
// record, question and explanation texts as the tutor reads them back, the
// grammar each kind needs (refused when the exercises could not show or
// grade it), the warnings, the sample questions and the dump round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "lib/build.h"
#include "lib/questions.h"
#include "platform/files.h"
#include "platform/vbrt.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::ReadFile;
using buildertest::Warnings;
using buildertest::X1;
using platform::Bytes;

// n fill-in questions "Unit u question k *a_ b." in each unit file.
builder::SourceFiles Units(const std::vector<int>& counts) {
  builder::SourceFiles s;
  for (std::size_t u = 0; u < counts.size(); ++u) {
    std::string src;
    for (int k = 1; k <= counts[u]; ++k)
      src += "@@ Q 4 13\nUnit " + std::to_string(u + 1) + " question " + std::to_string(k) + " *a_ b.\n";
    s["questions/unit" + std::to_string(u + 1) + ".txt"] = src;
  }
  return s;
}

// The store of a built folder as the tutor reads it.
struct ReadStore {
  std::vector<std::int16_t> counts;
  long qtotal = 0;
  std::vector<std::int32_t> index;
  Bytes coded;
  builder::TokenLoop Loop() const { return builder::LoopOverBytes(coded); }
  Bytes Question(long q) const { return builder::ReadQuestionAt(Loop(), index[static_cast<std::size_t>(q - 1)]); }
  Bytes Explanation(long q) const {
    const Bytes text = Question(q);
    return builder::ReadExplanationAt(Loop(), index[static_cast<std::size_t>(qtotal + q - 1)],
                                      text.empty() ? '\0' : text[0]);
  }
};
ReadStore Read(const fs::path& dir) {
  ReadStore r;
  const std::string muc = ReadFile(dir / "data.Muc");
  EXPECT_EQ(muc.size(), 366u * 2);
  for (std::size_t g = 0; g + 1 < muc.size(); g += 2)
    r.counts.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(muc[g]) |
                                                 (static_cast<unsigned char>(muc[g + 1]) << 8)));
  for (std::int16_t c : r.counts) r.qtotal += c > 0 ? c : 1;
  const std::string vbt = ReadFile(dir / "data.vbt");
  for (std::size_t i = 0; i + 3 < vbt.size(); i += 4) r.index.push_back(buildertest::Le32At(vbt, i));
  r.coded = ReadFile(dir / "data.bt");
  return r;
}

TEST(QuestionStore, NumbersGroupsWithEveryEmptyGroupOwningOneRecord) {
  builder::SourceFiles s = Units({3, 1, 2, 1, 1, 1, 1, 1, 1});
  s["questions/topic002.txt"] = "@@ Q 4 14\nTopic *two_.\n@@ REPEAT 2\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const ReadStore st = Read(dir);

  EXPECT_EQ(st.counts[0], 3);
  EXPECT_EQ(st.counts[1], 1);
  EXPECT_EQ(st.counts[9], 0);   // topic 1
  EXPECT_EQ(st.counts[10], 3);  // topic 2 = group 11
  // 12 unit questions, topic 2's three, 356 empty topics with one each.
  EXPECT_EQ(st.qtotal, 12 + 3 + 356);
  ASSERT_EQ(st.index.size(), static_cast<std::size_t>(2 * st.qtotal));

  // Unit 2 starts at 4, unit 3 at 5; topic 1's record is 13, topic 2's
  // questions 14 to 16 (the same texts, stored once).
  EXPECT_EQ(st.Question(4), X1("413Unit 2 question 1 *a_ b."));
  EXPECT_EQ(st.Question(6), X1("413Unit 3 question 2 *a_ b."));
  const std::vector<long> first = builder::FirstQuestions(st.counts);
  EXPECT_EQ(first[9], 13);
  EXPECT_EQ(first[10], 14);
  EXPECT_EQ(builder::UnitBases(st.counts)[2], 4);  // plain counts: 3 + 1
  EXPECT_EQ(st.Question(14), X1("414Topic *two_."));
  EXPECT_EQ(st.index[13], st.index[15]);
  EXPECT_EQ(st.index[st.qtotal + 13], st.index[st.qtotal + 15]);
  // The empty groups hold the placeholder, a fill-in the tutor can ask.
  const builder::QuestionParts placeholder = builder::SplitQuestion(st.Question(13));
  EXPECT_EQ(placeholder.kind, 4);
  EXPECT_EQ(placeholder.blanks.size(), 1u);
  EXPECT_TRUE(builder::QuestionProblems(placeholder).empty());
  EXPECT_EQ(st.Question(13), st.Question(st.qtotal));
}

TEST(QuestionStore, StoresTextsAsTheTutorReadsThem) {
  builder::SourceFiles s = Units({1, 1, 1, 1, 1, 1, 1, 1, 1});
  s["questions/unit1.txt"] =
      "#! a comment\n"
      "@@ Q 1 10\n"
      "She is ______ honest woman.\n"
      "+a\n+an\n+the\n+one\n+B\n"
      "@@ E\n"
      "Chọn mạo từ.\n"
      "^A\n"
      "&a& trước phụ âm.\n"
      "?2\n"
      "@@ Q 2 12\n"
      "My brother is*a engineer_and he*works_in*the_centre of*the_city.\n"
      "+a\n"
      "@@ Q 3 0\n"
      "There is an apple on the table.\n"
      "@@ E\n"
      "Có một quả táo.\n"
      "?12\n"
      "không đọc đến đây\n"
      "@@ Q 5 3\n"
      "|apple , hour\n"
      "She ate *an apple_ and waited *an hour_.\n"
      "@@ CYCLE 7\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(s, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const ReadStore st = Read(dir);
  ASSERT_EQ(st.counts[0], 7);

  // Kinds 1 and 2 end with CR, so the answer letter is the second-last
  // character; a 3-character header always.
  EXPECT_EQ(st.Question(1), X1("110She is ______ honest woman.\r+a\r+an\r+the\r+one\r+B\r"));
  const builder::QuestionParts mc = builder::SplitQuestion(st.Question(1));
  EXPECT_EQ(mc.kind, 1);
  EXPECT_EQ(mc.heading, 10);
  EXPECT_EQ(mc.answer, 'B');
  ASSERT_EQ(mc.options.size(), 5u);
  EXPECT_EQ(mc.options[1], "+an");
  // "?" opening a line becomes the reference mark; a reference on the last
  // line gets its line break.
  EXPECT_EQ(st.Explanation(1), X1("Chọn mạo từ.\r^A\r&a& trước phụ âm.\r`2\r"));

  const builder::QuestionParts fe = builder::SplitQuestion(st.Question(2));
  EXPECT_EQ(fe.kind, 2);
  EXPECT_EQ(fe.answer, 'a');
  ASSERT_EQ(fe.blanks.size(), 4u);
  EXPECT_EQ(fe.blanks[0], X1("a engineer"));
  EXPECT_EQ(fe.blanks[3], X1("the"));
  EXPECT_EQ(st.Explanation(2), "");

  // A word-order explanation ends at a "?" opening a line.
  EXPECT_EQ(st.Question(3), X1("300There is an apple on the table."));
  EXPECT_EQ(st.Explanation(3), X1("Có một quả táo.\r"));

  // The base-word line: kind 5, words trimmed, line and CR removed.
  const builder::QuestionParts fill = builder::SplitQuestion(st.Question(4));
  EXPECT_EQ(fill.kind, 5);
  EXPECT_EQ(fill.base_words, (std::vector<Bytes>{"apple", "hour"}));
  EXPECT_EQ(fill.body, X1("She ate *an apple_ and waited *an hour_."));
  EXPECT_EQ(fill.blanks, (std::vector<Bytes>{"an apple", "an hour"}));

  // CYCLE repeats the questions above in order.
  EXPECT_EQ(st.index[4], st.index[0]);
  EXPECT_EQ(st.index[5], st.index[1]);
  EXPECT_EQ(st.index[6], st.index[2]);
}

TEST(QuestionStore, SplitsHeadersAsTheTutorDoes) {
  struct Case {
    const char* text;
    int kind, heading;
    const char* body;
  };
  const Case cases[] = {
      {"412abc", 4, 12, "abc"},    // three digits: the body starts at 4
      {"41abc", 4, 1, "abc"},      // a letter at 3: a two-character header
      {"9xyz", 9, 0, "yz"},        // no heading digit
      {"41|go\rI *went_.", 5, 1, "I *went_."},
      {"402|go, be\rI *went_ and *was_.", 5, 2, "I *went_ and *was_."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const builder::QuestionParts p = builder::SplitQuestion(c.text);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.heading, c.heading);
    EXPECT_EQ(p.body, c.body);
  }
}

struct Rejection {
  const char* name;
  std::string unit1;  // the source of unit 1 (the other units are fine)
  const char* expect;
};

TEST(QuestionStore, RefusesQuestionsTheExercisesCannotShow) {
  const Rejection cases[] = {
      {"three options", "@@ Q 1 10\nA ____ b.\n+x\n+y\n+z\n+A\n", "four option lines"},
      {"answer letter E", "@@ Q 1 10\nA ____ b.\n+w\n+x\n+y\n+z\n+E\n", "\"+A\" to \"+D\""},
      {"text between the options", "@@ Q 1 10\nA ____ b.\n+w\nnote\n+x\n+y\n+z\n+A\n", "four option lines"},
      {"three parts", "@@ Q 2 12\nA*b_c*d_e*f_g.\n+A\n", "exactly four parts"},
      {"find the error without answer", "@@ Q 2 12\nA*b_c*d_e*f_g*h_i.\n", "answer line"},
      {"backtick in a part", "@@ Q 2 12\nA*b`_c*d_e*f_g*h_i.\n+A\n", "holds \"`\""},
      {"star after underscore", "@@ Q 4 13\nA *b_*c_ d.\n", "right after \"_\""},
      {"unclosed blank", "@@ Q 4 13\nA *b c.\n", "not closed"},
      {"three alternatives", "@@ Q 4 13\nA *b\\c\\d_ e.\n", "more than two alternatives"},
      {"fill-in without blank", "@@ Q 4 13\nNo blank here.\n", "at least one blank"},
      {"fill-in with options", "@@ Q 4 13\nA *b_.\n+c\n", "no \"+\" lines"},
      {"base words for fewer blanks", "@@ Q 5 13\n|go, be, do\nI *went_ and *was_.\n", "3 base words for 2 blanks"},
      {"kind 5 without base words", "@@ Q 5 13\nI *went_.\n", "base-word line"},
      {"base-word line without its CR", "@@ Q 5 13\n|go\n", "line break after it"},
      {"base words in a multiple choice", "@@ Q 1 10\n|go\nA ____.\n+a\n+b\n+c\n+d\n+A\n", "not kind 1"},
      {"word order over two lines", "@@ Q 3 0\nThe cat sat\non the mat.\n", "one line"},
      {"word order with a marker", "@@ Q 3 0\nThe cat_sat on the mat.\n", "sentence marks"},
      {"reference past the last topic", "@@ Q 4 13\nA *b_.\n@@ E\nGợi ý.\n?400\n", "topic 400"},
      {"kind 6", "@@ Q 6 13\nA *b_.\n", "kinds are 1 to 5"},
      {"heading 100", "@@ Q 4 100\nA *b_.\n", "not 0 to 99"},
      {"the end mark", "@@ Q 4 13\nA *b_ @ c.\n", "\"@\""},
      {"unknown block", "@@ X\n", "unknown line"},
      {"repeat without a question", "@@ REPEAT 2\n", "without a question"},
      {"text before the first question", "Hello\n@@ Q 4 13\nA *b_.\n", "before the first"},
      {"no unit questions", "", "unit 1 has no questions"},
  };
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.name);
    builder::SourceFiles s = Units({1, 1, 1, 1, 1, 1, 1, 1, 1});
    s["questions/unit1.txt"] = c.unit1;
    testsupport::TempDir tmp;
    const fs::path dir = fs::path(tmp.path()) / "data";
    const builder::BuildResult r = BuildSources(s, dir);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(Errors(r.diags).find(c.expect), std::string::npos) << Errors(r.diags);
    EXPECT_NE(Errors(r.diags).find("questions/unit1.txt"), std::string::npos) << Errors(r.diags);
    EXPECT_FALSE(fs::exists(dir / "data.bt"));
  }
}

TEST(QuestionStore, PointsAtTheBlockOfTheFaultyQuestion) {
  builder::SourceFiles s = Units({1, 1, 1, 1, 1, 1, 1, 1, 1});
  s["questions/unit4.txt"] = "@@ Q 4 13\nA *b_.\n\n@@ Q 4 13\nNo blank.\n";
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildSources(s, fs::path(tmp.path()) / "data");
  ASSERT_FALSE(r.ok);
  EXPECT_NE(Errors(r.diags).find("unit4.txt:4: question 5:"), std::string::npos) << Errors(r.diags);
}

TEST(QuestionStore, WarnsWhereTheTutorWouldMisbehaveQuietly) {
  builder::SourceFiles s = Units({25, 25, 25, 25, 25, 25, 25, 25, 24});
  s["questions/unit2.txt"] += "@@ Q 4 13\nA *b_ c *d_.\n@@ E\nChung.\n^1\nMột.\n?5\n";
  s["questions/unit5.txt"] += "@@ Q 3 0\nGo home now.\n";
  // A multiple-choice question may leave its last options to the general
  // hint, but not explain a fifth.
  const std::string choice = "@@ Q 1 10\nWe ___ home.\n+go\n+goes\n+going\n+went\n+A\n@@ E\nChung.\n";
  s["questions/unit6.txt"] += choice + "^A\nA.\n^B\nB.\n";
  s["questions/unit7.txt"] += choice + "^A\nA.\n^B\nB.\n^C\nC.\n^D\nD.\n^E\nE.\n";
  s["topics/001.txt"] = "*Mục\nx\n";
  s["topics/002.txt"] = "Không đánh dấu được\nx\n";
  s["questions/topic002.txt"] = "@@ Q 4 13\nA *b_.\n";
  // Instruction lines: 4 has none among the units', 12 has one in both
  // tables, 26 only in the topics', 0 says there is none on purpose.
  s["questions/unit6.txt"] += "@@ Q 4 4\nHeading *four_.\n@@ Q 4 26\nHeading *twenty-six_.\n@@ Q 4 0\nNo *line_.\n";
  s["topics/003.txt"] = ".Có thể đánh dấu\nx\n";
  s["questions/topic003.txt"] = "@@ Q 4 26\nAdd *ing_.\n@@ Q 4 12\nAfter *this_.\n@@ Q 4 40\nForty *x_.\n";
  testsupport::TempDir tmp;
  const builder::BuildResult r = BuildSources(s, fs::path(tmp.path()) / "data");
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const std::string w = Warnings(r.diags);
  auto count = [&w](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = w.find(what); at != std::string::npos; at = w.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("has no instruction line"), 3u) << w;
  EXPECT_NE(w.find("heading 4 has no instruction line in the units' table"), std::string::npos) << w;
  EXPECT_NE(w.find("heading 26 has no instruction line in the units' table"), std::string::npos) << w;
  EXPECT_NE(w.find("heading 40 has no instruction line in the topics' table"), std::string::npos) << w;
  EXPECT_NE(w.find("unit 9 has 24 questions"), std::string::npos) << w;
  EXPECT_NE(w.find("1 \"^\" sections for 2 blanks"), std::string::npos) << w;
  EXPECT_NE(w.find("5 \"^\" sections for 4 options"), std::string::npos) << w;
  EXPECT_EQ(w.find("2 \"^\" sections"), std::string::npos) << w;
  EXPECT_NE(w.find("topic reference in unit 2"), std::string::npos) << w;
  EXPECT_NE(w.find("fewer than four words"), std::string::npos) << w;
  EXPECT_NE(w.find("topic 2 cannot be marked"), std::string::npos) << w;
}

TEST(QuestionStore, TheSampleQuestionsServeEveryUnitAndTheMarkableTopics) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(buildertest::SampleSources({"questions/", "topics/"}), dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  // Only the one-word and the two-word word-order sentences are warned
  // about: they are there on purpose.
  const std::string warnings = Warnings(r.diags);
  EXPECT_EQ(r.diags.warnings().size(), 2u) << warnings;
  EXPECT_NE(warnings.find("fewer than four words"), std::string::npos) << warnings;
  const ReadStore st = Read(dir);
  const std::vector<long> first = builder::FirstQuestions(st.counts);
  auto parts = [&](long q) { return builder::SplitQuestion(st.Question(q)); };
  // The word-order sentences (kind 3), by the number of their words.
  std::map<long, int> word_order;  // words -> sentences
  auto count_word_order = [&](long q) {
    const builder::QuestionParts p = parts(q);
    if (p.kind != 3) return false;
    EXPECT_EQ(p.body.find('\r'), Bytes::npos) << "question " << q << " is one line";
    EXPECT_FALSE(st.Explanation(q).empty()) << "question " << q << " gives the sentence's meaning";
    ++word_order[static_cast<long>(platform::Split(platform::Trim(p.body), ' ').size())];
    return true;
  };
  // Unit 1 lists four exercises, the last of 35 questions; every other unit
  // at least two. No question repeats within a unit and every one explains
  // itself. Word order serves the tenses and everyday vocabulary, not the
  // units whose answers are single words or parts.
  EXPECT_EQ(st.counts[0], 110);
  for (int u = 1; u <= 9; ++u) {
    SCOPED_TRACE("unit " + std::to_string(u));
    const long c = st.counts[static_cast<std::size_t>(u - 1)];
    EXPECT_GE(c, 50);
    std::set<Bytes> texts;
    int unit_word_order = 0;
    for (long k = 0; k < c; ++k) {
      const long q = first[static_cast<std::size_t>(u - 1)] + k;
      EXPECT_TRUE(texts.insert(st.Question(q)).second) << "question " << k + 1 << " repeats";
      if (count_word_order(q)) {
        ++unit_word_order;
      } else {
        EXPECT_GT(st.Explanation(q).size(), 10u) << "question " << k + 1;
      }
    }
    EXPECT_EQ(unit_word_order > 0, u == 3 || u == 9);
  }
  // Among them a sentence of one word and one of two.
  EXPECT_EQ(word_order[1], 1);
  EXPECT_EQ(word_order[2], 1);
  // The markable topics on the order of words (adjectives, adverbs,
  // questions) have word-order questions too.
  for (long t : {119, 135, 274, 275}) {
    SCOPED_TRACE("topic " + std::to_string(t));
    const std::size_t group = static_cast<std::size_t>(t + 8);
    int topic_word_order = 0;
    for (long k = 0; k < st.counts[group]; ++k) topic_word_order += count_word_order(first[group] + k);
    EXPECT_GE(topic_word_order, 1);
  }
  EXPECT_GE(word_order.size(), 4u) << "sentences of several lengths";
  // The preliminary tests: each exercise holds at least three fill-in,
  // three multiple-choice and three find-the-error questions.
  for (int u : {5, 6}) {
    const long c = st.counts[static_cast<std::size_t>(u - 1)];
    for (long ex = 0; ex < c / 25; ++ex) {
      SCOPED_TRACE("unit " + std::to_string(u) + " exercise " + std::to_string(ex + 1));
      const long end = ex + 1 == c / 25 ? c : (ex + 1) * 25;
      int fill = 0, choice = 0, error = 0;
      for (long k = ex * 25; k < end; ++k) {
        const int kind = parts(first[static_cast<std::size_t>(u - 1)] + k).kind;
        fill += kind == 4 || kind == 5;
        choice += kind == 1;
        error += kind == 2;
      }
      EXPECT_GE(fill, 3);
      EXPECT_GE(choice, 3);
      EXPECT_GE(error, 3);
    }
  }
  // At least 60 markable topics have 2 to 10 questions of their own, and one
  // of count 0 holds a question of its own (not the shared placeholder).
  const Bytes placeholder = builder::StoredQuestionText(builder::PlaceholderQuestion());
  int markable_with_questions = 0, own_uncounted = 0;
  for (long t = 1; t <= 357; ++t) {
    const int c = st.counts[static_cast<std::size_t>(t + 8)];
    if (c >= 2 && c <= 10) ++markable_with_questions;
    if (c == 0 && st.Question(first[static_cast<std::size_t>(t + 8)]) + "@" != placeholder) ++own_uncounted;
  }
  EXPECT_GE(markable_with_questions, 60);
  EXPECT_EQ(own_uncounted, 1);
}

TEST(QuestionStore, AGroupOfCountZeroMayHoldAQuestionOfItsOwn) {
  builder::SourceFiles s = Units({1, 1, 1, 1, 1, 1, 1, 1, 1});
  s["questions/topic004.txt"] = "@@ UNCOUNTED\n@@ Q 4 13\nTopic *four_.\n";
  s["questions/topic005.txt"] = "@@ UNCOUNTED\n@@ Q 4 13\nOne *a_.\n@@ Q 4 13\nTwo *b_.\n";
  s["questions/unit2.txt"] = "@@ UNCOUNTED\n@@ Q 4 13\nA unit *c_.\n";
  testsupport::TempDir tmp;
  const builder::BuildResult refused = BuildSources(s, fs::path(tmp.path()) / "refused");
  EXPECT_FALSE(refused.ok);
  const std::string errors = Errors(refused.diags);
  EXPECT_NE(errors.find("topic005.txt:1: a group of count 0 holds exactly one question, not 2"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("unit2.txt: a unit counts its questions"), std::string::npos) << errors;

  s.erase("questions/topic005.txt");
  s["questions/unit2.txt"] = "@@ Q 4 13\nA unit *c_.\n";
  const fs::path dir = fs::path(tmp.path()) / "data";
  ASSERT_TRUE(BuildSources(s, dir).ok);
  const ReadStore st = Read(dir);
  EXPECT_EQ(st.counts[4 + 8], 0);
  EXPECT_EQ(st.qtotal, 9 + 357);
  const long q = builder::FirstQuestions(st.counts)[4 + 8];
  EXPECT_EQ(st.Question(q), X1("413Topic *four_."));
  EXPECT_NE(st.Question(q + 1), X1("413Topic *four_."));  // topic 5 has the placeholder
}

TEST(QuestionStore, DumpBuildsBackTheSameStore) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const fs::path dumped = fs::path(tmp.path()) / "dump";
  const fs::path again = fs::path(tmp.path()) / "again";
  ASSERT_TRUE(BuildSources(buildertest::SampleSources({"questions/", "topics/"}), dir).ok);
  const builder::DumpResult d = builder::Dump(dir, dumped);
  ASSERT_TRUE(d.ok) << Errors(d.diags);
  const builder::SourceSet back = builder::SourceSet::FromFolder(dumped);
  builder::SourceFiles files;
  for (const std::string& rel : back.List()) files[rel] = *back.Read(rel);
  ASSERT_TRUE(files.count("questions/unit1.txt"));
  EXPECT_FALSE(files.count("questions/topic006.txt"));  // the placeholder is not a source
  EXPECT_EQ(files.at("questions/topic313.txt").rfind("@@ UNCOUNTED\n", 0), 0u);
  const builder::BuildResult r = BuildSources(files, again);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  for (const char* f : {"data.Muc", "data.vbt", "data.bt"}) EXPECT_EQ(ReadFile(again / f), ReadFile(dir / f)) << f;
  EXPECT_TRUE(builder::CheckFolder(dir).errors().empty());
}

}  // namespace
