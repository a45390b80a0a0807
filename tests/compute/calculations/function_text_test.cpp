// Functions and calculations as text: default captions of functions and
// derivatives, plain and exported texts, the text parts other texts show,
// shallow copies, fresh staged records and the text services they fill.
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/calculations/calculation_text.h"
#include "compute/calculations/expression_text_parts.h"
#include "compute/calculator/calculation_record.h"
#include "compute/compute_services.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameter_click.h"
#include "compute/parameters/parameters.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/description_sources.h"
#include "model/objects/queries/gobj_description.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"
#include "support/utf8_text.h"

namespace trellion::testing {
namespace {

// Fixture for the checks on expression text. Each test builds functions, calculations or
// measurements through the helpers of the calculation sketch, then compares the text derived from
// them as UTF-8 strings. The caption helper reads the tree already stored in the object's measure
// data, while the part helper asks for one text part by number. Both flatten the tree to plain
// text, so the tests compare wording and signs but no layout.
class FunctionTextTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        // Set after the base SetUp so that it applies on top of the sketch prepared there; every
        // caption in these tests is built with this setting at 0.
        sketchPrefs()->mathItalicization = 0;
    }
    static std::string caption(const GObj* obj) {
        return plainTextOf(expressionData(obj).measure.caption);
    }
    // Ownership of the tree varies by part: expressionPartMfs reports through shared whether the
    // tree belongs to something else. Only an unshared tree is freed here, and only after its text
    // has been copied into the string. Freeing a shared one would pull it from under its owner.
    static std::string part(const GObj* obj, std::int32_t number) {
        bool shared = false;
        MfsNode* tree = expressionPartMfs(obj, number, &shared);
        std::string text = plainTextOf(tree);
        if (!shared) {
            freeMfsTree(tree);
        }
        return text;
    }
};

// The caption and the plain text of one function may differ. The caption brackets the power and
// the quotient, as in (x^2) + 1, and follows the notation; the plain text keeps the formula as
// typed and names the function.
TEST_F(FunctionTextTest, FunctionsAreCaptionedByTheirNotation) {
    ReplayingUndo undo;
    GObj* f = function("x^2+1");
    // The staged notation flag makes the caption start with "y =", yet the plain text of the same
    // object still starts with g(x).
    GObj* g = expression(constraint::Function, kFormYOfX, "x/2", {}, kStagedDependentNotation);
    EXPECT_EQ(caption(f), "f(x) = (x^2) + 1");
    EXPECT_EQ(caption(g), "y = (x/2)");
    EXPECT_EQ(utf8(calculationToPlainText(f)), "f(x)=x^2+1");
    EXPECT_EQ(utf8(calculationToPlainText(g)), "g(x)=x/2");
    undo.releaseAll();
}

TEST_F(FunctionTextTest, AnApproximateDerivativeIsCaptionedWithApproximatelyEqual) {
    ReplayingUndo undo;
    Doubling data;
    GObj* f = dataFunction(&data);
    ASSERT_NE(f, nullptr);
    // newDerivative takes no argument and works from the selection, so the function must be
    // selected first.
    selectGObj(f);
    GObj* derivative = newDerivative();
    ASSERT_NE(derivative, nullptr);
    ASSERT_EQ(derivative->genus, genus::ApproxDerivative);
    const std::string shown = caption(derivative);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the caption is left open and printed on failure.
    EXPECT_EQ(shown.rfind("y' \xE2\x89\x88 ", 0), 0u) << shown;  // y' ≈ …
    EXPECT_EQ(utf8(calculationToPlainText(derivative)), "f'(x)= d/dx f(x)");
    undo.releaseAll();
}

