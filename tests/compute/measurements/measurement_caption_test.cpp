// The captions of measurements read as plain text: the template of the row
// and its parents' names, the name modes, "undefined" without units,
// rebuilding when the sketch's units change, and what a compute leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_caption.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/labels/object_text_styles.h"
#include "model/creation/create_gobj.h"
#include "model/kinds/kind_data.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Labels points, builds measurements on them and compares the captions as plain text. Labels are
// set before the measurement is built, because its caption takes the parents' names; construction
// already leaves a readable text. After that a test changes a location, a unit or the visibility,
// recomputes, and reads again. The unit and precision preferences are shared by the sketch's
// objects, so a unit change goes through units(), which also refreshes what is displayed, and
// still needs a recompute to reach a caption.
class MeasurementCaptionTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        units(0, 1);
        sketchPrefs()->precision = {2, 2, 2};
    }
    void units(int angle, int length) {
        sketchPrefs()->angleUnit = angle;
        sketchPrefs()->lengthUnit = length;
        refreshDisplayUnits();
    }
    // EXPECT is used here because gtest's ASSERT macros return without a value and so can't stand
    // in a function that returns a pointer.
    static GObj* labelled(double x, double y, std::u16string_view label) {
        GObj* p = freePointInSketch(x, y);
        EXPECT_EQ(setUserLabel(p, label, false), 0);
        return p;
    }
    static GObj* build(ConstraintId construction, std::initializer_list<GObj*> parents) {
        return constructInSketch(construction, parents);
    }
    static std::string shown(const GObj* obj) { return plainTextOf(measureData(obj).caption); }
    static void move(GObj* point, DPoint to) {
        pointData(point).location = to;
        recomputeDependents(point);
    }
};

TEST_F(MeasurementCaptionTest, TemplatesNameTheParents) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* c = labelled(0, -100, u"C");
    GObj* long1 = labelled(0, 50, u"Pa");
    GObj* long2 = labelled(50, 50, u"Qb");
    GObj* circle = build(constraint::CircleFromTwoPoints, {a, b});
    ASSERT_EQ(setUserLabel(circle, u"c1", false), 0);
    // Names of one letter are joined directly, AB, while longer ones get a bar between them,
    // Pa|Qb. With 100 pixels to 2.54 cm, the circle about A gives 2π·2.54 = 15.96 and π·2.54² =
    // 20.27. The ratio reads 0.00 although AC and AB are equally long: C lies at a right angle to
    // AB, so it makes no way along it.
    const struct {
        GObj* measurement;
        const char* text;
    } cases[] = {
        {build(constraint::MeasurementDistance, {a, b}), "AB = 2.54 cm"},
        {build(constraint::MeasurementDistance, {long1, long2}), "Pa|Qb = 1.27 cm"},
        {build(constraint::MeasurementDistanceAlt, {a, b}), "Distance A to B = 2.54 cm"},
        {build(constraint::MeasurementCircumference, {circle}), "Circumference c1 = 15.96 cm"},
        {build(constraint::MeasurementRadius, {circle}), "Radius c1 = 2.54 cm"},
        {build(constraint::MeasurementArea, {circle}), "Area c1 = 20.27 (cm^2)"},
        {build(constraint::MeasurementRatio, {a, b, c}), "(AC/AB) = 0.00"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(shown(item.measurement), item.text);
    }
}

TEST_F(MeasurementCaptionTest, AnglesTakeTheMeasurementPrefix) {
    GObj* a = labelled(100, 0, u"A");
    GObj* b = labelled(0, 0, u"B");
    GObj* c = labelled(0, -100, u"C");
    // Degrees are chosen before the angle is built, so the first caption already carries the
    // degree sign.
    units(1, 1);
    GObj* angle = build(constraint::MeasurementAngle, {a, b, c});
    const std::string text = shown(angle);
    // The text is checked in two pieces, the leading m and the end from ABC on, leaving open how
    // the angle symbol between them is written as plain text.
    EXPECT_EQ(text.substr(0, 1), "m");
    EXPECT_NE(text.find("ABC = 90.00\xC2\xB0"), std::string::npos) << text;
}

