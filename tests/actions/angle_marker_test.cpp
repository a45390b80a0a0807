// Angle markers: which angle each construction marks and how it is boxed,
// hit and stored, the kind's entries, clicking through the arcs, and the
// angle other objects read from a marker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_geometry.h"
#include "actions/markers/angle_marker_kind.h"
#include "compute/calculations/expression_object.h"
#include "core/math_constants.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_sources.h"
#include "model/update/propagation.h"
#include "motion_fixture.h"

namespace trellion::testing {
namespace {

namespace k = constraint;

// The common vertex of the test angles. It lies away from the origin, so a result that forgets to
// add the vertex shows up.
constexpr DPoint kVertex{100, 100};

// Sketch y grows downwards, so positive degrees turn clockwise on screen: 90 degrees gives (100,
// 150), straight below the vertex.
DPoint fromVertex(double degrees, double length = 50) {
    const double a = degrees * kRadiansPerDegree;
    return {kVertex.x + length * std::cos(a), kVertex.y + length * std::sin(a)};
}

// The radius and gap that point size 1 and line width 1 give in the kind's style test below. They
// are set by hand because the geometry functions take them as input.
AngleMarkerData sized() {
    AngleMarkerData data;
    data.innerRadius = 20;
    data.ringGap = 3.5;
    return data;
}

TEST(AngleMarkerGeometry, EachConstructionMarksItsAngle) {
    const DPoint east = fromVertex(0);
    const struct {
        const char* name;
        ConstraintId construction;
        DPoint first;
        DPoint second;
        double sweep;
        int right;
    } cases[] = {
        // The second ray a quarter turn clockwise on screen (down) from the first.
        {"simple right angle", k::AngleMarker_Simple, east, fromVertex(90), kPi / 2, 1},
        {"reflex of a right angle", k::AngleMarker_Reflex, east, fromVertex(90), kPi / 2 - kTwoPi, 0},
        {"counter-clockwise", k::AngleMarker_CCW, east, fromVertex(90), kPi / 2 - kTwoPi, 0},
        {"clockwise", k::AngleMarker_CW, east, fromVertex(90), kPi / 2, 1},
        {"simple, the other way round", k::AngleMarker_Simple, fromVertex(90), east, -kPi / 2, 1},
        {"almost right draws arcs", k::AngleMarker_Simple, east, fromVertex(89.9999),
         89.9999 * kRadiansPerDegree, 0},
        // Opposite rays: a half turn with the construction's sense.
        {"opposite, simple", k::AngleMarker_Simple, east, fromVertex(180), -kPi, 0},
        {"opposite, reflex", k::AngleMarker_Reflex, east, fromVertex(180), kPi, 0},
        {"opposite, counter-clockwise", k::AngleMarker_CCW, east, fromVertex(180), -kPi, 0},
        {"opposite, clockwise", k::AngleMarker_CW, east, fromVertex(180), kPi, 0},
        // Both points on one ray: only the reflex marker is a whole turn.
        {"same ray, simple", k::AngleMarker_Simple, east, fromVertex(0, 80), 0, 0},
        {"same ray, reflex", k::AngleMarker_Reflex, east, fromVertex(0, 80), kTwoPi, 0},
        {"same ray, counter-clockwise", k::AngleMarker_CCW, east, fromVertex(0, 80), 0, 0},
        {"same ray, clockwise", k::AngleMarker_CW, east, fromVertex(0, 80), 0, 0},
    };
    // The expected sweeps are signed, positive for clockwise on screen. The reflex of a quarter
    // turn is therefore pi/2 - 2 pi, three quarters of a turn the other way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AngleMarkerData data = sized();
        Rect16 box{};
        ASSERT_TRUE(layOutAngleMarker(data, c.construction, c.first, kVertex, c.second, box));
        EXPECT_NEAR(data.sweep, c.sweep, 1e-9);
        // The row at 89.9999 degrees is about 1.7e-6 radians short of a right angle and must give
        // 0, so the tolerance for the right-angle mark has to be tighter than that.
        EXPECT_EQ(data.isRightAngle, c.right);
        // The drawn sweep runs clockwise from start to end.
        EXPECT_LE(data.startPseudoAngle, data.endPseudoAngle);
    }
    // The collinear values are the system's constants to the bit.
    AngleMarkerData full = sized();
    // The whole circle of radius 20 about (100, 100) spans 80 to 120; the box's right and bottom
    // lie one past that, at 121.
    Rect16 box{};
    ASSERT_TRUE(layOutAngleMarker(full, k::AngleMarker_Reflex, east, kVertex, fromVertex(0, 80), box));
    // Compared exactly on purpose: this constant differs from 2 pi by about 1.4e-14, which the
    // 1e-9 tolerance in the loop above would let through.
    EXPECT_EQ(full.sweep, 6.2831853071796);
    EXPECT_TRUE(isFullTurnMarker(full));
    EXPECT_EQ(box, (Rect16{80, 80, 121, 121}));
}

// The first point lies on the vertex, so its ray has no direction. The odd starting values of the
// sweep and the box show that a refused layout writes neither of them.
TEST(AngleMarkerGeometry, ADegenerateAngleLeavesTheFieldsAsTheyWere) {
    AngleMarkerData data = sized();
    data.sweep = 1.25;
    Rect16 box{1, 2, 3, 4};
    EXPECT_FALSE(layOutAngleMarker(data, k::AngleMarker_Simple, kVertex, kVertex, fromVertex(30), box));
    EXPECT_EQ(data.sweep, 1.25);
    EXPECT_EQ(box, (Rect16{1, 2, 3, 4}));
}

TEST(AngleMarkerGeometry, TheBoxTakesWholeQuadrantsAndTheHitTheWholeSector) {
    // Pseudo-angles 0.5 and 1.5: both rays in the south-east quadrant.
    AngleMarkerData data = sized();
    // The rays run 40 across and 20 down, then 20 across and 40 down. The slope 20/40 gives 0.5,
    // and its mirror image in the diagonal gives 2 - 0.5 = 1.5.
    Rect16 box{};
    ASSERT_TRUE(layOutAngleMarker(data, k::AngleMarker_Simple, {140, 120}, kVertex, {120, 140}, box));
    EXPECT_DOUBLE_EQ(data.startPseudoAngle, 0.5);
    EXPECT_DOUBLE_EQ(data.endPseudoAngle, 1.5);
    EXPECT_EQ(box, (Rect16{100, 100, 121, 121}));
    // The distances decide beside the angle: (110, 110) is 14.1 from the vertex and within the
    // radius of 20, while (115, 115) is 21.2 away. (119, 101) is only 19.0 away, but its slope of
    // 1/19 falls short of the first ray's 0.5.
    const struct {
        DPoint point;
        bool hit;
    } probes[] = {
        {{110, 110}, true},   // inside the sector
        {kVertex, true},      // the vertex itself
        {{119, 101}, false},  // inside the circle, outside the angle
        {{115, 115}, false},  // on the bisector, beyond the radius
    };
    for (const auto& p : probes) {
        EXPECT_EQ(angleMarkerHit(data, p.point), p.hit) << p.point.x << "," << p.point.y;
    }
    // The first rectangle lies wholly inside the sector and touches neither the rays nor the arc,
    // so a test of the outline alone would miss it. The second is up and left of the vertex, on
    // the far side from the angle.
    EXPECT_TRUE(angleMarkerMeetsRectangle(data, Rect16{105, 105, 108, 108}));
    EXPECT_FALSE(angleMarkerMeetsRectangle(data, Rect16{60, 60, 90, 90}));
    // More arcs reach farther out: inner + (n - 1) x gap.
    data.arcCount = 3;
    // Three arcs leave two gaps: 20 + 2 * 3.5 = 27.
    EXPECT_DOUBLE_EQ(angleMarkerOuterRadius(data), 27);
}

TEST(AngleMarkerGeometry, TheLabelSitsOnTheBisector) {
    AngleMarkerData data = sized();
    Rect16 box{};
    // The points are given with the ray at 90 degrees first, so the sweep is negative; the
    // bisector must still fall inside the angle, down and to the right of the vertex.
    ASSERT_TRUE(layOutAngleMarker(data, k::AngleMarker_Simple, fromVertex(90), kVertex, fromVertex(0), box));
    data.arcCount = 2;
    Point16 at{};
    // The point is filled in although the result is false, so here the result does not tell
    // whether a point was found. On each axis 23.5 * 0.7071 = 16.6, which rounds to 117.
    EXPECT_FALSE(angleMarkerBisectorPoint(data, true, at));
    // Outer radius 23.5 at 45 degrees.
    EXPECT_EQ(at, (Point16{117, 117}));
    EXPECT_TRUE(angleMarkerBisectorPoint(data, false, at));
    // Seven units on each axis is about 10 along the bisector, half the inner radius. The second
    // arc plays no part: half of 23.5 would give 108.
    EXPECT_EQ(at, (Point16{107, 107}));
}

TEST(AngleMarkerGeometry, TheStoredElementIsTwelveBytes) {
    AngleMarkerData data;
    data.arcCount = 3;
    // Only bit 0 is stored, so 5 is written as 1 in the third byte. The arc count comes first, low
    // byte first.
    data.showArrow = 5;
    std::uint8_t bytes[kAngleMarkerElementSize];
    writeAngleMarkerElement(data, bytes);
    const std::uint8_t expected[] = {3, 0, 1, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    // The arc count 0xFFFF has to come back as 4, so it counts as too many and not as a negative
    // number. The row of 11 bytes is one short of an element and must be refused, although its
    // count and arrow could still be read.
    const struct {
        std::vector<std::uint8_t> bytes;
        int code;
        int arcs;
        int arrow;
    } reads[] = {
        {{4, 0, 1, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0}, kResultSuccess, 4, 1},
        // Only bit 0 of the arrow word counts.
        {{2, 0, 2, 0, 9, 9, 9, 9, 9, 9, 9, 9}, kResultSuccess, 2, 0},
        // No more arcs than the program makes; none draws nothing.
        {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0}, kResultSuccess, 4, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0}, kResultSuccess, 0, 0},
        {{4, 0, 1, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE}, kResultDocumentDamaged, 1, 0},
        {{}, kResultDocumentDamaged, 1, 0},
    };
    for (const auto& r : reads) {
        AngleMarkerData read;
        // Seven is a value that no row expects, so a field the reader leaves alone is noticed.
        // Damaged input must reset the fields to one arc and no arrow, not keep the old ones.
        read.arcCount = 7;
        read.showArrow = 7;
        // An exact-length copy, so a read past the end is caught.
        std::vector<std::uint8_t> copy(r.bytes);
        EXPECT_EQ(readAngleMarkerElement(read, copy.empty() ? nullptr : copy.data(), copy.size()),
                  r.code);
        EXPECT_EQ(read.arcCount, r.arcs);
        EXPECT_EQ(read.showArrow, r.arrow);
    }
}

