/*
 * Decides, copy by copy, whether a screen pass may leave one out. The constructor fixes the area
 * and the printing state once. repeats() then carries the last kept key and colour from call to
 * call, so copies must reach it in drawing order, whereas outside() and misses() change nothing.
 */
#include "draw/regions/copy_filter.h"

#include <algorithm>
#include <cmath>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/render/band_render.h"

namespace trellion {

namespace {
constexpr double kSameCopy = 1.0 / 8;
}  // namespace

DeviceRect passDrawingArea(const DrawPort* port) {
    DeviceRect area = port->frameRect;
    if (!area.isEmpty() && !port->bandRows.isEmpty()) {
        area.top = std::max(area.top, port->bandRows.top);
        area.bottom = std::min(area.bottom, port->bandRows.bottom);
    }
    return area;
}

CopyFilter::CopyFilter(const DrawPort* port) : area_(passDrawingArea(port)) {
    // Read from the frame, not from area_, which the band rows may have cut to nothing: such a
    // pass must still test its copies rather than let them all through.
    cut_ = !port->frameRect.isEmpty();
    all_ = drawingState().print.printing;
}

bool CopyFilter::repeats(const double* key, int count, ColorRef colour, bool lastCopy) {
    if (all_) {
        return false;
    }
    bool near = seen_ && !lastCopy && colour == colour_ && drawn_.size() == std::size_t(count);
    for (int i = 0; near && i < count; ++i) {
        // The key is measured against the last copy kept, not the last offered, so small steps
        // cannot add up unseen: of copies at 0, 0.1 and 0.2 the second is dropped, and the third,
        // 0.2 from the first, is kept.
        near = std::abs(key[i] - drawn_[std::size_t(i)]) <= kSameCopy;
    }
    if (near) {
        return true;
    }
    seen_ = true;
    drawn_.assign(key, key + count);
    colour_ = colour;
    return false;
}

bool CopyFilter::outside(double left, double top, double right, double bottom) const {
    if (all_ || !cut_) {
        return false;
    }
    return right + kDrawnBeyondBox < area_.left || left - kDrawnBeyondBox > area_.right ||
           bottom + kDrawnBeyondBox < area_.top || top - kDrawnBeyondBox > area_.bottom;
}

bool CopyFilter::misses(PointD p, PointD q) const {
    if (all_ || !cut_) {
        return false;
    }
    const DeviceRect reach{area_.left - kDrawnBeyondBox, area_.top - kDrawnBeyondBox,
                           area_.right + kDrawnBeyondBox, area_.bottom + kDrawnBeyondBox};
    return !clipSegmentToRect(reach, &p, &q);
}

}  // namespace trellion
