/*
 * Tests the RTF reader and writer: ParseRtf turns bytes into a RichDoc of paragraphs, each with
 * runs of text in a CharFormat, a ParaFormat and the format of its paragraph mark, and WriteRtf
 * turns a RichDoc back into RTF. Reader cases compare PlainText, which puts a CR between
 * paragraphs, with expected bytes and use FormatAt to find the format at a plain-text offset.
 * Input that is not RTF, or that has more after its outer group, must raise PlatformError of kind
 * kBadFormat. Round-trip cases write a document, check that the output is 7-bit text, and read it
 * back under three different caller defaults, expecting an equal document.
 */
#include "platform/rtf.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

using namespace std::string_literals;

// Defaults unlike anything a document sets, so that a reader falling back to
// hard-wired values shows up.
CharFormat Defaults() {
  // Each field differs from the CharFormat default, and 0x00AA00 matches no entry of kColorTable,
  // so a case that expects Defaults() fails if the reader puts in a value of its own.
  CharFormat f;
  f.font_name = "DefaultFace";
  f.size = 11.0;
  f.color = 0x00AA00;
  return f;
}

// The format of the character at `offset` of the plain text.
CharFormat FormatAt(const RichDoc& doc, std::size_t offset) {
  // pos is the plain-text offset where the current run starts; the run whose span [pos, pos +
  // size) holds offset gives the answer.
  std::size_t pos = 0;
  for (const Paragraph& p : doc.paragraphs) {
    for (const platform::Run& r : p.runs) {
      if (offset < pos + r.text.size()) return r.format;
      pos += r.text.size();
    }
    // A paragraph break takes one offset but belongs to no run, so an offset that lands on a break
    // falls to the first run of a later paragraph: with paragraphs "ab" and "cd", offset 2 gives
    // the format of "cd".
    ++pos;  // the CR
  }
  // Past the end, the failure is recorded and a default CharFormat is returned, so the calling
  // test goes on to its other checks.
  ADD_FAILURE() << "offset " << offset << " is past the text";
  return {};
}

// --- the listening question template ----------------------------------------

TEST(RtfReader, TemplateGivesTheFixedOffsetsTheProgramRelyOn) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil x1;}}\\f0\\fs24 \\par\\tab Nghe "
      "v\\'e0 ch\\'f6n c\\'e2u gi\\'d3ng c\\'e2u v\\'d9a nghe:\\par\\tab\\tab - "
      "\\tab\\tab - \\tab\\tab - \\tab\\tab - \\par\\par}";
  // The leading \par makes an empty first paragraph, and the closing \par\par leaves an empty
  // fifth paragraph, which has no runs and only a mark.
  const RichDoc doc = ParseRtf(rtf, Defaults());

  // The heading is written with raw bytes where the RTF has \'xx escapes, so the size check fails
  // if an escape turns into more than one byte. The literal is split before "a" because a \x
  // escape would otherwise take the a as one more hex digit.
  const std::string heading = "Nghe v\xe0 ch\xf6n c\xe2u gi\xd3ng c\xe2u v\xd9" "a nghe:";
  ASSERT_EQ(heading.size(), 36u);
  const std::string expected = "\r\t" + heading + "\r" + "\t\t- \t\t- \t\t- \t\t- " + "\r\r";
  // 57 = 1 (CR) + 1 (tab) + 36 (heading) + 1 (CR) + 16 (choice line) + 2 (the last two CRs).
  ASSERT_EQ(expected.size(), 57u);
  const Bytes text = doc.PlainText();
  EXPECT_EQ(text, expected);
  // The heading runs from offset 2 to 37 and its CR sits at 38, so the choice line fills offsets
  // 39 to 54.
  EXPECT_EQ(text.substr(2, 36), heading);
  EXPECT_EQ(text.substr(39, 16), "\t\t- \t\t- \t\t- \t\t- ");
  EXPECT_EQ(doc.paragraphs.size(), 5u);
  // Every character, and the insertion point of the last empty paragraph, is
  // in the font of the table at 12 points.
  for (std::size_t i : {1u, 2u, 37u, 39u, 54u}) {
    // The offsets are the tab, the first and last heading bytes, and the first and last bytes of
    // the choice line.
    EXPECT_EQ(FormatAt(doc, i).font_name, "x1") << i;
    EXPECT_EQ(FormatAt(doc, i).size, 12.0) << i;
  }
  // The last paragraph is empty, so its mark is the only place where the format in force at the
  // end is kept.
  EXPECT_EQ(doc.paragraphs.back().mark_format.font_name, "x1");
  EXPECT_EQ(doc.paragraphs.back().mark_format.size, 12.0);
}

