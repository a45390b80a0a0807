/*
 * Turns what a QPainter draws into the bytes of an enhanced metafile. The painter hands its state
 * and shapes to the paint engine, which applies the transform itself and appends finished records
 * to one growing list. Outlines and interiors both end as filled polygons, images as opaque 32-bit
 * bitmaps, and text as a font with characters and advances. The engine also keeps the number of
 * records and the rectangle they touch, because the header, which stands first, must state both.
 * So metafile() belongs after the painting: it builds the header from the totals reached so far,
 * then joins header, records and closing record.
 */
#include "draw/export/emf_writer.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace trellion {

namespace {

constexpr std::uint32_t kHeaderSize = 108;
constexpr char16_t kDescription[] = u"Trellion";
// Stock objects have the high bit set; they take no slot in the handle table and are neither
// created nor deleted.
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kNullBrush = 0x80000005;
// Each handle is created, selected and deleted within one call of fill or drawTextItem, so one
// slot for each kind is enough however much is drawn. A further handle must also raise
// kHandleCount, which goes into the header.
constexpr std::uint32_t kBrushHandle = 1;
constexpr std::uint32_t kFontHandle = 2;
constexpr std::uint16_t kHandleCount = 3;  // the stock objects' slot, the brush and the font
constexpr std::uint32_t kSystemFont = 0x8000000D;
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kBaselineLeft = 24;  // TA_BASELINE | TA_LEFT
constexpr std::uint32_t kCompatibleMode = 1;
constexpr int kFaceNameChars = 32;
// The extended font record's parts after the plain font: the full name and
// the style (64 and 32 wide characters), four 32-bit words, the vendor, the
// culture, the ten bytes of the classification and two bytes of padding.
constexpr int kFontRecordExtra = 128 + 64 + 16 + 4 + 4 + 10 + 2;
constexpr std::uint32_t kWinding = 2;
constexpr std::uint32_t kAlternate = 1;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// Collects the bytes of one record. Numbers are written byte by byte, lowest first, so the result
// does not depend on the host's byte order: 0x01020304 becomes 04 03 02 01. Nothing is padded
// here; whoever builds a record keeps its length a multiple of four and equal to the size it
// states.
class RecordBytes {
  public:
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u16(std::uint16_t v) {
        bytes_.append(static_cast<char>(v & 0xFF));
        bytes_.append(static_cast<char>(v >> 8));
    }
    // QRect's right and bottom are the last pixels inside, which is what the bounds in the records
    // mean too: left 10 and width 5 are written as 10 and 14.
    void rect(const QRect& r) {
        i32(r.left());
        i32(r.top());
        i32(r.right());
        i32(r.bottom());
    }
    // Copies bytes as they lie in memory, unlike the number writers above.
    void raw(const char* data, qsizetype size) { bytes_.append(data, size); }
    QByteArray& bytes() { return bytes_; }

