#include "draw/metafile_picture.h"

#include <QByteArray>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

#include "draw/image_decoding.h"
#include "draw/memory_image.h"

#include <emf2svg.h>
extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace trellion {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kEmfHeaderLeast = 88;
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kWmfHeaderBytes = 18;
constexpr std::uint32_t kEmfEof = 14;
// More records than a picture plausibly holds: a file of many tiny records
// would make a drawing far larger than its bytes.
constexpr std::uint32_t kMostRecords = 500000;
// Bitmaps inside a metafile, each and all together, in pixels.
constexpr std::uint64_t kMostBitmapPixels = std::uint64_t{16} << 20;
constexpr std::uint64_t kMostAllBitmapPixels = std::uint64_t{48} << 20;
// The drawing the players make of a metafile.
constexpr std::size_t kMostDrawingBytes = std::size_t{64} << 20;
constexpr double kHundredthsPerInch = 2540.0;
// A reference surface of 320 × 240 mm is the display's, taken as 96 dpi.
constexpr int kDisplayReferenceWidthMm = 320;
constexpr int kDisplayReferenceHeightMm = 240;
constexpr double kDisplayDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr std::size_t kPlayerSlack = 256;

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
std::int16_t i16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }

// Checks a device-independent bitmap of `size` bytes at `dib`: a header
// that lies inside, a sane depth, and pixels within the caps. Adds the
// pixel count to `total`. Rows stored top down (a negative height) only
// where `topDown` allows them.
bool bitmapFits(const std::uint8_t* dib, std::size_t size, std::uint64_t* total,
                bool topDown = true) {
    if (size < 12) {
        return false;
    }
    const std::uint32_t headerSize = u32(dib);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    if (headerSize == 12) {
        width = u16(dib + 4);
        height = u16(dib + 6);
        bits = u16(dib + 10);
    } else {
        if (headerSize < 40 || headerSize > size) {
            return false;
        }
        width = i32(dib + 4);
        height = i32(dib + 8);
        if (height < 0 && topDown) {
            height = -height;
        }
        bits = u16(dib + 14);
        const std::uint32_t compression = u32(dib + 16);
        // Run-length, bit fields and plain rows only; no embedded JPEG or PNG.
        if (compression > 3) {
            return false;
        }
        if (u32(dib + 32) > 256) {
            return false;
        }
    }
    if (width <= 0 || height <= 0 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        return false;
    }
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    *total += pixels;
    return pixels <= kMostBitmapPixels && *total <= kMostAllBitmapPixels;
}

// The bitmap an enhanced-metafile record names through its offset and size
// fields at `field` (offset, then size), when it names one.
bool emfBitmapFits(const std::uint8_t* record, std::uint32_t recordSize, std::uint32_t field,
                   std::uint64_t* total) {
    if (field + 8 > recordSize) {
        return false;
    }
    const std::uint32_t offset = u32(record + field);
    const std::uint32_t size = u32(record + field + 4);
    if (offset == 0 && size == 0) {
        return true;
    }
    if (offset > recordSize || size > recordSize - offset) {
        return false;
    }
    return bitmapFits(record + offset, size, total);
}

// Where the bitmap offset fields lie in the records that carry bitmaps.
std::uint32_t emfBitmapField(std::uint32_t type) {
    switch (type) {
        case 76:   // bit blt
        case 77:   // stretch blt
        case 78:   // mask blt
        case 114:  // alpha blend
        case 116:  // transparent blt
            return 84;
        case 79:  // parallelogram blt
            return 100;
        case 80:  // set DIB bits to device
        case 81:  // stretch DIB bits
            return 48;
        case 93:  // mono brush
        case 94:  // DIB pattern brush
            return 16;
        default:
            return 0;
    }
}

