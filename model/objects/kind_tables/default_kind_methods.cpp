/*
 * Supplies the stock behaviour that kind tables point to: hit tests and position records based on
 * the screen box, shallow copies, style flags and label anchors. The functions keep no state of
 * their own and work on the object they are given; the label anchors also read the current
 * sketch's window. defaultKindClass picks among them for each kind, and a kind's module may later
 * put its own function in their place.
 */
#include "model/objects/kind_tables/default_kind_methods.h"

#include <algorithm>
#include <cmath>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

std::int16_t clampCoordinate(double v) {
    return clampToSketchCoordinate(std::round(v));
}

// Dividing by 2.0 keeps the half unit: edges 10 and 15 give 12.5.
DPoint boxCentre(const Rect16& box) {
    return DPoint{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
}

int colourStyleFlag(const GObj* obj) {
    return obj->constraint == constraint::ColorizeUnivariate ? 0 : kStyleHasColour;
}
}  // namespace

void drawNothing(DrawContext*, GObj*) {}
bool hitNothing(Point16, GObj*) {
    return false;
}

void leavePrintModeDefault(GObj* obj) {
    if (givenIndexOf(*obj) != kNotAGiven) {
        return;
    }
    runTextCategoryUpdater(obj);
}

bool boxHitTest(Point16 point, GObj* obj) {
    return pointInRect16(obj->screenBox, point);
}

bool boxMeetsRect(const Rect16& rect, GObj* obj) {
    return rectsIntersect(obj->screenBox, rect);
}

// The eight bytes are left, top, right and bottom, two each, held as unsigned values: -5 is stored
// as 65531 and comes back as -5. For Read and Write, transfer.length is the size available on
// entry; Measure and Write set it to the size needed or written. A longer record is still read,
// but with a warning.
int readGObjRecordDefault(RecordTransfer& transfer, GObj* obj) {
    Rect16& box = obj->screenBox;
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = kBoxPositionRecordSize;
            return 0;
        case TransferMode::Read: {
            if (!transfer.input || transfer.length < kBoxPositionRecordSize) {
                return kResultDocumentDamaged;
            }
            const std::uint8_t* in = transfer.input;
            box.left = static_cast<std::int16_t>(loadU16(in));
            box.top = static_cast<std::int16_t>(loadU16(in + 2));
            box.right = static_cast<std::int16_t>(loadU16(in + 4));
            box.bottom = static_cast<std::int16_t>(loadU16(in + 6));
            return transfer.length > kBoxPositionRecordSize ? kResultReadWithWarning : 0;
        }
        case TransferMode::Write: {
            if (!transfer.output || transfer.length < kBoxPositionRecordSize) {
                return kResultDocumentDamaged;
            }
            std::uint8_t* out = transfer.output;
            storeU16(out, static_cast<std::uint16_t>(box.left));
            storeU16(out + 2, static_cast<std::uint16_t>(box.top));
            storeU16(out + 4, static_cast<std::uint16_t>(box.right));
            storeU16(out + 6, static_cast<std::uint16_t>(box.bottom));
            transfer.length = kBoxPositionRecordSize;
            return 0;
        }
    }
    return 0;
}

GObj* gobjShallowCopy(GObj* obj) {
    GObj* copy = allocGObj(obj->kind, *obj);
    if (!copy) {
        return nullptr;
    }
    // Copied before the construction data is shared, so that on failure freeGObjRecord finds no
    // list there and cannot free the original's.
    if (!listCopy(obj->parents, &copy->parents)) {
        freeGObjRecord(copy);
        return nullptr;
    }
    copy->genus = obj->genus;
    copy->constructionData = obj->constructionData;
    copy->sharesKindData = 1;
    return copy;
}

// Only the position comes from the mapping; the image's box must already have its size. With edges
// 10 and 20 the own centre is 15, so a mapped centre of 40.5 moves both by 25.5, and rounding
// gives 36 and 46.
void moveBoxWithCentre(GObj* obj, GObj* image, const void* params, TransformMath math) {
    const DPoint mapped = mapPoint(math, params, boxCentre(obj->screenBox));
    const DPoint own = boxCentre(image->screenBox);
    const double dx = mapped.x - own.x;
    const double dy = mapped.y - own.y;
    Rect16& box = image->screenBox;
    box = Rect16{clampCoordinate(box.left + dx), clampCoordinate(box.top + dy),
                 clampCoordinate(box.right + dx), clampCoordinate(box.bottom + dy)};
}

bool yesFunction(const GObj*) {
    return true;
}
bool noFunction(const GObj*) {
    return false;
}

float unitOpacity(const GObj*) {
    return 1.0f;
}

int pathStyleFlags(const GObj* obj) {
    return kStyleMayTrace | kStyleHasLinePattern | kStyleHasLineWidth | colourStyleFlag(obj);
}

// With colour, an unframed interior gives 0x43; a polygon with a perimeter adds line width and
// transparency, which makes 0x6B.
int interiorStyleFlags(const GObj* obj) {
    int flags = kStyleMayTrace | kStyleHasOpacity | colourStyleFlag(obj);
    if (obj->frameFlags & kFramePerimeter) {
        flags |= kStyleHasLineWidth;
    }
    if (genusIsA(obj->genus, genus::Polygon)) {
        flags |= kStyleMayBeTransparent;
    }
    return flags;
}

int pointStyleFlags(const GObj* obj) {
    return kStyleMayTrace | kStyleHasPointSize | colourStyleFlag(obj);
}

int colourClass2(const GObj*) {
    return 2;
}
int colourClass3(const GObj*) {
    return 3;
}
int colourClass6(const GObj*) {
    return 6;
}

// Placements 1 and 2 stand at one and two thirds of the width, others in the middle: edges 100 and
// 190 give 130, 160 and 145.
bool defaultLabelAnchor(GObj* obj, int placement, Point16& out) {
    const Rect16& box = obj->screenBox;
    const int width = box.right - box.left;
    int x = box.left + width / 2;
    if (placement == 1) {
        x = box.left + width / 3;
    } else if (placement == 2) {
        x = box.left + 2 * width / 3;
    }
    out = Point16{static_cast<std::int16_t>(x),
                  static_cast<std::int16_t>((box.top + box.bottom) / 2)};
    const Sketch* sketch = currentSketch();
    if (!sketch || pointInRect16(sketch->window, out)) {
        return placement != 2;
    }
    Rect16 area = box;
    // When box and window do not overlap there is no visible part to centre on, so the whole
    // window is used.
    if (!intersectRects(sketch->window, area)) {
        area = sketch->window;
    }
    out = rectCenter(area);
    return false;
}

bool centreLabelAnchor(GObj* obj, int, Point16& out) {
    // The answer is dropped: this anchor reports false even when it lies in the window.
    defaultLabelAnchor(obj, 0, out);
    return false;
}

}  // namespace trellion
