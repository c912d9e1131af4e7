/*
 * Turns question source files into the tutor's three-file question store, and checks a store for
 * what the tutor would misread. ParseQuestionSource reads one group's text, driven by "@@" lines,
 * into QuestionSource records. AssembleQuestionStore lays every group's question and explanation
 * texts into one encoded text and records their offsets in an index that holds all question
 * offsets first and then all explanation offsets. WriteQuestionStore and ReadQuestionStore move
 * counts, index and text to and from disk as little-endian records. CheckQuestionStore walks the
 * index in that same order, reads each text back up to "@", splits it with SplitQuestion and
 * reports problems. Groups 1 to kQuestionUnits are units and later groups are topics; a group
 * whose count is 0 still owns one stored question.
 */
#include "lib/questions.h"

#include "exercises/question_header.h"

#include <cstdio>
#include <map>
#include <set>

#include "core/coded_store.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr char kCR = '\r';
// In the parsed explanation this marks a topic reference; a stored "?" at the start of a line
// reads back as this mark.
constexpr char kRefMark = '`';
const char* const kPlaceholderBody = "There are no exercises on this topic yet: type *ok_ and press Enter.";
const char* const kPlaceholderExplanation = "Chủ đề này chưa có bài tập. Gõ ok rồi nhấn Enter để đi tiếp.";

std::string Num(long long n) { return std::to_string(n); }

// Writes the four bytes lowest first. For example, 258 becomes 02 01 00 00, and -1 becomes four
// 0xFF bytes through the unsigned cast.
std::string Le32(std::int32_t v) {
  std::string out(4, '\0');
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(b)] = static_cast<char>((u >> (8 * b)) & 0xFF);
  return out;
}

// Same little-endian order on two bytes. For example, 300 becomes 2C 01.
std::string Le16(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlankLine(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Trims spaces only, not tabs. An all-space or empty input gives empty bytes.
Bytes TrimBlanks(const Bytes& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == Bytes::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Drops blank lines (spaces and tabs only) at both ends and joins the rest with a bare CR, with no
// LF. For example, {"", "a", "b", " "} gives "a\rb". Blank lines between text lines are kept.
Bytes JoinLines(std::vector<Bytes> lines) {
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == Bytes::npos) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].find_first_not_of(" \t") == Bytes::npos) ++first;
  Bytes out;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) out += kCR;
    out += lines[i];
  }
  return out;
}

// An input the converter rejects yields empty bytes rather than an error.
Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value_or(Bytes()); }

// The tutor's blank mask over a question part: every character outside a
// marked part ("*" through the "_" run that closes it) becomes "@".
Bytes BlankMask(const Bytes& text) {
  Bytes m = text;
  bool out = true;
  char prev = '\0';
  // Traced on "*ab_ c": the '*' starts a part, "ab_" is kept, and the space after the '_' run ends
  // the part, so the mask is "*ab_@@". A run such as "__" stays inside the part until its first
  // non-'_' character.
  for (std::size_t i = 0; i < m.size(); ++i) {
    const char c = text[i];
    if (c == '*') out = false;
    // A '*' right after '_' first clears `out` and is then masked again by this test, so it opens
    // no part. CheckMarkedParts reports that case.
    if (!out && prev == '_' && c != '_') out = true;
    if (out) m[i] = '@';
    prev = c;
  }
  return m;
}

bool IsAnswerLetter(char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); }

}  // namespace

// Units map to "unitN.txt" and topics to a three-digit topic number counted from 1. For example,
// group kQuestionUnits+7 gives "topic007.txt".
std::string QuestionFile(long group) {
  char buf[48];
  if (group <= kQuestionUnits)
    std::snprintf(buf, sizeof buf, "%s/unit%ld.txt", kQuestionSourceDir, group);
  else
    std::snprintf(buf, sizeof buf, "%s/topic%03ld.txt", kQuestionSourceDir, group - kQuestionUnits);
  return buf;
}

// Returns the group number of a question file name, 0 for a name that is not one, and -1 for a
// recognised name whose number is out of range. For example, "topic012.txt" gives
// kQuestionUnits+12 and "unit0.txt" gives -1.
long QuestionGroupOfLeaf(const std::string& leaf) {
  // Rejects an empty digit run and any non-digit, and stops above 100000 so a long digit run
  // cannot overflow `n`.
  auto number = [&](std::size_t from, std::size_t to, long* n) {
    if (to <= from) return false;
    *n = 0;
    for (std::size_t i = from; i < to; ++i) {
      if (!IsDigit(leaf[i])) return false;
      *n = *n * 10 + (leaf[i] - '0');
      if (*n > 100000) return false;
    }
    return true;
  };
  if (leaf.size() < 5 || leaf.compare(leaf.size() - 4, 4, ".txt") != 0) return 0;
  const std::size_t end = leaf.size() - 4;
  long n = 0;
  // "unit.txt" fails `number` because the digit run is empty, and falls through to the final 0.
  if (leaf.rfind("unit", 0) == 0 && number(4, end, &n)) return n >= 1 && n <= kQuestionUnits ? n : -1;
  // `end == 8` makes a topic name exactly "topic" plus three digits plus ".txt".
  if (leaf.rfind("topic", 0) == 0 && end == 8 && number(5, end, &n))
    return n >= 1 && n <= kQuestionGroups - kQuestionUnits ? n + kQuestionUnits : -1;
  return 0;
}

