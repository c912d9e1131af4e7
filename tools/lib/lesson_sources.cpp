/*
 * Reads the line-based lesson source format into a LessonSource, turns it into the stored layout,
 * and rebuilds it back. ParseLessonSource takes "T:", "t:", "S:", "s:" and "P" lines, converts
 * each text to pane bytes and refuses separator characters. AssembleEntry joins the result into
 * the stored entry text and translation block, and ExpectedItemText and ExpectedListTitle give
 * what those should read back as. LessonSourceText turns a stored text and block in the canonical
 * layout back into source lines, or gives nothing for any other layout.
 */
#include "lib/lesson_sources.h"

#include "lib/source_text.h"
#include "platform/codepage.h"

namespace builder {

namespace {

constexpr char kMarker = '_';
constexpr char kGrave = '`';
constexpr char kShownMarker = static_cast<char>(0xA0);

// Strips spaces and Tabs only; an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The reason a converted text may not stand in its place, or null.
const char* Forbidden(const Bytes& text, const char* what) {
  // Only the message depends on what; "_", "`" and Tab are refused in every kind of text.
  if (text.find(kMarker) != Bytes::npos || text.find(kGrave) != Bytes::npos) {
    if (std::string_view(what) == "translation") return "holds \"_\" or \"`\", which separate the translation pieces";
    return "holds \"_\" or \"`\", which the tutor reads as a sentence marker";
  }
  if (text.find('\t') != Bytes::npos) return "holds a Tab";
  return nullptr;
}

// The read-back form of a text: each "|" becomes a space.
Bytes Shown(Bytes text) {
  for (char& c : text)
    if (c == '|') c = ' ';
  return text;
}

}  // namespace

std::optional<LessonSource> ParseLessonSource(BuildContext& ctx, const std::string& rel, const std::string& content) {
  Diagnostics& d = ctx.diags();
  // Errors are counted from here: any error added during this parse, including those from text
  // conversion, makes the result null at the end.
  const std::size_t errors_before = d.errors().size();
  LessonSource src;
  src.rel = rel;
  bool seen_title = false, pending_paragraph = false;
  long pending_paragraph_line = 0;
  long line_no = 0;
  // A leading UTF-8 byte order mark is skipped.
  std::size_t pos = content.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  auto convert = [&](const std::string& utf8, long line, const char* what) -> std::optional<Bytes> {
    TextRules rules;
    rules.what = what;
    std::optional<Bytes> b = ToPaneText(utf8, ctx.At(rel, line), d, rules);
    if (!b) return std::nullopt;
    if (const char* why = Forbidden(*b, what)) {
      d.Error(ctx.At(rel, line), std::string("the ") + what + " " + why);
      return std::nullopt;
    }
    return b;
  };
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#!", 0) == 0 || Trim(line).empty()) continue;
    const Location at = ctx.At(rel, line_no);
    // A line whose second character is ":" splits into a two-character tag and its trimmed value;
    // any other line is its own tag, which only "P" matches.
    const std::string tag = line.size() >= 2 && line[1] == ':' ? line.substr(0, 2) : Trim(line);
    const std::string value = line.size() >= 2 && line[1] == ':' ? Trim(line.substr(2)) : std::string();
    // A missing title stops the parse at once, because every later rule depends on whether the
    // entry is a heading.
    if (!seen_title && tag != "T:") {
      d.Error(at, "the first line must be the title, \"T: <title>\"");
      return std::nullopt;
    }
    if (tag == "T:") {
      if (seen_title) {
        d.Error(at, "a second title line: one entry per file");
        continue;
      }
      seen_title = true;
      src.title_line = line_no;
      if (value.empty()) {
        d.Error(at, "empty title");
        continue;
      }
      if (std::optional<Bytes> t = convert(value, line_no, "title")) {
        src.title = *t;
        // A "*" anywhere in the title makes the entry a heading.
        src.heading = t->find('*') != Bytes::npos;
      }
      continue;
    }
    if (src.heading) {
      d.Error(at,
              "a heading (a title with \"*\") stands alone in its file: the tutor never opens it, so it has no "
              "translation and no sentences");
      continue;
    }
    if (tag == "t:") {
      // The title's translation may come only before any sentence or "P"; inserting it at the
      // front keeps it as translations[0], ahead of the sentence translations.
      if (src.title_translation_line || !src.sentences.empty() || pending_paragraph) {
        d.Error(at, "the title's translation \"t:\" belongs right after the title, once");
        continue;
      }
      src.title_translation_line = line_no;
      if (std::optional<Bytes> t = convert(value, line_no, "translation"))
        src.translations.insert(src.translations.begin(), *t);
      continue;
    }
    if (tag == "P") {
      if (src.sentences.empty()) {
        d.Error(at, "\"P\" before the first sentence: the first sentence always opens a paragraph");
      } else if (pending_paragraph) {
        d.Error(at, "two \"P\" lines in a row: a paragraph holds at least one sentence");
      }
      // The paragraph mark is set even after an error, so parsing goes on and later errors are
      // still reported.
      pending_paragraph = true;
      pending_paragraph_line = line_no;
      continue;
    }
    if (tag == "S:") {
      LessonSentence s;
      s.line = line_no;
      s.new_paragraph = pending_paragraph;
      pending_paragraph = false;
      // An empty or unconvertible sentence is still pushed, so its "s:" line still finds its
      // sentence and later sentences keep their indexes.
      if (value.empty()) {
        d.Error(at, "empty sentence");
      } else if (std::optional<Bytes> t = convert(value, line_no, "sentence")) {
        s.text = *t;
      }
      src.sentences.push_back(std::move(s));
      continue;
    }
    if (tag == "s:") {
      // An "s:" must follow its "S:" with no other translation or "P" between them.
      if (src.sentences.empty() || src.sentences.back().translation_line || pending_paragraph) {
        d.Error(at, "a translation \"s:\" without its sentence \"S:\" on the line above");
        continue;
      }
      src.sentences.back().translation_line = line_no;
      if (std::optional<Bytes> t = convert(value, line_no, "translation")) src.translations.push_back(*t);
      continue;
    }
    d.Error(at, "a line must begin with \"T:\", \"t:\", \"S:\", \"s:\" or be \"P\" (or \"#!\" for a comment)");
  }
  if (!seen_title) {
    d.Error(ctx.At(rel), "no title line \"T: <title>\"");
    return std::nullopt;
  }
  if (pending_paragraph) d.Error(ctx.At(rel, pending_paragraph_line), "\"P\" after the last sentence");
  if (!src.heading && src.sentences.empty())
    d.Error(ctx.At(rel, src.title_line),
            "a lesson needs at least one sentence \"S:\" (only a heading, a title "
            "with \"*\", stands alone)");
  if (d.errors().size() != errors_before) return std::nullopt;
  return src;
}

