#include "model/transform/transformed_image.h"

#include "model/constraint.h"
#include "model/constraint_functions.h"
#include "model/gobj.h"
#include "model/kind_class.h"
#include "model/transform/transform_compute.h"

namespace trellion {

void mapThroughMath(const void* argument, const DPoint& in, DPoint& out) {
    const auto& mapping = *static_cast<const MathMapping*>(argument);
    double xy[2] = {in.x, in.y};
    mapping.math(xy, xy, 1, mapping.params);
    out = DPoint{xy[0], xy[1]};
}

void computeTransformedImage(GObj* image, GObj* const* parents) {
    TransformParams params;
    GObj* preImage = parents[0];
    const KindClass& kc = kindClass(preImage->kind);
    if (!computeTransformParams(parents, image, params) || kc.transformImage == nullptr) {
        image->defined = 0;
        return;
    }
    image->defined = 1;
    const MathMapping mapping{transformMathOf(imageTransformRow(image)->kind), &params};
    kc.transformImage(preImage, image, &mapping, mapThroughMath);
}

void installTransformComputes() {
    for (ConstraintId c = constraint::TranslateVector; c <= constraint::Reflect; ++c) {
        setConstraintCompute(c, computeTransformedImage);
    }
    setConstraintCompute(constraint::UnitPointInternalSquare, computeTransformedImage);
}

}  // namespace trellion
