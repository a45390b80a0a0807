// The displayed text of calculations and parameters: built on the first
// compute, its value rewritten in place, "undefined" without its units, and
// built again when the sketch's units change.
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_caption.h"
#include "compute/parameters/parameters.h"
#include "mathtext/labels/object_labels.h"
#include "model/sketch/current_sketch.h"
#include "model/update/propagation.h"

namespace trellion::testing {
namespace {

// Creates calculations and parameters, gives them a precision and a name mode, recomputes them and
// compares the caption's plain text. The cases write those settings straight into the measure
// data, so a build or the first compute has to follow before the text is read. The fixture sets
// degrees and centimetres after the base SetUp, which lets the expected strings spell out their
// units. The later steps change a value, a defined flag or a unit and read the same object again.
class MeasureCaptionTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        useDegreesAndCentimetres();
    }
    static std::string shown(const GObj* obj) { return plainTextOf(measureData(obj).caption); }
};

TEST_F(MeasureCaptionTest, ValuesAreWrittenInPlaceWithTheirUnits) {
    GObj* p = calculation("2.5[cm]");
    expressionData(p).measure.precision = 2;
    expressionData(p).measure.nameMode = kNoName;
    ASSERT_TRUE(buildMeasureCaption(p));
    recomputeGObj(p, nullptr, false);
    EXPECT_EQ(shown(p), "2.50 cm");
    // Keeping the node's address lets the last check tell an edit from a rebuild: same node, new
    // text.
    const MfsNode* captionBefore = measureData(p).caption;
    ASSERT_EQ(setParameterValue(p, -4, false), 0);
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, \x93
    // would run on into the 4.
    EXPECT_EQ(shown(p), "\xE2\x80\x93" "4.00 cm");  // an en dash
    EXPECT_EQ(measureData(p).caption, captionBefore);  // rewritten in place
}

TEST_F(MeasureCaptionTest, TheNameIsTheExpressionAndUndefinedHidesTheUnits) {
    GObj* length = measurement(3);
    measureData(length).nameMode = kCurrentLabel;
    ASSERT_EQ(setUserLabel(length, u"AB", false), 0);
    // m0 stands for the first parent and is shown by that parent's label, AB; 3*2 gives 6.0 at one
    // decimal.
    GObj* calc = calculation("m0*2", {length});
    expressionData(calc).measure.precision = 1;
    recomputeGObj(calc, nullptr, false);
    EXPECT_EQ(shown(calc), "AB*2 = 6.0 cm");  // plain text writes × as *
    // The flag is cleared by hand and only the dependents are recomputed, so the calculation meets
    // an undefined parent.
    measureData(length).valueDefined = 0;
    recomputeDependents(length);
    EXPECT_EQ(shown(calc), "AB*2 = undefined");
}

TEST_F(MeasureCaptionTest, NameModesNameTheValue) {
    GObj* calc = calculation("1.5");
    ASSERT_EQ(setUserLabel(calc, u"t", false), 0);
    struct Case {
        ValueNameMode mode;
        const char* text;
    };
    const Case cases[] = {
        {kNameFromTemplate, "1.5 = 1.5"},
        {kNoName, "1.5"},
        {kCurrentLabel, "t = 1.5"},
    };
    for (const Case& c : cases) {
        expressionData(calc).measure.precision = 1;
        expressionData(calc).measure.nameMode = c.mode;
        // The mode was written directly to the field, so the caption is rebuilt explicitly before
        // the value goes in.
        ASSERT_TRUE(buildMeasureCaption(calc));
        recomputeGObj(calc, nullptr, false);
        EXPECT_EQ(shown(calc), c.text) << c.mode;
    }
}

TEST_F(MeasureCaptionTest, AnglesInRadiansShowFractionsOfPiAndUnitChangesRebuild) {
    GObj* angle = calculation("45[deg]");
    expressionData(angle).measure.nameMode = kNoName;
    ASSERT_TRUE(buildMeasureCaption(angle));
    recomputeGObj(angle, nullptr, false);
    // A new calculation shows the sketch's precision of angles.
    EXPECT_EQ(shown(angle), "45.00\xC2\xB0");
    // Unit 0 is radians, where 45° becomes π/4; the recompute after the refresh brings the new
    // unit into the text.
    sketchPrefs()->angleUnit = 0;
    refreshDisplayUnits();
    recomputeGObj(angle, nullptr, false);
    EXPECT_EQ(measureData(angle).piFractionShown, 1);
    EXPECT_NE(shown(angle).find("\xCF\x80"), std::string::npos);  // π
}

}  // namespace
}  // namespace trellion::testing
