/*
 * Checks plane transformations from the bare arithmetic up to their stored form. The plain tests
 * give hand-set parameters to the math functions, whose count argument selects points (1), a
 * length (0) or a direction (-1). The fixture tests build sketch objects with geometry held in
 * FakeTransformSources, derive parameters from an image's parents, and run the math function of
 * its constraint's row. Others stream the extra construction data out and back, or send a drag
 * step through an image's inverse. The fakes must be installed before objects are made, because
 * installing empties the maps that the helpers fill.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/geometry/display_units.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_compute.h"
#include "model/transform/transform_extra.h"
#include "model_test_support.h"
#include "transform_test_support.h"

namespace trellion {
namespace {

using testing::FakeTransformSources;
using testing::SketchTest;

TEST(TransformMath, RotationUsesTheExactFormsAtQuarterAndHalfTurns) {
    struct Case {
        double sinA, cosA;
        DPoint expected;
    };
    // About (10, 20), the point (13, 24).
    const Case cases[] = {
        {1, 0, {6, 23}},
        {-1, 0, {14, 17}},
        {0, -1, {7, 16}},
        {0, 1, {13, 24}},
    };
    // The offset from the centre is (3, 4), and x' = 10 + 3 cos - 4 sin, y' = 20 + 3 sin + 4 cos.
    // With sine 1 and cosine 0 that gives (6, 23). The comparison is exact, so a rounding error at
    // these angles fails the test.
    for (const Case& c : cases) {
        TransformParams p;
        p.sinA = c.sinA;
        p.cosA = c.cosA;
        p.centreX = 10;
        p.centreY = 20;
        std::array<double, 2> xy{13, 24};
        rotatePoints(xy.data(), xy.data(), 1, &p);
        EXPECT_EQ(xy[0], c.expected.x) << c.sinA << "," << c.cosA;
        EXPECT_EQ(xy[1], c.expected.y) << c.sinA << "," << c.cosA;
    }
}

// A count of -1 marks the value as a direction in radians, so the centre plays no part and only
// the angle is turned and brought back into one turn.
TEST(TransformMath, DirectionsTurnAndStayInOneTurn) {
    TransformParams p;
    p.sinA = std::sin(1.0);
    p.cosA = std::cos(1.0);
    double theta = 3;
    rotatePoints(&theta, &theta, -1, &p);
    // 3 + 1 = 4 lies beyond pi, so one full turn comes off and leaves about -2.283.
    EXPECT_DOUBLE_EQ(theta, 4 - kTwoPi);

    p.sinA = 0;
    p.cosA = -1;
    theta = -kPi;  // -pi + pi = 0
    rotatePoints(&theta, &theta, -1, &p);
    EXPECT_EQ(theta, 0);

    // Reflection in the x axis turns a direction of 0.5 into -0.5.
    TransformParams m;
    // The four mirror numbers are two points of the mirror line, x before y. Setting the third to
    // 1 puts the second point at (1, 0), which with the first at the origin gives the x axis.
    m.mirror[2] = 1;
    theta = 0.5;
    reflectPoints(&theta, &theta, -1, &m);
    EXPECT_NEAR(theta, -0.5, 1e-12);
}

// One parameter set carries the numbers for each kind at once, so a math function that read
// another kind's fields would give a wrong point. A count of 0 marks the value as a length, which
// translation and reflection leave alone and dilation multiplies by the signed factor.
TEST(TransformMath, LengthsAndPointsUnderEachKind) {
    TransformParams p;
    p.dx = 3;
    p.dy = -4;
    p.factor = -2;
    p.centreX = 1;
    p.centreY = 1;
    p.mirror[0] = 0;
    p.mirror[1] = 0;
    p.mirror[2] = 1;
    p.mirror[3] = 1;  // the line y = x
    struct Case {
        TransformKind kind;
        std::array<double, 2> point;
        double length;
    };
    // The input point is (5, 2). Dilation by -2 about (1, 1) gives 1 - 2 * 4 = -7 and 1 - 2 * 1 =
    // -1, and the length 5 becomes -10. Callers that need a positive size must drop the sign
    // themselves.
    const Case cases[] = {
        {kTranslation, {8, -2}, 5},
        {kDilation, {-7, -1}, -10},  // the sign kept
        {kReflection, {2, 5}, 5},
        {kIdentity, {5, 2}, 5},
    };
    for (const Case& c : cases) {
        std::array<double, 2> xy{5, 2};
        double length = 5;
        transformMathOf(c.kind)(xy.data(), xy.data(), 1, &p);
        transformMathOf(c.kind)(&length, &length, 0, &p);
        EXPECT_EQ(xy, c.point) << c.kind;
        EXPECT_EQ(length, c.length) << c.kind;
    }
    // A kind number without a math function gives null, not a fallback to the identity.
    EXPECT_EQ(transformMathOf(5), nullptr);
}

// Fixture whose parents take their geometry from the fake sources. Angles are set to degrees and
// lengths to centimetres, so value(90) is a quarter turn and value(2) is two centimetres.
class TransformTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        FakeTransformSources::install();
        DisplayUnits units;
        units.angleUnit = kDegrees;
        units.lengthUnit = kCentimetres;
        setDisplayUnits(units);
    }
    // The location is recorded under the object's address after it is made. Parameter code asking
    // for this point finds it through the fake source, so no constraint has to be computed first.
    GObj* point(DPoint at, std::int32_t constraint = constraint::Free,
                std::initializer_list<GObj*> parents = {}) {
        GObj* obj = make(kind::Point, constraint, 0, parents);
        FakeTransformSources::points[obj] = at;
        return obj;
    }
    GObj* value(double v) {
        GObj* obj = make(kind::Measure, constraint::Free, 0);
        FakeTransformSources::values[obj] = v;
        return obj;
    }
    GObj* segment(DPoint a, DPoint b) {
        GObj* obj = make(kind::Straight, constraint::Segment, 0);
        FakeTransformSources::straights[obj] = {a, b};
        return obj;
    }
    // The image's parameters and where its math function takes `at`.
    bool imageOf(GObj* image, DPoint at, DPoint& out) {
        TransformParams p;
        int count = 0;
        listItems(image->parents, &count);
        // The parameter code takes a plain array of object pointers, so the list's entries are
        // copied into a vector that outlives the call.
        std::vector<GObj*> parents;
        for (GObj* parent : listPointers<GObj>(image->parents))
            parents.push_back(parent);
        // A refusal returns before `out` is written, so callers may read `out` only after a true
        // result.
        if (!computeTransformParams(parents.data(), image, p))
            return false;
        std::array<double, 2> xy{at.x, at.y};
        transformMathOf(imageTransformRow(image)->kind)(xy.data(), xy.data(), 1, &p);
        out = DPoint{xy[0], xy[1]};
        return true;
    }
};

// Screen y grows downwards, so a counter-clockwise quarter turn takes the point one unit right of
// the centre (100, 50) to one unit above it, (100, 49). Exact equality requires a sine of -1 and a
// cosine of 0, not the rounded results of converting 90 degrees to radians.
TEST_F(TransformTest, MeasuredQuarterTurnIsExactAndCounterClockwiseOnScreen) {
    GObj* pre = point({101, 50});
    GObj* image =
        make(kind::Point, constraint::RotateMeasureAngle, 0, {pre, point({100, 50}), value(90)});
    DPoint out;
    ASSERT_TRUE(imageOf(image, {101, 50}, out));
    EXPECT_EQ(out, (DPoint{100, 49}));
}

TEST_F(TransformTest, PolarTranslationByMeasuredDistanceAndAngleMovesUp) {
    GObj* pre = point({10, 10});
    // The angle parent stands before the distance parent, the reverse of the order in the
    // constraint's name. Swapping them would ask for 90 centimetres at 2 degrees.
    GObj* image = make(kind::Point, constraint::TranslateMeasureDistMeasureAngle, 0,
                       {pre, value(90), value(2)});
    DPoint out;
    ASSERT_TRUE(imageOf(image, {10, 10}, out));
    EXPECT_NEAR(out.x, 10, 1e-12);
    // Two centimetres are 2 / 2.54 inches, and at 100 units to the inch that is about 78.74.
    // Moving up subtracts it from y, giving about -68.74.
    EXPECT_NEAR(out.y, 10 - 2 * 100 / 2.54, 1e-9);
}

TEST_F(TransformTest, FactorsFromParentsAndTheirRefusals) {
    struct Case {
        KindId imageKind;
        ConstraintId constraint;
        int parameter;  // which parameter parents
        bool formed;
        double x;  // the image of (20, 0) about the centre (0, 0)
    };
    // A factor of 0 is accepted for a point, which lands on the centre, but refused for a
    // straight, whose two points would fall together. The ratio constraints are refused when the
    // length they divide by is 0 or, as with A and B 0.01 apart, too small.
    const Case cases[] = {
        {kind::Point, constraint::DilateMeasureFactor, 0, true, 0},
        {kind::Straight, constraint::DilateMeasureFactor, 0, false, 0},
        {kind::Point, constraint::Dilate3PtRatio, 1, false, 0},   // A, B 0.01 apart
        {kind::Point, constraint::Dilate3PtRatio, 2, true, 5},    // C a quarter along
        {kind::Point, constraint::Dilate2SegRatio, 3, true, 40},  // 6 over 3
        {kind::Point, constraint::Dilate2SegRatio, 4, false, 0},  // second segment of length 0
    };
    for (const Case& c : cases) {
        GObj* pre = point({20, 0});
        GObj* centre = point({0, 0});
        GObj* image = nullptr;
        switch (c.parameter) {
            case 0:
                image = make(c.imageKind, c.constraint, 0, {pre, centre, value(0)});
                break;
            case 1:
            case 2: {
                // With B at (8, 0) and C at (2, 7), C projects onto AB at 2 / 8 = 0.25, so x = 20
                // goes to 5. The height 7 shows that distance from the line does not count.
                const double bx = c.parameter == 1 ? 0.01 : 8;
                image = make(c.imageKind, c.constraint, 0,
                             {pre, centre, point({0, 0}), point({bx, 0}), point({2, 7})});
                break;
            }
            default: {
                // The first segment has length 6 and is divided by the second. A second length of
                // 3 gives the factor 2 and takes 20 to 40, while equal ends leave nothing to
                // divide by.
                const DPoint t = c.parameter == 3 ? DPoint{3, 0} : DPoint{0, 0};
                image = make(c.imageKind, c.constraint, 0,
                             {pre, centre, segment({0, 0}, {0, 6}), segment({0, 0}, t)});
                break;
            }
        }
        DPoint out;
        ASSERT_EQ(imageOf(image, {20, 0}, out), c.formed) << c.constraint << " " << c.parameter;
        if (c.formed) {
            EXPECT_DOUBLE_EQ(out.x, c.x) << c.constraint << " " << c.parameter;
        }
    }
}

// The source does answer here, but with infinity. The parameters must be refused on the value
// itself, before a sine or cosine of it can spread NaN into the image.
TEST_F(TransformTest, UnmeasurableValueLeavesNoParameters) {
    GObj* pre = point({20, 0});
    GObj* image =
        make(kind::Point, constraint::RotateMeasureAngle, 0, {pre, point({0, 0}), value(INFINITY)});
    DPoint out;
    EXPECT_FALSE(imageOf(image, {20, 0}, out));
}

// Builds a stored record of a fixed-distance row, then reads it back.
std::vector<std::uint8_t> writeExtra(const TransformRow& row, const TransformExtraFraming& framing,
                                     ListRef extra) {
    std::vector<std::uint8_t> bytes;
    ConstraintId type = constraint::Rotate;
    // The same streaming function serves both directions, and the transfer object decides whether
    // it writes or reads. A status of 0 means success.
    EXPECT_EQ(
        testing::writeRecordWith(
            5, bytes,
            [&](RecordTransfer& t) { return streamTransformExtra(t, framing, row, type, extra); }),
        0);
    return bytes;
}

// Returns the status of the read, so tests of damaged records can check the exact code. On success
// the caller owns the list left in `extra` and must free it.
std::int32_t readExtra(const std::vector<std::uint8_t>& bytes, const TransformRow& row,
                       const TransformExtraFraming& framing, ListRef& extra) {
    ConstraintId type = 0;
    return testing::readRecordWith(bytes, 5, [&](RecordTransfer& t) {
        return streamTransformExtra(t, framing, row, type, extra);
    });
}

TEST_F(TransformTest, ExtraDataRoundTripsInBothFormats) {
    const TransformRow& row = *transformRow(5);  // fixed distance, fixed angle
    ListRef extra = 0;
    ASSERT_EQ(newListWithCount(7, &extra, 7), 1);
    // Slots 0 to 3 hold the angle as sine, cosine, number and unit. Slots 4 to 6 hold the distance
    // as screen length, number and unit, so 200 agrees with 2 inches at 100 to the inch.
    const double values[] = {-1, 0, 90, kDegrees, 200, 2, kInches};
    for (int i = 0; i < 7; ++i)
        setTransformExtraValue(extra, i, values[i]);

    for (bool older : {false, true}) {
        TransformExtraFraming framing;
        framing.olderFormat = older;
        const std::vector<std::uint8_t> bytes = writeExtra(row, framing, extra);
        // The newer form takes a 4-byte head and seven 8-byte values, 4 + 56 = 60. The older form
        // stores the same seven slots in 28 bytes, so the values are compared with a tolerance.
        EXPECT_EQ(bytes.size(), older ? 28u : 60u);
        ListRef back = 0;
        ASSERT_EQ(readExtra(bytes, row, framing, back), 0) << older;
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(transformExtraValue(back, i), values[i], 1e-9) << older << " " << i;
        }
        EXPECT_TRUE(sameTransformExtra(row, extra, back));
        // Slot 5 is the distance number, changed from 2 to 3. One differing slot is enough to make
        // two sets of extra data unequal.
        setTransformExtraValue(back, 5, 3);
        EXPECT_FALSE(sameTransformExtra(row, extra, back));
        freeList(&back);
    }
    freeList(&extra);
}

TEST_F(TransformTest, EveryRowWithExtraDataRoundTrips) {
    for (int index = 0; index < kTransformRowCount; ++index) {
        const TransformRow& row = *transformRow(index);
        const TransformExtraLayout layout = transformExtraLayout(row);
        if (layout.slots == 0)
            continue;
        ListRef extra = 0;
        ASSERT_EQ(newListWithCount(layout.slots, &extra, layout.slots), 1);
        // Each slot gets a different number, so two slots exchanged on the way out or back would
        // show up.
        for (int i = 0; i < layout.slots; ++i)
            setTransformExtraValue(extra, i, 0.5 + i);
        // Unit slots cannot keep the filler numbers, because a stored unit is an index that is
        // checked on reading. They are overwritten with real units here and in the loop below.
        if (layout.angle >= 0)
            setTransformExtraValue(extra, layout.angle + 3, kRadians);
        // A row can have more than one distance. A negative entry means that the distance is
        // absent, and must be skipped before it is used as a slot number.
        for (int at : layout.distance) {
            if (at < 0)
                continue;
            setTransformExtraValue(extra, at, 3 * 100.0);  // three inches
            setTransformExtraValue(extra, at + 1, 3);
            setTransformExtraValue(extra, at + 2, kInches);
        }
        const std::vector<std::uint8_t> bytes = writeExtra(row, {}, extra);
        EXPECT_EQ(bytes.size(), 4u + 4u * static_cast<unsigned>(row.extraWords)) << index;
        ListRef back = 0;
        ASSERT_EQ(readExtra(bytes, row, {}, back), 0) << index;
        for (int i = 0; i < layout.slots; ++i) {
            EXPECT_EQ(transformExtraValue(back, i), transformExtraValue(extra, i))
                << index << " " << i;
        }
        freeList(&back);
        freeList(&extra);
    }
}

TEST_F(TransformTest, StoredUnitIndexAndFileCodesAreChecked) {
    const TransformRow& row = *transformRow(2);  // one fixed distance
    std::vector<std::uint8_t> bytes(28, 0);
    bytes[0] = 22;
    // The unit index sits at byte 12 of this record. 3 is refused with status 40 and no list is
    // left behind, while 1 further down is accepted.
    storeU32(bytes.data() + 12, 3);  // a unit past the table
    ListRef extra = 0;
    EXPECT_EQ(readExtra(bytes, row, {}, extra), 40);
    EXPECT_EQ(extra, 0u);
    storeU32(bytes.data() + 12, 1);
    EXPECT_EQ(readExtra(bytes, row, {}, extra), 0);
    freeList(&extra);

    TransformExtraFraming coded;
    // With a map in place, the record's leading code is translated before use. This map knows only
    // code 5, so 200 and 6 must both end in kUnknownFileCode.
    coded.fileCodeMap = [](std::int32_t code) {
        return code == 5 ? constraint::TranslateFixXMeasureY : kUnknownConstraint;
    };
    for (std::uint8_t code : {std::uint8_t{200}, std::uint8_t{6}}) {
        bytes[0] = code;
        EXPECT_EQ(readExtra(bytes, row, coded, extra), kUnknownFileCode) << int{code};
    }
    // Fifteen bytes end one short of the 4-byte unit index at 12 to 15, so a record cut inside a
    // field is refused like one with a bad index.
    bytes.resize(15);
    EXPECT_EQ(readExtra(bytes, row, {}, extra), 40);
}

// The image is the pre-image turned by 90 degrees, so (20, 0) appears at (0, -20). Dragging the
// image must move the pre-image by the inverse turn: the step (0, -5) becomes (5, 0) and the
// reference point returns to (20, 0). The step is rewritten in place.
TEST_F(TransformTest, DragOfAnImageRunsBackThroughTheInverse) {
    GObj* pre = point({20, 0});
    GObj* centre = point({0, 0});
    GObj* image = make(kind::Point, constraint::RotateMeasureAngle, 0, {pre, centre, value(90)});
    std::vector<GObj*> parents{pre, centre, listPointer<GObj>(image->parents, 2)};
    DragStep step;
    step.dx = 0;
    step.dy = -5;  // up the screen, in the image's frame
    step.reference = DPoint{0, -20};
    ASSERT_TRUE(applyTransformToGObj(0, step, image, parents.data()));
    EXPECT_NEAR(step.dx, 5, 1e-12);  // to the right in the pre-image's frame
    EXPECT_NEAR(step.dy, 0, 1e-12);
    EXPECT_NEAR(step.reference.x, 20, 1e-12);
    EXPECT_NEAR(step.reference.y, 0, 1e-12);

    // Without its measured angle the transformation has no parameters, so the drag is refused and
    // the image is marked undefined.
    FakeTransformSources::values.clear();
    EXPECT_FALSE(applyTransformToGObj(0, step, image, parents.data()));
    EXPECT_EQ(image->defined, 0);
}

}  // namespace
}  // namespace trellion