TEST_F(FunctionTextTest, ParentsAreWrittenByLabelOrByIndex) {
    ReplayingUndo undo;
    GObj* length = measurement(3);
    ASSERT_EQ(setUserLabel(length, u"AB", false), 0);
    GObj* sum = measurement(1);
    ASSERT_EQ(setUserLabel(sum, u"a+b", false), 0);
    GObj* f = function("x^2");
    // The digit after m or f is an index into the parent list: m0 is length, m1 is sum and f2 is
    // the function f.
    GObj* calc = calculation("m0*2+m1-f2(3)", {length, sum, f});
    ASSERT_NE(calc, nullptr);
    // A parent's label replaces its reference. The label a+b gets brackets because without them
    // the minus and the neighbouring terms would read as one run; AB needs none.
    EXPECT_EQ(utf8(calculationToPlainText(calc)), "AB*2+(a+b)-f(3)");
    // The source text ignores labels and writes each parent as @ plus its index, so renaming a
    // parent cannot change it.
    EXPECT_EQ(utf8(expressionToSourceText(calc)), "@0*2+@1-@2(3)");
    const FunctionTextNames names = getFunctionTextNames(f);
    EXPECT_EQ(utf8(names.name), "f");
    EXPECT_EQ(utf8(names.dependent), "y");
    EXPECT_EQ(utf8(names.independent), "x");
    undo.releaseAll();
}

// Folding depends on the object as well as the number: 14 means the value for a parameter but the
// name for a calculation, and 2 means the name for a calculation but the label for a function. The
// number 99 falls back to the value, while 15 and 16 stay as they are for a function.
TEST_F(FunctionTextTest, TextPartsFoldToTheirCanonicalNumbers) {
    ReplayingUndo undo;
    GObj* parameter = calculation("-2.5[cm]");
    GObj* calc = calculation("m0*2", {parameter});
    GObj* f = function("x^2");
    struct Case {
        const GObj* obj;
        std::int32_t part;
        std::int32_t canonical;
    };
    const Case cases[] = {
        {parameter, 14, kValuePart}, {calc, 14, kNamePart},      {calc, 2, kNamePart},
        {calc, 3, kLabelPart},       {calc, 4, kAddendPart},     {calc, 1, kValueDisplayPart},
        {calc, 0, kValuePart},       {calc, 99, kValuePart},     {f, 2, kLabelPart},
        {f, 12, kCalculationPart},   {f, 13, kCalculationPart},  {f, 15, 15},
        {f, 16, 16},                 {f, 11, kDefaultPart},      {f, 1, kValueDisplayPart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicalExpressionPart(c.obj, c.part), c.canonical) << c.part;
    }
    EXPECT_EQ(expressionTextParts(parameter).count, 3);
    EXPECT_EQ(expressionTextParts(calc).count, 4);
    EXPECT_EQ(expressionTextParts(f).count, 5);
    // One decimal place is fixed before the value is read as text, so that -2.5 shows as 2.5
    // behind its sign.
    expressionData(parameter).measure.precision = 1;
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the 2
    // of 2.5 would be read as part of \x93.
    EXPECT_EQ(part(parameter, kValuePart), "\xE2\x80\x93" "2.5 cm");  // en dash
    // As an addend, the sign becomes a spaced operator with a plain hyphen, ready to follow
    // another term, instead of the en dash of the value part.
    EXPECT_EQ(part(parameter, kAddendPart), " - 2.5 cm");
    EXPECT_EQ(part(f, kCalculationPart), "(x^2)");
    EXPECT_EQ(part(f, kIndependentVariablePart), "x");
    EXPECT_EQ(part(f, kDependentVariablePart), "y");
    undo.releaseAll();
}

TEST_F(FunctionTextTest, AShallowCopySharesTheCodeAndShowsNoName) {
    ReplayingUndo undo;
    GObj* length = measurement(3);
    GObj* calc = calculation("m0*2", {length});
    ASSERT_DOUBLE_EQ(value(calc), 6);
    GObj* copy = kindClass(kind::Expression).shallowCopy(calc);
    ASSERT_NE(copy, nullptr);
    const ExpressionData& data = expressionData(copy);
    // The pointers themselves are compared: the copy uses the very same code array, whereas its
    // tokens and caption are empty.
    EXPECT_EQ(data.code.ops, expressionData(calc).code.ops);
    EXPECT_EQ(data.tokens.count, 0);
    EXPECT_EQ(data.measure.caption, nullptr);
    EXPECT_EQ(data.measure.nameMode, kNoName);
    EXPECT_TRUE(isValueObject(copy));
    // The value is written straight into the parent, so each object keeps its old result until it
    // is recomputed. The copy then gives 4*2 = 8 through the shared code.
    measureData(length).value = 4;
    recomputeGObj(copy, nullptr, false);
    EXPECT_DOUBLE_EQ(value(copy), 8);
    freeGObjRecord(copy);  // the shared code stays with the original
    // Recomputing the original after the copy is gone runs the shared code once more; had freeing
    // the copy released that code, this would read freed memory.
    recomputeGObj(calc, nullptr, false);
    EXPECT_DOUBLE_EQ(value(calc), 8);
    // Without tokens there is nothing to share.
    Doubling doubling;
    GObj* fromData = dataFunction(&doubling);
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(kindClass(kind::Expression).shallowCopy(fromData), nullptr);
    undo.releaseAll();
}

