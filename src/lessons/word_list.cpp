#include "lessons/word_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/popup.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr int kRecordLength = 24;
constexpr std::size_t kWordLength = 20;
// The context sentence's pop-up: light text on dark blue, the word red.
constexpr Color kContextBack = 0x750000;
constexpr Color kContextText = 0xFFFFC0;
constexpr Color kContextWordColor = 255;

struct VocabEntry {
  Bytes Word;  // exactly 20 characters, blank-padded
  std::int32_t SentenceFilePos = 0;
};

struct WordListVars {
  // Slots 1 to ChosenCount (slot 0 unused).
  std::vector<VocabEntry> VocabList = std::vector<VocabEntry>(1);
  bool ChosenDirty = false;
  VocabEntry VocabRec;
  Bytes ContextSentence;
};

WordListVars& V() { return ModuleVars<WordListVars>(); }

platform::RecordFile& WordFile() { return platform::Runtime::Get().files().At(kFileWordList); }

Bytes Padded(const Bytes& word) {
  Bytes w = word.substr(0, kWordLength);
  w.resize(kWordLength, ' ');
  return w;
}

Bytes EncodeRecord(const VocabEntry& entry) {
  Bytes rec = Padded(entry.Word);
  const auto v = static_cast<std::uint32_t>(entry.SentenceFilePos);
  for (int shift = 0; shift < 32; shift += 8) rec += static_cast<char>((v >> shift) & 0xFF);
  return rec;
}

VocabEntry DecodeRecord(const Bytes& rec) {
  VocabEntry entry;
  entry.Word = Padded(rec.substr(0, kWordLength));
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(rec[kWordLength + static_cast<std::size_t>(i)]))
         << (8 * i);
  entry.SentenceFilePos = static_cast<std::int32_t>(v);
  return entry;
}

// The whole file for entries 1 to count of a list.
Bytes ListBytes(const std::vector<VocabEntry>& list, std::int32_t count) {
  Bytes all;
  all.reserve(static_cast<std::size_t>(count) * kRecordLength);
  for (std::int32_t i = 1; i <= count; ++i) all += EncodeRecord(list[static_cast<std::size_t>(i)]);
  return all;
}

// The whole file as the list in memory says it should be.
Bytes ListBytes() { return ListBytes(V().VocabList, G().ChosenCount); }

constexpr const char* kWordFileName = "\\data.c";

// Runs a write of "\data.c" through the one procedure for the learner's
// files: a refused write is told, every time (it loses a word), and gives
// false.
bool TryWordFileWrite(const std::function<void()>& write) {
  return TryWrite(kWordFileName, TellRefusal::kEveryTime, write);
}

// Replaces "\data.c" by the given bytes. The new list goes to a temporary
// file that replaces the old one only once it is complete, and the open file
// number goes on with the new file without opening it again; a refused
// write leaves the old file whole and open (and gives false).
bool ReplaceWordFile(const Bytes& all) { return TryWordFileWrite([&] { WordFile().Replace(all); }); }

// The number of CRs before character pos (from 0) of a text, plus 1: the
// list line that holds the character, whatever the pane's width makes of it
// on the screen.
int ParagraphOf(const Bytes& text, long long pos) {
  const auto end = static_cast<std::size_t>(std::clamp<long long>(pos, 0, static_cast<long long>(text.size())));
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\r')) + 1;
}

Bytes FileBytes(platform::RecordFile& file) {
  Bytes all;
  const long long records = (file.LengthBytes() + kRecordLength - 1) / kRecordLength;
  all.reserve(static_cast<std::size_t>(records) * kRecordLength);
  for (long long r = 1; r <= records; ++r) all += file.GetRecord(r);
  all.resize(static_cast<std::size_t>(file.LengthBytes()));
  return all;
}

}  // namespace

void LoadChosenWords() {
  Globals& g = G();
  WordListVars& v = V();
  platform::RecordFile& file = WordFile();
  // A trailing part of a record (which the tutor never writes) is ignored;
  // the next word added overwrites it.
  g.ChosenCount = static_cast<std::int32_t>(file.LengthBytes() / kRecordLength);
  v.VocabList.assign(static_cast<std::size_t>(g.ChosenCount) + 2, VocabEntry{});
  for (std::int32_t i = 1; i <= g.ChosenCount; ++i)
    v.VocabList[static_cast<std::size_t>(i)] = DecodeRecord(file.GetRecord(i));
}

int FindChosenWord(const Bytes& word) {
  const Globals& g = G();
  WordListVars& v = V();
  const Bytes wanted = platform::LCase(word);
  for (std::int32_t i = 1; i <= g.ChosenCount && i < static_cast<std::int32_t>(v.VocabList.size()); ++i) {
    const VocabEntry& entry = v.VocabList[static_cast<std::size_t>(i)];
    if (platform::LCase(platform::Trim(entry.Word)) == wanted) {
      v.VocabRec = entry;
      return i;
    }
  }
  return 0;
}