// Reports every problem to the diagnostics and returns nullopt if any error was added during this
// call. Errors recorded before the call do not count, because only the growth of the error list is
// compared.
std::optional<std::vector<QuestionSource>> ParseQuestionSource(BuildContext& ctx, const std::string& rel,
                                                               const std::string& content) {
  Diagnostics& d = ctx.diags();
  const std::size_t errors_before = d.errors().size();
  std::vector<QuestionSource> out;
  std::optional<QuestionSource> cur;
  std::vector<Bytes> body, expl;
  bool in_expl = false;
  long uncounted_line = 0;
  // Closes the open question. A question with empty text is reported but still pushed, so later
  // REPEAT or CYCLE lines see it.
  auto finish = [&]() {
    if (!cur) return;
    cur->body = JoinLines(body);
    cur->explanation = JoinLines(expl);
    if (cur->body.empty()) d.Error(ctx.At(rel, cur->line), "the question has no text");
    out.push_back(*cur);
    cur.reset();
    body.clear();
    expl.clear();
    in_expl = false;
  };
  long line_no = 0;
  // Skips a UTF-8 byte order mark.
  std::size_t pos = content.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    // Accepts CRLF files by dropping the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines starting with "#!" are ignored entirely, even inside a question.
    if (line.rfind("#!", 0) == 0) continue;
    if (line.rfind("@@", 0) == 0) {
      char word[16] = {0};
      int a = -1, b = -1;
      char extra = 0;
      // `n` counts the fields read, so "@@ Q 4 13" gives 3. `extra` catches any trailing token,
      // which pushes `n` past what each directive accepts. `word` holds at most 15 characters.
      const int n = std::sscanf(line.c_str() + 2, " %15s %d %d %c", word, &a, &b, &extra);
      const std::string w = n >= 1 ? word : "";
      if (w == "Q") {
        finish();
        if (n != 3) {
          d.Error(ctx.At(rel, line_no), "a question starts with \"@@ Q <kind> <heading>\"");
          continue;
        }
        // Range errors do not stop the question from being opened, so its lines are still checked.
        if (a < 1 || a > 5) d.Error(ctx.At(rel, line_no), "the kind is " + Num(a) + ": kinds are 1 to 5");
        if (b < 0 || b > 99) d.Error(ctx.At(rel, line_no), "the heading number " + Num(b) + " is not 0 to 99");
        cur = QuestionSource{};
        cur->line = line_no;
        cur->kind = a;
        cur->heading = b;
      } else if (w == "E") {
        if (!cur)
          d.Error(ctx.At(rel, line_no), "\"@@ E\" without a question before it");
        else if (in_expl)
          d.Error(ctx.At(rel, line_no), "a second \"@@ E\" for one question");
        else if (n != 1)
          d.Error(ctx.At(rel, line_no), "\"@@ E\" stands alone on its line");
        // Set even after an error, so the following lines are treated as explanation and are not
        // mixed into the body.
        in_expl = true;
        if (cur) cur->expl_line = line_no;
      } else if (w == "REPEAT") {
        // Read before `finish`, which moves the open question into `out`.
        const bool had = cur.has_value() || !out.empty();
        finish();
        if (n != 2 || a < 1) {
          d.Error(ctx.At(rel, line_no), "\"@@ REPEAT n\" repeats the question before it n >= 1 times");
        } else if (!had) {
          d.Error(ctx.At(rel, line_no), "\"@@ REPEAT\" without a question before it");
        } else if (a > kMaxQuestionNumber) {
          d.Error(ctx.At(rel, line_no), "\"@@ REPEAT " + Num(a) + "\" is more than the store can number");
        } else {
          // Copies the last question so that the pushes cannot invalidate the source. "@@ REPEAT
          // 2" after a question leaves three copies of it.
          const QuestionSource last = out.back();
          for (int k = 0; k < a; ++k) out.push_back(last);
        }
      } else if (w == "UNCOUNTED") {
        if (n != 1)
          d.Error(ctx.At(rel, line_no), "\"@@ UNCOUNTED\" stands alone on its line");
        else if (cur || !out.empty())
          d.Error(ctx.At(rel, line_no), "\"@@ UNCOUNTED\" comes before the question");
        // Recorded even when misplaced. It is applied, or rejected, once the whole file is read.
        uncounted_line = line_no;
      } else if (w == "CYCLE") {
        finish();
        const long have = static_cast<long>(out.size());
        if (n != 2 || a < 1) {
          d.Error(ctx.At(rel, line_no), "\"@@ CYCLE n\" repeats the questions above in order up to n questions");
        } else if (have == 0) {
          d.Error(ctx.At(rel, line_no), "\"@@ CYCLE\" without questions before it");
        } else if (a < have) {
          d.Error(ctx.At(rel, line_no), "\"@@ CYCLE " + Num(a) + "\" but " + Num(have) + " questions stand above it");
        } else if (a > kMaxQuestionNumber) {
          d.Error(ctx.At(rel, line_no), "\"@@ CYCLE " + Num(a) + "\" is more than the store can number");
        } else {
          // Fills the list up to `a` questions by cycling through the original ones. For example,
          // 3 questions with "@@ CYCLE 7" append out[0], out[1], out[2] and out[0].
          for (long k = have; k < a; ++k) out.push_back(out[static_cast<std::size_t>(k % have)]);
        }
      } else {
        d.Error(ctx.At(rel, line_no),
                "unknown line \"" + line +
                    "\" (blocks are \"@@ Q\", \"@@ E\", \"@@ REPEAT\", \"@@ CYCLE\", \"@@ UNCOUNTED\")");
      }
      continue;
    }
    // Blank lines may stand before the first question. This branch also catches lines that follow
    // a malformed "@@ Q", since no question is open then.
    if (!cur) {
      if (!IsBlankLine(line)) d.Error(ctx.At(rel, line_no), "text before the first \"@@ Q\"");
      continue;
    }
    TextRules rules;
    rules.what = in_expl ? "explanation line" : "question line";
    // A line that ToPaneText rejects is left out of the question.
    if (std::optional<Bytes> t = ToPaneText(line, ctx.At(rel, line_no), d, rules))
      (in_expl ? expl : body).push_back(*t);
  }
  finish();
  // An uncounted group must hold one question, so REPEAT or CYCLE in the same file makes it an
  // error.
  if (uncounted_line > 0) {
    if (out.size() != 1)
      d.Error(ctx.At(rel, uncounted_line), "a group of count 0 holds exactly one question, not " +
                                               Num(static_cast<long long>(out.size())));
    else
      out.front().uncounted = true;
  }
  if (d.errors().size() != errors_before) return std::nullopt;
  return out;
}

