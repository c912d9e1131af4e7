/*
 * Checks the tutor's readers of outside data against mutated input. Each target names the files a
 * reader uses and how they may be mutated. Its Feed runs the reader on whatever files are on disk
 * now and compares the result with a model computed directly from the bytes, or with bounds those
 * bytes allow. The first failed check returns a message, and an empty string means the input
 * passed. ReaderTarget::Run writes to the folder only the files that differ from what is already
 * there, then calls Feed and turns reported errors into counts or faults. A single SampleTutor,
 * started once, serves every input of a run. MutatedInput derives the files from a seed, and
 * RunMutations and ExpectReaderSurvivesMutations run a whole series of seeds.
 */
#include "support/reader_targets.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/clean_word.h"
#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/wave_playback.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_store.h"
#include "lessons/listening.h"
#include "lessons/listening_run.h"
#include "lessons/structure_topics.h"
#include "lessons/word_list.h"
#include "lessons/word_list_pane.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/rtf.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "platform/wave.h"
#include "support/sample_folder.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace fs = std::filesystem;
using lumeran::Bytes;
using lumeran::E;
using lumeran::G;

// The first fault ends a check; its text is built only then.
#define SOUND(cond, message)              \
  do {                                    \
    if (!(cond)) return std::string(message); \
  } while (0)

