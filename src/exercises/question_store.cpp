#include "exercises/question_store.h"

#include <algorithm>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_pane.h"
#include "lessons/structure_topics.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';

platform::FileTable& Files() { return platform::Runtime::Get().files(); }

// Reads a coded text from the byte after `before` up to "@" (not kept).
Bytes ReadStoreText(std::int32_t before) {
  return ReadCodedText(Files().At(kFileBt), static_cast<long long>(before) + 1, "@", false);
}

// The file of the question store whose records or positions run past its
// end, or nullptr when the store reaches as far as its counts say: the index
// holds the two records of every question, each record places a text inside
// "\data.bt", and the text that lies last there still ends with its "@" (a
// store cut short loses either the positions past the cut or the terminator
// of the text it cuts through).
const char* TruncatedQuestionFile() {
  const Globals& g = G();
  platform::RecordFile& vbt = Files().At(kFileVbt);
  platform::RecordFile& bt = Files().At(kFileBt);
  const long long records = 2LL * g.QTotal;
  if (vbt.LengthBytes() < 4 * records) return "data.vbt";
  const long long length = bt.LengthBytes();
  long long last = -1;
  for (long long r = 1; r <= records; ++r) {
    const long long before = vbt.GetLong(r);
    if (before < 0 || before >= length) return "data.bt";
    last = std::max(last, before);
  }
  bool ended = false;
  ReadLoop(bt, last + 1, [&](std::uint8_t b, std::string_view, long long) {
    ended = b == '@';
    return !ended;
  });
  return ended ? nullptr : "data.bt";
}

}  // namespace

bool QuestionStoreReady() {
  if (!StoreReady({"data.Muc", "data.vbt", "data.bt"})) return false;
  // A damaged store is told as a missing one: the learner sees why nothing
  // opens, and no exercise stops on a question without text.
  if (const char* damaged = TruncatedQuestionFile()) {
    ShowMissingFile(damaged);
    return false;
  }
  return true;
}

void LoadExerciseCounts() {
  Globals& g = G();
  if (g.QTotal > 0) return;
  platform::DoEvents();
  platform::RecordFile& muc = Files().Open(kFileLoader, AppFile("\\data.Muc"), 2, platform::Missing::kReadAsEmpty);
  for (int group = 1; group <= kGroupCount; ++group) {
    platform::DoEvents();
    const std::int16_t count = muc.GetInt(group);
    g.GroupCount[static_cast<std::size_t>(group)] = count;
    g.QTotal += count;
    if (count == 0) g.QTotal += 1;
  }
  Files().Close(kFileLoader);
}

std::int32_t FirstQuestionOfGroup(int group) {
  const Globals& g = G();
  std::int32_t first = 1;
  for (int h = 1; h < group && h <= kGroupCount; ++h)
    first += std::max<std::int32_t>(g.GroupCount[static_cast<std::size_t>(h)], 1);
  return first;
}

void ReadQuestionText(std::int32_t q) {
  Globals& g = G();
  g.QNumber = q;
  ShowQuestionCaption();
  g.ItemText.clear();
  // A number outside the store reads as an empty question: nothing is shown
  // (record 0 and below do not exist, and records above QTotal belong to
  // the explanations).
  if (q < 1 || q > g.QTotal) return;
  g.ItemText = ReadStoreText(Files().At(kFileVbt).GetLong(q));
}

void ReadExplanation(std::int32_t q) {
  Globals& g = G();
  g.ExplText.clear();
  if (q < 1 || q > g.QTotal) return;
  const char kind = g.ItemText.empty() ? '\0' : g.ItemText[0];
  const std::int32_t before = Files().At(kFileVbt).GetLong(static_cast<long long>(g.QTotal) + q);
  Bytes prev;
  ReadLoop(Files().At(kFileBt), static_cast<long long>(before) + 1,
           [&](std::uint8_t, std::string_view token, long long) {
             Bytes t(token);
             // A "?" opening a line is a topic reference, or for word order
             // the end of the explanation.
             if (t == "?" && prev == "\r") t = kind != '3' ? Bytes(1, kTopicRefMark) : Bytes("@");
             prev = t;
             if (t == "@") return false;
             g.ExplText += t;
             return true;
           });
  if (g.ExplText.size() > 1 && kind != '3') ExpandTopicRefs();
}

void AddAllTopicRefs() {
  Globals& g = G();
  if (g.Unit != 2 && g.Unit != 3) return;
  for (std::int32_t b = 1; b <= g.BlankCount; ++b) {
    g.ExplText += '^';
    for (int n = 2; n <= 69; ++n) {
      g.ExplText += kTopicRefMark;
      g.ExplText += std::to_string(n);
      g.ExplText += kCR;
    }
  }
  ExpandTopicRefs();
}

std::int16_t FindTopicTitle(Bytes& w) {
  if (!w.empty() && w.back() == kCR) w.pop_back();
  const VanPhamTables& vp = VanPham();
  for (int t = 1; t <= kTopicCount; ++t)
    if (vp.VPTitle[static_cast<std::size_t>(t)] == w) return static_cast<std::int16_t>(t);
  return 0;
}

}  // namespace lumeran
