/*
 * Holds the topic store's format: a topic's stored text is its title, a CR, its body and "@".
 * AssembleTopicStore encodes the texts one after another and records where each begins.
 * ReadTopicTitle and ReadTopicText decode a topic from that offset through a TokenLoop.
 * ParseTopicSource turns one source file into a title and a body, and PlaceholderTopic fills
 * topics that have no file. CheckTopicStore walks all kTopicCount topics of a store, built or read
 * from disk, checks that each can be found and read back, and gathers the titles that
 * TopicIndexText lays out.
 */
#include "lib/topics.h"

#include <cstdio>
#include <map>

#include "core/coded_store.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr char kCR = '\r';
const char* const kPlaceholderTitle = "Chủ đề phụ ";
const char* const kPlaceholderBody = "Chủ đề này đang được soạn.";

std::string Num(long long n) { return std::to_string(n); }

// A text that cannot be converted becomes empty bytes, without a message.
Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value_or(Bytes()); }

bool HasDigit(const Bytes& s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// Why a title (as VPTitle holds it) cannot be found again by its text, or
// would be read as something else; nullptr when it can stand.
const char* TitleProblem(const Bytes& t) {
  if (t.empty()) return "the title is empty";
  if (t.front() == ' ' || t.back() == ' ')
    return "the title begins or ends with a blank (hints find topics by their exact title)";
  if (t.find("  ") != Bytes::npos) return "the title holds two blanks in a row (the hint box drops one)";
  if (t.find("( ") != Bytes::npos || t.find(" )") != Bytes::npos)
    return "the title holds a blank inside parentheses (the hint box drops it)";
  if (t.find('`') != Bytes::npos || t.find('#') != Bytes::npos)
    return "the title holds \"`\" or \"#\", which the hint box reads as mark-up";
  if (t.find('@') != Bytes::npos) return "the title runs into the end mark \"@\": its line break is missing";
  return nullptr;
}

}  // namespace

std::string TopicFile(long t) {
  char buf[32];
  // Three digits with leading zeros, so topic 7 is kTopicSourceDir followed by "/007.txt"; from
  // 1000 up the number takes more digits.
  std::snprintf(buf, sizeof buf, "%s/%03ld.txt", kTopicSourceDir, t);
  return buf;
}

std::optional<TopicSource> ParseTopicSource(BuildContext& ctx, const std::string& rel, const std::string& content) {
  Diagnostics& d = ctx.diags();
  const std::size_t errors_before = d.errors().size();
  TopicSource src;
  src.rel = rel;
  bool seen_title = false;
  std::vector<Bytes> body;
  long line_no = 0;
  // A byte-order mark is skipped only at the very start. "#!" lines are skipped everywhere, blank
  // lines only before the title.
  std::size_t pos = content.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#!", 0) == 0) continue;
    TextRules rules;
    if (!seen_title) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      seen_title = true;
      src.title_line = line_no;
      rules.what = "title";
      if (std::optional<Bytes> t = ToPaneText(line, ctx.At(rel, line_no), d, rules)) src.title = *t;
      continue;
    }
    rules.what = "body line";
    // Body lines keep their leading blanks, and blank lines inside the body stay. A line that
    // fails to convert is reported and left out, and the whole topic is then refused below.
    if (std::optional<Bytes> b = ToPaneText(line, ctx.At(rel, line_no), d, rules)) body.push_back(*b);
  }
  if (!seen_title) {
    d.Error(ctx.At(rel), "no title: the first line of a topic is its title");
    return std::nullopt;
  }
  while (!body.empty() && body.back().find_first_not_of(" \t") == Bytes::npos) body.pop_back();
  // After trailing blank lines are dropped, the rest are joined with one CR between lines and none
  // after the last.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (i) src.body += kCR;
    src.body += body[i];
  }
  // Comparing error counts catches a failure on any line, the title included, while every line
  // still reports its own problems.
  if (d.errors().size() != errors_before) return std::nullopt;
  return src;
}

TopicSource PlaceholderTopic(long t) {
  TopicSource p;
  const long k = t - 1;
  // Two letters come from the topic number: topic 1 gives "AA", topic 2 "AB" and topic 28 "BB", so
  // placeholder titles stay distinct up to topic 676.
  const std::string code{static_cast<char>('A' + (k / 26) % 26), static_cast<char>('A' + k % 26)};
  p.title = X1(kPlaceholderTitle + code);
  p.body = X1(kPlaceholderBody);
  return p;
}

// For example, the title "Nouns" and the body "a" CR "b" are stored as "Nouns" CR "a" CR "b@".
Bytes StoredTopicText(const TopicSource& topic) { return topic.title + kCR + topic.body + "@"; }

TopicTitle ReadTopicTitle(const TokenLoop& loop, long long index_value) {
  TopicTitle t;
  Bytes line;
  long fragment = 0;
  // Index records are 0-based offsets, as AssembleTopicStore takes them from the text's size, and
  // the loop is given them plus one. A leading "." fragment only marks the title and is left out
  // of it, while "*" stays in it; reading stops at the first CR.
  loop(index_value + 1, [&](std::uint8_t b, std::string_view token, long long) {
    ++fragment;
    if (fragment == 1 && token == ".") {
      t.markable = true;
      return true;
    }
    if (token == "*") t.heading = true;
    if (b == static_cast<std::uint8_t>(kCR)) {
      t.ended = true;
      return false;
    }
    line += token;
    return true;
  });
  t.title = line;
  return t;
}