void AddChosenWord() {
  Globals& g = G();
  WordListVars& v = V();
  const Bytes word = g.CurWord;
  if (platform::Trim(word).empty()) return;
  if (FindChosenWord(word) != 0 || word.size() >= 21) return;
  VocabEntry entry;
  entry.Word = Padded(word[0] == 'I' ? word : platform::LCase(word));
  const std::int32_t k = FindSentenceAt(g.CaretPos + 1);
  const auto slot = static_cast<std::size_t>(k);
  entry.SentenceFilePos = slot < g.SentenceFilePos.size() ? g.SentenceFilePos[slot] : 0;
  if (g.IndexFileNo == 22) entry.SentenceFilePos = -entry.SentenceFilePos;
  // Written at once: a word the learner kept survives the close box, Esc
  // over an open lesson and a crash. A word the file refuses is not kept in
  // memory either, so the list never shows a word that is not stored.
  const std::int32_t count = g.ChosenCount + 1;
  if (!TryWordFileWrite([&] { WordFile().PutRecord(count, EncodeRecord(entry)); })) return;
  v.ChosenDirty = true;
  g.ChosenCount = count;
  v.VocabList.resize(static_cast<std::size_t>(count) + 2);
  v.VocabList[static_cast<std::size_t>(count)] = std::move(entry);
}

void SaveChosenWords() {
  if (!V().ChosenDirty) return;
  // Every addition is already on disk; the file is rewritten only when it
  // no longer holds exactly the list.
  if (FileBytes(WordFile()) != ListBytes()) RewriteChosenWords();
}

bool RewriteChosenWords() { return ReplaceWordFile(ListBytes()); }

Bytes ChosenWord(int i) {
  const WordListVars& v = V();
  if (i < 1 || i > G().ChosenCount || i >= static_cast<int>(v.VocabList.size())) return {};
  return platform::Trim(v.VocabList[static_cast<std::size_t>(i)].Word);
}

bool DeleteChosenWords(int m, int n) {
  Globals& g = G();
  WordListVars& v = V();
  m = std::max(m, 1);
  n = std::min(n, g.ChosenCount);
  if (m > n) return false;
  std::vector<VocabEntry> kept(1);
  kept.reserve(static_cast<std::size_t>(g.ChosenCount - (n - m + 1)) + 2);
  for (std::int32_t i = 1; i <= g.ChosenCount; ++i)
    if (i < m || i > n) kept.push_back(v.VocabList[static_cast<std::size_t>(i)]);
  const auto count = static_cast<std::int32_t>(kept.size()) - 1;
  kept.emplace_back();  // the spare slot
  // The file first: when it cannot be written the list stays as the old
  // file still holds it.
  if (!ReplaceWordFile(ListBytes(kept, count))) return false;
  g.ChosenCount = count;
  v.VocabList = std::move(kept);
  return true;
}

int ChosenLineAt(int pos) {
  return std::clamp(ParagraphOf(E().Rchon.Text(), pos), 1, std::max<int>(G().ChosenCount, 1));
}

void SelectChosenLine() {
  Globals& g = G();
  WordListVars& v = V();
  platform::RichTextBox& rchon = E().Rchon;
  rchon.SetSelLength(0);
  long long p = rchon.SelStart();
  if (p == 0) p = 1;
  // The list line by its CRs, so that a line the pane wraps is still one
  // entry. The caret on the empty line after the last entry reads the spare
  // slot.
  const int n = std::clamp(ParagraphOf(g.ItemText, p), 1, g.ChosenCount + 1);
  const VocabEntry entry =
      n < static_cast<int>(v.VocabList.size()) ? v.VocabList[static_cast<std::size_t>(n)] : VocabEntry{};
  g.CurWord = platform::Trim(entry.Word);
  v.VocabRec = entry;

  // The CR that ends the caret's line; the word stands right before it.
  const Bytes& text = g.ItemText;
  const auto length = static_cast<long long>(text.size());
  auto at = [&text](long long i) { return text[static_cast<std::size_t>(i - 1)]; };
  long long q = p;
  if (q <= length && at(q) == '\r') ++q;
  while (q <= length && at(q) != '\r') ++q;
  if (q > length) {
    // No CR up to the end of the text: no word to select.
    g.CaretPos = static_cast<std::int32_t>(std::min<long long>(p, length));
    rchon.SetSelStart(g.CaretPos);
    return;
  }
  const long long start = q - static_cast<long long>(g.CurWord.size()) - 1;
  g.CaretPos = static_cast<std::int32_t>(std::max<long long>(0, start));
  rchon.SetSelStart(g.CaretPos);
  rchon.SetSelLength(static_cast<int>(g.CurWord.size()));
}

