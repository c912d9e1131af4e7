// The question store of the exercises: questions/unitN.txt (N = 1..9) and
// questions/topicNNN.txt (NNN = 001..357) -> data.Muc, data.vbt, data.bt.
//
// A source file is a list of blocks:
//
//   @@ Q 4 13                      kind (1..5) and heading number (0..99)
//   I *have_ a sister.             the stored body, line by line
//   @@ E                           the explanation (optional)
//   Dùng "have" với chủ ngữ I.
//   ^1
//   &have& ...
//   ?4                             a reference to structure topic 4
//   @@ REPEAT 3                    the previous question three times more
//   @@ CYCLE 25                    the questions above again, in order, until
//                                  the group holds 25
//   @@ UNCOUNTED                   (before the first question) the group's
//                                  count is 0; its one question fills the
//                                  single record of a group of count 0
//
// Lines starting "#!" are comments. The group of unit u is u, the group of
// topic t is t + 9; a group's count is its number of questions (repeats
// included), and a group with no questions owns one record that holds the
// shared placeholder question. Kinds 1 (multiple choice) and 2 (find the
// error) end with the answer line "+X": the builder puts a CR after it, so X
// is the second-last character of the stored text.
//
// data.Muc holds the 366 counts (16-bit); data.vbt records q and QTotal + q
// the positions just before question q's text and its explanation in
// data.bt, each text ended by "@" (identical texts are stored once).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/corpus.h"
#include "lib/diagnostics.h"
#include "lib/lesson_store.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

constexpr long kQuestionGroups = 366;
constexpr long kQuestionUnits = 9;
// The exercise lists hold question numbers in 16 bits.
constexpr long kMaxQuestionNumber = 32767;
constexpr long kMaxBlanksPerQuestion = 1000;
constexpr long kQuestionsPerExercise = 25;
inline constexpr const char* kQuestionCountFile = "data.Muc";
inline constexpr const char* kQuestionIndexFile = "data.vbt";
inline constexpr const char* kQuestionTextFile = "data.bt";
inline constexpr const char* kQuestionSourceDir = "questions";

// One question block of a source (pane bytes).
struct QuestionSource {
  long line = 0;       // of its "@@ Q" line
  long expl_line = 0;  // of its "@@ E" line, 0 without explanation
  int kind = 0;
  int heading = 0;
  Bytes body;         // lines joined by CR
  Bytes explanation;  // lines joined by CR
  // The file says "@@ UNCOUNTED": its group's count is stored as 0, and this,
  // its only question, stands in the one record such a group owns (a
  // markable topic of count 0 still asks it).
  bool uncounted = false;
};

// The source file of group g: "questions/unit3.txt", "questions/topic012.txt".
std::string QuestionFile(long group);
// The group of a file name under questions/ ("unit3.txt" -> 3, "topic012.txt"
// -> 21), 0 for a name of another form, -1 for a number out of range.
long QuestionGroupOfLeaf(const std::string& leaf);
// Parses a source file; problems go to ctx.diags() with their line.
std::optional<std::vector<QuestionSource>> ParseQuestionSource(BuildContext& ctx, const std::string& rel,
                                                               const std::string& content);
// The question of the groups that have none.
QuestionSource PlaceholderQuestion();
// The stored texts, "@" included: "k" "dd" body (CR after kinds 1 and 2),
// and the explanation.
Bytes StoredQuestionText(const QuestionSource& q);
Bytes StoredExplanationText(const QuestionSource& q);

// What the tutor reads: the question text up to "@", and the explanation as
// its reader builds it (a "?" opening a line becomes the backtick reference
// mark, or ends the explanation of a word-order question).
Bytes ReadQuestionAt(const TokenLoop& loop, long long index_value, bool* ended = nullptr);
Bytes ReadExplanationAt(const TokenLoop& loop, long long index_value, char kind, bool* ended = nullptr);

// A question text taken apart as the tutor's header parse, fill-in split and
// blank mask take it apart.
struct QuestionParts {
  int kind = 0;  // after the base-word rule (a body opening with "|" is kind 5)
  int kind_digit = 0;
  int heading = 0;
  Bytes body;             // after the header (and the base-word line)
  bool has_base_line = false;
  std::vector<Bytes> base_words;  // trimmed
  Bytes question_part;    // up to the first "+" that opens a line
  Bytes option_part;      // from that "+" on
  std::vector<Bytes> blanks;   // the contents of the marked parts, in order
  std::vector<Bytes> options;  // "+" lines of the option part, without "+"
  char answer = 0;             // the second-last character of the text
};
QuestionParts SplitQuestion(const Bytes& item_text);

// What is wrong with a question for its kind (the grammar the exercises
// rely on), each problem one message; empty when it can be asked.
std::vector<std::string> QuestionProblems(const QuestionParts& parts);

// The references ("?n" lines) of an explanation as read: the topic numbers
// in order (0 for a reference line without digits).
std::vector<long> ExplanationReferences(const Bytes& read_explanation);
// The number of "^" sections (hints of blanks, options or parts).
long ExplanationSections(const Bytes& read_explanation);

// The three files in memory.
struct QuestionStore {
  std::vector<std::int16_t> counts;  // groups 1..366 (counts[g - 1])
  Bytes text;                        // data.bt
  std::vector<std::int32_t> index;   // data.vbt records 1..2 x QTotal
  long QTotal() const;
};
// Lays the groups out: per group its questions (or the placeholder for an
// empty group), every distinct text once.
QuestionStore AssembleQuestionStore(const std::vector<std::vector<QuestionSource>>& groups);
void WriteQuestionStore(const std::filesystem::path& dir, const QuestionStore& store);
std::optional<QuestionStore> ReadQuestionStore(const std::filesystem::path& dir, Diagnostics& diags);

// The first question number of each group (1-based, index g - 1) and the
// base of each unit (the plain sum of the counts before it).
std::vector<long> FirstQuestions(const std::vector<std::int16_t>& counts);
std::vector<long> UnitBases(const std::vector<std::int16_t>& counts);

// Every invariant on the decoded form: 366 counts, QTotal <= 32,767, every
// unit at least one question (warned below 25), every index record inside
// data.bt at a text start with its text ended by "@", each question of a
// grammar its kind can show, explanation references to topics 1 to 357.
// Warned: "^" sections that do not match the blanks, options or parts,
// references in units 2 and 3 (their hints are rebuilt there), a word-order
// question of fewer than three blanks, a topic exercise of all markable
// topics beyond 2,642 questions, questions of topics that cannot be marked.
struct QuestionFacts {
  long qtotal = 0;
  std::vector<Bytes> questions;     // per question number (index q - 1), as read
  std::vector<Bytes> explanations;  // per question number, as read
  long distinct_texts = 0;
};
// Where a message about question q of group g (q counted in the group from
// 1; 0 for the whole group) points.
using QuestionPlaceOf = std::function<Location(long group, long number_in_group)>;
// `topic_markable` (index t - 1) when the structure topics are known.
QuestionFacts CheckQuestionStore(const QuestionStore& store, Diagnostics& diags, const QuestionPlaceOf& place,
                                 const std::vector<bool>* topic_markable);

std::unique_ptr<Corpus> MakeQuestionStore();

}  // namespace builder
