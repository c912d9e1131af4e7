#include "exercises/sentence_analysis.h"

#include <algorithm>
#include <cstddef>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/message_bar.h"
#include "core/program.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "exercises/question_store.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr char kCR = '\r';
constexpr char kTab = '\t';
constexpr char kBar = '|';
constexpr char kNoteEnd = '^';
constexpr char kQuote = '"';
constexpr Color kBlue = 0xFF0000;
constexpr const char* kLoading = "Loading Data...";

// Word, word class, position, function, meaning ("Y" and byte 0x92, the
// closing quote, standing for the capital with its tone mark), "there must
// be the word", "in this position because". The "&" opens the blue run of
// the hint box.
constexpr const char* kLabels[kAnalysisLabelCount] = {
    "&T\xd9:",
    "&T\xdc lo\xe4i:",
    "&V\xef tr\xed:",
    "&Ch\xda" "c n\x9ang:",
    "&Y\x92" "c\xccn vi\xc9t:",
    "&Ph\xe5i c\xf3 t\xd9",
    "\xdf v\xef tr\xed n\xe0y v\xec:",
};

struct AnalysisVars {
  Bytes PTRecord;
};

AnalysisVars& Analysis() { return ModuleVars<AnalysisVars>(); }

// The character of PTBarText at the 1-based index i (none outside it).
char BarAt(std::int32_t i) {
  const Bytes& bar = G().PTBarText;
  if (i < 1 || i > static_cast<std::int32_t>(bar.size())) return '\0';
  return bar[static_cast<std::size_t>(i - 1)];
}

bool IsDroppedAtEnd(char c) { return c == ':' || c == '.' || c == ',' || c == '!' || c == kQuote; }

}  // namespace

const char* AnalysisLabel(int n) {
  if (n < 1 || n > kAnalysisLabelCount) return "";
  return kLabels[n - 1];
}

const Bytes& PTRecord() { return Analysis().PTRecord; }

Bytes ReadNoteRecord(platform::RecordFile& file, std::int32_t before) {
  Bytes record;
  bool after_cr = false;
  ReadLoop(file, static_cast<long long>(before) + 1, [&](std::uint8_t, std::string_view token, long long) {
    Bytes t(token);
    if (t == "?" && after_cr) t = Bytes(1, kTopicRefMark);
    after_cr = t == "\r";
    if (t == "@") return false;
    record += t;
    return true;
  });
  return record;
}

void LoadPTCau(int r) {
  Globals& g = G();
  ShowMsg(kLoading, 0);
  AnalysisVars& v = Analysis();
  platform::FileTable& files = platform::Runtime::Get().files();
  const std::int32_t p = files.At(kFilePtVt).GetLong(r);
  v.PTRecord = ReadNoteRecord(files.At(kFilePtV), p);
  g.ExplText = v.PTRecord;
  if (v.PTRecord.size() > 1) ExpandTopicRefs();
  v.PTRecord = g.ExplText;
  RangePTCau();
  FillPTCau5();
  g.AnswerWordCount = 0;
  HideMsg();
}

std::vector<SegmentRange> CutSegments(const Bytes& bar, std::int32_t first_pos) {
  std::vector<SegmentRange> segments;
  std::int32_t s = first_pos - 2;
  const auto n = static_cast<std::int32_t>(bar.size());
  for (std::int32_t i = std::max(first_pos, 1); i <= n; ++i) {
    if (bar[static_cast<std::size_t>(i - 1)] != kBar) continue;
    // The table holds 1000 segments; a longer lesson is analysed that far.
    if (segments.size() >= static_cast<std::size_t>(kBlankCapacity)) break;
    segments.push_back({s, i});
    s = i + 1;
  }
  return segments;
}

void RangePTCau() {
  Globals& g = G();
  const std::vector<SegmentRange> segments = CutSegments(g.PTBarText, g.PTFirstPos);
  g.BlankCount = static_cast<std::int32_t>(segments.size());
  for (std::size_t k = 1; k <= segments.size(); ++k) {
    BlankRec& b = g.Blanks[k];
    b.Start = segments[k - 1].Start;
    b.End = segments[k - 1].End;
    b.Text.clear();
  }
}

std::vector<Bytes> SplitNotes(const Bytes& record) {
  std::vector<Bytes> notes;
  int line = 1;
  int label = 0;
  Bytes note;
  const auto keep = [&] {
    // Notes beyond the table's 1000 slots have no segment.
    if (notes.size() < static_cast<std::size_t>(kBlankCapacity)) notes.push_back(note);
    note.clear();
  };
  // The record's first character is never shown.
  for (std::size_t i = 1; i < record.size(); ++i) {
    const char c = record[i];
    Bytes ch(1, c);
    if (c == kBar) {
      ++label;
      ch = AnalysisLabel(label);
      if (label == kAnalysisLabelCount) label = 0;
    }
    if (c == kNoteEnd) {
      label = 0;
      line = 1;
      keep();
    }
    if (c == kCR) ++line;
    if (line > 1) note += ch;
  }
  keep();
  return notes;
}

void FillPTCau5() {
  Globals& g = G();
  const std::vector<Bytes> notes = SplitNotes(Analysis().PTRecord);
  for (std::size_t k = 1; k <= notes.size(); ++k) g.Blanks[k].Text = notes[k - 1];
}

void ClickPTCau(platform::RichTextBox& pane) {
  Globals& g = G();
  pane.SetSelLength(0);
  const std::int32_t s = pane.SelStart();
  // The title and the start of the text cannot be analysed.
  if (s <= g.PTFirstPos) return;
  const std::int32_t pos = s + 1;
  // Past the end of the text there is nothing to analyse.
  if (pos > static_cast<std::int32_t>(g.PTBarText.size())) return;
  const char c = BarAt(pos);
  if (c == kTab || c == kCR || c == ' ') return;
  g.AnswersShown = true;
  ChonDoanPT(pane);
  HoverBlank(pos, pane);
}

void ChonDoanPT(platform::RichTextBox& pane) {
  Globals& g = G();
  const std::int32_t c0 = pane.SelStart();
  std::int32_t p = c0 + 1;
  if (p > 1) {
    while (p > 1 && BarAt(p - 1) != kBar && BarAt(p - 1) != kTab) --p;
  }
  if (p == 1) p = 2;
  Bytes seg;
  for (std::int32_t i = p; i <= static_cast<std::int32_t>(g.PTBarText.size()) && BarAt(i) != kBar; ++i)
    seg += BarAt(i);
  seg = platform::Trim(seg);
  if (seg.empty()) return;
  std::int32_t start = p - 1;
  // The closing punctuation (twice at most) and an opening quote are not
  // part of the segment; a segment made only of them highlights nothing.
  for (int drop = 0; drop < 2 && !seg.empty(); ++drop)
    if (IsDroppedAtEnd(seg.back())) seg.pop_back();
  if (!seg.empty() && seg.front() == kQuote) {
    seg.erase(0, 1);
    ++start;
  }
  if (seg.empty()) return;
  pane.SetSelStart(start);
  pane.SetSelLength(static_cast<int>(seg.size()));
  const Bytes selected = pane.SelText();
  if (selected.empty()) return;
  g.HighlightColor = pane.SelColor();
  g.HighlightedText = selected;
  pane.SetSelColor(kBlue);
  pane.SetSelLength(0);
  pane.SetSelStart(c0);
  g.HighlightPos = start;
}

}  // namespace lumeran
