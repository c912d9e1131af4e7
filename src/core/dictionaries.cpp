#include "core/dictionaries.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "core/clean_word.h"
#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

DictionaryVars& Vars() { return ModuleVars<DictionaryVars>(); }

const DictIndexDRec kNoSlot{};

platform::FileTable& Files() { return platform::Runtime::Get().files(); }

std::int32_t LittleEndian32(const char* p) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(p[b]);
  return static_cast<std::int32_t>(v);
}

bool IsOneLetter(std::string_view line) {
  if (line.size() != 1) return false;
  const char c = line[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The binary step and the final step shared by both searches, over the slots
// lo..hi of a table whose keys are cleaned as they are compared. lo and hi
// are narrowed in place. Returns whether w matched exactly; `nearest` gets
// the slot matched, or the nearest following slot of the final pair (0 for
// none), and `match` the slot whose entry is to be read.
//
// The binary step only runs while the bounds are more than one slot apart:
// the midpoint then lies strictly between them, so every step narrows and the
// search ends on any data (a section of one line, keys out of order). With
// sound data this is the same as running until hi = lo + 1.
template <class KeyAt>
bool SearchSlots(const Bytes& w, std::int32_t& lo, std::int32_t& hi, const KeyAt& key_at, std::int32_t& nearest,
                 std::int32_t& match) {
  nearest = 0;
  match = 0;
  while (hi > lo + 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const Bytes key = CleanWord(Bytes(key_at(mid)));
    if (w == key) {
      nearest = mid;
      match = mid;
      hi = lo + 1;
      return true;
    }
    if (KeyLess(w, key)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  for (const std::int32_t i : {lo, hi}) {
    const Bytes key = CleanWord(Bytes(key_at(i)));
    if (!KeyLess(key, w)) nearest = i;  // w <= key
    if (w == key) {
      match = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- the main index -------------------------------------------------------------

DictIndexTable::DictIndexTable() : positions_(2 * static_cast<std::size_t>(kDictSlots), 0), key_end_(kDictSlots, 0) {}

std::string_view DictIndexTable::Key(std::int32_t slot) const {
  if (slot < 1 || slot > key_count_) return {};
  const std::uint32_t begin = key_end_[slot - 1];
  return std::string_view(keys_.data() + begin, key_end_[slot] - begin);
}

std::int32_t DictIndexTable::FilePos(std::int32_t slot) const {
  return slot >= 0 && slot < kDictSlots ? positions_[2 * static_cast<std::size_t>(slot)] : 0;
}

std::int32_t DictIndexTable::PanePos(std::int32_t slot) const {
  return slot >= 0 && slot < kDictSlots ? positions_[2 * static_cast<std::size_t>(slot) + 1] : 0;
}

void DictIndexTable::ClearKeys() {
  keys_.clear();
  std::fill(key_end_.begin(), key_end_.end(), 0);
  key_count_ = 0;
}

void DictIndexTable::AppendKey(std::string_view key) {
  if (key_count_ >= kDictSlots - 1) return;
  const std::uint32_t begin = key_end_[key_count_];
  // The offsets are 32-bit; a key that would not fit keeps its slot, empty.
  if (key.size() > std::numeric_limits<std::uint32_t>::max() - begin) key = {};
  keys_.append(key);
  ++key_count_;
  key_end_[key_count_] = begin + static_cast<std::uint32_t>(key.size());
}

void DictIndexTable::TakeKeyFile(platform::LargeBytes&& file) {
  ClearKeys();
  keys_ = std::move(file);
}

std::string_view DictIndexTable::AppendKeyOfFile(std::size_t at, std::size_t length) {
  if (key_count_ >= kDictSlots - 1) return {};
  const std::uint32_t begin = key_end_[key_count_];
  // The offsets are 32-bit; a key that would not fit keeps its slot, empty.
  if (length > std::numeric_limits<std::uint32_t>::max() - begin) length = 0;
  if (length > 0 && at != begin) std::memmove(keys_.data() + begin, keys_.data() + at, length);
  ++key_count_;
  key_end_[key_count_] = begin + static_cast<std::uint32_t>(length);
  return std::string_view(keys_.data() + begin, length);
}

void DictIndexTable::EndKeyFile() { keys_.resize(key_end_[key_count_]); }

void DictIndexTable::SetPositions(std::int32_t slot, std::int32_t file_pos, std::int32_t pane_pos) {
  if (slot < 0 || slot >= kDictSlots) return;
  positions_[2 * static_cast<std::size_t>(slot)] = file_pos;
  positions_[2 * static_cast<std::size_t>(slot) + 1] = pane_pos;
}

void DictIndexTable::ReadPositions(platform::RecordFile& file, std::int32_t first, std::int32_t count) {
  count = std::min(count, kDictSlots - first);
  if (first < 0 || count <= 0) return;
  std::int32_t* at = positions_.data() + 2 * static_cast<std::size_t>(first);
  file.GetRecords(first, count, reinterpret_cast<char*>(at));
  if constexpr (std::endian::native != std::endian::little) {
    for (std::int32_t* p = at; p < at + 2 * static_cast<std::size_t>(count); ++p)
      *p = LittleEndian32(reinterpret_cast<const char*>(p));
  }
}

std::size_t DictIndexTable::MemoryBytes() const {
  return positions_.capacity() * sizeof(std::int32_t) + key_end_.capacity() * sizeof(std::uint32_t) +
         keys_.capacity();
}

namespace {

// A line of one letter opens the next letter section (27 at most): the
// letter lines met so far hold starts 1, 2, ... in order.
void NoteLetterLine(const DictIndexTable& index, LetterStarts& starts, std::string_view line) {
  if (!IsOneLetter(line)) return;
  std::size_t k = 1;
  while (k <= 27 && starts[k] != 0) ++k;
  if (k <= 27) starts[k] = index.KeyCount();
}

}  // namespace

void AddHeadwordLine(DictIndexTable& index, LetterStarts& starts, std::string_view line) {
  if (index.KeyCount() >= kDictSlots - 1) return;
  index.AppendKey(line);
  NoteLetterLine(index, starts, line);
}

void EndHeadwordLines(const DictIndexTable& index, LetterStarts& starts) { starts[27] = index.KeyCount() + 1; }

const DictIndexTable& DictIndex() { return Vars().DictIndex; }

const DictIndexDRec& DictIndexD(std::int32_t slot) {
  const auto& table = Vars().DictIndexD;
  if (slot < 0 || slot >= static_cast<std::int32_t>(table.size())) return kNoSlot;
  return table[static_cast<std::size_t>(slot)];
}

std::int32_t LetterStart(int k) { return k >= 1 && k <= 27 ? Vars().LetterStart[static_cast<std::size_t>(k)] : 0; }

int LoadStep() { return Vars().LoadStep; }

bool DictionaryFilesReady(std::initializer_list<const char*> names) {
  auto& looked_at = Vars().FilesLookedAt;
  for (const char* name : names) {
    auto it = std::find_if(looked_at.begin(), looked_at.end(), [name](const auto& f) { return f.first == name; });
    if (it == looked_at.end()) {
      const bool there = MissingStoreFile({name}) == nullptr;
      looked_at.emplace_back(name, there);
      if (there) continue;
      ShowMissingFile(name);
      return false;
    }
    if (!it->second) return false;
  }
  return true;
}

// ---- loading ----------------------------------------------------------------------

void LoadDictD() {
  DictionaryVars& v = Vars();
  platform::LineReader in;
  bool open = false;
  try {
    in.Open(AppFile("\\datatuD.txt"));
    open = true;
  } catch (const platform::PlatformError&) {
    // A missing list leaves every slot empty; its words are not found.
  }
  std::int32_t j = 0;
  for (;;) {
    platform::DoEvents();
    ++j;
    Bytes line;
    if (open && in.ReadLine(line)) v.DictIndexD[static_cast<std::size_t>(j)].Key = std::move(line);
    // Without the file the end test itself fails, which ends the loop.
    if (!open || in.Eof() || j > kDictDSearchHi) break;
  }
  in.Close();

  platform::RecordFile* vt = nullptr;
  try {
    vt = &Files().Open(kFileLoader, AppFile("\\dataD.vt"), 4, platform::Missing::kReadAsEmpty);
  } catch (const platform::PlatformError&) {
  }
  for (std::int32_t k = 1; k <= j; ++k) {
    platform::DoEvents();
    if (!vt) continue;
    try {
      v.DictIndexD[static_cast<std::size_t>(k)].FilePos = vt->GetLong(k);
    } catch (const platform::PlatformError&) {
    }
  }
  if (vt) Files().Close(kFileLoader);
}

void LoadDictPositions() {
  DictIndexTable& index = Vars().DictIndex;
  platform::RecordFile& mtd = Files().Open(kFileLoader, AppFile("\\data.mtd"), 8, platform::Missing::kReadAsEmpty);
  ShowLoadStep();
  // The records in runs, each run read at once, with a progress step after
  // every record whose number is a multiple of kLoadStepEvery. Records past
  // the end of a short file read as zeros: no entry.
  for (std::int32_t i = 1; i <= kDictPositions;) {
    const std::int32_t last = std::min(kDictPositions, (i / kLoadStepEvery + 1) * kLoadStepEvery);
    index.ReadPositions(mtd, i, last - i + 1);
    if (last % kLoadStepEvery == 0) ShowLoadStep();
    i = last + 1;
  }
  Files().Close(kFileLoader);
  ShowLoadStep();
}

void LoadDictHeadwords() {
  LoadDictPositions();
  DictionaryVars& v = Vars();
  DictIndexTable& index = v.DictIndex;
  // The file is read whole into the key store; each line becomes a key
  // there. A missing headword list ends the program.
  index.TakeKeyFile(platform::ReadWholeFile(AppFile("\\datatu.txt")));
  v.LetterStart.fill(0);
  const char* const data = index.KeyStore().data();
  const std::size_t size = index.KeyStore().size();
  std::size_t pos = 0;
  std::int32_t i = 0;
  // A line ends at CR LF or at a lone CR (a lone LF is part of it). Lines
  // beyond the last slot, and letter lines beyond the 27th, are not
  // counted: the tables end there.
  while (pos < size && i < kDictSlots - 1) {
    if (i % kLoadStepEvery == 0) ShowLoadStep();
    ++i;
    const void* cr = std::memchr(data + pos, '\r', size - pos);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : size;
    const std::string_view key = index.AppendKeyOfFile(pos, end - pos);
    NoteLetterLine(index, v.LetterStart, key);
    pos = end + (cr ? 1 : 0);
    if (cr && pos < size && data[pos] == '\n') ++pos;
  }
  index.EndKeyFile();
  EndHeadwordLines(index, v.LetterStart);
  OpenDataFiles();
}

void ShowLoadStep() {
  // The left column from the top and the right column from the bottom, in turn.
  static constexpr int kOrder[18] = {1, 18, 2, 17, 3, 16, 4, 15, 5, 14, 6, 13, 7, 12, 8, 11, 9, 10};
  int& step = Vars().LoadStep;
  ++step;
  if (step > 18) return;
  FormE& e = E();
  e.But(kOrder[step - 1]).SetVisible(true);
  e.Refresh();
}

// ---- searching --------------------------------------------------------------------

SlotRange LetterRange(int c, const LetterStarts& starts) {
  int k = 0;
  if (c >= 97 && c <= 122) {
    k = c - 96;
  } else if (c == 224 || c == 225 || c == 226) {
    k = 1;
  } else if (c == 232 || c == 233 || c == 234) {
    k = 5;
  } else if (c == 243 || c == 245) {
    k = 15;
  }
  if (k >= 1) return {starts[static_cast<std::size_t>(k)], starts[static_cast<std::size_t>(k + 1)] - 1};
  return {starts[1], starts[27] - 1};
}

void SetLetterRange(int c) {
  const SlotRange r = LetterRange(c, Vars().LetterStart);
  Globals& g = G();
  g.SearchLo = r.lo;
  g.SearchHi = r.hi;
}

IndexSearch SearchMainIndex(const DictIndexTable& index, const LetterStarts& starts, const Bytes& w) {
  IndexSearch s;
  s.range = LetterRange(static_cast<unsigned char>(w[0]), starts);
  // A section whose bounds lie outside the lines read (a letter line missing
  // from the list) holds nothing to find.
  if (s.range.lo < 1 || s.range.hi < s.range.lo || s.range.hi > index.KeyCount()) return s;
  s.found = SearchSlots(
      w, s.range.lo, s.range.hi, [&](std::int32_t slot) { return index.Key(slot); }, s.found_index, s.match);
  return s;
}

namespace {

// The main entry from its first byte through its carriage return; a position
// below 1 (a slot without a position) gives no text.
Bytes ReadMainEntry(std::int32_t file_pos) {
  if (file_pos < 1) return {};
  return ReadCodedText(Files().At(kFileAvt), file_pos, "\r", true);
}

}  // namespace

void FindWord(const Bytes& word, bool fetch) {
  Globals& g = G();
  g.LookupResult.clear();
  g.WordFound = false;
  const Bytes w = platform::LCase(word);
  if (w.empty()) {
    g.CurWord.clear();
    return;
  }
  const DictIndexTable& index = Vars().DictIndex;
  const IndexSearch s = SearchMainIndex(index, Vars().LetterStart, w);
  g.SearchLo = s.range.lo;
  g.SearchHi = s.range.hi;
  g.FoundIndex = s.found_index;
  g.WordFound = s.found;
  if (fetch && g.WordFound) g.LookupResult = ReadMainEntry(index.FilePos(s.match));
}

void LoadEntryAt() {
  Globals& g = G();
  g.LookupResult.clear();
  g.LookupResult = ReadMainEntry(Vars().DictIndex.FilePos(g.RTDIndex));
}

void FindWordD(const Bytes& word) {
  Globals& g = G();
  g.CtrlLookupText.assign(1, '?');  // (not = "?": GCC 12 warns falsely there)
  const Bytes w = platform::LCase(word);
  if (w.empty()) {
    g.CurWord.clear();
    return;
  }
  const auto& table = Vars().DictIndexD;
  std::int32_t lo = 1, hi = kDictDSearchHi, nearest = 0, match = 0;
  const bool found = SearchSlots(
      w, lo, hi, [&](std::int32_t slot) -> std::string_view { return table[static_cast<std::size_t>(slot)].Key; },
      nearest, match);
  if (!found) return;
  g.CtrlLookupText.clear();
  const std::int32_t pos = table[static_cast<std::size_t>(match)].FilePos;
  if (pos >= 1) g.CtrlLookupText = ReadCodedText(Files().At(kFileDAv), pos, "\r", false);
}

}  // namespace lumeran
