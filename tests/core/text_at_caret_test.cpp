// Text at the caret: the word, phrase and sentence selections with the
// speakable current word they give, the number formed by a text's digits,
// and the simulated input that reaches the panes after the current handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "core/text_at_caret.h"
#include "main_window/form_e.h"
#include "pane_services_env.h"
#include "platform/runtime.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using panetest::PaneServicesTest;
using platform::RichTextBox;

class TextAtCaretTest : public PaneServicesTest {
 protected:
  TextAtCaretTest() {
    e().R2.Move(0, 0, 9000, 6000);
    e().R2.SetVisible(true);
  }
  // The lesson text in ItemText and in the pane, as a lesson load leaves them.
  void Load(const Bytes& text) {
    G().ItemText = text;
    e().R2.SetText(text);
  }
};

// ---- word and phrase selection ------------------------------------------------

enum class Routine { kLesson, kWord, kPhrase };

struct SelectCase {
  const char* why;
  Routine routine;
  const char* text;
  int caret;
  const char* selected;
  const char* cur_word;  // "previous" when CurWord keeps its value
};

void RunSelection(Routine r, RichTextBox& pane) {
  switch (r) {
    case Routine::kLesson: lumeran::SelectWordInLesson(pane); break;
    case Routine::kWord: lumeran::SelectWord(pane); break;
    case Routine::kPhrase: lumeran::SelectPhrase(pane); break;
  }
}

TEST_F(TextAtCaretTest, SelectionsAroundPunctuationLineEndsTabsAndMarkers) {
  using R = Routine;
  const SelectCase cases[] = {
      // In a lesson.
      {"after a comma: the next word", R::kLesson, "Hello, world", 6, "world", "world"},
      {"inside a word", R::kLesson, "Hello, world", 3, "Hello", "Hello"},
      {"a word ends at its line end", R::kLesson, "first line\rnext", 8, "line", "line"},
      {"after a period that ends its line: the word before it", R::kLesson, "It ends here.\rNext", 13, "here",
       "here"},
      {"after a question mark that ends its line", R::kLesson, "Who is it?\rNo", 10, "it", "it"},
      {"after a period inside the line: nothing", R::kLesson, "One. Two", 4, "", "previous"},
      {"after a period at the very end: nothing", R::kLesson, "The end.", 8, "", "previous"},
      {"at the end of the text", R::kLesson, "the end", 7, "end", "end"},
      {"after a Tab: no backward extension", R::kLesson, "ab\tword", 3, "word", "word"},
      {"after a marker followed by a Tab: past the Tab", R::kLesson, "x.\xa0\tNext one", 3, "Next", "Next"},
      {"after a marker: no backward extension", R::kLesson, "x.\xa0Next", 3, "Next", "Next"},
      {"after a line break: two characters on", R::kLesson, "ab\r  word", 3, "word", "word"},
      {"near the start: backward extension", R::kLesson, "word", 1, "word", "word"},
      {"curly quotes bound a word", R::kLesson, "say \x93hello\x94 now", 7, "hello", "hello"},
      {"angle brackets bound a word", R::kLesson, "a <note> b", 4, "note", "note"},
      {"a hyphen is part of a lesson word", R::kLesson, "well-known", 7, "well-known", "well-known"},
      {"a slash is part of a lesson word", R::kLesson, "and/or", 5, "and/or", "andor"},
      {"Vietnamese only: an empty current word", R::kLesson, "ok \xe1\xf4 ok", 4, "\xe1\xf4", ""},
      // In the other panes.
      {"after a comma", R::kWord, "Hello, world", 6, "world", "world"},
      {"a hyphen bounds a word", R::kWord, "well-known", 7, "known", "known"},
      {"a slash bounds a word", R::kWord, "and/or", 5, "or", "or"},
      {"parentheses bound a word", R::kWord, "(word)", 3, "word", "word"},
      {"a marker is an ordinary character", R::kWord, "x.\xa0Next", 3, "\xa0Next", "Next"},
      {"after a period that ends its line: nothing", R::kWord, "One.\rTwo", 4, "", "previous"},
      {"after a line break", R::kWord, "ab\r  word", 3, "word", "word"},
      {"at the end of the text", R::kWord, "The end.", 8, "", "previous"},
      // Phrases: from the word's start to the next blank.
      {"punctuation stays in a phrase", R::kPhrase, "look at it.\rNext", 9, "it.", "it"},
      {"a phrase starts after an opening bracket", R::kPhrase, "go to (the) market", 8, "the)", "the"},
      {"a phrase starts after a comma", R::kPhrase, "one,two three", 5, "two", "two"},
      {"a phrase starts after a hyphen", R::kPhrase, "a well-known word", 9, "known", "known"},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.why);
    Load(c.text);
    e().R2.SetSelStart(c.caret);
    G().CurWord = "previous";
    RunSelection(c.routine, e().R2);
    EXPECT_EQ(e().R2.SelText(), c.selected);
    EXPECT_EQ(G().CurWord, c.cur_word);
  }
}