// "m " stands before a derived name (a segment named by its ends), not
// before a label of the object's own.
TEST_F(MeasurementCaptionTest, LengthsTakeThePrefixBeforeDerivedNamesOnly) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* c = labelled(0, 100, u"C");
    GObj* derived = build(constraint::Segment, {a, b});
    // Both segments are 100 pixels long, so the two captions can differ only in how the segment is
    // named.
    GObj* named = build(constraint::Segment, {a, c});
    ASSERT_EQ(setUserLabel(named, u"j", false), 0);
    GObj* first = build(constraint::MeasurementLength, {derived});
    GObj* second = build(constraint::MeasurementLength, {named});
    EXPECT_EQ(shown(first), "m AB = 2.54 cm");
    EXPECT_EQ(shown(second), "j = 2.54 cm");
}

TEST_F(MeasurementCaptionTest, NameModesAndUndefinedValues) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* distance = build(constraint::MeasurementDistance, {a, b});
    // The label is there in all three modes, but it is shown only in the last; the template mode
    // keeps naming the distance by its ends.
    ASSERT_EQ(setUserLabel(distance, u"d", false), 0);
    const struct {
        ValueNameMode mode;
        const char* text;
    } modes[] = {
        {kNameFromTemplate, "AB = 2.54 cm"},
        {kNoName, "2.54 cm"},
        {kCurrentLabel, "d = 2.54 cm"},
    };
    for (const auto& m : modes) {
        // No recompute follows: setValueNameMode brings the caption up to date itself, unlike a
        // direct write to nameMode.
        setValueNameMode(distance, m.mode);
        EXPECT_EQ(shown(distance), m.text) << m.mode;
    }
    // An angle whose arm has no length reads "undefined", without units.
    GObj* onA = labelled(0, 0, u"O");
    GObj* angle = build(constraint::MeasurementAngle, {onA, a, b});
    EXPECT_EQ(measureData(angle).valueDefined, 0);
    EXPECT_NE(shown(angle).find("OAB = undefined"), std::string::npos) << shown(angle);
    EXPECT_EQ(shown(angle).find("radians"), std::string::npos);
    // The arm from A now points to (100, -50) and the other to (100, 0). The angle between them is
    // atan(0.5) = 0.46, negative because radians keep the sign of a clockwise turn.
    move(onA, {100, -50});  // clockwise on the screen
    EXPECT_NE(shown(angle).find("OAB = \xE2\x80\x93" "0.46 radians"), std::string::npos)
        << shown(angle);
}

// A measurement without parents, as a document may hold one, has no
// expression for the calculation template to name: its value stands unnamed.
TEST_F(MeasurementCaptionTest, AFreeMeasurementIsNotNamedByAnExpression) {
    // The head is filled in by hand because the construction helper starts from parents, and this
    // object has none.
    GObjHead head;
    head.constraint = constraint::Free;
    head.kind = kind::Measure;
    head.genus = genus::ScalarMeasure;
    GObj* free = createGObj({.templ = &head, .insert = true});
    ASSERT_NE(free, nullptr);
    // With nothing to measure, the value and its defined flag are set directly, and the recompute
    // below only has to turn them into text.
    measureData(free).value = 3;
    measureData(free).valueDefined = 1;
    recomputeGObj(free, nullptr, false);
    // An empty name doesn't remove the equals sign, hence the leading space.
    EXPECT_EQ(shown(free), " = 3.00");
    ASSERT_EQ(setUserLabel(free, u"v", false), 0);
    setValueNameMode(free, kCurrentLabel);
    EXPECT_EQ(shown(free), "v = 3.00");
}

