#include "core/reading_lists.h"

#include <algorithm>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/program.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/runtime.h"

namespace lumeran {

namespace {

constexpr Color kBodyColor = 0x750000;
constexpr Color kHeadingColor = 0x393971;
constexpr Color kGreyed = static_cast<Color>(0x80000003);
constexpr char kCR = '\r';

// The lists' fixed entry counts; only 14 lines of list 1 are shown in the
// analysis section.
constexpr int kReadingEntries = 408;
constexpr int kSpeakingEntries = 2025;
constexpr int kAnalysisLines = 14;
// Heading slots in use before the table wraps back to slot 1.
constexpr int kHeadingWrap = 38;
// A title is a line of the list, some 20 bytes in the stores. A damaged store
// whose title has no CR would otherwise run every line on to the next CR far
// away (or the end of the file): hundreds of lines each as long as the file,
// which the list pane cannot lay out in any time the learner waits. A title
// ends at its CR, at the end of its entry ("@"), or after this many bytes.
constexpr long long kMaxTitleBytes = 255;

int TextFileOf(int list) { return list == 22 ? kFileSpAv : kFileDataAv; }
int IndexFileOf(int list) { return list == 22 ? kFileSpVt : kFileDataVt; }

platform::RecordFile& OpenFile(int number) { return platform::Runtime::Get().files().At(number); }

std::int32_t Slot(const std::vector<std::int32_t>& table, long long i) {
  if (i < 0 || i >= static_cast<long long>(table.size())) return 0;
  return table[static_cast<std::size_t>(i)];
}

// The 1-based index of the first CR of ListText at or after `from`, 0 when
// there is none.
long long CrForward(const Bytes& text, long long from) {
  if (from < 1) from = 1;
  for (long long i = from; i <= static_cast<long long>(text.size()); ++i)
    if (text[static_cast<std::size_t>(i - 1)] == kCR) return i;
  return 0;
}

// The 1-based index of the last CR of ListText at or before `from`, 0 when
// there is none.
long long CrBackward(const Bytes& text, long long from) {
  from = std::min<long long>(from, static_cast<long long>(text.size()));
  for (long long i = from; i >= 1; --i)
    if (text[static_cast<std::size_t>(i - 1)] == kCR) return i;
  return 0;
}

int ClampCaret(long long caret, const platform::RichTextBox& pane) {
  return static_cast<int>(std::clamp<long long>(caret, 0, pane.Length()));
}

}  // namespace

ListTables& Lists() { return ModuleVars<ListTables>(); }

void SetIndexFiles(int n) {
  Globals& g = G();
  g.IndexFileNo = n;
  g.TextFileNo = TextFileOf(n);
  g.ItemCount = kReadingEntries;
  if (g.CurSection == 5) g.ItemCount = kAnalysisLines;
  if (g.CurSection == 7) g.ItemCount = kSpeakingEntries;
}

void EnterReading() {
  Globals& g = G();
  FormE& e = E();
  e.R1.SetVisible(false);
  e.R1.SetTop(g.ScreenH);
  int record = kKcuReadingCaret;
  if (g.IndexFileNo == 22) record = kKcuSpeakingCaret;
  if (g.CurSection == 5) record = kKcuAnalysisCaret;
  g.IndexPosSaved = ReadSetting(record);
  if (!g.IndexLoaded) {
    LoadItemPositions();
    e.R2.SetFontSize(g.BaseFontSize);
    BuildReadingList();
    LoadChosenWords();
    g.IndexLoaded = true;
  }
  e.R1.SetVisible(false);
  e.R1.SetTop(g.ScreenH);
}

void LoadItemPositions() {
  Globals& g = G();
  const int n = g.CurSection == 7 ? kSpeakingEntries : kReadingEntries;
  platform::RecordFile& index = OpenFile(IndexFileOf(g.IndexFileNo));
  for (int r = 1; r <= 2 * n + 1; ++r) g.ItemPos[static_cast<std::size_t>(r)] = index.GetLong(r);
}

void BuildReadingList() {
  Globals& g = G();
  ListTables& t = Lists();
  t.ListText.clear();
  t.HeadingCount = 0;
  if (g.CurSection == 2) return;
  int n = kReadingEntries;
  if (g.CurSection == 7) n = kSpeakingEntries;
  if (g.CurSection == 5) n = kAnalysisLines;

  platform::RecordFile& text = OpenFile(g.TextFileNo);
  t.ListText.reserve(static_cast<std::size_t>(n) * 40);
  Bytes title;
  for (int i = 1; i <= n; ++i) {
    title.clear();
    bool heading = false;
    bool ended = false;
    const long long start = static_cast<long long>(g.ItemPos[static_cast<std::size_t>(i)]) + 1;
    ReadLoop(text, start,
             [&](std::uint8_t b, std::string_view token, long long pos) {
               if (b == '@' || pos - start >= kMaxTitleBytes) return false;
               if (token == "|") {
                 title += ' ';
                 return true;
               }
               // One heading slot per line, however many "*" its title holds.
               if (token == "*" && !heading) {
                 heading = true;
                 ++t.HeadingCount;
                 t.HeadingPos[static_cast<std::size_t>(t.HeadingCount)] = static_cast<std::int32_t>(t.ListText.size());
                 if (t.HeadingCount > kHeadingWrap) t.HeadingCount = 0;
               }
               title += token;
               if (b == kCR) {
                 ended = true;
                 return false;
               }
               return true;
             });
    // A title cut off by the end of the file (or its entry, or the limit)
    // still makes one line.
    if (!ended) title += kCR;
    if (!heading) t.ListText += "\t\t";
    t.ListText += title;
    t.ItemEnd[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(t.ListText.size());
  }

  platform::RichTextBox& r1 = E().R1;
  r1.SetText("");
  if (g.ButtonFontSize == 13) r1.SetFontBold(true);
  r1.SetSelProtected(true);
  SetListIndent(r1);
  r1.SetText(t.ListText);
  r1.SetSelStart(0);
  r1.SetSelLength(r1.Length());
  r1.SetSelColor(kBodyColor);
  r1.SetSelStart(0);
  FormatListHeadings();
}

void FormatListHeadings() {
  const Globals& g = G();
  const ListTables& t = Lists();
  platform::RichTextBox& r1 = E().R1;
  r1.SetSelStart(std::min(3, r1.Length()));
  const double size = r1.FontSize();
  const std::optional<Color> c0 = r1.SelColor();
  for (int h = 1; h <= t.HeadingCount; ++h) {
    r1.SetSelStart(ClampCaret(t.HeadingPos[static_cast<std::size_t>(h)], r1));
    r1.Span("\r", true, true);
    r1.SetSelLength(r1.SelLength() + 1);
    r1.SetSelProtected(false);
    r1.SetSelColor(kHeadingColor);
    r1.SetSelFontSize(size + 3);
    r1.SetSelBold(true);
  }
  if (g.CurSection == 5) {
    r1.SetSelStart(ClampCaret(20, r1));
    r1.SetSelLength(28);
    r1.SetSelColor(kGreyed);
  }
  r1.SetSelStart(0);
  if (c0) r1.SetSelColor(*c0);
}

void SelectListLine(platform::RichTextBox& pane) {
  Globals& g = G();
  const ListTables& t = Lists();
  const Bytes& text = t.ListText;
  if (pane.SelStart() == pane.Length()) pane.SetSelStart(std::max(0, pane.SelStart() - 2));
  if (pane.SelStart() < 1) return;
  // A pane whose text the list tables do not reach (a list built for
  // another pane since, or none) has no line to select.
  if (pane.SelStart() > static_cast<long long>(text.size())) return;
  const std::optional<Color> colour = pane.SelColor();
  if (!colour || *colour == kHeadingColor) return;

  // The line's start: just after the CR before the caret, or the start of
  // the list for its first line; the caret goes to the line's second
  // character (past the first Tab of an entry line).
  const long long j = CrBackward(text, pane.SelStart());
  g.IndexPosSaved = static_cast<std::int32_t>(j + 1);
  pane.SetSelStart(ClampCaret(g.IndexPosSaved, pane));
  // The selection runs through the line's CR, or to the end of a list whose
  // last line has none.
  long long e = CrForward(text, pane.SelStart());
  if (e == 0) e = static_cast<long long>(text.size()) + 1;
  pane.SetSelLength(static_cast<int>(std::max<long long>(0, e - g.IndexPosSaved)));

  const int caret = pane.SelStart();
  const int last = std::min(g.ItemCount, static_cast<int>(t.ItemEnd.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    if (caret < t.ItemEnd[static_cast<std::size_t>(i)]) {
      g.CurItem = i;
      break;
    }
  }
}

void RestoreListSelection() {
  Globals& g = G();
  const Bytes& text = Lists().ListText;
  platform::RichTextBox& r1 = E().R1;
  // A caret saved for a longer list (or a damaged record) stays in range.
  g.IndexPosSaved = ClampCaret(g.IndexPosSaved, r1);
  r1.SetSelStart(g.IndexPosSaved);
  long long first_cr = 0;
  if (g.IndexPosSaved >= 1) {
    SelectListLine(r1);
    // Ten lines below the entry are scrolled into view first.
    long long found = 0;
    for (long long i = std::max<long long>(1, g.IndexPosSaved); i <= static_cast<long long>(text.size()); ++i) {
      if (text[static_cast<std::size_t>(i - 1)] != kCR) continue;
      if (++found == 1) first_cr = i;
      if (found == 11) {
        r1.SetSelStart(ClampCaret(i, r1));
        break;
      }
    }
  }
  r1.SetSelStart(ClampCaret(g.IndexPosSaved, r1));
  if (first_cr > g.IndexPosSaved + 2 && r1.SelBold() != std::optional<bool>(true))
    r1.SetSelLength(static_cast<int>(first_cr - g.IndexPosSaved));
}

void NextHeading(platform::RichTextBox& pane) {
  Globals& g = G();
  const ListTables& t = Lists();
  long long target = pane.SelStart();
  // Without a heading slot (no heading, or a table that has just wrapped)
  // there is nowhere to jump: the caret steps back so that the arrow's own
  // move leaves it where it was.
  if (t.HeadingCount >= 1 && target < Slot(t.HeadingPos, t.HeadingCount) - 1) {
    for (int h = 1; h <= t.HeadingCount; ++h) {
      if (t.HeadingPos[static_cast<std::size_t>(h)] > pane.SelStart()) {
        target = t.HeadingPos[static_cast<std::size_t>(h)];
        break;
      }
    }
    pane.SetSelStart(ClampCaret(static_cast<long long>(t.ListText.size()) - 2, pane));
    pane.SetSelStart(ClampCaret(target, pane));
  } else {
    pane.SetSelStart(ClampCaret(target - 1, pane));
  }
  g.CaretPos = pane.SelStart();
}

void PrevHeading(platform::RichTextBox& pane) {
  Globals& g = G();
  const ListTables& t = Lists();
  if (pane.SelStart() == 0) return;
  pane.SetSelStart(pane.SelStart() - 1);
  long long target = 0;
  for (int h = t.HeadingCount; h >= 1; --h) {
    if (t.HeadingPos[static_cast<std::size_t>(h)] < pane.SelStart()) {
      target = t.HeadingPos[static_cast<std::size_t>(h)] + 1;
      break;
    }
  }
  pane.SetSelStart(ClampCaret(static_cast<long long>(t.ListText.size()) - 2, pane));
  pane.SetSelStart(ClampCaret(target + 1, pane));
  g.CaretPos = pane.SelStart();
}

void SetListIndent(platform::RichTextBox& pane) { pane.SetSelIndent(kListIndentTwips); }

}  // namespace lumeran
