// Placing a copy on the clipboard, in the order readers look for them: a
// metafile of the copied rectangle, its bitmap, the sketch data, the whole
// document the copy comes from and, for a lone table, its text. One picture object goes as its own pixels (a DIB and
// PNG) with its genus marker, without sketch data.
#pragma once

#include <QMimeData>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/rect16.h"

namespace trellion {

struct GObj;

struct ClipboardCopy {
    // The rectangle of the current sketch drawn as pictures.
    Rect16 bounds{};
    bool renderPictures = false;
    // The one selected picture object, when the selection is exactly that.
    GObj* pictureObject = nullptr;
    // The script block; empty for none.
    std::vector<std::uint8_t> scriptBlock;
    // UTF-8 text for the text formats.
    std::optional<std::string> text;
    // The whole document the copy was made in, as its file holds it; empty
    // for none.
    std::vector<unsigned char> document;
};

// The data of the copy, in placing order; the text is left to the platform.
std::unique_ptr<QMimeData> clipboardCopyData(const ClipboardCopy& copy);

// One picture object's own pixels, as it lies on the sketch: a DIB over
// white (with Qt's image beside it), the PNG in the program's format and
// the marker of its genus. True when the DIB was made; otherwise the caller
// draws the object as the sketch shows it.
bool placePictureObjectOnClipboard(QMimeData& data, const GObj* picture);

// Places the copy; true when the clipboard took it.
bool copyToClipboard(const ClipboardCopy& copy);

}  // namespace trellion
