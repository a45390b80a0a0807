#include "draw/pictures/metafile_picture.h"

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
#include <set>

#include "draw/pictures/image_decoding.h"
#include "draw/pictures/memory_image.h"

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

constexpr std::uint32_t kHatchedBrush = 2;
constexpr std::uint32_t kOpaqueBackground = 2;
constexpr std::size_t kMostHatchedBrushes = 256;

QColor colourOf(std::uint32_t ref) {
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

// Colours no record of the file names (no aligned word of the file holds
// them), one for each hatched brush.
class HatchColours {
  public:
    explicit HatchColours(const std::vector<std::uint8_t>& bytes) : used_(std::size_t{1} << 24) {
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 2) {
            used_[u32(bytes.data() + at) & 0xFFFFFF] = true;
        }
    }
    std::uint32_t next() {
        while (used_[candidate_]) {
            candidate_ = (candidate_ + 0x010101) & 0xFFFFFF;
        }
        used_[candidate_] = true;
        return candidate_;
    }

  private:
    std::vector<bool> used_;
    std::uint32_t candidate_ = 0x07FB03;
};

std::vector<std::uint8_t> playableEnhancedBytes(const std::vector<std::uint8_t>& bytes,
                                                HatchFills* hatches) {
    std::vector<std::uint8_t> copy;
    copy.reserve(bytes.size());
    // Text records: count at 44, options at 52.
    constexpr std::uint32_t kTextOptions = 52;
    std::optional<HatchColours> tags;
    // Hatched brushes by handle: their fill; the background they are used on.
    std::map<std::uint32_t, QString> hatchedHandles;
    std::set<std::uint32_t> brushHandles;
    constexpr std::uint32_t kStockObject = 0x80000000u;
    constexpr std::uint32_t kLastStockBrush = 5;
    QString selectedHatch;
    Hatch background;
    const auto noteBackground = [&](const QString& fill) {
        const auto found = hatches->find(fill);
        if (found != hatches->end()) {
            found->second.opaque = background.opaque;
            found->second.background = background.background;
        }
    };
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint8_t* record = bytes.data() + at;
        const std::uint32_t type = u32(record);
        const std::uint32_t length = u32(record + 4);
        const std::size_t start = copy.size();
        if (type == 18) {
            background.opaque = u32(record + 8) == kOpaqueBackground;
            noteBackground(selectedHatch);
        } else if (type == 25) {
            background.background = colourOf(u32(record + 8));
            noteBackground(selectedHatch);
        } else if (type == 37) {
            const std::uint32_t handle = u32(record + 8);
            const auto found = hatchedHandles.find(handle);
            if (found != hatchedHandles.end()) {
                selectedHatch = found->second;
                noteBackground(selectedHatch);
            } else if (brushHandles.count(handle) != 0 || (handle >= kStockObject &&
                                                           handle <= kStockObject + kLastStockBrush)) {
                selectedHatch.clear();
            }
        } else if (type == 39 || type == 40 || type == 93 || type == 94) {
            hatchedHandles.erase(u32(record + 8));
            if (type == 40) {
                brushHandles.erase(u32(record + 8));
            } else {
                brushHandles.insert(u32(record + 8));
            }
        }
        if (type == 39 && u32(record + 12) == kHatchedBrush &&
            hatches->size() < kMostHatchedBrushes) {
            if (!tags.has_value()) {
                tags.emplace(bytes);
            }
            const std::uint32_t tag = tags->next();
            const QString fill = colourOf(tag).name();
            Hatch hatch = background;
            hatch.colour = colourOf(u32(record + 16));
            hatch.style = static_cast<int>(u32(record + 20));
            (*hatches)[fill] = hatch;
            hatchedHandles[u32(record + 8)] = fill;
            copy.insert(copy.end(), record, record + length);
            for (int i = 0; i < 4; ++i) {
                copy[start + 16 + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(tag >> (8 * i));
            }
        } else if (type == 38 && i32(record + 16) > 1) {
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

// Rotated text: the player turns it about its baseline's start and then
// moves it down by the offset from its reference point to that baseline
// once more. Turned about the reference point itself, it stands where the
// file put it.
QByteArray turnTextAboutItsReference(const QByteArray& drawing) {
    if (!drawing.contains("rotate(")) {
        return drawing;
    }
    static const QRegularExpression turn(QStringLiteral(
        "transform=\"rotate\\(([-0-9.eE]+),\\s*([-0-9.eE]+),\\s*([-0-9.eE]+)\\)\\s*"
        "translate\\(0,\\s*([-0-9.eE]+)\\)\""));
    QString text = QString::fromUtf8(drawing);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = turn.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const double y = m.captured(3).toDouble() - m.captured(4).toDouble();
        out += QStringLiteral("transform=\"rotate(%1, %2, %3)\"")
                   .arg(m.captured(1), m.captured(2), QString::number(y, 'f', 4));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

// The enhanced metafile as a drawing.
QByteArray enhancedDrawing(const Metafile& metafile, HatchFills* hatches) {
    generatorOptions options{};
    char emptyNamespace[] = "";
    options.nameSpace = emptyNamespace;
    options.svgDelimiter = true;
    // Files that carry both kinds of records are drawn from their classic
    // ones, which every writer of such files keeps complete.
    options.emfplus = false;
    std::vector<std::uint8_t> bytes = playableEnhancedBytes(metafile.bytes, hatches);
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
    return turnTextAboutItsReference(drawing);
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
// `fixedBox`, when given, is the box to draw (the whole file's, for a part
// of it), else the box is measured and handed back in `measured`.
QByteArray windowsDrawing(const Metafile& metafile, const std::vector<std::uint8_t>& file,
                          const wmfD_Rect* fixedBox = nullptr, wmfD_Rect* measured = nullptr) {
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
    std::vector<std::uint8_t> bytes = playableWindowsBytes(file);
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
            if (fixedBox != nullptr) {
                box = *fixedBox;
            }
            if (measured != nullptr) {
                *measured = box;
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

// How the kept elements are painted: as they are, their fill alone in black
// (the shape a hatch fills), or without their fill (the hatch's outline).
enum class Paint { AsDrawn, FillInBlack, WithoutFill };

void writeAttributes(const SvgNode& node, QXmlStreamWriter& out, Paint paint) {
    for (const QXmlStreamAttribute& a : node.attributes) {
        const QStringView name = a.qualifiedName();
        if (name == QLatin1String("clip-path") ||
            (paint != Paint::AsDrawn && name == QLatin1String("fill")) ||
            (paint == Paint::FillInBlack &&
             (name == QLatin1String("stroke") || name == QLatin1String("style")))) {
            continue;
        }
        out.writeAttribute(a);
    }
    if (paint == Paint::FillInBlack) {
        out.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
        out.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
    } else if (paint == Paint::WithoutFill) {
        out.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    }
}

// Writes the drawing with only the kept drawing elements, or, for a mask,
// with the clip path filled in their place.
void writeNode(const SvgTree& tree, int index, QXmlStreamWriter& out, const std::vector<bool>& keep,
               int maskAt, int maskPath, Paint paint) {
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
    writeAttributes(node, out, isStructure(node.name) ? Paint::AsDrawn : paint);
    for (int child : node.children) {
        writeNode(tree, child, out, keep, maskAt, maskPath, paint);
    }
    out.writeEndElement();
}

QByteArray partOfDrawing(const SvgTree& tree, std::size_t first, std::size_t last, int maskPath,
                         Paint paint = Paint::AsDrawn) {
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
    writeNode(tree, 0, out, keep, maskPath >= 0 ? tree.drawn[first] : -1, maskPath, paint);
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

// A clear layer of the picture's size; null when there is no memory for it.
QImage clearLayer(QSize size) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull()) {
        layer.fill(Qt::transparent);
    }
    return layer;
}

// Keeps of `layer` only what `mask` covers.
void cutOut(QImage& layer, const QImage& mask) {
    QPainter cut(&layer);
    cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cut.drawImage(0, 0, mask);
}

Qt::BrushStyle hatchPattern(int style) {
    switch (style) {
        case 0: return Qt::HorPattern;
        case 1: return Qt::VerPattern;
        case 2: return Qt::FDiagPattern;
        case 3: return Qt::BDiagPattern;
        case 4: return Qt::CrossPattern;
        default: return Qt::DiagCrossPattern;
    }
}

// The hatch over the whole picture, its lines in its colour over its
// background (or over nothing when the background is transparent), kept
// where `shape` is painted.
void paintHatch(const Hatch& hatch, const QImage& shape, QImage& onto) {
    QImage layer = clearLayer(onto.size());
    if (layer.isNull()) {
        return;
    }
    {
        QPainter painter(&layer);
        if (hatch.opaque) {
            painter.fillRect(layer.rect(), hatch.background);
        }
        painter.fillRect(layer.rect(), QBrush(hatch.colour, hatchPattern(hatch.style)));
    }
    cutOut(layer, shape);
    QPainter painter(&onto);
    painter.drawImage(0, 0, layer);
}

// The hatch a drawing element fills with, if any.
const Hatch* hatchOf(const SvgTree& tree, int element, const HatchFills& hatches) {
    if (hatches.empty()) {
        return nullptr;
    }
    const QString fill = tree.nodes[static_cast<std::size_t>(element)]
                             .attributes.value(QLatin1String("fill")).toString().toLower();
    const auto found = hatches.find(fill);
    return found != hatches.end() ? &found->second : nullptr;
}

// Paints the drawing run by run under its clip paths, hatching the fills of
// hatched brushes; false when it has neither (or too many runs), for the
// caller to paint it whole.
bool paintRunsOfDrawing(const QByteArray& drawing, const HatchFills& hatches, QImage& onto,
                        const QRectF& target) {
    if (!drawing.contains("clip-path") && hatches.empty()) {
        return false;
    }
    const std::optional<SvgTree> tree = parseSvg(drawing);
    if (!tree.has_value() || tree->drawn.empty()) {
        return false;
    }
    struct Run {
        std::size_t first, last;
        const Hatch* hatch;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < tree->drawn.size(); ++i) {
        const Hatch* hatch = hatchOf(*tree, tree->drawn[i], hatches);
        if (runs.empty() || hatch != nullptr || runs.back().hatch != nullptr ||
            tree->clipOf[i] != tree->clipOf[runs.back().first]) {
            if (runs.size() == kMostClipRuns) {
                return false;
            }
            runs.push_back({i, i + 1, hatch});
        } else {
            runs.back().last = i + 1;
        }
    }
    for (const Run& run : runs) {
        const auto clip = tree->clipPaths.find(tree->clipOf[run.first]);
        const bool clipped = clip != tree->clipPaths.end();
        if (!clipped && run.hatch == nullptr) {
            paintDrawing(partOfDrawing(*tree, run.first, run.last, -1), onto, target);
            continue;
        }
        QImage mask;
        if (clipped) {
            mask = clearLayer(onto.size());
            if (mask.isNull()) {
                return true;
            }
            paintDrawing(partOfDrawing(*tree, run.first, run.last, clip->second), mask, target);
        }
        if (run.hatch != nullptr) {
            QImage shape = clearLayer(onto.size());
            if (shape.isNull()) {
                return true;
            }
            paintDrawing(partOfDrawing(*tree, run.first, run.last, -1, Paint::FillInBlack), shape,
                         target);
            if (clipped) {
                cutOut(shape, mask);
            }
            paintHatch(*run.hatch, shape, onto);
        }
        QImage layer = clearLayer(onto.size());
        if (layer.isNull()) {
            return true;
        }
        paintDrawing(partOfDrawing(*tree, run.first, run.last, -1,
                                   run.hatch != nullptr ? Paint::WithoutFill : Paint::AsDrawn),
                     layer, target);
        if (clipped) {
            cutOut(layer, mask);
        }
        QPainter painter(&onto);
        painter.drawImage(0, 0, layer);
    }
    return true;
}

// Windows metafiles: the player leaves clipping out and fills hatched
// brushes with their colour alone. Where a file clips or hatches, its
// drawing records are painted in runs (a run shares one clip and one
// brush): each run played on its own from a copy of the file that keeps
// every other record but draws nothing else, cut out by a mask of its clip
// (played from a copy that draws the clip in black and white where the run
// begins), a hatched brush's fill painted as a hatch through a mask of the
// shapes it fills.
namespace wmf {

constexpr std::uint16_t kSaveDc = 0x001E;
constexpr std::uint16_t kRestoreDc = 0x0127;
constexpr std::uint16_t kIntersectClip = 0x0416;
constexpr std::uint16_t kExcludeClip = 0x0415;
constexpr std::uint16_t kOffsetClip = 0x0220;
constexpr std::uint16_t kSelectClipRegion = 0x012C;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kSetBkMode = 0x0102;
constexpr std::uint16_t kSetBkColour = 0x0201;
constexpr std::uint16_t kSetPolyFillMode = 0x0106;
constexpr std::uint16_t kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214;
constexpr std::uint16_t kCreatePen = 0x02FA;
constexpr std::uint16_t kCreateBrush = 0x02FC;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::uint16_t kPolyPolygon = 0x0538;
constexpr std::int16_t kFar = 32000;
constexpr int kMostSavedStates = 256;
constexpr std::size_t kMostClipOps = 64;

bool createsObject(std::uint16_t f) {
    return f == 0x00F7 || f == 0x01F9 || f == kCreatePen || f == 0x02FB || f == kCreateBrush ||
           f == 0x06FF || f == 0x0142;
}

// Records that fill shapes with the brush.
bool fillsShape(std::uint16_t f) {
    return f == 0x0324 || f == kPolyPolygon || f == kRectangle || f == 0x061C || f == 0x0418 ||
           f == 0x081A || f == 0x0830;
}

bool draws(std::uint16_t f) {
    return fillsShape(f) || f == kLineTo || f == 0x0325 || f == 0x0817 || f == 0x0521 ||
           f == 0x0A32 || f == 0x0F43 || f == 0x0B41 || f == 0x0940 || f == 0x0922 ||
           f == 0x0B23 || f == 0x0D33 || f == 0x041F || f == 0x061D || f == 0x0419 ||
           f == 0x0548 || f == 0x0228 || f == 0x0429 || f == 0x012A || f == 0x012B;
}

struct ClipOp {
    bool exclude = false;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ClipOp&) const = default;
};

struct Run {
    std::size_t first = 0;  // records, by index
    std::size_t last = 0;
    int clip = 0;           // 0: unclipped
    std::size_t brush = 0;  // the hatched brush's record + 1; 0: none
    Hatch hatch;
    // Free object slots where the run begins, for the clip's own pen and brushes.
    int freeSlots[3] = {};
};

struct Record {
    std::size_t at = 0;
    std::size_t length = 0;
    std::uint16_t function = 0;
};

struct Plan {
    std::size_t start = 0;  // the first record
    std::vector<Record> records;
    std::vector<std::vector<ClipOp>> clips{{}};
    std::vector<Run> runs;
};

std::int16_t s16(const std::uint8_t* p) { return i16(p); }

// The runs of the file; none when it neither clips nor hatches, or has too
// many runs to paint one by one.
std::optional<Plan> planOf(const std::vector<std::uint8_t>& bytes) {
    Plan plan;
    plan.start = (u32(bytes.data()) == kPlaceableKey ? kPlaceableHeaderBytes : 0) + kWmfHeaderBytes;
    const int declared = u16(bytes.data() + plan.start - kWmfHeaderBytes + 10);
    // Each slot: the brush record + 1 when it holds a hatched brush.
    std::vector<std::size_t> hatchedSlots(static_cast<std::size_t>(declared) + 3, 0);
    std::vector<bool> taken(hatchedSlots.size(), false);
    std::vector<std::uint16_t> makers(hatchedSlots.size(), 0);
    std::vector<ClipOp> clip;
    std::vector<std::vector<ClipOp>> saved;
    std::size_t brush = 0;
    Hatch background;
    bool special = false;
    for (std::size_t at = plan.start; at + 6 <= bytes.size();) {
        const std::uint8_t* r = bytes.data() + at;
        const std::size_t length = std::size_t{u32(r)} * 2;
        const std::uint16_t f = u16(r + 4);
        if (f == 0 || length < 6 || length > bytes.size() - at) {
            break;
        }
        const std::uint8_t* p = r + 6;
        const std::size_t params = length - 6;
        const std::size_t index = plan.records.size();
        plan.records.push_back({at, length, f});
        at += length;
        if (createsObject(f)) {
            auto slot = static_cast<std::size_t>(
                std::find(taken.begin(), taken.begin() + declared, false) - taken.begin());
            if (slot < static_cast<std::size_t>(declared)) {
                taken[slot] = true;
                makers[slot] = f;
                hatchedSlots[slot] = f == kCreateBrush && params >= 8 && u16(p) == kHatchedBrush
                                         ? index + 1
                                         : 0;
            }
        } else if (f == kDeleteObject && params >= 2 && u16(p) < declared) {
            taken[u16(p)] = false;
            makers[u16(p)] = 0;
            hatchedSlots[u16(p)] = 0;
        } else if (f == kSelectObject && params >= 2 && u16(p) < declared) {
            // A brush selected ends a hatch or begins one; pens and fonts
            // leave the brush as it is.
            const std::uint16_t maker = makers[u16(p)];
            if (maker == kCreateBrush || maker == 0x0142 || maker == 0x01F9) {
                brush = hatchedSlots[u16(p)];
            }
        } else if (f == kSetBkMode && params >= 2) {
            background.opaque = u16(p) == kOpaqueBackground;
        } else if (f == kSetBkColour && params >= 4) {
            background.background = colourOf(u32(p));
        } else if (f == kSaveDc) {
            if (saved.size() < kMostSavedStates) {
                saved.push_back(clip);
            }
        } else if (f == kRestoreDc && params >= 2) {
            // Counted back from the last saved when negative, else the
            // saved state of that number.
            const int which = s16(p);
            const auto count = static_cast<int>(saved.size());
            const int depth = which < 0 ? -which : count + 1 - which;
            if (depth >= 1 && depth <= count) {
                clip = saved[static_cast<std::size_t>(count - depth)];
                saved.resize(static_cast<std::size_t>(count - depth));
            }
        } else if ((f == kIntersectClip || f == kExcludeClip) && params >= 8) {
            if (clip.size() < kMostClipOps) {
                clip.push_back({f == kExcludeClip, s16(p + 6), s16(p + 4), s16(p + 2), s16(p)});
            }
        } else if (f == kOffsetClip && params >= 4) {
            for (ClipOp& op : clip) {
                const int dx = s16(p + 2);
                const int dy = s16(p);
                op.left = static_cast<std::int16_t>(std::clamp(op.left + dx, -kFar, +kFar));
                op.right = static_cast<std::int16_t>(std::clamp(op.right + dx, -kFar, +kFar));
                op.top = static_cast<std::int16_t>(std::clamp(op.top + dy, -kFar, +kFar));
                op.bottom = static_cast<std::int16_t>(std::clamp(op.bottom + dy, -kFar, +kFar));
            }
        } else if (f == kSelectClipRegion) {
            clip.clear();
        }
        if (!draws(f)) {
            continue;
        }
        auto known = std::find(plan.clips.begin(), plan.clips.end(), clip);
        if (known == plan.clips.end()) {
            plan.clips.push_back(clip);
            known = plan.clips.end() - 1;
        }
        const int clipIndex = static_cast<int>(known - plan.clips.begin());
        const std::size_t runBrush = fillsShape(f) ? brush : 0;
        special = special || clipIndex != 0 || runBrush != 0;
        if (!plan.runs.empty() && plan.runs.back().clip == clipIndex &&
            plan.runs.back().brush == runBrush) {
            plan.runs.back().last = index + 1;
            continue;
        }
        if (plan.runs.size() == kMostClipRuns) {
            return std::nullopt;
        }
        Run run;
        run.first = index;
        run.last = index + 1;
        run.clip = clipIndex;
        run.brush = runBrush;
        if (runBrush != 0) {
            const std::uint8_t* made = bytes.data() + plan.records[runBrush - 1].at + 6;
            run.hatch = background;
            run.hatch.colour = colourOf(u32(made + 2));
            run.hatch.style = u16(made + 6);
        }
        int found = 0;
        for (std::size_t slot = 0; slot < taken.size() && found < 3; ++slot) {
            if (slot >= static_cast<std::size_t>(declared) || !taken[slot]) {
                run.freeSlots[found++] = static_cast<int>(slot);
            }
        }
        plan.runs.push_back(run);
    }
    if (!special) {
        return std::nullopt;
    }
    return plan;
}

enum class Part { Drawn, HatchShape, ClipMask };

void putU16At(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putRecord(std::vector<std::uint8_t>& out, std::uint16_t function,
               std::initializer_list<std::int32_t> words) {
    putU32(out, static_cast<std::uint32_t>(3 + words.size()));
    out.push_back(static_cast<std::uint8_t>(function));
    out.push_back(static_cast<std::uint8_t>(function >> 8));
    for (std::int32_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
}

// The clip in black (kept) and white (cut away), drawn over everything.
void drawClip(std::vector<std::uint8_t>& out, const Run& run, const std::vector<ClipOp>& clip) {
    constexpr std::int32_t kNullPen = 5;
    constexpr std::int32_t kAlternate = 1;
    putRecord(out, kSetPolyFillMode, {kAlternate});
    putRecord(out, kCreatePen, {kNullPen, 0, 0, 0, 0});
    putRecord(out, kCreateBrush, {0, 0, 0, 0});
    putRecord(out, kCreateBrush, {0, 0xFFFF, 0x00FF, 0});
    putRecord(out, kSelectObject, {run.freeSlots[0]});
    putRecord(out, kSelectObject, {run.freeSlots[1]});
    putRecord(out, kRectangle, {kFar, kFar, -kFar, -kFar});
    putRecord(out, kSelectObject, {run.freeSlots[2]});
    for (const ClipOp& op : clip) {
        if (op.exclude) {
            putRecord(out, kRectangle, {op.bottom, op.right, op.top, op.left});
        } else {
            // Everything outside the rectangle: the far box with it as a hole.
            putRecord(out, kPolyPolygon,
                      {2, 4, 4, -kFar, -kFar, kFar, -kFar, kFar, kFar, -kFar, kFar, op.left, op.top,
                       op.right, op.top, op.right, op.bottom, op.left, op.bottom});
        }
    }
}

// The file as the run's part of it: every record that draws outside the run
// left out (a line's move kept), the hatched brush drawn without its fill or
// as a black fill with no pens, or, for the clip's mask, the file up to the
// run with the clip drawn there.
std::vector<std::uint8_t> partOfFile(const std::vector<std::uint8_t>& bytes, const Plan& plan,
                                     const Run& run, Part part) {
    constexpr std::uint16_t kNullBrush = 1;
    constexpr std::uint16_t kNullPen = 5;
    std::vector<std::uint8_t> out(bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(plan.start));
    for (std::size_t i = 0; i < plan.records.size(); ++i) {
        const Record& r = plan.records[i];
        if (part == Part::ClipMask && i == run.first) {
            drawClip(out, run, plan.clips[static_cast<std::size_t>(run.clip)]);
            break;
        }
        const bool inRun = i >= run.first && i < run.last;
        if (draws(r.function) && (part == Part::ClipMask || !inRun ||
                                  (part == Part::HatchShape && !fillsShape(r.function)))) {
            if (r.function == kLineTo) {
                const std::size_t at = out.size();
                out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(r.at + r.length));
                putU16At(out, at + 4, kMoveTo);
            }
            continue;
        }
        const std::size_t at = out.size();
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(r.at + r.length));
        if (run.brush == i + 1 && part == Part::Drawn) {
            putU16At(out, at + 6, kNullBrush);
        } else if (run.brush == i + 1 && part == Part::HatchShape) {
            putU16At(out, at + 6, 0);
            putU16At(out, at + 8, 0);
            putU16At(out, at + 10, 0);
        } else if (part == Part::HatchShape && r.function == kCreatePen && r.length >= 8) {
            putU16At(out, at + 6, kNullPen);
        }
    }
    putRecord(out, 0, {});
    // Room for the clip's own pen and brushes.
    const std::size_t header = plan.start - kWmfHeaderBytes;
    putU16At(out, header + 10, static_cast<std::uint16_t>(std::min(0xFFFF, u16(out.data() + header + 10) + 3)));
    return out;
}

// Alpha from darkness: black kept, white cut away.
void maskFromDarkness(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = (255 - qGray(row[x])) * qAlpha(row[x]) / 255;
            row[x] = qPremultiply(qRgba(0, 0, 0, alpha));
        }
    }
}

}  // namespace wmf

// Paints a Windows metafile into the bitmap; false when it cannot be read.
bool paintWindowsMetafile(const Metafile& metafile, QImage& onto, const QRectF& target) {
    wmfD_Rect box{};
    const QByteArray whole = windowsDrawing(metafile, metafile.bytes, nullptr, &box);
    if (whole.isEmpty()) {
        return false;
    }
    const std::optional<wmf::Plan> plan = wmf::planOf(metafile.bytes);
    // Each run plays the file up to three times: a long file of many runs
    // is painted whole instead.
    if (!plan.has_value() ||
        plan->runs.size() * 3 * metafile.bytes.size() > kMostDrawingBytes) {
        return paintDrawing(whole, onto, target);
    }
    const auto played = [&](const wmf::Run& run, wmf::Part part, QImage& into) {
        const QByteArray drawing =
            windowsDrawing(metafile, wmf::partOfFile(metafile.bytes, *plan, run, part), &box);
        if (!drawing.isEmpty()) {
            paintDrawing(drawing, into, target);
        }
    };
    for (const wmf::Run& run : plan->runs) {
        if (run.clip == 0 && run.brush == 0) {
            played(run, wmf::Part::Drawn, onto);
            continue;
        }
        QImage mask;
        if (run.clip != 0) {
            mask = QImage(onto.size(), QImage::Format_ARGB32_Premultiplied);
            if (mask.isNull()) {
                return true;
            }
            mask.fill(Qt::white);
            played(run, wmf::Part::ClipMask, mask);
            wmf::maskFromDarkness(mask);
        }
        if (run.brush != 0) {
            QImage shape = clearLayer(onto.size());
            if (shape.isNull()) {
                return true;
            }
            played(run, wmf::Part::HatchShape, shape);
            if (run.clip != 0) {
                cutOut(shape, mask);
            }
            paintHatch(run.hatch, shape, onto);
        }
        QImage layer = clearLayer(onto.size());
        if (layer.isNull()) {
            return true;
        }
        played(run, wmf::Part::Drawn, layer);
        if (run.clip != 0) {
            cutOut(layer, mask);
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
    const QRectF target = drawingTarget(metafile, bitmap.size());
    if (metafile.kind == MetafileKind::Windows) {
        return paintWindowsMetafile(metafile, bitmap, target) ? bitmap : QImage();
    }
    HatchFills hatches;
    const QByteArray drawing =
        metafile.kind == MetafileKind::Enhanced ? enhancedDrawing(metafile, &hatches) : QByteArray();
    if (drawing.isEmpty()) {
        return {};
    }
    if (!paintRunsOfDrawing(drawing, hatches, bitmap, target) &&
        !paintDrawing(drawing, bitmap, target)) {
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
