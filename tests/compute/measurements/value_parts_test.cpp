// The parts a caption shows of a value: label, name, number with units,
// addend and the whole display, by canonical part number; every value kind
// offers them, which also lets its values fill a table's columns.
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_caption.h"
#include "compute/parameters/parameters.h"
#include "compute/tables/table_kind.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/update/propagation.h"

namespace trellion::testing {
namespace {

class ValuePartsTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        useDegreesAndCentimetres();
    }
    // The part's text as a caption reference would show it.
    static std::string part(const GObj* obj, std::int32_t number) {
        const KindPartOps* ops = objectPartOps(obj);
        PartOptions options;
        ops->options(obj, number, &options);
        MfsNode* text = ops->text(obj, number);
        const std::string shown = plainTextOf(text);
        if (!options.ownTree) freeMfsTree(text);
        return shown;
    }
};

TEST_F(ValuePartsTest, EachPartShowsItsText) {
    GObj* p = calculation("-2.5[cm]");
    expressionData(p).measure.precision = 2;
    ASSERT_EQ(setUserLabel(p, u"d", false), 0);
    recomputeGObj(p, nullptr, false);
    const std::string minus = "\xE2\x80\x93";  // an en dash
    struct Case {
        std::int32_t part;
        std::string text;
    };
    for (const Case& c : {Case{kPartValue, minus + "2.50 cm"}, Case{kPartNumber, minus + "2.50 cm"},
                          Case{kPartAddend, " - 2.50"}, Case{kPartLabel, "d"},
                          Case{3, "d"}, Case{kPartValueDisplay, plainTextOf(measureData(p).caption)}}) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(part(p, c.part), c.text);
    }
    ASSERT_EQ(setParameterValue(p, 4, false), 0);
    EXPECT_EQ(part(p, kPartAddend), " + 4.00");
    measureData(p).valueDefined = 0;
    EXPECT_EQ(part(p, kPartNumber), "undefined");
}

TEST_F(ValuePartsTest, EveryValueKindHasItsPartTableAndCanFillATableColumn) {
    GObj* length = measurement(3);
    GObj* calc = calculation("m0*2", {length});
    GObj* param = calculation("1.5");
    int count = 0;
    objectPartOps(length)->table(length, &count);
    EXPECT_EQ(count, 4) << "label, value, addend and name";
    objectPartOps(calc)->table(calc, &count);
    EXPECT_EQ(count, 4) << "label, value, addend and calculation";
    EXPECT_EQ(objectPartOps(calc)->canonical(calc, kPartCalculation), kPartName);
    for (const GObj* obj : {length, calc, param}) EXPECT_TRUE(canTabulate(obj));
}

}  // namespace
}  // namespace trellion::testing