// AssembleQuestionStore stores this question for any group that has no source questions, so that
// every group owns one stored text.
QuestionSource PlaceholderQuestion() {
  QuestionSource q;
  q.kind = 4;
  q.heading = 13;
  q.body = X1(kPlaceholderBody);
  q.explanation = X1(kPlaceholderExplanation);
  return q;
}

// The header is the kind digit followed by a two-digit heading, so kind 4 with heading 7 gives
// "407". Kinds 1 and 2 get a CR after the final "+X" line; SplitQuestion reads the answer letter
// as the second-last character and QuestionIssues requires the option part to end in CR.
Bytes StoredQuestionText(const QuestionSource& q) {
  char header[8];
  std::snprintf(header, sizeof header, "%d%02d", q.kind, q.heading);
  Bytes t = header + q.body;
  if (q.kind == 1 || q.kind == 2) t += kCR;
  return t + "@";
}

Bytes StoredExplanationText(const QuestionSource& q) {
  // The tutor's expansion of a reference takes the character that ends its
  // line along: a reference on the last line gets its line break, or its
  // last digit would follow the title.
  const std::size_t line = q.explanation.rfind(kCR);
  const std::size_t start = line == Bytes::npos ? 0 : line + 1;
  // Only a last line that starts with "?" after a CR is affected. Kind 3 is left out because, when
  // read back, "?" after a line break ends a word-order explanation. For example, "See\r?12" is
  // stored as "See\r?12\r@".
  if (q.kind != 3 && start > 0 && start < q.explanation.size() && q.explanation[start] == '?')
    return q.explanation + kCR + "@";
  return q.explanation + "@";
}

// Runs the token loop from one past the 0-based offset and concatenates the tokens until the
// callback sees the byte '@', which is not included. `ended` reports whether that '@' was met
// before the loop stopped.
Bytes ReadQuestionAt(const TokenLoop& loop, long long index_value, bool* ended) {
  Bytes text;
  bool met = false;
  loop(index_value + 1, [&](std::uint8_t b, std::string_view token, long long) {
    if (b == '@') {
      met = true;
      return false;
    }
    text += token;
    return true;
  });
  if (ended) *ended = met;
  return text;
}

// Reads an explanation as ReadQuestionAt does, but a "?" token right after a CR token becomes the
// reference mark "`" for kinds other than '3' and ends the text for kind '3'. For example,
// "a\r?5@" reads as "a\r`5". `kind` is the question text's first character, a digit character.
Bytes ReadExplanationAt(const TokenLoop& loop, long long index_value, char kind, bool* ended) {
  Bytes text;
  Bytes prev;
  bool met = false;
  loop(index_value + 1, [&](std::uint8_t, std::string_view token, long long) {
    Bytes t(token);
    if (t == "?" && prev == "\r") t = kind != '3' ? Bytes(1, kRefMark) : Bytes("@");
    prev = t;
    if (t == "@") {
      met = true;
      return false;
    }
    text += t;
    return true;
  });
  if (ended) *ended = met;
  return text;
}

