/*
 * Keeps pictures of an object's text as fixed-size records, each a text tree with the box it
 * fills. A record is filled by taking or copying the object's display tree, laying it out on a
 * measuring port and sizing the box from the result. Drawing, hit testing and rectangle testing
 * then read the first record of the span they are given. The array carries a hidden header, so the
 * allocating and freeing functions must be used as a pair, and they are installed together with
 * the drawing operations for one shape class.
 */
#include "draw/regions/text_shape_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// The model's headers before Qt's, whose keyword macros (such as slots) they
// must not meet.
#include "core/memory/memory_reserve.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

constexpr int kTextShapeClass = 8;

// The count sits in front of the records, in a header as wide as a record so
// the records keep their alignment.
struct ArrayHeader {
    std::size_t count;
    std::size_t size;
};
static_assert(sizeof(ArrayHeader) == kTextShapeRecordSize);

ArrayHeader* headerOf(void* records) {
    // Holds only for a pointer that allocateTextShapeRecords returned, since the header lies
    // directly before the first record.
    return static_cast<ArrayHeader*>(records) - 1;
}

// Used both when a record is measured and when it is drawn, so both follow the same rule for
// choosing the style.
MfsTextStyle textStyleOf(GObj* obj) {
    const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
    return ops != nullptr ? *ops->textStyle(obj) : obj->labelStyle;
}

// A tree the record owns: the display part's text, copied when it is the
// object's own; a text-bearing object without one gives a copy of its tree.
MfsNode* displayTextOf(GObj* obj) {
    const KindPartOps* ops = objectPartOps(obj);
    PartOptions options;
    if (ops->options != nullptr) {
        ops->options(obj, kPartValueDisplay, &options);
    }
    MfsNode* text = ops->text != nullptr ? ops->text(obj, kPartValueDisplay) : nullptr;
    if (text == nullptr && kindClass(obj->kind).textObjectCallbacks != nullptr) {
        text = textData(obj).tree;
        // This tree belongs to the object, so the flag forces the copy below; without it the
        // record would later free the object's own text.
        options.ownTree = true;
    }
    if (text != nullptr && options.ownTree) {
        text = copyMfsTree(text);
    }
    return text;
}

std::size_t elementSize(const GObj*, int) {
    return kTextShapeRecordSize;
}

const TextShapeRecord* firstRecord(const SampleSpan& samples) {
    return reinterpret_cast<const TextShapeRecord*>(samples.records);
}

// The whole box counts as a hit, margins and gaps between glyphs included.
bool hitRecord(GObj*, const SampleSpan& samples, Point16 point, double) {
    return pointInRect16(firstRecord(samples)->box, point);
}

bool recordMeetsRect(GObj*, const SampleSpan& samples, Rect16 rect) {
    return rectsIntersect(firstRecord(samples)->box, rect);
}

void drawRecord(DrawPort* port, GObj* obj, const SampleSpan& samples) {
    const TextShapeRecord* record = firstRecord(samples);
    if (record->tree == nullptr) {
        return;
    }
    const TextMargins margins = captionMargins(obj);
    DrawContext context;
    context.port = port;
    context.style = textStyleOf(obj);
    context.opacity = obj->opacity;
    // The tree was last laid out for another port, perhaps the measuring one, so it is marked
    // dirty and laid out again for this port before drawing.
    markMfsTreeDirty(record->tree);
    layoutMfsTree(context, record->tree);
    context.originX = clampToInt16(record->box.left + margins.horizontal);
    // The origin is the baseline, hence the added ascent: a box top of 100, a margin of 2 and an
    // ascent of 11 give 113.
    context.originY = clampToInt16(record->box.top + margins.vertical + record->tree->ascent);
    drawMfsTree(context, record->tree, nullptr);
}

// Caption records are drawn where they stand: the output passes do not
// scale their text yet.
void drawRecordForOutput(DrawPort* port, GObj* obj, const SampleSpan& samples,
                         const OutputPlacement&) {
    drawRecord(port, obj, samples);
}

}  // namespace

void* allocateTextShapeRecords(std::size_t count, std::size_t size) {
    // The first test also rejects a size of zero before the division, and the second keeps header
    // plus records from wrapping around. Three records of 16 bytes take a block of 64, with the
    // records starting at byte 16.
    if (size < sizeof(TextShapeRecord) || count > (SIZE_MAX - sizeof(ArrayHeader)) / size) {
        return nullptr;
    }
    // Zeroed memory gives each record a null tree, which drawRecord skips and makeTextShapeRecord
    // can tell from an earlier text.
    void* block = allocWithReserve(sizeof(ArrayHeader) + count * size, kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = static_cast<ArrayHeader*>(block);
    header->count = count;
    header->size = size;
    return header + 1;
}

void freeTextShapeRecords(void* records) {
    if (records == nullptr) {
        return;
    }
    ArrayHeader* header = headerOf(records);
    auto* bytes = static_cast<std::byte*>(records);
    for (std::size_t i = 0; i < header->count; ++i) {
        // Steps by the stored size, which may be larger than the record type.
        auto* record = reinterpret_cast<TextShapeRecord*>(bytes + i * header->size);
        freeMfsTree(record->tree);
        record->tree = nullptr;
    }
    // The block begins at the header, so that is the pointer to release, and only after the loop
    // has read its count and size.
    freeWithReserve(header);
}

// The record must be zeroed or already filled, because its previous tree is freed here. When there
// is no text the function returns before touching the record, so the old contents stay.
bool makeTextShapeRecord(GObj* obj, TextShapeRecord* record) {
    MfsNode* tree = displayTextOf(obj);
    if (tree == nullptr) {
        return false;
    }
    DrawPortServices* services = drawPortServices();
    DrawContext context;
    context.port = services != nullptr ? services->acquireMeasuringPort(nullptr) : nullptr;
    context.style = textStyleOf(obj);
    markMfsTreeDirty(tree);
    layoutMfsTree(context, tree);
    if (services != nullptr) {
        // The port goes back only after layout, which measures through it.
        services->releaseMeasuringPort(context.port);
    }
    const TextMargins margins = captionMargins(obj);
    freeMfsTree(record->tree);
    record->tree = tree;
    const Rect16& at = obj->screenBox;
    // A given width wider than the text wins: with left 40, margins of 3, text 50 wide and a given
    // width of 80, the right edge is 40 + 6 + 80 = 126.
    const int width = std::max<int>(tree->width, captionGivenWidth(obj));
    record->box = Rect16{at.left, at.top,
                         clampToInt16(at.left + 2 * margins.horizontal + width),
                         clampToInt16(at.top + 2 * margins.vertical + tree->ascent + tree->descent)};
    return true;
}

void installTextShapeRecords() {
    installShapeDrawing(kTextShapeClass, ShapeDrawing{
                                             .draw = drawRecord,
                                             .drawForPrinting = drawRecordForOutput,
                                             .hitTest = hitRecord,
                                             .marqueeTest = recordMeetsRect,
                                         });
    installShapeRecords(kTextShapeClass, elementSize, allocateTextShapeRecords,
                        freeTextShapeRecords);
}

}  // namespace trellion
