#include "draw/pictures/metafile/windows_metafile.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

#include "draw/pictures/metafile/metafile_playback.h"

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace trellion::metafile {

namespace {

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


}  // namespace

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

}  // namespace trellion::metafile
