// The lesson text and its sentence tables: what a stored entry becomes in
// memory and in the lesson pane (markers, "|" segments, paragraphs, the title
// line), the limits of the tables, the translations and the sentence at a
// caret, and the Space look-up with the tutorial lesson's fixed regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/coded_store.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "reading_env.h"

namespace {

using lumeran::Bytes;
using lumeran::G;
using platform::RichTextBox;
using readingtest::RawList;
using readingtest::ReadingTest;
using readingtest::X1;

const Bytes M(1, '\xA0');  // a sentence marker as the lesson pane shows it
constexpr platform::Color kBody = 0x750000;

builder::LessonFixture MyFamily() {
  return {"My Family",
          "Gia đình tôi",
          {{"My name|is Tom.", "Tên tôi là Tom."},
           {"I live|in London.", "Tôi sống ở Luân Đôn."},
           {"I have|a sister.", "Tôi có một chị gái.", true}}};
}

builder::ReadingFixture Lessons() {
  builder::ReadingFixture f;
  f.recordings = false;
  f.documents = false;
  f.reading[4] = builder::LessonSourceFile(MyFamily());
  f.speaking[5] = builder::LessonSourceFile({"At|the Shop", "Tại cửa hàng", {{"I buy|tea.", "Tôi mua trà."}}});
  return f;
}

std::vector<std::int32_t> SentencePositions() {
  std::vector<std::int32_t> out;
  for (std::int32_t k = 1; k <= G().SentenceCount; ++k) out.push_back(G().SentencePos[static_cast<std::size_t>(k)]);
  return out;
}

class LessonTextTest : public ReadingTest {
 protected:
  LessonTextTest() { G().ButtonFontSize = 10; }
  RichTextBox& R2() { return e().R2; }
  void Open(int section, int list, int item) {
    Enter(section, list);
    lumeran::LoadLesson(item);
    lumeran::LoadLessonTranslations(item);
    R2().SetVisible(true);
  }
  // The coded byte before a file position, decoded.
  static char ByteBefore(std::int32_t pos) {
    platform::RecordFile& av = platform::Runtime::Get().files().At(G().TextFileNo);
    return static_cast<char>(lumeran::UnscrambleByte(av.GetByte(pos - 1)));
  }
};

// ---- the tables of a lesson ------------------------------------------------------

TEST_F(LessonTextTest, ALessonWithParagraphsAndSegmentsGivesTheWorkedTables) {
  Build(Lessons());
  Open(1, 1, 4);
  const lumeran::Globals& g = G();
  EXPECT_EQ(g.ItemText, M + "My Family\r" + M + "\tMy name is Tom." + M + "I live in London.\r" + M +
                            "\tI have a sister." + M);
  EXPECT_EQ(SentencePositions(), (std::vector<std::int32_t>{1, 12, 29, 48, 66}));
  EXPECT_EQ(g.PTBarText, "|My Family| \tMy name|is Tom.|I live|in London.| \tI have|a sister  |");
  EXPECT_EQ(g.PTFirstPos, 12);

  // Sentence 1 starts at the entry's first byte, each later one right after
  // its stored marker; three stored markers fill four slots.
  EXPECT_EQ(g.SentenceFilePos[1], g.ItemPos[4] + 1);
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(ByteBefore(g.SentenceFilePos[static_cast<std::size_t>(k)]), '_') << k;
  EXPECT_LT(g.SentenceFilePos[2], g.SentenceFilePos[3]);
  EXPECT_EQ(g.SentenceFilePos[5], 0);

  EXPECT_EQ(g.LessonTrans, (std::vector<Bytes>{X1("Gia đình tôi"), X1("Tên tôi là Tom."), X1("Tôi sống ở Luân Đôn."),
                                               X1("Tôi có một chị gái.")}));
}

TEST_F(LessonTextTest, TheLessonPaneShowsTheTextWithItsTitleCentredAndUnderlined) {
  Build(Lessons());
  Open(1, 1, 4);
  RichTextBox& r2 = R2();
  const int base = G().BaseFontSize;
  EXPECT_EQ(r2.Text(), G().ItemText);
  EXPECT_EQ(r2.SelStart(), 0);
  r2.SetSelStart(0);
  r2.SetSelLength(10);  // the marker and the title
  EXPECT_EQ(r2.SelAlignment(), 2);
  EXPECT_EQ(r2.SelUnderline(), true);
  EXPECT_EQ(r2.SelBold(), true);
  EXPECT_EQ(r2.SelFontSize(), base + 3);
  EXPECT_EQ(r2.SelColor(), kBody);
  r2.SetSelStart(12);
  r2.SetSelLength(static_cast<int>(G().ItemText.size()) - 12);
  EXPECT_EQ(r2.SelAlignment(), 0);
  EXPECT_EQ(r2.SelUnderline(), false);
  EXPECT_EQ(r2.SelBold(), false);
  EXPECT_EQ(r2.SelFontSize(), base);
  EXPECT_EQ(r2.SelColor(), kBody);
  ASSERT_TRUE(r2.SelIndent().has_value());
  EXPECT_DOUBLE_EQ(*r2.SelIndent(), 285.1654);

  // On the largest screens the body is bold too.
  G().ButtonFontSize = 13;
  lumeran::LoadLesson(4);
  r2.SetSelStart(12);
  r2.SetSelLength(10);
  EXPECT_EQ(r2.SelBold(), true);
}

TEST_F(LessonTextTest, StoredTextsBecomeTheirTables) {
  struct Case {
    const char* why;
    Bytes stored;
    Bytes item_text;
    std::vector<std::int32_t> sentence_pos;
    int file_positions;  // slots of SentenceFilePos filled
  };
  const Case cases[] = {
      {"a grave accent marks a sentence like \"_\"", "Title\r`\tOne.`Two.@",
       M + "Title\r" + M + "\tOne." + M + "Two." + M, {1, 8, 14, 19}, 3},
      {"the end of the file ends a text without its end mark", "Title\r_\tOne._Two",
       M + "Title\r" + M + "\tOne." + M + "Two" + M, {1, 8, 14, 18}, 3},
      {"a title alone", "Title@", M + "Title" + M, {1, 7}, 1},
      {"\"|\" is a blank", "A|B\r_\tC|D.@", M + "A B\r" + M + "\tC D." + M, {1, 6, 12}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RawList l;
    l.texts[7] = c.stored;
    l.blocks[7] = "T@";
    l.last_entry = 7;
    BuildRaw(l);
    Open(1, 1, 7);
    EXPECT_EQ(G().ItemText, c.item_text);
    EXPECT_EQ(SentencePositions(), c.sentence_pos);
    EXPECT_EQ(R2().Text(), c.item_text);
    const auto filled = std::count_if(G().SentenceFilePos.begin() + 1, G().SentenceFilePos.end(),
                                      [](std::int32_t p) { return p != 0; });
    EXPECT_EQ(filled, c.file_positions);
    for (int k = 2; k <= c.file_positions; ++k) {
      const char before = ByteBefore(G().SentenceFilePos[static_cast<std::size_t>(k)]);
      EXPECT_TRUE(before == '_' || before == '`') << k;
    }
  }
}

TEST_F(LessonTextTest, TextsBeyondTheTablesAreShownWholeAndRecordedUpToTheLimits) {
  struct Case {
    const char* why;
    Bytes stored;
    int markers_shown;
    int sentence_count;
    int file_positions;
  };
  Bytes many, very_many, long_text = "Long\r_";
  for (int i = 0; i < 250; ++i) many += "_S" + std::to_string(i) + ".";
  for (int i = 0; i < 2100; ++i) very_many += "_x";
  long_text += Bytes(40000, 'a') + "._b._c.@";
  const Case cases[] = {
      {"250 stored markers: 200 recorded", "T\r" + many + "@", 252, 200, 251},
      {"2100 stored markers: 2000 file positions", "T\r" + very_many + "@", 2102, 200, 2000},
      {"markers past index 32767 are not recorded", long_text, 5, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RawList l;
    l.texts[9] = c.stored;
    BuildRaw(l);
    Open(1, 1, 9);
    const lumeran::Globals& g = G();
    EXPECT_EQ(std::count(g.ItemText.begin(), g.ItemText.end(), '\xA0'), c.markers_shown);
    EXPECT_EQ(g.ItemText.back(), '\xA0');
    EXPECT_EQ(g.SentenceCount, c.sentence_count);
    EXPECT_EQ(g.SentencePos.size(), 201u);
    EXPECT_EQ(g.SentenceFilePos.size(), 2001u);
    const auto filled =
        std::count_if(g.SentenceFilePos.begin() + 1, g.SentenceFilePos.end(), [](std::int32_t p) { return p != 0; });
    EXPECT_EQ(filled, c.file_positions);
    EXPECT_EQ(R2().Length(), static_cast<int>(g.ItemText.size()));
    // Every recorded marker is where the text has one.
    for (std::int32_t k = 1; k <= g.SentenceCount; ++k)
      EXPECT_EQ(g.ItemText[static_cast<std::size_t>(g.SentencePos[static_cast<std::size_t>(k)] - 1)], '\xA0') << k;
    // A caret beyond the recorded markers still finds a sentence.
    EXPECT_GE(lumeran::FindSentenceAt(static_cast<std::int32_t>(g.ItemText.size()) - 3), 1);
  }
}

// ---- translations ----------------------------------------------------------------

TEST_F(LessonTextTest, TranslationsComeFromTheRecordOfTheListsFullCount) {
  Build(Lessons());
  // The analysis section shows 14 lines but reads entry 4's block at 408 + 4.
  Open(5, 1, 4);
  EXPECT_EQ(G().LessonTrans.size(), 4u);
  EXPECT_EQ(G().LessonTrans[1], X1("Tên tôi là Tom."));
  // The speaking list's blocks follow its 2025 texts.
  Open(7, 22, 5);
  EXPECT_EQ(G().ItemText, M + "At the Shop\r" + M + "\tI buy tea." + M);
  EXPECT_EQ(G().LessonTrans, (std::vector<Bytes>{X1("Tại cửa hàng"), X1("Tôi mua trà.")}));
}

TEST_F(LessonTextTest, TranslationBlocksAreCutAtEitherMarker) {
  struct Case {
    Bytes block;
    std::vector<Bytes> pieces;
  };
  const Case cases[] = {
      {"T`One_Two@", {"T", "One", "Two"}},
      {"Ti\rtle_One@", {"Ti tle", "One"}},  // a CR reads as a blank
      {"T__Three@", {"T", "", "Three"}},    // an empty piece counts
      {"@", {""}},
      {"T_One", {"T", "One"}},  // the end of the file ends the block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    RawList l;
    l.texts[6] = "Title\r_\tOne._Two.@";
    l.blocks[6] = c.block;
    l.last_block = 6;
    BuildRaw(l);
    Open(1, 1, 6);
    EXPECT_EQ(G().LessonTrans, c.pieces);
  }
}

TEST_F(LessonTextTest, TheSentenceAtACaretAndItsTranslation) {
  RawList l;
  l.texts[6] = "Title\r_\tOne._Two._Three.@";
  l.blocks[6] = "T_Mot@";  // fewer pieces than sentences
  BuildRaw(l);
  Open(1, 1, 6);
  ASSERT_EQ(SentencePositions(), (std::vector<std::int32_t>{1, 8, 14, 19, 26}));
  struct Case {
    std::int32_t pos;
    std::int32_t sentence;
    Bytes translation;
  };
  const Case cases[] = {
      {0, 1, "T"},    // before the first marker
      {1, 1, "T"},    // just after it
      {7, 1, "T"},    // just before marker 2
      {8, 2, "Mot"},  // just after marker 2
      {13, 2, "Mot"},
      {14, 3, ""},  // the block has no piece for sentence 3
      {20, 4, ""},
      {26, 1, "T"},  // after the last marker
      {500, 1, "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    G().LookupText = "stale";
    EXPECT_EQ(lumeran::FindSentenceAt(c.pos), c.sentence);
    EXPECT_EQ(G().LookupText, c.translation);
  }
}

// ---- the Space look-up ------------------------------------------------------------

TEST_F(LessonTextTest, SpaceShowsTheSentencesTranslationAndReleasingItPutsTheCaretBack) {
  Build(Lessons());
  Open(1, 1, 4);
  G().SoundOn = 0;
  R2().SetSelStart(20);  // inside "My name is Tom."
  lumeran::ClickR2();
  EXPECT_TRUE(G().SpaceHeld);
  EXPECT_EQ(G().R2CaretPos, 20);
  EXPECT_EQ(R2().SelText(), "My name is Tom.");
  EXPECT_TRUE(e().RHD.Visible());
  EXPECT_NE(e().RHD.Text().find(X1("Tên tôi là Tom.")), Bytes::npos) << e().RHD.Text();

  lumeran::CancelR2Selection();
  EXPECT_FALSE(G().SpaceHeld);
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_EQ(R2().SelStart(), 20);
  EXPECT_EQ(R2().SelLength(), 0);
}

TEST_F(LessonTextTest, SpaceOnASentenceWithoutTranslationLooksTheTextUpInstead) {
  RawList l;
  l.texts[6] = "Title\r_\tOne._Two words._Three.@";
  l.blocks[6] = "T_Mot@";
  BuildRaw(l);
  Open(1, 1, 6);
  R2().SetSelStart(16);  // in "Two words."
  lumeran::ClickR2();
  EXPECT_EQ(R2().SelText(), "Two words.");
  EXPECT_TRUE(G().LookupText.empty());
  EXPECT_TRUE(G().SpaceHeld);
  lumeran::CancelR2Selection();
  EXPECT_EQ(R2().SelStart(), 16);
}

// A sentence as the sentence selection takes it: without the Tab that opens
// a paragraph or the CR that ends one.
Bytes Inner(Bytes s) {
  if (!s.empty() && s.front() == '\t') s.erase(0, 1);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

class TutorialTest : public LessonTextTest {
 protected:
  TutorialTest() {
    Build(Lessons());
    Open(1, 1, 2);
    G().TutorialLesson = true;
    G().SoundOn = 1;
  }
  std::vector<std::string> Spoken() {
    std::vector<std::string> out;
    for (const auto& c : env_.engine().Calls()) out.push_back(c.text);
    return out;
  }
};

TEST_F(TutorialTest, SpaceFollowsTheTutorialsFixedRegions) {
  ASSERT_EQ(G().ItemText.substr(1143, 9), "My friend");
  ASSERT_EQ(G().ItemText[699], '\t');
  enum class Region { kNothing, kDemo, kPractice };
  struct Case {
    std::int32_t caret;
    Region region;
  };
  const Case cases[] = {
      {650, Region::kNothing}, {699, Region::kNothing},  {700, Region::kDemo},     {800, Region::kDemo},
      {985, Region::kDemo},    {986, Region::kNothing},  {1142, Region::kNothing}, {1143, Region::kPractice},
      {1200, Region::kPractice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    lumeran::CancelR2Selection();
    G().CurWord = "before";
    G().PrevWord = "earlier";
    R2().SetSelStart(c.caret);
    const std::int32_t k = lumeran::FindSentenceAt(c.caret);
    const std::int32_t from = G().SentencePos[static_cast<std::size_t>(k)];
    const Bytes sentence = G().ItemText.substr(
        static_cast<std::size_t>(from), static_cast<std::size_t>(G().SentencePos[static_cast<std::size_t>(k) + 1] - from - 1));
    const Bytes translation = G().LookupText;
    ASSERT_FALSE(translation.empty());
    const std::size_t spoken_before = Spoken().size();

    lumeran::ClickR2();
    EXPECT_TRUE(G().SpaceHeld);
    switch (c.region) {
      case Region::kNothing:
        EXPECT_EQ(R2().SelLength(), 0);
        EXPECT_EQ(R2().SelStart(), c.caret);
        EXPECT_FALSE(e().RHD.Visible());
        break;
      case Region::kDemo: {
        // The sentence's translation, without looking a word up; the
        // highlight three characters short.
        EXPECT_EQ(G().CurWord, "x");
        EXPECT_TRUE(e().RHD.Visible());
        EXPECT_NE(e().RHD.Text().find(translation), Bytes::npos);
        const Bytes selected = R2().SelText();
        ASSERT_FALSE(selected.empty());
        EXPECT_NE(sentence.find(selected), Bytes::npos);
        EXPECT_EQ(selected.size() + 3, Inner(sentence).size());
        break;
      }
      case Region::kPractice: {
        // The translation shown, the first word current and spoken, the rest
        // of the sentence selected.
        EXPECT_TRUE(e().RHD.Visible());
        EXPECT_NE(e().RHD.Text().find(translation), Bytes::npos);
        const Bytes inner = Inner(sentence);
        const std::size_t blank = inner.find(' ');
        const Bytes first = platform::LCase(inner.substr(0, blank));
        EXPECT_EQ(G().CurWord, first);
        EXPECT_EQ(R2().SelText(), inner.substr(blank + 1));
        const auto spoken = Spoken();
        ASSERT_GT(spoken.size(), spoken_before);
        EXPECT_EQ(spoken.back(), first);
        break;
      }
    }
  }
}

TEST_F(LessonTextTest, TakeSelectedWordTakesTheFirstWordAndLeavesTheRestSelected) {
  struct Case {
    int start, length;
    Bytes word;      // CurWord after, "keep" when unchanged
    Bytes selected;  // the selection after
  };
  const Bytes text = "say Hello World now";
  const Case cases[] = {
      {4, 11, "hello", "World"},
      {4, 5, "hello", "Hello"},   // no blank: the whole selection is the word
      {3, 6, "keep", "Hello"},    // a leading blank: an empty word, the rest selected
      {4, 0, "keep", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start * 100 + c.length);
    R2().SetText(text);
    R2().SetSelStart(c.start);
    R2().SetSelLength(c.length);
    G().CurWord = "keep";
    lumeran::TakeSelectedWord();
    EXPECT_EQ(G().CurWord, c.word);
    EXPECT_EQ(R2().SelText(), c.selected);
  }
}

}  // namespace
