/*
 * Decides whether a clicked word is looked up, searches the dictionary for it and for shorter
 * forms of it, and takes the pop-up RHD down again. LookupWord filters CurWord through
 * IsEnglishWord. It then drives FollowLookupSteps with a callback that runs FindWord and tests
 * LookupResult, and passes "form~entry" to ShowRHD. LookupTyped builds the same kind of text for
 * an entry loaded by LoadEntryAt. Both read and clear the shared globals CurWord and LookupResult.
 * HideRHD stops speech, hides the pop-up and calls RestoreFocus, which picks the first visible
 * working pane in a fixed order and puts its caret back from a saved position.
 */
#include "core/word_lookup.h"

#include <string_view>

#include "core/dictionaries.h"
#include "core/popup.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/wave_playback.h"
#include "exercises/question_pane.h"
#include "lessons/structure_topics.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/speech.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

// Plain-ASCII Vietnamese syllables that pass the character test but must not
// be looked up, in the order they are compared.
constexpr std::string_view kSyllables[] = {
    "cho", "theo", "khai", "ty", "con", "trong", "khi", "xong", "tuy", "ninh", "sinh", "ra", "mang", "trang",
    "mua", "cung", "trung", "xung", "phong", "treo", "cong", "va", "ta", "chung", "xen", "sai", "mai", "phai",
    "tai", "trai", "hai", "ba", "quan", "anh", "em", "lai", "khinh", "xinh", "kinh", "minh", "vinh", "tinh",
    "binh", "dinh", "linh", "qui", "quy", "suy", "duy", "banh", "tranh", "danh", "quanh", "quang", "hoang",
    "bang", "gian", "gia", "xanh", "thi", "tra", "sao", "thanh", "sanh", "thu", "tu", "khu", "ru", "khung",
    "cam", "bao", "trao", "cao", "mao", "khao", "phao", "xao", "giao", "hao", "rao", "dung", "nung", "phung",
    "phi", "chi", "ghi", "nghi", "nghe", "nga", "nay", "xay", "khay", "tay", "vay", "nhai", "nhu", "xu",
    "phu", "lui", "chui", "xui", "khui", "mong", "rong", "vong", "chia", "kia", "xin", "lao", "dao", "nao",
    "reo", "khoan", "di", "ca", "leo", "keo", "xoay", "khan", "nan", "hoa", "qua", "ma", "pha", "xa", "doanh",
    "tri", "ly", "vi", "nhau", "mau", "sau", "thao", "xe", "coi", "noi", "soi", "hy", "lanh", "kho", "ai",
    "gai", "cai", "che", "ghe", "khe", "lo", "xo", "si", "chai", "lu", "oan", "toan", "lan", "lon", "phe",
    "dang", "tang", "phang", "vang", "vung", "bung", "thung", "tro", "chen", "ghen", "len", "moi", "roi",
    "ngoi", "thinh", "chinh", "ngu", "nguy", "khoang", "loang", "xoang", "ngoan", "khen", "sen", "tham",
    "giam", "y", "u", "e", "nhung", "kim", "phim", "ghim", "tim", "xua", "thua", "khuya", "chua", "khua",
    "vua", "bi", "ngay", "gom", "nom", "bom", "khoa", "thoa", "loa", "xoa", "tha", "toa", "bu", "truy", "kem",
    "xem", "lem", "nem", "tem", "du", "hi", "nam", "thai", "ro", "thiu", "neo", "thang", "ngang", "gan",
    "bon", "boong", "canh", "nhanh", "manh", "ranh", "phanh", "tanh", "khanh", "chanh", "nanh", "bong",
    "thoi", "quen", "hoen", "khoen", "da", "dai", "quai", "cay", "hoan", "su", "cau", "cha", "khuynh", "sa",
    "tung", "thay", "chu", "san", "giai", "uy",
};
// Every call to IsEnglishWord compares against each syllable in turn, so the count is pinned here
// and must change with the list.
static_assert(std::size(kSyllables) == 256);

