#include "exercises/exercise_engine.h"

#include <algorithm>
#include <utility>

#include "core/lesson_text.h"
#include "core/message_bar.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/text_at_caret.h"
#include "core/word_lookup.h"
#include "exercises/hint_box.h"
#include "exercises/question_header.h"
#include "exercises/question_pane.h"
#include "exercises/question_store.h"
#include "lessons/listening.h"
#include "lessons/structure_topics.h"
#include "lessons/word_order.h"
#include "main_window/form_e.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace lumeran {

namespace {

// Exercises of this many questions or fewer keep their order.
constexpr int kKeptOrderMax = 6;
constexpr int kBlankSlots = 1000;
constexpr char kCR = '\r';
// "Click to see:", put before the first reference expanded in one call.
constexpr const char* kClickToSee = "Nh\xcdp chu\xd6t \xf0\xc7 xem:";

struct EngineVars {
  // The topic pane stands in Frame3 over the pane whose hint opened it,
  // rather than in Frame2 over the topic index.
  bool TopicFromHint = false;
  // How far the hint box and its frame moved to lie under that topic pane
  // (twips, down positive), to be moved back when the topic closes.
  double HintShift = 0;
};

EngineVars& Vars() { return ModuleVars<EngineVars>(); }

void TryFocus(platform::RichTextBox& pane) {
  try {
    pane.SetFocus();
  } catch (const platform::PlatformError&) {
    // A hidden pane cannot take the focus; the exercise goes on without it.
  }
}

platform::Frame& QuestionFrame() { return G().TopicMode ? E().Frame2 : E().Frame1; }

// Appends question q to QList, which grows as far as the marked topics
// reach (a list of fixed size would drop questions without a word).
void AppendQuestion(std::int32_t q) {
  Globals& g = G();
  if (q < 1) return;
  ++g.QCount;
  if (g.QList.size() <= static_cast<std::size_t>(g.QCount)) g.QList.resize(static_cast<std::size_t>(g.QCount) + 1);
  g.QList[static_cast<std::size_t>(g.QCount)] = q;
}

// The backdrop goes with the exercise: hidden, and parked below the screen
// so that it covers neither the unit's list nor the menu, whatever place a
// closed question pane gave it.
void PutBackdropAway() {
  FormE& e = E();
  e.Rnen3.SetVisible(false);
  e.Rnen3.SetTop(G().ScreenH + 100);
}

// The caption a unit exercise leaves behind: its score when it has one, the
// program's title otherwise (never the caption of its last question).
void ShowUnitScoreOrTitle() {
  const Globals& g = G();
  if (g.Score > 0 && g.CurSection >= 10 && g.CurSection <= 18) {
    ShowScore(g.QCount);
  } else {
    RestoreCaption();
  }
}

// The hint box stays open under a topic opened from it (the keys come back
// to it when the topic closes), but a box that stands out of the topic
// pane's place (the central text area), low or high in the window, would
// show around the topic: it and its frame move under that place while the
// topic is on show. They move before the pane opens, so that no paint shows
// them around it.
void TuckHintUnderTopic() {
  const Globals& g = G();
  FormE& e = E();
  platform::RichTextBox& box = e.RHDBT;
  platform::RichTextBox& frame = e.Rnen2;
  Vars().HintShift = 0;
  if (!box.Visible()) return;
  double top = box.Top();
  double bottom = box.Top() + box.Height();
  if (frame.Visible()) {
    top = std::min(top, frame.Top());
    bottom = std::max(bottom, frame.Top() + frame.Height());
  }
  const double area_top = g.TextAreaTop;
  const double area_bottom = area_top + g.TextAreaH;
  double shift = 0;
  if (bottom > area_bottom) shift = area_bottom - bottom;
  if (top + shift < area_top) shift = area_top - top;
  if (shift == 0) return;
  box.SetTop(box.Top() + shift);
  frame.SetTop(frame.Top() + shift);
  Vars().HintShift = shift;
}

// The box and its frame back where the learner saw them.
void UntuckHint() {
  const double shift = std::exchange(Vars().HintShift, 0.0);
  if (shift == 0) return;
  FormE& e = E();
  e.RHDBT.SetTop(e.RHDBT.Top() - shift);
  e.Rnen2.SetTop(e.Rnen2.Top() - shift);
}

}  // namespace

void OpenUnit(int n) {
  Globals& g = G();
  FormE& e = E();
  g.Unit = n;
  e.R1.SetTop(g.ScreenH);
  e.RVP1.SetTop(g.ScreenH);
  LoadVanPham();
  g.UnitCount = (n >= 1 && n <= kUnitGroups) ? g.GroupCount[static_cast<std::size_t>(n)] : 0;
  OpenListPane();
}

