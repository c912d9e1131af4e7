/*
 * Lays out a reading or speaking list as a coded index/text pair, writes it, reads it back, and
 * replays the tutor's readers over the coded bytes to check what the tutor will see.
 * AssembleListStore stores each distinct entry text or block once, then records their offsets;
 * WriteListStore and ReadListStore move both files whole. CheckListStore first requires every
 * index value to sit at a text start. Only then does it walk each entry through LoopOverBytes with
 * ReadListTitle, ReadLessonTables and ReadTranslationPieces. It checks each distinct (text, block)
 * pair once, in detail, and ends with checks on the list as a whole.
 */
#include "lib/lesson_store.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/coded_store.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

// Byte 160, which replaces every marker in the lesson text, the two added ones included.
constexpr char kShownMarker = static_cast<char>(0xA0);

// Little-endian bytes of the two's-complement value, e.g. 300 gives 2C 01 00 00.
std::string Le32(std::int32_t v) {
  std::string out(4, '\0');
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[b] = static_cast<char>((u >> (8 * b)) & 0xFF);
  return out;
}

std::string Num(long long n) { return std::to_string(n); }

}  // namespace

const ListShape& ReadingShape() {
  static const ListShape shape{1, 408, "data.vt", "data.av", "reading", 3, "reading list"};
  return shape;
}

const ListShape& SpeakingShape() {
  static const ListShape shape{22, 2025, "datasp.vt", "datasp.av", "speaking", 4, "speaking list"};
  return shape;
}

// The loop keeps only the view, so the coded bytes must outlive it. Position q reads coded[q - 1];
// a start below 1 visits nothing, and running past the last byte ends without a call, like a
// terminator.
TokenLoop LoopOverBytes(std::string_view coded) {
  return [coded](long long start, const TokenVisit& visit) {
    if (start < 1) return;
    for (long long q = start; q <= static_cast<long long>(coded.size()); ++q) {
      const std::uint8_t b = lumeran::UnscrambleByte(static_cast<std::uint8_t>(coded[q - 1]));
      if (!visit(b, lumeran::TokenOf(b), q)) return;
    }
  };
}

// Captures the file by reference: the file must stay open while the loop is used.
TokenLoop LoopOverFile(platform::RecordFile& file) {
  return [&file](long long start, const TokenVisit& visit) { lumeran::ReadLoop(file, start, visit); };
}

// sentence_pos holds 1-based marker indices, so as 0-based values entry k - 1 is just after marker
// k and entry k minus one is marker k + 1. For "_Hi._Bye._" (markers at 0, 4, 9, stored as 1, 5,
// 10), Sentence(1) is substr(1, 3) = "Hi." and Sentence(2) is substr(5, 4) = "Bye.".
Bytes LessonTables::Sentence(long k) const {
  if (k < 1 || k >= static_cast<long>(sentence_pos.size())) return {};
  const std::size_t from = static_cast<std::size_t>(sentence_pos[k - 1]);  // 0-based, just after marker k
  const std::size_t to = static_cast<std::size_t>(sentence_pos[k]) - 1;    // 0-based index of marker k + 1
  return item_text.substr(from, to - from);
}

