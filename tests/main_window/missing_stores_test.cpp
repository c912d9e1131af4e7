// The content stores on the sample data, each missing or empty in turn: the
// button of the section that reads it says in a timed message which file is
// missing, opens nothing and leaves the folder as it was; and the timed
// messages stay inside the screen when the folder's path is long.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "lessons/structure_topics.h"
#include "platform/errors.h"
#include "platform/rtf.h"
#include "reading_env.h"
#include "support/sample_folder.h"

namespace {

using namespace readingtest;

// The tutor on the real sample content, started in a folder of its own
// (under `subfolder` of the test's folder when one is given).
class MissingStoreTest : public ReadingTest {
 protected:
  void SetUp() override {}
  void StartOnSample(const std::function<void(const fs::path&)>& damage, int width_px = 1024, int height_px = 768,
                     const std::string& subfolder = "") {
    env_ = std::make_unique<testsupport::ProgramEnv>(width_px, height_px);
    folder_ = fs::path(env_->dir().path());
    if (!subfolder.empty()) folder_ /= subfolder;
    fs::create_directories(folder_);
    testsupport::CopySampleFolder(folder_.string());
    damage(folder_);
    fs::current_path(folder_);
    ASSERT_FALSE(env_->RunMain().ended);
    for (int n = 1; n <= 18; ++n) E().But(n).SetVisible(true);
  }
  bool AnyPaneOpen() {
    if (e().AnyFrameVisible()) return true;
    for (RichTextBox* p : {&e().R1, &e().R2, &e().Rchon, &e().RVP1, &e().RN1, &e().RAmthanh, &e().Rcachhoc})
      if (p->Visible()) return true;
    return false;
  }
  fs::path folder_;
};

struct StoreCase {
  int button;
  const char* file;
  bool emptied;  // emptied in place, else removed
};

void PrintTo(const StoreCase& c, std::ostream* os) {
  *os << "button " << c.button << ", " << c.file << (c.emptied ? " empty" : " missing");
}

class EachStore : public MissingStoreTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(EachStore, ItsSectionNamesTheFileAndOpensNothing) {
  const StoreCase c = GetParam();
  StartOnSample([&](const fs::path& dir) {
    if (c.emptied) {
      fs::resize_file(dir / c.file, 0);
    } else {
      fs::remove(dir / c.file);
    }
  });
  platform::CommandButton& button = e().But(c.button);
  button.SetFocus();
  const std::vector<Bytes> shown = MessagesDuring([&] { ClickControl(button); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "\r" + X1("Thiếu file ") + c.file + X1(" trong thư mục ") + folder_.string() + "\r");
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_FALSE(AnyPaneOpen());
  EXPECT_EQ(fs::exists(folder_ / c.file), c.emptied) << "a missing store is not made empty";
  // The focus stays with the button, which answers Esc with the quit
  // question.
  EXPECT_TRUE(button.HasFocus());
  env().dialogs().answers.push_back(7);
  Type(vk::kEscape, 27);
  ASSERT_EQ(env().dialogs().calls.size(), 1u);
  EXPECT_EQ(env().dialogs().calls[0].prompt, "Do you want to quit?");
}

INSTANTIATE_TEST_SUITE_P(
    SampleStores, EachStore,
    ::testing::Values(StoreCase{1, "data.vt", false}, StoreCase{1, "data.av", true}, StoreCase{3, "datavp.n", false},
                      StoreCase{3, "datavp.vt", true}, StoreCase{4, "dataN.av", false}, StoreCase{4, "dataN.vt", true},
                      StoreCase{5, "dataPt.v", false}, StoreCase{5, "dataPt.vt", true},
                      StoreCase{7, "datasp.vt", false}, StoreCase{7, "datasp.av", true},
                      StoreCase{9, "readme.rtf", true}, StoreCase{12, "data.Muc", false},
                      StoreCase{10, "data.vbt", false}, StoreCase{18, "data.bt", true}),
    [](const auto& info) {
      std::string name = "Button" + std::to_string(info.param.button) + "_" + info.param.file +
                         (info.param.emptied ? "_empty" : "_missing");
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

// A document store that does not read as a document (empty, damaged in its
// middle, cut short of its text) is named like a missing one; nothing opens,
// the tutor goes on, and no error is reported.
enum class Damage { kEmpty, kRandomMiddle, kNoRtf };

struct DocumentCase {
  int button;
  const char* file;
  Damage damage;
};

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::kEmpty: return "empty";
    case Damage::kRandomMiddle: return "random_middle";
    case Damage::kNoRtf: return "no_rtf";
  }
  return "";
}

void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << "button " << c.button << ", " << c.file << " " << DamageName(c.damage);
}

class EachDocument : public MissingStoreTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(EachDocument, ThatDoesNotReadIsNamedAndOpensNothing) {
  const DocumentCase c = GetParam();
  StartOnSample([&](const fs::path& dir) {
    const fs::path doc = dir / c.file;
    std::string bytes;
    {
      std::ifstream in(doc, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    switch (c.damage) {
      case Damage::kEmpty:
        bytes.clear();
        break;
      case Damage::kRandomMiddle: {
        // 512 random bytes over the middle (half of a smaller document),
        // drawn until the reader refuses them (most draws hold a closing
        // brace too many).
        const std::string whole = bytes;
        const std::size_t n = std::min<std::size_t>(512, whole.size() / 2);
        for (std::mt19937 random(7);;) {
          bytes = whole;
          for (std::size_t i = 0; i < n; ++i) bytes[whole.size() / 2 - n / 2 + i] = static_cast<char>(random() & 0xFF);
          try {
            platform::ParseRtf(bytes, {});
          } catch (const platform::PlatformError&) {
            break;
          }
        }
        break;
      }
      case Damage::kNoRtf:
        bytes = "this is no document\r\n";
        break;
    }
    std::ofstream(doc, std::ios::binary | std::ios::trunc) << bytes;
  });
  platform::CommandButton& button = e().But(c.button);
  button.SetFocus();
  const std::vector<Bytes> shown = MessagesDuring([&] { ClickControl(button); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "\r" + X1("Thiếu file ") + c.file + X1(" trong thư mục ") + folder_.string() + "\r");
  EXPECT_FALSE(AnyPaneOpen());
  EXPECT_TRUE(env().dialogs().error_reports.empty());
  EXPECT_TRUE(button.HasFocus());
  // The tutor goes on: the reading list opens.
  OpenReadingList();
  EXPECT_TRUE(e().R1.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    SampleDocuments, EachDocument,
    ::testing::Values(DocumentCase{9, "readme.rtf", Damage::kRandomMiddle},
                      DocumentCase{4, "dataABCD.rtf", Damage::kEmpty},
                      DocumentCase{4, "dataABCD.rtf", Damage::kRandomMiddle},
                      DocumentCase{4, "dataABCD.rtf", Damage::kNoRtf},
                      DocumentCase{12, "dataABCD.rtf", Damage::kEmpty}),
    [](const auto& info) {
      std::string name = "Button" + std::to_string(info.param.button) + "_" + info.param.file + "_" +
                         DamageName(info.param.damage);
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

// A folder named in Vietnamese (letters the pane code page has, and capitals
// with a tone mark that it lacks) is named in the messages as the system
// spells it, with the system's separator before the sound folder.
TEST_F(MissingStoreTest, MessagesNameAVietnameseFolderAsTheSystemSpellsIt) {
  for (const std::string sub : {"T\u00e0i li\u1ec7u/d3", "\u1ea2nh \u1ee8ng d\u1ee5ng"}) {
    SCOPED_TRACE(sub);
    StartOnSample(
        [](const fs::path& dir) {
          fs::remove(dir / "readme.rtf");
          fs::remove(dir / "sound" / "1.wav");
        },
        1024, 768, sub);
    std::vector<std::string> shown =
        testsupport::TimedMessagesShownDuring(env().clock(), [&] { ClickControl(e().but9); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "\rThi\u1ebfu file readme.rtf trong th\u01b0 m\u1ee5c " + folder_.string() + "\r");
    // A lesson without its recording.
    ClickControl(e().but4);
    ASSERT_TRUE(e().RN1.HasFocus());
    shown = testsupport::TimedMessagesShownDuring(env().clock(), [&] { Type(vk::kReturn, 13); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(testsupport::OneLine(shown[0]),
              "Thi\u1ebfu File \u00e2m thanh 1.wav trong th\u01b0 m\u1ee5c " + folder_.string() + "/sound");
    EXPECT_TRUE(e().RN2.Visible());
    env_.reset();
  }
}

// A question store cut short, or an index that places a text past the end
// of "\data.bt", is told as a missing store: a unit's button names the file
// and opens no list, so no exercise stops on a question without text, and
// the caption names no question.
struct CutStoreCase {
  const char* name;
  int button;
  std::function<void(const fs::path&)> damage;
  const char* named;  // the file the message names
};

void PrintTo(const CutStoreCase& c, std::ostream* os) { *os << c.name; }

void CutTo(const fs::path& file, long long length) { fs::resize_file(file, static_cast<std::uintmax_t>(length)); }

void CutBy(const fs::path& file, long long bytes) {
  CutTo(file, static_cast<long long>(fs::file_size(file)) - bytes);
}

class EachCutQuestionStore : public MissingStoreTest, public ::testing::WithParamInterface<CutStoreCase> {};

TEST_P(EachCutQuestionStore, ItsUnitNamesTheFileAndOpensNothing) {
  const CutStoreCase& c = GetParam();
  StartOnSample(c.damage);
  const Bytes title = e().Caption();
  platform::CommandButton& button = e().But(c.button);
  button.SetFocus();
  const std::vector<Bytes> shown = MessagesDuring([&] { ClickControl(button); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "\r" + X1("Thiếu file ") + c.named + X1(" trong thư mục ") + folder_.string() + "\r");
  EXPECT_FALSE(AnyPaneOpen());
  EXPECT_EQ(e().Caption(), title);
  EXPECT_TRUE(button.HasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    SampleQuestions, EachCutQuestionStore,
    ::testing::Values(
        CutStoreCase{"TextsCutTo20000Bytes", 18, [](const fs::path& dir) { CutTo(dir / "data.bt", 20000); },
                     "data.bt"},
        CutStoreCase{"LastTextWithoutItsEnd", 10, [](const fs::path& dir) { CutBy(dir / "data.bt", 1); },
                     "data.bt"},
        CutStoreCase{"IndexOneRecordShort", 12, [](const fs::path& dir) { CutBy(dir / "data.vbt", 4); },
                     "data.vbt"},
        CutStoreCase{"IndexRecordPastTheTexts", 14,
                     [](const fs::path& dir) {
                       // The first explanation's position moved to the end
                       // of the texts.
                       platform::RecordFile vbt;
                       vbt.Open((dir / "data.vbt").string(), 4);
                       vbt.PutLong(vbt.LengthBytes() / 8 + 1,
                                   static_cast<std::int32_t>(fs::file_size(dir / "data.bt")));
                     },
                     "data.bt"}),
    [](const auto& info) { return std::string(info.param.name); });

// An exercise of marked topics from a store cut short names the file and
// starts nothing.
TEST_F(MissingStoreTest, AnExerciseOfMarkedTopicsFromACutStoreNamesTheFile) {
  StartOnSample([](const fs::path& dir) { CutTo(dir / "data.bt", 20000); });
  ClickControl(e().but3);
  RichTextBox& index = e().RVP1;
  ASSERT_TRUE(index.HasFocus());
  const Bytes title = e().Caption();
  int topic = lumeran::kTopicCount;
  while (topic > 1 && lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)] != lumeran::kTopicMarkable)
    --topic;
  const int at = lumeran::Lists().ItemEnd[static_cast<std::size_t>(topic - 1)] + 5;
  index.SetSelStart(at);
  env().ClickChar(index, at, platform::kRightButton);
  ASSERT_TRUE(G().RightClickPending);
  const std::vector<Bytes> shown = MessagesDuring([&] { Type(vk::kReturn, 13); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(X1("Thiếu file data.bt trong")), Bytes::npos) << shown[0];
  for (RichTextBox* p : {&e().RDT, &e().RABCD, &e().Rsai, &e().Rxep}) EXPECT_FALSE(p->Visible()) << p->Name();
  EXPECT_EQ(e().Caption(), title);
  EXPECT_TRUE(index.HasFocus());
}

// The topic index opens without the question store, but an exercise of
// marked topics does not start: the message names the missing file and the
// index keeps the focus and the marks.
TEST_F(MissingStoreTest, AnExerciseOfMarkedTopicsWithoutItsQuestionsNamesTheFile) {
  StartOnSample([](const fs::path& dir) { fs::remove(dir / "data.bt"); });
  ClickControl(e().but3);
  RichTextBox& index = e().RVP1;
  ASSERT_TRUE(index.HasFocus());
  int topic = 1;
  while (topic < lumeran::kTopicCount &&
         lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)] != lumeran::kTopicMarkable)
    ++topic;
  const int at = (topic <= 1 ? 0 : lumeran::Lists().ItemEnd[static_cast<std::size_t>(topic - 1)]) + 5;
  index.SetSelStart(at);
  env().ClickChar(index, at, platform::kRightButton);
  ASSERT_TRUE(G().RightClickPending);
  const std::vector<Bytes> shown = MessagesDuring([&] { Type(vk::kReturn, 13); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(X1("Thiếu file data.bt trong")), Bytes::npos) << shown[0];
  for (RichTextBox* p : {&e().RDT, &e().RABCD, &e().Rsai, &e().Rxep}) EXPECT_FALSE(p->Visible()) << p->Name();
  EXPECT_EQ(lumeran::VanPham().VPFlag[static_cast<std::size_t>(topic)], lumeran::kTopicMarked);
  EXPECT_TRUE(index.HasFocus());
  // Esc answers: the hint in the message bar goes, then the marks, then the
  // index.
  for (int i = 0; i < 3 && index.Visible(); ++i) Type(vk::kEscape, 27);
  EXPECT_FALSE(index.Visible());
}

// The word list is the learner's own and opens; a chosen word's sentence
// comes from the reading store, and without it the double click names the
// missing file instead of showing nothing.
TEST_F(MissingStoreTest, AChosenWordsSentenceWithoutItsStoreNamesTheFile) {
  StartOnSample([](const fs::path& dir) { fs::remove(dir / "data.av"); });
  ClickControl(e().but2);
  RichTextBox& list = e().Rchon;
  ASSERT_TRUE(list.Visible());
  ASSERT_TRUE(list.HasFocus());
  const int at = static_cast<int>(list.Text().find('\t')) + 3;
  const std::vector<Bytes> shown = MessagesDuring([&] { env().DoubleClickChar(list, at); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(X1("Thiếu file data.av trong")), Bytes::npos) << shown[0];
  EXPECT_FALSE(e().RHD.Visible());
  EXPECT_TRUE(list.HasFocus());
  Type(vk::kEscape, 27);
  EXPECT_FALSE(list.Visible());
}

// A message about a missing file names the whole folder; in a deep folder
// it wraps, and box and frame stay on the screen with every line shown.
TEST_F(MissingStoreTest, AMessageInADeepFolderWrapsInsideTheScreen) {
  std::string deep;
  for (int i = 0; i < 12; ++i) deep += "a-rather-long-folder-name-" + std::to_string(i) + (i < 11 ? "/" : "");
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}}) {
    SCOPED_TRACE(w);
    StartOnSample([](const fs::path& dir) { fs::remove(dir / "dataN.av"); }, w, h, deep);
    ASSERT_GT(G().AppPath.size(), 300u);
    struct Seen {
      bool shown = false;
      double left = 0, top = 0, right = 0, bottom = 0;
      int last_char_y = 0, box_h = 0;
    } seen;
    env().clock().At(env().clock().NowMs() + 500, [&] {
      RichTextBox& box = e().RHD;
      platform::Control& frame = e().Rnen;
      seen.shown = box.Visible() && frame.Visible();
      seen.left = std::min(box.Left(), frame.Left());
      seen.top = std::min(box.Top(), frame.Top());
      seen.right = std::max(box.Left() + box.Width(), frame.Left() + frame.Width());
      seen.bottom = std::max(box.Top() + box.Height(), frame.Top() + frame.Height());
      seen.last_char_y = static_cast<int>(box.CharToPixel(box.Length() - 2).y());
      seen.box_h = static_cast<int>(box.Height() / platform::kTwipsPerPixel);
    });
    ClickControl(e().but4);
    ASSERT_TRUE(seen.shown);
    EXPECT_GE(seen.left, 0);
    EXPECT_GE(seen.top, 0);
    EXPECT_LE(seen.right, G().ScreenW);
    EXPECT_LE(seen.bottom, G().ScreenH);
    EXPECT_LT(seen.last_char_y, seen.box_h) << "the message's last line lies below the box";
    EXPECT_FALSE(e().RN1.Visible());
    env_.reset();
  }
}

}  // namespace
