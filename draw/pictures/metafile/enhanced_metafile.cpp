#include "draw/pictures/metafile/enhanced_metafile.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include <emf2svg.h>

namespace trellion::metafile {

namespace {

// The bitmaps a record carries: for each, where the (offset, size) pair of
// its header with the colour table lies, and where the pair of its pixels,
// both counted from the record's start. A mask blt and a parallelogram blt
// carry a mask after their source.
struct EmfBitmapFields {
    std::uint32_t header;
    std::uint32_t pixels;
};
struct EmfBitmaps {
    std::uint32_t count = 0;
    std::array<EmfBitmapFields, 2> at{};
};

EmfBitmaps emfBitmapsOf(std::uint32_t type) {
    switch (type) {
        case 76:   // bit blt
        case 77:   // stretch blt
        case 114:  // alpha blend
        case 116:  // transparent blt
            return {1, {{{84, 92}}}};
        case 78:  // mask blt
            return {2, {{{84, 92}, {112, 120}}}};
        case 79:  // parallelogram blt
            return {2, {{{96, 104}, {124, 132}}}};
        case 80:  // set DIB bits to device
        case 81:  // stretch DIB bits
            return {1, {{{48, 56}}}};
        case 93:  // mono brush
        case 94:  // DIB pattern brush
            return {1, {{{16, 24}}}};
        default:
            return {};
    }
}

// The (offset, size) pair at `field` names bytes inside the record, or none.
bool emfRangeFits(const std::uint8_t* record, std::uint32_t recordSize, std::uint32_t field) {
    const std::uint32_t offset = u32(record + field);
    const std::uint32_t size = u32(record + field + 4);
    return (offset == 0 && size == 0) || (offset <= recordSize && size <= recordSize - offset);
}

// The bytes the rows of an uncompressed bitmap take (of at most `rows` rows
// when given), 0 for run-length rows, whose runs decide their length. The
// header is one bitmapFits let in.
std::uint64_t emfPixelBytes(const std::uint8_t* dib, std::uint64_t rows) {
    const bool core = u32(dib) == 12;
    if (!core && (u32(dib + 16) == 1 || u32(dib + 16) == 2)) {
        return 0;
    }
    const std::uint64_t width = core ? u16(dib + 4) : static_cast<std::uint32_t>(i32(dib + 4));
    const std::int64_t height = core ? u16(dib + 6) : i32(dib + 8);
    const std::uint64_t bits = core ? u16(dib + 10) : u16(dib + 14);
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    return stride * std::min(rows, static_cast<std::uint64_t>(height < 0 ? -height : height));
}

// A bitmap a record names: its header and its pixels inside the record, the
// header one the player can use and the pixels as many as its rows take (the
// player draws nothing of a picture whose bitmap has fewer). A record without
// a source (a pattern fill) names none, all four fields 0.
bool emfBitmapFits(const std::uint8_t* record, std::uint32_t recordSize, EmfBitmapFields fields,
                   std::uint64_t rows, std::uint64_t* total) {
    if (fields.header + 8 > recordSize || fields.pixels + 8 > recordSize ||
        !emfRangeFits(record, recordSize, fields.header) ||
        !emfRangeFits(record, recordSize, fields.pixels)) {
        return false;
    }
    const std::uint32_t offset = u32(record + fields.header);
    const std::uint32_t size = u32(record + fields.header + 4);
    if (offset == 0 && size == 0) {
        return true;
    }
    return bitmapFits(record + offset, size, total) &&
           u32(record + fields.pixels + 4) >= emfPixelBytes(record + offset, rows);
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


// Text given as glyph numbers sends the player to the system's font
// configuration, which it then shuts down under the program's own feet: the
// copy it plays leaves such text out.
constexpr std::uint32_t kGlyphIndexText = 0x10;

// The player draws every pen of the classic kind one pixel wide; the same
// pen in the extended kind keeps its width.
constexpr std::uint32_t kGeometricPen = 0x10000;


// The player looks up the pixels of a bitmap of 8 bits or fewer in the
// colour table its header implies, the full 2^bits entries, wherever the
// record's table ends: an 8-bit bitmap carrying no table (or a short one)
// has it read up to a kilobyte past the file. Such a bitmap's record gets a
// header of its own with the full table after its bytes, the entries it
// lacks black.
constexpr std::uint32_t kInfoHeaderBytes = 40;

void giveFullColourTable(std::vector<std::uint8_t>& copy, std::size_t start, std::uint32_t field) {
    const std::uint32_t length = u32(copy.data() + start + 4);
    if (field + 8 > length) {
        return;
    }
    const std::uint32_t offset = u32(copy.data() + start + field);
    const std::uint32_t size = u32(copy.data() + start + field + 4);
    // The reader let in only headers that lie inside their record.
    if (size < 12 || offset > length || size > length - offset) {
        return;
    }
    const std::uint8_t* dib = copy.data() + start + offset;
    const std::uint32_t headerSize = u32(dib);
    const bool core = headerSize == 12;
    if (!core && (headerSize < kInfoHeaderBytes || headerSize > size)) {
        return;
    }
    const std::uint32_t bits = core ? u16(dib + 10) : u16(dib + 14);
    if (bits > 8) {
        return;
    }
    const std::uint32_t entries = std::uint32_t{1} << bits;
    const std::uint32_t entryBytes = core ? 3 : 4;
    const std::uint32_t used =
        core || u32(dib + 32) == 0 ? entries : std::min(u32(dib + 32), entries);
    const std::uint32_t carried = std::min(used, (size - headerSize) / entryBytes);
    if (!core && carried == entries) {
        return;
    }
    std::vector<std::uint8_t> info;
    putU32(info, kInfoHeaderBytes);
    putU32(info, core ? u16(dib + 4) : u32(dib + 4));
    putU32(info, core ? u16(dib + 6) : u32(dib + 8));
    putU32(info, 1 | (bits << 16));
    putU32(info, core ? 0 : u32(dib + 16));  // compression
    putU32(info, core ? 0 : u32(dib + 20));  // image bytes
    putU32(info, core ? 0 : u32(dib + 24));  // resolution
    putU32(info, core ? 0 : u32(dib + 28));
    putU32(info, 0);  // all entries used
    putU32(info, 0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint32_t colour = 0;
        if (i < carried) {
            const std::uint8_t* entry = dib + headerSize + i * entryBytes;
            colour = static_cast<std::uint32_t>(entry[0] | (entry[1] << 8) | (entry[2] << 16));
        }
        putU32(info, colour);
    }
    const auto newOffset = static_cast<std::uint32_t>(length);
    copy.insert(copy.end(), info.begin(), info.end());
    const auto grown = static_cast<std::uint32_t>(length + info.size());
    for (int i = 0; i < 4; ++i) {
        copy[start + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(grown >> (8 * i));
        copy[start + field + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(newOffset >> (8 * i));
        copy[start + field + 4 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(info.size() >> (8 * i));
    }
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

}  // namespace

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
        const EmfBitmaps carried = emfBitmapsOf(type);
        for (std::uint32_t i = 0; i < carried.count; ++i) {
            giveFullColourTable(copy, start, carried.at[i].header);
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

namespace {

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

}  // namespace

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
        const EmfBitmaps carried = emfBitmapsOf(type);
        // Setting bits to the device gives the rows it sets, at 72.
        const std::uint64_t rows = type == 80 ? u32(data + at + 72) : UINT64_MAX;
        for (std::uint32_t i = 0; i < carried.count; ++i) {
            if (!emfBitmapFits(data + at, length, carried.at[i], rows, &bitmapPixels)) {
                return std::nullopt;
            }
        }
        at += length;
        if (type == kEmfEof) {
            break;
        }
    }
    m.bytes.assign(data, data + at);
    return m;
}

QByteArray playEnhanced(std::uint8_t* bytes, std::size_t size) {
    generatorOptions options{};
    char emptyNamespace[] = "";
    options.nameSpace = emptyNamespace;
    options.svgDelimiter = true;
    // Files that carry both kinds of records are drawn from their classic
    // ones, which every writer of such files keeps complete.
    options.emfplus = false;
    char* out = nullptr;
    std::size_t length = 0;
    const int ok = emf2svg(reinterpret_cast<char*>(bytes), size, &out, &length, &options);
    QByteArray drawing;
    if (ok != 0 && out != nullptr && length <= kMostDrawingBytes) {
        drawing = QByteArray(out, static_cast<qsizetype>(length));
    }
    std::free(out);
    return drawing;
}

QByteArray enhancedDrawing(const Metafile& metafile, HatchFills* hatches) {
    std::vector<std::uint8_t> bytes = playableEnhancedBytes(metafile.bytes, hatches);
    const std::size_t size = bytes.size();
    // Zeros after the end, for any field the player reads a little past it.
    bytes.resize(size + kPlayerSlack, 0);
    return turnTextAboutItsReference(playEnhanced(bytes.data(), size));
}

}  // namespace trellion::metafile
