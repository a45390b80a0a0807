// Calculations and parameters drawn, hit and laid out as captions: a
// parameter step measures only the values it rewrites, a parameter with an
// edit box shows its value in a box that the in-place edit presses, and a
// rebuilt caption gives the object its style and colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/value_text_slots.h"
#include "compute/parameters/parameters.h"
#include "compute/parameters/value_box_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/value_box_node.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

constexpr int kAdvance = 6;
constexpr int kTextHeight = 12;

class ValueCaptionLayoutTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        port.install();
        port.metrics = FakeFontMetrics{9, 3, kAdvance};
        port.measuringPort = reinterpret_cast<DrawPort*>(&standIn);
    }
    // A value shown alone, without a name, at the precision.
    GObj* bareValue(std::string_view text, int precision, bool editBox = false) {
        GObj* obj = calculation(text);
        MeasureData& measure = expressionData(obj).measure;
        measure.nameMode = kNoName;
        measure.precision = precision;
        expressionData(obj).calculationFlag = editBox ? 1 : 0;
        EXPECT_TRUE(buildMeasureCaption(obj));
        recomputeGObj(obj, nullptr, false);
        return obj;
    }
    static int width(const GObj* obj) { return obj->screenBox.right - obj->screenBox.left; }
    static bool pressed(const GObj* obj) {
        Rect16 rect{};
        bool isPressed = false;
        valueBoxRect(parameterValueBox(obj), &rect, &isPressed);
        return isPressed;
    }
    FakeMetricsPort port;
    alignas(16) unsigned char standIn[16] = {};
};

TEST_F(ValueCaptionLayoutTest, AParameterStepMeasuresOnlyTheRewrittenValues) {
    GObj* parameter = bareValue("1", 0);
    ASSERT_EQ(setUserLabel(parameter, u"a", false), 0);
    std::vector<GObj*> dependents;
    for (int i = 0; i < 3; ++i) {
        GObj* calc = calculation("m0*2", {parameter});
        expressionData(calc).measure.precision = 0;
        recomputeGObj(calc, nullptr, false);
        dependents.push_back(calc);
    }
    const int before = width(dependents[0]);
    port.runsMeasured = 0;
    ASSERT_EQ(setParameterValue(parameter, 1000, false), 0);
    // The parameter's value and each dependent's value: neither the name nor
    // the " = " before the value is measured again.
    EXPECT_EQ(port.runsMeasured, 1 + 3 * 1);
    EXPECT_EQ(plainTextOf(measureData(dependents[2]).caption), "a*2 = 2000");
    // "2" became "2000": the box follows the value.
    EXPECT_EQ(width(dependents[0]) - before, 3 * kAdvance);
    // A relayout of the whole caption (a new style) reaches into the value
    // group as well: the name's runs, " = " and the value.
    const MeasureData& first = measureData(dependents[0]);
    port.runsMeasured = 0;
    markMfsTreeDirty(listPointer<MfsNode>(first.displaySlots, kCaptionNameSlot));
    layoutValueObject(dependents[0]);
    const int nameRuns = port.runsMeasured;
    port.runsMeasured = 0;
    markMfsTreeDirty(first.caption);
    layoutValueObject(dependents[0]);
    EXPECT_EQ(port.runsMeasured, nameRuns + 2);
}

TEST_F(ValueCaptionLayoutTest, DrawnAndHitAsACaption) {
    GObj* calc = bareValue("3.25", 2);
    const TextMargins m = captionMargins(calc);
    const Rect16 box = calc->screenBox;
    EXPECT_EQ(width(calc), 2 * m.horizontal + 4 * kAdvance);
    EXPECT_EQ(box.bottom - box.top, 2 * m.vertical + kTextHeight);

    port.drawn.clear();
    DrawContext context;
    kindClass(calc->kind).draw(&context, calc);
    ASSERT_EQ(port.drawn.size(), 1u);
    EXPECT_EQ(port.drawn[0].text, u"3.25");
    EXPECT_EQ(port.drawn[0].x, box.left + m.horizontal);
    EXPECT_EQ(port.drawn[0].y, box.top + m.vertical + 9);

    const KindClass& kc = kindClass(calc->kind);
    EXPECT_TRUE(kc.hitTest(Point16{box.right, box.bottom}, calc));
    EXPECT_FALSE(kc.hitTest(Point16{static_cast<std::int16_t>(box.right + 1), box.top}, calc));
}

