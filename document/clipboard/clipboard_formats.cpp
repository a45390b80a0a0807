/*
 * Names and recognises the clipboard's picture markers: the write side turns a stored id into a
 * format name and three bytes, and the look-up goes by the name alone.
 */
#include "document/clipboard/clipboard_formats.h"

#include <QByteArray>
#include <QMimeData>

namespace trellion {

std::optional<std::uint16_t> clipboardPictureKind(const QMimeData& data) {
    if (data.hasFormat(kDrawingGenusFormatName)) {
        return kDrawingGenusFileId;
    }
    if (data.hasFormat(kPictureGenusFormatName)) {
        return kImportedPictureGenusFileId;
    }
    return std::nullopt;
}

void placePictureGenusMarker(QMimeData& data, std::uint16_t genusFileId) {
    const char* name = genusFileId == kDrawingGenusFileId          ? kDrawingGenusFormatName
                       : genusFileId == kImportedPictureGenusFileId ? kPictureGenusFormatName
                                                                    : nullptr;
    // An id other than 98 or 78 has no format name, so nothing is placed.
    if (name == nullptr) {
        return;
    }
    // For 98 the bytes are 0x62, 0 and 0.
    const char bytes[3] = {static_cast<char>(genusFileId & 0xFF), static_cast<char>(genusFileId >> 8), 0};
    data.setData(name, QByteArray(bytes, 3));
}

}  // namespace trellion
