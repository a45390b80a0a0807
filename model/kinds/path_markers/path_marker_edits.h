// Placing, dragging and restyling path markers, each an undoable change, and
// the engine-wide look new markers take.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/creation/undo_records.h"
#include "model/kinds/path_markers/path_marker_geometry.h"

namespace trellion {

struct GObj;

// Position 0, one tick, tick marks, along the path; changes of ticks, style
// or side become the new defaults.
PathMarkerProperties& pathMarkerDefaults();
void resetPathMarkerDefaults();

// Bit 1 keeps the selection; otherwise the new marker is selected alone.
inline constexpr int kKeepSelection = 0x2;
GObj* placePathMarker(GObj* path, Point16 screen, int flags);
bool nearestPathParameter(Point16 screen, double& parameter, GObj* path);
// Phase 1 opens the undo record, phase 2 follows the pointer along the path.
void dragPathMarker(int phase, GObj* marker, Point16 screen);
int cyclePathMarkerTicks(GObj* marker, int modifiers);
// Below 4 a style, 4 and 5 the arrows' side (4 along, 5 against); 0x100 keeps
// the defaults.
inline constexpr int kKeepPathMarkerDefaults = 0x100;
int setPathMarkerStyle(int value);

// The change record of a marker: 0 a creation; otherwise a change, with
// bit 1 when the change also showed the marker.
inline constexpr std::uint16_t kPathMarkerCreated = 0;
inline constexpr std::uint16_t kPathMarkerChanged = 0x1;
inline constexpr std::uint16_t kPathMarkerShownByChange = 0x2;
// Makes the change (the new block, or none) and records it as one undo step.
int pushPathMarkerUndo(GObj* marker, const PathMarkerProperties* block, std::uint16_t flags);
// The change record's callback: 0 and 1 free, 2 undo, 3 redo, 4 name.
int pathMarkerUndo(void* record, int operation, UndoCallbackName* name);
// A record as placing a marker makes it, for callers that hand it on.
void* newPathMarkerRecord(GObj* marker, std::uint16_t flags);

// The selected markers' common head type (their style, 5 when they differ)
// and, among those with a head, their common end (0 or 1, 4 when they
// differ, 3 when none has a head).
struct PathMarkerHeads {
    std::int32_t type = 5;
    std::int32_t end = 3;
};
PathMarkerHeads selectedPathMarkerHeads();

bool samePathMarkerProperties(const PathMarkerProperties& block, const GObj* marker);

}  // namespace trellion