  private:
    QByteArray bytes_;
};

// Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF. The alpha has no place
// in it, so callers test for a fully transparent colour beforehand and draw nothing.
std::uint32_t colorRefOf(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Rounds to the nearest whole unit, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The
// limit is about half the 32-bit range, so the difference of two results, as the text advances
// need, still fits in 32 bits.
std::int32_t toDevice(double v) {
    return static_cast<std::int32_t>(std::clamp(std::lround(v), -0x3FFFFFFFL, 0x3FFFFFFFL));
}

// The smallest rectangle within `from` that holds every pixel with some cover.
QRect shownPart(const QImage& image, const QRect& from) {
    if (!image.hasAlphaChannel()) {
        return from;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The edges start crossed over, left beyond right and top beyond bottom, so the first visible
    // pixel sets all four. If none is found, or `from` is empty, they stay crossed and the result
    // is an empty rectangle.
    int left = from.right() + 1;
    int right = from.left() - 1;
    int top = from.bottom() + 1;
    int bottom = from.top() - 1;
    for (int y = from.top(); y <= from.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = from.left(); x <= from.right(); ++x) {
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

}  // namespace

// Applies the painter's state to each shape and writes the records. State is copied when the
// painter reports a change and read again at the next drawing call. Shapes without an override
// here reach drawPath or drawPolygon through Qt's default implementations.
class EmfPaintEngine : public QPaintEngine {
  public:
    // With every feature claimed, the painter passes shapes untransformed instead of emulating
    // what an engine lacks, so each drawing method must map its points through transform_.
    EmfPaintEngine() : QPaintEngine(AllFeatures) {}

    // Nothing is reset here, so painters opened one after another on the same device add to the
    // same list of records.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        // Only the fields marked dirty are taken; the others keep their values from earlier calls.
        const DirtyFlags dirty = state.state();
        if (dirty.testFlag(DirtyPen)) {
            pen_ = state.pen();
        }
        if (dirty.testFlag(DirtyBrush)) {
            brush_ = state.brush();
        }
        if (dirty.testFlag(DirtyTransform)) {
            transform_ = state.transform();
        }
        if (dirty.testFlag(DirtyBrushOrigin)) {
            brushOrigin_ = state.brushOrigin();
        }
    }

    // The interior is filled before the outline is stroked, so the pen lies over the edge of the
    // fill. The fill gets the path already mapped, while stroke gets it unmapped, because the pen
    // decides there when to map.
    void drawPath(const QPainterPath& path) override {
        if (brush_.style() != Qt::NoBrush && brush_.color().alpha() != 0) {
            fill(transform_.map(path), brush_.color());
        }
        stroke(path);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) {
            return;
        }
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) {
            path.lineTo(points[i]);
        }
        // A polyline stays open and has no interior, so it must leave before the subpath is closed
        // and the brush is applied.
        if (mode == PolylineMode) {
            stroke(path);
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        QRect from = source.toAlignedRect() & image.rect();
        // The source before trimming; the scale must come from it, since `target` is where this
        // whole rectangle goes, not just its visible part.
        const QRectF whole = from;
        // Only the part that shows: the records cannot leave pixels out, so
        // a transparent margin would cover what lies below it.
        from = shownPart(image, from);
        // Besides skipping invisible images, this keeps the divisions below from a zero width or
        // height: an empty `whole` makes `from` empty as well.
        if (from.isEmpty()) {
            return;
        }
        const double sx = target.width() / whole.width();
        const double sy = target.height() / whole.height();
        // Moves and shrinks the target to match the trimmed source. With 100 source pixels drawn
        // 50 wide, the scale is 0.5, and a visible part that starts at pixel 20 and is 40 wide
        // lands 10 to the right of the target's left edge, 20 wide.
        const QRectF part(target.left() + (from.left() - whole.left()) * sx,
                          target.top() + (from.top() - whole.top()) * sy, from.width() * sx, from.height() * sy);
        // The records carry no transparency: the image is laid on white.
        QImage pixels(from.size(), QImage::Format_RGB32);
        pixels.fill(Qt::white);
        {
            QPainter blend(&pixels);
            blend.drawImage(QPoint(0, 0), image, from);
        }
        // mapRect gives the upright rectangle around the mapped target, and aligning it rounds
        // outwards to whole pixels.
        const QRect to = transform_.mapRect(part).toAlignedRect();
        if (to.isEmpty()) {
            return;
        }
        // Four bytes a pixel make every row a multiple of four bytes, as a DIB requires, so rows
        // need no padding.
        const std::uint32_t rowBytes = static_cast<std::uint32_t>(pixels.width()) * 4;
        const std::uint32_t bitsSize = rowBytes * static_cast<std::uint32_t>(pixels.height());
        // The record's own fields take 80 bytes: type and size (8), bounds (16) and fourteen
        // 32-bit fields (56). The info header follows at 80 and the pixels at 120; the offsets
        // written below must agree with this.
        constexpr std::uint32_t kFixed = 80;
        constexpr std::uint32_t kInfoSize = 40;
        RecordBytes r;
        r.u32(emf_record::StretchDIBits);
        r.u32(kFixed + kInfoSize + bitsSize);
        r.rect(to.adjusted(0, 0, 0, 0));
        r.i32(to.left());
        r.i32(to.top());
        r.i32(0);
        r.i32(0);
        r.i32(pixels.width());
        r.i32(pixels.height());
        r.u32(kFixed);
        r.u32(kInfoSize);
        r.u32(kFixed + kInfoSize);
        r.u32(bitsSize);
        r.u32(0);  // the colours are RGB values
        r.u32(kSrcCopy);
        r.i32(to.width());
        r.i32(to.height());
        // The info header of a bottom-up 32-bit DIB.
        r.u32(kInfoSize);
        r.i32(pixels.width());
        r.i32(pixels.height());
        r.u16(1);
        r.u16(32);
        r.u32(0);
        r.u32(bitsSize);
        r.i32(0);
        r.i32(0);
        r.u32(0);
        r.u32(0);
        // The height in the info header is positive, which means the bottom row comes first.
        for (int y = pixels.height() - 1; y >= 0; --y) {
            r.raw(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
        }
        add(r, to);
    }

    // Text goes in as text: a font, its colour, and the characters at the
    // baseline with the advance of each, so that readers that have the face
    // lay it out as it was drawn.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty() || pen_.style() == Qt::NoPen || pen_.color().alpha() == 0) {
            return;
        }
        const QFont font = item.font();
        // The square root of the determinant's size is the mean scale: scaling by 2 both ways has
        // determinant 4 and gives 2, and a mirrored transform gives the same as its unmirrored
        // one.
        const double scale = std::sqrt(std::fabs(transform_.determinant()));
        const double pixelSize =
            (font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize()) * (scale > 0 ? scale : 1.0);
        const QPointF origin = transform_.map(at);
        // A negative height asks for the character height rather than that of the line cell. It is
        // at least 1 in size, because zero would let the reader choose a default height.
        const std::int32_t height = -std::max<std::int32_t>(1, toDevice(pixelSize));

        RecordBytes f;
        f.u32(emf_record::ExtCreateFontIndirectW);
        // Type, size and handle take 12 bytes and the plain font 92: five 32-bit numbers, eight
        // single bytes and a face name of 64 bytes.
        f.u32(12 + 92 + kFontRecordExtra);
        f.u32(kFontHandle);
        f.i32(height);
        f.i32(0);
        f.i32(0);
        f.i32(0);
        f.i32(font.bold() ? 700 : 400);
        f.bytes().append(static_cast<char>(font.italic() ? 1 : 0));
        f.bytes().append(static_cast<char>(font.underline() ? 1 : 0));
        f.bytes().append(static_cast<char>(font.strikeOut() ? 1 : 0));
        f.bytes().append(static_cast<char>(1));  // the default character set
        f.bytes().append(static_cast<char>(0));
        f.bytes().append(static_cast<char>(0));
        f.bytes().append(static_cast<char>(4));  // antialiased
        f.bytes().append(static_cast<char>(0));
        // One place is kept for the closing zero: the name is cut to 31 units, and the loop fills
        // the rest of the 32 with zeros.
        const QString face = font.family().left(kFaceNameChars - 1);
        for (int i = 0; i < kFaceNameChars; ++i) {
            f.u16(i < face.size() ? face.at(i).unicode() : 0);
        }
        f.bytes().append(QByteArray(kFontRecordExtra, '\0'));
        add(f);
        select(kFontHandle);
        RecordBytes colour;
        colour.u32(emf_record::SetTextColor);
        colour.u32(12);
        colour.u32(colorRefOf(pen_.color()));
        add(colour);
        RecordBytes mode;
        mode.u32(emf_record::SetBkMode);
        mode.u32(12);
        mode.u32(kTransparent);
        add(mode);
        RecordBytes align;
        align.u32(emf_record::SetTextAlign);
        align.u32(12);
        align.u32(kBaselineLeft);
        add(align);

        // Each character's advance, scaled so that they add up to the width
        // the layout gave the run.
        const QFontMetricsF metrics(font);
        std::vector<double> advances;
        double natural = 0;
        for (const QChar c : text) {
            advances.push_back(metrics.horizontalAdvance(c));
            natural += advances.back();
        }
        // Measuring characters one by one misses kerning and the like, so the advances are scaled
        // to the run's real width: a sum of 40 in a run 50 wide gives 1.25. A sum of zero leaves
        // them as they are.
        const double stretch = natural > 0 ? item.width() / natural : 1.0;
        const auto chars = static_cast<std::uint32_t>(text.size());
        // Two bytes a character, rounded up to a multiple of four so that the advances after them
        // are aligned: 3 characters take 8 bytes, the last two filled by the extra zero below. The
        // record is then 76 + 8 + 12 = 96 bytes long.
        const std::uint32_t stringBytes = ((chars * 2 + 3) / 4) * 4;
        constexpr std::uint32_t kTextOffset = 76;
        const std::uint32_t dxOffset = kTextOffset + stringBytes;
        const QRect box = transform_
                              .mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(),
                                              item.ascent() + item.descent()))
                              .toAlignedRect();
        RecordBytes r;
        r.u32(emf_record::ExtTextOutW);
        r.u32(dxOffset + 4 * chars);
        r.rect(box);
        r.u32(kCompatibleMode);
        const float unit = 1.0f;
        r.raw(reinterpret_cast<const char*>(&unit), 4);
        r.raw(reinterpret_cast<const char*>(&unit), 4);
        r.i32(toDevice(origin.x()));
        r.i32(toDevice(origin.y()));
        r.u32(chars);
        r.u32(kTextOffset);
        r.u32(0);  // no options, so no clipping rectangle applies
        r.rect(QRect(QPoint(0, 0), QPoint(-1, -1)));
        r.u32(dxOffset);
        for (const QChar c : text) {
            r.u16(c.unicode());
        }
        if (chars % 2 != 0) {
            r.u16(0);
        }
        // Whole pixels whose running sum keeps to the exact advances.
        double exact = 0;
        std::int32_t placed = 0;
        // Rounding the running sum keeps errors from adding up. Three advances of 5.4 reach 5.4,
        // 10.8 and 16.2, rounded 5, 11 and 16, so 5, 6 and 5 are written; rounding each alone
        // would give 15 in all.
        for (const double advance : advances) {
            exact += advance * stretch * scale;
            const std::int32_t next = toDevice(exact);
            r.i32(next - placed);
            placed = next;
        }
        add(r, box);
        // The font must be out of use before it is deleted, so a stock font takes its place first.
        select(kSystemFont);
        RecordBytes remove;
        remove.u32(emf_record::DeleteObject);
        remove.u32(12);
        remove.u32(kFontHandle);
        add(remove);
    }

    const QByteArray& records() const { return records_; }
    std::uint32_t recordCount() const { return count_; }
    QRect bounds() const { return bounds_; }

  private:
    // Turns the pen's line into its outline and fills that, so width, joins, caps and dashes are
    // fixed as shapes and no pen record is needed.
    void stroke(const QPainterPath& path) {
        if (pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush || pen_.color().alpha() == 0) {
            return;
        }
        QPainterPathStroker stroker(pen_);
        if (pen_.widthF() == 0) {
            stroker.setWidth(1);
        }
        // A cosmetic pen keeps its width in pixels whatever the transform.
        const bool cosmetic = pen_.isCosmetic() || pen_.widthF() == 0;
        // With a width of 2 and a scale of 3, a cosmetic pen strokes the mapped path and stays 2
        // wide, while another pen strokes the unmapped path and the mapping makes its outline 6
        // wide.
        QPainterPath outline = cosmetic ? stroker.createStroke(transform_.map(path))
                                        : transform_.map(stroker.createStroke(path));
        // A stroke's outline can overlap itself at joins and crossings; the alternate rule would
        // leave holes there.
        outline.setFillRule(Qt::WindingFill);
        fill(outline, pen_.color());
    }

    // Writes one solid shape from a path already in device units. Subpaths go into a single record
    // so that the fill rule works across them and inner ones can cut holes. Curves arrive
    // flattened into straight pieces.
    void fill(const QPainterPath& devicePath, const QColor& color) {
        const QList<QPolygonF> polygons = devicePath.toSubpathPolygons();
        std::vector<std::vector<QPoint>> polys;
        QRect box;
        std::uint32_t points = 0;
        for (const QPolygonF& polygon : polygons) {
            // Fewer than three points enclose nothing.
            if (polygon.size() < 3) {
                continue;
            }
            std::vector<QPoint> poly;
            poly.reserve(static_cast<std::size_t>(polygon.size()));
            for (const QPointF& p : polygon) {
                poly.emplace_back(toDevice(p.x()), toDevice(p.y()));
                // Each point counts as one pixel, since a rectangle of no size would add nothing
                // to the union.
                box |= QRect(poly.back(), QSize(1, 1));
            }
            points += static_cast<std::uint32_t>(poly.size());
            polys.push_back(std::move(poly));
        }
        if (polys.empty()) {
            return;
        }
        RecordBytes brush;
        brush.u32(emf_record::CreateBrushIndirect);
        brush.u32(24);
        brush.u32(kBrushHandle);
        brush.u32(0);  // solid
        brush.u32(colorRefOf(color));
        brush.u32(0);
        add(brush);
        select(kBrushHandle);
        // Without the null pen the reader would also draw an outline with its current pen.
        select(kNullPen);
        RecordBytes mode;
        mode.u32(emf_record::SetPolyFillMode);
        mode.u32(12);
        mode.u32(devicePath.fillRule() == Qt::WindingFill ? kWinding : kAlternate);
        add(mode);
        RecordBytes r;
        r.u32(emf_record::PolyPolygon);
        // Type, size, bounds and the two counts take 32 bytes, then 4 for each polygon's length
        // and 8 for each point: a closed triangle, whose first point is repeated at the end, has 4
        // points and takes 32 + 4 + 32 = 68.
        r.u32(static_cast<std::uint32_t>(32 + 4 * polys.size() + 8 * points));
        r.rect(box);
        r.u32(static_cast<std::uint32_t>(polys.size()));
        r.u32(points);
        for (const auto& poly : polys) {
            r.u32(static_cast<std::uint32_t>(poly.size()));
        }
        for (const auto& poly : polys) {
            for (const QPoint& p : poly) {
                r.i32(p.x());
                r.i32(p.y());
            }
        }
        add(r, box);
        // Takes the brush out of use before its handle is deleted, which frees the slot for the
        // next fill.
        select(kNullBrush);
        RecordBytes remove;
        remove.u32(emf_record::DeleteObject);
        remove.u32(12);
        remove.u32(kBrushHandle);
        add(remove);
    }

    void select(std::uint32_t object) {
        RecordBytes r;
        r.u32(emf_record::SelectObject);
        r.u32(12);
        r.u32(object);
        add(r);
    }

    // Records pass through here to keep the count and bounds true. Records that only set state
    // leave `drawn` out; its null default does not change the union.
    void add(RecordBytes& r, const QRect& drawn = {}) {
        records_.append(r.bytes());
        ++count_;
        bounds_ |= drawn;
    }

    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    QPointF brushOrigin_;
    QByteArray records_;
    std::uint32_t count_ = 0;
    QRect bounds_;
};