// --- text: paragraphs, tabs, escapes ------------------------------------------

struct TextCase {
  // Becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P, so it must be a
  // valid test-name suffix.
  const char* name;
  std::string rtf;
  std::string plain;
  // One more than the number of CRs in plain, because a document has a paragraph even when it is
  // empty or has no \par.
  std::size_t paragraphs;
};

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, GivesExactlyThePlainText) {
  const TextCase& c = GetParam();
  const RichDoc doc = ParseRtf(c.rtf, Defaults());
  EXPECT_EQ(doc.PlainText(), c.plain);
  EXPECT_EQ(doc.paragraphs.size(), c.paragraphs);
  // A run with empty text would be a format change with nothing to show, and the reader must not
  // produce one.
  for (const Paragraph& p : doc.paragraphs)
    for (const platform::Run& r : p.runs) EXPECT_FALSE(r.text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TextCase{"NoParNoTrailingCr", "{\\rtf1 abc}", "abc", 1},
        TextCase{"FinalParGivesFinalCr", "{\\rtf1 abc\\par}", "abc\r", 2},
        TextCase{"OnlyPars", "{\\rtf1 \\par\\par}", "\r\r", 3},
        TextCase{"EmptyDocument", "{\\rtf1}", "", 1},
        TextCase{"EmptyParagraphsInside", "{\\rtf1 a\\par\\par\\par b}", "a\r\r\rb", 4},
        TextCase{"LineIsAPar", "{\\rtf1 a\\line b}", "a\rb", 2},
        TextCase{"BackslashNewlineIsAPar", "{\\rtf1 a\\\nb}", "a\rb", 2},
        TextCase{"Tab", "{\\rtf1 a\\tab b\\tab\\tab c}", "a\tb\t\tc", 1},
        TextCase{"SourceLineBreaksIgnored", "{\\rtf1 a\r\nb\nc\rd}", "abcd", 1},
        TextCase{"OneBlankDelimitsAControlWord", "{\\rtf1\\b  x\\b0   y}", " x  y", 1},
        TextCase{"ParameterDelimitsTooAndMinusIsPartOfIt",
                 "{\\rtf1\\fs20-x\\li-20 y\\fs22 5}", "-xy5", 1},
        TextCase{"EscapedSpecials", "{\\rtf1 \\\\\\{\\}}", "\\{}", 1},
        TextCase{"NonBreakingSpaceAndHyphens", "{\\rtf1 a\\~b\\-c\\_d}", "a\xA0" "bc-d", 1},
        TextCase{"HexBytesKeptAsTheyAre", "{\\rtf1 \\'e0\\'80\\'FF\\'09\\'41}",
                 "\xE0\x80\xFF\tA", 1},
        TextCase{"LiteralHighBytesKept", "{\\rtf1 \xE0\x81\xFE}", "\xE0\x81\xFE", 1},
        TextCase{"UnicodeUsesItsSubstituteHex", "{\\rtf1 a\\u8364\\'80b}", "a\x80" "b", 1},
        TextCase{"UnicodeUsesItsSubstituteChar", "{\\rtf1 a\\u-3913?b}", "a?b", 1},
        TextCase{"UnknownWordsIgnored", "{\\rtf1\\ansi\\ansicpg1258\\foo12 x\\bar y\\fi-200 z}",
                 "xyz", 1},
        TextCase{"UnknownDestinationTextKept", "{\\rtf1 a{\\pntext 1.\\tab}b}", "a1.\tb", 1},
        TextCase{"BinaryDataSkipped", "{\\rtf1 a\\bin3 }{xb}", "ab", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- character formats --------------------------------------------------------

struct CharCase {
  const char* name;
  std::string rtf;
  // An offset into PlainText, breaks included, handed to FormatAt.
  std::size_t offset;
  CharFormat expected;
};

// Takes a plain function pointer, so only captureless lambdas can be passed; each case changes a
// copy of Defaults().
CharFormat With(void (*change)(CharFormat&)) {
  CharFormat f = Defaults();
  change(f);
  return f;
}

// Entry 0 is empty and stands for the automatic colour. Colours come out as 0x00BBGGRR: entry 1
// (255,0,0) gives 255, entry 3 (0,0,117) gives 0x750000, and entry 4 (113,57,57) gives 0x393971.
const std::string kColorTable =
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
    "\\red0\\green0\\blue117;\\red113\\green57\\blue57;\\red0\\green0\\blue0;}";
// Font 1's name has a \'e0 escape, so its name must come out with that raw byte in it, and font 0
// gives the name used by the template.
const std::string kFontTable = "{\\fonttbl{\\f0\\fnil x1;}{\\f1\\fnil\\fcharset0 Ari\\'e0l;}}";

class RtfCharFormat : public ::testing::TestWithParam<CharCase> {};

TEST_P(RtfCharFormat, GivesTheFormatOfTheCharacter) {
  const CharCase& c = GetParam();
  const RichDoc doc = ParseRtf(c.rtf, Defaults());
  EXPECT_EQ(FormatAt(doc, c.offset), c.expected);
}

// Sizes are in half points, so \fs21 gives 10.5. \cf0 and a colour index missing from the table
// (\cf9) both fall back to the caller's colour, while \cf5, which is black in the table, gives 0.
// \plain goes back to the caller's defaults, except for the font, which comes from \deff.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfCharFormat,
    ::testing::Values(
        CharCase{"Unformatted", "{\\rtf1 a}", 0, Defaults()},
        CharCase{"BoldOn", "{\\rtf1 a\\b b\\b0 c}", 1, With([](CharFormat& f) { f.bold = true; })},
        CharCase{"BoldOff", "{\\rtf1 a\\b b\\b0 c}", 2, Defaults()},
        CharCase{"BoldOneIsOn", "{\\rtf1\\b1 a}", 0, With([](CharFormat& f) { f.bold = true; })},
        CharCase{"ItalicOnOff", "{\\rtf1\\i a\\i0 b}", 0,
                 With([](CharFormat& f) { f.italic = true; })},
        CharCase{"ItalicOff", "{\\rtf1\\i a\\i0 b}", 1, Defaults()},
        CharCase{"Underline", "{\\rtf1\\ul a\\ulnone b\\ul c\\ul0 d}", 2,
                 With([](CharFormat& f) { f.underline = true; })},
        CharCase{"UlnoneEndsUnderline", "{\\rtf1\\ul a\\ulnone b\\ul c\\ul0 d}", 1, Defaults()},
        CharCase{"Ul0EndsUnderline", "{\\rtf1\\ul a\\ulnone b\\ul c\\ul0 d}", 3, Defaults()},
        CharCase{"RedIsBgr255", "{\\rtf1" + kColorTable + "\\cf1 a}", 0,
                 With([](CharFormat& f) { f.color = 255; })},
        CharCase{"BlueIsBgrFF0000", "{\\rtf1" + kColorTable + "\\cf2 a}", 0,
                 With([](CharFormat& f) { f.color = 0xFF0000; })},
        CharCase{"DarkBlue", "{\\rtf1" + kColorTable + "\\cf3 a}", 0,
                 With([](CharFormat& f) { f.color = 0x750000; })},
        CharCase{"HeadingColour", "{\\rtf1" + kColorTable + "\\cf4 a}", 0,
                 With([](CharFormat& f) { f.color = 0x393971; })},
        CharCase{"ExplicitBlackIsNotTheDefault", "{\\rtf1" + kColorTable + "\\cf5 a}", 0,
                 With([](CharFormat& f) { f.color = 0; })},
        CharCase{"AutoColourIsTheDefault", "{\\rtf1" + kColorTable + "\\cf1 a\\cf0 b}", 1,
                 Defaults()},
        CharCase{"MissingColourIsTheDefault", "{\\rtf1" + kColorTable + "\\cf9 a}", 0,
                 Defaults()},
        CharCase{"HalfPointSize", "{\\rtf1\\fs24 a}", 0,
                 With([](CharFormat& f) { f.size = 12.0; })},
        CharCase{"FractionalSize", "{\\rtf1\\fs21 a}", 0,
                 With([](CharFormat& f) { f.size = 10.5; })},
        CharCase{"FontByNumber", "{\\rtf1" + kFontTable + "\\f1 a}", 0,
                 With([](CharFormat& f) { f.font_name = "Ari\xe0l"; })},
        CharCase{"DeffIsTheStartingFont", "{\\rtf1\\deff1" + kFontTable + " a}", 0,
                 With([](CharFormat& f) { f.font_name = "Ari\xe0l"; })},
        CharCase{"UnknownFontIsTheDefault", "{\\rtf1" + kFontTable + "\\f7 a}", 0, Defaults()},
        CharCase{"FontTableWithoutBraces",
                 "{\\rtf1{\\fonttbl\\f0\\fswiss Helv;\\f1\\froman Tms Rmn;}\\f1 a}", 0,
                 With([](CharFormat& f) { f.font_name = "Tms Rmn"; })},
        CharCase{"FontNameAroundSkippedPanose",
                 "{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 0202}Times;}}\\f0 a}", 0,
                 With([](CharFormat& f) { f.font_name = "Times"; })},
        CharCase{"PlainBackToDefaultsWithDeffFont",
                 "{\\rtf1\\deff1" + kFontTable + kColorTable +
                     "\\f0\\fs40\\cf1\\b\\i\\ul a\\plain b}",
                 1, With([](CharFormat& f) { f.font_name = "Ari\xe0l"; })},
        CharCase{"GroupRestoresFormat", "{\\rtf1" + kColorTable + "a{\\b\\cf1\\fs30 b}c}", 2,
                 Defaults()},
        CharCase{"GroupFormatInside", "{\\rtf1" + kColorTable + "a{\\b\\cf1\\fs30 b}c}", 1,
                 With([](CharFormat& f) {
                   // \cf1 is red, stored as 255, and \fs30 is 30 half points, which gives 15.0.
                   f.bold = true;
                   f.color = 255;
                   f.size = 15.0;
                 })},
        CharCase{"CarriesAcrossParAndPard", "{\\rtf1\\b\\fs30 a\\par\\pard b}", 2,
                 With([](CharFormat& f) {
                   // Offset 2 is "b", after "a" and its break, so bold and size must stay in force
                   // across \par and \pard, since \pard resets only the paragraph format.
                   f.bold = true;
                   f.size = 15.0;
                 })}),
    [](const auto& info) { return std::string(info.param.name); });

// \plain must give back the defaults passed to ParseRtf, even when those defaults have bold and
// underline on and an odd size.
TEST(RtfReader, PlainReturnsToTheCallersDefaultsWhateverTheyAre) {
  CharFormat defaults = Defaults();
  defaults.bold = true;
  defaults.underline = true;
  defaults.size = 9.75;
  const RichDoc doc = ParseRtf("{\\rtf1\\b0\\ul0\\fs40 a\\plain b}", defaults);
  // Offset 0 comes before \plain, where \b0 has turned bold off even though the caller's default
  // has it on.
  EXPECT_FALSE(FormatAt(doc, 0).bold);
  EXPECT_EQ(FormatAt(doc, 1), defaults);
}

TEST(RtfReader, RunsSplitOnlyWhereTheFormatChanges) {
  // "ab" and the \b0 group "cd" have the same format and so merge into one run; the second \b
  // changes nothing, so "g" joins "ef". That leaves two runs.
  const RichDoc doc = ParseRtf("{\\rtf1 ab{\\b0 cd}\\b ef\\b g}", Defaults());
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const auto& runs = doc.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "abcd");
  EXPECT_EQ(runs[1].text, "efg");
  EXPECT_TRUE(runs[1].format.bold);
}

// --- paragraph formats and paragraph marks -----------------------------------

TEST(RtfReader, ParagraphFormatLastsUntilPardAndIsTakenAtTheParagraphEnd) {
  const RichDoc doc = ParseRtf(
      "{\\rtf1\\qc\\li285 a\\par b\\par\\pard c\\par\\qr d\\par\\ql\\fi-300 e\\par x\\qc\\par}",
      Defaults());
  ASSERT_EQ(doc.paragraphs.size(), 7u);
  // Pairs are {alignment, indent}, where \ql is 0, \qr is 1 and \qc is 2. "a" and "b" keep
  // \qc\li285 until \pard. The \qc after "x" still centres x's paragraph because the format is
  // read at the \par, and the final empty paragraph takes it over.
  const std::vector<ParaFormat> expected = {
      {2, 285.0}, {2, 285.0}, {0, 0.0}, {1, 0.0}, {0, 0.0}, {2, 0.0}, {2, 0.0}};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(doc.paragraphs[i].format, expected[i]) << "paragraph " << i;
}

TEST(RtfReader, ParagraphMarkTakesTheFormatAtItsPar) {
  // "a" is set before \b, but its paragraph's mark is made at the \par, after \b, so the mark is
  // bold while the run is not.
  const RichDoc doc = ParseRtf("{\\rtf1 a\\b\\par\\i\\par}", Defaults());
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_FALSE(doc.paragraphs[0].runs[0].format.bold);
  EXPECT_TRUE(doc.paragraphs[0].mark_format.bold);
  EXPECT_FALSE(doc.paragraphs[0].mark_format.italic);
  EXPECT_TRUE(doc.paragraphs[1].runs.empty());
  EXPECT_TRUE(doc.paragraphs[1].mark_format.bold);
  // The last paragraph's mark is the format at the end of the document.
  EXPECT_TRUE(doc.paragraphs[2].mark_format.italic);
}

// --- skipped destinations -----------------------------------------------------

TEST(RtfReader, SkipsPicturesObjectsAndInstructionsAndKeepsFieldResults) {
  // Only "before ", the two field results and " after" may survive; the info, stylesheet,
  // pictures, object (including its \result), header, footnote and bookmark are all dropped. After
  // "\bin6 " the six bytes "}}{x{\" are skipped as data, so the following "0" is picture hex and
  // the "}" closes the picture.
  const std::string rtf =
      "{\\rtf1{\\*\\generator Riched20 10.0.19041}{\\info{\\title Secret}{\\author X}}"
      "{\\stylesheet{\\s0 Normal;}}{\\*\\latentstyles\\lsdstimax376 words}"
      "before "
      "{\\pict\\wmetafile8\\picw100\\pich100 0a0b0c0d{\\*\\blipuid ff}\r\n0e0f}"
      "{\\pict\\pngblip\\bin6 }}{x{\\0}"
      "{\\field{\\*\\fldinst {HYPERLINK \"http://example.org\"}}{\\fldrslt {\\ul link}}}"
      "{\\field{\\fldinst PAGE}{\\fldrslt 7}}"
      "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result {shown}}}"
      "{\\header hdr}{\\footnote note}{\\*\\bkmkstart b1}"
      " after}";
  const RichDoc doc = ParseRtf(rtf, Defaults());
  EXPECT_EQ(doc.PlainText(), "before link7 after");
  // "before " fills offsets 0 to 6, so the underlined field result "link" starts at 7 and the page
  // result "7" sits at 11.
  EXPECT_TRUE(FormatAt(doc, 7).underline);
  EXPECT_FALSE(FormatAt(doc, 11).underline);
}

// --- malformed input ----------------------------------------------------------

TEST(RtfReader, TextThatIsNotRtfIsBadFormat) {
  // The input must begin with exactly "{\rtf" in lower case: no leading blank, no missing brace or
  // backslash, and empty input is refused too.
  for (const std::string& bad : {""s, "hello"s, "{\\rt"s, "{rtf1 a}"s, "\\rtf1 a"s,
                                " {\\rtf1 a}"s, "{\\RTF1 a}"s}) {
    try {
      ParseRtf(bad, Defaults());
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kBadFormat) << bad;
    }
  }
}

