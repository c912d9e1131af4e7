/*
 * Builds the two rich-text documents as Corpus steps: the study guide from rtf/readme.txt, and the
 * listening template from the single heading line of rtf/dataABCD.txt. Parse turns the source
 * lines into a RichDoc held in the object, along with a counter (headings_ or line_). Validate,
 * Write and Check use that state, so Parse must run first, while CheckFolder and Dump work only
 * from the written file. Dump turns a written file back into a source that Parse accepts again.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/reading_lists.h"
#include "lib/document_corpora.h"
#include "lib/source_text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/rtf.h"

namespace builder {

namespace fs = std::filesystem;
using platform::CharFormat;
using platform::Paragraph;
using platform::RichDoc;
using platform::Run;

namespace {

constexpr const char* kGuideSource = "rtf/readme.txt";
constexpr const char* kGuideFile = "readme.rtf";
constexpr const char* kTemplateSource = "rtf/dataABCD.txt";
constexpr const char* kTemplateFile = "dataABCD.rtf";

// The tutor's colours (BGR): the body text's dark blue and the headings'.
constexpr platform::Color kBodyColor = 0x750000;
constexpr platform::Color kHeadingColor = 0x393971;

std::string Num(long long n) { return std::to_string(n); }

// The function keys the tutor answers, as the study guide may name them: F2
// the key help, F6 the word order of a lesson, F9 its read-aloud.
constexpr int kAnsweredFunctionKeys[] = {2, 6, 9};

// The function keys a line names ("F2", "F10"): an "F" that no letter or
// digit precedes, followed by digits that no letter or digit follows.
std::vector<int> NamedFunctionKeys(const std::string& line) {
  // The loop stops one short of the end because an "F" needs a digit after it. The test j - i > 3
  // rejects three or more digits: "F9." gives 9 and "F10" gives 10, while "F100", "OF2" and "F2x"
  // give nothing.
  auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  std::vector<int> keys;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != 'F' || (i > 0 && word_char(line[i - 1]))) continue;
    std::size_t j = i + 1;
    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
    if (j == i + 1 || j - i > 3 || (j < line.size() && word_char(line[j]))) continue;
    keys.push_back(std::stoi(line.substr(i + 1, j - i - 1)));
  }
  return keys;
}

CharFormat Body() {
  CharFormat f;
  f.font_name = "x1";
  f.size = 12;
  f.color = kBodyColor;
  return f;
}

Paragraph Para(const Bytes& text, const CharFormat& format, int alignment = 0) {
  Paragraph p;
  // Empty text leaves the paragraph without runs, and that is how the end trimming in
  // StudyGuide::Parse recognises an empty paragraph.
  if (!text.empty()) p.runs.push_back(Run{text, format});
  p.format.alignment = alignment;
  p.mark_format = format;
  return p;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a source, comments left out, with their numbers.
std::vector<std::pair<long, std::string>> SourceLines(const std::string& content) {
  std::vector<std::pair<long, std::string>> out;
  std::istringstream in(content);
  std::string line;
  // A CR before the newline is dropped so that CR LF and LF sources read alike. A "#!" line is
  // skipped only after its number is counted, so later lines keep their true source line numbers.
  for (long no = 1; std::getline(in, line); ++no) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#!", 0) == 0) continue;
    out.push_back({no, line});
  }
  return out;
}

// Reads a written document back with the tutor's reader; nullopt with an
// error when it is not RTF.
std::optional<RichDoc> ParseFile(const fs::path& path, const char* name, Diagnostics& diags) {
  if (!fs::exists(path)) {
    diags.Error({name, 0}, "missing");
    return std::nullopt;
  }
  // Any exception from ParseRtf becomes an error with its message and a nullopt, just as a missing
  // file does, so callers only test the optional.
  try {
    return platform::ParseRtf(ReadAll(path), CharFormat{});
  } catch (const std::exception& e) {
    diags.Error({name, 0}, std::string("the tutor's RTF reader refuses it: ") + e.what());
    return std::nullopt;
  }
}

// Writes the document and reads it back: the reader must give the very same
// document, hence the same text at the same offsets.
void WriteDoc(const fs::path& dir, const char* name, const RichDoc& doc) {
  platform::WriteFileAtomically((dir / name).string(), platform::WriteRtf(doc));
}

void CheckReadBack(const fs::path& dir, const char* name, const RichDoc& doc, Diagnostics& diags) {
  // ParseFile reports a missing or unreadable file itself. The text is compared first so a text
  // difference is named as such; the full == comparison then catches differences in formatting
  // alone.
  if (const std::optional<RichDoc> read = ParseFile(dir / name, name, diags)) {
    if (read->PlainText() != doc.PlainText())
      diags.Error({name, 0}, "its text does not read back as written");
    else if (!(*read == doc))
      diags.Error({name, 0}, "its formatting does not read back as written");
  }
}

class StudyGuide : public Corpus {
 public:
  std::string Name() const override { return "study guide"; }
  std::vector<std::string> OutputFiles() const override { return {kGuideFile}; }
  bool HasSources(const SourceSet& s) const override { return s.Has(kGuideSource); }

  void Parse(BuildContext& ctx) override {
    // The state is reset so that a second Parse starts a fresh document instead of adding to the
    // last one.
    doc_ = RichDoc();
    headings_ = 0;
    const std::optional<std::string> content = ctx.sources().Read(kGuideSource);
    if (!content) {
      ctx.diags().Error(ctx.At(kGuideSource), "missing");
      return;
    }
    CharFormat heading = Body();
    heading.bold = true;
    heading.color = kHeadingColor;
    heading.size = 14;
    CharFormat title = heading;
    title.size = 16;
    for (const auto& [no, raw] : SourceLines(*content)) {
      TextRules rules;
      rules.allow_at = true;
      rules.what = "line";
      std::string line = raw;
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      std::optional<Bytes> text;
      if (line.rfind("# ", 0) == 0) {
        text = ToPaneText(line.substr(2), ctx.At(kGuideSource, no), ctx.diags(), rules);
        // The first heading gets the 16-point title format with alignment 2, and every later one
        // gets the 14-point heading format; headings_ counts them all.
        if (text) doc_.paragraphs.push_back(headings_++ == 0 ? Para(*text, title, 2) : Para(*text, heading));
      } else if (line.rfind("- ", 0) == 0) {
        text = ToPaneText(line.substr(2), ctx.At(kGuideSource, no), ctx.diags(), rules);
        // An item becomes a body paragraph starting with Tab, "-" and a blank, which Dump
        // recognises and writes back as "- ".
        if (text) doc_.paragraphs.push_back(Para("\t- " + *text, Body()));
      } else {
        text = ToPaneText(line, ctx.At(kGuideSource, no), ctx.diags(), rules);
        if (text) doc_.paragraphs.push_back(Para(*text, Body()));
      }
      // The Tab warning looks only at the converted text, not at the Tab added in front of items.
      if (text && text->find('\t') != Bytes::npos)
        ctx.diags().Warning(ctx.At(kGuideSource, no), "a Tab inside a line: items are written \"- \" at the start");
      // Function keys are searched in the whole trimmed source line, including any "# " or "- "
      // prefix, whether or not its text converted.
      for (const int key : NamedFunctionKeys(line))
        if (std::find(std::begin(kAnsweredFunctionKeys), std::end(kAnsweredFunctionKeys), key) ==
            std::end(kAnsweredFunctionKeys))
          ctx.diags().Error(ctx.At(kGuideSource, no),
                            "names F" + Num(key) +
                                ", a key the tutor does not answer (it answers F2 for the key help, F6 for the "
                                "word order and F9 for the read-aloud)");
    }
    // The list panes' margin: the guide's text keeps off the pane's border.
    for (Paragraph& p : doc_.paragraphs) p.format.indent_twips = lumeran::kListIndentTwips;
    // No empty paragraphs at either end.
    auto empty = [](const Paragraph& p) { return p.runs.empty(); };
    while (!doc_.paragraphs.empty() && empty(doc_.paragraphs.back())) doc_.paragraphs.pop_back();
    while (!doc_.paragraphs.empty() && empty(doc_.paragraphs.front())) doc_.paragraphs.erase(doc_.paragraphs.begin());
  }

  void Validate(BuildContext& ctx) override {
    // Any error already recorded, from this corpus or another, skips the empty and no-heading
    // tests.
    if (ctx.diags().HasErrors()) return;
    if (doc_.paragraphs.empty()) ctx.diags().Error(ctx.At(kGuideSource), "the study guide is empty");
    if (headings_ == 0)
      ctx.diags().Warning(ctx.At(kGuideSource), "no heading (\"# \"): the guide's first heading is its title");
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteDoc(dir, kGuideFile, doc_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    CheckReadBack(dir, kGuideFile, doc_, ctx.diags());
    std::error_code ec;
    // The error_code overload of file_size keeps a missing file from throwing; the size is then
    // the all-ones value, which the cast turns into -1.
    ctx.Report(std::string(kGuideFile) + ": " + Num(static_cast<long long>(doc_.paragraphs.size())) + " paragraphs, " +
               Num(headings_) + " headings, " + Thousands(static_cast<long long>(doc_.PlainText().size())) +
               " characters, " + Thousands(static_cast<long long>(fs::file_size(dir / kGuideFile, ec))) + " bytes");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    if (const std::optional<RichDoc> doc = ParseFile(dir / kGuideFile, kGuideFile, diags))
      if (doc->PlainText().empty()) diags.Error({kGuideFile, 0}, "the study guide is empty");
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<RichDoc> doc = ParseFile(dir / kGuideFile, kGuideFile, diags);
    if (!doc) return {};
    std::string text = "#! study guide decoded from readme.rtf\n";
    for (const Paragraph& p : doc->paragraphs) {
      Bytes line;
      for (const Run& r : p.runs) line += r.text;
      // The title and the headings are both bold, so both come back as "# " lines, and on a new
      // Parse the first of them becomes the title again. Paragraphs starting with Tab "-" blank
      // come back as items, and empty paragraphs as empty lines.
      const bool bold = !p.runs.empty() && p.runs.front().format.bold;
      if (bold)
        text += "# " + platform::codepage::X1ToUtf8(line) + "\n";
      else if (line.rfind("\t- ", 0) == 0)
        text += "- " + platform::codepage::X1ToUtf8(line.substr(3)) + "\n";
      else
        text += platform::codepage::X1ToUtf8(line) + "\n";
    }
    fs::create_directories(out / "rtf");
    platform::WriteFileAtomically((out / kGuideSource).string(), text);
    return {kGuideSource};
  }

 private:
  RichDoc doc_;
  long headings_ = 0;
};

// The faults of a template's text, as one message, or "".
std::string TemplateFaults(const Bytes& text) {
  // The layout by offset is: 0 CR, 1 Tab, 2 to 37 the 36-character heading, 38 CR, 39 to 54 the 16
  // characters of the four groups, and 55 and 56 CR CR, 57 characters in all. Only the first fault
  // is returned, so a 35-character heading gives the length message with 56 characters.
  const Bytes groups = "\t\t- \t\t- \t\t- \t\t- ";
  if (text.size() != kTemplateLength)
    return "the template's text has " + Num(static_cast<long long>(text.size())) +
           " characters: the listening pane fills fixed offsets of exactly " + Num(kTemplateLength) +
           " (the heading must have " + Num(kTemplateHeadingLength) + ")";
  if (text[0] != '\r' || text[1] != '\t' || text[38] != '\r' || text.compare(39, groups.size(), groups) != 0 ||
      text.compare(55, 2, "\r\r") != 0)
    return "the template's text is not CR, Tab, the heading, CR, four groups of Tab Tab \"-\" blank, CR, CR";
  if (text.substr(2, kTemplateHeadingLength).find_first_of("\r\t") != Bytes::npos)
    return "the heading holds a line break or Tab";
  return "";
}

class ListeningTemplateCorpus : public Corpus {
 public:
  std::string Name() const override { return "listening template"; }
  std::vector<std::string> OutputFiles() const override { return {kTemplateFile}; }
  bool HasSources(const SourceSet& s) const override { return s.Has(kTemplateSource); }

  void Parse(BuildContext& ctx) override {
    // line_ holds the heading's source line, which Validate uses to place its message; 0 means no
    // heading line was found.
    line_ = 0;
    const std::optional<std::string> content = ctx.sources().Read(kTemplateSource);
    if (!content) {
      ctx.diags().Error(ctx.At(kTemplateSource), "missing");
      return;
    }
    std::optional<Bytes> heading;
    for (const auto& [no, line] : SourceLines(*content)) {
      // Lines of only blanks or Tabs are skipped. A second non-blank line is an error and ends
      // Parse before any document is built.
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      if (line_) {
        ctx.diags().Error(ctx.At(kTemplateSource, no), "the template has one line: its heading");
        return;
      }
      line_ = no;
      // The heading is converted with ToPaneText's default rules. When the conversion fails,
      // heading stays empty and no document is built here.
      heading = ToPaneText(line, ctx.At(kTemplateSource, no), ctx.diags());
    }
    if (!line_) ctx.diags().Error(ctx.At(kTemplateSource), "no heading line");
    if (heading) doc_ = ListeningTemplate(*heading);
  }

  void Validate(BuildContext& ctx) override {
    // Without a heading line or a built document there is no text to measure against the layout.
    if (!line_ || doc_.paragraphs.empty()) return;
    const std::string faults = TemplateFaults(doc_.PlainText());
    if (!faults.empty()) ctx.diags().Error(ctx.At(kTemplateSource, line_), faults);
  }

  void Write(const fs::path& dir, BuildContext&) override { WriteDoc(dir, kTemplateFile, doc_); }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    CheckReadBack(dir, kTemplateFile, doc_, ctx.diags());
    // Besides the read-back, the file as read is checked against the template layout, and the
    // report shows the heading as the 36 characters from offset 2.
    CheckFolder(dir, ctx.diags());
    ctx.Report(std::string(kTemplateFile) + ": " + Num(static_cast<long long>(doc_.PlainText().size())) +
               " characters of text, heading \"" +
               platform::codepage::X1ToUtf8(doc_.PlainText().substr(2, kTemplateHeadingLength)) + "\"");
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    if (const std::optional<RichDoc> doc = ParseFile(dir / kTemplateFile, kTemplateFile, diags)) {
      const std::string faults = TemplateFaults(doc->PlainText());
      if (!faults.empty()) diags.Error({kTemplateFile, 0}, faults);
    }
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    const std::optional<RichDoc> doc = ParseFile(dir / kTemplateFile, kTemplateFile, diags);
    if (!doc) return {};
    const Bytes text = doc->PlainText();
    // The heading runs from offset 2 up to the next CR rather than a fixed 36 characters, so a
    // file with a wrongly sized heading still dumps all of it. A text of 2 characters or fewer
    // gives an empty heading.
    const std::size_t end = text.find('\r', 2);
    const Bytes heading = text.size() > 2 ? text.substr(2, end == Bytes::npos ? Bytes::npos : end - 2) : Bytes();
    fs::create_directories(out / "rtf");
    platform::WriteFileAtomically((out / kTemplateSource).string(),
                                  "#! heading of the listening template, decoded from dataABCD.rtf\n" +
                                      platform::codepage::X1ToUtf8(heading) + "\n");
    return {kTemplateSource};
  }

 private:
  long line_ = 0;
  RichDoc doc_;
};

}  // namespace

// Builds five paragraphs in the body font and size with no colour set: an empty one, Tab plus
// heading, the four Tab Tab "-" blank groups, and two empty ones. TemplateFaults checks the text
// they give against the 57-character layout.
RichDoc ListeningTemplate(const Bytes& heading) {
  CharFormat f;
  f.font_name = "x1";
  f.size = 12;
  RichDoc doc;
  doc.paragraphs.push_back(Para("", f));
  doc.paragraphs.push_back(Para("\t" + heading, f));
  doc.paragraphs.push_back(Para("\t\t- \t\t- \t\t- \t\t- ", f));
  doc.paragraphs.push_back(Para("", f));
  doc.paragraphs.push_back(Para("", f));
  return doc;
}

std::unique_ptr<Corpus> MakeStudyGuide() { return std::make_unique<StudyGuide>(); }
std::unique_ptr<Corpus> MakeListeningTemplate() { return std::make_unique<ListeningTemplateCorpus>(); }

}  // namespace builder