// Splits a stored question without its "@". For example, "412abc" gives kind 4, heading 12 and
// body "abc".
QuestionParts SplitQuestion(const Bytes& item) {
  QuestionParts p;
  p.kind_digit = !item.empty() && IsDigit(item[0]) ? item[0] - '0' : 0;
  for (std::size_t i = 1; i < 3 && i < item.size(); ++i)
    if (IsDigit(item[i])) p.heading = p.heading * 10 + (item[i] - '0');
  const std::size_t header = item.size() >= 3 && IsDigit(item[2]) ? 3 : 2;
  p.body = item.size() > header ? item.substr(header) : Bytes();
  p.kind = p.kind_digit;
  // A body opening with "|" forces kind 5, whatever the digit says. Its first line is split at
  // commas into trimmed base words, so "|go, take\r..." gives {"go", "take"}. Without a CR the
  // body still starts with "|", which QuestionIssues reports.
  if (!p.body.empty() && p.body[0] == '|') {
    p.kind = 5;
    p.has_base_line = true;
    const std::size_t cr = p.body.find(kCR);
    const Bytes line = p.body.substr(1, cr == Bytes::npos ? Bytes::npos : cr - 1);
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = line.find(',', from);
      p.base_words.push_back(TrimBlanks(line.substr(from, comma == Bytes::npos ? Bytes::npos : comma - from)));
      if (comma == Bytes::npos) break;
      from = comma + 1;
    }
    if (cr != Bytes::npos) p.body = p.body.substr(cr + 1);
  }
  // Options begin at the first "+" that opens a line after a CR. A "+" at the very start of the
  // body or in mid-line does not count.
  std::size_t cut = Bytes::npos;
  for (std::size_t i = 1; i < p.body.size(); ++i)
    if (p.body[i] == '+' && p.body[i - 1] == kCR) {
      cut = i;
      break;
    }
  p.question_part = p.body.substr(0, cut);
  if (cut != Bytes::npos) p.option_part = p.body.substr(cut);
  // Each blank is the text after a kept '*' up to the next '_', '*' or masked character. For
  // example, "*went_" gives "went", and "*went\gone_" keeps the backslash.
  const Bytes mask = BlankMask(p.question_part);
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '*') continue;
    std::size_t j = i + 1;
    while (j < mask.size() && mask[j] != '@' && mask[j] != '_' && mask[j] != '*') ++j;
    p.blanks.push_back(p.question_part.substr(i + 1, j - i - 1));
  }
  // A trailing CR adds no empty entry, because the loop ends when `from` reaches the size. For
  // example, "+a\r+b\r" gives {"+a", "+b"}.
  std::size_t from = 0;
  while (from < p.option_part.size()) {
    std::size_t cr = p.option_part.find(kCR, from);
    if (cr == Bytes::npos) cr = p.option_part.size();
    p.options.push_back(p.option_part.substr(from, cr - from));
    from = cr + 1;
  }
  // For kind 1 and kind 2 texts ending "+C\r", this picks out 'C'.
  if (item.size() >= 2) p.answer = item[item.size() - 2];
  return p;
}

namespace {

// Checks are collected here and turned into diagnostics by CheckQuestionStore. QuestionProblems
// exposes only the errors.
struct Issues {
  std::vector<std::string> errors, warnings;
};

// The marked parts of a question part as the tutor's mask sees them, and
// what would make them misread.
void CheckMarkedParts(const Bytes& part, Issues& is) {
  const Bytes mask = BlankMask(part);
  for (std::size_t i = 0; i < part.size(); ++i) {
    // Reports only the first such '*' and stops, since the rest of the mask would be read wrongly.
    if (part[i] == '*' && mask[i] == '@') {
      is.errors.push_back("a \"*\" right after \"_\" opens no blank (the tutor draws it as one but grades it as "
                          "text): keep a character between them");
      return;
    }
  }
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '*') continue;
    std::size_t j = i + 1;
    while (j < mask.size() && mask[j] != '@') ++j;  // the whole marked part
    const Bytes run = part.substr(i, j - i);
    // The part closes at its first '_'. Any later underscores in the run are closing characters.
    const std::size_t close = run.find('_');
    if (close == Bytes::npos) {
      is.errors.push_back("a marked part opened by \"*\" is not closed by \"_\"");
      return;
    }
    const Bytes inside = run.substr(1, close - 1);
    if (inside.find('*') != Bytes::npos) is.errors.push_back("a \"*\" inside a marked part");
    if (inside.find(kCR) != Bytes::npos) is.errors.push_back("a marked part runs over a line break");
    std::size_t slashes = 0;
    // Each backslash separates alternatives, so "a\b" has two. Two or more backslashes are
    // reported.
    for (char c : inside) slashes += c == '\\';
    if (slashes > 1)
      is.errors.push_back("the marked part \"" + Quote(inside) +
                          "\" has more than two alternatives: only the first two are tried");
    // Jumps to the end of the part so its characters are not scanned again.
    i = j - 1;
  }
}