bool EndsWith(const Bytes& s, std::string_view end) {
  return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

}  // namespace

bool IsEnglishWord(const Bytes& w) {
  const Bytes lower = platform::LCase(w);
  // The syllable test uses the lower-cased text, so "Cho" or "CHO" is rejected too; the character
  // test below uses the text as given.
  for (std::string_view syllable : kSyllables)
    if (lower == syllable) return false;
  if (w.empty()) return false;
  for (const char ch : w) {
    const auto c = static_cast<unsigned char>(ch);
    // Digits and every byte above 127 fail, so accented text is never taken as English.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == '\'' || c == '.' ||
                    c == ' ' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Bytes BaseForm(Bytes word) {
  word = platform::LCase(word);
  struct Rule {
    std::string_view ending, replacement;
  };
  // The rules run in this order, each on the result of the one before: "studies" becomes "study"
  // and "making" becomes "make" ("mak" plus "e"); a word of 3 characters or fewer is only
  // lower-cased.
  static constexpr Rule kRules[] = {{"ies", "y"}, {"ing", "e"}, {"ied", "y"}};
  for (const Rule& r : kRules) {
    if (word.size() > 3 && EndsWith(word, r.ending))
      word.replace(word.size() - r.ending.size(), r.ending.size(), r.replacement);
  }
  return word;
}

LookupFind FollowLookupSteps(const Bytes& word, const std::function<bool(const Bytes&)>& found) {
  // Trace for "cats": found gets "cats", its base form "cats" again, then "cats", "cat" and "ca",
  // and the search stops after "ca" fails; a one-character word is tried three times.
  if (found(word)) return {LookupStep::kExact, word};
  const Bytes base = BaseForm(word);
  if (found(base)) return {LookupStep::kBaseForm, base};
  // Ever shorter prefixes, down to two characters (a one-character word is
  // searched once more, as it is).
  Bytes w = word;
  for (;;) {
    if (found(w)) return {LookupStep::kPrefix, w};
    if (w.size() <= 1) break;
    w.pop_back();
    if (w.size() <= 1) break;
  }
  // No form matched: step kNone and an empty form, which LookupWord treats as nothing to show.
  return {};
}

void LookupWord() {
  Globals& g = G();
  g.WordFound = true;
  // Neither a clicked word nor a prepared text: nothing to do, and DblClickFlag is left as it is.
  if (g.CurWord.empty() && g.LookupResult.empty()) return;
  Bytes shown;
  // A prepared LookupResult wins over the dictionary: while one is present, CurWord is not
  // searched even if it is English.
  if (IsEnglishWord(g.CurWord) && g.LookupResult.empty()) {
    // Without the main dictionary's files nothing can be found: the learner
    // is told which one is missing, and nothing is shown.
    if (!DictionaryFilesReady({"data.mtd", "data.avt"})) {
      g.DblClickFlag = false;
      return;
    }
    g.LookupText.clear();
    g.PrevWord = g.CurWord;
    const Bytes clicked = g.CurWord;
    // The callback judges success by whether LookupResult is non-empty after FindWord, so an empty
    // result moves on to the next form.
    const LookupFind find = FollowLookupSteps(clicked, [&g](const Bytes& w) {
      FindWord(w, true);
      return !g.LookupResult.empty();
    });
    if (find.step != LookupStep::kNone) {
      // CurWord becomes the form that matched, so a click on "studies" found as "study" shows
      // "study~" followed by its entry.
      g.CurWord = find.form;
      shown = g.CurWord + "~" + g.LookupResult;
    }
    g.LookupResult.clear();
  } else {
    shown = g.LookupResult;
  }
  // WordFound was set at entry; the pop-up appears only if it still holds after the search.
  if (!shown.empty() && g.WordFound) ShowRHD(shown);
  g.DblClickFlag = false;
}

void LookupTyped() {
  Globals& g = G();
  Bytes shown;
  if (g.LookupResult.empty()) {
    g.LookupText.clear();
    LoadEntryAt();
    if (!g.LookupResult.empty()) shown = g.CurWord + "~" + g.LookupResult;
    g.LookupResult.clear();
  }
  if (!shown.empty()) ShowRHD(shown);
  g.DblClickFlag = false;
}

void StopSpeech() {
  Program::Current().speech().StopSpeaking();
  if (IsWavePlaying() && G().WaveOpen) StopWave();
}

void HideRHD() {
  StopSpeech();
  FormE& e = E();
  if (!e.RHD.Visible()) return;
  Globals& g = G();
  // A sentence box changed the background.
  e.RHD.SetBackColor(g.PaneBackColor);
  e.Rnen.SetVisible(false);
  // An expanded pop-up also drops CurWord, so a later LookupWord without a new click finds nothing
  // to search.
  if (g.RhdExpanded) {
    g.RhdExpanded = false;
    g.CurWord.clear();
  }
  e.RHD.SetVisible(false);
  RestoreFocus();
}

void RestoreFocus() {
  FormE& e = E();
  Globals& g = G();
  RichTextBox* pane = nullptr;
  // The first visible pane in this chain wins, so a pane further down is reached only when every
  // pane above it is hidden; the checks on RVP2 and R2 keep an index pane from taking the focus
  // from the topic or list opened over it.
  if (e.Rviet.Visible()) {
    pane = &e.Rviet;
    pane->SetSelStart(g.DictPos);
    // The dictation pane also resets the look-up state: CurWord goes back to the expected text and
    // LookupText to a non-empty marker.
    g.CurWord = g.ExpectedText;
    g.LookupResult.clear();
    g.LookupText = "x";
  } else if (e.Rxep.Visible()) {
    pane = &e.Rxep;
    pane->SetSelStart(g.CaretPos);
  } else if (e.RHDBT.Visible()) {
    pane = &e.RHDBT;
    pane->SetSelStart(g.CaretPos);
  } else if (e.RDT.Visible()) {
    pane = &e.RDT;
    pane->SetSelStart(g.CaretPos);
  } else if ((e.RABCD.Visible() || e.Rsai.Visible()) && !e.RVP2.Visible()) {
    // The multiple-choice and find-the-error questions keep their caret
    // (nothing saved it), but take the focus back: without it Esc would
    // find no pane to leave the exercise from. A topic opened over the
    // question keeps it instead.
    pane = e.RABCD.Visible() ? &e.RABCD : &e.Rsai;
  } else if (e.Rchon.Visible()) {
    pane = &e.Rchon;
    pane->SetSelStart(g.CaretPos);
    SelectChosenLine();
  } else if (e.RVP1.Visible() && !e.RVP2.Visible()) {
    pane = &e.RVP1;
    pane->SetSelStart(g.IndexCaretPos);
    LocateVanPhamEntry();
  } else if (e.RVP2.Visible()) {
    pane = &e.RVP2;
    pane->SetSelStart(g.CaretPos);
  } else if (e.RN2.Visible()) {
    pane = &e.RN2;
    // A selection already made in this pane is kept; the saved caret is put back only when nothing
    // is selected.
    if (pane->SelLength() == 0) pane->SetSelStart(g.CaretPos);
  } else if (e.R1.Visible() && !e.R2.Visible()) {
    pane = &e.R1;
    pane->SetSelStart(g.IndexCaretPos);
    SelectListLine(e.R1);
  } else if (e.R2.Visible()) {
    pane = &e.R2;
    if (pane->SelLength() == 0) pane->SetSelStart(g.CaretPos);
  }
  if (!pane) return;
  try {
    pane->SetFocus();
  } catch (const platform::PlatformError&) {
    // A pane that is shown but cannot take the focus keeps the focus where it is.
  }
}

void CloseRTD() {
  E().RTD.SetVisible(false);
  RestoreCaption();
  // RestoreFocus is skipped while FromDictionary is set.
  if (!G().FromDictionary) RestoreFocus();
}

}  // namespace lumeran
