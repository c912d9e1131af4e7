// The two RTF documents as the tutor's rich-text panes load them: the study
// guide's headings, items and colours, and the listening template whose text
// must keep its fixed offsets.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/reading_lists.h"
#include "lib/document_corpora.h"
#include "lib/fixture.h"
#include "platform/rtf.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::ReadFile;
using buildertest::X1;
using platform::Bytes;

platform::RichDoc Load(const fs::path& file) { return platform::ParseRtf(ReadFile(file), platform::CharFormat{}); }

Bytes Text(const platform::Paragraph& p) {
  Bytes t;
  for (const platform::Run& r : p.runs) t += r.text;
  return t;
}

TEST(StudyGuide, HeadingsItemsAndBodyAsThePaneShowsThem) {
  builder::SourceFiles sources;
  sources["rtf/readme.txt"] = "#! a comment\n# Cách học\nĐọc bài mỗi ngày.\n- F2: xem phím\n\n# Âm thanh\nBật tiếng.\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const platform::RichDoc doc = Load(dir / "readme.rtf");
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  struct Want {
    const char* text;
    bool bold;
    platform::Color color;
    int alignment;
  };
  const Want want[] = {{"Cách học", true, 0x393971, 2},          {"Đọc bài mỗi ngày.", false, 0x750000, 0},
                       {"\t- F2: xem phím", false, 0x750000, 0}, {"", false, 0x750000, 0},
                       {"Âm thanh", true, 0x393971, 0},          {"Bật tiếng.", false, 0x750000, 0}};
  for (std::size_t k = 0; k < 6; ++k) {
    const platform::Paragraph& p = doc.paragraphs[k];
    EXPECT_EQ(Text(p), X1(want[k].text)) << k;
    EXPECT_EQ(p.format.alignment, want[k].alignment) << k;
    const platform::CharFormat& f = p.runs.empty() ? p.mark_format : p.runs[0].format;
    EXPECT_EQ(f.bold, want[k].bold) << k;
    EXPECT_EQ(f.color, want[k].color) << k;
    EXPECT_EQ(f.font_name, "x1") << k;
  }
  // The title stands out from the headings, the headings from the body.
  EXPECT_GT(doc.paragraphs[0].runs[0].format.size, doc.paragraphs[4].runs[0].format.size);
  EXPECT_GT(doc.paragraphs[4].runs[0].format.size, doc.paragraphs[1].runs[0].format.size);
  // Every paragraph keeps the list panes' margin off the pane's border.
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_DOUBLE_EQ(doc.paragraphs[k].format.indent_twips, lumeran::kListIndentTwips) << k;
}

// The guide names only the function keys the tutor answers: a guide that
// sends the learner to another key does not build, and the message names
// the key and its line.
TEST(StudyGuide, NamesOnlyTheFunctionKeysTheTutorAnswers) {
  struct Case {
    const char* line;
    const char* refused;  // the key the build refuses, or nullptr
  };
  const Case cases[] = {
      {"- F2: xem phím; F6 và F9 trong bài.", nullptr},
      {"Nhấn (F9) để nghe.", nullptr},
      {"Chữ UTF8 hay F2F không phải là phím.", nullptr},
      {"- F5: làm mới bài.", "F5"},
      {"Nhấn F1 để xem trợ giúp.", "F1"},
      {"Nhấn F10, rồi F2.", "F10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    builder::SourceFiles sources;
    sources["rtf/readme.txt"] = std::string("# Cách học\nĐọc bài.\n") + c.line + "\n";
    testsupport::TempDir tmp;
    const fs::path dir = fs::path(tmp.path()) / "data";
    const builder::BuildResult r = BuildSources(sources, dir);
    if (!c.refused) {
      EXPECT_TRUE(r.ok) << Errors(r.diags);
      continue;
    }
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.diags.errors().size(), 1u) << Errors(r.diags);
    const builder::Diagnostic& d = r.diags.errors()[0];
    EXPECT_EQ(d.where.file, "rtf/readme.txt");
    EXPECT_EQ(d.where.line, 3);
    EXPECT_NE(d.message.find(std::string("names ") + c.refused + ","), std::string::npos) << d.message;
    EXPECT_FALSE(fs::exists(dir / "readme.rtf"));
  }
}

TEST(StudyGuide, TheSampleGuideExplainsEveryKey) {
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(buildertest::SampleSources({"rtf/"}), dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const Bytes text = Load(dir / "readme.rtf").PlainText();
  for (const char* key : {"F2", "F6", "F9", "Ctrl", "Space", "Enter", "Esc", "<Back>", "<Next>", "chuột phải",
                          "nhấp đúp", "gõ một chữ cái", "đánh dấu", "chính tả", "danh sách từ"})
    EXPECT_NE(text.find(X1(key)), Bytes::npos) << key;
  // The key help and the Ctrl look-up show near the top of the window, in
  // the message bar above the pane's frame.
  EXPECT_EQ(text.find(X1("cuối màn hình")), Bytes::npos);
  EXPECT_NE(text.find(X1("F2 để xem hướng dẫn phím ở đầu màn hình")), Bytes::npos);
}

TEST(ListeningTemplate, KeepsTheFixedOffsetsOfTheListeningPane) {
  builder::SourceFiles sources;
  sources["rtf/dataABCD.txt"] = "Nghe và chọn câu giống câu vừa nghe:\n";
  testsupport::TempDir tmp;
  const fs::path dir = fs::path(tmp.path()) / "data";
  const builder::BuildResult r = BuildSources(sources, dir);
  ASSERT_TRUE(r.ok) << Errors(r.diags);
  const Bytes text = Load(dir / "dataABCD.rtf").PlainText();
  EXPECT_EQ(text, "\r\t" + X1("Nghe và chọn câu giống câu vừa nghe:") + "\r\t\t- \t\t- \t\t- \t\t- \r\r");
  EXPECT_EQ(text.size(), builder::kTemplateLength);
  // The choices go in just after each "- ": offsets 43, 47, 51, 55.
  for (std::size_t at : {43u, 47u, 51u, 55u}) EXPECT_EQ(text.substr(at - 2, 2), "- ") << at;
  EXPECT_NE(ReadFile(dir / "dataABCD.rtf").find("Nghe v\\'e0 ch\\'f6n c\\'e2u gi\\'d3ng c\\'e2u v\\'d9a nghe:"),
            std::string::npos);
}

}  // namespace