Issues QuestionIssues(const QuestionParts& p) {
  Issues is;
  // Any other digit makes the question show nothing, so no further check is worth making.
  if (p.kind_digit < 1 || p.kind_digit > 5) {
    is.errors.push_back("the kind digit is not 1 to 5: the question shows nothing");
    return is;
  }
  if (p.has_base_line && p.kind_digit <= 3)
    is.errors.push_back("a body opening with \"|\" makes the question a fill-in with base words, not kind " +
                        Num(p.kind_digit));
  CheckMarkedParts(p.question_part, is);
  if (static_cast<long>(p.blanks.size()) > kMaxBlanksPerQuestion)
    is.errors.push_back(Num(static_cast<long long>(p.blanks.size())) + " blanks: the tutor has room for " +
                        Num(kMaxBlanksPerQuestion));
  auto all_options_lines = [&]() {
    for (std::size_t k = 0; k < p.options.size(); ++k)
      if (p.options[k].empty() || p.options[k][0] != '+') return false;
    return true;
  };
  // Switches on `kind`, which SplitQuestion sets to 5 when the body has a base-word line, while
  // `kind_digit` is the stored digit.
  switch (p.kind) {
    case 1: {
      // A kind 1 question needs exactly five "+" lines: four options and then the answer line.
      // `option_part` is known to be non-empty here because there are five options.
      if (p.options.size() != 5 || !all_options_lines() || p.option_part.back() != kCR)
        is.errors.push_back("a multiple-choice question ends with four option lines \"+...\" and the answer line "
                            "\"+X\"");
      else if (p.options[4].size() != 2 || !IsAnswerLetter(p.options[4][1]))
        is.errors.push_back("the answer line is \"+" + Quote(p.options[4].substr(1)) + "\": it must be \"+A\" to \"+D\"");
      else
        for (std::size_t k = 0; k < 4; ++k)
          if (TrimBlanks(p.options[k].substr(1)).empty())
            is.warnings.push_back("option " + std::string(1, static_cast<char>('A' + k)) + " is empty");
      break;
    }
    case 2: {
      // A kind 2 question needs four marked parts and a lone answer line.
      if (p.blanks.size() != 4)
        is.errors.push_back("a find-the-error question marks exactly four parts \"*...\\_\": it marks " +
                            Num(static_cast<long long>(p.blanks.size())));
      if (p.options.size() != 1 || !all_options_lines() || p.option_part.back() != kCR || p.options[0].size() != 2 ||
          !IsAnswerLetter(p.options[0][1]))
        is.errors.push_back("a find-the-error question ends with the answer line \"+A\" to \"+D\" alone");
      for (const Bytes& b : p.blanks)
        if (b.find(kRefMark) != Bytes::npos)
          is.errors.push_back("a marked part holds \"`\", the code of the part with the error");
      break;
    }
    case 3: {
      if (!p.option_part.empty()) is.errors.push_back("a word-order question has no \"+\" lines");
      if (p.body.find(kCR) != Bytes::npos) is.errors.push_back("a word-order question is one sentence on one line");
      if (p.body.find('_') != Bytes::npos || p.body.find(kRefMark) != Bytes::npos)
        is.errors.push_back("a word-order sentence holds \"_\" or \"`\", which the tutor reads as sentence marks");
      long blanks = 0;
      for (char c : TrimBlanks(p.body)) blanks += c == ' ';
      if (blanks < 3)
        is.warnings.push_back("the word-order sentence has fewer than four words: the exercise may not shuffle it");
      break;
    }
    case 4:
    case 5: {
      if (!p.option_part.empty()) is.errors.push_back("a fill-in question has no \"+\" lines");
      if (p.blanks.empty()) is.errors.push_back("a fill-in question needs at least one blank \"*answer_\"");
      if (p.kind_digit == 5 && !p.has_base_line)
        is.errors.push_back("kind 5 begins its body with the base-word line \"|word, word\"");
      if (p.has_base_line) {
        // SplitQuestion strips the base-word line only when a CR follows it, so a leading "|" here
        // means there was no line break.
        if (!p.body.empty() && p.body[0] == '|')
          is.errors.push_back("the base-word line needs a line break after it: the tutor keeps it in the question");
        // Base word k belongs to blank k, so the two counts must match.
        if (p.base_words.size() != p.blanks.size())
          is.errors.push_back(Num(static_cast<long long>(p.base_words.size())) + " base words for " +
                              Num(static_cast<long long>(p.blanks.size())) + " blanks: word k belongs to blank k");
        for (const Bytes& w : p.base_words)
          if (w.empty()) is.warnings.push_back("an empty base word");
      }
      break;
    }
    default:
      break;
  }
  return is;
}

}  // namespace

std::vector<std::string> QuestionProblems(const QuestionParts& parts) { return QuestionIssues(parts).errors; }

// Finds each "`" and gathers every digit up to the end of its line, skipping other characters, so
// "`12 ab3" gives 123. A reference with no digits gives 0, which CheckQuestionStore reports as out
// of range. Digits stop adding once `n` reaches 100000, and the scan resumes at the CR, so each
// line yields at most one reference.
std::vector<long> ExplanationReferences(const Bytes& text) {
  std::vector<long> refs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kRefMark) continue;
    long n = 0;
    bool digits = false;
    std::size_t j = i + 1;
    for (; j < text.size() && text[j] != kCR; ++j)
      if (IsDigit(text[j]) && n < 100000) {
        n = n * 10 + (text[j] - '0');
        digits = true;
      }
    refs.push_back(digits ? n : 0);
    i = j;
  }
  return refs;
}

