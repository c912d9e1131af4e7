// A formatted text as a list of paragraphs of runs, independent of any widget:
// what an RTF document loads into a pane, and what one pane's formatted
// content copies into another.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform {

struct CharFormat {
  Bytes font_name = "x1";
  double size = 10.0;  // points, fractional sizes allowed
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color = 0;  // BGR
  bool operator==(const CharFormat&) const = default;
};

struct ParaFormat {
  int alignment = 0;          // 0 left, 1 right, 2 centred
  double indent_twips = 0.0;  // left indent of the paragraph's first line
  double hanging_twips = 0.0; // how much further right its other lines start
  bool operator==(const ParaFormat&) const = default;
};

struct Run {
  Bytes text;  // pane code-page bytes, never a CR
  CharFormat format;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  std::vector<Run> runs;
  ParaFormat format;
  // Format of the paragraph mark itself (the CR that ends it, or the
  // insertion format of an empty paragraph).
  CharFormat mark_format;
  bool operator==(const Paragraph&) const = default;
};

// Paragraphs are separated by one CR each; the text has no CR after the last
// paragraph unless the last paragraph is empty.
struct RichDoc {
  std::vector<Paragraph> paragraphs;
  bool operator==(const RichDoc&) const = default;

  // The plain text: runs concatenated, paragraphs joined by CR.
  Bytes PlainText() const {
    Bytes out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      if (i) out += '\r';
      for (const Run& r : paragraphs[i].runs) out += r.text;
    }
    return out;
  }
};

}  // namespace platform
