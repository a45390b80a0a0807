// Making pictures from image data, and giving a picture another image: what
// pasting, dropping and the Marker's strokes come to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/rect16.h"

class QImage;

namespace trellion {

struct GObj;
struct ImageRecord;
class MemoryImage;
struct PictureSetup;

// Image data as a caller hands it over: a decoded image (copied here),
// encoded bytes (decoded here) or pixels, the first there is, with the code
// of the format they came in (above 100: an imported picture; otherwise a
// genus's stored id, such as that of a drawing).
struct PictureImageSource {
    const MemoryImage* image = nullptr;
    std::vector<std::uint8_t> encoded;
    const QImage* pixels = nullptr;
    std::int32_t formatCode = 101;
};

// A new picture object of the construction on the parents (taken), in the
// sketch, with the default style and the genus; `setup` (may be null) gives
// its sizes, `extra` (taken) a centred picture's scale and angle. Null on
// failure. Made without undo and without an image.
GObj* newPictureObject(std::int32_t construction, ListRef parents, ListRef extra,
                       const PictureSetup* setup, std::int32_t genus, std::int16_t* status);

// Placement modes of a new picture.
inline constexpr int kPictureCentredOnPosition = 0;
inline constexpr int kPictureOnSelectedPoints = 2;

// Makes one picture of the image as one undo step: centred on the position
// (mode 0), on up to three selected points (mode 2; a free picture beside
// the default position when the selection is anything else), or with its
// top-left at the position (other modes). 1 when a picture was made; a
// drawing without an opaque pixel is never made. With `keyColour` the
// preferences' picture background goes transparent in an image that has
// no transparency of its own.
int newPictureFromImage(bool keyColour, Point16 position, const PictureImageSource& source,
                        int mode);
// Gives the picture a point or picture stands for another image, as the
// undo step "Replace Picture"; a point gets a new picture hung on it. The
// same image again only beeps. 1 when something changed.
int replacePictureImage(bool keyColour, GObj* target, const PictureImageSource& source);
// Installs the image (whose reference the caller hands over) and gives
// pictures derived from the picture's old image the new one.
void setPictureImage(GObj* picture, int imageIndex);

// Handlers of the "Replace Picture" sub-record: performing it both ways,
// and dropping the image reference it holds.
int swapPictureImageUndo(std::byte* payload, std::size_t length);
void releasePictureImageUndo(std::byte* payload, std::size_t length);

}  // namespace trellion
