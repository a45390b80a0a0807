// A teacher's lesson figure of 131 objects, built in the current sketch as
// the tools build it, in a view of 1920 x 1080: a coordinate system with
// y = 2·sin(x) plotted and a point on the plot with its abscissa; a triangle
// ABC with its interior, medians and centroid, perpendicular bisectors,
// circumcentre and circumcircle, angle bisectors, incentre and incircle,
// altitudes and orthocentre, the Euler line and the nine-point circle, the
// three excircles, the tangents at the vertices, three angle marks and
// thirteen measurements with three calculations; a Simson line of a point on
// the circumcircle and the locus of 500 samples of a midpoint it drives; a
// Varignon quadrilateral with its areas; and the tangents from a point to a
// circle. Dragging A moves about two objects in three, lines across the
// whole view among them; the plot, the quadrilateral and the tangents stand
// still.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_settings.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace trellion::bench {

struct LessonFigure {
    GObj* a = nullptr;
    int objects = 0;
};

namespace lesson {

inline GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    return testing::buildInSketch(constraint, parents);
}

inline GObj* point(double x, double y) {
    return testing::freePointInSketch(x, y);
}

// A calculation of `tokens` over `parents` (references 0, 1, ... in order).
inline GObj* calculation(std::vector<ExprToken> tokens, std::initializer_list<GObj*> parents) {
    StagedExpression staged;
    staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    GObj* obj = createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, list);
    if (obj != nullptr) {
        recomputeGObj(obj, nullptr, false);
    }
    return obj;
}

inline ExprToken reference(int i) {
    return static_cast<ExprToken>(kClassReference | i);
}

// y = 2·sin(x) on a coordinate system fitted to the view, plotted with 300
// samples across it, and a point on the plot with its abscissa.
inline void plotOfTwoSine() {
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    // The function token opens its own parenthesis.
    ExprToken row[] = {2, kOpMultiply, functionToken(kFnSin), kTokenVariable, kTokenCloseParen};
    StagedExpression staged;
    staged.tokens = {kFormYOfX, 5, row};
    GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
    if (system == nullptr || function == nullptr) {
        return;
    }
    recomputeGObj(function, nullptr, false);
    SamplerSettings settings;
    settings.domainMin = -12.1;
    settings.domainMax = 12.2;
    settings.sampleCount = 300;
    ListRef parents = 0;
    listAppendPointer(&parents, function);
    listAppendPointer(&parents, system);
    std::int16_t status = 0;
    GObj* plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true,
                                     false, &status);
    if (plot == nullptr) {
        return;
    }
    recomputeGObj(plot, nullptr, false);
    make(constraint::MeasurementAbscissa, {make(constraint::PointOnPath, {plot}), system});
}

}  // namespace lesson

