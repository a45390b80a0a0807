/*
 * Works out the numbers behind a transformed image and carries a drag of the image back to its
 * pre-image. computeTransformParams looks up the row of the image's constraint, whose flags say
 * which parameters come from parents and which from the construction data. It reads the parents
 * first, then the stored values, and last derives what depends on both. applyTransformToGObj takes
 * the result and applies the inverse transformation to the drag step. A parameter that cannot be
 * read makes the whole computation fail.
 */
#include "model/transform/transform_compute.h"

#include <array>
#include <bit>
#include <cmath>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/display_units.h"
#include "model/geometry/points_and_lines.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// Walks the parameter parents in their order. A parent list shorter than the
// transformation needs (a damaged document) gives no parameter.
class ParentCursor {
  public:
    ParentCursor(GObj* const* parents, int count) : parents_(parents), count_(count) {}
    // Past the end it gives null, which the readers below turn into false.
    const GObj* next() { return position_ < count_ ? parents_[position_++] : nullptr; }

    // The parent is used up even when the read fails, so a failed read cannot be retried with the
    // same cursor; formParentValues gives up at once.
    bool point(DPoint& out) {
        auto reader = transformSources().pointLocation;
        const GObj* parent = next();
        return reader != nullptr && parent != nullptr && reader(parent, out);
    }
    bool value(double& out) {
        auto reader = transformSources().measuredValue;
        const GObj* parent = next();
        // NaN and infinity are refused here, so the sines, factors and distances formed from
        // measured values start from a finite number.
        return reader != nullptr && parent != nullptr && reader(parent, out) && std::isfinite(out);
    }
    bool straight(DPoint& p1, DPoint& p2) {
        auto reader = transformSources().straightPoints;
        const GObj* parent = next();
        return reader != nullptr && parent != nullptr && reader(parent, p1, p2);
    }
    bool marker(double& out) {
        auto reader = transformSources().markerAngle;
        const GObj* parent = next();
        return reader != nullptr && parent != nullptr && reader(parent, out);
    }

  private:
    GObj* const* parents_;
    int count_;
    int position_ = 1;  // after the pre-image
};

double lengthUnitFactor() {
    const DisplayUnits& units = displayUnits();
    const int unit = units.lengthUnit;
    // An unknown unit counts lengths as pixels.
    return unit >= 0 && unit < 3 ? units.pixelsPerUnit[static_cast<std::size_t>(unit)] : 1.0;
}

double angleFromMeasured(double value) {
    switch (displayUnits().angleUnit) {
        case kRadians:
            return value;
        case kDegrees:
        case kSignedDegrees:
            return value * kRadiansPerDegree;
        default:
            // An unknown angle unit gives no rotation.
            return 0;
    }
}