// A damaged study guide once gave its pane a NaN font size ("Ct" then a
// NaN's bits inside the word "Ctrl"), which no copy reproduces and no font
// can be laid out at: non-finite bits leave the standard value standing.
TEST(RtfReader, NonFiniteExactSizesAndIndentsAreIgnored) {
  struct Case {
    const char* name;
    std::string rtf;
    double size;
    double indent;
  };
  // Each size or indent comes from the standard word and is then replaced by the private bits word
  // only when those bits are finite. The last case shows that finite bits replace the 10.5 from
  // \fs21.
  const Case cases[] = {
      {"NaNSize", "{\\rtf1\\fs21 Ct\\lumeranfsbits9221120237041090560 rl}", 10.5, 0.0},
      {"InfiniteSize", "{\\rtf1\\fs20\\lumeranfsbits9218868437227405312 a}", 10.0, 0.0},
      {"NegativeInfiniteSize", "{\\rtf1\\lumeranfsbits-4503599627370496 a}", Defaults().size, 0.0},
      {"NaNIndent", "{\\rtf1\\li300\\lumeranlibits9221120237041090560 a\\par}", Defaults().size, 300.0},
      {"InfiniteIndent", "{\\rtf1\\li-40\\lumeranlibits9218868437227405312 a\\par}", Defaults().size, -40.0},
      {"FiniteBitsStillRead", "{\\rtf1\\fs21\\lumeranfsbits4621819117588971520 a}", 10.0, 0.0},
  };
  for (const Case& c : cases) {
    const RichDoc doc = ParseRtf(c.rtf, Defaults());
    ASSERT_FALSE(doc.paragraphs.empty()) << c.name;
    EXPECT_EQ(FormatAt(doc, 0).size, c.size) << c.name;
    EXPECT_EQ(doc.paragraphs.front().format.indent_twips, c.indent) << c.name;
    // What the reader gives survives a copy to another pane.
    EXPECT_EQ(ParseRtf(WriteRtf(doc), Defaults()), doc) << c.name;
  }
}

