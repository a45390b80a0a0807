// Metafile pictures: enhanced metafiles and Windows metafiles (with or
// without the placeable header) that documents, the clipboard and dropped
// files carry. The bytes are checked record by record before any player
// sees them; the players turn them into vector drawings that are painted
// into a bitmap of the picture's stated size, and nothing a metafile says
// makes a larger bitmap or drawing.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace trellion {

class MemoryImage;

enum class MetafileKind { None, Enhanced, Windows };

// What the leading bytes say; nothing more is checked.
MetafileKind metafileKindOf(const std::uint8_t* data, std::size_t size);

// A metafile whose records hold together.
struct Metafile {
    MetafileKind kind = MetafileKind::None;
    std::vector<std::uint8_t> bytes;
    // The picture's rectangle in hundredths of a millimetre.
    QRect frame;
    // The device the picture was measured on.
    QSize referencePixels;
    QSize referenceMillimetres;
    // Device units of the drawing (an enhanced metafile's bounds); empty
    // for a Windows metafile.
    QRect bounds;
};

// Metafiles larger than this are not read.
inline constexpr std::size_t kMetafileMostBytes = std::size_t{64} << 20;
// The widest or tallest picture a metafile is rendered at.
inline constexpr int kMetafileMostSide = 8192;

// The metafile the bytes hold; none when they are not one, a record runs
// past the end or announces more than a picture may take.
std::optional<Metafile> readMetafile(const std::uint8_t* data, std::size_t size);

// The picture's size from its header: in pixels of the reference device
// (a 320 × 240 mm reference counting as 96 dpi) when `keepDeviceUnits`,
// else at `resolution` dots per inch. False when the header gives no size.
bool scaleEmfHeader(int* height, int* width, const Metafile& metafile, std::uint32_t resolution,
                    bool keepDeviceUnits);

// A white bitmap of width × height with the metafile played into it; null
// for a size out of range or a metafile the players cannot read.
QImage renderEmfToBitmap(int width, int height, const Metafile& metafile);

// Memory images of the metafile (its bytes kept as the encoded data): at a
// given size, or at the size its header gives (at `referenceDpi` unless
// `keepSize`). Null when it cannot be rendered.
std::unique_ptr<MemoryImage> memoryImageFromEmfSized(const Metafile& metafile, int width,
                                                     int height);
std::unique_ptr<MemoryImage> memoryImageFromMetafile(const Metafile& metafile, bool keepSize,
                                                     std::uint32_t referenceDpi);

// Whether the image's kept bytes are a metafile.
bool holdsMetafile(const MemoryImage& image);

}  // namespace trellion