inline LessonFigure buildLessonFigure() {
    using namespace lesson;
    using namespace constraint;
    plotOfTwoSine();
    LessonFigure figure;
    GObj* a = point(260, 700);
    GObj* b = point(820, 760);
    GObj* c = point(470, 270);
    figure.a = a;
    GObj* ab = make(Segment, {a, b});
    GObj* bc = make(Segment, {b, c});
    GObj* ca = make(Segment, {c, a});
    GObj* interior = make(PolygonFromPoints, {a, b, c});
    setGObjOpacity(interior, 0.5f);
    // Medians and the centroid.
    GObj* midAB = make(Midpoint, {ab});
    GObj* midBC = make(Midpoint, {bc});
    GObj* midCA = make(Midpoint, {ca});
    GObj* medianA = make(Segment, {a, midBC});
    GObj* medianB = make(Segment, {b, midCA});
    make(Segment, {c, midAB});
    make(Intersection, {medianA, medianB});
    // Perpendicular bisectors, the circumcentre and the circumcircle.
    GObj* bisectAB = make(Perpendicular, {midAB, ab});
    GObj* bisectBC = make(Perpendicular, {midBC, bc});
    make(Perpendicular, {midCA, ca});
    GObj* o = make(Intersection, {bisectAB, bisectBC});
    GObj* circumcircle = make(CircleFromTwoPoints, {o, a});
    // Angle bisectors, the incentre and the incircle.
    GObj* bisectA = make(AngleBisector, {b, a, c});
    GObj* bisectB = make(AngleBisector, {c, b, a});
    GObj* bisectC = make(AngleBisector, {a, c, b});
    GObj* incentre = make(Intersection, {bisectA, bisectB});
    GObj* lineAB = make(Line, {a, b});
    GObj* lineBC = make(Line, {b, c});
    GObj* lineCA = make(Line, {c, a});
    GObj* touch = make(Intersection, {make(Perpendicular, {incentre, lineAB}), lineAB});
    GObj* incircle = make(CircleFromTwoPoints, {incentre, touch});
    // Altitudes, the orthocentre, the Euler line and the nine-point circle.
    GObj* altitudeA = make(Perpendicular, {a, lineBC});
    GObj* altitudeB = make(Perpendicular, {b, lineCA});
    make(Intersection, {altitudeA, lineBC});
    make(Intersection, {altitudeB, lineCA});
    make(Intersection, {make(Perpendicular, {c, lineAB}), lineAB});
    GObj* h = make(Intersection, {altitudeA, altitudeB});
    make(Line, {o, h});
    GObj* euler = make(Segment, {o, h});
    make(CircleFromTwoPoints, {make(Midpoint, {euler}), midAB});
    // The excircles: the outer bisectors, their crossings, the circles
    // touching the lines of the sides.
    GObj* outerA = make(Perpendicular, {a, bisectA});
    GObj* outerB = make(Perpendicular, {b, bisectB});
    GObj* outerC = make(Perpendicular, {c, bisectC});
    const auto excircle = [&](GObj* one, GObj* other, GObj* side) {
        GObj* centre = make(Intersection, {one, other});
        GObj* foot = make(Intersection, {make(Perpendicular, {centre, side}), side});
        make(CircleFromTwoPoints, {centre, foot});
    };
    excircle(outerB, outerC, lineBC);
    excircle(outerA, outerC, lineCA);
    excircle(outerA, outerB, lineAB);
    // The tangents to the circumcircle at the vertices.
    make(Perpendicular, {a, make(Segment, {o, a})});
    make(Perpendicular, {b, make(Segment, {o, b})});
    make(Perpendicular, {c, make(Segment, {o, c})});
    // The angle marks, translucent.
    for (GObj* marker : {make(AngleMarker_Simple, {b, a, c}), make(AngleMarker_Simple, {c, b, a}),
                         make(AngleMarker_Simple, {a, c, b})}) {
        setGObjOpacity(marker, 0.25f);
    }
    // The measurements and what is calculated from them.
    make(MeasurementLength, {ab});
    make(MeasurementLength, {bc});
    make(MeasurementLength, {ca});
    GObj* angleA = make(MeasurementAngle, {b, a, c});
    GObj* angleB = make(MeasurementAngle, {c, b, a});
    GObj* angleC = make(MeasurementAngle, {a, c, b});
    make(MeasurementArea, {interior});
    make(MeasurementPerimeter, {interior});
    GObj* outerRadius = make(MeasurementRadius, {circumcircle});
    GObj* innerRadius = make(MeasurementRadius, {incircle});
    make(MeasurementDistance, {o, h});
    make(MeasurementDistance, {o, incentre});
    make(MeasurementCircumference, {circumcircle});
    calculation({reference(0), kOpAdd, reference(1), kOpAdd, reference(2)}, {angleA, angleB, angleC});
    calculation({reference(0), kOpDivide, reference(1)}, {outerRadius, innerRadius});
    // A Simson line: the feet of the perpendiculars from a point on the
    // circumcircle to the sides' lines lie on one line; the midpoint of the
    // point and the orthocentre traces the nine-point circle.
    GObj* p = make(PointOnPath, {circumcircle});
    const auto foot = [&](GObj* side) { return make(Intersection, {make(Perpendicular, {p, side}), side}); };
    GObj* footBC = foot(lineBC);
    GObj* footCA = foot(lineCA);
    foot(lineAB);
    make(Line, {footBC, footCA});
    GObj* toH = make(Segment, {p, h});
    GObj* traced = make(Midpoint, {toH});
    GObj* locus = make(GeomLocus, {traced, circumcircle, p, toH, traced});
    setSamplerSampleCount(locus, 500);
    // A Varignon quadrilateral: the midpoints of a quadrilateral's sides.
    GObj* q[] = {point(1150, 150), point(1520, 110), point(1640, 430), point(1210, 460)};
    std::vector<GObj*> middles;
    for (int i = 0; i < 4; ++i) {
        middles.push_back(make(Midpoint, {make(Segment, {q[i], q[(i + 1) % 4]})}));
    }
    GObj* outer = make(PolygonFromPoints, {q[0], q[1], q[2], q[3]});
    GObj* inner = make(PolygonFromPoints, {middles[0], middles[1], middles[2], middles[3]});
    setGObjOpacity(outer, 0.5f);
    setGObjOpacity(inner, 0.5f);
    calculation({reference(0), kOpDivide, reference(1)},
                {make(MeasurementArea, {inner}), make(MeasurementArea, {outer})});
    // The tangents from a point to a circle, through the circle on the
    // segment from the point to the centre.
    GObj* centre = point(1330, 800);
    GObj* circle = make(CircleFromTwoPoints, {centre, point(1450, 800)});
    GObj* from = point(1720, 680);
    GObj* thales = make(CircleFromTwoPoints, {make(Midpoint, {make(Segment, {centre, from})}), from});
    GObj* first = make(CircleIntersection1, {circle, thales});
    GObj* second = make(CircleIntersection2, {circle, thales});
    make(Ray, {from, first});
    make(Ray, {from, second});
    make(MeasurementDistance, {from, first});
    make(MeasurementDistance, {from, second});
    make(MeasurementRadius, {circle});
    return figure;
}

}  // namespace trellion::bench