double squaredLength(DPoint a, DPoint b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

// A factor of 0 only makes sense for the image of a point.
bool factorUsable(double factor, const GObj* image) {
    return factor != 0 || image->kind == kind::Point;
}

// The order of the tests is the order of the parents, because each flag takes the next one, two or
// three from the cursor. With a centre point and a measured factor, parents[1] is the centre and
// parents[2] the factor. Moving a test would read the wrong parents. On false, out may be partly
// filled.
bool formParentValues(std::uint32_t flags, ParentCursor& cursor, const GObj* image,
                      TransformParams& out) {
    DPoint a;
    DPoint b;
    DPoint c;
    double v = 0;
    if (flags & kCentrePoint) {
        if (!cursor.point(a))
            return false;
        out.centreX = a.x;
        out.centreY = a.y;
    }
    if (flags & kMirrorStraight) {
        if (!cursor.straight(a, b))
            return false;
        out.mirror[0] = a.x;
        out.mirror[1] = a.y;
        out.mirror[2] = b.x;
        out.mirror[3] = b.y;
    }
    if (flags & kMeasuredAngle) {
        if (!cursor.value(v))
            return false;
        const double angle = angleFromMeasured(v);
        // Screen y grows downward, so the sine is negated to turn a positive measured angle
        // counterclockwise: 90 degrees gives sinA = -1 and cosA = 0, which takes (1, 0) to (0,
        // -1), upward on the screen.
        out.sinA = -std::sin(angle);
        out.cosA = std::cos(angle);
    }
    if (flags & kAngleMarker) {
        if (!cursor.marker(v))
            return false;
        // The marker's angle goes in without the sign change of the measured one, so a positive
        // value turns clockwise on the screen.
        out.sinA = std::sin(v);
        out.cosA = std::cos(v);
    }
    if (flags & kThreePointAngle) {
        if (!cursor.point(a) || !cursor.point(b) || !cursor.point(c))
            return false;
        // The projection delivers cosine and sine directly, without forming an angle; a result of
        // 0 fails the computation.
        if (projectPointOnLine(b, c, &out.cosA, nullptr, a, nullptr, &out.sinA, nullptr) == 0) {
            return false;
        }
    }
    if (flags & kMeasuredFactor) {
        if (!cursor.value(v) || !factorUsable(v, image))
            return false;
        out.factor = v;
    }
    if (flags & kThreePointRatio) {
        if (!cursor.point(a) || !cursor.point(b) || !cursor.point(c))
            return false;
        const double ab2 = squaredLength(a, b);
        if (ab2 < kDegenerateTolerance)
            return false;
        // The projection of c - a on b - a as a signed fraction of that length. With a = (0,0) and
        // b = (4,0), c = (2,0) gives 8/16 = 0.5 and c = (-4,0) gives -1, an image on the other
        // side of the centre.
        v = ((b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y)) / ab2;
        if (!factorUsable(v, image))
            return false;
        out.factor = v;
    }
    if (flags & kSegmentRatio) {
        DPoint s1;
        DPoint s2;
        if (!cursor.straight(s1, s2) || !cursor.straight(a, b))
            return false;
        const double t2 = squaredLength(a, b);
        if (t2 == 0)
            return false;
        // First length over second, so the order of the two parents matters: lengths 6 and 3 give
        // sqrt(36/9) = 2. The root is taken once, after the division.
        v = std::sqrt(squaredLength(s1, s2) / t2);
        if (!factorUsable(v, image))
            return false;
        out.factor = v;
    }
    const bool polar = (flags & kPolar) != 0;
    if (flags & kMeasuredDx) {
        if (!cursor.value(v))
            return false;
        out.dx = v * lengthUnitFactor();
    }
    if (flags & kMeasuredDy) {
        if (!cursor.value(v))
            return false;
        // Outside the polar form a positive measured distance points up, against screen y, hence
        // the minus.
        out.dy = v * lengthUnitFactor() * (polar ? 1 : -1);
    }
    if (flags & kVectorPoints) {
        if (!cursor.point(a) || !cursor.point(b))
            return false;
        // Both points are already in the coordinates of the image, so neither the unit factor nor
        // a sign change applies.
        out.dx = b.x - a.x;
        out.dy = b.y - a.y;
    }
    return true;
}

// Runs after the parent values and writes only the fields the row's layout stores; a negative
// place means that the field is absent. An angle is kept as its sine with the cosine in the next
// place.
void formStoredValues(const TransformRow& row, const GObj* image, TransformParams& out) {
    const TransformExtraLayout layout = transformExtraLayout(row);
    const ListRef extra = image->constructionData;
    const bool polar = (row.flags & kPolar) != 0;
    if (layout.angle >= 0) {
        out.sinA = transformExtraValue(extra, layout.angle);
        out.cosA = transformExtraValue(extra, layout.angle + 1);
    }
    if (layout.factor >= 0) {
        out.factor = transformExtraValue(extra, layout.factor);
    }
    int d = 0;
    if (row.flags & kStoredDx) {
        // The places are filled in order: with both distances stored, dy uses the second place,
        // and with dy alone, the first.
        out.dx = transformExtraValue(extra, layout.distance[d++]);
    }
    if (row.flags & kStoredDy) {
        const double pixels = transformExtraValue(extra, layout.distance[d]);
        out.dy = polar ? pixels : -pixels;
    }
}

}  // namespace

// The pre-image is counted too, so an image without parameter parents has 1.
int transformParentCount(const GObj* image) {
    int count = 0;
    listItems(image->parents, &count);
    return count;
}

const TransformRow* imageTransformRow(const GObj* image) {
    const Constraint* record = constraintRecord(image->constraint);
    return record != nullptr ? transformRow(record->transformationLayout) : nullptr;
}