void BuildUnitExercise() {
  Globals& g = G();
  const std::int32_t b = g.CurItem;
  // A line past the list (the empty line after its last line) opens nothing.
  if (b < 1 || b > g.UnitCount / kQuestionsPerExercise) return;
  std::int32_t count = kQuestionsPerExercise;
  const std::int32_t rest = g.UnitCount - kQuestionsPerExercise * b;
  if (rest < kQuestionsPerExercise) count = kQuestionsPerExercise + rest;
  std::int32_t base = 0;
  for (int u = 1; u < g.Unit; ++u) base += g.GroupCount[static_cast<std::size_t>(u)];
  g.QCount = 0;
  for (std::int32_t k = 1; k <= count; ++k) AppendQuestion(base + kQuestionsPerExercise * (b - 1) + k);
  if (g.QCount > 0) StartExercise();
}

void BuildTopicExercise() {
  if (!QuestionStoreReady()) return;
  Globals& g = G();
  g.TopicMode = true;
  g.HighlightedText.clear();
  g.QCount = 0;
  const VanPhamTables& vp = VanPham();
  std::int32_t first = FirstQuestionOfGroup(kUnitGroups + 1);
  for (int t = 1; t <= kTopicCount; ++t) {
    const int group = t + kUnitGroups;
    const std::int32_t c = g.GroupCount[static_cast<std::size_t>(group)];
    if (vp.VPFlag[static_cast<std::size_t>(t)] == kTopicMarked) {
      if (c > 0) {
        for (std::int32_t k = 0; k < c; ++k) AppendQuestion(first + k);
      } else {
        AppendQuestion(first);  // the empty group's one record
      }
    }
    first += std::max<std::int32_t>(c, 1);
  }
  if (g.QCount > 0) StartExercise();
}

void StartExercise() {
  Globals& g = G();
  E().Rnen3.SetVisible(true);
  g.HighlightedText.clear();
  g.WordOrderCount = 0;
  if (g.QCount > kKeptOrderMax) ShuffleQuestions();
  g.NavDir = 0;
  g.CodeMask.clear();
  g.BaseWordCount = 0;
  SetAnswersShown(false);
  g.RightClickPending = false;
  g.QPos = 0;
  g.QAnswered.assign(static_cast<std::size_t>(g.QCount) + 1, false);
  ShowQuestion();
}

void ShuffleQuestions() {
  Globals& g = G();
  platform::Runtime& rt = platform::Runtime::Get();
  platform::Random& rnd = rt.random();
  rnd.Randomize(rt.clock().Timer());
  const std::int32_t n = g.QCount;
  for (std::int32_t k = 0; k < 3 * n; ++k) {
    const auto a = static_cast<std::int32_t>(n * rnd.Rnd() + 1);
    const auto b = static_cast<std::int32_t>(n * rnd.Rnd() + 1);
    if (a != b) std::swap(g.QList[static_cast<std::size_t>(a)], g.QList[static_cast<std::size_t>(b)]);
  }
}

void ShowQuestion() {
  Globals& g = G();
  FormE& e = E();
  g.GeneralHint.clear();
  g.ExplText.clear();
  for (int k = 1; k <= kBlankSlots; ++k) g.Blanks[static_cast<std::size_t>(k)].Text.clear();
  SetAnswersShown(false);
  g.RightClickPending = false;
  if (g.QPos > 0) {
    // A question answered while on show scores no more in this run, however
    // often <Back> shows it again.
    if (g.AnswerState != 0 && static_cast<std::size_t>(g.QPos) < g.QAnswered.size())
      g.QAnswered[static_cast<std::size_t>(g.QPos)] = true;
    // A base-word prompt (or a Ctrl look-up) in the message bar belongs to
    // the question put away and goes with it, by whichever way the learner
    // leaves it: the next question's header clears the mark that the bar is
    // in use, and nothing would take the bar down afterwards.
    platform::RichTextBox* going = &e.RDT;
    for (platform::RichTextBox* pane : {&e.RDT, &e.RABCD, &e.Rsai, &e.Rxep}) {
      if (pane->Visible()) {
        going = pane;
        break;
      }
    }
    EndTraTuRDOS(*going);
    g.LookupResult.clear();
    HideRHD();
    if (!g.TopicMode) e.Frame1.SetVisible(false);
    e.Frame2.SetVisible(false);
    e.Frame3.SetVisible(false);
    e.RABCD.SetVisible(false);
    e.Rsai.SetVisible(false);
    e.RDT.SetVisible(false);
    e.Rxep.SetVisible(false);
    g.XTQuestion = false;
  }
  if (g.NavDir == 0) {
    if (g.QPos < g.QCount) {
      ++g.QPos;
    } else {
      g.QPos = 1;
      if (!g.TopicMode) {
        // The end of a unit exercise: back to its list with the score, with
        // nothing of the exercise left over the list.
        PutBackdropAway();
        ExitRDOS(e.RN1);
        ShowUnitScoreOrTitle();
        e.Frame1.SetVisible(true);
        TryFocus(e.RN1);
        SelectCurrentLine();
        return;
      }
    }
  } else if (g.NavDir > 1) {
    g.QPos = g.QPos > 1 ? g.QPos - 1 : g.QCount;
  } else {
    g.NavDir = 3;  // the first <Back> shows the same question afresh
  }
  if (g.QPos < 1 || g.QPos > g.QCount) return;
  const std::int32_t q = g.QList[static_cast<std::size_t>(g.QPos)];
  ReadQuestionText(q);
  ReadExplanation(q);
  ParseQuestionHeader();
  ShowQuestionPane();
  if (g.BaseWordCount > 0) ShowBaseWordPrompt(e.RDT.SelStart());
}

