/*
 * Turns the tab-separated dictionary sources into accepted headword rows, builds short English
 * entries from glosses, and carries the messages of written-file checks back to source lines.
 * ParseDictionarySource checks each line in turn and keeps the first row for each cleaned key.
 * MainGlossEntry and SecondGlossEntry both use PlainDefinition, which blanks the mark-up
 * characters of their format, and CutAtBlank, which fits a definition into a character budget.
 * PointAtSources runs after a check of the written files and maps slot locations through a
 * slot-to-source-line table.
 */
#include "lib/dictionary_sources.h"

#include <algorithm>
#include <unordered_map>

#include "core/clean_word.h"
#include "lib/dictionary_files.h"
#include "lib/source_text.h"
#include "platform/vbrt.h"

namespace builder {

std::optional<std::vector<HeadwordRow>> ParseDictionarySource(BuildContext& ctx, const std::string& rel,
                                                              DictionaryKind kind) {
  const std::optional<std::string> content = ctx.sources().Read(rel);
  if (!content) {
    ctx.diags().Error(ctx.At(rel), "missing");
    return std::nullopt;
  }
  const bool main = kind == DictionaryKind::kMain;
  std::vector<HeadwordRow> rows;
  // Maps a cleaned key to the index in rows of the first accepted line with that key. Only lines
  // that pass every earlier check reach it, so a refused line never hides a later good one.
  std::unordered_map<Bytes, std::size_t> by_key;
  Diagnostics& d = ctx.diags();
  for (const TsvRow& row : SplitTsv(*content)) {
    const Location at = ctx.At(rel, row.line);
    if (row.fields.size() != 2) {
      d.Error(at, row.fields.size() < 2 ? "no tab between the headword and its entry"
                                        : "more than one tab: a line is headword<TAB>entry");
      continue;
    }
    TextRules head_rules, entry_rules;
    head_rules.what = "headword";
    entry_rules.what = "entry";
    std::optional<Bytes> head = ToPaneText(row.fields[0], at, d, head_rules);
    std::optional<Bytes> entry = ToPaneText(row.fields[1], at, d, entry_rules);
    // From here each check reports one error and drops the line, so a converted line gets at most
    // one error below, and the order of the checks decides which fault is named.
    if (!head || !entry) continue;
    if (head->empty()) {
      d.Error(at, "empty headword");
      continue;
    }
    if (head->front() == ' ' || head->back() == ' ') {
      d.Error(at, "headword " + Quote(*head) + " begins or ends with a blank");
      continue;
    }
    HeadwordRow r;
    r.line = row.line;
    r.headword = *head;
    r.entry = *entry;
    r.key = lumeran::CleanWord(*head);
    // A one-character main headword must be a letter line from a to z. Such a line is marked and
    // skips the letter-section test below: "k" is kept, while "K" or "é" is refused.
    if (main && head->size() == 1) {
      const char c = (*head)[0];
      if (c < 'a' || c > 'z') {
        d.Error(at, "one-letter headword " + Quote(*head) +
                        ": only the letter lines \"a\" to \"z\" may be one letter (the program takes every "
                        "one-letter line for a letter line; the letter lines' entries serve \"I\" and \"A\")");
        continue;
      }
      r.letter_line = true;
    }
    if (!main && head->size() == 1 && platform::LCase(*head) != *head) {
      d.Error(at, "one-character headword " + Quote(*head) +
                      " in upper case is never found: the search lower-cases the word but compares a "
                      "one-character key unchanged");
      continue;
    }
    if (r.key.empty()) {
      d.Error(at, "headword " + Quote(*head) + " cleans to an empty key and could never be found");
      continue;
    }
    if (main && !r.letter_line && LetterOf(static_cast<unsigned char>(r.key[0])) == 0) {
      d.Error(at, "headword " + Quote(*head) + " (cleaned " + Quote(r.key) +
                      ") does not begin with a letter a-z or à á â è é ê ó õ, so the program would search it "
                      "over the whole list and not find it reliably");
      continue;
    }
    if (!main && !lumeran::KeyLess(r.key, kSecondPadKey)) {
      d.Error(at, "headword " + Quote(*head) + " sorts at or after the padding key " + Quote(kSecondPadKey));
      continue;
    }
    if (r.entry.empty()) {
      d.Error(at, "empty entry");
      continue;
    }
    if (!main && r.entry == "?") {
      d.Error(at, "the entry \"?\" would read as \"not found\"");
      continue;
    }
    // (Long headwords and unbalanced "#" are warned about by the checks of
    // the written files, which point back at this line.)
    if (!main && r.entry.find('~') == Bytes::npos)
      d.Warning(at, "entry without \"~\": the message bar shows it all in red");
    // On a repeated key the first row stays. The later line is dropped whether its entry matches
    // (a warning) or not (an error).
    auto [it, fresh] = by_key.emplace(r.key, rows.size());
    if (!fresh) {
      const HeadwordRow& prev = rows[it->second];
      if (prev.entry == r.entry) {
        d.Warning(at, "headword " + Quote(*head) + " repeats " + Quote(prev.headword) + " of line " +
                          std::to_string(prev.line) + " (same cleaned key, same entry): kept once");
      } else {
        d.Error(at, "headword " + Quote(*head) + " has the same cleaned key " + Quote(r.key) + " as " +
                        Quote(prev.headword) + " on line " + std::to_string(prev.line) +
                        ", with a different entry: the search finds only one of them");
      }
      continue;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

namespace {

// A definition as stored: mark-up characters of the entry formats become
// blanks, blanks are not doubled.
std::string PlainDefinition(const std::string& text, const char* markup) {
  // With mark-up "_#", the text "a_#b  c " becomes "a b c": each mark-up character turns into a
  // blank, and a blank is skipped while out is empty or already ends in one. The last trailing
  // blank is popped after the loop.
  std::string out;
  for (char c : text) {
    const char ch = std::string_view(markup).find(c) != std::string_view::npos ? ' ' : c;
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Cuts `text` to at most `room` characters at a blank, ending it with "...".
Bytes CutAtBlank(const Bytes& text, std::size_t room) {
  if (text.size() <= room) return text;
  // Below 4 there is no room for even one character plus "...", so the result is empty, and
  // MainGlossEntry then adds nothing.
  if (room < 4) return {};
  // The cut is at most room - 3 so that "..." still fits. For "alpha beta gamma" with room 12, the
  // search goes back from index 9 and finds the blank at 5, giving "alpha...". With no blank, or
  // one only at index 0, the word is cut at room - 3.
  std::size_t cut = text.rfind(' ', room - 3);
  if (cut == Bytes::npos || cut == 0) cut = room - 3;
  Bytes out = text.substr(0, cut);
  while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';')) out.pop_back();
  return out + "...";
}

}  // namespace

std::optional<Bytes> MainGlossEntry(const std::vector<Gloss>& glosses, std::size_t max_chars) {
  Bytes out;
  for (const Gloss& g : glosses) {
    const std::optional<Bytes> def = TryPaneText(PlainDefinition(g.text, "_#^~@`\r\n\t"));
    if (!def || def->empty()) continue;
    const Bytes head = "#" + g.pos + "# ";
    const std::size_t sep = out.empty() ? 0 : 1;
    const std::size_t room = max_chars - out.size() - sep;
    // A gloss that fits whole is appended and the loop goes on. Otherwise its definition is cut,
    // but only when it is the first or at least 40 characters remain, and the loop ends. So at
    // most one definition is cut, and it is always the last: with 160 allowed and 130 written,
    // room is 29 and nothing more is added.
    if (head.size() + def->size() <= room) {
      if (sep) out += '_';
      out += head + *def;
      continue;
    }
    if (out.empty() || room >= 40) {
      const Bytes cut = CutAtBlank(*def, room - head.size());
      if (!cut.empty()) {
        if (sep) out += '_';
        out += head + cut;
      }
    }
    break;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<Bytes> SecondGlossEntry(const Bytes& word, const std::vector<Gloss>& glosses,
                                      std::size_t max_definition) {
  // The second format's own marks "~", "<" and ">" are blanked in definitions, so the only "~" is
  // the one after the word. Only the first gloss with a storable, non-empty definition is used.
  for (const Gloss& g : glosses) {
    const std::optional<Bytes> def = TryPaneText(PlainDefinition(g.text, "~<>@`\r\n\t"));
    if (!def || def->empty()) continue;
    return word + "~" + CutAtBlank(*def, max_definition) + " <" + g.pos + ">";
  }
  return std::nullopt;
}

void PointAtSources(Diagnostics&& found, BuildContext& ctx, const std::vector<long>& source_line_of_slot,
                    const std::string& rel, std::initializer_list<const char*> slot_files) {
  auto point = [&](const Diagnostic& d) {
    Diagnostic out = d;
    const bool by_slot =
        std::any_of(slot_files.begin(), slot_files.end(), [&](const char* f) { return d.where.file == f; });
    if (by_slot && d.where.line >= 1 && static_cast<std::size_t>(d.where.line) <= source_line_of_slot.size() &&
        source_line_of_slot[d.where.line - 1] > 0) {
      out.message = d.where.file + " line " + std::to_string(d.where.line) + ": " + d.message;
      out.where = ctx.At(rel, source_line_of_slot[d.where.line - 1]);
    }
    return out;
  };
  // All errors are passed on before all warnings, so the order between the two kinds is not kept.
  for (const Diagnostic& d : found.errors()) {
    const Diagnostic p = point(d);
    ctx.diags().Error(p.where, p.message);
  }
  for (const Diagnostic& d : found.warnings()) {
    const Diagnostic p = point(d);
    ctx.diags().Warning(p.where, p.message);
  }
}

}  // namespace builder