class AngleMarkerKindTest : public MotionTest {
  protected:
    // The parents go in as first point, vertex, second point. The order matters: the vertex is
    // looked up at index 1 of the parent list.
    GObj* marker(ConstraintId construction, DPoint first, DPoint second) {
        GObj* a = freePointInSketch(first.x, first.y);
        GObj* v = freePointInSketch(kVertex.x, kVertex.y);
        GObj* b = freePointInSketch(second.x, second.y);
        return constructInSketch(construction, {a, v, b});
    }
};

TEST_F(AngleMarkerKindTest, SizeComesFromThePointStyleAndGapFromTheLineWeight) {
    GObj* m = marker(k::AngleMarker_Simple, fromVertex(0), fromVertex(60));
    ASSERT_TRUE(m->defined);
    EXPECT_EQ(getAngleMarkerVertex(m), listPointer<GObj>(m->parents, 1));
    const struct {
        std::int32_t pointSize;
        std::int32_t lineWidth;
        double inner;
        double gap;
    } styles[] = {{0, 0, 16, 2.5}, {1, 1, 20, 3.5}, {2, 2, 24, 6}, {3, 3, 30, 9}};
    for (const auto& s : styles) {
        // The style fields are written directly, so recomputeDependents has to run before the
        // marker's radius and gap follow them.
        m->pointSize = s.pointSize;
        m->lineWidth = s.lineWidth;
        recomputeDependents(m);
        EXPECT_EQ(angleMarkerData(m).innerRadius, s.inner);
        EXPECT_EQ(angleMarkerData(m).ringGap, s.gap);
    }
    const KindClass& kc = kindClass(kind::AngleMarker);
    EXPECT_EQ(kc.styleFlags(m), 0x5A);
    // Without arcs the flags lose the bit 0x08 and keep the others: 0x5A becomes 0x52.
    angleMarkerData(m).arcCount = 0;
    EXPECT_EQ(kc.styleFlags(m), 0x52);
    EXPECT_EQ(kc.defaultOpacity(m), 0.25f);
    EXPECT_EQ(kc.colourClass(m), 13);
    // The first parent is a plain point and no marker, so asking for its vertex gives null.
    EXPECT_EQ(getAngleMarkerVertex(listPointer<GObj>(m->parents, 0)), nullptr);
}

