#include "lessons/structure_topics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kBodyColor = 0x750000;
constexpr Color kHeadingColor = 0x393971;
constexpr Color kRed = 255;
constexpr Color kBlue = 0xFF0000;
constexpr char kCR = '\r';
constexpr int kAnalysisSection = 5;
// The first characters of the index always choose topic 1.
constexpr int kFirstLineReach = 8;

platform::RecordFile& OpenFile(int number) { return platform::Runtime::Get().files().At(number); }

int ClampCaret(long long caret, const platform::RichTextBox& pane) {
  return static_cast<int>(std::clamp<long long>(caret, 0, pane.Length()));
}

void TryFocus(platform::RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden pane keeps the focus where it is.
  }
}

// Writes `text` at the caret in colour `c`.
void Insert(platform::RichTextBox& pane, const Bytes& text, Color c) {
  if (text.empty()) return;
  pane.SetSelColor(c);
  pane.SetSelText(text);
}

}  // namespace

VanPhamTables& VanPham() { return ModuleVars<VanPhamTables>(); }

void LoadVanPham() {
  const Globals& g = G();
  platform::RichTextBox& rvp1 = E().RVP1;
  ReadVanPhamOffsets();
  rvp1.SetFontSize(g.BaseFontSize);
  if (g.ButtonFontSize == 13) rvp1.SetFontSize(rvp1.FontSize() - 5);
  BuildVanPhamIndex();
}

void ReadVanPhamOffsets() {
  VanPhamTables& vp = VanPham();
  platform::RecordFile& index = OpenFile(kFileVpVt);
  for (int t = 1; t <= kTopicCount; ++t) vp.VPOffset[static_cast<std::size_t>(t)] = index.GetLong(t);
}

namespace {
// A topic's title is one line of the index, under 50 bytes in the store. A
// damaged store whose titles lost their CR would otherwise run each of the
// 40 lines on to a CR far away or the end of the file, and the index pane
// would take its time laying out forty copies of the store. A title ends at
// its CR, at the end of its topic ("@"), or after this many bytes.
constexpr long long kMaxTitleBytes = 255;
constexpr double kHalfInchTwips = 720;

// Readies the emptied index pane for its lines: the list panes' margin, and
// tab stops whose first lies past the widest number a line can have
// (" 357."), so that the two tabs after every number take its title to the
// same column (with half-inch stops a number wider than the first stop
// pushed its title one stop further right than the others). A title too
// long for its line goes on under its own first word.
void PrepareIndexPane(platform::RichTextBox& rvp1, bool bold) {
  SetListIndent(rvp1);
  const Bytes widest = platform::Str(kTopicCount) + ". ";
  const double number = platform::TextWidthInFont(rvp1.FontName(), rvp1.FontSize(), bold, widest);
  const double stop = std::max(kHalfInchTwips, std::ceil(number));
  rvp1.SetTabWidth(stop);
  rvp1.SetSelHangingIndent(2 * stop);
}
}  // namespace

void BuildVanPhamIndex() {
  Globals& g = G();
  VanPhamTables& vp = VanPham();
  ListTables& lists = Lists();
  lists.ListText.clear();
  lists.HeadingCount = 0;
  platform::RecordFile& text = OpenFile(kFileVpN);
  long long k = 0;
  Bytes title;
  for (int t = 1; t <= kTopicCount; ++t) {
    const auto slot = static_cast<std::size_t>(t);
    vp.VPFlag[slot] = kTopicPlain;
    ++k;
    Bytes prefix = platform::Str(k) + "\t\t";
    const Bytes markable_prefix = platform::Str(k) + ".\t\t";
    title.clear();
    long fragment = 0;
    bool ended = false;
    const long long start = static_cast<long long>(vp.VPOffset[slot]) + 1;
    ReadLoop(text, start,
             [&](std::uint8_t b, std::string_view token, long long pos) {
               if (b == '@' || pos - start >= kMaxTitleBytes) return false;
               ++fragment;
               if (fragment == 1 && token == ".") {
                 prefix = markable_prefix;
                 vp.VPFlag[slot] = kTopicMarkable;
                 return true;
               }
               // Only the first "*" of a title counts: the prefix is gone then.
               if (token == "*" && !prefix.empty()) {
                 --k;
                 prefix.clear();
                 // The heading table grows: an index of more headings than
                 // its first slots still opens, every heading in its place.
                 ++lists.HeadingCount;
                 if (lists.HeadingPos.size() <= static_cast<std::size_t>(lists.HeadingCount))
                   lists.HeadingPos.resize(static_cast<std::size_t>(lists.HeadingCount) + 1);
                 lists.HeadingPos[static_cast<std::size_t>(lists.HeadingCount)] =
                     static_cast<std::int32_t>(lists.ListText.size());
               }
               title += token;
               if (b == kCR) {
                 ended = true;
                 return false;
               }
               return true;
             });
    // A title cut off by the end of the store (or its topic, or the limit)
    // still makes one index line.
    if (!ended) title += kCR;
    lists.ListText += prefix;
    lists.ListText += title;
    vp.VPTitle[slot] = title.substr(0, title.size() - 1);
    lists.ItemEnd[slot] = static_cast<std::int32_t>(lists.ListText.size());
  }
  if (g.CurSection == kAnalysisSection) return;

  // The pane is emptied before it takes the new text, so that every opening
  // shows the index in the pane's own font, whatever the last one left at
  // its start.
  platform::RichTextBox& rvp1 = E().RVP1;
  rvp1.SetText("");
  PrepareIndexPane(rvp1, g.ButtonFontSize == 13);
  rvp1.SetSelColor(kBodyColor);
  if (g.ButtonFontSize == 13) rvp1.SetSelBold(true);
  rvp1.SetSelText(lists.ListText);
  rvp1.SetSelStart(0);
  FormatVanPhamHeadings();
}