// The fixed part of each record the player reads: a shorter record would
// have it read the next record's bytes (or past the file) as its fields.
std::uint32_t emfRecordLeast(std::uint32_t type) {
    static constexpr std::uint8_t kLeast[] = {
        0,   88,  28,  28,  28,  28,  28,  32,  32,  16,  16,  16,  16,  16,  20,  20,   // 0-15
        12,  12,  12,  12,  12,  12,  12,  32,  12,  12,  16,  16,  8,   24,  24,  24,   // 16-31
        24,  8,   12,  32,  36,  12,  28,  24,  12,  28,  24,  24,  32,  40,  40,  40,   // 32-47
        12,  16,  20,  16,  8,   24,  16,  40,  28,  12,  12,  8,   8,   8,   24,  24,   // 48-63
        24,  8,   8,   12,  8,   8,   12,  32,  40,  28,  28,  16,  100, 108, 128, 140,  // 64-79
        76,  80,  104, 76,  76,  28,  28,  28,  28,  28,  32,  32,  28,  32,  32,  52,   // 80-95
        40,  40,  12,  20,  12,  12,  12,  8,   8,   8,   8,   8,   36,  8,   8,   8,    // 96-111
        8,   8,   108, 12,  108, 8,   36,  8,   16,  24,  24};                          // 112-122
    return type < sizeof kLeast ? kLeast[type] : 8;
}

// Poly records: their points (and polygon counts) within the record.
bool emfPointsFit(std::uint32_t type, const std::uint8_t* record, std::uint32_t length) {
    std::uint64_t pointBytes = 0;
    std::uint64_t fixed = 28;
    std::uint64_t points = 0;
    switch (type) {
        case 2: case 3: case 4: case 5: case 6:  // 32-bit points
            pointBytes = 8;
            points = u32(record + 24);
            break;
        case 85: case 86: case 87: case 88: case 89:  // 16-bit points
            pointBytes = 4;
            points = u32(record + 24);
            break;
        case 7: case 8: case 90: case 91: {  // several polygons
            pointBytes = type < 90 ? 8 : 4;
            const std::uint64_t polygons = u32(record + 24);
            points = u32(record + 28);
            fixed = 32 + 4 * polygons;
            break;
        }
        case 56: case 92:  // points with a type byte each
            pointBytes = type == 56 ? 9 : 5;
            points = u32(record + 24);
            break;
        default:
            return true;
    }
    return fixed + points * pointBytes <= length;
}

std::optional<Metafile> readEnhanced(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t headerSize = u32(data + 4);
    if (headerSize < kEmfHeaderLeast || headerSize > size || headerSize % 4 != 0) {
        return std::nullopt;
    }
    Metafile m;
    m.kind = MetafileKind::Enhanced;
    m.bounds = QRect(QPoint(i32(data + 8), i32(data + 12)), QPoint(i32(data + 16), i32(data + 20)));
    const std::int64_t fl = i32(data + 24);
    const std::int64_t ft = i32(data + 28);
    const std::int64_t fr = i32(data + 32);
    const std::int64_t fb = i32(data + 36);
    m.referencePixels = QSize(i32(data + 72), i32(data + 76));
    m.referenceMillimetres = QSize(i32(data + 80), i32(data + 84));
    if (fr <= fl || fb <= ft || fr - fl > INT32_MAX || fb - ft > INT32_MAX ||
        m.referencePixels.width() <= 0 || m.referencePixels.height() <= 0 ||
        m.referenceMillimetres.width() <= 0 || m.referenceMillimetres.height() <= 0) {
        return std::nullopt;
    }
    m.frame = QRect(static_cast<int>(fl), static_cast<int>(ft), static_cast<int>(fr - fl),
                    static_cast<int>(fb - ft));
    std::size_t at = 0;
    std::uint32_t records = 0;
    std::uint64_t bitmapPixels = 0;
    while (true) {
        if (size - at < 8 || ++records > kMostRecords) {
            return std::nullopt;
        }
        const std::uint32_t type = u32(data + at);
        const std::uint32_t length = u32(data + at + 4);
        if (length < 8 || length % 4 != 0 || length > size - at || (records == 1 && type != 1) ||
            (records > 1 && type == 1) || length < emfRecordLeast(type) ||
            !emfPointsFit(type, data + at, length)) {
            return std::nullopt;
        }
        if (const std::uint32_t field = emfBitmapField(type);
            field != 0 && !emfBitmapFits(data + at, length, field, &bitmapPixels)) {
            return std::nullopt;
        }
        // The mask of a mask blt follows its source.
        if (type == 78 && !emfBitmapFits(data + at, length, 120, &bitmapPixels)) {
            return std::nullopt;
        }
        at += length;
        if (type == kEmfEof) {
            break;
        }
    }
    m.bytes.assign(data, data + at);
    return m;
}