LessonTables ReadLessonTables(const TokenLoop& loop, long long p) {
  LessonTables t;
  // The leading "_" is the first of the two markers the tutor adds; reading starts at byte p + 1,
  // the first byte of a text at 0-based offset p.
  Bytes text = "_";
  t.sentence_file_pos.push_back(p + 1);
  loop(p + 1, [&](std::uint8_t, std::string_view token, long long q) {
    // Both "_" and "`" count as stored markers, and each records where the following sentence
    // starts in the file.
    if (token == "_" || token == "`") {
      ++t.stored_markers;
      t.sentence_file_pos.push_back(q + 1);
      text += '_';
      return true;
    }
    if (token == "@") {
      // The end mark adds the second added marker. If the bytes run out first, ended stays false
      // and no closing marker is added.
      text += '_';
      t.ended = true;
      t.end_pos = q;
      return false;
    }
    text += token;
    return true;
  });
  // The copy with the segment bars.
  Bytes bar = text;
  // The bar copy swaps the last two bytes (the final character and the closing marker) for blanks,
  // then appends "|". For "_T\r_\tA._" this gives "_T\r_\tA  |"; the next steps turn it into "|T|
  // \tA  |".
  if (bar.size() >= 2) bar.replace(bar.size() - 2, 2, "  ");
  bar += '|';
  std::replace(bar.begin(), bar.end(), '_', '|');
  // Each CR from index 1 up to three bytes before the end becomes "|", and the byte after it a
  // blank.
  for (std::size_t i = 1; i + 2 < bar.size(); ++i) {
    if (bar[i] == '\r') {
      bar[i] = '|';
      bar[i + 1] = ' ';
    }
  }
  t.pt_bar_text = std::move(bar);
  // Runs after the bar copy, so only pt_bar_text keeps the segment bars.
  std::replace(text.begin(), text.end(), '|', ' ');
  // The markers.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      text[i] = kShownMarker;
      // Positions are 1-based and clamped at 32767 to stay within 16 bits; longer texts are caught
      // by the kMaxItemText check.
      t.sentence_pos.push_back(static_cast<std::int32_t>(std::min<std::size_t>(i + 1, 32767)));
    }
  }
  t.item_text = std::move(text);
  return t;
}

Bytes ReadListTitle(const TokenLoop& loop, long long p, bool* heading) {
  Bytes title;
  bool star = false;
  loop(p + 1, [&](std::uint8_t, std::string_view token, long long) {
    if (token == "*") star = true;
    // The CR itself is appended before the callback stops, so the title keeps it. Without a CR,
    // the read runs on through "@" into the following texts.
    title += token == "|" ? std::string_view(" ") : token;
    return token != "\r";
  });
  if (heading) *heading = star;
  return title;
}