TEST_F(FunctionTextTest, FreshRecordsHoldZeroAndTakeTheSketchSetting) {
    ReplayingUndo undo;
    // Both preference values are tried, and each must travel from the sketch into the staged flag
    // and from there into the created object.
    for (const int setting : {0, 1}) {
        sketchPrefs()->parametersHaveEditBoxes = setting;
        CalculationRecord record;
        initCalculationRecord(&record, kFormPlainCalculation);
        ASSERT_EQ(record.staged.tokens.count, 1);
        EXPECT_EQ(record.staged.tokens.tokens[0], 0);
        EXPECT_EQ(record.captionKind, kCalculationRow);
        EXPECT_EQ((record.staged.flags & kStagedCalculationFlag) != 0, setting == 1);
        GObj* obj = createExpressionObject(constraint::Calculation, genus::UniMeasure,
                                           &record.staged, 0);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(expressionData(obj).calculationFlag, setting);
    }
    CalculationRecord function;
    initCalculationRecord(&function, kFormROfTheta);
    EXPECT_EQ(function.captionKind, kFunctionRow);
    // The loop left the edit box preference at 1, so a clear flag here shows that a function
    // record does not take it over.
    EXPECT_EQ(function.staged.flags & kStagedCalculationFlag, 0);
    undo.releaseAll();
}

TEST_F(FunctionTextTest, TheTextServicesSetParametersAndNameValues) {
    ReplayingUndo undo;
    GObj* parameter = calculation("1.5");
    const ObjectTextServices& services = objectTextServices();
    // The services are a table of function pointers, so an entry is checked for null before the
    // call through it.
    ASSERT_NE(services.setParameterValue, nullptr);
    ASSERT_EQ(services.setParameterValue(parameter, 4, 0), 0);
    EXPECT_DOUBLE_EQ(value(parameter), 4);
    EXPECT_EQ(undo.records.size(), 1u);  // one undoable step
    ASSERT_NE(services.valueNameMode, nullptr);
    expressionData(parameter).measure.nameMode = kCurrentLabel;
    EXPECT_EQ(services.valueNameMode(parameter), kCurrentLabel);
    EXPECT_EQ(services.expressionForm(parameter), kFormPlainCalculation);
    // The caller owns this row: the service only fills it with the name, and the test frees the
    // whole tree afterwards.
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    ASSERT_EQ(services.measurementNameMfs(parameter, row), 0);
    EXPECT_EQ(plainTextOf(row), utf8(std::u16string(labelText(parameter->label))));
    freeMfsTree(row);
    undo.releaseAll();
}

// Two conditions must both hold for an edit box: the object is a parameter and its calculation
// flag is set. The sum 1.5 + 1 has no parents either, but it is no parameter, so the flag alone
// gives it no box and parameterValue refuses it.
TEST_F(FunctionTextTest, OnlyParametersWithTheCalculationFlagShowAnEditBox) {
    ReplayingUndo undo;
    GObj* parameter = newParameterFromValue(2.5);
    ASSERT_NE(parameter, nullptr);
    GObj* plain = calculation("1.5 + 1");
    const ObjectTextServices& services = objectTextServices();
    ASSERT_NE(services.hasValueEditBox, nullptr);
    ASSERT_NE(services.parameterValue, nullptr);
    expressionData(parameter).calculationFlag = 1;
    EXPECT_TRUE(services.hasValueEditBox(parameter));
    expressionData(parameter).calculationFlag = 0;
    EXPECT_FALSE(services.hasValueEditBox(parameter));
    expressionData(plain).calculationFlag = 1;
    EXPECT_FALSE(services.hasValueEditBox(plain));
    double shown = 0;
    // Starts at -1 so that a precision left unwritten by the service would stand out in the
    // comparison below.
    std::int32_t precision = -1;
    ASSERT_TRUE(services.parameterValue(parameter, &shown, &precision));
    EXPECT_DOUBLE_EQ(shown, 2.5);
    EXPECT_EQ(precision, expressionData(parameter).measure.precision);
    EXPECT_FALSE(services.parameterValue(plain, &shown, &precision));
    undo.releaseAll();
}