TEST_F(AngleMarkerKindTest, ItsLabelKeepsToTheBisector) {
    GObj* m = marker(k::AngleMarker_Simple, fromVertex(0), fromVertex(90));
    Point16 anchor{};
    kindClass(kind::AngleMarker).labelAnchor(m, 1, anchor);
    // A radius of 20 at 45 degrees is 14.1 on each axis, which puts the anchor at 114.
    EXPECT_EQ(anchor, (Point16{114, 114}));
    // Dropped far off, the label stays at the band's edge beside the anchor.
    dropLabelAt(m, Point16{400, 400});
    EXPECT_EQ(labelPoint(m), (Point16{122, 119}));
}

TEST_F(AngleMarkerKindTest, TheKindStreamsTwelveBytesAndRefusesTooLittleRoom) {
    GObj* m = marker(k::AngleMarker_CW, fromVertex(0), fromVertex(60));
    angleMarkerData(m).arcCount = 2;
    const KindClass& kc = kindClass(kind::AngleMarker);
    // A measuring transfer needs no output buffer: it only reports in length how many bytes a
    // write would take.
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    EXPECT_EQ(kc.streamData(measure, m), 0);
    EXPECT_EQ(measure.length, 12u);
    // One byte less than the element needs, the closest case that must be refused. The refusal is
    // reported as a loss, not as success.
    std::uint8_t room[11];
    RecordTransfer tooSmall;
    tooSmall.mode = TransferMode::Write;
    tooSmall.output = room;
    tooSmall.length = sizeof room;
    EXPECT_EQ(kc.streamData(tooSmall, m), kResultWrittenWithLoss);
}