EmfPaintDevice::EmfPaintDevice(QSize size, int dpi, QRect frame, EmfReference reference)
    : size_(size), dpi_(dpi), frame_(frame), reference_(reference), engine_(std::make_unique<EmfPaintEngine>()) {}

// Defined here, where EmfPaintEngine is a complete type, as the unique_ptr needs to delete it.
EmfPaintDevice::~EmfPaintDevice() = default;

// The device keeps ownership and returns the same engine each time, so metafile() finds what
// painters have recorded.
QPaintEngine* EmfPaintDevice::paintEngine() const {
    return engine_.get();
}

int EmfPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // The frame is in hundredths of a millimetre: a width of 21000 is 210 mm.
        case PdmWidthMM: return frame_.width() / 100;
        case PdmHeightMM: return frame_.height() / 100;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
    }
}

QByteArray EmfPaintDevice::metafile() const {
    // sizeof already counts the text's closing zero; the 1 is for a second zero that ends the
    // description. Here that makes 10 characters or 20 bytes, so the header takes 108 + 20 = 128
    // bytes.
    constexpr std::uint32_t kDescriptionChars = sizeof(kDescription) / sizeof(char16_t) + 1;
    const std::uint32_t headerBytes = kHeaderSize + ((kDescriptionChars * 2 + 3) / 4) * 4;
    constexpr std::uint32_t kEofSize = 20;
    const QByteArray& records = engine_->records();
    const std::uint32_t total = headerBytes + static_cast<std::uint32_t>(records.size()) + kEofSize;
    // Nothing drawn: the bounds are the empty rectangle (right below left).
    const QRect drawn = engine_->bounds();
    const QRect bounds = drawn.isEmpty() ? QRect(QPoint(0, 0), QPoint(-1, -1)) : drawn;
    RecordBytes h;
    h.u32(emf_record::Header);
    h.u32(headerBytes);
    h.rect(bounds);
    h.i32(frame_.left());
    h.i32(frame_.top());
    // Left plus width, not right(), which would be one unit short.
    h.i32(frame_.left() + frame_.width());
    h.i32(frame_.top() + frame_.height());
    h.u32(kEmfSignature);
    h.u32(0x00010000);
    h.u32(total);
    // The engine's count leaves out the header and the closing record, which are added here.
    h.u32(engine_->recordCount() + 2);
    h.u16(kHandleCount);
    h.u16(0);
    h.u32(kDescriptionChars);
    h.u32(kHeaderSize);
    h.u32(0);
    h.i32(reference_.pixels.width());
    h.i32(reference_.pixels.height());
    h.i32(reference_.millimetres.width());
    h.i32(reference_.millimetres.height());
    h.u32(0);
    h.u32(0);
    h.u32(0);
    // The same size in micrometres, for readers that want it finer: 320 mm is written as 320000.
    h.i32(reference_.millimetres.width() * 1000);
    h.i32(reference_.millimetres.height() * 1000);
    // The loop runs over the whole array, its closing zero included; the zero after it is the
    // second one.
    for (char16_t c : kDescription) {
        h.u16(c);
    }
    h.u16(0);
    while (static_cast<std::uint32_t>(h.bytes().size()) < headerBytes) {
        h.bytes().append('\0');
    }
    QByteArray out = h.bytes();
    out.append(records);
    RecordBytes eof;
    eof.u32(emf_record::Eof);
    eof.u32(kEofSize);
    eof.u32(0);
    eof.u32(16);
    // The closing record repeats its size as its last word, as the format asks.
    eof.u32(kEofSize);
    out.append(eof.bytes());
    return out;
}

}  // namespace trellion
