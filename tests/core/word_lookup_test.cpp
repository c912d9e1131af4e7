// Word look-up: which words are looked up, the fall-backs to the base form
// and to prefixes, prepared texts, the closing of the pop-up and of the
// headword pane, and where the caret and focus go back to.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/dictionaries.h"
#include "core/program.h"
#include "core/word_lookup.h"
#include "main_window/form_e.h"
#include "platform/speech.h"
#include "support/dict_fixture.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
using testsupport::DictLine;

// Besides the listed headwords, 26 fillers are added, "<letter>zz" for each letter a through z.
std::vector<DictLine> Words() {
  std::vector<DictLine> w = {
      {"study", "h\xf6\x63"}, {"make", "l\xe0m"},     {"try", "th\xde"},     {"sing", "h\xe1t"},
      {"book", "s\xe1\x63h"}, {"hi", "xin ch\xe0o"},  {"con", "l\xe9n"},     {"bang", "ti\xe9ng n\xf6"},
      {"lo", "k\xe6" "a"},       {"don't", "\xf0\xdc ng"}, {"ice-cream", "kem"}, {"abandon", "b\xf6 r\xf5i"},
  };
  for (char c = 'a'; c <= 'z'; ++c) w.push_back({std::string(1, c) + "zz", "filler"});
  return w;
}

class LookupTest : public ::testing::Test {
 protected:
  // The dictionary files are written before LoadDictHeadwords reads them. RHD starts in
  // PaneBackColor so the tests can check that HideRHD puts this colour back.
  LookupTest() {
    dict_ = testsupport::Sectioned(Words());
    testsupport::WriteMainDict(env_.dir().path(), dict_);
    lumeran::LoadDictHeadwords();
    lumeran::FormE& e = lumeran::E();
    e.Show();
    G().PaneBackColor = static_cast<platform::Color>(0x80000013);
    e.RHD.SetBackColor(G().PaneBackColor);
    G().RhdW = 5120;
    G().RhdH = 2560;
  }
  lumeran::FormE& e() { return lumeran::E(); }
  // SlotOf counts from 1, hence the -1 when indexing lines.
  Bytes Entry(const std::string& key) const {
    return dict_.lines[static_cast<std::size_t>(testsupport::SlotOf(dict_, key) - 1)].entry;
  }
  // Shows panes with some text in them; every other pane stays hidden.
  void ShowPanes(const std::vector<RichTextBox*>& panes) {
    for (RichTextBox* p : panes) {
      p->SetText("one two three four five six seven eight nine ten");
      p->SetVisible(true);
    }
  }

  // env_ is declared before dict_, so it is constructed first and its folder exists when the
  // constructor writes the dictionary.
  testsupport::ProgramEnv env_;
  testsupport::MainDictFiles dict_;
};