StoredEntry AssembleEntry(const LessonSource& source) {
  StoredEntry e;
  e.text = source.title;
  // A heading stores an empty body and an empty block, each closed by "@".
  if (source.heading) {
    e.text += "\r@";
    e.block = "@";
    return e;
  }
  // Example: title "A" with sentences "B" and "C", where "C" opens a paragraph, gives the text
  // "A\r_\tB\r_\tC@"; the translations "tA", "tB", "tC" give the block "tA_tB_tC@".
  for (std::size_t j = 0; j < source.sentences.size(); ++j) {
    const LessonSentence& s = source.sentences[j];
    // The first sentence always opens a paragraph, whatever its flag.
    if (j == 0 || s.new_paragraph)
      e.text += "\r_\t";
    else
      e.text += kMarker;
    e.text += s.text;
  }
  e.text += '@';
  for (std::size_t k = 0; k < source.translations.size(); ++k) {
    if (k) e.block += kMarker;
    e.block += source.translations[k];
  }
  e.block += '@';
  return e;
}

Bytes ExpectedItemText(const LessonSource& source) {
  // Unlike the stored text, it starts with a marker before the title, ends with a marker instead
  // of "@", and shows every marker as kShownMarker; the title's break is a bare "\r", so the first
  // sentence begins with a marker and a Tab.
  Bytes t(1, kShownMarker);
  t += Shown(source.title);
  t += '\r';
  for (std::size_t j = 0; j < source.sentences.size(); ++j) {
    const LessonSentence& s = source.sentences[j];
    if (j == 0) {
      t += kShownMarker;
      t += '\t';
    } else if (s.new_paragraph) {
      t += '\r';
      t += kShownMarker;
      t += '\t';
    } else {
      t += kShownMarker;
    }
    t += Shown(s.text);
  }
  t += kShownMarker;
  return t;
}

