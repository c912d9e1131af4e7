// The structure topics: topics/NNN.txt (1..357) -> datavp.vt, datavp.n.
//
// A source file holds the topic's title on its first line, as stored: a
// leading "." makes the topic markable for exercises, a "*" anywhere makes it
// a heading of the topic index. The lines after it are the body with its
// colour mark-up ("`" red word, "~" blue to the line end, "&" at a line start
// a blue line). Lines starting "#!" are comments.
//
//   .Mạo từ a, an và the
//   Mạo từ đứng trước danh từ.
//   &Ví dụ:
//   ~I have `a book.
//
// Each topic is stored as "title CR body @"; index record t is the position
// of the byte just before topic t's first byte. Numbers without a file get a
// plain placeholder topic whose title ("Chủ đề phụ AA", ...) is unique and
// holds no digit, since hints find topics by their exact title and expand
// digit runs into titles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

constexpr long kTopicCount = 357;
constexpr long kMaxTopicHeadings = 40;
// Topics 2 to 69 are listed by number in the hints of units 2 and 3, whose
// references are expanded twice: a digit in their titles would be taken for
// another reference.
constexpr long kFirstListedTopic = 2;
constexpr long kLastListedTopic = 69;
// Carets up to 8 in the index always choose topic 1.
constexpr std::size_t kFirstLineReach = 8;
inline constexpr const char* kTopicIndexFile = "datavp.vt";
inline constexpr const char* kTopicTextFile = "datavp.n";
inline constexpr const char* kTopicSourceDir = "topics";

// One topic as the sources give it (pane bytes).
struct TopicSource {
  std::string rel;  // the source file; empty for a placeholder
  long title_line = 0;
  Bytes title;  // as stored: a leading "." and any "*" kept
  Bytes body;   // its lines joined by CR
};

// The source file name of topic t: "topics/007.txt".
std::string TopicFile(long t);
// Parses one topic's source; problems go to ctx.diags() with their line.
std::optional<TopicSource> ParseTopicSource(BuildContext& ctx, const std::string& rel, const std::string& content);
// The placeholder of topic t: a plain topic with a unique title of letters.
TopicSource PlaceholderTopic(long t);
// The stored text: title CR body "@".
Bytes StoredTopicText(const TopicSource& topic);

// What the tutor's index build makes of a stored title.
struct TopicTitle {
  Bytes title;  // VPTitle: the title line without a leading "." and its CR
  bool markable = false;
  bool heading = false;
  bool ended = false;  // a CR ended it (not the end of the file)
};
TopicTitle ReadTopicTitle(const TokenLoop& loop, long long index_value);
// The topic text as the topic pane reads it: title, CR and body up to "@"
// (not kept); `ended` tells whether the "@" was met.
Bytes ReadTopicText(const TokenLoop& loop, long long index_value, bool* ended = nullptr);
// The index text of RVP1 as the tutor builds it from the titles: " k." or
// " k" and two Tabs before each non-heading title (k counts non-headings),
// a heading alone, each line ended by CR.
Bytes TopicIndexText(const std::vector<TopicTitle>& titles);

// The two files in memory: the coded text and records 1..357.
struct TopicStore {
  Bytes text;
  std::vector<std::int32_t> index;
};
TopicStore AssembleTopicStore(const std::vector<Bytes>& stored_texts);
void WriteTopicStore(const std::filesystem::path& dir, const TopicStore& store);
std::optional<TopicStore> ReadTopicStore(const std::filesystem::path& dir, Diagnostics& diags);

// Every invariant the tutor relies on, on the decoded form: 357 records,
// each inside the text file at a text start, its title ended by CR before
// the "@" that ends the topic, the title's first byte literal; titles
// non-empty, unique, without blanks at either end, double blanks, "( ",
// " )", "`", "#" or "@", and without digits (an error for topics 2 to 69);
// at most 40 headings. Warned: no heading at all, a markable topic 1, an
// index whose first line is shorter than the reach of topic 1.
struct TopicFacts {
  std::vector<TopicTitle> titles;  // per topic (index t - 1)
  std::vector<Bytes> texts;        // per topic, as the topic pane reads it
  long headings = 0;
  long markable = 0;
};
using TopicPlaceOf = std::function<Location(long topic)>;
TopicFacts CheckTopicStore(const TopicStore& store, Diagnostics& diags, const TopicPlaceOf& place);

// What the topics share with the corpora built after them (the question
// store refers to topics by number and title).
struct TopicProduct {
  std::vector<TopicTitle> titles;  // per topic (index t - 1)
};
inline constexpr const char* kTopicsProduct = "structure topics";

std::unique_ptr<Corpus> MakeTopicStore();

}  // namespace builder
