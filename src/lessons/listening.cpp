#include "lessons/listening.h"

#include <algorithm>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/text_at_caret.h"
#include "exercises/question_pane.h"
#include "exercises/question_store.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kBodyColor = 0x750000;
constexpr Color kBlue = 0xFF0000;
constexpr Color kWhite = 0xFFFFFF;
constexpr char kCR = '\r';
constexpr int kListeningSection = 4;
// The template's characters that the list pane colours blue: the four
// choice groups and the closing line breaks.
constexpr int kTemplateBlueStart = 40;
constexpr int kTemplateBlueLength = 17;

bool IsUnitSection(int section) { return section > 9 && section < 19; }

void TryFocus(platform::Control& c) {
  try {
    c.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden control keeps the focus where it is.
  }
}

// The number n as a list line shows it: a Tab, the word, n with its
// leading blank and a CR.
Bytes ListLine(const char* word, int n) { return "\t" + Bytes(word) + platform::Str(n) + kCR; }

// Writes the list lines of ListText into RN1 and records where each ends.
void ShowListLines(int lines, const char* word) {
  const Globals& g = G();
  ListTables& t = Lists();
  t.ListText.clear();
  t.HeadingCount = 0;
  for (int i = 1; i <= lines; ++i) {
    t.ListText += ListLine(word, i);
    if (static_cast<std::size_t>(i) < t.ItemEnd.size())
      t.ItemEnd[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(t.ListText.size());
  }
  platform::RichTextBox& rn1 = E().RN1;
  rn1.SetText("");
  rn1.SetSelBold(g.ButtonFontSize == 13);
  rn1.SetSelColor(kBodyColor);
  rn1.SetSelProtected(true);
  SetListIndent(rn1);
  rn1.SetSelText(t.ListText);
  rn1.SetSelStart(0);
}

}  // namespace

ListeningStore& Listening() { return ModuleVars<ListeningStore>(); }

ListenItemRec ParseListeningHeader(const Bytes& header) {
  ListenItemRec r;
  const std::vector<Bytes> fields = platform::Split(header, ' ');
  const std::int32_t lesson = fields.empty() ? 0 : DigitsToNumber(fields[0]);
  const std::int32_t segment = fields.size() < 2 ? 0 : DigitsToNumber(fields[1]);
  r.Lesson = lesson <= 255 ? static_cast<std::uint8_t>(lesson) : 0;
  r.Segment = segment <= 32767 ? static_cast<std::int16_t>(segment) : 0;
  return r;
}

std::vector<Bytes> SplitListeningBody(const Bytes& body) {
  std::vector<Bytes> parts = platform::Split(body, '_');
  if (parts.empty()) parts.emplace_back();
  return parts;
}

Bytes ShownChoice(const Bytes& choice, bool last) {
  Bytes s = choice;
  if (!s.empty() && s[0] == '-') s.erase(0, 1);
  s = platform::Trim(s);
  if (!last) s += kCR;
  return s;
}

int ListCaretRecord() {
  const int section = G().CurSection;
  if (section == kListeningSection) return kKcuListeningCaret;
  if (IsUnitSection(section)) return section + 1;
  return 0;
}

void OpenListPane() {
  Globals& g = G();
  FormE& e = E();
  platform::RichTextBox& rchon = e.Rchon;
  // Without the template of the question pane no list opens: a short
  // message names it when it is missing, empty or does not read as a
  // document, and the learner goes on with the rest.
  try {
    rchon.LoadFile(AppFile("\\dataABCD.rtf"));
  } catch (const platform::PlatformError&) {
    ShowMissingFile("dataABCD.rtf");
    return;
  }
  // The section's own store: the listening items, or a unit's questions.
  if (g.CurSection == kListeningSection && !StoreReady({"dataN.vt", "dataN.av"})) return;
  if (IsUnitSection(g.CurSection) && !QuestionStoreReady()) return;
  rchon.SetSelStart(0);
  rchon.SetSelLength(rchon.Length());
  rchon.SetSelBold(true);
  rchon.SetSelFontSize(e.RN2.FontSize());
  rchon.SetSelStart(std::min(kTemplateBlueStart, rchon.Length()));
  rchon.SetSelLength(kTemplateBlueLength);
  rchon.SetSelColor(kBlue);

  if (g.CurSection == kListeningSection) {
    ShowUnitList();
    LoadListeningIndex();
  }
  if (IsUnitSection(g.CurSection)) ShowExerciseList();

  g.FromDictionary = false;
  e.Frame1.SetBackColor(kWhite);
  OpenPane(e.RN1, e.Frame1);
  RestoreListPosition();
}