TEST_F(TextAtCaretTest, WithoutALessonTextTheCaretIsNeverMoved) {
  // An empty ItemText: the selection works on the pane alone, a comma before
  // the caret does not move it.
  G().ItemText.clear();
  e().R2.SetText("one, two");
  e().R2.SetSelStart(4);
  lumeran::SelectWord(e().R2);
  EXPECT_EQ(e().R2.SelText(), "");
  e().R2.SetSelStart(7);
  lumeran::SelectWordInLesson(e().R2);
  EXPECT_EQ(e().R2.SelText(), "two");
}

TEST_F(TextAtCaretTest, TheSpeakableTextKeepsLettersDigitsCommasBlanksApostrophesAndHyphens) {
  struct Case {
    const char* selection;
    const char* cur_word;
  };
  const Case cases[] = {
      {"It's 3 o'clock, Ms. Lee!", "It's 3 o'clock, Ms Lee"},
      {"  well-known  ", "well-known"},
      {"(a) \"b\" [c]", "a b c"},
      {"\xa0\tTab\r", "Tab"},
      {"Xin ch\xe0o", "Xin cho"},
      {"\xf0\xe2\xf4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    Load(c.selection);
    e().R2.SetSelStart(0);
    e().R2.SetSelLength(e().R2.Length());
    G().CurWord = "previous";
    lumeran::TakeSpeakText(e().R2);
    EXPECT_EQ(G().CurWord, c.cur_word);
  }
  // An empty selection leaves the current word.
  e().R2.SetSelStart(2);
  lumeran::TakeSpeakText(e().R2);
  EXPECT_EQ(G().CurWord, "");
  G().CurWord = "kept";
  lumeran::TakeSpeakText(e().R2);
  EXPECT_EQ(G().CurWord, "kept");
}

// ---- sentence selection ----------------------------------------------------------

class SentenceSelectionTest : public TextAtCaretTest {
 protected:
  SentenceSelectionTest() {
    // A title line with one body sentence, a sentence that starts with a Tab
    // and ends its line, and a last one; markers at 1, 17, 36 and 43.
    Load("\xa0Title\rBody one.\xa0\tSecond sentence.\r\xa0Third.\xa0");
    G().SentenceCount = 4;
    const int markers[] = {1, 17, 36, 43};
    for (int k = 1; k <= 4; ++k) G().SentencePos[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(markers[k - 1]);
    G().LessonTrans = {"D\xf7" "ch 1", "D\xf7" "ch 2", "D\xf7" "ch 3"};
  }
};

TEST_F(SentenceSelectionTest, SelectsTheSentenceAtTheCaretWithoutItsTabAndLineEnd) {
  struct Case {
    int caret;
    int sentence;
    const char* selected;
    const char* cur_word;
  };
  const Case cases[] = {
      {0, 1, "Title\rBody one.", "TitleBody one"},   // before the first marker
      {16, 1, "Title\rBody one.", "TitleBody one"},  // just before marker 2
      {17, 2, "Second sentence.", "Second sentence"},  // just after marker 2
      {35, 2, "Second sentence.", "Second sentence"},
      {36, 3, "Third.", "Third"},
      {43, 1, "Title\rBody one.", "TitleBody one"},  // after the final marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    G().CaretPos = c.caret;
    G().LookupResult.clear();
    lumeran::SelectSentence(e().R2);
    EXPECT_EQ(G().AudioSentenceNo, c.sentence);
    EXPECT_EQ(e().R2.SelText(), c.selected);
    EXPECT_EQ(G().CurWord, c.cur_word);
    EXPECT_EQ(G().LookupText, G().LessonTrans[static_cast<std::size_t>(c.sentence - 1)]);
    EXPECT_EQ(G().LookupResult, G().LookupText);
  }
}

TEST_F(SentenceSelectionTest, ASentenceWithoutATranslationPieceGetsAnEmptyOne) {
  G().LessonTrans = {"D\xf7" "ch 1"};
  G().CaretPos = 38;
  G().LookupResult = "old";
  lumeran::SelectSentence(e().R2);
  EXPECT_EQ(G().AudioSentenceNo, 3);
  EXPECT_EQ(G().LookupResult, "");
}

TEST_F(TextAtCaretTest, SentenceSelectionWithoutSentenceTablesSelectsNothing) {
  Load("");
  G().SentenceCount = 0;
  G().LessonTrans.clear();
  G().CaretPos = 5;
  G().CurWord = "kept";
  EXPECT_NO_THROW(lumeran::SelectSentence(e().R2));
  EXPECT_EQ(G().AudioSentenceNo, 1);
  EXPECT_EQ(e().R2.SelLength(), 0);
  EXPECT_EQ(G().CurWord, "kept");
}

// ---- digits ------------------------------------------------------------------------

TEST(DigitsToNumber, FormsTheNumberOfAllDigitsInTheirOrder) {
  struct Case {
    const char* text;
    std::int32_t n;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"but12", 12},
      {"1x2", 12},
      {"12 3", 123},
      {"007", 7},
      {"-5", 5},
      {"123456789", 123456789},
      {"2147483647", 2147483647},
      // Beyond the 32-bit range the number saturates instead of wrapping.
      {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647},
      // Leading zeros do not count towards the range.
      {"0000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(lumeran::DigitsToNumber(c.text), c.n) << c.text;
}

// ---- simulated input -------------------------------------------------------------

TEST_F(TextAtCaretTest, SelectCurrentLineSelectsTheFocusedPanesLineOnceTheKeysArrive) {
  Load("first\rsecond line\rthird");
  e().R2.SetFocus();
  e().R2.SetSelStart(9);
  lumeran::SelectCurrentLine();
  EXPECT_EQ(e().R2.SelLength(), 0);  // queued, not yet delivered
  env_.Pump();
  EXPECT_EQ(e().R2.SelStart(), 6);
  EXPECT_EQ(e().R2.SelText(), "second line");
  // No key is left down.
  for (int key : {platform::vk::kShift, platform::vk::kHome, platform::vk::kEnd})
    EXPECT_FALSE(env_.rt().keys().IsDown(key)) << key;
}

TEST_F(TextAtCaretTest, SimulatedKeysArriveAfterTheHandlerThatMadeThem) {
  std::vector<std::string> log;
  e().R2.SetFocus();
  e().R2.KeyDown = [&](int& code, int) {
    log.push_back("down " + std::to_string(code));
    if (code == 'A') {
      lumeran::PressKey('B');
      lumeran::ReleaseKey('B');
      log.push_back("handler ends");
    }
  };
  e().R2.KeyUp = [&](int& code, int) { log.push_back("up " + std::to_string(code)); };
  e().R2.KeyPress = [](int& ascii) { ascii = 0; };  // letters would open the headword pane
  env_.KeyDown('A', 'a');
  env_.Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"down 65", "handler ends", "down 66", "up 66"}));
}

