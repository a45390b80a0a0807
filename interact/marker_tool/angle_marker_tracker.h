// The angle-marker tracker: while the pointer drags from a point where
// straights meet (vertex mode) or from a straight that others cross
// (straight mode), it chooses the angle to mark and draws its preview over
// the sketch.
#pragma once

#include <vector>

#include "core/rect16.h"
#include "interact/marker_tool/marker_directions.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct GObj;
struct Sketch;

struct AngleMarkerTracker : OverlayListener {
    bool valid = false;
    // The faint wedge of a far pointer (radius 0: none).
    double spreadRadius = 0;
    double spreadStart = 0;
    double spreadEnd = 0;
    Rect16 box = kEmptyRect16;
    GObj* highlighted = nullptr;
    bool arrow = false;
    // 1: the marker turns clockwise on screen from A to B.
    int sense = 0;
    DPoint vertex;
    double previewRadius = 0;
    DirectionRecord a;
    DirectionRecord b;
    // A and B were exchanged to show the reflex side.
    bool exchanged = false;
    // Vertex mode: the point and the directions that leave it.
    GObj* vertexObject = nullptr;
    std::vector<DirectionRecord> directions;
    // Straight mode.
    GObj* pressed = nullptr;
    double pressParameter = 0;
    GObj* foundVertex = nullptr;
    bool leftLine = false;
    int side = 0;
    Point16 lastPoint{};
    int crossings = 0;
    double crossingParameter = 0;
};

// Whether a drag from the object at the point can mark an angle, and in
// which mode.
bool canStartAngleMarker(Point16 point, GObj* obj, bool* vertexMode);

// Null when the object cannot start one; otherwise linked over the sketch.
AngleMarkerTracker* newAngleMarkerTracker(bool highlight, GObj* obj, Point16 press);
// Follows the pointer; answers whether an angle is chosen.
bool trackAngleMarkerDrag(Point16 pointer, AngleMarkerTracker* tracker);
void freeAngleMarkerTracker(AngleMarkerTracker* tracker);

// The preview: the chosen angle at the default marker size, and the wedge
// of a far pointer in the port's own colours.
struct DrawPort;
void drawAngleMarkerPreview(const AngleMarkerTracker& tracker, DrawPort* port);

// The default look of new objects: pen width and marker size.
double defaultMarkerSize();

}  // namespace trellion