void FormatVanPhamHeadings() {
  const ListTables& lists = Lists();
  platform::RichTextBox& rvp1 = E().RVP1;
  rvp1.SetSelStart(0);
  const double size = rvp1.FontSize();
  const std::optional<Color> c0 = rvp1.SelColor();
  for (int j = 1; j <= lists.HeadingCount; ++j) {
    rvp1.SetSelStart(ClampCaret(lists.HeadingPos[static_cast<std::size_t>(j)], rvp1));
    rvp1.Span("\r", true, true);
    rvp1.SetSelLength(rvp1.SelLength() + 1);
    rvp1.SetSelColor(kHeadingColor);
    rvp1.SetSelFontSize(size + 3);
    rvp1.SetSelBold(true);
  }
  rvp1.SetSelStart(0);
  if (c0) rvp1.SetSelColor(*c0);
}

void ShowVanPhamLesson(int n) {
  Globals& g = G();
  const VanPhamTables& vp = VanPham();
  // Only topics 1 to 357 exist.
  if (n < 1 || n > kTopicCount) return;
  const std::int32_t offset = vp.VPOffset[static_cast<std::size_t>(n)];
  g.ItemText = "_" + ReadCodedText(OpenFile(kFileVpN), static_cast<long long>(offset) + 1, "@", false);

  platform::RichTextBox& rvp2 = E().RVP2;
  rvp2.SetText("");
  rvp2.SetFontName("x1");
  rvp2.SetSelFontName("x1");
  SetListIndent(rvp2);
  rvp2.SetSelColor(kBodyColor);
  rvp2.SetSelFontSize(g.BaseFontSize);
  RenderVanPhamLesson(g.ItemText);

  // The word routines look at ItemText for what stands before the caret, so
  // it holds the topic as the pane shows it, not as stored with its marks.
  // A topic's lines begin with their first word (a lesson's begin with a
  // sentence marker and a Tab, which a click just after a line end steps
  // over), so its line ends are read as the word breaks they are.
  g.ItemText = rvp2.Text();
  std::replace(g.ItemText.begin(), g.ItemText.end(), kCR, ' ');
}

