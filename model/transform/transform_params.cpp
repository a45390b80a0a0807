/*
 * Applies a translation, rotation, dilation, reflection or plain copy to coordinates held as
 * doubles. transformMathOf turns a kind into one of five functions with a common signature, which
 * receive their TransformParams behind an unchecked void pointer. The sign of count decides what
 * the doubles mean, so points, a length and a direction all go through the same function; a length
 * or direction is a single double. Rotated and reflected directions finish in normaliseDirection.
 */
#include "model/transform/transform_params.h"

#include <cmath>

#include "model/objects/dpoint.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {

namespace {

const TransformParams& paramsOf(const void* params) {
    return *static_cast<const TransformParams*>(params);
}

void copyValues(const double* source, double* destination, int count) {
    const int n = count > 0 ? 2 * count : 1;
    for (int i = 0; i < n; ++i) {
        destination[i] = source[i];
    }
}

}  // namespace

double normaliseDirection(double theta) {
    if (theta > kPi) {
        return theta - kTwoPi;
    }
    // The range is open at -pi, so -pi becomes pi and a leftward direction has one value. An input
    // more than one turn out stays out of range.
    if (theta <= -kPi) {
        return theta + kTwoPi;
    }
    return theta;
}

void translatePoints(const double* source, double* destination, int count, const void* params) {
    const TransformParams& p = paramsOf(params);
    if (count <= 0) {
        destination[0] = source[0];
        return;
    }
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = source[2 * i] + p.dx;
        destination[2 * i + 1] = source[2 * i + 1] + p.dy;
    }
}

void rotatePoints(const double* source, double* destination, int count, const void* params) {
    const TransformParams& p = paramsOf(params);
    if (count == 0) {
        destination[0] = source[0];
        return;
    }
    if (count < 0) {
        double theta = source[0];
        // Exact quarter, half and whole turns are handled first, which keeps division by a zero
        // cosine out of the last branch. There a negative cosine needs a half turn more: sine
        // 0.866 with cosine -0.5 gives -1.047 + 3.142 = 2.094, or 120 degrees.
        if (p.cosA == 1) {
        } else if (p.sinA == 1) {
            theta += kHalfPi;
        } else if (p.sinA == -1) {
            theta -= kHalfPi;
        } else if (p.cosA == -1) {
            theta += kPi;
        } else {
            theta += std::atan(p.sinA / p.cosA);
            if (p.cosA < 0) {
                theta += kPi;
            }
        }
        destination[0] = normaliseDirection(theta);
        return;
    }
    if (p.cosA == 1) {
        copyValues(source, destination, count);
        return;
    }
    const double cx = p.centreX;
    const double cy = p.centreY;
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read before either is written, because source and destination may
        // be the same array.
        const double x = source[2 * i];
        const double y = source[2 * i + 1];
        const double dx = x - cx;
        const double dy = y - cy;
        double nx;
        double ny;
        // A quarter turn takes (15, 10) about (10, 10) to (10, 15), with no rounding from a
        // product.
        if (p.sinA == 1) {
            nx = cx - dy;
            ny = cy + dx;
        } else if (p.sinA == -1) {
            nx = cx + dy;
            ny = cy - dx;
        } else if (p.cosA == -1) {
            nx = 2 * cx - x;
            ny = 2 * cy - y;
        } else {
            nx = cx + dx * p.cosA - dy * p.sinA;
            ny = cy + dy * p.cosA + dx * p.sinA;
        }
        destination[2 * i] = nx;
        destination[2 * i + 1] = ny;
    }
}

void dilatePoints(const double* source, double* destination, int count, const void* params) {
    const TransformParams& p = paramsOf(params);
    if (count == 0) {
        destination[0] = source[0] * p.factor;
        return;
    }
    if (count < 0) {
        destination[0] = source[0];
        return;
    }
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = p.centreX + p.factor * (source[2 * i] - p.centreX);
        destination[2 * i + 1] = p.centreY + p.factor * (source[2 * i + 1] - p.centreY);
    }
}

void reflectPoints(const double* source, double* destination, int count, const void* params) {
    const TransformParams& p = paramsOf(params);
    const DPoint a{p.mirror[0], p.mirror[1]};
    const double mx = p.mirror[2] - a.x;
    const double my = p.mirror[3] - a.y;
    if (count == 0) {
        destination[0] = source[0];
        return;
    }
    if (count < 0) {
        // The signed angle from the direction to the mirror, measured at the
        // point 100 pixels along the direction.
        const double theta = source[0];
        const DPoint along{a.x + 100 * std::cos(theta), a.y + 100 * std::sin(theta)};
        double delta = 0;
        projectPointOnLine(a, DPoint{p.mirror[2], p.mirror[3]}, nullptr, nullptr, along, &delta,
                           nullptr, nullptr);
        // Turning by delta reaches the mirror and twice that goes as far beyond: direction 0
        // against a mirror at 45 degrees ends at 90.
        destination[0] = normaliseDirection(theta + 2 * delta);
        return;
    }
    const double length2 = mx * mx + my * my;
    for (int i = 0; i < count; ++i) {
        const double x = source[2 * i];
        const double y = source[2 * i + 1];
        // The foot of the perpendicular as a fraction of the way between the mirror points, which
        // must differ or length2 is zero. For the mirror (0, 0) to (10, 0) and the point (3, 4), s
        // is 0.3, the foot (3, 0) and the image (3, -4).
        const double s = (mx * (x - a.x) + my * (y - a.y)) / length2;
        destination[2 * i] = 2 * (a.x + s * mx) - x;
        destination[2 * i + 1] = 2 * (a.y + s * my) - y;
    }
}

void copyPoints(const double* source, double* destination, int count, const void*) {
    copyValues(source, destination, count);
}

TransformMath transformMathOf(std::int32_t kind) {
    switch (kind) {
        case kTranslation:
            return translatePoints;
        case kRotation:
            return rotatePoints;
        case kDilation:
            return dilatePoints;
        case kReflection:
            return reflectPoints;
        case kIdentity:
            return copyPoints;
        default:
            return nullptr;
    }
}

}  // namespace trellion