Bytes& ContextSentence() { return V().ContextSentence; }

void ReadContextSentence() {
  Globals& g = G();
  WordListVars& v = V();
  v.ContextSentence.clear();
  long long pos = v.VocabRec.SentenceFilePos;
  int file = kFileDataAv;
  if (pos < 0) {
    pos = -pos;
    file = kFileSpAv;
  }
  // The sentence's store gone from the folder: the learner is told which
  // file is missing, and neither a sentence nor the word's entry is shown.
  if (!StoreReady({file == kFileDataAv ? "data.av" : "datasp.av"})) {
    g.LookupResult.clear();
    g.CurWord.clear();
    return;
  }
  ReadLoop(platform::Runtime::Get().files().At(file), pos, [&v](std::uint8_t, std::string_view token, long long) {
    if (token == "`" || token == "@" || token == "\r" || token == "_") return false;
    if (token == "\t") return true;
    if (token == "|") {
      v.ContextSentence += ' ';
    } else {
      v.ContextSentence += token;
    }
    return true;
  });
  g.LookupResult = v.ContextSentence;
  g.CurWord = v.ContextSentence;
}

void ShowChosenContext(const Bytes& text) {
  Globals& g = G();
  WordListVars& v = V();
  platform::RichTextBox& rhd = E().RHD;
  rhd.SetText("");
  FitRHD(text);
  v.VocabRec.Word = platform::LCase(v.VocabRec.Word);
  const Bytes w = platform::Trim(v.VocabRec.Word);
  const Bytes s = platform::Trim(platform::LCase(text));
  // The search runs on the trimmed text; the pane holds the text as given,
  // so a match is moved by the blanks the trim took off its start.
  const auto lead = static_cast<long long>(text.size() - platform::LTrim(text).size());
  if (!w.empty()) {
    const Bytes patterns[] = {" " + w + " ", " " + w + ".", " " + w + ",", w + " ", " " + w, "\"" + w};
    for (const Bytes& pattern : patterns) {
      const long long m = platform::InStr(s, pattern);
      if (m == 0) continue;
      rhd.SetSelStart(static_cast<int>(std::max<long long>(0, m - 1 + lead)));
      rhd.SetSelLength(static_cast<int>(w.size()) + 1);
      rhd.SetSelColor(kContextWordColor);
      break;
    }
  }
  rhd.SetSelStart(0);
  g.ShowSentence = false;
  ShowRnen();
}

void FitRHD(const Bytes& text) {
  FormE& e = E();
  platform::RichTextBox& rhd = e.RHD;
  const platform::RichTextBox& rchon = e.Rchon;
  const double avail =
      (rchon.Left() + rchon.Width() - rhd.Left()) - static_cast<double>(platform::IDiv(rchon.Width(), 22));
  const std::vector<Bytes> words = platform::Split(text, ' ');
  long long s = static_cast<long long>(std::count(text.begin(), text.end(), ' '));
  if (s > 0) --s;
  auto join = [&words](long long last) {
    Bytes line;
    for (long long k = 0; k <= last && k < static_cast<long long>(words.size()); ++k) {
      if (k > 0) line += ' ';
      line += words[static_cast<std::size_t>(k)];
    }
    return line;
  };
  // The first line of the sentence cut into ever more lines of equal word
  // counts until it fits. Two words (or one) wider than the box cannot be
  // cut further: the search ends there and the box takes their width.
  long long lines = 1;
  Bytes line = text;
  while (e.TextWidth(line) > avail) {
    ++lines;
    const long long last = s / lines + 1;
    line = join(last);
    if (last <= 1) break;
  }
  const double width = e.TextWidth("  ") + e.TextWidth(line);
  const double height = static_cast<double>(lines + 2) * e.TextHeight(text) + e.TextWidth(" ");

  rhd.SetText("");
  rhd.SetVisible(true);
  rhd.SetSelIndent(0);
  rhd.SetBackColor(kContextBack);
  rhd.SetSelColor(kContextText);
  rhd.SetSelFontSize(e.FontSize());
  rhd.SetSelText(text);
  rhd.SetWidth(width);
  rhd.SetHeight(height);
  rhd.SetSelStart(std::max(0, rhd.Length() - 1));
  const int k = rhd.GetLineFromChar(rhd.SelStart()) + 1;
  rhd.SetHeight(k * e.TextHeight(line) + e.TextWidth(" "));
  rhd.SetSelStart(0);
  rhd.SetSelColor(0);
}

}  // namespace lumeran