void RenderVanPhamLesson(const Bytes& text) {
  const Globals& g = G();
  platform::RichTextBox& rvp2 = E().RVP2;
  // Runs of one colour are written at once; the colour rules are applied
  // character by character as the marks dictate.
  Color colour = rvp2.SelColor().value_or(kBodyColor);
  Bytes run;
  auto set_colour = [&](Color c) {
    if (c == colour) return;
    Insert(rvp2, run, colour);
    run.clear();
    colour = c;
  };
  bool blue_run = false, blue_line = false;
  // The character written last; none (-1) after a mark or a dropped blank.
  int prev = -1;
  const std::size_t length = text.size();
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    bool keep = true;
    if (c == '`') {
      keep = false;
      set_colour(kRed);
    } else if (c == '~') {
      keep = false;
      set_colour(kBlue);
      blue_run = true;
    } else if (c == '&') {
      if (prev == kCR) {
        keep = false;
        set_colour(kBlue);
        blue_line = true;
      }
    } else if (c == kCR) {
      set_colour(kBodyColor);
      blue_run = blue_line = false;
    } else if (c == ' ' || c == ',' || c == '.' || c == ':') {
      if (!blue_run && !blue_line) set_colour(kBodyColor);
    }
    if (keep && c == ' ' && (prev == ' ' || prev == '(' || (i + 1 < length && text[i + 1] == ')'))) keep = false;
    if (keep) {
      run += c;
      prev = static_cast<unsigned char>(c);
    } else {
      prev = -1;
    }
  }
  Insert(rvp2, run, colour);

  // The "_" the text was read behind, and the "." of a markable title.
  auto delete_first = [&rvp2] {
    rvp2.SetSelStart(0);
    rvp2.SetSelLength(1);
    rvp2.SetSelText("");
  };
  delete_first();
  if (length >= 2 && text[1] == '.') delete_first();

  // The title line, its CR included. The centring is set before the
  // selection takes in the CR: a selection that ends at the start of the
  // body would centre the body's first paragraph as well.
  const Bytes shown = rvp2.Text();
  const std::size_t cr = shown.find(kCR);
  rvp2.SetSelStart(0);
  rvp2.SetSelLength(cr == Bytes::npos ? rvp2.Length() : static_cast<int>(cr));
  rvp2.SetSelAlignment(2);
  rvp2.SetSelLength(cr == Bytes::npos ? rvp2.Length() : static_cast<int>(cr) + 1);
  rvp2.SetSelBold(true);
  rvp2.SetSelFontSize(g.BaseFontSize + 3);
  rvp2.SetSelColor(kHeadingColor);

  rvp2.SetSelStart(rvp2.Length());
  rvp2.SetSelText("\r");
  rvp2.SetSelStart(0);
}

void LocateVanPhamEntry() {
  Globals& g = G();
  VanPhamTables& vp = VanPham();
  const ListTables& lists = Lists();
  const Bytes& text = lists.ListText;
  platform::RichTextBox& rvp1 = E().RVP1;
  if (rvp1.SelStart() == rvp1.Length()) rvp1.SetSelStart(std::max(0, rvp1.SelStart() - 2));
  if (rvp1.SelStart() <= kFirstLineReach) {
    g.CurItem = 1;
    rvp1.SetSelStart(0);
    rvp1.SetSelLength(kFirstLineReach);
    return;
  }
  // The CR before the caret: the line starts after it, and the selection
  // from its second character (the number, past the leading blank).
  const long long caret = rvp1.SelStart();
  for (long long p = std::min<long long>(caret, static_cast<long long>(text.size())); p >= 1; --p) {
    if (text[static_cast<std::size_t>(p - 1)] != kCR) continue;
    vp.VPLineStart = static_cast<std::int32_t>(p + 1);
    rvp1.SetSelStart(ClampCaret(p + 1, rvp1));
    break;
  }
  // Through the CR that ends the line.
  for (long long q = std::max<long long>(1, rvp1.SelStart()); q <= static_cast<long long>(text.size()); ++q) {
    if (text[static_cast<std::size_t>(q - 1)] != kCR) continue;
    rvp1.SetSelLength(static_cast<int>(std::max<long long>(0, q - vp.VPLineStart)));
    break;
  }
  const int at = rvp1.SelStart();
  for (int t = 1; t <= kTopicCount; ++t) {
    if (at < lists.ItemEnd[static_cast<std::size_t>(t)]) {
      g.CurItem = t;
      break;
    }
  }
}

bool AnyVanPhamMarked() {
  Globals& g = G();
  const VanPhamTables& vp = VanPham();
  g.RightClickPending = false;
  for (int t = 1; t <= kTopicCount; ++t)
    if (vp.VPFlag[static_cast<std::size_t>(t)] == kTopicMarked) g.RightClickPending = true;
  return g.RightClickPending;
}

void ClearVanPhamMarks() {
  Globals& g = G();
  VanPhamTables& vp = VanPham();
  for (int t = 1; t <= kTopicCount; ++t) {
    std::uint8_t& flag = vp.VPFlag[static_cast<std::size_t>(t)];
    if (flag != kTopicMarked) continue;
    flag = kTopicMarkable;
    g.RightClickPending = true;
  }
  if (!g.RightClickPending) return;
  // The index as the section opened it: the marked lines lose their colour.
  platform::RichTextBox& rvp1 = E().RVP1;
  rvp1.SetText("");
  PrepareIndexPane(rvp1, g.ButtonFontSize == 13);
  rvp1.SetSelColor(kBodyColor);
  if (g.ButtonFontSize == 13) rvp1.SetSelBold(true);
  rvp1.SetSelText(g.VanPhamIndexText);
  FormatVanPhamHeadings();
  rvp1.SetSelStart(ClampCaret(g.IndexCaretPos, rvp1));
  g.RightClickPending = false;
  TryFocus(rvp1);
}

}  // namespace lumeran