// Where the bitmap starts in the Windows-metafile records that carry one
// (counted in bytes from the record's start), 0 for others.
std::size_t wmfBitmapStart(std::uint16_t function, std::uint32_t words) {
    switch (function) {
        case 0x0F43:  // stretch DIB
            return 28;
        case 0x0B41:  // DIB stretch blt; without a bitmap it is 11 words long
            return words > 11 ? 26 : 0;
        case 0x0940:  // DIB bit blt; likewise 9 words
            return words > 9 ? 22 : 0;
        case 0x0D33:  // set DIB to device
            return 24;
        case 0x0142:  // DIB pattern brush
            return 10;
        default:
            return 0;
    }
}

// Counts a record's points against its length: poly records and text.
bool wmfPointsFit(std::uint16_t function, const std::uint8_t* params, std::size_t paramBytes) {
    switch (function) {
        case 0x0324:  // polygon
        case 0x0325:  // polyline
            return paramBytes >= 2 && std::size_t{u16(params)} * 4 <= paramBytes - 2;
        case 0x0538: {  // polypolygon
            if (paramBytes < 2) {
                return false;
            }
            const std::size_t polygons = u16(params);
            if (2 + polygons * 2 > paramBytes) {
                return false;
            }
            std::size_t points = 0;
            for (std::size_t i = 0; i < polygons; ++i) {
                points += u16(params + 2 + 2 * i);
            }
            return 2 + polygons * 2 + points * 4 <= paramBytes;
        }
        case 0x0521:  // text out
            return paramBytes >= 2 && (std::size_t{u16(params)} + 1) / 2 * 2 + 6 <= paramBytes;
        case 0x0A32:  // extended text out
            return paramBytes >= 8 && std::size_t{u16(params + 4)} + 8 <= paramBytes;
        default:
            return true;
    }
}

std::optional<Metafile> readWindows(const std::uint8_t* data, std::size_t size) {
    Metafile m;
    m.kind = MetafileKind::Windows;
    m.referencePixels = QSize(1209, 907);
    m.referenceMillimetres = QSize(kDisplayReferenceWidthMm, kDisplayReferenceHeightMm);
    std::size_t start = 0;
    if (u32(data) == kPlaceableKey) {
        if (size < kPlaceableHeaderBytes + kWmfHeaderBytes) {
            return std::nullopt;
        }
        const int left = i16(data + 6);
        const int top = i16(data + 8);
        const int right = i16(data + 10);
        const int bottom = i16(data + 12);
        const int inch = u16(data + 14);
        if (right <= left || bottom <= top || inch == 0) {
            return std::nullopt;
        }
        m.frame = QRect(0, 0, static_cast<int>((right - left) * kHundredthsPerInch / inch),
                        static_cast<int>((bottom - top) * kHundredthsPerInch / inch));
        // The box in points, as the player measures its drawing.
        m.bounds = QRect(left, top, right - left, bottom - top);
        start = kPlaceableHeaderBytes;
    }
    const std::uint8_t* header = data + start;
    if (size - start < kWmfHeaderBytes || (u16(header) != 1 && u16(header) != 2) ||
        u16(header + 2) != 9 || (u16(header + 4) != 0x100 && u16(header + 4) != 0x300)) {
        return std::nullopt;
    }
    std::size_t at = start + kWmfHeaderBytes;
    std::uint32_t records = 0;
    std::uint64_t bitmapPixels = 0;
    QSize extent;
    while (true) {
        if (size - at < 6 || ++records > kMostRecords) {
            return std::nullopt;
        }
        const std::uint32_t words = u32(data + at);
        const std::uint16_t function = u16(data + at + 4);
        if (words < 3 || words > (size - at) / 2) {
            return std::nullopt;
        }
        const std::size_t length = std::size_t{words} * 2;
        if (function == 0) {
            at += length;
            break;
        }
        if (!wmfPointsFit(function, data + at + 6, length - 6)) {
            return std::nullopt;
        }
        // This player takes bitmaps stored bottom up only.
        if (const std::size_t bitmap = wmfBitmapStart(function, words);
            bitmap != 0 &&
            (bitmap >= length ||
             !bitmapFits(data + at + bitmap, length - bitmap, &bitmapPixels, false))) {
            return std::nullopt;
        }
        if (function == 0x020C && length >= 10 && extent.isEmpty()) {
            extent = QSize(std::abs(i16(data + at + 8)), std::abs(i16(data + at + 6)));
        }
        at += length;
    }
    if (m.frame.isEmpty()) {
        // Without the placeable header the window's extent, in pixels of
        // the display, is all there is to size the picture by.
        if (extent.isEmpty()) {
            return std::nullopt;
        }
        m.frame = QRect(0, 0, static_cast<int>(extent.width() * kHundredthsPerInch / kDisplayDpi),
                        static_cast<int>(extent.height() * kHundredthsPerInch / kDisplayDpi));
    }
    if (m.frame.isEmpty()) {
        return std::nullopt;
    }
    m.bytes.assign(data, data + at);
    return m;
}