std::vector<Bytes> ReadTranslationPieces(const TokenLoop& loop, long long p) {
  Bytes expl;
  loop(p + 1, [&](std::uint8_t, std::string_view token, long long) {
    if (token == "@") return false;
    if (token == "\r")
      expl += ' ';
    else if (token == "`")
      expl += '_';
    else
      expl += token;
    return true;
  });
  // Starting with one piece means m markers give m + 1 pieces: "t_s2_s3" gives {"t", "s2", "s3"},
  // and an empty block gives one empty piece.
  std::vector<Bytes> pieces(1);
  for (char c : expl) {
    if (c == '_')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

Bytes ReadContextSentence(const TokenLoop& loop, long long position) {
  Bytes s;
  // Starts at the position itself, not the byte after it, since a word-list position is a byte
  // position rather than an index value.
  loop(position, [&](std::uint8_t, std::string_view token, long long) {
    if (token == "`" || token == "@" || token == "\r" || token == "_") return false;
    if (token == "\t") return true;
    s += token == "|" ? std::string_view(" ") : token;
    return true;
  });
  return s;
}

ListStore AssembleListStore(const std::vector<StoredEntry>& entries) {
  ListStore s;
  const std::size_t n = entries.size();
  s.index.assign(2 * n + 1, 0);
  lumeran::EncodeOptions options;
  options.allow_double_underscore = false;
  std::unordered_map<Bytes, std::int32_t> placed;
  // One map serves texts and blocks alike, so equal bytes anywhere share one offset. That offset
  // is the coded length before encoding, the 0-based start of the first coded byte. Two entries
  // with equal texts both get index value 0 when they come first.
  auto place = [&](const Bytes& text) {
    auto [it, fresh] = placed.emplace(text, static_cast<std::int32_t>(s.text.size()));
    if (fresh) s.text += lumeran::EncodeText(text, options);
    return it->second;
  };
  for (std::size_t i = 0; i < n; ++i) s.index[i] = place(entries[i].text);
  for (std::size_t i = 0; i < n; ++i) s.index[n + i] = place(entries[i].block);
  // The final record is the total coded length, the end of the last stored text.
  s.index[2 * n] = static_cast<std::int32_t>(s.text.size());
  return s;
}

void WriteIndexedText(const fs::path& dir, const char* index_file, const char* text_file,
                      const std::vector<std::int32_t>& index, const Bytes& text) {
  std::string bytes;
  bytes.reserve(index.size() * 4);
  // One 4-byte record per index value, in order, so record r sits at byte 4 * (r - 1).
  for (std::int32_t v : index) bytes += Le32(v);
  platform::WriteFileAtomically((dir / index_file).string(), bytes);
  platform::WriteFileAtomically((dir / text_file).string(), text);
}

bool ReadIndexedText(const fs::path& dir, const char* index_file, const char* text_file, long records,
                     const std::string& per_record, std::vector<std::int32_t>& index, Bytes& text,
                     Diagnostics& diags) {
  bool ok = true;
  // Checks both files before returning, so both can be reported missing in one run.
  for (const char* f : {index_file, text_file}) {
    if (!platform::FileExists((dir / f).string())) {
      diags.Error({f, 0}, "missing");
      ok = false;
    }
  }
  if (!ok) return false;
  try {
    platform::RecordFile index_records;
    index_records.Open((dir / index_file).string(), 4);
    // A wrong length is only reported: the records are still read and true returned, so callers
    // must consult diags.
    if (index_records.LengthBytes() != 4LL * records)
      diags.Error({index_file, 0}, Num(index_records.LengthBytes()) + " bytes: the tutor reads " + Num(records) +
                                       " records of 4 bytes" + per_record);
    // Appends to index, so the caller passes it empty. Records past the file's end come back as
    // the tutor reads them.
    for (long r = 1; r <= records; ++r) index.push_back(index_records.GetLong(r));
    platform::RecordFile text_bytes;
    text_bytes.Open((dir / text_file).string(), 1);
    const long long length = text_bytes.LengthBytes();
    text.resize(static_cast<std::size_t>(length));
    for (long long q = 1; q <= length; ++q)
      text[static_cast<std::size_t>(q - 1)] = static_cast<char>(text_bytes.GetByte(q));
  } catch (const std::exception& e) {
    diags.Error({index_file, 0}, std::string("cannot be read: ") + e.what());
    return false;
  }
  return true;
}

void WriteListStore(const fs::path& dir, const ListShape& shape, const ListStore& store) {
  WriteIndexedText(dir, shape.index_file, shape.text_file, store.index, store.text);
}

std::optional<ListStore> ReadListStore(const fs::path& dir, const ListShape& shape, Diagnostics& diags) {
  ListStore s;
  const std::string per_record = " (" + Num(shape.entries) + " texts, " + Num(shape.entries) +
                                 " translation blocks and the text file's length)";
  // For the reading list this reads 2 * 408 + 1 = 817 records.
  if (!ReadIndexedText(dir, shape.index_file, shape.text_file, 2 * shape.entries + 1, per_record, s.index, s.text,
                       diags))
    return std::nullopt;
  return s;
}

namespace {

bool EndsSentence(char c) { return c == '.' || c == '!' || c == '?'; }

long Blanks(const Bytes& s) { return static_cast<long>(std::count(s.begin(), s.end(), ' ')); }

// The layout and wording checks of one lesson (all warnings): sentence k
// runs between markers k and k + 1 of the lesson text.
void CheckLessonLayout(const LessonTables& t, const std::vector<Bytes>& pieces, Diagnostics& diags,
                       const PlaceOf& place, long entry) {
  auto warn = [&](long k, const std::string& message) {
    const Place p = place(entry, k);
    diags.Warning(p.where, p.prefix + message);
  };
  const long n = t.Sentences();
  bool shuffle = false;
  for (long k = 2; k <= n; ++k) {
    Bytes s = t.Sentence(k);
    const Bytes before = t.Sentence(k - 1);
    const bool after_cr = !before.empty() && before.back() == '\r';
    // A leading Tab and a preceding sentence ending in CR must go together; either one alone draws
    // a warning.
    if (!s.empty() && s.front() == '\t') {
      if (!after_cr) warn(k, "a Tab after a marker that does not follow a line break");
      s.erase(0, 1);
    } else if (after_cr) {
      warn(k, "a paragraph's first sentence should follow its marker with a Tab (line break, marker, Tab)");
    }
    // A paragraph's trailing CR stands before the next marker, so it is dropped before the content
    // checks.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty()) {
      warn(k, "empty sentence");
      continue;
    }
    if (s.find('\r') != Bytes::npos || s.find('\t') != Bytes::npos) {
      warn(k, "a line break or Tab inside the sentence: the tutor's moves expect them only around markers");
      continue;
    }
    if (s.front() == ' ' || s.back() == ' ')
      warn(k,
           "a blank next to a marker: the marker itself shows as the space between sentences (a \"|\" at "
           "either end of a sentence shows as such a blank)");
    if (s.find("  ") != Bytes::npos)
      warn(k, "two blanks in a row (a \"|\" stands in place of a blank, not beside one)");
    Bytes core = s;
    while (!core.empty() && core.back() == ' ') core.pop_back();
    if (!core.empty() && !EndsSentence(core.back()))
      warn(k, "the sentence does not end with . ! or ?: dictation drops the last character before the marker");
    // Three blanks mean at least four words, enough for the word-order exercise.
    if (Blanks(s) >= 3) shuffle = true;
  }
  if (n >= 2 && !shuffle)
    warn(0, "no sentence of four words or more: the word-order exercise (F6) needs one to shuffle");
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Bytes& piece = pieces[k];
    std::size_t run = 0, longest = 0;
    for (char c : piece) {
      // run counts the characters since the last blank: for "abc de" longest is 3.
      run = c == ' ' ? 0 : run + 1;
      longest = std::max(longest, run);
    }
    if (longest > 30)
      warn(static_cast<long>(k) + 1, "the translation holds a word of " + Num(static_cast<long long>(longest)) +
                                         " characters without a blank: the pop-up breaks lines only at blanks");
    else if (piece.size() > 30 && Blanks(piece) == 0)
      warn(static_cast<long>(k) + 1, "a long translation of one word: the pop-up needs two words to break a line");
  }
}

}  // namespace

