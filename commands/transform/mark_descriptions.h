// What the user has marked for a transformation, as formatted text for the
// transform dialogs: the vector's points, the angle, the ratio, the two
// distances and the centre.
#pragma once

#include "mathtext/tree/mfs_node.h"

namespace trellion {

namespace mark_description {
inline constexpr int VectorHead = 1;  // the point in slot 3
inline constexpr int VectorTail = 2;  // the point in slot 4
inline constexpr int Angle = 3;
inline constexpr int Ratio = 4;
inline constexpr int FirstDistance = 5;
inline constexpr int SecondDistance = 6;
inline constexpr int Centre = 7;
}  // namespace mark_description

// The description of a mark kind in the current sketch, or null when that
// mark (or any slot its template names) is not set. The caller frees it.
MfsNode* describeTransformMark(int type);

}  // namespace trellion