// Text given as glyph numbers sends the player to the system's font
// configuration, which it then shuts down under the program's own feet: the
// copy it plays leaves such text out.
constexpr std::uint32_t kGlyphIndexText = 0x10;

// The player draws every pen of the classic kind one pixel wide; the same
// pen in the extended kind keeps its width.
constexpr std::uint32_t kGeometricPen = 0x10000;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

std::vector<std::uint8_t> playableEnhancedBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy;
    copy.reserve(bytes.size());
    // Text records: count at 44, options at 52.
    constexpr std::uint32_t kTextOptions = 52;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint8_t* record = bytes.data() + at;
        const std::uint32_t type = u32(record);
        const std::uint32_t length = u32(record + 4);
        const std::size_t start = copy.size();
        if (type == 38 && i32(record + 16) > 1) {
            // ihPen, no bitmap (four fields), style, width, solid brush, colour,
            // no hatch, no dashes.
            putU32(copy, 95);
            putU32(copy, 52);
            putU32(copy, u32(record + 8));
            for (int i = 0; i < 4; ++i) {
                putU32(copy, 0);
            }
            putU32(copy, u32(record + 12) | kGeometricPen);
            putU32(copy, u32(record + 16));
            putU32(copy, 0);
            putU32(copy, u32(record + 24));
            putU32(copy, 0);
            putU32(copy, 0);
        } else {
            copy.insert(copy.end(), record, record + length);
        }
        if ((type == 83 || type == 84) && (u32(record + kTextOptions) & kGlyphIndexText) != 0) {
            // No characters, and read as characters.
            std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(start + 44), 4, 0);
            copy[start + kTextOptions] &= static_cast<std::uint8_t>(~kGlyphIndexText);
        }
        at += length;
    }
    // The header's count of bytes.
    for (int i = 0; i < 4; ++i) {
        copy[48 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(copy.size() >> (8 * i));
    }
    return copy;
}

// The enhanced metafile as a drawing.
QByteArray enhancedDrawing(const Metafile& metafile) {
    generatorOptions options{};
    char emptyNamespace[] = "";
    options.nameSpace = emptyNamespace;
    options.svgDelimiter = true;
    // Files that carry both kinds of records are drawn from their classic
    // ones, which every writer of such files keeps complete.
    options.emfplus = false;
    std::vector<std::uint8_t> bytes = playableEnhancedBytes(metafile.bytes);
    const std::size_t size = bytes.size();
    // Zeros after the end, for any field the player reads a little past it.
    bytes.resize(size + kPlayerSlack, 0);
    char* out = nullptr;
    std::size_t length = 0;
    const int ok =
        emf2svg(reinterpret_cast<char*>(bytes.data()), size, &out, &length, &options);
    QByteArray drawing;
    if (ok != 0 && out != nullptr && length <= kMostDrawingBytes) {
        drawing = QByteArray(out, static_cast<qsizetype>(length));
    }
    std::free(out);
    return drawing;
}

