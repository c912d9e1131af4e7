/*
 * Builds test sources in memory and writes test data folders. Dictionary rows become tab-separated
 * text, and the sections can be completed with letter lines and filler words. Lessons are written
 * as T:/t:/S:/s:/P lines. The reading and speaking lists gain their fixed headings, a tutorial
 * laid out to exact offsets, recording tables and documents. BuildFixture passes the sources to
 * the real Build and throws FixtureError with every error message. The raw writers convert UTF-8
 * to pane bytes and hand the result straight to the dictionary file writers.
 */
#include "lib/fixture.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "core/clean_word.h"
#include "lib/dictionary_files.h"
#include "platform/codepage.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

// Each row becomes head, a tab, the entry and a newline, with the text written as it is.
std::string Tsv(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string out;
  for (const auto& [head, entry] : rows) out += head + '\t' + entry + '\n';
  return out;
}

Bytes X1(const std::string& utf8) {
  std::optional<Bytes> b = platform::codepage::Utf8ToX1(utf8);
  if (!b) throw FixtureError("fixture text has a character without a byte in the pane code page: " + utf8);
  return *b;
}

// Equal entries are stored once. For rows (a,"x"), (b,"y"), (c,"x"), the entries are [x, y] and
// entry_of is [0, 1, 0].
DictionaryData RawData(const std::vector<std::pair<std::string, std::string>>& lines) {
  DictionaryData d;
  std::unordered_map<Bytes, std::size_t> stored;
  for (const auto& [head, entry] : lines) {
    const Bytes e = X1(entry);
    auto [it, fresh] = stored.emplace(e, d.entries.size());
    if (fresh) d.entries.push_back(e);
    d.headwords.push_back(X1(head));
    d.entry_of.push_back(it->second);
  }
  return d;
}

}  // namespace

SourceFiles DictionarySources(const DictionaryFixture& f) {
  std::vector<std::pair<std::string, std::string>> main = f.main;
  if (f.complete_sections) {
    std::set<char> letters, filled;
    for (const auto& [head, entry] : f.main) {
      // A one-byte headword counts as the letter line for that byte and does not fill its section.
      if (head.size() == 1) {
        letters.insert(head[0]);
        continue;
      }
      const std::optional<Bytes> x1 = platform::codepage::Utf8ToX1(head);
      if (!x1) continue;  // the build reports it
      const Bytes key = lumeran::CleanWord(*x1);
      // Only a nonzero LetterOf result marks a section as filled, with k = 1 mapping to 'a'.
      if (const int k = key.empty() ? 0 : LetterOf(static_cast<unsigned char>(key[0])))
        filled.insert(static_cast<char>('a' + k - 1));
    }
    // Both checks use the original rows, so a letter lacking both gets "chữ c" and the filler
    // "cc".
    for (char c = 'a'; c <= 'z'; ++c) {
      if (!letters.count(c)) main.push_back({std::string(1, c), std::string("chữ ") + c});
      if (!filled.count(c)) main.push_back({std::string(2, c), "(từ đệm)"});
    }
  }
  SourceFiles files;
  files["dict/main.tsv"] = Tsv(main);
  // second.tsv is written when with_second is set or when second rows are given.
  if (f.with_second || !f.second.empty()) files["dict/second.tsv"] = Tsv(f.second);
  return files;
}

std::string LessonSourceFile(const LessonFixture& lesson) {
  std::string out = "T: " + lesson.title + "\n";
  // A heading title gets only its T: line; translation and sentences are left out.
  if (lesson.title.find('*') != std::string::npos) return out;
  out += "t: " + lesson.title_translation + "\n";
  for (std::size_t k = 0; k < lesson.sentences.size(); ++k) {
    const LessonFixture::Sentence& s = lesson.sentences[k];
    if (k && s.new_paragraph) out += "P\n";
    out += "S: " + s.text + "\n";
    out += "s: " + s.translation + "\n";
  }
  return out;
}