bool computeTransformParams(GObj* const* parents, const GObj* image, TransformParams& out) {
    const TransformRow* row = imageTransformRow(image);
    const int count = transformParentCount(image);
    if (row == nullptr || count < 1) {
        return false;
    }
    // Clears what an earlier image left in out, since only the fields named by the flags are
    // written below. Before this point a failure leaves out untouched.
    out = TransformParams{};
    ParentCursor cursor(parents, count);
    if (!formParentValues(row->flags, cursor, image, out)) {
        return false;
    }
    formStoredValues(*row, image, out);
    if (row->flags & kPolar) {
        // In the polar form dx holds the distance until here, so it is saved before both
        // components are written. A distance of 10 with sinA = -1 and cosA = 0 gives dx = 0 and dy
        // = -10. Angle and distance may come from parents or from storage, so this has to follow
        // both.
        const double distance = out.dx;
        out.dy = distance * out.sinA;
        out.dx = distance * out.cosA;
    }
    if (row->flags & kUnitPointSquare) {
        const GObj* preImage = parents[0];
        DPoint origin;
        auto reader = transformSources().pointLocation;
        // The centre is the first parent of the pre-image, not a parent of the image itself.
        const GObj* originPoint = listPointer<GObj>(preImage->parents, 0);
        if (reader == nullptr || originPoint == nullptr || !reader(originPoint, origin)) {
            return false;
        }
        out.centreX = origin.x;
        out.centreY = origin.y;
        // A quarter turn onto the other axis: up from a horizontal unit
        // point, right from a vertical one (screen y grows downward).
        out.cosA = 0;
        out.sinA = preImage->constraint == constraint::HorizontalUnitPoint ? -1 : 1;
    }
    return true;
}

namespace {

// Both differences are taken before p is overwritten. Passing -sinA with the same cosine turns the
// point back.
void rotateAbout(DPoint& p, DPoint centre, double cosA, double sinA) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    p = DPoint{centre.x + dx * cosA - dy * sinA, centre.y + dy * cosA + dx * sinA};
}

// The offset moves the mirror, not the point. With the mirror's own first point as offset the line
// passes through the origin, which is what a displacement needs: for a mirror from (5,0) to
// (5,10), the step (3,2) becomes (-3,2), wherever the mirror stands.
DPoint reflectIn(DPoint p, const double mirror[4], double offsetX, double offsetY) {
    TransformParams line;
    line.mirror[0] = mirror[0] - offsetX;
    line.mirror[1] = mirror[1] - offsetY;
    line.mirror[2] = mirror[2] - offsetX;
    line.mirror[3] = mirror[3] - offsetY;
    std::array<double, 2> xy{p.x, p.y};
    reflectPoints(xy.data(), xy.data(), 1, &line);
    return DPoint{xy[0], xy[1]};
}

}  // namespace

// Mode 0 converts the displacement and the reference point, modes 1 and 2 the reference point
// without the displacement, and other modes leave the step as it is. When the parameters cannot be
// formed, the image becomes undefined and the step stays unchanged.
bool applyTransformToGObj(int mode, DragStep& step, GObj* image, GObj* const* parents) {
    TransformParams p;
    const TransformRow* row = imageTransformRow(image);
    if (row == nullptr || !computeTransformParams(parents, image, p)) {
        image->defined = 0;
        return false;
    }
    if (mode < 0 || mode > 2) {
        return true;
    }
    // A factor of 0, possible for the image of a point, has no inverse, so the step then passes on
    // unscaled. With a factor of 2, moving the image by 10 moves the pre-image by 5.
    const double inverse = p.factor != 0 ? 1 / p.factor : 1;
    if (mode == 0) {
        DPoint d{step.dx, step.dy};
        switch (row->kind) {
            case kRotation:
                rotateAbout(d, DPoint{}, p.cosA, -p.sinA);
                break;
            case kDilation:
                d = DPoint{d.x * inverse, d.y * inverse};
                break;
            case kReflection:
                d = reflectIn(d, p.mirror, p.mirror[0], p.mirror[1]);
                break;
            // A translation leaves a displacement as it is; only the reference point below has to
            // move.
            default:
                break;
        }
        step.dx = d.x;
        step.dy = d.y;
    }
    DPoint& r = step.reference;
    switch (row->kind) {
        case kTranslation:
            r = DPoint{r.x - p.dx, r.y - p.dy};
            break;
        case kRotation:
            rotateAbout(r, DPoint{p.centreX, p.centreY}, p.cosA, -p.sinA);
            break;
        case kDilation:
            // The distance from the centre is scaled, not the coordinate: centre 10, factor 2 and
            // reference 30 give 10 + 20 x 0.5 = 20.
            r = DPoint{p.centreX + (r.x - p.centreX) * inverse,
                       p.centreY + (r.y - p.centreY) * inverse};
            break;
        case kReflection:
            // A mirror reverses the sense of turning, so the sine of the step changes sign while
            // its cosine holds.
            step.sinA = -step.sinA;
            r = reflectIn(r, p.mirror, 0, 0);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace trellion