TEST_F(FunctionTextTest, DescriptionsReadCalculationsAndParameterDomains) {
    ReplayingUndo undo;
    sketchPrefs()->angleUnit = kDegrees;
    // Needed after the direct change of the angle unit, so that the texts below are formed in
    // degrees.
    refreshDisplayUnits();
    GObj* angle = calculation("30[deg]");
    ASSERT_TRUE(genusIsA(angle->genus, genus::AngleParameter));
    // The fields u and U give the lower and upper end of the parameter's domain, 0 and 360
    // degrees, not its current value of 30.
    EXPECT_EQ(utf8(gobjTemplateField(u'u', 0, angle)), "0.00\u00b0");
    EXPECT_EQ(utf8(gobjTemplateField(u'U', 0, angle)), "360.00\u00b0");
    GObj* length = measurement(3);
    ASSERT_EQ(setUserLabel(length, u"AB", false), 0);
    GObj* calc = calculation("m0/2", {length});
    EXPECT_EQ(utf8(gobjTemplateField(u'Z', 0, calc)), "AB/2");
    DescriptionSource* source = descriptionSource();
    EXPECT_EQ(source->detail(calc, DescriptionDetail::HasOwnText), 0);
    undo.releaseAll();
}

// The tracker lambda captures nothing, so it reports the parameter it was given through this
// variable.
GObj* trackedParameter = nullptr;

TEST_F(FunctionTextTest, AClickOnAParametersValueStartsItsTracker) {
    ReplayingUndo undo;
    FakeMetricsPort port;  // every character 7 wide, ascent 10
    port.install();
    ComputeServices services{};
    services.newValueTracker = [](GObj* parameter) -> void* {
        trackedParameter = parameter;
        return parameter;
    };
    setComputeServices(services);
    GObj* parameter = calculation("1.5");
    ASSERT_EQ(setUserLabel(parameter, u"t", false), 0);
    expressionData(parameter).measure.nameMode = kCurrentLabel;
    expressionData(parameter).measure.precision = 2;
    // Built only after the label, name mode and precision are set, since "t = 1.50" depends on all
    // three.
    ASSERT_TRUE(buildMeasureCaption(parameter));
    recomputeGObj(parameter, nullptr, false);
    ASSERT_EQ(caption(parameter), "t = 1.50");
    DrawContext context;
    // Hit testing needs the positions of the caption's parts, which this layout works out from the
    // fake metrics.
    layoutMfsTree(context, expressionData(parameter).measure.caption);
    // The text starts at (100, 50) inside the caption margins.
    const TextMargins margins = captionMargins(parameter);
    // The box starts outside the text by the margins, so subtracting them puts the first character
    // at exactly (100, 50), whatever the margins are.
    parameter->screenBox = Rect16{static_cast<std::int16_t>(100 - margins.horizontal),
                                  static_cast<std::int16_t>(50 - margins.vertical), 200, 80};
    const auto click = kindClass(kind::Expression).clickTracker;
    void* tracker = nullptr;
    // "t" 100–107, " = " 107–128, "1.50" 128–156.
    EXPECT_FALSE(click(parameter, {103, 55}, 0, &tracker));
    // The point lies on the value and succeeds two lines further down with mode 0; here the mode
    // alone refuses it, and neither refusal writes to tracker.
    EXPECT_FALSE(click(parameter, {135, 55}, kNoValueTrackingMode, &tracker));
    EXPECT_EQ(tracker, nullptr);
    EXPECT_TRUE(click(parameter, {135, 55}, 0, &tracker));
    EXPECT_EQ(tracker, parameter);
    EXPECT_EQ(trackedParameter, parameter);
    // A calculation that is not a parameter has no value to drag.
    GObj* calc = calculation("m0*2", {parameter});
    EXPECT_FALSE(click(calc, {135, 55}, 0, &tracker));
    undo.releaseAll();
}

}  // namespace
}  // namespace trellion::testing
