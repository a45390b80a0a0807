#include "model/transform/transformed_image.h"

#include "model/constraint.h"
#include "model/constraint_functions.h"
#include "model/gobj.h"
#include "model/kind_class.h"
#include "model/transform/transform_compute.h"

namespace trellion {

void computeTransformedImage(GObj* image, GObj* const* parents) {
    TransformParams params;
    GObj* preImage = parents[0];
    const KindClass& kc = kindClass(preImage->kind);
    if (!computeTransformParams(parents, image, params) || kc.transformImage == nullptr) {
        image->defined = 0;
        return;
    }
    image->defined = 1;
    kc.transformImage(preImage, image, &params, transformMathOf(imageTransformRow(image)->kind));
}

void installTransformComputes() {
    for (ConstraintId c = constraint::TranslateVector; c <= constraint::Reflect; ++c) {
        setConstraintCompute(c, computeTransformedImage);
    }
    setConstraintCompute(constraint::UnitPointInternalSquare, computeTransformedImage);
}

}  // namespace trellion