TEST_F(ValueCaptionLayoutTest, ParameterWithAnEditBoxShowsItsValueInABox) {
    GObj* plain = bareValue("1.5", 1);
    EXPECT_EQ(parameterValueBox(plain), nullptr);
    Rect16 rect{};
    EXPECT_FALSE(parameterValueBoxRect(plain, &rect));

    GObj* parameter = bareValue("1.5", 1, true);
    ASSERT_NE(parameterValueBox(parameter), nullptr);
    ASSERT_TRUE(parameterValueBoxRect(parameter, &rect));
    const TextMargins m = captionMargins(parameter);
    // The box is the whole caption: the text plus 5 pixels each side, 3 above
    // and below.
    EXPECT_EQ(rect.left, parameter->screenBox.left + m.horizontal);
    EXPECT_EQ(rect.top, parameter->screenBox.top + m.vertical);
    EXPECT_EQ(rect.right - rect.left, 3 * kAdvance + 2 * kValueBoxPadX);
    EXPECT_EQ(rect.bottom - rect.top, kTextHeight + 2 * kValueBoxPadY);
    EXPECT_EQ(plainTextOf(measureData(parameter).caption), "1.5");

    // A value too large for plain digits switches to its alternative inside
    // the box, which grows with it.
    ASSERT_EQ(setParameterValue(parameter, 1e20, false), 0);
    Rect16 grown{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &grown));
    EXPECT_GT(grown.right - grown.left, rect.right - rect.left);
    EXPECT_LE(grown.right, parameter->screenBox.right - m.horizontal);
}

// A long value typed over the box widens it as the text grows, so that the
// box's frame stays around the typed text, and its caption with it.
TEST_F(ValueCaptionLayoutTest, TheBoxWidensToHoldALongTypedValue) {
    GObj* parameter = bareValue("1.5", 1, true);
    Rect16 before{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &before));
    ASSERT_EQ(beginCaptionEdit(parameter, false, true, 0), kResultSuccess);
    const std::u16string typed = u"123456789012345678901234";
    typeIntoTextEdit(typed.data(), static_cast<int>(typed.size()));
    const Rect16 frame = inPlaceEdit().frame;
    ASSERT_GT(frame.right - frame.left, before.right - before.left);
    Rect16 box{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &box));
    EXPECT_EQ(box.left, before.left);
    EXPECT_GE(box.right, frame.right + kValueBoxPadX) << "the text runs past the box";
    EXPECT_GE(parameter->screenBox.right, box.right);
    textEditSpecialKey(kEditKeyEscape, 0);
    ASSERT_TRUE(parameterValueBoxRect(parameter, &box));
    EXPECT_EQ(box.right - box.left, before.right - before.left) << "the old value, in its own size";
}

TEST_F(ValueCaptionLayoutTest, TheValueEditPressesTheBoxAndARebuildKeepsItPressed) {
    useDegreesAndCentimetres();
    GObj* parameter = bareValue("1.5[cm]", 1, true);
    Rect16 box{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &box));
    ASSERT_EQ(beginCaptionEdit(parameter, false, true, 0), kResultSuccess);
    EXPECT_EQ(inPlaceEdit().frame.left, box.left + kValueBoxPadX);
    EXPECT_EQ(inPlaceEdit().frame.top, box.top + kValueBoxPadY);
    EXPECT_TRUE(pressed(parameter));

    // Other units build the caption again: the new box is pressed too and
    // keeps the size of the value it held.
    const MfsNode* oldBox = parameterValueBox(parameter);
    sketchPrefs()->lengthUnit = 2;
    refreshDisplayUnits();
    recomputeGObj(parameter, nullptr, false);
    ASSERT_NE(parameterValueBox(parameter), oldBox);
    EXPECT_TRUE(pressed(parameter));
    Rect16 rebuilt{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &rebuilt));
    EXPECT_EQ(rebuilt.right - rebuilt.left, box.right - box.left);

    textEditSpecialKey(kEditKeyEscape, 0);
    EXPECT_FALSE(isTextEditActive());
    EXPECT_FALSE(pressed(parameter));
}

TEST_F(ValueCaptionLayoutTest, ARebuiltCaptionGivesTheObjectItsStyleAndColour) {
    useDegreesAndCentimetres();
    GObj* calc = calculation("2[cm]");
    MeasureData& measure = expressionData(calc).measure;
    measure.captionStyle.red = 201;
    measure.captionStyle.green = 11;
    measure.captionStyle.blue = 21;
    measure.captionStyle.size = 18;
    sketchPrefs()->lengthUnit = 2;
    refreshDisplayUnits();
    recomputeGObj(calc, nullptr, false);
    EXPECT_EQ(calc->color, 200u | 10u << 8 | 20u << 16);
    EXPECT_EQ(calc->labelStyle.red, 201);
    EXPECT_EQ(calc->labelStyle.size, 18);
}

TEST_F(ValueCaptionLayoutTest, TrackerStepsKeepTheSelectionAndRedraw) {
    GObj* parameter = bareValue("1", 0);
    selectGObj(parameter);
    static int redraws;
    redraws = 0;
    modelServices().requestViewRedraw = [](Sketch*, bool) { ++redraws; };
    ASSERT_EQ(setParameterFromTracker(parameter, 3), 0);
    EXPECT_DOUBLE_EQ(value(parameter), 1 + 3 * getParameterAnimation(parameter).keyboardStep);
    EXPECT_TRUE(isSelectedGObj(*parameter));
    EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace trellion::testing