// Each "^" counts as one section.
long ExplanationSections(const Bytes& text) {
  long n = 0;
  for (char c : text) n += c == '^';
  return n;
}

// A count of 0 or below still owns one stored question. For example, counts {3, 0, 2} give 6.
long QuestionStore::QTotal() const {
  long t = 0;
  for (std::int16_t c : counts) t += c > 0 ? c : 1;
  return t;
}

// `place` stores each distinct plain text once, encoded, and returns its offset in `text`, so
// repeated questions and equal explanations share one offset. Groups past the end of `groups` get
// the placeholder.
QuestionStore AssembleQuestionStore(const std::vector<std::vector<QuestionSource>>& groups) {
  QuestionStore s;
  std::map<Bytes, std::int32_t> at;
  auto place = [&](const Bytes& stored) {
    const auto it = at.find(stored);
    if (it != at.end()) return it->second;
    const auto p = static_cast<std::int32_t>(s.text.size());
    s.text += lumeran::EncodeText(stored);
    at.emplace(stored, p);
    return p;
  };
  const QuestionSource placeholder = PlaceholderQuestion();
  std::vector<std::int32_t> questions, explanations;
  for (long g = 1; g <= kQuestionGroups; ++g) {
    const std::vector<QuestionSource>* qs =
        g <= static_cast<long>(groups.size()) ? &groups[static_cast<std::size_t>(g - 1)] : nullptr;
    // An uncounted group stores count 0 and puts its single question where the placeholder would
    // go.
    const bool uncounted = qs && qs->size() == 1 && qs->front().uncounted;
    const long count = qs && !uncounted ? static_cast<long>(qs->size()) : 0;
    s.counts.push_back(static_cast<std::int16_t>(count > kMaxQuestionNumber ? kMaxQuestionNumber : count));
    if (count == 0) {
      const QuestionSource& q = uncounted ? qs->front() : placeholder;
      questions.push_back(place(StoredQuestionText(q)));
      explanations.push_back(place(StoredExplanationText(q)));
      continue;
    }
    for (const QuestionSource& q : *qs) {
      questions.push_back(place(StoredQuestionText(q)));
      explanations.push_back(place(StoredExplanationText(q)));
    }
  }
  // The explanation of question q (counting from 1) is at index qtotal+q-1, which is the layout
  // CheckQuestionStore reads.
  s.index = questions;
  s.index.insert(s.index.end(), explanations.begin(), explanations.end());
  return s;
}

// Counts are written as 16-bit little-endian values, offsets as 32-bit little-endian values, and
// the text as raw bytes. Each file is replaced atomically on its own.
void WriteQuestionStore(const fs::path& dir, const QuestionStore& store) {
  std::string counts, index;
  for (std::int16_t c : store.counts) counts += Le16(c);
  for (std::int32_t v : store.index) index += Le32(v);
  platform::WriteFileAtomically((dir / kQuestionCountFile).string(), counts);
  platform::WriteFileAtomically((dir / kQuestionIndexFile).string(), index);
  platform::WriteFileAtomically((dir / kQuestionTextFile).string(), store.text);
}