// The player sizes its buffers by what the header announces: the copy it
// plays announces the file's own size and its largest record.
std::vector<std::uint8_t> playableWindowsBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy = bytes;
    const std::size_t start = u32(copy.data()) == kPlaceableKey ? kPlaceableHeaderBytes : 0;
    std::uint32_t largest = 3;
    for (std::size_t at = start + kWmfHeaderBytes; at + 6 <= copy.size();) {
        const std::uint32_t words = u32(copy.data() + at);
        largest = std::max(largest, words);
        at += std::size_t{words} * 2;
    }
    const auto put32 = [&copy](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            copy[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put32(start + 6, static_cast<std::uint32_t>((copy.size() - start) / 2));
    put32(start + 12, largest);
    return copy;
}

// The Windows metafile as a drawing of its placeable box (or of what it
// draws, without one).
QByteArray windowsDrawing(const Metafile& metafile) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api != nullptr) {
            wmf_api_destroy(api);
        }
        return {};
    }
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->flags |= WMF_SVG_INLINE_IMAGES;
    QByteArray drawing;
    wmfD_Rect box{};
    std::vector<std::uint8_t> bytes = playableWindowsBytes(metafile.bytes);
    if (device->out != nullptr &&
        wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None) {
        if (wmf_scan(api, 0, &box) == wmf_E_None) {
            if (!metafile.bounds.isEmpty()) {
                // The player measures in points from the placeable box.
                const double inch = u16(bytes.data() + 14);
                box.TL.x = 0;
                box.TL.y = 0;
                box.BR.x = static_cast<float>(metafile.bounds.width() * kPointsPerInch / inch);
                box.BR.y = static_cast<float>(metafile.bounds.height() * kPointsPerInch / inch);
            }
            device->bbox = box;
            device->width = static_cast<unsigned int>(std::max(1.0f, box.BR.x - box.TL.x));
            device->height = static_cast<unsigned int>(std::max(1.0f, box.BR.y - box.TL.y));
            if (wmf_play(api, 0, &box) == wmf_E_None) {
                char* out = nullptr;
                unsigned long length = 0;
                wmf_stream_destroy(api, device->out, &out, &length);
                device->out = nullptr;
                // The text stays the player's, freed with it.
                if (out != nullptr && length <= kMostDrawingBytes) {
                    drawing = QByteArray(out, static_cast<qsizetype>(length));
                }
            }
        }
        wmf_mem_close(api);
    }
    if (device->out != nullptr) {
        char* unused = nullptr;
        unsigned long unusedLength = 0;
        wmf_stream_destroy(api, device->out, &unused, &unusedLength);
        device->out = nullptr;
    }
    wmf_api_destroy(api);
    // The player places its images twice over (by position and again by a
    // transform that moves them as far once more): the position stays.
    static const QRegularExpression imageTransform(
        QStringLiteral("(<image [^>]*?)\\s*transform=\"[^\"]*\""));
    QString text = QString::fromUtf8(drawing);
    text.replace(imageTransform, QStringLiteral("\\1"));
    return text.toUtf8();
}

// Where the drawing falls in the picture's rectangle of `size`: an enhanced
// metafile's drawing covers its bounds, which lie somewhere in its frame.
QRectF drawingTarget(const Metafile& metafile, QSize size) {
    if (metafile.kind != MetafileKind::Enhanced || metafile.bounds.isEmpty()) {
        return QRectF(0, 0, size.width(), size.height());
    }
    // The frame in device units, by the reference device's pixels and
    // millimetres. Writers that measured the frame with the display's
    // reference taken as 96 dpi drew past that: theirs is the 96 dpi.
    const QRect& b = metafile.bounds;
    double perX = static_cast<double>(metafile.referencePixels.width()) /
                  (metafile.referenceMillimetres.width() * 100.0);
    double perY = static_cast<double>(metafile.referencePixels.height()) /
                  (metafile.referenceMillimetres.height() * 100.0);
    if (metafile.referenceMillimetres ==
            QSize(kDisplayReferenceWidthMm, kDisplayReferenceHeightMm) &&
        (b.right() > (metafile.frame.right() + 1) * perX + 1 ||
         b.bottom() > (metafile.frame.bottom() + 1) * perY + 1)) {
        perX = perY = kDisplayDpi / kHundredthsPerInch;
    }
    const double left = metafile.frame.left() * perX;
    const double top = metafile.frame.top() * perY;
    const double width = metafile.frame.width() * perX;
    const double height = metafile.frame.height() * perY;
    if (!(width > 0) || !(height > 0)) {
        return QRectF(0, 0, size.width(), size.height());
    }
    const double sx = size.width() / width;
    const double sy = size.height() / height;
    return QRectF((b.left() - left) * sx, (b.top() - top) * sy,
                  (static_cast<double>(b.right()) - b.left()) * sx,
                  (static_cast<double>(b.bottom()) - b.top()) * sy);
}

