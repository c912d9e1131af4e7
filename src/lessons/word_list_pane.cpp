#include "lessons/word_list_pane.h"

#include "core/program.h"
#include "core/word_lookup.h"
#include "lessons/word_list.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

constexpr Color kListColor = 0x750000;

}  // namespace

void ShowChosenWords() {
  Globals& g = G();
  platform::RichTextBox& rchon = E().Rchon;
  Bytes text;
  for (std::int32_t i = 1; i <= g.ChosenCount; ++i) text += platform::Str(i) + "\t\t" + ChosenWord(i) + "\r";
  g.ItemText = text;
  rchon.SetText("");
  rchon.SetFontSize(g.BaseFontSize);
  rchon.SetSelFontSize(g.BaseFontSize);
  rchon.SetSelBold(g.ButtonFontSize == 13);
  rchon.SetSelColor(kListColor);
  rchon.SetSelText(text);
  rchon.SetSelStart(0);
}

void ClickChosenList() {
  Globals& g = G();
  platform::RichTextBox& rchon = E().Rchon;
  HideRHD();
  g.LookupResult.clear();
  g.FromDictionary = false;
  rchon.SetSelStart(g.CaretPos);
  SelectChosenLine();
  LookupWord();
  if (rchon.SelLength() == 0) SelectChosenLine();
}

void PickChosenEntry() {
  Globals& g = G();
  g.ShowSentence = true;
  ReadContextSentence();
  LookupWord();
  // A sentence that reads as nothing (a position the lessons do not hold)
  // shows nothing; the double click is over all the same, so that the next
  // click looks its word up and a drag can delete.
  g.ShowSentence = false;
  g.DblClickFlag = false;
}

}  // namespace lumeran