namespace {

// Sentences of plain words that fill a paragraph of exactly `total`
// characters, markers between them included, none longer than `most`.
std::vector<std::string> FillParagraph(std::size_t total, const std::vector<std::string>& words, std::size_t most) {
  // count is the smallest number of sentences of at most `most` characters that fit with
  // one-character separators. letters is what remains once those separators are taken out. For
  // total 665 and most 100: count 7, letters 659, lengths 95 then six of 94.
  const std::size_t count = (total + 1 + most) / (most + 1);
  const std::size_t letters = total - (count - 1);
  std::vector<std::string> out;
  std::size_t w = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = letters / count + (i < letters % count ? 1 : 0);
    std::string s = words[w++ % words.size()];
    // Turns the first letter to a capital; the word lists hold lower-case ASCII.
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    for (;;) {
      const std::string& next = words[w % words.size()];
      // The final +1 leaves space for the closing period.
      if (s.size() + 1 + next.size() + 1 > length) break;
      s += " " + next;
      ++w;
    }
    // room is what is still free before the period.
    const std::size_t room = length - 1 - s.size();
    // With two or more free, a space and a word cut or doubled to room - 1 characters fill it
    // exactly.
    if (room >= 2) {
      // The last word cut (or repeated) to fit exactly.
      std::string pad = words[w++ % words.size()];
      while (pad.size() < room - 1) pad += pad;
      s += " " + pad.substr(0, room - 1);
    } else if (room == 1) {
      // With one free, an "s" fills it; with none, nothing is added.
      s += "s";
    }
    out.push_back(s + ".");
  }
  return out;
}

// Counts characters as pane bytes, one per character, not as UTF-8 bytes.
std::size_t X1Length(const std::string& utf8) { return X1(utf8).size(); }

// Counts lines that start with "S:", which is the number of sentences in a lesson source.
std::size_t SentenceCount(const std::string& source) {
  std::size_t n = 0;
  std::size_t pos = 0;
  while (pos < source.size()) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    if (source.compare(pos, 2, "S:") == 0) ++n;
    pos = end + 1;
  }
  return n;
}

// Zero-pads the number: ("reading", 3, 7) gives "reading/007.txt".
std::string EntryName(const char* dir, int digits, long i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s/%0*ld.txt", dir, digits, i);
  return buf;
}

}  // namespace

std::string TutorialLessonSource() {
  // Offsets of the lesson text: the marker at 0, the title from 1, its CR,
  // then each paragraph opens with marker and Tab (after a CR).
  const std::string title = "Bài hướng dẫn (mẫu kiểm thử)";
  // The marker at 0, the title at 1 to 28 and the CR at 29, followed by a marker and a Tab, put
  // the first paragraph's text at 32, which the region lengths below assume.
  if (X1Length(title) != 28) throw FixtureError("the fixture tutorial's title must have 28 characters");
  const std::vector<std::string> how_to = {"bai", "nay", "giup", "ban", "lam", "quen", "voi", "phan", "doc",
                                           "nhap", "chuot", "vao", "mot", "tu", "de", "xem", "nghia"};
  const std::vector<std::string> demo = {"please", "read", "this", "short", "sentence", "and", "then",
                                         "look", "at", "its", "translation", "below"};
  LessonFixture t;
  t.title = title;
  t.title_translation = "Tutorial (test sample)";
  auto add = [&](const std::vector<std::string>& sentences) {
    for (std::size_t k = 0; k < sentences.size(); ++k)
      t.sentences.push_back({sentences[k], "Bản dịch " + std::to_string(t.sentences.size() + 2) + ".", k == 0});
  };
  add(FillParagraph(697 - 32, how_to, 100));   // 32 .. 696, then CR, marker, Tab
  add(FillParagraph(983 - 700, demo, 80));     // 700 .. 982
  add(FillParagraph(1140 - 986, how_to, 80));  // 986 .. 1139
  add({"My friend Nam lives in a small house near the river.", "Every morning he drinks a cup of green tea.",
       "Then he rides his bike to his office in the city."});  // from 1143
  return "#! the fixture tutorial: regions start at offsets 700, 986 and 1143\n" + LessonSourceFile(t);
}