// Each case starts with RHD hidden and empty, no prepared result, LookupText holding old text and
// DblClickFlag set. A hit shows "<heading> <entry>\r" and replaces CurWord with the heading. Words
// that IsEnglishWord rejects, including Vietnamese syllables that are also headwords, show
// nothing.
TEST_F(LookupTest, WhatAClickedWordShows) {
  struct Case {
    const char* clicked;
    const char* heading;  // the form shown, nullptr when nothing is shown
    const char* entry_of;
  };
  const Case cases[] = {
      {"studies", "study", "study"},   // base forms of words that are not headwords
      {"making", "make", "make"},
      {"tried", "try", "try"},
      {"sing", "sing", "sing"},        // a headword ending in -ing is found as typed
      {"Book", "Book", "book"},        // found as typed; the heading keeps the case
      {"bookz", "book", "book"},       // the longest prefix that is a headword
      {"abandonned", "abandon", "abandon"},
      {"b", "b", "b"},                 // one character: searched once, as it is
      {"qqq", nullptr, nullptr},       // not even a two-letter prefix ("q" is never tried)
      {"don't", "don't", "don't"},
      {"ice cream", "ice cream", "ice-cream"},  // as the panes clean it
      {"hi", nullptr, nullptr},        // Vietnamese syllables that are also headwords
      {"con", nullptr, nullptr},
      {"bang", nullptr, nullptr},
      {"lo", nullptr, nullptr},
      {"caf\xe9", nullptr, nullptr},   // not English
      {"3rd", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    e().RHD.SetVisible(false);
    e().RHD.SetText("");
    G().CurWord = c.clicked;
    G().LookupResult.clear();
    G().LookupText = "old sentence";
    G().DblClickFlag = true;
    // Computed from the clicked text because only words judged English must set PrevWord and clear
    // LookupText.
    const bool english = lumeran::IsEnglishWord(c.clicked);
    lumeran::LookupWord();
    EXPECT_FALSE(G().DblClickFlag);
    EXPECT_EQ(G().LookupResult, "");
    if (english) {
      EXPECT_EQ(G().PrevWord, c.clicked);
      EXPECT_EQ(G().LookupText, "");
    }
    if (c.heading) {
      EXPECT_EQ(G().CurWord, c.heading);
      ASSERT_TRUE(e().RHD.Visible());
      EXPECT_EQ(e().RHD.Text(), std::string(c.heading) + " " + Entry(c.entry_of) + "\r");
    } else {
      EXPECT_FALSE(e().RHD.Visible());
    }
  }
}

// A prepared LookupResult is shown as it stands for any CurWord, empty included, and leaves
// CurWord and PrevWord as they were.
TEST_F(LookupTest, APreparedTextIsShownUnchangedWhateverTheWord) {
  for (const char* word : {"nh\xf6", "book", ""}) {
    SCOPED_TRACE(word);
    e().RHD.SetVisible(false);
    G().CurWord = word;
    G().PrevWord = "before";
    G().LookupText.clear();
    G().LookupResult = "C\xe2u d\xf7\x63h";
    lumeran::LookupWord();
    ASSERT_TRUE(e().RHD.Visible());
    EXPECT_EQ(e().RHD.Text(), "C\xe2u d\xf7\x63h");
    // No dictionary look-up happened: the prepared text stays for the pane
    // procedures to clear.
    EXPECT_EQ(G().LookupResult, "C\xe2u d\xf7\x63h");
    EXPECT_EQ(G().CurWord, word);
    EXPECT_EQ(G().PrevWord, "before");
  }
}

// Unlike every case above, nothing to look up leaves DblClickFlag set.
TEST_F(LookupTest, NothingToLookUpKeepsTheDoubleClickFlag) {
  G().CurWord.clear();
  G().LookupResult.clear();
  G().DblClickFlag = true;
  lumeran::LookupWord();
  EXPECT_TRUE(G().DblClickFlag);
  EXPECT_FALSE(e().RHD.Visible());
}

// The cases pin the edges: "hi" is rejected but "hiss" is accepted, "con" is rejected but "con
// man" is accepted, capitals change nothing ("Hi", "BANG"), and "x" is accepted while "y" is not.
TEST(WordTests, IsEnglishWord) {
  struct Case {
    const char* w;
    bool english;
  };
  const Case cases[] = {
      {"book", true},      {"Hello, world.", true}, {"don't", true},   {"ice-cream", true}, {"St. John's", true},
      {"", false},         {"caf\xe9", false},      {"3rd", false},    {"a\"b", false},     {"tab\tx", false},
      {"cho", false},      {"uy", false},           {"phai", false},   {"tra", false},      {"bang", false},
      {"con", false},      {"hi", false},           {"lo", false},     {"Hi", false},       {"BANG", false},
      {"y", false},        {"khuynh", false},       {"hiss", true},    {"con man", true},   {"x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(lumeran::IsEnglishWord(c.w), c.english) << c.w;
}

// The output is lower case. "-ies" and "-ied" become "-y", "-ing" becomes "-e", "-ed" otherwise
// stays, and a bare suffix stays as it is. "sing" gives "se", so a word that is a headword must be
// tried as typed before its base form.
TEST(WordTests, BaseForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"studies", "study"}, {"making", "make"}, {"tried", "try"}, {"Studies", "study"}, {"sing", "se"},
      {"ies", "ies"},       {"ing", "ing"},     {"dies", "dy"},   {"book", "book"},     {"played", "played"},
      {"TRIED", "try"},
  };
  for (const Case& c : cases) EXPECT_EQ(lumeran::BaseForm(c.in), c.out) << c.in;
}

// The prefix step starts again from the whole word, so "bookz", whose base form is itself, is
// asked three times; a word of one or two characters has no prefix shorter than two.
TEST(WordTests, LookupStepsTryTheFormsInTheClicksOrder) {
  // Every form asked for, in order, when nothing is found: the word, its base
  // form, then the word again and its prefixes down to two characters.
  struct Walk {
    const char* word;
    std::vector<Bytes> asked;
  };
  const Walk walks[] = {
      {"studies", {"studies", "study", "studies", "studie", "studi", "stud", "stu", "st"}},
      {"Tried", {"Tried", "try", "Tried", "Trie", "Tri", "Tr"}},
      {"bookz", {"bookz", "bookz", "bookz", "book", "boo", "bo"}},
      {"ab", {"ab", "ab", "ab"}},
      {"b", {"b", "b", "b"}},
  };
  for (const Walk& w : walks) {
    std::vector<Bytes> asked;
    // Rejecting every form records the whole walk and must end in kNone with an empty form.
    const lumeran::LookupFind f = lumeran::FollowLookupSteps(w.word, [&](const Bytes& form) {
      asked.push_back(form);
      return false;
    });
    EXPECT_EQ(asked, w.asked) << w.word;
    EXPECT_EQ(f.step, lumeran::LookupStep::kNone) << w.word;
    EXPECT_EQ(f.form, "") << w.word;
  }
  // The first form accepted ends the walk, whichever step reached it.
  struct Stop {
    const char* word;
    std::set<Bytes> headwords;
    lumeran::LookupStep step;
    const char* form;
  };
  // "laughed" has no base form of its own, so the prefix step finds it. Prefixes are tried longest
  // first, so "plante" is reached before "plant".
  const Stop stops[] = {
      {"study", {"study"}, lumeran::LookupStep::kExact, "study"},
      {"studies", {"study"}, lumeran::LookupStep::kBaseForm, "study"},
      {"laughed", {"laugh"}, lumeran::LookupStep::kPrefix, "laugh"},
      {"planted", {"plant", "plante"}, lumeran::LookupStep::kPrefix, "plante"},  // the longer prefix wins
      {"b", {"b"}, lumeran::LookupStep::kExact, "b"},
  };
  for (const Stop& s : stops) {
    const lumeran::LookupFind f =
        lumeran::FollowLookupSteps(s.word, [&](const Bytes& form) { return s.headwords.count(form) > 0; });
    EXPECT_EQ(f.step, s.step) << s.word;
    EXPECT_EQ(f.form, s.form) << s.word;
  }
}

// The entry shown is the one at RTDIndex, headed by CurWord.
TEST_F(LookupTest, LookupTypedShowsTheHighlightedSlotUnderCurWord) {
  G().RTDIndex = testsupport::SlotOf(dict_, "book");
  G().CurWord = "book";
  G().DblClickFlag = true;
  lumeran::LookupTyped();
  ASSERT_TRUE(e().RHD.Visible());
  EXPECT_EQ(e().RHD.Text(), "book " + Entry("book") + "\r");
  EXPECT_EQ(G().LookupResult, "");
  EXPECT_FALSE(G().DblClickFlag);

  // A text already prepared: nothing is shown and it stays.
  e().RHD.SetVisible(false);
  G().LookupResult = "prepared";
  G().DblClickFlag = true;
  // With a prepared text, nothing is shown and the text is kept, but DblClickFlag is still
  // cleared.
  lumeran::LookupTyped();
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(G().LookupResult, "prepared");
  EXPECT_FALSE(G().DblClickFlag);
}

TEST_F(LookupTest, StopSpeechStopsTheVoice) {
  env_.speech().Speak("hello there");
  // IsSpeaking returns a number that is non-zero while the voice speaks.
  ASSERT_NE(env_.speech().IsSpeaking(), 0);
  lumeran::StopSpeech();
  EXPECT_EQ(env_.speech().IsSpeaking(), 0);
}

// With the pop-up already hidden, HideRHD only stops speech: the focus stays on R1 and R2 keeps
// SelStart 3 even though CaretPos is 20.
TEST_F(LookupTest, HideRHDOnAHiddenPopupStopsSpeechButLeavesCaretAndFocus) {
  ShowPanes({&e().R1, &e().R2});
  e().R1.SetFocus();
  e().R2.SetSelStart(3);
  G().CaretPos = 20;
  env_.speech().Speak("hello there");
  lumeran::HideRHD();
  EXPECT_EQ(env_.speech().IsSpeaking(), 0);
  EXPECT_TRUE(e().R1.HasFocus());
  EXPECT_EQ(e().R2.SelStart(), 3);
}

// With the pop-up showing, RHD and Rnen are hidden, RHD gets PaneBackColor back and RhdExpanded is
// cleared. CurWord is cleared only when the pop-up was expanded, and R2 gets the focus with its
// caret at CaretPos.
TEST_F(LookupTest, HideRHDTakesThePopupDownAndGivesTheFocusBack) {
  for (const bool expanded : {false, true}) {
    SCOPED_TRACE(expanded);
    ShowPanes({&e().R2});
    G().CaretPos = 7;
    e().RHD.SetVisible(true);
    e().RHD.SetBackColor(0x750000);
    e().Rnen.SetVisible(true);
    e().RHD.SetFocus();
    G().CurWord = "book";
    G().RhdExpanded = expanded;
    lumeran::HideRHD();
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_FALSE(e().Rnen.Visible());
    EXPECT_EQ(e().RHD.BackColor(), G().PaneBackColor);
    EXPECT_FALSE(G().RhdExpanded);
    EXPECT_EQ(G().CurWord, expanded ? "" : "book");
    EXPECT_TRUE(e().R2.HasFocus());
    EXPECT_EQ(e().R2.SelStart(), 7);
  }
}

// The first visible pane in table order wins: Rviet, Rxep, RHDBT, RDT, Rchon, RVP1/RVP2, RN2,
// R1/R2, with RVP2 chosen over RVP1 and R2 over R1 when both show. Rviet's caret comes from
// DictPos, RVP1 and R1 alone take IndexCaretPos, a pane with a selection keeps its start, and the
// rest take CaretPos.
TEST_F(LookupTest, RestoreFocusTakesTheFirstVisiblePaneOfItsTable) {
  lumeran::FormE& f = e();
  struct Case {
    const char* name;
    std::vector<RichTextBox*> visible;
    RichTextBox* expected;
    int caret;  // expected caret of the expected pane
    std::function<void()> before;
  };
  G().CaretPos = 5;
  G().IndexCaretPos = 9;
  G().DictPos = 13;
  const std::vector<Case> cases = {
      {"dictation first", {&f.Rviet, &f.Rxep, &f.R2}, &f.Rviet, 13, {}},
      {"word order", {&f.Rxep, &f.RHDBT, &f.R2}, &f.Rxep, 5, {}},
      {"hint box", {&f.RHDBT, &f.RDT, &f.R1}, &f.RHDBT, 5, {}},
      {"fill-in", {&f.RDT, &f.Rchon}, &f.RDT, 5, {}},
      {"word list", {&f.Rchon, &f.RVP1, &f.R2}, &f.Rchon, 5, {}},
      {"topic index", {&f.RVP1, &f.RN2, &f.R2}, &f.RVP1, 9, {}},
      {"topic over its index", {&f.RVP1, &f.RVP2, &f.R2}, &f.RVP2, 5, {}},
      {"unit list", {&f.RN2, &f.R1, &f.R2}, &f.RN2, 5, {}},
      {"unit list with a selection", {&f.RN2}, &f.RN2, 2, [&] {
         f.RN2.SetSelStart(2);
         f.RN2.SetSelLength(3);
       }},
      {"reading list", {&f.R1}, &f.R1, 9, {}},
      {"lesson over its list", {&f.R1, &f.R2}, &f.R2, 5, {}},
      {"lesson with a selection", {&f.R2}, &f.R2, 2, [&] {
         f.R2.SetSelStart(2);
         f.R2.SetSelLength(3);
       }},
  };
  std::vector<RichTextBox*> all = {&f.Rviet, &f.Rxep, &f.RHDBT, &f.RDT, &f.Rchon, &f.RVP1,
                                   &f.RVP2,  &f.RN2,  &f.R1,    &f.R2,  &f.RN1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (RichTextBox* p : all) p->SetVisible(false);
    ShowPanes(c.visible);
    // RN1 holds the focus first, so a move to the expected pane can be seen.
    f.RN1.SetVisible(true);  // not in the table
    f.RN1.SetFocus();
    if (c.before) c.before();
    G().CurWord = "word";
    G().ExpectedText = "The sentence.";
    G().LookupResult = "r";
    G().LookupText = "t";
    // Set again each round so that every case starts from caret 5.
    G().CaretPos = 5;
    lumeran::RestoreFocus();
    EXPECT_TRUE(c.expected->HasFocus());
    // The word list selects the word of the caret's line itself (its own
    // tests tell how); the others keep the caret they were given.
    if (c.expected == &f.Rchon) continue;
    EXPECT_EQ(c.expected->SelStart(), c.caret);
    // Only the Rviet case rewrites the lookup state: CurWord takes ExpectedText, LookupResult is
    // cleared and LookupText becomes "x".
    const bool dictation = c.expected == &f.Rviet;
    EXPECT_EQ(G().CurWord, dictation ? "The sentence." : "word");
    EXPECT_EQ(G().LookupResult, dictation ? "" : "r");
    EXPECT_EQ(G().LookupText, dictation ? "x" : "t");
  }

  // None of its panes visible: nothing happens.
  for (RichTextBox* p : all) p->SetVisible(false);
  ShowPanes({&f.RN1});
  f.RN1.SetFocus();
  f.RN1.SetSelStart(4);
  lumeran::RestoreFocus();
  EXPECT_TRUE(f.RN1.HasFocus());
  EXPECT_EQ(f.RN1.SelStart(), 4);
}

// R2 is disabled, so RestoreFocus must not throw; it still sets R2's caret to CaretPos, but the
// focus stays on RN1.
TEST_F(LookupTest, RestoreFocusIgnoresAPaneThatCannotTakeTheFocus) {
  ShowPanes({&e().R2, &e().RN1});
  e().RN1.SetFocus();
  e().R2.SetEnabled(false);
  G().CaretPos = 6;
  EXPECT_NO_THROW(lumeran::RestoreFocus());
  EXPECT_EQ(e().R2.SelStart(), 6);
  EXPECT_TRUE(e().RN1.HasFocus());
}

// CloseRTD hides RTD and puts AppTitle back as the caption. When FromDictionary is set the focus
// stays on RHD; otherwise it goes to R2, the visible pane of the table.
TEST_F(LookupTest, CloseRTDRestoresTheCaptionAndTheFocusUnlessFromTheDictionary) {
  for (const bool from_dictionary : {true, false}) {
    SCOPED_TRACE(from_dictionary);
    G().AppTitle = "   LUMERAN 2.4";
    e().SetCaption("typed");
    ShowPanes({&e().R2, &e().RTD});
    e().RHD.SetVisible(true);
    e().RHD.SetFocus();
    G().FromDictionary = from_dictionary;
    lumeran::CloseRTD();
    EXPECT_FALSE(e().RTD.Visible());
    EXPECT_EQ(e().Caption(), "   LUMERAN 2.4");
    EXPECT_EQ(e().RHD.HasFocus(), from_dictionary);
    EXPECT_EQ(e().R2.HasFocus(), !from_dictionary);
  }
}

}  // namespace
