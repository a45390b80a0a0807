/*
 * Computes the image of an object under a transformation and registers that compute for the
 * transformation constructions. Parameters are worked out from the parents first; the pre-image's
 * kind then maps its own geometry with the math of the row's kind. The point and straight readers
 * installed here serve that parameter step.
 */
#include "model/transform/transformed_image.h"

#include "model/transform/colour_by_value.h"

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/kind_data.h"
#include "model/transform/transform_compute.h"
#include "model/transform/transform_sources.h"

namespace trellion {

void computeTransformedImage(GObj* image, GObj* const* parents) {
    // Checked first because parents[0], the pre-image, is read below.
    if (transformParentCount(image) < 1) {
        image->defined = 0;
        return;
    }
    TransformParams params;
    GObj* preImage = parents[0];
    const KindClass& kc = kindClass(preImage->kind);
    if (!computeTransformParams(parents, image, params) || kc.transformImage == nullptr) {
        image->defined = 0;
        return;
    }
    // Set before the call, so a value the image operation itself writes to `defined` stands.
    image->defined = 1;
    kc.transformImage(preImage, image, &params, transformMathOf(imageTransformRow(image)->kind));
}

namespace {

bool pointLocationOf(const GObj* obj, DPoint& out) {
    if (obj->kind != kind::Point) {
        return false;
    }
    out = pointData(const_cast<GObj*>(obj)).location;
    return true;
}

// Straights and axes share one data layout, so both are read the same way; other kinds leave p1
// and p2 untouched.
bool straightPointsOf(const GObj* obj, DPoint& p1, DPoint& p2) {
    if (obj->kind != kind::Straight && obj->kind != kind::Axis) {
        return false;
    }
    const StraightLine& line = straightData(const_cast<GObj*>(obj)).line;
    p1 = line.p1;
    p2 = line.p2;
    return true;
}

}  // namespace

void installTransformations() {
    transformSources().pointLocation = pointLocationOf;
    transformSources().straightPoints = straightPointsOf;
    // Relies on the ids from TranslateVector to Reflect being contiguous; the unit point lies
    // outside that range and is set separately.
    for (ConstraintId c = constraint::TranslateVector; c <= constraint::Reflect; ++c) {
        setConstraintCompute(c, computeTransformedImage);
    }
    setConstraintCompute(constraint::UnitPointInternalSquare, computeTransformedImage);
    installColourisedCopies();
}

}  // namespace trellion
