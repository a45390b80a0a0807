// Feeds arbitrary bytes to the readers of dropped and pasted data: as the
// text of an internet shortcut, and as image bytes in the program's PNG
// format and as image/png. A shortcut's address never holds a carriage
// return, and an image handed over has a size and the border round it.
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_engine.h"
#include "shell/clipboard/picture_intake.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString url = urlFromInternetShortcut(bytes);
    if (url.contains(QLatin1Char('\r')) ||
        (!url.isEmpty() && !bytes.startsWith("[InternetShortcut]\r\nURL="))) {
        std::abort();
    }
    // The last byte picks the format and the actual-size flag.
    const std::uint8_t mode = size > 0 ? data[size - 1] : 0;
    QMimeData mime;
    mime.setData(QString::fromLatin1((mode & 1) != 0 ? kPngImageMimeType : "image/png"), bytes);
    droppableItemCount(&mime);
    enumerateDropImages(&mime, (mode & 2) != 0, 96, [](std::unique_ptr<MemoryImage> image) {
        if (image == nullptr || image->width() <= 0 || image->height() <= 0 ||
            image->bitmap().width() != image->width() + 2) {
            std::abort();
        }
        return true;
    });
    return 0;
}
