// Pictures of a rectangle of the current sketch for other programs: a
// bitmap at an integer scale and an enhanced metafile, both drawn as
// printing draws (print mode, the rectangle's top-left at the picture's
// origin), on a copy of the main view's port.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/rect16.h"

namespace trellion {

// Bitmaps larger than this are not made: the scale is refused instead.
inline constexpr int kMaxBitmapScale = 8;
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// The bitmap's size at the factor; none for factor 0 and over the caps.
std::optional<QSize> sketchBitmapSize(int factor, const Rect16& rect);

// What a picture of a rectangle shows: everything drawn there, or only the
// selected objects (a copy for other programs shows what was copied).
enum class PictureContent { Everything, SelectionOnly };

// The rectangle at the integer factor as an opaque image over white; none
// for factor 0, over the caps, without a current sketch or its view.
std::optional<QImage> renderSketchBitmap(int factor, const Rect16& rect,
                                         PictureContent content = PictureContent::Everything);

// The reference device a metafile is measured on: its resolution and its
// size in millimetres and pixels.
struct ReferenceDevice {
    int dpiX = 96;
    int dpiY = 96;
    int widthMm = 0;
    int heightMm = 0;
    int widthPixels = 0;
    int heightPixels = 0;
};

// The default printer, when there is one (the shell asks the system). When
// none serves, a metafile is measured at the live resolution.
struct PictureExportHooks {
    std::optional<ReferenceDevice> (*printer)() = nullptr;
};
PictureExportHooks& pictureExportHooks();

// How a metafile of a rectangle is measured: the reference device and the
// scale from sketch units to its pixels (a printer of equal resolutions,
// 96 dpi or finer, else the screen at scale 1), the picture's pixel size and
// its frame in hundredths of a millimetre.
struct MetafileGeometry {
    ReferenceDevice reference;
    double scale = 1.0;
    int dpi = 96;
    QSize pixels;
    QRect frame;
};
MetafileGeometry metafileGeometry(const Rect16& rect);

// The rectangle as an enhanced metafile, also written to the file when one
// is named; none without a current sketch or its view, or when the file
// cannot be written.
std::optional<QByteArray> recordPictureMetafile(const Rect16& rect, const QString* fileName,
                                                PictureContent content = PictureContent::Everything);

// Saves the current sketch as a metafile picture: every shown object's
// bounds grown by 10 and clipped to the visible rectangle. 0, or 22 when no
// metafile results.
std::int32_t saveSketchPicture(const QString& fileName);

// The extents (hundredths of a millimetre) of a metafile picture showing a
// DIB of the size at the resolution, rounded as MulDiv rounds.
struct MetafilePictureExtents {
    int x = 0;
    int y = 0;
};
// `height` may be negative (a top-down DIB).
MetafilePictureExtents metafilePictureExtents(int width, int height, int dpiX, int dpiY);

}  // namespace trellion
