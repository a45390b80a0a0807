// Making a coordinate system with its origin, unit points and axes as one
// batch, its unit fitted to the window, and marking it as the sketch's
// coordinate system.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Which selected objects the new system is built on (0 builds everything).
inline constexpr int kBuildOnOrigin = 0x1;      // the first selected point is the origin
inline constexpr int kBuildOnXUnit = 0x2;       // a segment or distance value gives the x unit
inline constexpr int kBuildOnYUnit = 0x4;       // the first selected non-point gives the y unit
inline constexpr int kBuildOnCircle = 0x8;      // the first selected object, a circle, gives both
inline constexpr int kBuildOnUnitPoint = 0x10;  // the second selected point is the first unit point

// The undo name of making a coordinate system.
inline constexpr std::int32_t kCoordSysUndoName = 66;

// The new system, or null with the sketch as it was. The extents, in units,
// are what must fit into the window (null: nothing to fit); `trigonometric`
// sets both axes' flags.
GObj* newFittedCoordinateSystem(int flags, const double* xExtent, bool recordUndo,
                                bool rectangularAllowed, const double* yExtent,
                                bool trigonometric = false);

}  // namespace trellion