TEST_F(TextAtCaretTest, ARightClickTurnedIntoALeftClickMovesTheCaretAfterTheHandler) {
  Load("click somewhere in this text");
  e().R2.SetFocus();
  std::vector<std::string> log;
  e().R2.MouseDown = [&](int button, int, double, double) {
    log.push_back("down " + std::to_string(button));
    if (button == platform::kRightButton) {
      lumeran::ClickLeft();
      log.push_back("caret " + std::to_string(e().R2.SelStart()));
    }
  };
  e().R2.MouseUp = [&](int button, int, double, double) { log.push_back("up " + std::to_string(button)); };
  // The learner's right press and release, both queued before any handling.
  const QPointF px = e().R2.CharToPixel(15);
  env_.rt().InjectMouse(platform::InputEvent::Type::kMouseDown, &e().R2, px, platform::kRightButton);
  env_.rt().InjectMouse(platform::InputEvent::Type::kMouseUp, &e().R2, px, platform::kRightButton);
  env_.Pump();
  // The caret had not moved while the right-button handler ran.
  EXPECT_EQ(log, (std::vector<std::string>{"down 2", "caret 0", "up 2", "down 1", "up 1"}));
  EXPECT_EQ(e().R2.SelStart(), 15);
}

TEST_F(TextAtCaretTest, ClickRightIsARightPressAndReleaseAtThePointer) {
  Load("text");
  std::vector<int> buttons;
  e().R2.MouseDown = [&](int b, int, double, double) { buttons.push_back(b); };
  e().R2.MouseUp = [&](int b, int, double, double) { buttons.push_back(-b); };
  env_.Move(e().R2, QPointF(20, 10));
  env_.Pump();
  lumeran::ClickRight();
  env_.Pump();
  EXPECT_EQ(buttons, (std::vector<int>{2, -2}));
}

