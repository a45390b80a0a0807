// How a value object names itself, and the display settings of a new one.
#include <gtest/gtest.h>

#include "../calculation_sketch.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/creation/default_position.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"

namespace trellion::testing {
namespace {

// Checks how a value object's name mode is changed and what display settings a new value starts
// with. The shorthand setters and the general mode setter act on the same measure data, so the
// tests read the mode, the custom name and the stored value back from there. The last test fills a
// separate format record from the preferences, without making an object.
class ValueDisplayTest : public CalculationSketchTest {};

TEST_F(ValueDisplayTest, ShorthandsSetTheirModesAndDropTheCustomName) {
    GObj* sum = calculation("2+3");
    ASSERT_NE(sum, nullptr);
    const struct {
        void (*set)(GObj*);
        std::int32_t mode;
    } cases[] = {
        {setValueNameNone, kNoName},
        {setValueNameLabel, kCurrentLabel},
        {setValueNameTemplate, kNameFromTemplate},
    };
    for (const auto& c : cases) {
        // A custom name left from mode 2 must be freed, not leaked.
        measureData(sum).nameMode = kCustomName;
        measureData(sum).customName = newMfsText(nullptr, u"s", 1);
        c.set(sum);
        EXPECT_EQ(measureData(sum).nameMode, c.mode);
        EXPECT_EQ(measureData(sum).customName, nullptr);
    }
    // Modes outside the known range are ignored. The last case of the loop left kNameFromTemplate,
    // and that mode must survive both calls.
    setValueNameMode(sum, 7);
    setValueNameMode(sum, -1);
    EXPECT_EQ(measureData(sum).nameMode, kNameFromTemplate);
}

TEST_F(ValueDisplayTest, AChangedModeRecomputesExceptForAToolGiven) {
    GObj* sum = calculation("2+3");
    ASSERT_NE(sum, nullptr);
    setValueNameLabel(sum);
    // Zero serves as a marker: the expression 2+3 gives 5, so the stored value returns to 5 only
    // if a setter recomputes the object.
    measureData(sum).value = 0;
    setValueNameLabel(sum);  // unchanged: nothing recomputes
    EXPECT_EQ(value(sum), 0);
    setValueNameNone(sum);
    EXPECT_EQ(value(sum), 5);

    measureData(sum).value = 0;
    // With a given index the object counts as a tool's given: the new mode is stored, but the
    // marker 0 stays because nothing recomputes.
    gobjSide(sum).givenIndex = 0;
    setValueNameTemplate(sum);
    EXPECT_EQ(measureData(sum).nameMode, kNameFromTemplate);
    EXPECT_EQ(value(sum), 0);
    gobjSide(sum).givenIndex = kNotAGiven;
}

TEST_F(ValueDisplayTest, NewDisplayDataTakesThePrecisionOfTheRowsUnits) {
    // Three different precisions show which slot a row reads: lengths and areas take the 1, angles
    // the 3, and values without units the 5.
    sketchPrefs()->precision = {1, 3, 5};
    const struct {
        std::int32_t valueKind;
        std::int32_t precision;
    } cases[] = {
        {0, 1},                // a length
        {6, 1},                // an area: distance only
        {5, 3},                // an angle
        {kCalculationRow, 5},  // no units
        {kFreeValueRow, 5},    // as a calculation
    };
    MfsTextStyle style;
    textStyleRow(&style, kTextValues);
    for (const auto& c : cases) {
        ValueFormat format;
        format.precision = -1;
        ASSERT_TRUE(newValueDisplayData(c.valueKind, &format)) << c.valueKind;
        EXPECT_EQ(format.precision, c.precision) << c.valueKind;
        EXPECT_EQ(format.caption, nullptr);
        EXPECT_EQ(format.customName, nullptr);
        EXPECT_EQ(format.nameMode, kNameFromTemplate);
        EXPECT_EQ(format.captionStyle, style);
        EXPECT_EQ(format.position, defaultNewGObjPosition(kind::Measure));
    }
    ValueFormat untouched;
    // A refused row must leave the caller's record alone, so 9, which is not among the
    // preferences, has to remain.
    untouched.precision = 9;
    EXPECT_FALSE(newValueDisplayData(kNoValueRow, &untouched));
    EXPECT_FALSE(newValueDisplayData(-1, &untouched));
    EXPECT_EQ(untouched.precision, 9);
}

}  // namespace
}  // namespace trellion::testing
