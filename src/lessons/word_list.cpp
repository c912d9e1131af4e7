#include "lessons/word_list.h"

#include <cstring>
#include <vector>

#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr int kRecordLength = 24;
constexpr std::size_t kWordLength = 20;

struct VocabEntry {
  Bytes Word;  // exactly 20 characters, blank-padded
  std::int32_t SentenceFilePos = 0;
};

struct WordListVars {
  // Slots 1 to ChosenCount (slot 0 unused).
  std::vector<VocabEntry> VocabList = std::vector<VocabEntry>(1);
  bool ChosenDirty = false;
  VocabEntry VocabRec;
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

// The whole file as the list says it should be.
Bytes ListBytes() {
  const Globals& g = G();
  const WordListVars& v = V();
  Bytes all;
  all.reserve(static_cast<std::size_t>(g.ChosenCount) * kRecordLength);
  for (std::int32_t i = 1; i <= g.ChosenCount; ++i) all += EncodeRecord(v.VocabList[static_cast<std::size_t>(i)]);
  return all;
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
  v.ChosenDirty = true;
  ++g.ChosenCount;
  v.VocabList.resize(static_cast<std::size_t>(g.ChosenCount) + 2);
  VocabEntry& entry = v.VocabList[static_cast<std::size_t>(g.ChosenCount)];
  entry.Word = Padded(word[0] == 'I' ? word : platform::LCase(word));
  const std::int32_t k = FindSentenceAt(g.CaretPos + 1);
  const auto slot = static_cast<std::size_t>(k);
  entry.SentenceFilePos = slot < g.SentenceFilePos.size() ? g.SentenceFilePos[slot] : 0;
  if (g.IndexFileNo == 22) entry.SentenceFilePos = -entry.SentenceFilePos;
  // Written at once: a word the learner kept survives the close box, Esc
  // over an open lesson and a crash.
  WordFile().PutRecord(g.ChosenCount, EncodeRecord(entry));
}

void SaveChosenWords() {
  if (!V().ChosenDirty) return;
  // Every addition is already on disk; the file is rewritten only when it
  // no longer holds exactly the list.
  if (FileBytes(WordFile()) != ListBytes()) RewriteChosenWords();
}

void RewriteChosenWords() {
  const Bytes path = AppFile("\\data.c");
  // The new list goes to a temporary file that replaces the old one only
  // once it is complete; the open file number then follows the new file.
  platform::WriteFileAtomically(path, ListBytes());
  platform::FileTable& files = platform::Runtime::Get().files();
  files.Close(kFileWordList);
  files.Open(kFileWordList, path, kRecordLength);
}

// Built with the word list module.
void SelectChosenLine() {}

// Built with the word list module.
void ShowChosenContext(const Bytes& /*text*/) {}

}  // namespace lumeran
