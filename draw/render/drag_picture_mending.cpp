// Highlights that came or went since the drag's pictures were made: the
// objects' boxes drawn by a whole pass over them at each tick, rather than
// every picture made again for a target that a resting pointer lit.
#include <algorithm>
#include <iterator>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/render/band_render.h"
#include "draw/render/tile_coverage.h"
#include "draw/render/drag_picture_pixels.h"
#include "draw/render/drag_pictures.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"

namespace trellion {

using namespace drag_pixels;

namespace {

std::vector<const GObj*> litObjects(const Sketch* sketch) {
    std::vector<const GObj*> lit;
    for (GObj* entry : sketch->layerRings) {
        for (GObj* obj = entry; obj != nullptr;) {
            if ((obj->highlightBits & kHighlighted) != 0) {
                lit.push_back(obj);
            }
            obj = obj->ringNext != entry ? obj->ringNext : nullptr;
        }
    }
    std::sort(lit.begin(), lit.end());
    return lit;
}

}  // namespace

std::vector<const GObj*> DragPictures::highlightsSinceMade(const Sketch* sketch) {
    if (sketch->highlightCounter != litCounter_) {
        lit_ = litObjects(sketch);
        litCounter_ = sketch->highlightCounter;
    }
    std::vector<const GObj*> changed;
    std::set_symmetric_difference(lit_.begin(), lit_.end(), madeLit_.begin(), madeLit_.end(),
                                  std::back_inserter(changed));
    return changed;
}

void DragPictures::noteHighlightsMade(const Sketch* sketch) {
    lit_ = litObjects(sketch);
    litCounter_ = sketch->highlightCounter;
    madeLit_ = lit_;
}

std::optional<QRect> DragPictures::mendArea(const std::vector<const GObj*>& objects,
                                            QPoint origin, double scale) const {
    Rect16 boxes = kEmptyRect16;
    for (const GObj* obj : objects) {
        unionGObjBounds(obj, boxes);
    }
    if (rectIsEmpty(boxes)) {
        return QRect();
    }
    const QRect area =
        deviceRect(grownRect(boxes, kDrawnBeyondBox), origin, scale) & QRect(QPoint(0, 0), key_.size);
    // Past that, a pass over them costs about what making the pictures does,
    // at each tick.
    const qint64 most = static_cast<qint64>(key_.size.width()) * key_.size.height() / 2;
    if (static_cast<qint64>(area.width()) * area.height() > most) {
        return std::nullopt;
    }
    return area;
}

void DragPictures::mend(QImage& image, const QRect& part, QPoint origin, DrawContext* context) {
    if (part.isEmpty()) {
        return;
    }
    QImage pixels = sharingPixels(image);
    const DrawStretch all{0, key_.count - 1};
    // In bands of rows on the worker pool, as the pictures are made, the
    // labels measured before the bands read them.
    bool banded = false;
    if (bands_ > 1 && part.height() >= 2 * kTileSize) {
        DrawContext idle;
        drawSketchStretch(&idle, logicalRect(part, origin, passScale(context)), DrawStretch{},
                          false);
        // Each band paints an image of its own on the same pixels: one image
        // takes one painter at a time.
        uchar* const bits = pixels.bits();
        const qsizetype bytesPerLine = pixels.bytesPerLine();
        banded = drawRowsInParallel(part.height(), bands_, [&](int top, int bottom) {
            const QRect rows(part.left(), part.top() + top, part.width(), bottom - top);
            QImage band(bits, pixels.width(), pixels.height(), bytesPerLine, pixels.format());
            paintPart(&band, band.size(), origin, rows, context, PartBase::kViewBackground,
                      [&](DrawContext* drawing, const Rect16& pass) {
                          drawSketchBand(drawing, pass, all);
                      });
        });
    }
    if (!banded) {
        renderPart(pixels, origin, part, all, context, PartBase::kViewBackground);
    }
    if (shownKept_ && shownPicture_.size() == image.size()) {
        copyPixels(image, part.topLeft(), shownPicture_, part);
    }
}

}  // namespace trellion
