// The two RTF documents, written in the RTF subset the tutor's rich-text
// panes read (the platform's own writer and reader), text in the pane code
// page.
//
// rtf/readme.txt -> readme.rtf, the study guide: one paragraph per line;
// "# " opens a heading (bold, coloured; the first one is the centred title),
// "- " an item (indented by a Tab), an empty line an empty paragraph, "#!" a
// comment.
//
// rtf/dataABCD.txt -> dataABCD.rtf, the listening question's template: its
// one line is the heading. The listening pane inserts the choices at fixed
// character offsets of the template's text, which must therefore be exactly
// 57 characters: CR, Tab, the heading (36 characters), CR, four groups of
// Tab Tab "-" blank, CR, CR.
#pragma once

#include <memory>

#include "lib/corpus.h"
#include "platform/rich_doc.h"

namespace builder {

std::unique_ptr<Corpus> MakeStudyGuide();
std::unique_ptr<Corpus> MakeListeningTemplate();

// The template's plain text length and the heading's.
constexpr std::size_t kTemplateLength = 57;
constexpr std::size_t kTemplateHeadingLength = 36;

// The template document around a heading (pane bytes).
platform::RichDoc ListeningTemplate(const platform::Bytes& heading);

}  // namespace builder