std::optional<QuestionStore> ReadQuestionStore(const fs::path& dir, Diagnostics& diags) {
  bool ok = true;
  // Reports every missing file before giving up.
  for (const char* f : {kQuestionCountFile, kQuestionIndexFile, kQuestionTextFile}) {
    if (!platform::FileExists((dir / f).string())) {
      diags.Error({f, 0}, "missing");
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  QuestionStore s;
  try {
    platform::RecordFile muc;
    muc.Open((dir / kQuestionCountFile).string(), 2);
    // A wrong length is reported but reading goes on.
    if (muc.LengthBytes() != kQuestionGroups * 2)
      diags.Error({kQuestionCountFile, 0}, Num(muc.LengthBytes()) + " bytes: the tutor reads " +
                                               Num(kQuestionGroups) + " counts of 2 bytes");
    // Records past the end read as 0, as the tutor reads them.
    for (long g = 1; g <= kQuestionGroups; ++g) s.counts.push_back(muc.GetInt(g));
    long qtotal = 0;
    // A count of 0 still owns one question, while a negative count adds nothing here.
    for (std::int16_t c : s.counts) qtotal += c > 0 ? c : (c == 0 ? 1 : 0);
    platform::RecordFile vbt;
    vbt.Open((dir / kQuestionIndexFile).string(), 4);
    // Each question needs 8 bytes: a 4-byte question record and a 4-byte explanation record.
    if (vbt.LengthBytes() != 8LL * qtotal)
      diags.Error({kQuestionIndexFile, 0}, Num(vbt.LengthBytes()) + " bytes: " + Num(qtotal) +
                                               " questions need " + Num(8LL * qtotal) +
                                               " (a record for each question and for each explanation)");
    // Records are numbered from 1.
    for (long r = 1; r <= 2 * qtotal; ++r) s.index.push_back(vbt.GetLong(r));
    platform::RecordFile bt;
    bt.Open((dir / kQuestionTextFile).string(), 1);
    const long long length = bt.LengthBytes();
    s.text.resize(static_cast<std::size_t>(length));
    for (long long q = 1; q <= length; ++q) s.text[static_cast<std::size_t>(q - 1)] = static_cast<char>(bt.GetByte(q));
  } catch (const std::exception& e) {
    // Any exception from opening or reading ends the read with nullopt.
    diags.Error({kQuestionIndexFile, 0}, std::string("cannot be read: ") + e.what());
    return std::nullopt;
  }
  return s;
}

// Gives the 1-based number of each group's first question. For example, counts {3, 0, 2} give {1,
// 4, 5}.
std::vector<long> FirstQuestions(const std::vector<std::int16_t>& counts) {
  std::vector<long> first;
  long q = 1;
  for (std::int16_t c : counts) {
    first.push_back(q);
    q += c > 0 ? c : 1;
  }
  return first;
}

// Gives a running total of the raw unit counts starting at 0. For example, unit counts {3, 5, 2}
// give {0, 3, 8}. Unlike FirstQuestions, a count of 0 adds nothing here.
std::vector<long> UnitBases(const std::vector<std::int16_t>& counts) {
  std::vector<long> bases;
  long b = 0;
  for (long u = 1; u <= kQuestionUnits && u <= static_cast<long>(counts.size()); ++u) {
    bases.push_back(b);
    b += counts[static_cast<std::size_t>(u - 1)];
  }
  return bases;
}

namespace {
// Whether the exercises show an instruction line for this heading number:
// the program's own tables decide (units and topics have one each).
bool HasInstructionLine(bool unit, int heading) { return !lumeran::ExerciseHeading(heading, !unit).empty(); }
}  // namespace

// `place(g, k)` names question k of group g, and (0, 0) names the whole store. `topic_markable`
// may be null, which skips the markable checks. On a structural error the function returns early
// with the facts gathered so far.
QuestionFacts CheckQuestionStore(const QuestionStore& store, Diagnostics& diags, const QuestionPlaceOf& place,
                                 const std::vector<bool>* topic_markable) {
  QuestionFacts f;
  if (static_cast<long>(store.counts.size()) != kQuestionGroups) {
    diags.Error(place(0, 0), Num(static_cast<long long>(store.counts.size())) + " counts: the tutor reads " +
                                 Num(kQuestionGroups));
    return f;
  }
  for (long g = 1; g <= kQuestionGroups; ++g) {
    const std::int16_t c = store.counts[static_cast<std::size_t>(g - 1)];
    if (c < 0) diags.Error(place(g, 0), "the count " + Num(c) + " is negative");
    if (g <= kQuestionUnits) {
      // Unit exercises are numbered from the raw counts of the units before them, so a unit below
      // 1 is an error.
      if (c < 1)
        diags.Error(place(g, 0), "unit " + Num(g) + " has no questions: every unit needs one (its exercises are " +
                                     "numbered from the plain counts of the units before it)");
      else if (c < kQuestionsPerExercise)
        diags.Warning(place(g, 0), "unit " + Num(g) + " has " + Num(c) + " questions: its exercise list stays empty " +
                                       "below " + Num(kQuestionsPerExercise));
    }
  }
  f.qtotal = store.QTotal();
  if (f.qtotal > kMaxQuestionNumber)
    diags.Error(place(0, 0), Num(f.qtotal) + " questions: the exercise lists can ask questions 1 to " +
                                 Num(kMaxQuestionNumber) + " only");
  if (static_cast<long>(store.index.size()) != 2 * f.qtotal) {
    diags.Error(place(0, 0), Num(static_cast<long long>(store.index.size())) + " index records for " +
                                 Num(f.qtotal) + " questions: there must be " + Num(2 * f.qtotal));
    return f;
  }
  const TokenLoop loop = LoopOverBytes(store.text);
  const auto size = static_cast<long long>(store.text.size());
  // An offset is a valid start if it lies inside the text and is either 0 or follows a byte that
  // unscrambles to '@', the end of the previous text.
  auto at_text_start = [&](std::int32_t v) {
    return v >= 0 && v < size &&
           (v == 0 ||
            lumeran::UnscrambleByte(static_cast<std::uint8_t>(store.text[static_cast<std::size_t>(v - 1)])) == '@');
  };
  // Shared offset pairs, such as repeated questions, are split and checked only once. `distinct`
  // counts the offsets in use.
  std::set<std::pair<std::int32_t, std::int32_t>> checked;
  std::set<std::int32_t> distinct;
  long q = 0;
  long markable_questions = 0;
  for (long g = 1; g <= kQuestionGroups; ++g) {
    const std::int16_t c = store.counts[static_cast<std::size_t>(g - 1)];
    const long owned = c > 0 ? c : 1;
    const long topic = g - kQuestionUnits;
    // Topics are indexed from 1. Topics past the end of the vector are not judged.
    if (g > kQuestionUnits && topic_markable && topic <= static_cast<long>(topic_markable->size())) {
      const bool markable = (*topic_markable)[static_cast<std::size_t>(topic - 1)];
      if (markable) markable_questions += owned;
      if (!markable && c > 0)
        diags.Warning(place(g, 0), "topic " + Num(topic) + " cannot be marked: its " + Num(c) +
                                       " questions are never asked");
    }
    for (long k = 1; k <= owned; ++k) {
      ++q;
      const std::int32_t vq = store.index[static_cast<std::size_t>(q - 1)];
      const std::int32_t ve = store.index[static_cast<std::size_t>(f.qtotal + q - 1)];
      const std::string who = "question " + Num(q) + ": ";
      Bytes text, expl;
      bool q_ok = at_text_start(vq), e_ok = at_text_start(ve);
      if (!q_ok) diags.Error(place(g, k), who + "its index record " + Num(vq) + " is not the start of a text");
      if (!e_ok)
        diags.Error(place(g, k), who + "the index record " + Num(ve) + " of its explanation is not the start of a text");
      bool ended = false;
      if (q_ok) {
        text = ReadQuestionAt(loop, vq, &ended);
        if (!ended) diags.Error(place(g, k), who + "the question is not ended by \"@\"");
      }
      // The first character is the kind digit, which ReadExplanationAt needs to treat "?"
      // correctly.
      const char kind = text.empty() ? '\0' : text[0];
      if (e_ok) {
        expl = ReadExplanationAt(loop, ve, kind);
        // The end check uses ReadQuestionAt, which has no "?" rule. ReadExplanationAt stops a kind
        // '3' explanation at "\r?" and would count that as ended.
        if (!(ReadQuestionAt(loop, ve, &ended), ended))
          diags.Error(place(g, k), who + "the explanation is not ended by \"@\"");
      }
      f.questions.push_back(text);
      f.explanations.push_back(expl);
      distinct.insert(vq);
      distinct.insert(ve);
      // The texts are recorded before this skip, so `questions` and `explanations` keep one entry
      // for each question.
      if (!q_ok || !checked.insert({vq, ve}).second) continue;
      const QuestionParts parts = SplitQuestion(text);
      const Issues is = QuestionIssues(parts);
      // Heading 0 asks for no instruction line; any other number should be
      // one of its group's table.
      if (parts.heading != 0 && !HasInstructionLine(g <= kQuestionUnits, parts.heading))
        diags.Warning(place(g, k), who + "heading " + Num(parts.heading) + " has no instruction line in the " +
                                       (g <= kQuestionUnits ? "units'" : "topics'") +
                                       " table: the pane shows none (write 0 to say so)");
      for (const std::string& m : is.errors) diags.Error(place(g, k), who + m);
      for (const std::string& m : is.warnings) diags.Warning(place(g, k), who + m);
      if (!e_ok) continue;
      // References.
      const Bytes raw = ReadQuestionAt(loop, ve);
      if (!raw.empty() && raw[0] == '?' && parts.kind != 3)
        diags.Warning(place(g, k), who + "the explanation opens with \"?\": a reference is seen only at the start of "
                                         "a later line");
      if (parts.kind == 3) {
        // A shorter `expl` means a "\r?" cut the explanation off before its "@".
        if (expl.size() != raw.size())
          diags.Warning(place(g, k), who + "a line of the word-order explanation opens with \"?\", which ends it");
        if (expl.find('_') != Bytes::npos)
          diags.Warning(place(g, k), who + "the word-order explanation holds \"_\": only the text before it is shown");
        continue;
      }
      // Mirrors StoredExplanationText, which adds this CR when it builds the store.
      if (!expl.empty() && expl.back() != kCR) {
        const std::size_t line = expl.rfind(kCR);
        if (line != Bytes::npos && line + 1 < expl.size() && expl[line + 1] == kRefMark)
          diags.Warning(place(g, k), who + "the explanation ends with a reference without a line break: its last "
                                           "digit would follow the title");
      }
      for (long n : ExplanationReferences(expl)) {
        if (n < 1 || n > kQuestionGroups - kQuestionUnits)
          diags.Error(place(g, k), who + "the explanation refers to topic " + Num(n) + ": topics are 1 to " +
                                       Num(kQuestionGroups - kQuestionUnits));
        else if (g == 2 || g == 3)
          diags.Warning(place(g, k), who + "a topic reference in unit " + Num(g) +
                                         ": the hints of units 2 and 3 are rebuilt and lose its link");
      }
      const long sections = ExplanationSections(expl);
      // A fill-in expects one section for each blank and kind 2 one for each marked part, while
      // kind 1 expects 4. An explanation with no "^" is never flagged. For example, kind 1 with 2
      // sections passes and with 5 sections is warned about.
      long expected = static_cast<long>(parts.blanks.size());
      const char* what = "blanks";
      if (parts.kind == 1) {
        expected = 4;
        what = "options";
      } else if (parts.kind == 2) {
        what = "parts";
      }
      // An option past the last section shows the general hint, as the
      // question's own explanation; only a section too many is a slip.
      const bool fewer_allowed = parts.kind == 1 && sections < expected;
      if (sections > 0 && sections != expected && !fewer_allowed)
        diags.Warning(place(g, k), who + "the explanation has " + Num(sections) + " \"^\" sections for " +
                                       Num(expected) + " " + what);
    }
  }
  // Counts the distinct question and explanation offsets together.
  f.distinct_texts = static_cast<long>(distinct.size());
  return f;
}

}  // namespace builder