// The drawings carry clipping as SVG clip paths, which the SVG painter
// passes over: a drawing is painted run by run instead (a run is the
// elements in a row under one clip), each run into a layer that its clip
// path, painted as a mask, cuts out. A drawing of many runs is painted
// whole, unclipped, rather than spend a layer on each.
constexpr int kMostClipRuns = 64;

struct SvgNode {
    QString name;  // empty for text
    QXmlStreamAttributes attributes;
    QString text;
    bool cdata = false;
    int parent = -1;
    std::vector<int> children;
};

struct SvgTree {
    std::vector<SvgNode> nodes;
    std::vector<int> drawn;  // the drawing elements, in order
    std::vector<QString> clipOf;
    std::map<QString, int> clipPaths;
};

bool isStructure(const QString& name) {
    return name == QLatin1String("svg") || name == QLatin1String("g");
}

std::optional<SvgTree> parseSvg(const QByteArray& drawing) {
    SvgTree tree;
    QXmlStreamReader reader(drawing);
    int current = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                SvgNode node;
                node.name = reader.name().toString();
                node.attributes = reader.attributes();
                node.parent = current;
                tree.nodes.push_back(std::move(node));
                const int index = static_cast<int>(tree.nodes.size()) - 1;
                if (current >= 0) {
                    tree.nodes[static_cast<std::size_t>(current)].children.push_back(index);
                }
                current = index;
                break;
            }
            case QXmlStreamReader::EndElement:
                current = current >= 0 ? tree.nodes[static_cast<std::size_t>(current)].parent : -1;
                break;
            case QXmlStreamReader::Characters:
                if (current >= 0 && !reader.isWhitespace()) {
                    SvgNode text;
                    text.text = reader.text().toString();
                    text.cdata = reader.isCDATA();
                    text.parent = current;
                    tree.nodes.push_back(std::move(text));
                    tree.nodes[static_cast<std::size_t>(current)].children.push_back(
                        static_cast<int>(tree.nodes.size()) - 1);
                }
                break;
            default:
                break;
        }
    }
    if (reader.hasError() || tree.nodes.empty()) {
        return std::nullopt;
    }
    // Clip paths by name; drawing elements are the children of the svg and
    // g elements that are neither themselves nor definitions.
    const auto clipReference = [](const SvgNode& node) {
        const QString value = node.attributes.value(QLatin1String("clip-path")).toString();
        if (value.startsWith(QLatin1String("url(#")) && value.endsWith(QLatin1Char(')'))) {
            return value.mid(5, value.size() - 6);
        }
        return QString();
    };
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const SvgNode& node = tree.nodes[i];
        if (node.name == QLatin1String("clipPath")) {
            tree.clipPaths[node.attributes.value(QLatin1String("id")).toString()] =
                static_cast<int>(i);
        }
        if (node.name.isEmpty() || isStructure(node.name) || node.name == QLatin1String("defs") ||
            node.parent < 0 || !isStructure(tree.nodes[static_cast<std::size_t>(node.parent)].name)) {
            continue;
        }
        QString clip;
        for (int at = static_cast<int>(i); at >= 0 && clip.isEmpty();
             at = tree.nodes[static_cast<std::size_t>(at)].parent) {
            clip = clipReference(tree.nodes[static_cast<std::size_t>(at)]);
        }
        tree.drawn.push_back(static_cast<int>(i));
        tree.clipOf.push_back(clip);
    }
    return tree;
}