Bytes ReadTopicText(const TokenLoop& loop, long long index_value, bool* ended) {
  Bytes text;
  bool met = false;
  loop(index_value + 1, [&](std::uint8_t b, std::string_view token, long long) {
    // Reading stops at the first "@" byte, which is left out, and ended tells whether one was met
    // before the loop ran out.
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

Bytes TopicIndexText(const std::vector<TopicTitle>& titles) {
  Bytes text;
  long k = 0;
  for (const TopicTitle& t : titles) {
    // Headings stay as they are. Every other title gets " k", a "." when markable and two tabs,
    // numbered only among non-headings: heading "A", markable "B" and "C" give "A" CR " 1.\t\tB"
    // CR " 2\t\tC" CR.
    if (!t.heading) {
      ++k;
      text += " " + Num(k) + (t.markable ? "." : "") + "\t\t";
    }
    text += t.title + kCR;
  }
  return text;
}

TopicStore AssembleTopicStore(const std::vector<Bytes>& stored_texts) {
  TopicStore s;
  lumeran::EncodeOptions options;
  options.literal_first = true;
  for (const Bytes& text : stored_texts) {
    // Each index record is the byte offset where that topic's encoded text begins, so topic 1 is
    // always at 0.
    s.index.push_back(static_cast<std::int32_t>(s.text.size()));
    s.text += lumeran::EncodeText(text, options);
  }
  return s;
}

void WriteTopicStore(const fs::path& dir, const TopicStore& store) {
  WriteIndexedText(dir, kTopicIndexFile, kTopicTextFile, store.index, store.text);
}

std::optional<TopicStore> ReadTopicStore(const fs::path& dir, Diagnostics& diags) {
  TopicStore s;
  if (!ReadIndexedText(dir, kTopicIndexFile, kTopicTextFile, kTopicCount, ", one per topic", s.index, s.text, diags)) return std::nullopt;
  return s;
}

TopicFacts CheckTopicStore(const TopicStore& store, Diagnostics& diags, const TopicPlaceOf& place) {
  TopicFacts f;
  const TokenLoop loop = LoopOverBytes(store.text);
  const auto size = static_cast<long long>(store.text.size());
  std::map<Bytes, long> first_with;
  for (long t = 1; t <= kTopicCount; ++t) {
    // A topic past the end of a short index is checked at offset 0.
    const std::int32_t v = t <= static_cast<long>(store.index.size()) ? store.index[static_cast<std::size_t>(t - 1)] : 0;
    const Location at = place(t);
    const std::string who = "topic " + Num(t) + ": ";
    TopicTitle title;
    Bytes text;
    if (v < 0 || v >= size) {
      diags.Error(at, who + "the index record " + Num(v) + " lies outside " + kTopicTextFile + " (" +
                          Thousands(size) + " bytes)");
    } else {
      const auto first = lumeran::UnscrambleByte(static_cast<std::uint8_t>(store.text[static_cast<std::size_t>(v)]));
      // A topic's start must follow the "@" that ends the topic before it, unless it lies at
      // offset 0.
      if (v > 0 && lumeran::UnscrambleByte(static_cast<std::uint8_t>(store.text[static_cast<std::size_t>(v - 1)])) != '@')
        diags.Error(at, who + "the index record " + Num(v) + " does not point at the start of a topic");
      else if (lumeran::IsFragmentCode(first))
        diags.Error(at, who + "the title's first byte is a fragment code: a leading \".\" would not be seen");
      // Title and text are read even after those errors, so the checks that follow still run.
      title = ReadTopicTitle(loop, v);
      bool ended = false;
      text = ReadTopicText(loop, v, &ended);
      if (!ended) diags.Error(at, who + "the topic is not ended by \"@\"");
      if (!title.ended || text.find(kCR) == Bytes::npos)
        diags.Error(at, who + "the title is not ended by a line break before the end of the topic");
    }
    // The title checks need a title ended by CR inside the topic; without one they are skipped.
    if (title.ended && text.find(kCR) != Bytes::npos) {
      if (const char* why = TitleProblem(title.title)) diags.Error(at, who + why);
      if (HasDigit(title.title)) {
        const std::string why = "the title " + Quote(title.title) +
                                " holds a digit, which the hints' second expansion reads as a topic number";
        // A digit is an error in topics kFirstListedTopic to kLastListedTopic and only a warning
        // in all others.
        if (t >= kFirstListedTopic && t <= kLastListedTopic)
          diags.Error(at, who + why + " (topics 2 to 69 are listed in units 2 and 3)");
        else
          diags.Warning(at, who + why);
      }
      // first_with keeps the first topic with each title, so a repeated title names that topic.
      const auto [it, fresh] = first_with.emplace(title.title, t);
      if (!fresh)
        diags.Error(at, who + "the title " + Quote(title.title) + " is also topic " + Num(it->second) +
                            "'s: hints find topics by their title");
    }
    if (title.heading) ++f.headings;
    if (title.markable) ++f.markable;
    f.titles.push_back(title);
    f.texts.push_back(text);
  }
  if (f.headings > kMaxTopicHeadings)
    diags.Error(place(0), "the topic index has " + Num(f.headings) + " headings: the store holds at most " +
                              Num(kMaxTopicHeadings));
  if (f.headings == 0)
    diags.Warning(place(0), "the topic index has no heading: the arrow keys have no heading to jump to");
  if (!f.titles.empty() && f.titles[0].markable)
    diags.Warning(place(1), "topic 1 is markable: every caret up to 8 in the index chooses it, make it a heading "
                            "or an introduction");
  // The index text is built from the titles just read to measure its first line; first_line + 1
  // counts its bytes up to and including the CR.
  const Bytes index = TopicIndexText(f.titles);
  const std::size_t first_line = index.find(kCR);
  if (first_line != Bytes::npos && first_line + 1 <= kFirstLineReach)
    diags.Warning(place(1), "the first line of the topic index has " + Num(static_cast<long long>(first_line) + 1) +
                                " characters: clicks at the start of line 2 choose topic 1");
  return f;
}

}  // namespace builder
