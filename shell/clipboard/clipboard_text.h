// Text put on the clipboard in two forms: wide text for every reader, and
// 8-bit text in the current text encoding's code page for readers of that
// page. When the page cannot show the text, the caller's plain alternative
// stands in for it there.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QMimeData;

namespace trellion {

struct ClipboardTextRecord {
    std::string utf8;
    // A plain form of the text (UTF-8) for 8-bit readers, or none.
    std::optional<std::string> alternativeUtf8;
};

struct ClipboardTextForms {
    std::u16string wide;
    std::string eightBit;
    std::uint32_t codePage = 0;
};

// The two forms in the code page; none when the text is not UTF-8 at all.
std::optional<ClipboardTextForms> clipboardTextForms(const ClipboardTextRecord& record, std::uint32_t codePage);

// The MIME type of 8-bit text in the code page ("text/plain;charset=...").
QString eightBitTextMimeType(std::uint32_t codePage);

// Adds both forms to the caller's clipboard data, in the current text
// encoding's code page; true when the wide text was placed.
bool copyTextToClipboard(QMimeData& data, const ClipboardTextRecord& record);

}  // namespace trellion