TEST_F(TextAtCaretTest, ArrowPollSeesKeysDownOrPressedSinceAndFlushesThem) {
  using platform::vk::kDown;
  using platform::vk::kEscape;
  using platform::vk::kLeft;
  EXPECT_FALSE(lumeran::IsArrowKeyDown());
  // Pressed and released before the poll: seen once.
  env_.KeyDown(kLeft);
  env_.KeyUp(kLeft);
  EXPECT_TRUE(lumeran::IsArrowKeyDown());
  EXPECT_FALSE(lumeran::IsArrowKeyDown());
  // Held down: seen on every poll until released.
  env_.KeyDown(kDown);
  EXPECT_TRUE(lumeran::IsArrowKeyDown());
  EXPECT_TRUE(lumeran::IsArrowKeyDown());
  env_.KeyUp(kDown);
  EXPECT_FALSE(lumeran::IsArrowKeyDown());
  // A poll that finds an arrow also drops an Esc pressed meanwhile ...
  env_.KeyDown(kEscape);
  env_.KeyUp(kEscape);
  env_.KeyDown(kLeft);
  env_.KeyUp(kLeft);
  EXPECT_TRUE(lumeran::IsArrowKeyDown());
  EXPECT_EQ(platform::GetAsyncKeyState(kEscape), 0);
  // ... one that finds none leaves it.
  env_.KeyDown(kEscape);
  env_.KeyUp(kEscape);
  EXPECT_FALSE(lumeran::IsArrowKeyDown());
  EXPECT_NE(platform::GetAsyncKeyState(kEscape), 0);
}

TEST_F(TextAtCaretTest, FlushKeysDropsEscAndEveryArrowPressedSinceTheLastQuery) {
  using namespace platform::vk;
  for (int key : {kEscape, kLeft, kRight, kDown, kUp, kReturn}) {
    env_.KeyDown(key);
    env_.KeyUp(key);
  }
  lumeran::FlushKeys();
  for (int key : {kEscape, kLeft, kRight, kDown, kUp}) EXPECT_EQ(platform::GetAsyncKeyState(key), 0) << key;
  EXPECT_NE(platform::GetAsyncKeyState(kReturn), 0);
}

}  // namespace
