// Making the transformed images of the selection: the construction type the
// options and marks choose, the parents and stored values gathered from the
// marks and the options (with their alerts), and the images themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "model/sketch/transform_options.h"

namespace trellion {

struct GObj;

// The images of one command. Quiet: no alerts, images marked as a preview
// (not pickable), selection kept.
struct TransformBuild {
    std::int32_t type = 0;
    std::vector<GObj*> parents;
    std::vector<double> values;
    bool quiet = false;
};

// The construction type of the options' transformation and the current
// sketch's marks. "Marked" with no usable mark gives the fixed type.
std::int32_t chooseTransformConstraint(const TransformOptions& options);

// Fills the build's parents and values for its type from the current sketch's
// marks and the options (in display units). False, with the lists emptied,
// when the images cannot or should not be made.
bool gatherTransformParents(TransformBuild& build, const TransformOptions& options, bool quiet);

// One image per selected object, recorded as one undo step; unless quiet the
// images become the selection. True when at least one image was made.
bool createTransformImages(TransformBuild& build);

// Angles and lengths of the options between stored units (radians, pixels)
// and the current sketch's display units, for one transformation.
void convertTransformUnits(TransformOptions& options, bool toDisplay, int transformation);

}  // namespace trellion
