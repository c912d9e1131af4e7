// The main dictionary's files missing, empty or damaged, met by a learner
// who types a word in a lesson and presses Enter in the headword pane: no
// run-time error, a message naming a missing file, and the focus always on
// a pane that answers Esc.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/headword_pane.h"
#include "reading_env.h"

namespace {

using namespace readingtest;

class DamagedDictionaryTest : public ReadingTest {
 protected:
  void SetUp() override {}
  // The tutor started on the fixture with `damage` done to its folder, in
  // the lesson kWalkEntry.
  void StartInLesson(const std::function<void(const fs::path&)>& damage) {
    env_ = std::make_unique<testsupport::ProgramEnv>(1024, 768);
    const fs::path dir = env_->dir().path();
    fs::copy(FixtureFolder(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    damage(dir);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
    E().but1.SetFocus();
    OpenReadingList();
    ClickTitle(kWalkEntry);
    ASSERT_TRUE(e().R2.HasFocus());
  }
  void TypeLetters(const std::string& s) {
    for (char c : s) Type(c - 32, c);
  }
  // Esc, pressed as often as it takes (at most four times), leaves the
  // lesson for its list: every pane on the way answered it.
  void ExpectEscLeavesTheLesson() {
    for (int i = 0; i < 4 && e().R2.Visible(); ++i) Type(vk::kEscape, 27);
    EXPECT_FALSE(e().R2.Visible()) << "Esc no longer answers";
    EXPECT_TRUE(e().R1.HasFocus());
  }
};

// The slot of a headword line of the fixture's list.
int SlotOf(const fs::path& dir, const std::string& key) {
  std::ifstream in(dir / "datatu.txt", std::ios::binary);
  std::string line;
  for (int slot = 1; std::getline(in, line); ++slot) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == key) return slot;
  }
  ADD_FAILURE() << "no headword " << key;
  return 1;
}

// Overwrites the bytes of data.mtd from record `record` on.
void Overwrite(const fs::path& dir, int record, const std::string& bytes) {
  std::fstream f(dir / "data.mtd", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(record - 1) * 8);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Int32Bytes(std::int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return b;
}

// Positions that lie outside the headword pane: never a run-time error about
// a caret, and Enter, finding no line, leaves the focus on the lesson.
TEST_F(DamagedDictionaryTest, PositionsOutsideTheHeadwordPaneFindNoLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"the line before the word starts at a negative position",
       [](const fs::path& dir) {
         const int slot = SlotOf(dir, "river");
         Overwrite(dir, slot - 1, Int32Bytes(1) + Int32Bytes(-1967551022));
       }},
      {"the scroll target lies past the end of the pane",
       [](const fs::path& dir) {
         const int slot = SlotOf(dir, "river");
         Overwrite(dir, slot + 9, Int32Bytes(1) + Int32Bytes(2147483647));
       }},
      {"512 random bytes over the word's records",
       [](const fs::path& dir) {
         std::mt19937 random(23);
         std::string bytes(512, '\0');
         for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
         Overwrite(dir, SlotOf(dir, "river") - 24, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInLesson(c.damage);
    ASSERT_NO_THROW(TypeLetters("riv"));
    ASSERT_TRUE(e().RTD.Visible());
    EXPECT_TRUE(e().RTD.SelStart() >= 0 && e().RTD.SelStart() + e().RTD.SelLength() <= e().RTD.Length());
    ASSERT_NO_THROW(Type(vk::kReturn, 13));
    EXPECT_FALSE(e().RTD.Visible());
    if (!e().RHD.Visible()) EXPECT_TRUE(e().R2.HasFocus());
    ExpectEscLeavesTheLesson();
    env_.reset();
  }
}

// Files missing or empty: a message names the file (once a run), nothing
// opens, and the lesson keeps the focus. A position file of one byte is no
// empty file, but holds no line's position: Enter finds nothing, and the
// focus comes back all the same.
TEST_F(DamagedDictionaryTest, AMissingOrEmptyFileIsNamedAndTheLessonKeepsTheFocus) {
  struct Case {
    const char* file;
    std::string content;  // "-" for missing
    bool named;           // a message names the file
    bool pane_opens;      // the headword pane still opens (only Enter fails)
  };
  const Case cases[] = {{"data.avt", "-", true, true}, {"data.avt", "", true, true}, {"data.mtd", "", true, false},
                        {"data.mtd", std::string(1, '\x07'), false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.content == "-" ? " missing" : " of " + std::to_string(c.content.size()) + " bytes"));
    StartInLesson([&](const fs::path& dir) {
      if (c.content == "-") {
        fs::remove(dir / c.file);
      } else {
        std::ofstream(dir / c.file, std::ios::binary | std::ios::trunc) << c.content;
      }
    });
    const std::vector<Bytes> shown = MessagesDuring([&] {
      TypeLetters("riv");
      if (e().RTD.Visible()) Type(vk::kReturn, 13);
    });
    ASSERT_EQ(shown.size(), c.named ? 1u : 0u);
    if (c.named) EXPECT_NE(shown[0].find(X1("Thiếu file ") + c.file + " "), Bytes::npos) << shown[0];
    EXPECT_FALSE(e().RTD.Visible());
    EXPECT_FALSE(e().RHD.Visible());
    EXPECT_TRUE(e().R2.HasFocus());
    // A click on a word of the lesson finds nothing and tells nothing more.
    const std::vector<Bytes> again = MessagesDuring([&] { env().ClickChar(e().R2, OffsetOf("river") + 1); });
    EXPECT_TRUE(again.empty());
    EXPECT_FALSE(e().RHD.Visible());
    if (c.pane_opens) {
      TypeLetters("w");
      EXPECT_TRUE(e().RTD.Visible());
      Type(vk::kEscape, 27);
      Type(vk::kEscape, 27);
    }
    ExpectEscLeavesTheLesson();
    env_.reset();
  }
}

// The dictionaries' files are looked at once a run, at the first look-up
// that needs them, not with every click: files gone from the folder later
// (a network folder gone away, a learner tidying up) change nothing while
// the tutor holds them open.
TEST_F(DamagedDictionaryTest, TheDictionaryFilesAreLookedAtOnceARun) {
  StartInLesson([](const fs::path&) {});
  auto look_up_both = [&] {
    const std::vector<Bytes> shown = MessagesDuring([&] {
      env().ClickChar(e().R2, OffsetOf("river") + 1);
      EXPECT_TRUE(e().RHD.Visible()) << "no entry for the click";
      EXPECT_NE(e().RHD.Text().find("river"), Bytes::npos);
      Type(vk::kEscape, 27);
      e().R2.SetSelStart(OffsetOf("walk") + 1);
      env().KeyDown(vk::kControl);
      env().Pump();
      EXPECT_TRUE(e().RDOS.Visible()) << "no entry for Ctrl";
      env().KeyUp(vk::kControl);
      env().Pump();
    });
    EXPECT_TRUE(shown.empty()) << shown[0];
  };
  look_up_both();
  for (const char* file : {"data.mtd", "data.avt", "datatuD.txt", "dataD.vt", "dataD.av"})
    fs::remove(fs::path(env().dir().path()) / file);
  look_up_both();
  ExpectEscLeavesTheLesson();
}

// Without the second dictionary Ctrl called every word unknown: now the
// first Ctrl names the missing file, and no look-up is shown.
TEST_F(DamagedDictionaryTest, CtrlWithoutTheSecondDictionaryNamesItsFile) {
  for (const char* file : {"datatuD.txt", "dataD.av"}) {
    SCOPED_TRACE(file);
    StartInLesson([&](const fs::path& dir) { fs::remove(dir / file); });
    e().R2.SetSelStart(OffsetOf("walk") + 1);
    const std::vector<Bytes> shown = MessagesDuring([&] {
      env().KeyDown(vk::kControl);
      env().Pump();
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(X1("Thiếu file ") + file + " "), Bytes::npos) << shown[0];
    EXPECT_FALSE(e().RDOS.Visible());
    env().KeyUp(vk::kControl);
    env().Pump();
    EXPECT_TRUE(e().R2.HasFocus());
    ExpectEscLeavesTheLesson();
    env_.reset();
  }
}

}  // namespace