// Writes the drawing with only the drawing elements in [first, last), or,
// for a mask, with the clip path filled in their place.
void writeNode(const SvgTree& tree, int index, QXmlStreamWriter& out, const std::vector<bool>& keep,
               int maskAt, int maskPath) {
    const SvgNode& node = tree.nodes[static_cast<std::size_t>(index)];
    if (node.name.isEmpty()) {
        if (node.cdata) {
            out.writeCDATA(node.text);
        } else {
            out.writeCharacters(node.text);
        }
        return;
    }
    if (node.name == QLatin1String("defs") || node.name == QLatin1String("clipPath")) {
        return;
    }
    if (index == maskAt) {
        for (int child : tree.nodes[static_cast<std::size_t>(maskPath)].children) {
            const SvgNode& shape = tree.nodes[static_cast<std::size_t>(child)];
            if (shape.name.isEmpty()) {
                continue;
            }
            out.writeStartElement(shape.name);
            for (const QXmlStreamAttribute& a : shape.attributes) {
                const QStringView name = a.qualifiedName();
                if (name != QLatin1String("fill") && name != QLatin1String("stroke") &&
                    name != QLatin1String("style") && name != QLatin1String("clip-rule")) {
                    out.writeAttribute(a);
                }
            }
            out.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
            out.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
            const QStringView rule = shape.attributes.value(QLatin1String("clip-rule"));
            if (!rule.isEmpty()) {
                out.writeAttribute(QStringLiteral("fill-rule"), rule.toString());
            }
            out.writeEndElement();
        }
        return;
    }
    if (!isStructure(node.name) && !keep[static_cast<std::size_t>(index)]) {
        return;
    }
    out.writeStartElement(node.name);
    for (const QXmlStreamAttribute& a : node.attributes) {
        if (a.qualifiedName() != QLatin1String("clip-path")) {
            out.writeAttribute(a);
        }
    }
    for (int child : node.children) {
        writeNode(tree, child, out, keep, maskAt, maskPath);
    }
    out.writeEndElement();
}

QByteArray partOfDrawing(const SvgTree& tree, std::size_t first, std::size_t last, int maskPath) {
    std::vector<bool> keep(tree.nodes.size(), false);
    // Inside a kept element everything is kept.
    for (std::size_t i = first; i < last && maskPath < 0; ++i) {
        std::vector<int> stack{tree.drawn[i]};
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            keep[static_cast<std::size_t>(at)] = true;
            for (int child : tree.nodes[static_cast<std::size_t>(at)].children) {
                stack.push_back(child);
            }
        }
    }
    QByteArray part;
    QXmlStreamWriter out(&part);
    out.writeStartDocument();
    writeNode(tree, 0, out, keep, maskPath >= 0 ? tree.drawn[first] : -1, maskPath);
    out.writeEndDocument();
    return part;
}

// False when the drawing cannot be read.
bool paintDrawing(const QByteArray& drawing, QImage& onto, const QRectF& target) {
    QSvgRenderer player(drawing);
    if (!player.isValid()) {
        return false;
    }
    QPainter painter(&onto);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), onto.size()));
    player.render(&painter, target);
    return true;
}

// Paints the drawing run by run under its clip paths; false when it has
// none to honour (or too many runs), for the caller to paint it whole.
bool paintClippedDrawing(const QByteArray& drawing, QImage& onto, const QRectF& target) {
    if (!drawing.contains("clip-path")) {
        return false;
    }
    const std::optional<SvgTree> tree = parseSvg(drawing);
    if (!tree.has_value() || tree->drawn.empty()) {
        return false;
    }
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < tree->drawn.size(); ++i) {
        if (runs.empty() || tree->clipOf[i] != tree->clipOf[runs.back().first]) {
            if (runs.size() == kMostClipRuns) {
                return false;
            }
            runs.emplace_back(i, i + 1);
        } else {
            runs.back().second = i + 1;
        }
    }
    for (const auto& [first, last] : runs) {
        const auto clip = tree->clipPaths.find(tree->clipOf[first]);
        if (clip == tree->clipPaths.end()) {
            paintDrawing(partOfDrawing(*tree, first, last, -1), onto, target);
            continue;
        }
        QImage layer(onto.size(), QImage::Format_ARGB32_Premultiplied);
        QImage mask(onto.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull() || mask.isNull()) {
            return true;
        }
        layer.fill(Qt::transparent);
        mask.fill(Qt::transparent);
        paintDrawing(partOfDrawing(*tree, first, last, -1), layer, target);
        paintDrawing(partOfDrawing(*tree, first, last, clip->second), mask, target);
        {
            QPainter cut(&layer);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cut.drawImage(0, 0, mask);
        }
        QPainter painter(&onto);
        painter.drawImage(0, 0, layer);
    }
    return true;
}

}  // namespace