TEST_F(MeasurementCaptionTest, SwitchingUnitsRebuildsAndRescales) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* circle = build(constraint::CircleFromTwoPoints, {a, b});
    GObj* distance = build(constraint::MeasurementDistance, {a, b});
    GObj* area = build(constraint::MeasurementArea, {circle});
    const MfsNode* before = measureData(distance).caption;
    // Moving a parent rewrites the value in place.
    move(b, {200, 0});
    EXPECT_EQ(measureData(distance).caption, before);
    EXPECT_EQ(shown(distance), "AB = 5.08 cm");
    units(0, 2);
    // A is a parent of both the circle and the distance, so recomputing its dependents also
    // reaches the area behind the circle.
    recomputeDependents(a);
    EXPECT_NE(measureData(distance).caption, before);
    EXPECT_EQ(shown(distance), "AB = 2.00 in.");
    // The radius is 200 pixels or 2 inches, so the area is 4π. EXPECT_DOUBLE_EQ allows four units
    // in the last place and this 14-digit π is further than that from the full one, so the area
    // has to be computed with the same digits.
    EXPECT_DOUBLE_EQ(measureData(area).value, 3.1415926535898 * 4);
    EXPECT_NE(shown(area).find("in^2"), std::string::npos) << shown(area);
}

TEST_F(MeasurementCaptionTest, QuarterPiInRadiansIsAFractionOfPi) {
    GObj* a = labelled(100, 0, u"A");
    GObj* b = labelled(0, 0, u"B");
    GObj* c = labelled(100, -100, u"C");
    // C is as far above B as it is to the right, which makes the angle 45° or π/4 in the fixture's
    // radians.
    GObj* angle = build(constraint::MeasurementAngle, {a, b, c});
    EXPECT_EQ(measureData(angle).piFractionShown, 1);
    EXPECT_NE(shown(angle).find("\xCF\x80"), std::string::npos) << shown(angle);  // π
    // In degrees the fraction must go, so the flag has to be cleared by the recompute, not merely
    // left from the last text.
    units(1, 1);
    recomputeGObj(angle, nullptr, false);
    EXPECT_EQ(measureData(angle).piFractionShown, 0);
    EXPECT_NE(shown(angle).find("45.00\xC2\xB0"), std::string::npos) << shown(angle);
}

TEST_F(MeasurementCaptionTest, AHiddenMeasurementNobodyNeedsOnlyGoesStale) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* distance = build(constraint::MeasurementDistance, {a, b});
    // The string is copied, not the node, because the caption may be rewritten in place.
    const std::string before = shown(distance);
    distance->hidden = kHiddenByUser;
    move(b, {200, 0});
    // The value is kept current even while hidden, since other objects may read it; only the text
    // lags, and bit 0 of stale records that.
    EXPECT_DOUBLE_EQ(measureData(distance).value, 5.08);
    EXPECT_EQ(shown(distance), before);
    EXPECT_EQ(measureData(distance).stale & 1, 1);
    // Shown again, it computes its text.
    distance->hidden = kShown;
    // Changing the hidden field alone doesn't refresh the text; the recompute does, and clears the
    // bit.
    recomputeGObj(distance, nullptr, false);
    EXPECT_EQ(shown(distance), "AB = 5.08 cm");
    EXPECT_EQ(measureData(distance).stale & 1, 0);
}

TEST_F(MeasurementCaptionTest, BoldChangesTheCaptionAndTheColour) {
    GObj* a = labelled(0, 0, u"A");
    GObj* b = labelled(100, 0, u"B");
    GObj* distance = build(constraint::MeasurementDistance, {a, b});
    MfsTextStyle bold{};
    bold.bold = 2;
    // Each channel is given as its value plus one: 256 gives red 255, and 1 gives green and blue
    // 0.
    bold.red = 0xFF + 1;
    bold.green = 1;
    bold.blue = 1;
    applyTextStyleToGObj(0, distance, bold);
    EXPECT_EQ(measureData(distance).captionStyle.bold, 2);
    // Red sits in the lowest byte, and the mask leaves the top byte out of the comparison.
    EXPECT_EQ(distance->color & 0xFFFFFF, 0x0000FFu);
    GObj* point = labelled(0, 50, u"P");
    const std::uint32_t pointColour = point->color;
    applyTextStyleToGObj(0, point, bold);
    // For a point the style goes to its label and the point keeps its own colour, whereas a
    // measurement is its text and takes the colour itself.
    EXPECT_EQ(point->labelStyle.bold, 2);
    EXPECT_EQ(point->color, pointColour);
}

}  // namespace
}  // namespace trellion::testing