TEST(RtfReader, MissingClosingBracesAreSuppliedAtTheEnd) {
  // Groups left open at the end of input are closed there, and each keeps the formats it set for
  // its text.
  RichDoc doc = ParseRtf("{\\rtf1 abc\\par", Defaults());
  EXPECT_EQ(doc.PlainText(), "abc\r");
  doc = ParseRtf("{\\rtf1{\\b ab{\\i c", Defaults());
  EXPECT_EQ(doc.PlainText(), "abc");
  EXPECT_TRUE(FormatAt(doc, 2).bold);
  EXPECT_TRUE(FormatAt(doc, 2).italic);
  // Truncated inside a skipped picture: what came before stays.
  doc = ParseRtf("{\\rtf1 ab{\\pict 0102", Defaults());
  EXPECT_EQ(doc.PlainText(), "ab");
}

TEST(RtfReader, BlanksAfterTheLastBraceAreFineAnExtraBraceIsNot) {
  // The s suffix keeps the embedded NUL, which a constructor from a plain char pointer would stop
  // at, so this checks that CR, LF and NUL after the final brace are accepted.
  EXPECT_EQ(ParseRtf("{\\rtf1 a}\r\n\0"s, Defaults()).PlainText(), "a");
  // Once the outer group closes, any further brace is refused, even one that opens a well-formed
  // group.
  for (const std::string& bad : {"{\\rtf1 a}}"s, "{\\rtf1 {\\b a}} b}"s, "{\\rtf1 a}{\\b b}"s}) {
    try {
      ParseRtf(bad, Defaults());
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kBadFormat) << bad;
    }
  }
}

