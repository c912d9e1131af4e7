// Our own reader and writer of the small RTF subset the tutor's documents use.
//
// The rich-text panes load two RTF documents (the study guide and the
// listening question template) and copy their formatted content from one pane
// to another. Text stays in pane code-page bytes throughout: `\'hh` is the
// byte hh, literal bytes >= 0x80 are kept as they are, nothing is converted.
// The program relies on fixed character offsets of the loaded plain text, so
// the reader adds nothing: `\par` (and `\line`) is exactly one CR, `\tab` one
// Tab, and a document that does not end with `\par` has no trailing CR.
//
// Reader (ParseRtf):
//  - Groups save and restore the character and paragraph format.
//  - Character format: \fN (font table entry N), \fsN (half points), \cfN
//    (colour table entry N; entry 0, when empty, and any entry that does not
//    exist give the caller's default colour), \b \i \ul with an optional 0,
//    \ulnone, \plain (back to the caller's defaults, with the font of \deffN
//    when the font table has it). Character formats carry on across \par.
//  - Paragraph format: \pard (left, indent 0), \ql \qr \qc, \liN (twips);
//    \fiN is read and ignored. A paragraph takes the paragraph format in
//    effect at its end, and its mark takes the character format in effect
//    there.
//  - \'hh, \\ \{ \}, \~ (byte 0xA0), \_ (a hyphen); \- ignored; \uN is
//    ignored so that its substitute character is what appears; \binN data is
//    skipped; a backslash before a line break is a \par; plain CR and LF bytes
//    of the source are ignored.
//  - {\*\...} groups and the destinations that carry no visible text of the
//    document (pictures, objects, fields' instructions, document information,
//    style sheets, headers, footers, footnotes, list tables, ...) are skipped
//    unread. Of a field only the text of its \fldrslt remains.
//  - Unknown control words are ignored.
//  - Input that does not start with "{\rtf" is not RTF: PlatformError
//    kBadFormat. Missing closing braces at the end are supplied (the text read
//    so far is the document). A closing brace too many cannot be placed, so
//    anything but blanks after the brace that closes the document is
//    kBadFormat as well.
//
// Writer (WriteRtf): the same subset, plus three private control words that
// other readers ignore. Sizes that are not whole half points are written as
// the nearest \fsN followed by \lumeranfsN (hundredths of a point) or, when
// hundredths are not exact, \lumeranfsbitsN (the IEEE bits of the size);
// fractional indents likewise as \liN with \lumeranliN / \lumeranlibitsN;
// colours outside 0..0xFFFFFF (system colours) carry \lumerancolorN in their
// colour table entry. The reader ignores a \lumeranfsbitsN or
// \lumeranlibitsN whose bits are no finite number (only damage makes one:
// the panes hold finite sizes and indents). ParseRtf(WriteRtf(doc), d) == doc
// whatever the defaults d, for every document that has at least one paragraph, no empty
// runs and no two adjacent runs of one paragraph with the same format; other
// documents read back normalised (empty runs dropped, equal neighbours
// merged; no paragraphs at all reads back as one empty paragraph in the
// reader's defaults). A byte 13 inside a run is written as \'0d and read back
// as that byte, so even such a run survives. Alignments other than 0, 1, 2
// have no RTF form: PlatformError kInvalidCall.
#pragma once

#include <string_view>

#include "platform/rich_doc.h"
#include "platform/types.h"

namespace platform {

// Reads an RTF document; `defaults` is the character format of text that the
// document does not format (and what \plain returns to).
RichDoc ParseRtf(std::string_view rtf, const CharFormat& defaults);

// Writes a document so that ParseRtf gives it back exactly (see above).
Bytes WriteRtf(const RichDoc& doc);

}  // namespace platform