void ShowWordOrderQuestion() {
  Globals& g = G();
  g.XTWordMode = true;
  g.XTQuestion = true;
  g.AnswerState = 0;  // as every question shown; its word line grades it
  g.ItemText = "_" + g.ItemText + "_end.";
  g.ExplText += "_end.";
  MarkSentences();
  g.LessonTrans = platform::Split(g.ExplText, '_');
  g.XTSentIndex = g.SentenceCount;
  NewXepTuQuestion(E().Rxep);
  ++g.WordOrderCount;
}

void ShowQuestionPane() {
  FormE& e = E();
  switch (G().QType) {
    case 1:
      PutPaneInFrame(e.RABCD);
      break;
    case 2:
      PutPaneInFrame(e.Rsai);
      break;
    case 3:
      PutPaneInFrame(e.Rxep);
      break;
    case 4:
    case 5:
      PutPaneInFrame(e.RDT);
      break;
    default:
      break;
  }
}

void PutPaneInFrame(platform::RichTextBox& pane) { OpenPane(pane, QuestionFrame()); }

void HideQuestionPane(platform::RichTextBox& pane) {
  G().HighlightedText.clear();
  platform::RichTextBox& backdrop = E().Rnen3;
  backdrop.SetBackColor(pane.BackColor());
  if (backdrop.Top() != pane.Top()) backdrop.Move(pane.Left(), pane.Top(), pane.Width(), pane.Height());
  pane.SetVisible(false);
  ClosePane(pane, QuestionFrame());
}

void ExitExercise(platform::RichTextBox& pane) {
  Globals& g = G();
  FormE& e = E();
  g.LookupResult.clear();
  HideRHD();
  PutBackdropAway();
  g.XTQuestion = false;
  const bool topic = g.TopicMode;
  if (topic) {
    ClosePane(pane, e.Frame2);
    ClearVanPhamMarks();
    RestoreCaption();
  } else {
    ShowUnitScoreOrTitle();
    ClosePane(pane, e.Frame1);
    e.Frame1.SetVisible(true);
  }
  ResetQuestionState();
  if (topic) {
    TryFocus(e.RVP1);
  } else {
    TryFocus(e.RN1);
    SelectCurrentLine();
  }
}

void ExpandTopicRefs() {
  Globals& g = G();
  const Bytes src = std::move(g.ExplText);
  g.ExplText.clear();
  Bytes prefix = Bytes(kClickToSee) + kCR;
  const VanPhamTables& vp = VanPham();
  const std::size_t n = src.size();
  std::size_t i = 0;  // characters of src taken so far
  do {
    ++i;
    Bytes piece;
    char c = i <= n ? src[i - 1] : '\0';
    if (c == kTopicRefMark) {
      while (i < n && c != kCR) {
        ++i;
        c = src[i - 1];
        piece += c;
      }
      const std::int32_t topic = DigitsToNumber(piece);
      // A number past the last topic names no title and stays plain text.
      if (topic > 0 && topic <= kTopicCount) {
        piece = prefix + kTopicRefMark + vp.VPTitle[static_cast<std::size_t>(topic)];
        prefix.clear();
      }
    }
    g.ExplText += piece;
    if (i <= n) g.ExplText += c;
  } while (i < n);
}

void ClickHintReference(int pos) {
  const Globals& g = G();
  for (std::int32_t i = 1; i <= g.HintRefCount && i < static_cast<std::int32_t>(g.HintRefs.size()); ++i) {
    const HintRefRec& r = g.HintRefs[static_cast<std::size_t>(i)];
    if (r.Start < pos && pos <= r.End) {
      if (r.Topic > 0) OpenTopicFromHint(r.Topic);
      return;
    }
  }
}

void OpenTopicFromHint(int topic) {
  ShowVanPhamLesson(topic);
  TuckHintUnderTopic();
  OpenPane(E().RVP2, E().Frame3);
  Vars().TopicFromHint = true;
}

void CloseTopicView() {
  Globals& g = G();
  FormE& e = E();
  const bool from_hint = std::exchange(Vars().TopicFromHint, false);
  g.LookupResult.clear();
  HideRHD();
  PutBackdropAway();
  // Frame2 is the topic's own frame only when it came from the index; under
  // a topic from a hint it frames the question of a topic exercise or the
  // lesson under analysis, which stay.
  if (!from_hint) e.Frame2.SetVisible(false);
  if (from_hint) UntuckHint();
  ClosePane(e.RVP2, e.Frame3);
  if (e.RHDBT.Visible()) {
    TryFocus(e.RHDBT);
  } else if (from_hint) {
    FocusHintOwner();
  }
}

bool AnswersShown() { return G().AnswersShown; }

void SetAnswersShown(bool shown) { G().AnswersShown = shown; }

}  // namespace lumeran