Bytes ExpectedListTitle(const LessonSource& source) { return Shown(source.title) + '\r'; }

// Reverses AssembleEntry's layout; any bytes that AssembleEntry could not have produced give
// nullopt, which Dump turns into a file of comments.
std::optional<std::string> LessonSourceText(const Bytes& text, const Bytes& block) {
  auto utf8 = [](const Bytes& b) { return platform::codepage::X1ToUtf8(b); };
  const std::size_t cr = text.find('\r');
  // The title runs up to the first "\r", must not be empty, and the text must end in "@".
  if (cr == Bytes::npos || cr == 0 || text.empty() || text.back() != '@') return std::nullopt;
  const Bytes title = text.substr(0, cr);
  if (title.find_first_of("_`@\t") != Bytes::npos) return std::nullopt;
  std::string out = "T: " + utf8(title) + "\n";
  const Bytes body = text.substr(cr + 1, text.size() - cr - 2);  // without the "@"
  if (title.find('*') != Bytes::npos) {
    // A heading must have an empty body and a block of just "@".
    if (!body.empty() || block != "@") return std::nullopt;
    return out;
  }
  if (body.rfind("_\t", 0) != 0 || block.empty() || block.back() != '@') return std::nullopt;
  // Sentences, with a flag for those that open a paragraph.
  std::vector<std::pair<Bytes, bool>> sentences;
  // Reading starts after the body's opening "_\t" with the first sentence already open and
  // unflagged, since ParseLessonSource refuses "P" before the first sentence.
  std::size_t i = 2;
  sentences.push_back({Bytes(), false});
  while (i < body.size()) {
    const char c = body[i];
    if (c == '\r') {
      if (body.compare(i, 3, "\r_\t") != 0) return std::nullopt;
      sentences.push_back({Bytes(), true});
      i += 3;
    } else if (c == '_') {
      sentences.push_back({Bytes(), false});
      ++i;
    } else if (c == '`' || c == '\t' || c == '@') {
      return std::nullopt;
    } else {
      sentences.back().first += c;
      ++i;
    }
  }
  std::vector<Bytes> pieces(1);
  // The block's final "@" is left out, and each "_" opens a new piece.
  for (std::size_t k = 0; k + 1 < block.size(); ++k) {
    const char c = block[k];
    if (c == '_')
      pieces.emplace_back();
    else if (c == '`' || c == '\r' || c == '@')
      return std::nullopt;
    else
      pieces.back() += c;
  }
  // One piece for the title and one per sentence: two sentences need three pieces, that is two
  // "_".
  if (pieces.size() != sentences.size() + 1) return std::nullopt;
  out += "t: " + utf8(pieces[0]) + "\n";
  for (std::size_t j = 0; j < sentences.size(); ++j) {
    // An empty sentence would fail ParseLessonSource, so it is refused here too.
    if (sentences[j].first.empty()) return std::nullopt;
    if (sentences[j].second) out += "P\n";
    out += "S: " + utf8(sentences[j].first) + "\n";
    out += "s: " + utf8(pieces[j + 1]) + "\n";
  }
  return out;
}

}  // namespace builder