// The count runs 1, 2, 3, 4 and back to 1, so clicking never reaches 0 arcs. A plain click also
// makes the new count the default, while the modifier 0x100 changes only the marker itself.
TEST_F(AngleMarkerKindTest, ClicksCycleTheArcsAndShiftKeepsTheDefault) {
    GObj* m = marker(k::AngleMarker_Simple, fromVertex(0), fromVertex(60));
    ASSERT_EQ(angleMarkerData(m).arcCount, 1);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        cycleAngleMarkerArcs(0, m);
        counts.push_back(angleMarkerData(m).arcCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 1}));
    // One is both the last count of the loop and the count before it, so this line alone does not
    // prove that clicks set the default; the 3 expected further down does.
    EXPECT_EQ(actionsState().defaultAngleMarkerArcs, 1);
    cycleAngleMarkerArcs(0x100, m);
    EXPECT_EQ(angleMarkerData(m).arcCount, 2);
    EXPECT_EQ(actionsState().defaultAngleMarkerArcs, 1);
    cycleAngleMarkerArcs(0, m);
    EXPECT_EQ(actionsState().defaultAngleMarkerArcs, 3);
    // New markers take the default.
    EXPECT_EQ(angleMarkerData(marker(k::AngleMarker_CW, fromVertex(0), fromVertex(60))).arcCount, 3);
}

