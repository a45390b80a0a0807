/*
 * Makes, counts and frees the pens, brushes and fonts of immediate-mode drawing. The create
 * functions allocate a GdiObject, fill in the one Qt value its type calls for and pass it through
 * track, which counts it; deleteObject ends that path. Stock objects are statics shared by their
 * callers and stay out of both counts.
 */
#include "draw/port/immediate_mode/gdi_objects.h"

#include <atomic>

namespace trellion {

namespace {

// Bands of one view make and free objects on several threads.
std::atomic<int> created{0};
// Goes up in track and down in deleteObject, so it is the number of objects still owed a delete.
std::atomic<int> live{0};

GdiObject* track(GdiObject* object) {
    created.fetch_add(1, std::memory_order_relaxed);
    live.fetch_add(1, std::memory_order_relaxed);
    return object;
}

QPen immediatePen(int style, int width, const QColor& color) {
    if (style == kPenNull) {
        return QPen(Qt::NoPen);
    }
    // A one-pixel line that leaves out its end pixel: the flat cap does that
    // for cosmetic pens, and wider pens end flat as well.
    QPen pen(color, width < 1 ? 1 : width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A cosmetic width is in device pixels whatever the transform; a width of 0 has become 1
    // above.
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

QColor qColorFromRef(ColorRef color, int alpha) {
    return QColor(colorRefRed(color), colorRefGreen(color), colorRefBlue(color), alpha);
}

GdiObject* createFont(const QFont& font) {
    return track(new GdiObject{GdiObjectType::Font, font, {}, {}});
}

GdiObject* createPen(int style, int width, ColorRef color) {
    return track(new GdiObject{
        GdiObjectType::Pen, {}, immediatePen(style, width, qColorFromRef(color)), {}});
}

GdiObject* createSolidBrush(ColorRef color) {
    return track(new GdiObject{GdiObjectType::Brush, {}, {}, QBrush(qColorFromRef(color))});
}

void deleteObject(GdiObject* object) {
    // Stock objects did not come from new and were not counted, so they must neither be deleted
    // nor lower live.
    if (object == nullptr || object->stock) {
        return;
    }
    live.fetch_sub(1, std::memory_order_relaxed);
    delete object;
}

GdiObject* stockObject(StockObject which) {
    // All six are built on the first call, whichever is asked for; threads arriving meanwhile wait
    // for them. The trailing true is the stock flag that deleteObject checks.
    static GdiObject blackPen{
        GdiObjectType::Pen, {}, immediatePen(kPenSolid, 1, Qt::black), {}, true};
    static GdiObject nullPen{GdiObjectType::Pen, {}, QPen(Qt::NoPen), {}, true};
    static GdiObject blackBrush{GdiObjectType::Brush, {}, {}, QBrush(Qt::black), true};
    static GdiObject nullBrush{GdiObjectType::Brush, {}, {}, QBrush(Qt::NoBrush), true};
    static GdiObject whiteBrush{GdiObjectType::Brush, {}, {}, QBrush(Qt::white), true};
    static GdiObject systemFont{GdiObjectType::Font,
                                [] {
                                    QFont font(QStringLiteral("DejaVu Sans"));
                                    font.setPixelSize(16);
                                    font.setStyleStrategy(QFont::NoFontMerging);
                                    return font;
                                }(),
                                {},
                                {},
                                true};
    switch (which) {
        case StockObject::BlackPen:
            return &blackPen;
        case StockObject::NullPen:
            return &nullPen;
        case StockObject::BlackBrush:
            return &blackBrush;
        case StockObject::NullBrush:
            return &nullBrush;
        case StockObject::WhiteBrush:
            return &whiteBrush;
        case StockObject::SystemFont:
            return &systemFont;
    }
    return nullptr;
}

GdiObjectCounts gdiObjectCounts() {
    // Two separate reads: while other threads create or delete, the pair may not belong to one
    // moment.
    return {created.load(std::memory_order_relaxed), live.load(std::memory_order_relaxed)};
}

}  // namespace trellion