SourceFiles ReadingSources(const ReadingFixture& f) {
  SourceFiles files;
  const std::string reading_placeholder =
      f.reading_placeholder.empty()
          ? "T: Bài trống\nt: Empty lesson\nS: This lesson is still empty.\ns: Bài này chưa có nội dung.\n"
          : f.reading_placeholder;
  const std::string speaking_placeholder =
      f.speaking_placeholder.empty()
          ? "T: Bài trống\nt: Empty text\nS: This text is still empty.\ns: Bài này chưa có nội dung.\n"
          : f.speaking_placeholder;
  files["reading/_placeholder.txt"] = reading_placeholder;
  files["speaking/_placeholder.txt"] = speaking_placeholder;
  std::map<long, std::string> reading = f.reading, speaking = f.speaking;
  // emplace leaves entries 1 and 2 alone when the fixture already gives them.
  reading.emplace(1, "T: *Hướng dẫn và mẫu\n");
  reading.emplace(2, TutorialLessonSource());
  speaking.emplace(1, "T: *Luyện nói\n");
  for (const auto& [i, text] : reading) files[EntryName("reading", 3, i)] = text;
  for (const auto& [i, text] : speaking) files[EntryName("speaking", 4, i)] = text;
  if (f.recordings) {
    for (int n = 1; n <= 9; ++n) {
      // Recording n belongs to reading entry 399 + n, so entries 400 to 408; an entry that is not
      // given uses the placeholder.
      const auto it = reading.find(399 + n);
      const std::string& lesson = it == reading.end() ? reading_placeholder : it->second;
      // At least one tone or bound is written even for a lesson without S: lines.
      const std::size_t m = std::max<std::size_t>(1, SentenceCount(lesson));
      std::string text;
      if (f.missing_recordings.count(n)) {
        // For 2 sentences: "missing\nbounds 500 1000".
        text = "missing\nbounds";
        for (std::size_t k = 1; k <= m; ++k) text += " " + std::to_string(500 * k);
      } else {
        text = "gen tone";
        // One 400 per sentence: "gen tone 400 400" for 2 sentences.
        for (std::size_t k = 0; k < m; ++k) text += " 400";
      }
      files["sound/" + std::to_string(n) + ".txt"] = text + "\n";
    }
  }
  if (f.documents) {
    files["rtf/readme.txt"] =
        "# Cách học\nĐọc bài, nhấp vào từ để xem nghĩa.\n- F2: xem hướng dẫn phím\n";
    files["rtf/dataABCD.txt"] = "Nghe và chọn câu giống câu vừa nghe:\n";
  }
  if (f.user_files) {
    files["settings.txt"] = f.settings;
    files["wordlist.tsv"] = f.wordlist;
  }
  return files;
}

BuildResult BuildFixture(const fs::path& out, const SourceFiles& sources) {
  BuildOptions o;
  o.sources = sources;
  o.out_dir = out;
  o.size = Size::kTiny;
  // Tiny size plus partial lets a fixture give only some of the sources.
  o.partial = true;
  BuildResult r = Build(o);
  if (!r.ok) {
    std::string msg = "the fixture sources were refused:";
    for (const Diagnostic& d : r.diags.errors()) msg += "\n  " + d.Format();
    throw FixtureError(msg);
  }
  return r;
}

void WriteRawMainDictionary(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& lines) {
  // The directory is created first, so the writers can put files into a fresh path.
  fs::create_directories(dir);
  WriteMainDictionary(dir, RawData(lines));
}

void WriteRawSecondDictionary(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& lines) {
  fs::create_directories(dir);
  WriteSecondDictionary(dir, RawData(lines));
}

}  // namespace builder
