// The coded text stores: the permutation, the fragment codes, the encoder the
// builder uses, and the read loop with its guards at the ends of a file.
#include <gtest/gtest.h>

#include <set>

#include "core/coded_store.h"
#include "platform/files.h"
#include "support/program_env.h"

namespace {

using lumeran::Bytes;

TEST(Codec, UnscramblingTwiceGivesTheByteBack) {
  std::set<int> images;
  for (int b = 0; b < 256; ++b) {
    const auto u = lumeran::UnscrambleByte(static_cast<std::uint8_t>(b));
    EXPECT_EQ(lumeran::UnscrambleByte(u), b);
    images.insert(u);
  }
  EXPECT_EQ(images.size(), 256u);  // a permutation
}

TEST(Codec, CodesAreExactlyTheAllowedBytesAndFragmentsHaveTheirKinds) {
  std::set<int> codes;
  for (const auto& f : lumeran::FragmentTable) codes.insert(f.code);
  ASSERT_EQ(codes.size(), 43u);
  int low = 0, high = 0;
  for (int c : codes) {
    if (c >= 1 && c <= 31) {
      EXPECT_TRUE(c != 9 && c != 10 && c != 13 && c != 30) << c;
      ++low;
    } else if (c == 127 || (c >= 128 && c <= 190)) {
      ++high;
    } else {
      ADD_FAILURE() << "code " << c << " is not allowed";
    }
  }
  EXPECT_EQ(low, 27);
  EXPECT_EQ(high, 16);
  // Fragment kinds: 23 blank + consonant(s), 3 blank + punctuation, 3 blank +
  // one letter (vowels), 10 letter pairs, and "...", ". ", "__", "--".
  int consonant = 0, punct = 0, letter = 0, pair = 0, special = 0;
  const std::string vowels = "aeiouy";
  for (const auto& f : lumeran::FragmentTable) {
    const std::string t = f.text;
    ASSERT_GE(t.size(), 2u);
    ASSERT_LE(t.size(), 4u);
    if (t == "..." || t == ". " || t == "__" || t == "--") {
      ++special;
    } else if (t[0] == ' ' && !std::isalpha(static_cast<unsigned char>(t[1]))) {
      ++punct;
    } else if (t[0] == ' ' && t.size() == 2 && vowels.find(t[1]) != std::string::npos) {
      ++letter;
    } else if (t[0] == ' ') {
      ++consonant;
    } else {
      EXPECT_EQ(t.size(), 2u);
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(t[0])) && std::islower(static_cast<unsigned char>(t[1])));
      ++pair;
    }
  }
  EXPECT_EQ(consonant, 23);
  EXPECT_EQ(punct, 3);
  EXPECT_EQ(letter, 3);
  EXPECT_EQ(pair, 10);
  EXPECT_EQ(special, 4);
}

TEST(Codec, TerminatorsAndMarkUpDecodeToThemselves) {
  for (unsigned char c : std::string("@_`~^#|*?+.\r\t\n\x1e\xa0")) {
    EXPECT_FALSE(lumeran::IsFragmentCode(c)) << int(c);
    EXPECT_EQ(lumeran::TokenOf(c), std::string(1, static_cast<char>(c)));
  }
  // Every printable ASCII byte and every byte from 191 up stands for itself.
  for (int b = 32; b < 127; ++b) EXPECT_FALSE(lumeran::IsFragmentCode(static_cast<std::uint8_t>(b)));
  for (int b = 191; b < 256; ++b) EXPECT_FALSE(lumeran::IsFragmentCode(static_cast<std::uint8_t>(b)));
}

TEST(Codec, TheWorkedExampleEncodesAndDecodes) {
  const Bytes text = "Hi\r_\tI am Tom._Then I sing.@";
  const Bytes coded = lumeran::EncodeText(text);
  const unsigned char expected[] = {0x08, 0x29, 0x4d, 0x1f, 0x49, 0x09, 0x5f, 0x2d, 0x60, 0x14, 0x2f, 0x2d,
                                    0x6e, 0x1f, 0x14, 0xc2, 0x2e, 0x60, 0x09, 0x55, 0xc3, 0x27, 0x6e, 0x00};
  EXPECT_EQ(coded, Bytes(reinterpret_cast<const char*>(expected), sizeof expected));
  EXPECT_EQ(lumeran::DecodeBytes(coded), text);
}

TEST(Codec, EncodingOptionsKeepMarkersAndTitlesReadable) {
  // Two sentence markers in a row stay two tokens in lesson texts.
  const Bytes coded = lumeran::EncodeText("a__b", {.allow_double_underscore = false});
  EXPECT_EQ(coded.size(), 4u);
  EXPECT_EQ(lumeran::EncodeText("a__b").size(), 3u);
  // A topic title keeps its leading "." literal.
  const Bytes title = lumeran::EncodeText(". Articles", {.literal_first = true});
  EXPECT_EQ(lumeran::TokenOf(lumeran::UnscrambleByte(static_cast<std::uint8_t>(title[0]))), ".");
  // A character whose byte is a code has no literal form.
  EXPECT_THROW(lumeran::EncodeText("x\x01y"), std::invalid_argument);
}

class ReadLoopTest : public ::testing::Test {
 protected:
  void Write(const Bytes& coded) {
    if (file.IsOpen()) file.Close();
    dir.Write("t.av", coded);
    file.Open(dir.ProgramPath("t.av"), 1);
  }
  testsupport::TempDir dir;
  platform::RecordFile file;
};

TEST_F(ReadLoopTest, TextsEndAtTheirTerminatorAndCodesExpand) {
  Write(lumeran::EncodeText("the cat\rthen@rest@"));
  EXPECT_EQ(lumeran::ReadCodedText(file, 1, "\r", true), "the cat\r");
  EXPECT_EQ(lumeran::ReadCodedText(file, 1, "@", false), "the cat\rthen");
  // Positions stay byte positions: "th" "e" " c" "at" is four bytes.
  EXPECT_EQ(lumeran::ReadCodedText(file, 5, "@", false), "\rthen");
  // A terminator at the very first byte gives an empty text.
  EXPECT_EQ(lumeran::ReadCodedText(file, 5, "\r", false), "");
}

TEST_F(ReadLoopTest, ATruncatedStoreEndsAtTheEndOfTheFile) {
  Write(lumeran::EncodeText("no terminator here"));
  EXPECT_EQ(lumeran::ReadCodedText(file, 1, "@", false), "no terminator here");
  EXPECT_EQ(lumeran::ReadCodedText(file, 0, "@", false), "");
  EXPECT_EQ(lumeran::ReadCodedText(file, -5, "@", false), "");
  EXPECT_EQ(lumeran::ReadCodedText(file, 1000, "@", false), "");
  Write("");
  EXPECT_EQ(lumeran::ReadCodedText(file, 1, "@", false), "");
}

}  // namespace