MetafileKind metafileKindOf(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) {
        return MetafileKind::None;
    }
    if (size >= kEmfHeaderLeast && u32(data) == 1 && u32(data + 40) == kEmfSignature) {
        return MetafileKind::Enhanced;
    }
    if (size >= kPlaceableHeaderBytes && u32(data) == kPlaceableKey) {
        return MetafileKind::Windows;
    }
    if (size >= kWmfHeaderBytes && (u16(data) == 1 || u16(data) == 2) && u16(data + 2) == 9 &&
        (u16(data + 4) == 0x100 || u16(data + 4) == 0x300)) {
        return MetafileKind::Windows;
    }
    return MetafileKind::None;
}

std::optional<Metafile> readMetafile(const std::uint8_t* data, std::size_t size) {
    if (size > kMetafileMostBytes) {
        return std::nullopt;
    }
    switch (metafileKindOf(data, size)) {
        case MetafileKind::Enhanced:
            return readEnhanced(data, size);
        case MetafileKind::Windows:
            return readWindows(data, size);
        case MetafileKind::None:
            break;
    }
    return std::nullopt;
}

bool scaleEmfHeader(int* height, int* width, const Metafile& metafile, std::uint32_t resolution,
                    bool keepDeviceUnits) {
    const QSize& px = metafile.referencePixels;
    const QSize& mm = metafile.referenceMillimetres;
    if (metafile.frame.isEmpty() || px.isEmpty() || mm.isEmpty()) {
        return false;
    }
    double dpiX = 25.4 * px.width() / mm.width();
    double dpiY = 25.4 * px.height() / mm.height();
    if (mm.width() == kDisplayReferenceWidthMm && mm.height() == kDisplayReferenceHeightMm) {
        dpiX = dpiY = kDisplayDpi;
    }
    double w = metafile.frame.width() * dpiX / kHundredthsPerInch;
    double h = metafile.frame.height() * dpiY / kHundredthsPerInch;
    if (!keepDeviceUnits) {
        if (resolution == 0) {
            return false;
        }
        w = w * resolution / dpiX;
        h = h * resolution / dpiY;
    }
    w = std::floor(w + 0.5);
    h = std::floor(h + 0.5);
    if (!(w >= 1 && h >= 1 && w <= INT32_MAX && h <= INT32_MAX)) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

QImage renderEmfToBitmap(int width, int height, const Metafile& metafile) {
    if (width <= 0 || height <= 0 || width > kMetafileMostSide || height > kMetafileMostSide ||
        !imagePixelsFit(width, height)) {
        return {};
    }
    QImage bitmap(width, height, QImage::Format_ARGB32);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::white);
    // An enhanced metafile that draws nothing has empty bounds.
    if (metafile.kind == MetafileKind::Enhanced &&
        (metafile.bounds.right() <= metafile.bounds.left() ||
         metafile.bounds.bottom() <= metafile.bounds.top())) {
        return bitmap;
    }
    const QByteArray drawing = metafile.kind == MetafileKind::Enhanced ? enhancedDrawing(metafile)
                               : metafile.kind == MetafileKind::Windows ? windowsDrawing(metafile)
                                                                        : QByteArray();
    if (drawing.isEmpty()) {
        return {};
    }
    const QRectF target = drawingTarget(metafile, bitmap.size());
    if (!paintClippedDrawing(drawing, bitmap, target) && !paintDrawing(drawing, bitmap, target)) {
        return {};
    }
    return bitmap;
}

bool holdsMetafile(const MemoryImage& image) {
    const std::vector<std::uint8_t>& bytes = image.encoded();
    return metafileKindOf(bytes.data(), bytes.size()) != MetafileKind::None;
}

std::unique_ptr<MemoryImage> memoryImageFromEmfSized(const Metafile& metafile, int width,
                                                     int height) {
    const QImage played = renderEmfToBitmap(width, height, metafile);
    if (played.isNull()) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = memoryImageFromImage(played, true, 0);
    if (image != nullptr) {
        image->setEncoded(metafile.bytes);
    }
    return image;
}

std::unique_ptr<MemoryImage> memoryImageFromMetafile(const Metafile& metafile, bool keepSize,
                                                     std::uint32_t referenceDpi) {
    int width = 0;
    int height = 0;
    if (!scaleEmfHeader(&height, &width, metafile, referenceDpi, keepSize || referenceDpi == 0)) {
        return nullptr;
    }
    return memoryImageFromEmfSized(metafile, width, height);
}

}  // namespace trellion