// --- writing and reading back -------------------------------------------------

CharFormat Fmt(Bytes font, double size, Color color, bool b = false, bool i = false,
               bool u = false) {
  // The aggregate order is font, size, bold, italic, underline, colour, while Fmt takes the colour
  // before the flags so that the flags can default.
  return CharFormat{std::move(font), size, b, i, u, color};
}

Paragraph Para(std::vector<Run> runs, ParaFormat format, CharFormat mark) {
  return Paragraph{std::move(runs), format, std::move(mark)};
}

// All 128 bytes from 0x80 to 0xFF, which the writer must carry through a 7-bit output.
std::string AllHighBytes() {
  std::string s;
  for (int b = 0x80; b <= 0xFF; ++b) s += static_cast<char>(b);
  return s;
}

struct RoundTripCase {
  const char* name;
  RichDoc doc;
};

std::vector<RoundTripCase> RoundTripCases() {
  // x1 is the format of the listening template; heading adds bold, a larger size and a colour.
  const CharFormat x1 = Fmt("x1", 12.0, 0);
  const CharFormat heading = Fmt("x1", 15.0, 0x393971, true);
  std::vector<RoundTripCase> cases;
  cases.push_back({"OneRun", RichDoc{{Para({{"Hello", x1}}, {}, x1)}}});
  cases.push_back({"OneEmptyParagraph", RichDoc{{Para({}, {}, x1)}}});
  cases.push_back({"Template",
                   RichDoc{{Para({}, {}, x1),
                            Para({{"\tNghe v\xe0 ch\xf6n c\xe2u:", x1}}, {}, x1),
                            Para({{"\t\t- \t\t- \t\t- \t\t- ", x1}}, {}, x1), Para({}, {}, x1),
                            Para({}, {}, x1)}}});
  cases.push_back(
      {"FormatsAndParagraphFormats",
       RichDoc{{Para({{"Title", heading}}, {2, 0.0}, heading),
                Para({{"plain ", x1},
                      {"bold", Fmt("x1", 12.0, 0, true)},
                      {"italic", Fmt("x1", 12.0, 0, false, true)},
                      {"under", Fmt("x1", 12.0, 0, false, false, true)},
                      {"all", Fmt("Arial", 12.0, 0xFF0000, true, true, true)}},
                     {0, 285.0}, x1),
                Para({{"right", Fmt("x1", 12.0, 255)}}, {1, 1440.0}, Fmt("x1", 12.0, 255)),
                Para({{"negative indent", x1}}, {0, -120.0}, x1)}}});
  cases.push_back({"FractionalSizes",
                   RichDoc{{Para({{"a", Fmt("x1", 10.5, 0)},
                                  {"b", Fmt("x1", 8.25, 0)},
                                  {"c", Fmt("x1", 10.33, 0)},
                                  {"d", Fmt("x1", 32.0 / 3.0, 0)},
                                  {"e", Fmt("x1", 0.1 + 0.2, 0)}},
                                 {}, Fmt("x1", 7.0 / 3.0, 0))}}});
  cases.push_back({"FractionalIndents",
                   RichDoc{{Para({{"a", x1}}, {0, 142.5}, x1),
                            Para({{"b", x1}}, {2, 1000.0 / 3.0}, x1)}}});
  cases.push_back({"HangingIndents",
                   RichDoc{{Para({{"\t\t- a choice long enough to wrap", x1}}, {0, 0.0, 1440.0 + 100.0 / 3.0}, x1),
                            Para({{"b", x1}}, {0, 285.0, 300.0}, x1)}}});
  cases.push_back({"EmptyParagraphsWithOwnMarks",
                   RichDoc{{Para({}, {2, 0.0}, heading), Para({{"x", x1}}, {}, heading),
                            Para({}, {1, 50.0}, Fmt("x1", 9.0, 0x750000, false, true)),
                            Para({}, {}, Fmt("Other", 20.0, 0))}}});
  // Control bytes, DEL and every high byte must come back exactly, next to tabs that RTF writes as
  // control words.
  cases.push_back({"AllHighBytesTabsAndControls",
                   RichDoc{{Para({{AllHighBytes(), x1}, {"\t\x01\x1f\x7f\t", heading}}, {}, x1),
                            Para({{"\xA0\xE0\t", x1}}, {}, x1)}}});
  // Each run starts with something the writer must not let run into the control word before it: a
  // backslash or braces, a blank that could be taken as a delimiter, a digit or minus that could
  // be taken as a parameter, or text shaped like a \'xx escape.
  cases.push_back(
      {"TextThatLooksLikeRtf",
       RichDoc{{Para({{"\\par {x} ;", x1},
                      {" leading blank", heading},
                      {"5 digit first", x1},
                      {"-minus first", heading},
                      {"  two blanks", x1},
                      {"\\'e0", heading}},
                     {}, x1)}}});
  // Colours with the high bit set and pure white must survive, so the writer cannot map every
  // colour into a colour table of plain RGB values.
  cases.push_back({"SystemColoursAndBlack",
                   RichDoc{{Para({{"a", Fmt("x1", 10.0, static_cast<Color>(0x80000008u))},
                                  {"b", Fmt("x1", 10.0, 0)},
                                  {"c", Fmt("x1", 10.0, 0x00FFFFFF)}},
                                 {}, Fmt("x1", 10.0, static_cast<Color>(0x80000013u)))}}});
  cases.push_back({"FontNames", RichDoc{{Para({{"a", Fmt("Vni-centur", 10.0, 0)},
                                              {"b", Fmt("Times New Roman", 10.0, 0)},
                                              {"c", Fmt("x\xe0y", 10.0, 0)}},
                                             {}, Fmt("Vni-centur", 10.0, 0))}}});
  // A CR inside a run's text must come back as text in the same run, not as a paragraph break.
  cases.push_back({"CrInsideARun", RichDoc{{Para({{"a\rb", x1}}, {}, x1)}}});
  return cases;
}

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, ReadsBackTheSameDocumentWhateverTheDefaults) {
  const RichDoc& doc = GetParam().doc;
  const Bytes rtf = WriteRtf(doc);
  // Written in 7-bit text, so that no transfer or editor can alter a byte.
  for (char c : rtf)
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  CharFormat unusual = Fmt("x1", 12.0, 0, true, true, true);  // a bold, italic pane
  // The reader fills anything the RTF leaves unsaid from the caller's defaults, so the same
  // document read under three different defaults checks that the writer states every property
  // itself.
  for (const CharFormat& defaults : {Defaults(), unusual, CharFormat{}}) {
    const RichDoc back = ParseRtf(rtf, defaults);
    EXPECT_EQ(back, doc) << rtf;
    EXPECT_EQ(back.PlainText(), doc.PlainText());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, OtherReadersIgnoringOurPrivateWordsSeeTheNearestStandardValues) {
  // 32/3 points is 21.33 half points, which \fs cannot hold, so only the private word carries the
  // exact value.
  const CharFormat odd = Fmt("x1", 32.0 / 3.0, 0);  // 10.67 points
  const RichDoc doc{{Para({{"a", odd}}, {0, 142.4}, odd)}};
  std::string rtf = WriteRtf(doc);
  // This removes every private control word together with its parameter and one delimiter blank,
  // which leaves what a reader without them would see.
  rtf = std::regex_replace(rtf, std::regex(R"(\\lumeran[a-z]+-?[0-9]+ ?)"), "");
  const RichDoc other = ParseRtf(rtf, Defaults());
  // The nearest standard values: 21 half points gives 10.5, and 142.4 twips rounds to 142.
  EXPECT_EQ(FormatAt(other, 0).size, 10.5);
  EXPECT_EQ(other.paragraphs[0].format.indent_twips, 142.0);
}

TEST(RtfWriter, NormalisesWhatRtfCannotTellApart) {
  const CharFormat f = Fmt("x1", 12.0, 0);
  // The empty run vanishes, so its different size cannot be seen, and the two runs in f on either
  // side merge into one.
  const RichDoc split{{Para({{"ab", f}, {"", Fmt("x1", 30.0, 0)}, {"cd", f}}, {}, f)}};
  const RichDoc merged{{Para({{"abcd", f}}, {}, f)}};
  EXPECT_EQ(ParseRtf(WriteRtf(split), Defaults()), merged);

  // A document with no paragraphs reads back as one empty paragraph, since every parsed document
  // has at least one.
  const RichDoc back = ParseRtf(WriteRtf(RichDoc{}), Defaults());
  ASSERT_EQ(back.paragraphs.size(), 1u);
  EXPECT_TRUE(back.paragraphs[0].runs.empty());
}

TEST(RtfWriter, AlignmentWithoutAnRtfFormIsRefused) {
  // Only alignments 0, 1 and 2 have RTF control words here, so 3 must make WriteRtf throw
  // kInvalidCall.
  const RichDoc doc{{Para({{"a", CharFormat{}}}, {3, 0.0}, CharFormat{})}};
  try {
    WriteRtf(doc);
    FAIL() << "alignment 3 was written";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kInvalidCall);
  }
}

}  // namespace
}  // namespace platform
