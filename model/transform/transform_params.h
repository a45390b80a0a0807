// The parameters of a translation, rotation, dilation or reflection, and the
// math function of each transformation kind. A math function maps count > 0
// points (x, y pairs; source and destination may be the same array), count 0
// one length, count < 0 one direction angle; its `params` is a
// TransformParams.
#pragma once

#include <cstdint>

#include "core/math_constants.h"
#include "model/kinds/transform_math.h"
#include "model/paths/path_types.h"

namespace trellion {

enum TransformKind : std::int32_t {
    kTranslation = 0,
    kRotation = 1,
    kDilation = 2,
    kReflection = 3,
    kIdentity = 4,
};

struct TransformParams {
    double dx = 0;  // sketch pixels, y downwards
    double dy = 0;
    double sinA = 0;  // screen orientation
    double cosA = 1;
    double factor = 1;
    double centreX = 0;
    double centreY = 0;
    // Two points of the mirror line: x1, y1, x2, y2.
    double mirror[4] = {0, 0, 0, 0};
};

void translatePoints(const double* source, double* destination, int count, const void* params);
void rotatePoints(const double* source, double* destination, int count, const void* params);
void dilatePoints(const double* source, double* destination, int count, const void* params);
void reflectPoints(const double* source, double* destination, int count, const void* params);
void copyPoints(const double* source, double* destination, int count, const void* params);

// The math function of a transformation kind; null for any other number.
TransformMath transformMathOf(std::int32_t kind);

// A direction brought back into (-pi, pi] by one turn at most.
double normaliseDirection(double theta);

}  // namespace trellion