ListFacts CheckListStore(const ListStore& store, const ListShape& shape, Diagnostics& diags, const PlaceOf& place) {
  ListFacts f;
  const long n = shape.entries;
  const bool reading = shape.number == 1;
  f.tables.resize(static_cast<std::size_t>(n));
  f.heading.assign(static_cast<std::size_t>(n), 0);
  f.list_title.resize(static_cast<std::size_t>(n));
  auto error = [&](long entry, long k, const std::string& message) {
    const Place p = place(entry, k);
    diags.Error(p.where, p.prefix + message);
  };
  auto warn = [&](long entry, long k, const std::string& message) {
    const Place p = place(entry, k);
    diags.Warning(p.where, p.prefix + message);
  };
  if (static_cast<long>(store.index.size()) < 2 * n + 1) {
    diags.Error({shape.index_file, 0},
                Num(static_cast<long long>(store.index.size())) + " index records for " + Num(2 * n + 1));
    // Returns facts with empty per-entry slots, so later corpora see no tables.
    return f;
  }
  const long long length = static_cast<long long>(store.text.size());
  if (store.index[2 * n] != length)
    diags.Warning({shape.index_file, 2 * n + 1}, "record " + Num(2 * n + 1) + " holds " + Num(store.index[2 * n]) +
                                                     ", not the text file's length " + Num(length));
  // A text starts at offset 0 or right after an end mark.
  auto at_text_start = [&](std::int32_t v) {
    // A text must start at 0 or right after an "@". It must also start before the file's end, so
    // every text has at least one byte.
    return v == 0 ||
           (v > 0 && v < length &&
            lumeran::UnscrambleByte(static_cast<std::uint8_t>(store.text[static_cast<std::size_t>(v - 1)])) == '@');
  };
  long bad_positions = 0;
  for (long r = 1; r <= 2 * n; ++r) {
    const std::int32_t v = store.index[static_cast<std::size_t>(r - 1)];
    // The first ten bad records are reported one by one and the rest are counted. Any bad record
    // stops all further checks, as the readers would start mid-text.
    if (!at_text_start(v) && ++bad_positions <= 10)
      diags.Error({shape.index_file, r}, "record " + Num(r) + " holds " + Num(v) +
                                             ", which is not the start of a "
                                             "text in " +
                                             shape.text_file + " (" + Num(length) + " bytes)");
  }
  if (bad_positions > 10)
    diags.Error({shape.index_file, 0}, "... and " + Num(bad_positions - 10) + " more records that start no text");
  if (bad_positions) return f;

  const TokenLoop loop = LoopOverBytes(store.text);
  // text_first_entry only counts distinct text positions; tables_of caches the tables so a shared
  // text is read once.
  std::map<std::int32_t, long> text_first_entry;  // text position -> first entry with it
  std::map<std::pair<std::int32_t, std::int32_t>, bool> content_checked;
  std::map<std::int32_t, LessonTables> tables_of;
  long heading_slots = 0;
  for (long i = 1; i <= n; ++i) {
    const std::int32_t tp = store.index[static_cast<std::size_t>(i - 1)];
    const std::int32_t bp = store.index[static_cast<std::size_t>(n + i - 1)];
    text_first_entry.emplace(tp, i);
    bool heading = false;
    const Bytes title = ReadListTitle(loop, tp, &heading);
    f.list_title[static_cast<std::size_t>(i - 1)] = title;
    f.heading[static_cast<std::size_t>(i - 1)] = heading;
    // Every "*" in a title counts toward the list's headings, not just one per title.
    const long stars = static_cast<long>(std::count(title.begin(), title.end(), '*'));
    heading_slots += stars;
    if (heading) ++f.headings;
    if (stars > 1) error(i, 1, "the title holds " + Num(stars) + " \"*\": the list counts each one as a heading");
    auto it = tables_of.find(tp);
    if (it == tables_of.end()) it = tables_of.emplace(tp, ReadLessonTables(loop, tp)).first;
    const LessonTables& t = it->second;
    f.tables[static_cast<std::size_t>(i - 1)] = t;
    // The per-entry facts are filled before this skip, so repeated (text, block) pairs still get
    // their tables and titles.
    if (!content_checked.emplace(std::make_pair(tp, bp), true).second) continue;

    // Once per distinct text and block.
    bool block_ended = false;
    // block_ended is true only if the loop stopped at "@"; running off the end leaves it false.
    loop(bp + 1, [&](std::uint8_t, std::string_view token, long long) {
      block_ended = token == "@";
      return !block_ended;
    });
    if (!block_ended)
      error(i, 0, "the translation block is not ended by \"@\" before the end of " + std::string(shape.text_file));
    if (title.find('_') != Bytes::npos || title.find('`') != Bytes::npos || title.find('@') != Bytes::npos) {
      error(i, 1, "the title holds \"_\", \"`\" or \"@\": the lesson would read them as a marker or its end");
      continue;
    }
    if (!t.ended) {
      error(i, 0, "the text is not ended by \"@\" before the end of " + std::string(shape.text_file));
      continue;
    }
    const std::size_t cr = t.item_text.find('\r');
    // The search starts at 1 to skip the leading added marker. For an ended text the closing
    // marker is always found, so the CR must precede the first stored marker or the end mark.
    const std::size_t first_inner_marker = t.item_text.find(kShownMarker, 1);
    if (cr == Bytes::npos || cr > first_inner_marker) {
      error(i, 1,
            "the title line has no line break before the first marker or the end mark: the list would "
            "read on into the next text");
      continue;
    }
    if (heading) continue;  // never opened: body and block are never read
    if (t.stored_markers > kMaxStoredMarkers)
      error(i, 0,
            Num(t.stored_markers) + " sentence markers: the tutor's sentence table holds " + Num(kMaxStoredMarkers) +
                " besides the two it adds");
    if (static_cast<long>(t.item_text.size()) > kMaxItemText)
      error(i, 0,
            "the lesson text has " + Num(static_cast<long long>(t.item_text.size())) +
                " characters: the tutor's sentence positions reach " + Num(kMaxItemText));
    const std::vector<Bytes> pieces = ReadTranslationPieces(loop, bp);
    // The title counts as sentence 1, so a text with two stored markers (three sentences) needs
    // three pieces.
    if (static_cast<long>(pieces.size()) != t.Sentences())
      error(i, 0,
            "the translation block has " + Num(static_cast<long long>(pieces.size())) + " pieces for " +
                Num(t.Sentences()) + " sentences (the title and " + Num(t.Sentences() - 1) +
                " more): piece k translates sentence k");
    // Headings and failed texts never reach here, so the longest and most-marker facts cover
    // checked lessons only.
    if (static_cast<long>(t.item_text.size()) > f.longest_item_text) {
      f.longest_item_text = static_cast<long>(t.item_text.size());
      f.longest_entry = i;
    }
    f.most_markers = std::max(f.most_markers, t.stored_markers);
    CheckLessonLayout(t, pieces, diags, place, i);
  }
  f.distinct_texts = static_cast<long>(text_first_entry.size());

  // The list as a whole.
  if (!f.heading[0])
    error(1, 1,
          "entry 1 must be a heading (a title with \"*\"): the list expects its first line "
          "to be one");
  // heading_slots counts stars over every entry, shared texts included, matching how the list
  // counts them.
  if (heading_slots < 1 || heading_slots > kMaxHeadings)
    diags.Error(place(1, 0).where, std::string("the ") + shape.name + " has " + Num(heading_slots) +
                                       " headings: it must have 1 to " + Num(kMaxHeadings) +
                                       " (the 39th empties the tutor's heading table)");
  if (reading) {
    std::vector<long> plain = {kTutorialEntry};
    for (long i = 4; i <= 14; ++i) plain.push_back(i);
    // Entries 400 to 408 are reported as recorded lessons 1 to 9.
    for (long i = 400; i <= 408; ++i) plain.push_back(i);
    for (long i : plain)
      if (i <= n && f.heading[static_cast<std::size_t>(i - 1)])
        error(i, 1,
              "entry " + Num(i) + " must not be a heading: " +
                  (i == kTutorialEntry ? std::string("it is the tutorial lesson")
                   : i <= 14           ? std::string("it is an analysis lesson")
                                       : "it is recorded lesson " + Num(i - 399)));
    const LessonTables& tut = f.tables[static_cast<std::size_t>(kTutorialEntry - 1)];
    if (!f.heading[kTutorialEntry - 1]) {
      // The tutorial needs more than 1143 characters to reach its last region.
      if (static_cast<long>(tut.item_text.size()) <= kTutorialRegions[2])
        error(kTutorialEntry, 0,
              "the tutorial lesson has " + Num(static_cast<long long>(tut.item_text.size())) +
                  " characters: its practice region starts at offset 1,143, so it needs more");
      for (long edge : kTutorialRegions) {
        bool starts = false;
        for (long k = 1; k <= tut.Sentences(); ++k) {
          // As a 0-based index, sentence_pos[k - 1] is the byte after marker k; a Tab there is
          // skipped. A marker at 0-based index 699 thus starts a sentence at edge 700.
          std::size_t s = static_cast<std::size_t>(tut.sentence_pos[static_cast<std::size_t>(k - 1)]);
          if (s < tut.item_text.size() && tut.item_text[s] == '\t') ++s;
          starts = starts || static_cast<long>(s) == edge;
        }
        if (!starts && static_cast<long>(tut.item_text.size()) > edge)
          warn(kTutorialEntry, 0,
               "no sentence of the tutorial starts at offset " + Num(edge) + ", where one of its fixed regions begins");
      }
    }
    // Title lengths are counted without their CR, so "…\r" of 18 bytes counts as 17.
    const std::size_t first = f.list_title[0].size() - (f.list_title[0].empty() ? 0 : 1);
    const std::size_t second = f.list_title[1].size() - (f.list_title[1].empty() ? 0 : 1);
    if (first != kFirstTitleLength || second != kTutorialTitleLength)
      warn(1, 0,
           "the analysis section greys the 28 characters from offset 20 of its list: that is exactly the "
           "tutorial's title when entry 1's title has 17 characters and entry 2's 28 (they have " +
               Num(static_cast<long long>(first)) + " and " + Num(static_cast<long long>(second)) + ")");
  }
  return f;
}

}  // namespace builder
