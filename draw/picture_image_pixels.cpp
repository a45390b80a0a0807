/*
 * Makes recoloured copies of picture images, picks out an image's dominant colour and loads
 * picture icons by number. Each function writes its output only after the steps that can fail have
 * succeeded, so a false result leaves the output as it was.
 */
#include "draw/picture_image_pixels.h"

#include <array>

#include "draw/gdi_objects.h"
#include "draw/image_table.h"
#include "draw/memory_image.h"
#include "draw/pixel_statistics.h"

namespace trellion {

namespace {

// Indexed by the icon number that callers pass, so the order matters.
constexpr std::array<const char*, kPictureIconCount> kPictureIconNames = {
    "duv_sketch", "duv_doc", "duv_folder", "param_flick_up", "param_flick_down"};

}  // namespace

// The recolouring runs on a copy, and the source is last read before that copy is moved in, so
// destination and source may be the same record.
bool setPictureImagePixels(ImageRecord* destination, const ImageRecord& source, ColorRef colour) {
    if (source.memoryImage == nullptr) {
        return false;
    }
    std::unique_ptr<MemoryImage> copy = copyMemoryImage(*source.memoryImage);
    if (copy == nullptr) {
        return false;
    }
    // The border is recoloured with the image, so it still repeats the edges.
    QImage& bitmap = copy->bitmap();
    recolorPixels(static_cast<int>(bitmap.bytesPerLine()), bitmap.height(),
                  reinterpret_cast<std::uint32_t*>(bitmap.bits()), bitmap.width(),
                  qColorFromRef(colour).rgb());
    copy->setGenus(source.memoryImage->genus());
    destination->width = source.width;
    destination->height = source.height;
    destination->memoryImage = std::move(copy);
    return true;
}

bool pictureImageSingleColor(const ImageRecord& image, ColorRef* out) {
    // Converting gives one 32-bit, non-premultiplied value per pixel, which the cast below relies
    // on. A null image stays null and is refused before the search.
    const QImage pixels = image.pixels().convertToFormat(QImage::Format_ARGB32);
    std::uint32_t choice = 0;
    if (pixels.isNull() ||
        !findDominantPixel(static_cast<int>(pixels.bytesPerLine()), pixels.height(),
                           reinterpret_cast<const std::uint32_t*>(pixels.constBits()),
                           pixels.width(), &choice)) {
        return false;
    }
    *out = makeColorRef(qRed(choice), qGreen(choice), qBlue(choice));
    return true;
}

bool loadPictureIcon(int index, ImageRecord* record) {
    if (index < 0 || index >= kPictureIconCount) {
        return false;
    }
    // This calls the overload that takes a name; it is not a recursion.
    std::unique_ptr<MemoryImage> icon = loadPictureIcon(kPictureIconNames[static_cast<std::size_t>(index)]);
    if (icon == nullptr) {
        return false;
    }
    record->width = static_cast<std::uint32_t>(icon->width());
    record->height = static_cast<std::uint32_t>(icon->height());
    record->memoryImage = std::move(icon);
    return true;
}

}  // namespace trellion
