/*
 * Makes recoloured copies of picture images, reads their single colour, flattens them to a DIB and
 * loads built-in icons. The functions that fill a record build the new image first and touch the
 * record only once that has succeeded, so a failure leaves the old picture in place.
 */
#include "draw/pictures/picture_image_pixels.h"

#include <array>

#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/memory_image.h"
#include "draw/view_services.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr std::array<const char*, kPictureIconCount> kPictureIconNames = {
    "duv_sketch", "duv_doc", "duv_folder", "param_flick_up", "param_flick_down"};

}  // namespace

bool setPictureImagePixels(ImageRecord* destination, const ImageRecord& source, ColorRef colour) {
    if (source.memoryImage == nullptr) {
        return false;
    }
    std::unique_ptr<MemoryImage> copy = copyMemoryImage(*source.memoryImage);
    if (copy == nullptr) {
        return false;
    }
    // A colour value holds red in its low byte: 0x336699 is passed as red 0x99, green 0x66, blue
    // 0x33.
    recolorMemoryImage(*copy, static_cast<std::uint8_t>(colour & 0xFF),
                       static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                       static_cast<std::uint8_t>((colour >> 16) & 0xFF));
    destination->width = source.width;
    destination->height = source.height;
    destination->memoryImage = std::move(copy);
    return true;
}

// `out` is written only on success; on false it keeps the caller's value.
bool pictureImageSingleColor(const ImageRecord& image, ColorRef* out) {
    std::uint32_t colour = 0;
    if (image.memoryImage == nullptr || !memoryImageSingleColor(*image.memoryImage, &colour)) {
        return false;
    }
    *out = colour;
    return true;
}

GlobalHandle pictureDibOnBackground(const ImageRecord& image) {
    if (image.memoryImage == nullptr) {
        return nullptr;
    }
    SketchServices* sketches = sketchServices();
    Sketch* sketch = currentSketch();
    // White stands in when either the services or the current sketch is absent.
    const ColorRef background =
        sketches != nullptr && sketch != nullptr ? sketches->backgroundColor(sketch) : 0xFFFFFF;
    return bitmapToPackedDib(*image.memoryImage, background);
}

bool loadPictureIcon(int index, ImageRecord* record) {
    if (index < 0 || index >= kPictureIconCount) {
        return false;
    }
    // The argument is a name, so this picks the overload taking a string and does not call itself.
    // The range check above keeps the table index valid.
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
