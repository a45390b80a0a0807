/*
 * Turns one UTF-8 record into a UTF-16 form and an 8-bit form, and puts both into the same
 * QMimeData. copyTextToClipboard reads the default encoding's code page once and uses that value
 * for the bytes and for the charset in the MIME type, so the two agree on the page.
 */
#include "shell/clipboard/clipboard_text.h"

#include <QMimeData>

#include "core/encodings/code_page_converter.h"
#include "core/encodings/text_encoding.h"

namespace trellion {
namespace {

std::uint32_t utf8CodePage() {
    return textEncodingCodePage(kUtf8TextEncoding);
}

}  // namespace

std::optional<ClipboardTextForms> clipboardTextForms(const ClipboardTextRecord& record, std::uint32_t codePage) {
    // Malformed bytes become U+FFFD, as a lenient reader of the clipboard would show them.
    std::optional<std::u16string> wide = decodeCodePage(utf8CodePage(), record.utf8, false);
    if (!wide) return std::nullopt;
    ClipboardTextForms forms{.wide = std::move(*wide), .eightBit = {}, .codePage = codePage};
    const std::optional<EncodedText> exact = encodeCodePage(codePage, forms.wide);
    // A result with usedDefault set is passed over here, so the caller's alternative gets its turn
    // before a lossy encoding would.
    if (exact && !exact->usedDefault) {
        forms.eightBit = exact->bytes;
    } else if (record.alternativeUtf8) {
        const std::optional<std::u16string> alternative =
            decodeCodePage(utf8CodePage(), *record.alternativeUtf8, false);
        const std::optional<EncodedText> plain =
            alternative ? encodeCodePage(codePage, *alternative) : std::nullopt;
        // Here a result with usedDefault set is accepted, as there is no further alternative to
        // try. The alternative's own UTF-8 bytes serve only when decoding or encoding it gives
        // nothing.
        forms.eightBit = plain ? plain->bytes : *record.alternativeUtf8;
    } else {
        forms.eightBit = record.utf8;
    }
    return forms;
}

QString eightBitTextMimeType(std::uint32_t codePage) {
    const char* name = codePageConverterName(codePage);
    return QStringLiteral("text/plain;charset=%1").arg(QString::fromLatin1(name != nullptr ? name : "utf-8").toLower());
}

bool copyTextToClipboard(QMimeData& data, const ClipboardTextRecord& record) {
    const std::uint32_t codePage = textEncodingCodePage(defaultTextEncoding());
    const std::optional<ClipboardTextForms> forms = clipboardTextForms(record, codePage);
    if (!forms) return false;
    data.setText(QString::fromStdU16String(forms->wide));
    data.setData(eightBitTextMimeType(codePage),
                 QByteArray(forms->eightBit.data(), static_cast<qsizetype>(forms->eightBit.size())));
    return true;
}

}  // namespace trellion
