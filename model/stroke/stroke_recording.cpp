#include "model/stroke/stroke_recording.h"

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
    for (std::size_t i = 0; i < count; ++i) appendStrokePoint(theBuffer(), points[i]);
    gRecording.pointsAdded += static_cast<std::int32_t>(count);
    sketchInvalidateRect(gRecording.bounds);
    unionRect(gRecording.bounds, strokeBounds(theBuffer()));
    if (gRecording.mode == kStrokeEraser) {
        // Erasing reaches no further than what was drawn.
        intersectRects(gRecording.layerDirty, gRecording.bounds);
    }
    sketchInvalidateRect(gRecording.bounds);
}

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

void resetStrokeState() {
    theBuffer().first = 0;
    theBuffer().count = 0;
    gRecording = StrokeRecording{};
    gHandler = nullptr;
}

}  // namespace trellion