// Writes in two passes: the first has no output and only returns the length, which sizes the
// string that the second pass fills.
std::u16string markup(const MfsNode* tree) {
    std::u16string out(writeMfsMarkup(tree, nullptr, nullptr), u'\0');
    writeMfsMarkup(tree, out.data(), nullptr);
    return out;
}

// A caption shows a marker by its name, or by its label, which an unnamed
// marker first derives from its construction.
TEST_F(AngleMarkerKindTest, CaptionsShowItsNameOrItsDerivedLabel) {
    GObj* m = marker(k::AngleMarker_Simple, fromVertex(0), fromVertex(60));
    const KindPartOps* ops = kindClass(kind::AngleMarker).partOps(m);
    ASSERT_NE(ops, nullptr);
    int count = 0;
    const PartRow* rows = ops->table(m, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(groupStringView(rows[0].group, rows[0].item), u"Name: ");
    EXPECT_EQ(groupStringView(rows[1].group, rows[1].item), u"Label: ");
    EXPECT_EQ(ops->canonical(m, rows[0].part), kPartName);
    EXPECT_EQ(ops->canonical(m, rows[1].part), kPartLabel);
    // The codes 10 and 11 map to themselves and others map onto them, so applying canonical a
    // second time changes nothing in these rows.
    const struct {
        std::int32_t part;
        std::int32_t canonical;
    } forms[] = {{1, 1}, {2, 10}, {10, 10}, {11, 11}, {12, 11}, {14, 11}};
    for (const auto& f : forms) {
        EXPECT_EQ(ops->canonical(m, f.part), f.canonical) << f.part;
    }
    PartOptions options;
    ops->options(m, kPartLabel, &options);
    EXPECT_TRUE(options.stripFontAndSize);
    EXPECT_FALSE(options.ownTree) << "the reference owns the copy it is given";

    // The label must not have been derived yet, or the test would prove nothing: asking for the
    // label part is what derives it, and the level is checked again after the call.
    ASSERT_LT(m->label.originLevel, label_origin::Derived);
    MfsNode* label = ops->text(m, kPartLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_GE(m->label.originLevel, label_origin::Derived);
    EXPECT_FALSE(getObjectLabel(m, label_origin::Derived).empty());
    ASSERT_NE(m->label.tree, nullptr);
    // The two trees are compared by their written markup, since a copy has nodes of its own.
    EXPECT_EQ(markup(label), markup(m->label.tree)) << "a copy of the label";
    // The caller frees each tree that text returns. The marker's own label tree has to survive
    // this, as it is read again below.
    freeMfsTree(label);
    MfsNode* name = ops->text(m, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_NE(markup(name), markup(m->label.tree)) << "the name, in the label's style";
    freeMfsTree(name);
}

TEST_F(AngleMarkerKindTest, OthersReadTheMarkedAngle) {
    GObj* m = marker(k::AngleMarker_CCW, fromVertex(0), fromVertex(90));
    double angle = 0;
    ASSERT_TRUE(transformSources().markerAngle(m, angle));
    // The counter-clockwise marker on a quarter turn sweeps three quarters the other way, so the
    // angle read is -270 degrees in radians. The measurement built on it below gives the same size
    // without the sign, 270.
    EXPECT_NEAR(angle, kPi / 2 - kTwoPi, 1e-12);
    GObj* measured = constructInSketch(k::MeasurementAngleMarker, {m});
    ASSERT_TRUE(measured->defined);
    double value = 0;
    ASSERT_TRUE(valueObjectValue(measured, &value));
    EXPECT_NEAR(value, 270, 1e-9);
    // A marker on a degenerate angle is undefined and gives no angle.
    GObj* flat = marker(k::AngleMarker_Simple, kVertex, fromVertex(90));
    EXPECT_FALSE(flat->defined);
    // The refusal must come through the result: angle still holds the value read from the first
    // marker.
    EXPECT_FALSE(transformSources().markerAngle(flat, angle));
}

}  // namespace
}  // namespace trellion::testing
