// What the metafile readers and players share: the formats' constants, the
// little-endian field readers and the hatched brushes both kinds can hold.
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace trellion::metafile {

inline constexpr std::uint32_t kEmfSignature = 0x464D4520;
inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kEmfHeaderLeast = 88;
inline constexpr std::size_t kPlaceableHeaderBytes = 22;
inline constexpr std::size_t kWmfHeaderBytes = 18;
inline constexpr std::uint32_t kEmfEof = 14;
// More records than a picture plausibly holds: a file of many tiny records
// would make a drawing far larger than its bytes.
inline constexpr std::uint32_t kMostRecords = 500000;
// Bitmaps inside a metafile, each and all together, in pixels.
inline constexpr std::uint64_t kMostBitmapPixels = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kMostAllBitmapPixels = std::uint64_t{48} << 20;
// The drawing the players make of a metafile.
inline constexpr std::size_t kMostDrawingBytes = std::size_t{64} << 20;
inline constexpr double kHundredthsPerInch = 2540.0;
// A reference surface of 320 × 240 mm is the display's, taken as 96 dpi.
inline constexpr int kDisplayReferenceWidthMm = 320;
inline constexpr int kDisplayReferenceHeightMm = 240;
inline constexpr double kDisplayDpi = 96.0;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr std::size_t kPlayerSlack = 256;

inline std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
inline std::int16_t i16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Checks a device-independent bitmap of `size` bytes at `dib`: a header
// that lies inside, a sane depth, and pixels within the caps. Adds the
// pixel count to `total`. Rows stored top down (a negative height) only
// where `topDown` allows them.
bool bitmapFits(const std::uint8_t* dib, std::size_t size, std::uint64_t* total,
                bool topDown = true);

// A hatched brush: the players fill with its colour alone, so its fills are
// found by a colour of their own and hatched here.
struct Hatch {
    QColor colour;
    int style = 0;
    bool opaque = true;
    QColor background = Qt::white;
};
// The fills (the colour's name) that stand for hatched brushes.
using HatchFills = std::map<QString, Hatch>;

inline constexpr std::uint32_t kHatchedBrush = 2;
inline constexpr std::uint32_t kOpaqueBackground = 2;
inline constexpr std::size_t kMostHatchedBrushes = 256;

inline QColor colourOf(std::uint32_t ref) {
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

}  // namespace trellion::metafile