void ShowUnitList() { ShowListLines(kListenLessons, "Unit "); }

void ShowExerciseList() { ShowListLines(ListLineCount(), "B\xe0i T\xcfp "); }

int ListLineCount() {
  const Globals& g = G();
  if (g.CurSection == kListeningSection) return kListenLessons;
  if (IsUnitSection(g.CurSection))
    return std::max(0, static_cast<int>(platform::IDiv(g.UnitCount, kQuestionsPerExercise)));
  return 0;
}

void LoadListeningIndex() {
  ListeningStore& s = Listening();
  platform::FileTable& files = platform::Runtime::Get().files();
  // A list opened again without being left still has the text file open.
  files.Close(kFileListening);
  files.Close(kFileLoader);
  platform::RecordFile& index = files.Open(kFileLoader, AppFile("\\dataN.vt"), 4, platform::Missing::kReadAsEmpty);
  const platform::RecordFile& text = files.Open(kFileListening, AppFile("\\dataN.av"), 1, platform::Missing::kReadAsEmpty);
  // A record past the end of a short index would read as 0, item 1's header
  // again: it points past the end of the text file instead, where its header
  // reads as nothing and the item belongs to no lesson.
  const long long records = index.LengthBytes() / 4;
  const auto past_end = static_cast<std::int32_t>(std::min<long long>(text.LengthBytes(), INT32_MAX - 1));
  for (int i = 1; i <= kListenItemCount; ++i)
    s.Items[static_cast<std::size_t>(i)].Pos = i <= records ? index.GetLong(i) : past_end;
  files.Close(kFileLoader);
  LoadListeningHeaders();
}

void LoadListeningHeaders() {
  Globals& g = G();
  ListeningStore& s = Listening();
  for (int i = 1; i <= kListenItemCount; ++i) {
    ReadListeningHeader(i);
    ListenItemRec& item = s.Items[static_cast<std::size_t>(i)];
    // A header that the end of the file cuts off is no header: the item
    // belongs to no lesson.
    const ListenItemRec fields = s.HeaderEnded ? ParseListeningHeader(g.ItemText) : ListenItemRec{};
    item.Pos = s.ReadPos;
    item.Lesson = fields.Lesson;
    item.Segment = fields.Segment;
  }
}

void ReadListeningHeader(int i) {
  Globals& g = G();
  ListeningStore& s = Listening();
  FormE& e = E();
  e.waitkd.SetEnabled(true);
  g.ItemText.clear();
  const long long start =
      i >= 1 && i <= kListenItemCount ? static_cast<long long>(s.Items[static_cast<std::size_t>(i)].Pos) : 0;
  platform::FileTable& files = platform::Runtime::Get().files();
  // A store that ends before the terminator leaves the body past its end,
  // where it reads as nothing.
  long long after = std::max(start, 0LL) + 1;
  s.HeaderEnded = false;
  if (files.IsOpen(kFileListening)) {
    platform::RecordFile& text = files.At(kFileListening);
    ReadLoop(text, start + 1, [&](std::uint8_t, std::string_view token, long long pos) {
      if (token == "@" || token == "\r") {
        after = pos + 1;
        s.HeaderEnded = true;
        return false;
      }
      g.ItemText += token;
      return true;
    });
    if (!s.HeaderEnded) after = std::max(after, text.LengthBytes() + 1);
  }
  s.ReadPos = static_cast<std::int32_t>(std::min<long long>(after, INT32_MAX));
  e.waitkd.SetEnabled(false);
}

void SaveListPosition() {
  const int record = ListCaretRecord();
  if (record == 0) return;
  SaveSetting(record, E().RN1.SelStart());
}

void RestoreListPosition() {
  const int record = ListCaretRecord();
  platform::RichTextBox& rn1 = E().RN1;
  const std::int32_t caret = record == 0 ? 0 : ReadSetting(record);
  // A caret saved for a longer list (or a damaged record) goes to the last
  // line: the list never opens on the empty line after it, where nothing
  // opens.
  rn1.SetSelStart(static_cast<int>(std::clamp<std::int32_t>(caret, 0, std::max(0, rn1.Length() - 1))));
  SelectCurrentLine();
}

void ExitListPane() {
  Globals& g = G();
  FormE& e = E();
  RestoreCaption();
  e.R1.SetVisible(false);
  e.R1.SetTop(g.ScreenH);
  ClosePane(e.RN1, e.Frame1);
  g.IndexLoaded = false;
  g.FromDictionary = false;
  TryFocus(e.but4);
  platform::Runtime::Get().files().Close(kFileListening);
}

}  // namespace lumeran
