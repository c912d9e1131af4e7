// The two legacy 8-bit code pages of the tutor's texts.
//
// Pane texts, help lines and messages are bytes of the pane code page (the
// font "x1"): one byte, one character. The first nine button captions use the
// two-byte VNI scheme (the font "Vni-centur"): a base letter followed by mark
// bytes. The program keeps and compares bytes; only drawing, measuring and the
// data builder convert to Unicode.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::codepage {

// The Unicode character a pane byte stands for (every byte has one, and no
// two bytes share one).
char16_t X1ToUnicode(std::uint8_t byte);
// The pane byte of a Unicode character, if the code page has one.
std::optional<std::uint8_t> UnicodeToX1(char32_t c);

QString X1ToQString(std::string_view bytes);
// Characters without a byte become `fallback`, or are dropped when it is 0.
Bytes QStringToX1(const QString& text, char fallback = 0);

// UTF-8 <-> pane bytes, for the data builder and tests. Utf8ToX1 fails on the
// first character without a byte (or on malformed UTF-8) and reports the
// character and its index (in characters) through the out-parameters.
std::string X1ToUtf8(std::string_view bytes);
std::optional<Bytes> Utf8ToX1(std::string_view utf8, char32_t* bad_char = nullptr,
                              std::size_t* bad_index = nullptr);

// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t c);

// A text of the system's own (a file or folder name as the file system
// spells it, the system's reason for a failure) as Unicode: UTF-8, as the
// system writes names.
QString SystemToQString(std::string_view text);

// A VNI caption as Unicode: compose pairs first, then single letters, else the
// byte as Latin-1.
QString VniToQString(std::string_view bytes);

}  // namespace platform::codepage