namespace {

// The byte Lesson checks for at both ends of a lesson text and at each recorded sentence start.
constexpr char kMarker = static_cast<char>(160);

// A number written out in decimal for fault messages.
std::string N(long long v) { return std::to_string(v); }

// The coded form of plain pane bytes, none of them a fragment code.
std::string Coded(std::string_view plain) {
  std::string out(plain);
  // The same byte map turns plain bytes into stored bytes here, and DecodeFrom applies it again to
  // read stored bytes back.
  for (char& c : out) c = static_cast<char>(lumeran::UnscrambleByte(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Le32(std::int32_t v) {
  // Little-endian: Le32(1) gives the bytes 01 00 00 00, and Le32(-1) gives four FF bytes.
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// The mark-up of the coded stores, coded: terminators, markers, mark-up
// characters, and fragment codes that expand to 2 to 4 characters.
std::vector<std::string> CodedTokens() {
  std::vector<std::string> t;
  for (const char* plain : {"@", "\r", "_", "`", "*", "|", ".", "?", "\r?", "~", "&", "^", "#", "+", " ", "\t",
                            "1 ", "9", "\r\r", "-", "*@"})
    t.push_back(Coded(plain));
  // Single raw codes run through the same byte map, so they land in the file as those codes once
  // it is undone.
  for (const std::uint8_t code : {0x01, 0x10, 0x1F, 0x7F, 0x8C, 0x8E, 0x8F})
    t.push_back(std::string(1, static_cast<char>(lumeran::UnscrambleByte(code))));
  t.push_back(std::string(1, '\0'));  // the byte "@" is stored as
  return t;
}

std::vector<std::string> RecordTokens() {
  // Values a 4-byte record may be set to: zero, one, small counts, minus one and both 32-bit
  // limits.
  return {Le32(0), Le32(1), Le32(-1), Le32(INT32_MAX), Le32(INT32_MIN), Le32(2), Le32(0x10000)};
}

std::vector<std::string> LineTokens() {
  // Line endings of every kind, blank lines, single characters of headwords, and an RTF header
  // that makes a headword list start as a document.
  return {"\r\n", "\r", "\n", "a\r\n", "z\r\n", "X\r\n", "\r\n\r\n", "-", "'", "(", " ", "\xe0", "{\\rtf1 "};
}

std::vector<std::string> RtfTokens() {
  // Unbalanced groups, control words with negative, huge or overflowing parameters, bad escapes
  // and truncated tables, for the RTF parser.
  return {"{",
          "}",
          "\\par ",
          "\\par\r\n",
          "\\line ",
          "{\\*\\x ",
          "\\'",
          "\\'e1",
          "\\'0d",
          "\\bin5 ",
          "\\bin999999999 ",
          "\\bin-5 ",
          "\\fs-20 ",
          "\\fs0 ",
          "\\fs999999999 ",
          "\\fs99999999999999999999999 ",
          "\\li-99999999 ",
          "\\li99999999 ",
          "\\fi-500 ",
          "\\lumeranfs-5 ",
          "\\lumeranfs999999999999 ",
          "\\lumeranfsbits9221120237041090560 ",  // NaN
          "\\lumeranfsbits9218868437227405312 ",  // infinity
          "\\lumeranlibits9218868437227405312 ",
          "\\lumeranlibits-4503599627370496 ",
          "\\lumerancolor4294967295 ",
          "\\cf99 ",
          "\\cf-1 ",
          "\\f99 ",
          "\\f-3 ",
          "\\deff-5 ",
          "\\deff2147483647 ",
          "{\\fonttbl{\\f0 x1;}}",
          "{\\fonttbl\\f1 ",
          "{\\colortbl;\\red255;}",
          "{\\colortbl ",
          "\\red999 ",
          "\\u1234 ?",
          "{\\field{\\*\\fldinst x}{\\fldrslt y}}",
          "\\field ",
          "\\fldrslt ",
          "{\\pict ",
          "\\plain ",
          "\\pard ",
          "\\qc ",
          "\\qr ",
          "\\tab ",
          "\\~",
          "\\_",
          "\\-",
          "\\\\",
          "\\{",
          "\\}",
          "\\\r\n",
          "\\b ",
          "\\ul0 ",
          "\\",
          "{\\rtf1 ",
          "99999999999999999999999"};
}

std::vector<std::string> WaveTokens() {
  // Chunk names of wave files and the field values around them, for edits that rebuild or break
  // the header.
  return {"RIFF",     "WAVE",     "fmt ",     "data",     "LIST",     "fact",     "cue ",     "smpl",
          "RF64",     "ds64",     Le32(-1),   Le32(0),    Le32(INT32_MAX), std::string("\x01\x00", 2),
          std::string("\x03\x00", 2), std::string("\xfe\xff", 2), std::string("\x02\x00", 2),
          std::string("\x00\x00", 2), Le32(44100), Le32(8),   Le32(1)};
}

std::vector<std::string> SampleWaves(int except) {
  // The other sample recordings, 1 to 8, except the one being mutated, used as splice donors.
  std::vector<std::string> w;
  for (int n = 1; n <= 8; ++n)
    if (n != except) w.push_back(SampleFile("sound/" + std::to_string(n) + ".wav"));
  return w;
}

// Coded stores are treated as text, with a record length of 1, so edits may land on any byte.
FileShape TextShape(std::vector<std::string> donors = {}) { return {1, CodedTokens(), std::move(donors)}; }
// Record files get the edge values as tokens and no donors.
FileShape RecordShape(int record) { return {record, RecordTokens(), {}}; }

// The coded text from `start` as the store defines it: each byte unscrambled
// and expanded, up to the first byte in `terminators` (kept when asked) or
// the end of the file. Starts below 1 read nothing.
Bytes DecodeFrom(const std::string& file, long long start, std::string_view terminators, bool keep) {
  Bytes out;
  // Starts count from 1, so a start past the end gives an empty text, and so does a start below 1.
  if (start < 1) return out;
  for (long long q = start; q <= static_cast<long long>(file.size()); ++q) {
    const std::uint8_t b = lumeran::UnscrambleByte(static_cast<std::uint8_t>(file[static_cast<std::size_t>(q - 1)]));
    // The terminator test is made on the unscrambled byte, before TokenOf expands it, so a
    // fragment code never counts as a terminator.
    if (terminators.find(static_cast<char>(b)) != std::string_view::npos) {
      if (keep) out += static_cast<char>(b);
      break;
    }
    out += lumeran::TokenOf(b);
  }
  return out;
}

// A record as the record files define it: the bytes of the file, and 0
// past its end.
std::int64_t RecordValue(const std::string& file, long long rec, int record_length, int width) {
  std::uint64_t v = 0;
  // Example: record 3 of a 4-byte file with width 2 reads the bytes at offsets 8 and 9, low byte
  // first; any byte past the file's end counts as 0.
  const long long offset = (rec - 1) * record_length;
  for (int i = 0; i < width; ++i) {
    const long long at = offset + i;
    const auto byte = at < static_cast<long long>(file.size()) ? static_cast<unsigned char>(file[static_cast<std::size_t>(at)]) : 0;
    v |= static_cast<std::uint64_t>(byte) << (8 * i);
  }
  // Widths 4 and 2 are sign-extended, so FF FF reads as -1; width 1 stays unsigned.
  if (width == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (width == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  return static_cast<std::int64_t>(v);
}

// The lines of a text file as the line reader defines them: ended by CR LF
// or a lone CR, a last line without one included, no empty line after a
// final terminator.
std::vector<std::string> LinesOf(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    // Only CR ends a line: "a\r\nb\rc" gives a, b and c, while "a\nb" is one line that keeps its
    // LF, and an empty file gives no lines.
    const std::size_t cr = data.find('\r', pos);
    if (cr == std::string::npos) {
      lines.push_back(data.substr(pos));
      break;
    }
    lines.push_back(data.substr(pos, cr - pos));
    pos = cr + 1;
    // An LF right after a CR belongs to that terminator and is skipped.
    if (pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

long long Count(const Bytes& s, char c) { return std::count(s.begin(), s.end(), c); }

// The format a pane gives text that a document leaves unformatted.
platform::CharFormat Defaults(const platform::RichTextBox& pane) {
  // Font name, size and bold are taken from the pane, so parsed text matches what the pane gives
  // unformatted text.
  platform::CharFormat f;
  f.font_name = pane.FontName();
  f.size = pane.FontSize();
  f.bold = pane.FontBold();
  return f;
}

// ---- the read loop ----------------------------------------------------------------

// ReadCodedText from the positions of the question index and from the edges
// of the file: the text it gives is exactly the store's text up to its
// terminator or the end of the file.
class CodedStoreTarget : public ReaderTarget {
 public:
  explicit CodedStoreTarget(SampleTutor& t)
      : ReaderTarget("coded store", t, {{"data.bt", TextShape({SampleFile("datavp.n"), SampleFile("data.av")})},
                                        {"data.vbt", RecordShape(4)}}) {}

 protected:
  // A damaged store must read without any error, so every platform error in this target is a
  // fault.
  bool MayReport() const override { return false; }
  std::string Feed() override {
    const std::string& text = Current("data.bt");
    const std::string& index = Current("data.vbt");
    // The store is read byte by byte, and the index in 4-byte records, the same way the program
    // opens them.
    platform::RecordFile bt, vbt;
    bt.Open(G().AppPath + "\\data.bt", 1);
    vbt.Open(G().AppPath + "\\data.vbt", 4);
    const auto length = static_cast<long long>(text.size());
    // Starts below 1, at both ends, just past the end, and very far past it.
    std::vector<long long> starts = {-1, 0, 1, 2, length - 1, length, length + 1, LLONG_MAX / 2};
    // The count is rounded up, so a partial last record still yields a start.
    const long long records = static_cast<long long>(index.size() + 3) / 4;
    // The first 40 index entries each, then about 40 more spread over the rest of the index; each
    // value plus one gives a start counted from 1.
    for (long long r = 1; r <= std::min(records, 40LL); ++r) starts.push_back(static_cast<long long>(vbt.GetLong(r)) + 1);
    for (long long r = 41; r <= records; r += std::max(1LL, records / 40))
      starts.push_back(static_cast<long long>(vbt.GetLong(r)) + 1);
    struct Terms {
      std::string_view set;
      bool keep;
    };
    // Three terminator sets: "@" dropped, CR kept, and a set of four bytes dropped.
    for (const Terms t : {Terms{"@", false}, Terms{"\r", true}, Terms{"\r`@_", false}}) {
      for (const long long s : starts) {
        const Bytes got = lumeran::ReadCodedText(bt, s, t.set, t.keep);
        const Bytes want = DecodeFrom(text, s, t.set, t.keep);
        SOUND(got == want, "the text from " + N(s) + " is not the store's text up to its terminator or the file's end");
        // Example: a 10-byte store read from 8 has 3 bytes left, so at most 13 characters: four
        // per byte plus one kept terminator.
        const long long bytes = s >= 1 ? std::max(0LL, length - s + 1) : 0;
        SOUND(static_cast<long long>(got.size()) <= 4 * bytes + 1,
              "the text from " + N(s) + " is longer than four characters a byte");
      }
    }
    return "";
  }
};

// ---- reading lists and lessons ------------------------------------------------------

class ReadingListsTarget : public ReaderTarget {
 public:
  explicit ReadingListsTarget(SampleTutor& t)
      : ReaderTarget("reading lists", t,
                     {{"data.vt", RecordShape(4)},
                      {"data.av", TextShape({SampleFile("datasp.av"), SampleFile("datavp.n")})},
                      {"datasp.vt", RecordShape(4)},
                      {"datasp.av", TextShape({SampleFile("data.av")})}}) {}

 protected:
  std::string Feed() override {
    lumeran::OpenDataFiles();
    struct ListCase {
      int section, list, lines;
    };
    // Each case gives the section, the list file set and the number of lines the list must have.
    for (const ListCase c : {ListCase{1, 1, 408}, ListCase{5, 1, 14}, ListCase{7, 22, 2025}}) {
      if (std::string f = List(c.section, c.list, c.lines); !f.empty()) return "section " + N(c.section) + ": " + f;
    }
    return "";
  }

 private:
  std::string List(int section, int list, int lines) {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    // List 22 reads its titles from datasp.av, and every other list reads them from data.av.
    const long long length = static_cast<long long>(Current(list == 22 ? "datasp.av" : "data.av").size());
    g.CurSection = section;
    lumeran::SetIndexFiles(list);
    // The flag is cleared so EnterReading builds the list again from the files on disk.
    g.IndexLoaded = false;
    lumeran::EnterReading();
    const lumeran::ListTables& t = lumeran::Lists();
    SOUND(Count(t.ListText, '\r') == lines, "the list does not have one line per entry");
    long long prev = 0;
    for (int i = 1; i <= lines; ++i) {
      const long long end = t.ItemEnd[static_cast<std::size_t>(i)];
      // ItemEnd counts from 1 and points at the line's CR; the ends must rise strictly from one
      // line to the next.
      SOUND(end > prev && t.ListText[static_cast<std::size_t>(end - 1)] == '\r', "line " + N(i) + " does not end at its CR");
      // Two Tabs, a title of 255 bytes at most (each up to 4 characters),
      // its CR.
      SOUND(end - prev <= 2 + 4 * std::min(length, 255LL) + 1, "line " + N(i) + " is longer than a title can make");
      prev = end;
    }
    // The last line must end at the list's last byte, with nothing after it.
    SOUND(prev == static_cast<long long>(t.ListText.size()), "the last line does not end the list");
    SOUND(t.HeadingCount >= 0 && t.HeadingCount <= 38, "the heading count left its slots");
    SOUND(e.R1.Text() == t.ListText, "R1 does not show the list");
    // A saved position inside the list gives RestoreListSelection a line to find.
    g.IndexPosSaved = static_cast<std::int32_t>(t.ListText.size() / 2);
    // CurItem changes only when a line is selected.
    g.CurItem = 0;
    lumeran::RestoreListSelection();
    SOUND(g.CurItem >= 0 && g.CurItem <= lines, "the restored line is not a line of the list");
    // Carets at the start, near it, a third of the way in, and at the end.
    for (const int caret : {0, 3, e.R1.Length() / 3, e.R1.Length()}) {
      e.R1.SetSelStart(caret);
      lumeran::SelectListLine(e.R1);
      SOUND(e.R1.SelStart() >= 0 && e.R1.SelStart() + e.R1.SelLength() <= e.R1.Length(), "the selection left R1");
      lumeran::NextHeading(e.R1);
      lumeran::PrevHeading(e.R1);
      SOUND(e.R1.SelStart() >= 0 && e.R1.SelStart() <= e.R1.Length(), "a heading jump left R1");
    }
    const int lessons = list == 22 ? 2025 : 408;
    // The last entry is derived from the store's length, so it moves with each input: for a length
    // of 1000 and 408 lessons it is 1 + 1000 % 408 = 185.
    for (const int item : {1, 2, lines, 1 + (static_cast<int>(length) % lessons)}) {
      if (std::string f = Lesson(item, length); !f.empty()) return "entry " + N(item) + ": " + f;
    }
    return "";
  }

  std::string Lesson(int item, long long length) {
    lumeran::Globals& g = G();
    lumeran::LoadLesson(item);
    const Bytes& text = g.ItemText;
    SOUND(text.size() >= 2 && text.front() == kMarker && text.back() == kMarker,
          "the text does not begin and end with a sentence marker");
    // Four characters at most for each byte, plus the two sentence markers at the ends.
    SOUND(static_cast<long long>(text.size()) <= 4 * length + 2, "the text is longer than its bytes can make");
    // The first marker is always recorded; a marker past the 16-bit indices
    // (a long text) or past the 200th stays in the text unrecorded.
    SOUND(g.SentenceCount >= 1 && g.SentenceCount <= 200, "the sentence count left its table");
    // At least two markers are recorded unless the text is longer than 32767 bytes or holds fewer
    // than two markers.
    SOUND(g.SentenceCount >= 2 || text.size() > 32767 || Count(text, kMarker) < 2,
          "a short text's markers are not recorded");
    for (int k = 1; k <= g.SentenceCount; ++k) {
      const long long at = g.SentencePos[static_cast<std::size_t>(k)];
      // Sentence positions count from 1 and must each point at a marker byte.
      SOUND(at >= 1 && at <= static_cast<long long>(text.size()) && text[static_cast<std::size_t>(at - 1)] == kMarker,
            "sentence " + N(k) + " is not at a marker");
      SOUND(k == 1 || at > g.SentencePos[static_cast<std::size_t>(k - 1)], "the sentences are out of order");
    }
    // The analysis copy has one byte more than the text.
    SOUND(g.PTBarText.size() == text.size() + 1, "the analysis copy is not aligned with the text");
    SOUND(E().R2.Text() == text, "R2 does not show the text");
    lumeran::LoadLessonTranslations(item);
    SOUND(!g.LessonTrans.empty(), "no translation piece");
    SOUND(static_cast<long long>(g.ExplText.size()) <= 4 * length, "the translations are longer than their bytes can make");
    for (const int pos : {0, 1, static_cast<int>(text.size() / 2), static_cast<int>(text.size())}) {
      const std::int32_t k = lumeran::FindSentenceAt(pos);
      // The result must lie between 1 and SentenceCount - 1, and it is 1 when only one marker is
      // recorded.
      SOUND(k >= 1 && k <= std::max(1, g.SentenceCount - 1), "the sentence at " + N(pos) + " is none of the text's");
    }
    return "";
  }
};

// ---- dictionaries and the headword list ----------------------------------------------

class DictionariesTarget : public ReaderTarget {
 public:
  explicit DictionariesTarget(SampleTutor& t)
      : ReaderTarget("dictionaries", t,
                     {{"datatu.txt", {1, LineTokens(), {SampleFile("datatuD.txt")}}},
                      {"data.mtd", RecordShape(8)},
                      {"data.avt", TextShape({SampleFile("dataD.av")})},
                      {"datatuD.txt", {1, LineTokens(), {SampleFile("datatu.txt")}}},
                      {"dataD.vt", RecordShape(4)},
                      {"dataD.av", TextShape({SampleFile("data.avt")})}}) {}

 protected:
  // A damaged dictionary is read without an error: positions outside their
  // file find nothing.
  bool MayReport() const override { return false; }
  std::string Feed() override {
    lumeran::Globals& g = G();
    // The dictionaries are loaded once per run: each input starts afresh.
    lumeran::ModuleVars<lumeran::DictionaryVars>() = lumeran::DictionaryVars{};
    g.DictionaryLoaded = false;
    lumeran::LoadDictD();
    lumeran::LoadDictHeadwords();

    const lumeran::DictIndexTable& index = lumeran::DictIndex();
    const std::vector<std::string> lines = LinesOf(Current("datatu.txt"));
    // The index holds as many keys as the list has lines, up to kDictSlots - 1.
    const auto keys = static_cast<long long>(std::min<std::size_t>(lines.size(), lumeran::kDictSlots - 1));
    SOUND(index.KeyCount() == keys, "the index does not hold one slot per headword line");
    // Letter 27 is the end mark: it points one past the last key.
    SOUND(lumeran::LetterStart(27) == keys + 1, "the last section does not end after the last line");
    for (int k = 1; k <= 26; ++k)
      SOUND(lumeran::LetterStart(k) >= 0 && lumeran::LetterStart(k) <= keys, "letter " + N(k) + " starts outside the index");

    const long long avt = static_cast<long long>(Current("data.avt").size());
    const long long dav = static_cast<long long>(Current("dataD.av").size());
    // Ordinary words, single letters, words past z, non-ASCII bytes, a blank, an apostrophe and
    // the empty word.
    std::vector<Bytes> words = {"study", "a", "family", "the", "zebra", "zz", "x", "\xe0o", "\xf4m", "tea time", "don't", ""};
    // Keys taken from the index itself, cleaned; when the index has only a few keys, some of these
    // slots fall outside it.
    for (long long s : {1LL, keys / 2, keys, 5LL}) words.push_back(lumeran::CleanWord(Bytes(index.Key(static_cast<std::int32_t>(s)))));
    for (const Bytes& w : words) {
      lumeran::FindWord(w, true);
      // The search may land anywhere from 0 to the key count, but never outside that range.
      SOUND(g.FoundIndex >= 0 && g.FoundIndex <= keys, "\"" + w + "\" leaves the search outside the index");
      if (std::string f = Entry(g.LookupResult, avt); !f.empty()) return "the entry of \"" + w + "\" " + f;
      lumeran::FindWordD(w);
      // The second dictionary's text is "?" or holds no CR, unlike the first one's, whose entry
      // may end with its CR.
      SOUND(g.CtrlLookupText == "?" || g.CtrlLookupText.find('\r') == Bytes::npos,
            "the second entry of \"" + w + "\" holds its carriage return");
      // The max with 1 leaves room for the "?" when dataD.av is empty.
      SOUND(static_cast<long long>(g.CtrlLookupText.size()) <= std::max(1LL, 4 * dav),
            "the second entry of \"" + w + "\" is longer than its bytes can make");
    }
    // Slots 0, the first, the last, one past the last, kDictPositions, and one derived from
    // data.avt's length; keys + 1 is never 0, so the modulo is defined.
    for (const long long slot : {0LL, 1LL, keys, keys + 1, static_cast<long long>(lumeran::kDictPositions), avt % (keys + 1)}) {
      g.RTDIndex = static_cast<std::int32_t>(slot);
      lumeran::LoadEntryAt();
      if (std::string f = Entry(g.LookupResult, avt); !f.empty()) return "the entry of slot " + N(slot) + " " + f;
    }

    // The headword pane takes the list whole at the first typed look-up.
    lumeran::FormE& e = E();
    e.R2.SetVisible(true);
    lumeran::GoiRTD("s");
    const std::string& list = Current("datatu.txt");
    // The check only applies to a plain list: a list that starts as RTF is shown as a document and
    // has no byte-for-byte model here.
    if (list.rfind("{\\rtf", 0) != 0) {
      Bytes shown;
      for (std::size_t i = 0; i < list.size(); ++i) {
        shown += list[i];
        // The pane shows each CR LF as a single CR; a lone LF is shown as it stands.
        if (list[i] == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
      }
      SOUND(e.RTD.Text() == shown, "the headword pane does not show the list");
    }
    // Typed keys including a backspace, a hyphen and a blank, each of which must keep the
    // selection inside the pane.
    for (const char* key : {"t", "u", "\b", "z", "-", " "}) {
      lumeran::TypeAheadRTD(key);
      SOUND(e.RTD.SelStart() >= 0 && e.RTD.SelStart() + e.RTD.SelLength() <= e.RTD.Length(),
            "the headword pane's selection left the pane");
    }
    // Panes are hidden and the current word cleared, so the next input starts from the same state.
    e.RTD.SetVisible(false);
    e.R2.SetVisible(false);
    g.CurWord.clear();
    return "";
  }

 private:
  // An entry ends at its carriage return, or where its file ends.
  static std::string Entry(const Bytes& text, long long file_bytes) {
    const std::size_t cr = text.find('\r');
    // A CR may only be the entry's last character.
    SOUND(cr == Bytes::npos || cr + 1 == text.size(), "goes on past its carriage return");
    // Four characters at most for each byte of the file, plus the CR.
    SOUND(static_cast<long long>(text.size()) <= 4 * file_bytes + 1, "is longer than its bytes can make");
    return "";
  }
};

// ---- recordings -----------------------------------------------------------------------

class WaveTarget : public ReaderTarget {
 public:
  explicit WaveTarget(SampleTutor& t)
      : ReaderTarget("wave", t, {{"sound/1.wav", {4, WaveTokens(), SampleWaves(1)}}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    // The tutor's own wave device, which OpenWave uses.
    platform::WaveDevice& mm = tutor_.wave();
    const long long bytes = static_cast<long long>(Current("sound/1.wav").size());
    lumeran::OpenWave(1);
    // WaveOpen must be true exactly when the device holds the file open without an error.
    SOUND(g.WaveOpen == (mm.IsOpen() && mm.Error() == 0), "WaveOpen does not say whether the device opened the file");
    if (!g.WaveOpen) {
      SOUND(!mm.IsOpen(), "a recording that was refused stays open");
      SOUND(lumeran::IsWaveStopped(), "a recording that was refused leaves the device playing");
    } else {
      // Every sample comes from at least one byte of the file.
      SOUND(mm.LengthMs() * mm.SampleRate() / 1000 <= bytes, "the decoded recording is longer than its file");
    }
    const lumeran::WavePlaybackVars& v = lumeran::WavePlayback();
    // Segments 0, 1, 2, the last one and one past it.
    for (const int k : {0, 1, 2, v.WaveSegCount, v.WaveSegCount + 1}) {
      lumeran::PlayWaveSegment(k);
      // Nothing may play with no recording open or for a segment outside 1 to WaveSegCount.
      if (!g.WaveOpen || k < 1 || k > v.WaveSegCount) {
        SOUND(lumeran::IsWaveStopped(), "segment " + N(k) + " plays without a recording to play");
      }
      // A slice may hold no more samples than the file has bytes.
      SOUND(static_cast<long long>(mm.LastSliceSamples().size()) <= bytes, "segment " + N(k) + " plays more than the file holds");
    }
    lumeran::StopWave();
    lumeran::CloseWave();
    // After StopWave and CloseWave the device must be neither playing nor open.
    SOUND(lumeran::IsWaveStopped() && !mm.IsOpen(), "closing leaves the device open or playing");
    return "";
  }
};

// The segment table: each recording's boundaries as the table holds them.
class WaveTableTarget : public ReaderTarget {
 public:
  explicit WaveTableTarget(SampleTutor& t) : ReaderTarget("wave table", t, {{"DataS", RecordShape(4)}}) {}

 protected:
  std::string Feed() override {
    const std::string& table = Current("DataS");
    // Only whole records count here; a partial tail is left out of the model.
    const long long records = static_cast<long long>(table.size()) / 4;
    lumeran::OpenWave(1);  // the sample's recording: segments play against it
    const bool open = G().WaveOpen;
    // Entries 1, 2 and 9, then 0, 10 and 1000, which may lie past the table's last entry.
    for (const int n : {1, 2, 9, 0, 10, 1000}) {
      lumeran::LoadWaveSegments(n);
      // The model: the n-th record holding 1 opens the entry; what follows
      // up to the next 1, above 1, are its boundaries (300 at most).
      std::vector<std::int32_t> want;
      long long r = 1;
      // The loop stops just past the n-th record holding 1. Example: the values 1 5 7 1 9 give {5,
      // 7} for n = 1, {9} for n = 2, nothing for n = 3, and for n = 0 the model starts at record 1
      // and stops at once on its 1. Values of 0 or below are skipped.
      for (int ones = 0; ones < n && r <= records; ++r)
        if (RecordValue(table, r, 4, 4) == 1) ++ones;
      for (; r <= records && want.size() < lumeran::WavePlaybackVars::kMaxBoundaries; ++r) {
        const auto value = static_cast<std::int32_t>(RecordValue(table, r, 4, 4));
        if (value == 1) break;
        if (value > 1) want.push_back(value);
      }
      if (n == 0 || (n > 0 && CountOnes(table) < n)) {
        // Past the last entry: nothing, or what the model found.
      }
      const lumeran::WavePlaybackVars& v = lumeran::WavePlayback();
      SOUND(v.WaveSegCount >= 0 && v.WaveSegCount <= lumeran::WavePlaybackVars::kMaxBoundaries,
            "recording " + N(n) + " has more segments than the table holds");
      // Boundaries are stored from index 1.
      const std::vector<std::int32_t> got(v.WaveSegPos.begin() + 1, v.WaveSegPos.begin() + 1 + v.WaveSegCount);
      SOUND(got == want, "recording " + N(n) + " does not get the boundaries its entry holds");
      // The first and the last segment; with no segments both are segment 0.
      for (const int k : {1, v.WaveSegCount}) {
        lumeran::PlayWaveSegment(k);
        SOUND(open || lumeran::IsWaveStopped(), "a segment plays with no recording open");
      }
      lumeran::StopWave();
    }
    lumeran::CloseWave();
    return "";
  }

 private:
  // Counts the whole records that hold 1.
  static int CountOnes(const std::string& table) {
    int ones = 0;
    for (long long r = 1; r <= static_cast<long long>(table.size()) / 4; ++r) ones += RecordValue(table, r, 4, 4) == 1;
    return ones;
  }
};

// ---- record files, settings and the line reader ---------------------------------------

// Records read at every edge of the file: the file's bytes, and 0 past its
// end, with the end-of-file state of the last read.
class RecordFilesTarget : public ReaderTarget {
 public:
  // Each file is read with its own record length and also with lengths 1 and 3, which split its
  // records differently.
  explicit RecordFilesTarget(SampleTutor& t)
      : ReaderTarget("record files", t,
                     {{"data.Kcu", RecordShape(4)}, {"data.c", RecordShape(24)}, {"data.Muc", RecordShape(2)},
                      {"data.mtd", RecordShape(8)}}) {}

 protected:
  bool MayReport() const override { return false; }
  std::string Feed() override {
    for (const ReaderInput& in : inputs()) {
      const std::string& data = Current(in.file);
      // Lengths 1 and 3 make records that end in the middle of the file's own records, and a last
      // record that is partial.
      for (const int length : {in.shape.record, 1, 3}) {
        platform::RecordFile f;
        f.Open(G().AppPath + "\\" + in.file, length);
        SOUND(f.LengthBytes() == static_cast<long long>(data.size()), in.file + ": the length is not the file's");
        // Rounded up. Example: 10 bytes in 4-byte records make 3 records; record 3 reads bytes 8
        // and 9 and then two zeros, and its Eof is true because 8 + 4 > 10.
        const long long records = (static_cast<long long>(data.size()) + length - 1) / length;
        for (const long long rec : {1LL, 2LL, records - 1, records, records + 1, records + 1000, 1LL << 40}) {
          // With only one record, records - 1 is 0, and that start is skipped.
          if (rec < 1) continue;
          const std::string where = in.file + " record " + N(rec) + " of " + N(length) + " bytes";
          const long long end = (rec - 1) * length;
          const Bytes whole = f.GetRecord(rec);
          Bytes want(static_cast<std::size_t>(length), '\0');
          for (int i = 0; i < length; ++i)
            if (end + i < static_cast<long long>(data.size())) want[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(end + i)];
          SOUND(whole == want, where + " does not read as its bytes, 0 past the end");
          // End of file must be set exactly when the record reaches past the file's last byte.
          SOUND(f.Eof() == (end + length > static_cast<long long>(data.size())), where + ": wrong end-of-file state");
          // The byte, 16-bit and 32-bit reads must each match the record's first bytes, read only
          // when the record is wide enough.
          SOUND(f.GetByte(rec) == static_cast<std::uint8_t>(RecordValue(data, rec, length, 1)), where + ": wrong byte");
          if (length >= 2) SOUND(f.GetInt(rec) == RecordValue(data, rec, length, 2), where + ": wrong 16-bit value");
          if (length >= 4) SOUND(f.GetLong(rec) == RecordValue(data, rec, length, 4), where + ": wrong 32-bit value");
        }
      }
    }
    return "";
  }
};

// The settings file at start-up and at the lists' entries: any value stays
// within what the program can use.
class SettingsTarget : public ReaderTarget {
 public:
  explicit SettingsTarget(SampleTutor& t) : ReaderTarget("settings", t, {{"data.Kcu", RecordShape(4)}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    const std::string& kcu = Current("data.Kcu");
    lumeran::OpenDataFiles();
    // The two settings are 4-byte records 2 and 4 of data.Kcu.
    SOUND(g.SoundOn == RecordValue(kcu, 2, 4, 4), "SoundOn is not record 2");
    SOUND(g.SpeechSpeed == RecordValue(kcu, 4, 4, 4), "SpeechSpeed is not record 4");
    // The speech rate is the level times 20 plus 30, clamped to 32 bits: level 5 gives 130.
    const long long rate = std::clamp<long long>(RecordValue(kcu, 4, 4, 4) * 20 + 30, INT32_MIN, INT32_MAX);
    SOUND(tutor_.speech().Speed() == rate, "the speech rate is not the level's");
    // Sections 1 and 5 use list 1, and section 7 uses list 22.
    for (const int section : {1, 5, 7}) {
      g.CurSection = section;
      lumeran::SetIndexFiles(section == 7 ? 22 : 1);
      g.IndexLoaded = false;
      lumeran::EnterReading();
      lumeran::RestoreListSelection();
      SOUND(e.R1.SelStart() >= 0 && e.R1.SelStart() <= e.R1.Length(), "the saved caret left the list");
    }
    // List panes of three sections, each with a unit count of 60.
    for (const int section : {4, 10, 18}) {
      g.CurSection = section;
      g.UnitCount = 60;
      lumeran::OpenListPane();
      SOUND(e.RN1.SelStart() >= 0 && e.RN1.SelStart() <= e.RN1.Length(), "the saved list caret left the list");
      lumeran::ExitListPane();
    }
    return "";
  }
};

// Reads both headword lists line by line and compares the lines with LinesOf.
class LineReaderTarget : public ReaderTarget {
 public:
  explicit LineReaderTarget(SampleTutor& t)
      : ReaderTarget("line reader", t,
                     {{"datatuD.txt", {1, LineTokens(), {SampleFile("datatu.txt")}}},
                      {"datatu.txt", {1, LineTokens(), {SampleFile("datatuD.txt")}}}}) {}

 protected:
  bool MayReport() const override { return false; }
  std::string Feed() override {
    for (const ReaderInput& in : inputs()) {
      const std::string& data = Current(in.file);
      platform::LineReader r;
      r.Open(G().AppPath + "\\" + in.file);
      // The reader's size must be the file's exact length in bytes.
      SOUND(r.Size() == data.size(), in.file + ": the size is not the file's");
      std::vector<std::string> lines;
      Bytes line;
      while (r.ReadLine(line)) {
        SOUND(line.find('\r') == Bytes::npos, in.file + ": a line holds its terminator");
        lines.push_back(line);
        // A file cannot yield more lines than it has bytes, so this bound also ends a reader that
        // never stops.
        SOUND(lines.size() <= data.size(), in.file + ": more lines than bytes");
      }
      // After the last line the reader must be at end of file.
      SOUND(r.Eof(), in.file + ": the lines end before the file");
      SOUND(lines == LinesOf(data), in.file + ": the lines are not the file's");
    }
    return "";
  }
};

// ---- RTF documents -----------------------------------------------------------------------

class RtfTarget : public ReaderTarget {
 public:
  explicit RtfTarget(SampleTutor& t)
      : ReaderTarget("rtf", t,
                     {{"readme.rtf", {1, RtfTokens(), {SampleFile("dataABCD.rtf")}}},
                      {"dataABCD.rtf", {1, RtfTokens(), {SampleFile("readme.rtf")}}}}) {}

 protected:
  std::string Feed() override {
    lumeran::FormE& e = E();
    struct Doc {
      const char* file;
      platform::RichTextBox* pane;
    };
    // readme.rtf goes to Rcachhoc, and dataABCD.rtf goes to Rchon, which then serves as the
    // template below.
    for (const Doc d : {Doc{"readme.rtf", &e.Rcachhoc}, Doc{"dataABCD.rtf", &e.Rchon}}) {
      if (std::string f = Load(d.file, *d.pane); !f.empty()) return std::string(d.file) + ": " + f;
    }
    // The listening question is laid out on a copy of the template.
    e.RN2.SetTextRTF(e.Rchon.TextRTF());
    SOUND(e.RN2.Content() == e.Rchon.Content(), "the copy of the template is not the template");
    return "";
  }

 private:
  std::string Load(const std::string& file, platform::RichTextBox& pane) {
    const std::string& data = Current(file);
    const std::string path = G().AppPath + "\\" + file;
    // A file counts as RTF only when it begins with "{\rtf".
    const bool rtf = data.rfind("{\\rtf", 0) == 0;
    platform::RichDoc doc;
    try {
      doc = platform::ParseRtf(data, Defaults(pane));
    } catch (const platform::PlatformError& err) {
      // A refusal is allowed only as kBadFormat; any other kind of error is a fault.
      SOUND(err.kind() == platform::ErrorKind::kBadFormat, "refused, but not as a bad document");
      if (!rtf) {
        // The pane takes a file that is not RTF as plain text, CR LF as CR.
        Bytes plain;
        // The model of a plain file: each CR LF is shown as a single CR.
        for (std::size_t i = 0; i < data.size(); ++i) {
          plain += data[i];
          if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        }
        pane.LoadFile(path);
        SOUND(pane.Text() == plain, "the pane does not show a plain file as its text");
        return "";
      }
      // The pane refuses a damaged document the same way, keeping what it
      // showed.
      const Bytes before = pane.Text();
      try {
        pane.LoadFile(path);
      } catch (const platform::PlatformError& again) {
        SOUND(again.kind() == platform::ErrorKind::kBadFormat, "the pane refuses it otherwise");
        SOUND(pane.Text() == before, "a refused document changes the pane");
        return "";
      }
      // The pane accepted a document the parser refused.
      return "the pane loads what the reader refuses";
    }
    // A file without the RTF header must not parse as a document.
    SOUND(rtf, "a file that is not RTF reads as a document");
    const Bytes plain = doc.PlainText();
    // Plain text cannot be longer than the document's bytes, and there can be at most one
    // paragraph more than bytes.
    SOUND(plain.size() <= data.size(), "more text than the document has bytes");
    SOUND(doc.paragraphs.size() <= data.size() + 1, "more paragraphs than the document has bytes");
    pane.LoadFile(path);
    SOUND(pane.Text() == plain, "the pane does not show the document's text");
    SOUND(pane.GetLineFromChar(pane.Length()) >= 0, "the pane has no line at its end");
    // What the pane holds survives being copied to another pane.
    const platform::RichDoc shown = pane.Content();
    // Writing the pane's content out and parsing it again must give the same content.
    SOUND(platform::ParseRtf(platform::WriteRtf(shown), Defaults(pane)) == shown,
          "the pane's content does not survive a copy");
    return "";
  }
};

// ---- structure topics ----------------------------------------------------------------------

class StructureTopicsTarget : public ReaderTarget {
 public:
  explicit StructureTopicsTarget(SampleTutor& t)
      : ReaderTarget("structure topics", t,
                     {{"datavp.vt", RecordShape(4)}, {"datavp.n", TextShape({SampleFile("data.bt"), SampleFile("data.av")})}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    lumeran::OpenDataFiles();
    const long long length = static_cast<long long>(Current("datavp.n").size());
    // Section 3 is the one LoadVanPham reads for.
    g.CurSection = 3;
    lumeran::LoadVanPham();
    const lumeran::ListTables& t = lumeran::Lists();
    const lumeran::VanPhamTables& vp = lumeran::VanPham();
    SOUND(Count(t.ListText, '\r') == lumeran::kTopicCount, "the index does not have one line per topic");
    SOUND(e.RVP1.Text() == t.ListText, "RVP1 does not show the index");
    long long prev = 0;
    for (int topic = 1; topic <= lumeran::kTopicCount; ++topic) {
      const auto slot = static_cast<std::size_t>(topic);
      // A topic's flag may not exceed kTopicMarkable.
      SOUND(vp.VPFlag[slot] <= lumeran::kTopicMarkable, "topic " + N(topic) + " has a mark nobody set");
      SOUND(vp.VPTitle[slot].find('\r') == Bytes::npos, "the title of topic " + N(topic) + " holds its CR");
      const long long end = t.ItemEnd[slot];
      // The number and its Tabs, a title of 255 bytes at most, its CR.
      SOUND(end > prev && end - prev <= 8 + 4 * std::min(length, 255LL) + 1, "line " + N(topic) + " is longer than a title can make");
      prev = end;
    }
    SOUND(t.HeadingCount >= 0 && t.HeadingCount <= lumeran::kTopicCount, "more headings than topics");
    // Carets at the start, at 9, in the middle and at the end, each of which must fall on one of
    // the topics.
    for (const int caret : {0, 9, e.RVP1.Length() / 2, e.RVP1.Length()}) {
      e.RVP1.SetSelStart(caret);
      lumeran::LocateVanPhamEntry();
      SOUND(g.CurItem >= 1 && g.CurItem <= lumeran::kTopicCount, "the caret's line is no topic");
    }
    // The last topic is derived from the store's length, so it changes with each input.
    for (const int topic : {1, 2, lumeran::kTopicCount, 1 + static_cast<int>(length % lumeran::kTopicCount)}) {
      lumeran::ShowVanPhamLesson(topic);
      SOUND(static_cast<long long>(g.ItemText.size()) <= 4 * length + 1, "topic " + N(topic) + " is longer than its bytes can make");
      // The pane may show at most one character more than the topic's text.
      SOUND(e.RVP2.Length() <= static_cast<int>(g.ItemText.size()) + 1, "topic " + N(topic) + " shows more than it holds");
    }
    return "";
  }
};

// ---- listening -------------------------------------------------------------------------------

class ListeningTarget : public ReaderTarget {
 public:
  explicit ListeningTarget(SampleTutor& t)
      : ReaderTarget("listening", t, {{"dataN.vt", RecordShape(4)}, {"dataN.av", TextShape({SampleFile("data.av")})}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    const long long length = static_cast<long long>(Current("dataN.av").size());
    // Section 4 is set before OpenListPane, which reads its items.
    g.CurSection = 4;
    lumeran::OpenListPane();
    const lumeran::ListeningStore& s = lumeran::Listening();
    for (int i = 1; i <= lumeran::kListenItemCount; ++i) {
      const lumeran::ListenItemRec& item = s.Items[static_cast<std::size_t>(i)];
      SOUND(item.Segment >= 0, "item " + N(i) + " has a negative segment");
      // An index record past the store's end leaves the body there, where
      // it reads as nothing and the item belongs to no lesson.
      SOUND(item.Pos >= 1, "item " + N(i) + "'s body lies before the store");
      // An item that lies past the store's end may belong to no lesson.
      SOUND(item.Pos <= length + 1 || item.Lesson == 0, "item " + N(i) + " past the store's end belongs to a lesson");
    }
    // Lessons 1, 2 and 9, and one derived from the store's length.
    for (const int lesson : {1, 2, 9, 1 + static_cast<int>(length % 9)}) {
      g.CurItem = lesson;
      // The score is reset so each lesson starts from 0.
      g.Score = 0;
      lumeran::StartListeningLesson();
      const lumeran::ListeningRun& r = lumeran::ListenRun();
      // The question checks apply only when the lesson has items.
      if (r.LessonItemCount > 0) {
        SOUND(static_cast<long long>(g.ItemText.size()) <= 4 * length, "lesson " + N(lesson) + "'s item is longer than its bytes");
        // RightChoice is between 0 and 4.
        SOUND(r.RightChoice >= 0 && r.RightChoice <= 4, "lesson " + N(lesson) + " has no right choice among four");
        SOUND(static_cast<long long>(r.ChoiceMask.size()) >= e.RN2.Length(), "the choice mask does not cover the question");
        // At most three steps, stopping early once the question pane closes.
        for (int step = 0; step < 3; ++step) {
          lumeran::NextOrScoreListening();
          if (!e.RN2.Visible()) break;
        }
      }
      lumeran::StopWave();
      // Back to the list if the question is still shown, so the next lesson starts from the list.
      if (e.RN2.Visible()) lumeran::BackToListeningList();
    }
    lumeran::ExitListPane();
    lumeran::CloseWave();
    return "";
  }
};

// ---- the learner's word list -------------------------------------------------------------------

class WordListTarget : public ReaderTarget {
 public:
  explicit WordListTarget(SampleTutor& t)
      : ReaderTarget("word list", t, {{"data.c", RecordShape(24)}, {"data.av", TextShape({SampleFile("datasp.av")})}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    const std::string& list = Current("data.c");
    // The sentence bound uses the larger of the current data.av and the sample's datasp.av.
    const long long length = std::max(Current("data.av").size(), SampleFile("datasp.av").size());
    lumeran::OpenDataFiles();
    lumeran::LoadChosenWords();
    // Only whole 24-byte records hold words; a partial tail is ignored.
    SOUND(g.ChosenCount == static_cast<long long>(list.size() / 24), "the list does not hold one word per whole record");
    // The pane is cleared first, so the length check measures only what ShowChosenWords writes.
    e.Rchon.SetText("");
    lumeran::ShowChosenWords();
    // A line: the number with its blank (12 at most), two Tabs, the word
    // (within its record) and a CR.
    SOUND(e.Rchon.Length() <= static_cast<long long>(list.size()) + 15LL * g.ChosenCount,
          "the list pane shows more than the words");
    // The first 12 words at most.
    for (int i = 1; i <= std::min(g.ChosenCount, 12); ++i) {
      g.CurWord = lumeran::ChosenWord(i);
      lumeran::FindChosenWord(g.CurWord);
      lumeran::ReadContextSentence();
      const Bytes& c = lumeran::ContextSentence();
      // A "_" may come from the "__" code, which lesson stores never use but
      // a damaged one may hold; a lone one ends the sentence.
      SOUND(c.find_first_of("`@\r") == Bytes::npos, "word " + N(i) + "'s sentence goes on past its end");
      SOUND(static_cast<long long>(c.size()) <= 4 * length, "word " + N(i) + "'s sentence is longer than its bytes");
      lumeran::ShowChosenContext(c);
      // The pop-up that ShowChosenContext opens is hidden before the next word.
      e.RHD.SetVisible(false);
    }
    return "";
  }
};

// ---- the question store ---------------------------------------------------------------------------

class QuestionStoreTarget : public ReaderTarget {
 public:
  explicit QuestionStoreTarget(SampleTutor& t)
      : ReaderTarget("question store", t,
                     {{"data.Muc", RecordShape(2)},
                      {"data.vbt", RecordShape(4)},
                      {"data.bt", TextShape({SampleFile("datavp.n")})}}) {}

 protected:
  std::string Feed() override {
    lumeran::Globals& g = G();
    lumeran::FormE& e = E();
    const std::string& muc = Current("data.Muc");
    const long long length = static_cast<long long>(Current("data.bt").size());
    lumeran::OpenDataFiles();
    // QTotal is reset, so the check sees only what LoadExerciseCounts adds.
    g.QTotal = 0;
    lumeran::LoadExerciseCounts();
    long long total = 0;
    for (int group = 1; group <= lumeran::kGroupCount; ++group) {
      // Group counts are 16-bit records of data.Muc.
      const long long c = RecordValue(muc, group, 2, 2);
      SOUND(g.GroupCount[static_cast<std::size_t>(group)] == c, "group " + N(group) + " does not have its count");
      // A zero count still adds one question: the counts 3, 0 and 5 give a total of 9.
      total += c == 0 ? 1 : c;
    }
    SOUND(g.QTotal == total, "the question total is not the counts'");

    // A unit's list, then single questions shown as an exercise shows them.
    g.CurSection = 10;
    lumeran::OpenUnit(1);
    // At most 40 characters for each 25 units, plus one more block of 40.
    SOUND(e.RN1.Length() <= 40 * (std::max(0, g.UnitCount) / 25 + 1), "the unit's list is longer than its count makes");
    lumeran::ExitListPane();
    g.TopicMode = false;
    // q_last is at least 1, so the modulo below is defined.
    const long long q_last = std::max<long long>(g.QTotal, 1);
    // Questions 1, 2, the last, one past the last, one derived from the store's length, and 0.
    for (const long long q : {1LL, 2LL, q_last, q_last + 1, 1 + length % q_last, 0LL}) {
      g.CurSection = 10;
      g.Unit = 1;
      g.QCount = 1;
      // QList gets two entries, both equal to q.
      g.QList.assign(2, static_cast<std::int32_t>(q));
      lumeran::StartExercise();
      SOUND(static_cast<long long>(g.ItemText.size()) <= 4 * length + 2, "question " + N(q) + " is longer than its bytes");
      SOUND(static_cast<long long>(g.ExplText.size()) <= 4 * length + 100000,
            "question " + N(q) + "'s explanation is longer than its bytes and references make");
      // Only the panes the exercise showed are checked; each one except Rxep is left through
      // ExitExercise.
      for (platform::RichTextBox* pane : {&e.RABCD, &e.Rsai, &e.RDT, &e.Rxep}) {
        if (!pane->Visible()) continue;
        SOUND(pane->Length() <= 4 * length + 100000, "question " + N(q) + "'s pane shows more than it holds");
        if (pane != &e.Rxep) lumeran::ExitExercise(*pane);
      }
      e.Rxep.SetVisible(false);
      // Every exercise pane is hidden, so the next question starts from the same screen.
      for (platform::RichTextBox* pane : {&e.RABCD, &e.Rsai, &e.RDT, &e.Rxep, &e.RHDBT}) pane->SetVisible(false);
    }
    return "";
  }
};

}  // namespace

// ---- the target base -------------------------------------------------------------------------------

SampleTutor::SampleTutor() {
  // The sample folder is copied and Main is run once; a tutor that ends the program at start makes
  // every target unusable, so the constructor throws.
  CopySampleFolder(dir().path());
  if (RunMain().ended) throw std::runtime_error("the tutor does not start on the sample");
}

ReaderTarget::ReaderTarget(std::string name, SampleTutor& tutor, std::vector<ReaderInput> inputs)
    : tutor_(tutor), name_(std::move(name)), inputs_(std::move(inputs)) {
  // Originals come from the sample, and the current contents come from what is now on disk in the
  // tutor's folder, so Run knows what it needs to rewrite.
  for (const ReaderInput& in : inputs_) {
    original_[in.file] = SampleFile(in.file);
    current_[in.file] = tutor_.dir().Read(in.file);
  }
}

const ReaderInput& ReaderTarget::Input(const std::string& file) const {
  for (const ReaderInput& in : inputs_)
    if (in.file == file) return in;
  // A file the target does not read is an error of the caller.
  throw std::invalid_argument(name_ + " reads no " + file);
}

// `at` throws for a file the target does not read.
const std::string& ReaderTarget::Original(const std::string& file) const { return original_.at(file); }

std::string ReaderTarget::Run(const std::map<std::string, std::string>& files) {
  for (const ReaderInput& in : inputs_) {
    const auto given = files.find(in.file);
    // A file left out of `files` goes back to the sample, so one input's mutation never carries
    // over to the next.
    const std::string& want = given != files.end() ? given->second : original_.at(in.file);
    std::string& now = current_[in.file];
    // Files already holding the wanted bytes are not rewritten.
    if (now == want) continue;
    tutor_.dir().Write(in.file, want);
    now = want;
  }
  try {
    return Feed();
  } catch (const platform::PlatformError& err) {
    if (!MayReport()) return std::string("reports an error: ") + err.what();
    ++reported_;
    last_report_ = err.what();
    return "";
  } catch (const platform::ProgramEnded& ended) {
    if (!MayReport()) return "ends the program";
    ++reported_;
    last_report_ = "the program ended with status " + std::to_string(ended.status());
    return "";
  } catch (const std::exception& err) {
    return std::string("throws: ") + err.what();
  }
}

std::vector<std::string> ReaderTargetNames() {
  // The same names, in the same order, as MakeReaderTarget knows.
  return {"coded store", "reading lists", "dictionaries", "wave",      "wave table",     "settings",
          "record files", "line reader",  "rtf",          "structure topics", "listening", "word list",
          "question store"};
}

std::unique_ptr<ReaderTarget> MakeReaderTarget(const std::string& name, SampleTutor& tutor) {
  if (name == "coded store") return std::make_unique<CodedStoreTarget>(tutor);
  if (name == "reading lists") return std::make_unique<ReadingListsTarget>(tutor);
  if (name == "dictionaries") return std::make_unique<DictionariesTarget>(tutor);
  if (name == "wave") return std::make_unique<WaveTarget>(tutor);
  if (name == "wave table") return std::make_unique<WaveTableTarget>(tutor);
  if (name == "settings") return std::make_unique<SettingsTarget>(tutor);
  if (name == "record files") return std::make_unique<RecordFilesTarget>(tutor);
  if (name == "line reader") return std::make_unique<LineReaderTarget>(tutor);
  if (name == "rtf") return std::make_unique<RtfTarget>(tutor);
  if (name == "structure topics") return std::make_unique<StructureTopicsTarget>(tutor);
  if (name == "listening") return std::make_unique<ListeningTarget>(tutor);
  if (name == "word list") return std::make_unique<WordListTarget>(tutor);
  if (name == "question store") return std::make_unique<QuestionStoreTarget>(tutor);
  throw std::invalid_argument("no reader " + name);
}

std::map<std::string, std::string> MutatedInput(const ReaderTarget& target, std::uint64_t seed,
                                                const std::vector<Edit>& kinds, const std::string& only_file) {
  Mutator m(seed);
  std::map<std::string, std::string> out;
  const std::vector<ReaderInput>& inputs = target.inputs();
  // One seed in eight mutates two files, but only when no file is fixed and the target reads more
  // than one.
  const int files = only_file.empty() && inputs.size() > 1 && m.OneIn(8) ? 2 : 1;
  for (int i = 0; i < files; ++i) {
    const ReaderInput& in = only_file.empty() ? inputs[m.Below(inputs.size())] : target.Input(only_file);
    // If the second draw picks the same file again, its edits are made on top of the first
    // mutation.
    const std::string& base = out.count(in.file) ? out[in.file] : target.Original(in.file);
    out[in.file] = m.Mutate(base, in.shape, kinds);
  }
  return out;
}

MutationRun RunMutations(ReaderTarget& target, std::uint64_t first_seed, int count) {
  MutationRun run;
  const long long reported_before = target.reported();
  for (int i = 0; i < count; ++i) {
    // The seeds are consecutive, so a fault's seed is enough to make its input again.
    const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(i);
    const std::map<std::string, std::string> files = MutatedInput(target, seed);
    // An input counts as changed if any of its files differs from the sample.
    for (const auto& [file, bytes] : files) {
      if (bytes != target.Original(file)) {
        ++run.changed;
        break;
      }
    }
    const std::string fault = target.Run(files);
    ++run.inputs;
    // Only the first five faults are kept, each one with its seed.
    if (!fault.empty() && run.faults.size() < 5) run.faults.push_back("seed " + std::to_string(seed) + ": " + fault);
  }
  // Only the reports made during these inputs are counted.
  run.reported = target.reported() - reported_before;
  return run;
}

void ExpectReaderSurvivesMutations(const std::string& reader, std::uint64_t first_seed, int count) {
  SampleTutor tutor;
  const std::unique_ptr<ReaderTarget> target = MakeReaderTarget(reader, tutor);
  // The sample must pass with no report before any mutation, so that a later fault can be traced
  // to the mutation.
  ASSERT_EQ(target->Run({}), "") << reader << " on the sample itself";
  ASSERT_EQ(target->reported(), 0) << reader << " refuses the sample: " << target->last_report();
  const MutationRun run = RunMutations(*target, first_seed, count);
  EXPECT_EQ(run.inputs, count);
  // Nearly every input differs from the sample (an edit may undo another).
  EXPECT_GE(run.changed, count * 9 / 10) << reader;
  // The kept faults, one per line, are appended to the failure message.
  EXPECT_TRUE(run.faults.empty()) << reader << ":\n" << [&] {
    std::string all;
    for (const std::string& f : run.faults) all += "  " + f + "\n";
    return all;
  }();
  // The sample reads as before once the mutations are gone.
  EXPECT_EQ(target->Run({}), "") << reader << " on the sample after the mutations";
}

}  // namespace testsupport
