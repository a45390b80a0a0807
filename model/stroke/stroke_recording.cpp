/*
 * Holds the one freehand stroke under way: its points, its recording state and the step handler,
 * in file-wide variables shared by the functions here. resetStroke sets the state for a command
 * and then passes the command to the handler. Between begin and end, addStrokePoints appends
 * points, grows the bounds and invalidates them. simplifyStroke reads the shared buffer and writes
 * a thinned copy elsewhere.
 */
#include "model/stroke/stroke_recording.h"

#include <algorithm>
#include <memory>

#include "model/sketch/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/update/invalidate.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/stroke/ink_points.h"

namespace trellion {

namespace {

StrokeBuffer& theBuffer() {
    static const auto buffer = std::make_unique<StrokeBuffer>();
    return *buffer;
}

StrokeRecording gRecording;
StrokeHandler gHandler = nullptr;

// The buffer's place and count, and the bounds, as the last addStrokePoints
// left them.
struct CoveredStroke {
    // No buffer has these values, so the first append measures the whole stroke.
    std::int32_t first = -1;
    std::int32_t count = -1;
    Rect16 bounds = kEmptyRect16;
};
CoveredStroke gCovered;

GObjColor markerColour() {
    const SketchPreferences* prefs = nullptr;
    if (frontSketch() != nullptr) {
        prefs = &frontSketch()->prefs;
    }
    return prefs != nullptr ? prefs->markerColor : globalPreferences().sketch.markerColor;
}

}  // namespace

StrokeBuffer& strokeBuffer() {
    return theBuffer();
}

StrokeRecording& strokeRecording() {
    return gRecording;
}

void setStrokeHandler(StrokeHandler handler) {
    gHandler = handler;
}

void resetStroke(std::int32_t command) {
    const PreferencesRecord& prefs = globalPreferences();
    switch (command) {
        case kStrokeClear:
            theBuffer().first = 0;
            theBuffer().count = 0;
            gRecording.bounds = kEmptyRect16;
            // The drawing mode follows the preferences at a clear only; a begin reuses it, so a
            // changed preference waits for the next clear.
            gRecording.returnMode = prefs.markerInk != 0 ? kStrokeDiscs : kStrokeSmooth;
            break;
        case kStrokeBegin:
        case kStrokeBeginErasing:
            gRecording.recording = 1;
            gRecording.colour = markerColour();
            gRecording.penWidth = markerStrokeWidth(prefs.markerWide);
            gRecording.mode = command == kStrokeBeginErasing ? kStrokeEraser : gRecording.returnMode;
            theBuffer().first = 0;
            theBuffer().count = 0;
            gRecording.bounds = kEmptyRect16;
            gRecording.pointsAdded = 0;
            break;
        case kStrokeEnd:
            gRecording.recording = 0;
            break;
        default:
            break;
    }
    // The handler runs before the eraser mode is put back, so at the end of an erasing stroke it
    // still sees kStrokeEraser.
    freehandStrokeStep(command);
    if (command == kStrokeEnd && gRecording.mode == kStrokeEraser) {
        gRecording.mode = gRecording.returnMode;
    }
}

void freehandStrokeStep(std::int32_t state) {
    if (gHandler != nullptr) {
        gHandler(state);
    }
}

void addStrokePoint(const StrokePoint& point) {
    addStrokePoints(&point, 1);
}

void addStrokePoints(const StrokePoint* points, std::size_t count) {
    if (count == 0) return;
    StrokeBuffer& buffer = theBuffer();
    // When the bounds still hold every segment of the buffer as the last
    // call left it, only the segments the new points change are measured: a
    // pointer move with a full ring would otherwise walk 10000 segments.
    const bool continued = gCovered.first == buffer.first && gCovered.count == buffer.count &&
                           gCovered.bounds == gRecording.bounds;
    const int before = buffer.count;
    for (std::size_t i = 0; i < count; ++i) appendStrokePoint(buffer, points[i]);
    // The maximum is taken first because the unsigned difference would wrap below the capacity:
    // 9998 + 5 points drop 3, 20 + 5 drop 0.
    const std::size_t dropped =
        std::max<std::size_t>(static_cast<std::size_t>(before) + count, kStrokeCapacity) - kStrokeCapacity;
    gRecording.pointsAdded += static_cast<std::int32_t>(count);
    sketchInvalidateRect(gRecording.bounds);
    if (continued && dropped < static_cast<std::size_t>(before)) {
        // The old last segment changes too, since its end becomes an inner point with another
        // tangent. With 9998 points before and 3 dropped it now starts at 9998 - 2 - 3 = 9993.
        const int firstSegment = before - 2 - static_cast<int>(dropped);
        unionRect(gRecording.bounds, strokeBoundsFrom(buffer, firstSegment, dropped > 0));
    } else {
        unionRect(gRecording.bounds, strokeBounds(buffer));
    }
    // Stored before the eraser's cut below: when the cut alters the bounds, the next call finds
    // them different and measures the whole stroke.
    gCovered = {buffer.first, buffer.count, gRecording.bounds};
    if (gRecording.mode == kStrokeEraser) {
        // Erasing reaches no further than what was drawn.
        intersectRects(gRecording.layerDirty, gRecording.bounds);
    }
    sketchInvalidateRect(gRecording.bounds);
}

// out must not be the shared buffer, which would be emptied before it is read. The first and last
// points are kept whatever the tolerance.
std::int32_t simplifyStroke(StrokeBuffer& out, double tolerance) {
    const StrokeBuffer& in = theBuffer();
    out.first = 0;
    out.count = 0;
    if (in.count == 0) {
        return 0;
    }
    appendStrokePoint(out, in[0]);
    int lastKept = 0;
    for (int i = 1; i + 1 < in.count; ++i) {
        bool straight = true;
        // Points skipped earlier are tested again, as the line to a new successor may miss them.
        // With (0,0), (1,0), (2,0), (2,5) and tolerance 0.5, (1,0) is skipped at first but lies
        // too far from the line to (2,5), so (2,0) is kept.
        for (int j = lastKept + 1; j <= i && straight; ++j) {
            straight = pointNearLine(in[lastKept], in[i + 1], in[j], tolerance);
        }
        if (!straight) {
            appendStrokePoint(out, in[i]);
            lastKept = i;
        }
    }
    if (in.count > 1) {
        appendStrokePoint(out, in[in.count - 1]);
    }
    return out.count;
}

// gCovered needs no reset: its count is -1 or at least 1, so it does not match an empty buffer.
void resetStrokeState() {
    theBuffer().first = 0;
    theBuffer().count = 0;
    gRecording = StrokeRecording{};
    gHandler = nullptr;
}

}  // namespace trellion
