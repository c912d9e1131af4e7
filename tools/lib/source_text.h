// From the authors' UTF-8 to the pane code page: the sources are normalised
// (composed characters, typographic quotes and dashes folded to what the
// program's texts use), converted byte for byte with the program's own code
// page table, and refused when a character has no byte or when a byte could
// not be read back from a coded store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/diagnostics.h"
#include "platform/types.h"

namespace builder {

using platform::Bytes;

struct TextRules {
  // Texts that span lines keep their line breaks as one CR each.
  bool multi_line = false;
  // "@" ends most coded texts (and a zero byte past the end of a store reads
  // as "@"), so it is refused unless a corpus stores it on purpose.
  bool allow_at = false;
  // What the text is, for messages ("entry", "headword", ...).
  std::string_view what = "text";
};

// NFC; ’ ‘ -> '; … -> "..."; – — -> "-"; no-break space -> blank; in
// multi-line texts LF and CR LF -> CR. “ ” stay: the code page has them
// (0x93, 0x94), and the program treats them as word delimiters.
std::string NormaliseSource(std::string_view utf8, bool multi_line = false);

// Normalises and converts `utf8`; every problem is reported at `where` and
// the result is empty then. Refused: a character without a byte; a byte that
// is a fragment code (it would decode as its fragment); byte 0xA0 (the
// program's in-memory sentence marker); a line feed; a CR in a one-line text;
// "@" unless allowed.
std::optional<Bytes> ToPaneText(std::string_view utf8, const Location& where, Diagnostics& diags,
                                const TextRules& rules = {});

// Converts a text the builder composes itself (glosses from word lists):
// nullopt when any character would be refused, without a message.
std::optional<Bytes> TryPaneText(std::string_view utf8, bool allow_at = false);

}  // namespace builder
