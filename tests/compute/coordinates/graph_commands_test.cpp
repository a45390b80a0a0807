// The Graph commands' rules: plotted-point constructions and entries, the
// domain of Plot Value and the range of Plot Parametric Curve, with
// scripted dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "../calculation_sketch.h"
#include "compute/coordinates/graph_commands.h"
#include "compute/coordinates/parametric_curve_plot.h"
#include "compute/sampling/sampler_data.h"
#include "compute/coordinates/plot_value_command.h"
#include "core/alerts/alert_presenter.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/kinds/kind_data.h"
#include "model/update/selection.h"
#include "model/sketch/preferences.h"
#include "support/recording_alert_presenter.h"
#include "support/replaying_undo.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Answers each dialog through the test's function (null: Cancel).
class ScriptedGraphDialogs final : public GraphDialogs {
  public:

    // A script that returns false, or none at all, leaves the record unapplied. On true the
    // script's edits and pendingCreate are in place before apply runs, since apply works from the
    // record it is handed.
    void plotPoints(PlotPointsRecord& record, const PlotPointsApply& apply) override {
        if (points && points(record)) {
            record.pendingCreate = true;
            apply(record);
        }
    }
    bool plotValue(PlotValueRecord& record) override { return value && value(record); }
    bool plotCurve(PlotCurveRecord& record) override {
        // The copy is taken before the script edits the record, so seenCurves holds what was
        // offered and not what was answered. It grows on Cancel too, so an empty list proves that
        // the dialog never opened.
        seenCurves.push_back(record);
        return curve && curve(record);
    }

    std::function<bool(PlotPointsRecord&)> points;
    std::function<bool(PlotValueRecord&)> value;
    std::function<bool(PlotCurveRecord&)> curve;
    std::vector<PlotCurveRecord> seenCurves;
};

// The table runs through all eight combinations. A measured entry turns Fixed into Marked for its
// own coordinate only, and polar replaces X and Y with Rho and Theta: polar with only the second
// measured gives PlotFixedRhoMarkedTheta.
TEST(PlottedPointRulesTest, ConstructionByFormAndMeasuredEntries) {
    const struct {
        bool polar, first, second;
        ConstraintId expected;
    } cases[] = {
        {false, false, false, constraint::PlotFixedXFixedY},
        {false, false, true, constraint::PlotFixedXMarkedY},
        {false, true, false, constraint::PlotMarkedXFixedY},
        {false, true, true, constraint::PlotMarkedXMarkedY},
        {true, false, false, constraint::PlotFixedRhoFixedTheta},
        {true, false, true, constraint::PlotFixedRhoMarkedTheta},
        {true, true, false, constraint::PlotMarkedRhoFixedTheta},
        {true, true, true, constraint::PlotMarkedRhoMarkedTheta},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plottedPointConstraint(c.polar, c.first, c.second), c.expected);
    }
}

TEST(PlottedPointRulesTest, EntriesStartAtOneAndConvertBetweenForms) {
    PlotPointsRecord record;
    initPlotPointsRecord(record, true, kDegrees);
    EXPECT_EQ(record.first.fixed, 1);
    EXPECT_EQ(record.second.fixed, 45);
    initPlotPointsRecord(record, true, kRadians);
    // The starting angle is π/4 rounded to 14 decimals and compared exactly, so a value computed
    // from std::numbers::pi would not match.
    EXPECT_EQ(record.second.fixed, 0.78539816339745);
    initPlotPointsRecord(record, false, kDegrees);
    EXPECT_EQ(record.second.fixed, 1);

    // θ typed as 90 in degrees is straight up: (0, r).
    record.polar = true;
    record.first.fixed = 2;
    record.second.fixed = 90;
    // (2, 90°) becomes x = 2·cos 90° and y = 2·sin 90°. The cosine of a rounded π/2 is not quite
    // zero, hence the tolerance on x.
    switchPlotPointsForm(record, false, kDegrees);
    EXPECT_NEAR(record.first.fixed, 0, 1e-12);
    EXPECT_DOUBLE_EQ(record.second.fixed, 2);
    EXPECT_TRUE(record.previousPolar);
    // Below the x axis the angle stays in [0, 2π).
    record.first.fixed = 0;
    record.second.fixed = -3;
    // (0, −3) has radius 3 and an angle of −90°, which is brought into range by adding a full
    // turn: 270°.
    switchPlotPointsForm(record, true, kDegrees);
    EXPECT_DOUBLE_EQ(record.first.fixed, 3);
    EXPECT_NEAR(record.second.fixed, 270, 1e-9);
    // A repeated switch to the current form must leave the entries alone. Converting again would
    // read (3, 270) as x and y and give a radius of about 270.02.
    switchPlotPointsForm(record, true, kDegrees);  // no change of form
    EXPECT_NEAR(record.second.fixed, 270, 1e-9);
    // Setting polar directly changes the form without converting, so the two entries below are
    // taken as x and y. (−1, 0) lies on the negative x axis, where the angle is exactly π.
    record.polar = false;
    record.first.fixed = -1;
    record.second.fixed = 0;
    switchPlotPointsForm(record, true, kRadians);
    EXPECT_DOUBLE_EQ(record.second.fixed, std::numbers::pi);
}

TEST(PlotValueRulesTest, EndDecimalsAndTheDomain) {
    // Whole ends get one decimal whatever their size, while 1000.5 gets none. Below one, each
    // leading zero adds a decimal: 0.5 gives 2, 0.05 gives 3, 0.001 gives 4. The count stops at 6,
    // so 0.0000001 does not reach 8.
    const struct {
        double end;
        int decimals;
    } ends[] = {{0, 1}, {1, 1}, {-1000, 1}, {1000.5, 0}, {0.5, 2}, {-0.1, 2},
                {0.05, 3}, {0.001, 4}, {0.0000001, 6}};
    for (const auto& c : ends) {
        EXPECT_EQ(plotValueEndDecimals(c.end), c.decimals) << c.end;
    }
    const ParameterRange unit{0, 1};
    const double inf = std::numeric_limits<double>::infinity();
    // Both ends belong to a two-ended path. A one-ended path is bounded only below, so 50 passes
    // and −0.01 does not; closed and endless paths ignore the range, but infinity is still
    // outside. False as the first argument puts even 0.5 outside.
    EXPECT_FALSE(plotValueOutsideDomain(true, 0, kTwoEndedPath, unit));
    EXPECT_FALSE(plotValueOutsideDomain(true, 1, kTwoEndedPath, unit));
    EXPECT_TRUE(plotValueOutsideDomain(true, 1.01, kTwoEndedPath, unit));
    EXPECT_TRUE(plotValueOutsideDomain(true, -0.01, kOneEndedPath, unit));
    EXPECT_FALSE(plotValueOutsideDomain(true, 50, kOneEndedPath, unit));
    EXPECT_FALSE(plotValueOutsideDomain(true, -50, kClosedPath, unit));
    EXPECT_FALSE(plotValueOutsideDomain(true, 1e300, kEndlessPath, unit));
    EXPECT_TRUE(plotValueOutsideDomain(true, inf, kEndlessPath, unit));
    EXPECT_TRUE(plotValueOutsideDomain(false, 0.5, kClosedPath, unit));
}

class GraphCommandTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        setGraphDialogs(&dialogs);
    }

    RecordingAlertPresenter alerts;
    ScriptedGraphDialogs dialogs;
};

TEST_F(GraphCommandTest, WithoutAFunctionTheCommandExplains) {
    // The sketch holds a calculation, so it is not empty; a calculation does not count as a
    // function, and the alert comes instead of the dialog.
    calculation("2+3");
    PlotCurveRecord curve;
    EXPECT_FALSE(prepareParametricCurve(&curve));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].title, u"Missing Function");
    EXPECT_TRUE(dialogs.seenCurves.empty());
}

TEST_F(GraphCommandTest, ReversedRangesTurnRoundEmptyOnesPlotNothing) {
    GObj* f = function("x");
    GObj* g = function("x*x");
    ASSERT_NE(g, nullptr);
    selectGObj(f);
    selectGObj(g);
    double from = 1;
    double to = 0;
    // The script captures from and to by reference, so assigning them later changes its next
    // answer without replacing it.
    dialogs.curve = [&](PlotCurveRecord& record) {
        record.from = from;
        record.to = to;
        return true;
    };
    PlotCurveRecord curve;
    ASSERT_TRUE(prepareParametricCurve(&curve));
    EXPECT_EQ(curve.first, g);  // the latest selected first
    EXPECT_EQ(curve.second, f);
    EXPECT_EQ(curve.from, 0);
    EXPECT_EQ(curve.to, 1);
    EXPECT_EQ(dialogs.seenCurves[0].from, 0);  // the first range offered
    EXPECT_EQ(dialogs.seenCurves[0].to, 1);

    from = -2;
    to = 3;
    ASSERT_TRUE(prepareParametricCurve(&curve));
    from = 2;
    to = 2;
    // A range from 2 to 2 is refused without an alert. The dialog has opened by then, so this
    // third call still records what it offered.
    EXPECT_FALSE(prepareParametricCurve(&curve));
    // The dialog offered the range used last.
    EXPECT_EQ(dialogs.seenCurves[2].from, -2);
    EXPECT_EQ(dialogs.seenCurves[2].to, 3);
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(GraphCommandTest, TheCurveIsPlottedAsOneUndoStep) {
    ReplayingUndo undo;
    currentSketch()->window = Rect16{0, 0, 640, 480};
    GObj* f = function("x");
    GObj* g = function("x*x");
    selectGObj(f);
    selectGObj(g);
    for (bool polar : {false, true}) {
        dialogs.curve = [polar](PlotCurveRecord& record) {
            record.from = -2;
            record.to = 3;
            record.polar = polar;
            return true;
        };
        PlotCurveRecord curve;
        ASSERT_TRUE(prepareParametricCurve(&curve));
        GObj* plot = plotParametricCurve(curve);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->constraint, polar ? constraint::ParametricPolarCurvePlot
                                          : constraint::ParametricCartesianCurvePlot);
        EXPECT_TRUE(plot->defined);
        EXPECT_EQ(samplerData(plot).settings.domainMin, -2.0);
        EXPECT_EQ(samplerData(plot).settings.domainMax, 3.0);
        EXPECT_EQ(samplerData(plot).settings.sampleCount, globalPreferences().plotSamples);
        // The parents keep the record's order, so g, selected last, comes first.
        EXPECT_EQ(listPointer<GObj>(plot->parents, 0), g);
        // The newest record alone must take the curve out of the sketch and bring it back. The
        // undone object stays allocated, which is why plot can still be dereferenced between the
        // two steps.
        const std::size_t last = undo.records.size() - 1;
        ASSERT_EQ(undo.undo(last), 0);
        EXPECT_FALSE(isInSketchChain(*plot));
        ASSERT_EQ(undo.redo(last), 0);
        EXPECT_TRUE(isInSketchChain(*plot));
        // The second round needs the same selection in the same order, because the order decides
        // which function is first.
        deselectAll();
        selectGObj(f);
        selectGObj(g);
    }
    undo.releaseAll();
}

// The first call has no buffer and only returns the length; the second fills the string. Both need
// the same options, or the length would not fit the text written.
std::string plainText(const MfsNode* tree) {
    MfsWriteOptions options;
    options.flags = kMfsWritePlainText;
    std::string out(writeMfsMarkup(tree, nullptr, &options), '\0');
    writeMfsMarkup(tree, out.data(), &options);
    return out;
}

TEST_F(GraphCommandTest, DomainTextsByThePathsEnds) {
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(90, 10);
    const struct {
        ConstraintId construction;
        const char* low;
        const char* high;
    } cases[] = {
        {constraint::Segment, "0.0", "1.0"},
        {constraint::Ray, "0.0", "\xE2\x88\x9E"},
        {constraint::Line, "-\xE2\x88\x9E", "\xE2\x88\x9E"},
        {constraint::CircleFromTwoPoints, "-\xE2\x88\x9E", "\xE2\x88\x9E"},
    };
    for (const auto& c : cases) {
        GObj* path = constructInSketch(c.construction, {a, b});
        MfsNode* low = nullptr;
        MfsNode* high = nullptr;
        // On success the caller owns both trees and must free them, as each round does below.
        ASSERT_TRUE(plotValueDomainTexts(path, &low, &high));
        EXPECT_EQ(plainText(low), c.low);
        EXPECT_EQ(plainText(high), c.high);
        freeMfsTree(low);
        freeMfsTree(high);
    }
    MfsNode* low = nullptr;
    MfsNode* high = nullptr;
    // A point is not a path, so the call fails and low keeps its null; there is nothing to free.
    EXPECT_FALSE(plotValueDomainTexts(a, &low, &high));
    EXPECT_EQ(low, nullptr);
}

TEST_F(GraphCommandTest, PlotValueWithoutAPathAsksForAxes) {
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(plotValueCommand(), nullptr);
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].title, u"Missing Axis");
    EXPECT_EQ(alerts.questions[0].message.substr(0, 45),
              u"This command plots a numeric value as a point");
    EXPECT_EQ(alerts.questions[0].buttons, kAlertButtonYes | kAlertButtonNo);
    // Answering No leaves the sketch empty: no axes are made before the question is answered.
    EXPECT_EQ(sketch->firstObject, nullptr);
}

TEST_F(GraphCommandTest, PlotValueOnASelectedPath) {
    GObj* segment = constructInSketch(constraint::Segment,
                                      {freePointInSketch(0, 0), freePointInSketch(200, 0)});
    GObj* length = measurement(0.25);
    std::string low;
    dialogs.value = [&](PlotValueRecord& record) {
        low = plainText(record.lowEnd);
        return true;
    };
    selectGObj(length);
    selectGObj(segment);
    GObj* point = plotValueCommand();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->constraint, constraint::PlotValueOnPath);
    EXPECT_EQ(low, "0.0");
    // The value 0.25 is a fraction of the segment, whose ends are at x = 0 and x = 200, so the
    // point lands at 0.25 · 200 = 50.
    EXPECT_DOUBLE_EQ(pointData(point).location.x, 50);
    EXPECT_TRUE(alerts.questions.empty());

    // A typed value beyond the segment's end asks first (alert 152).
    deselectAll();
    selectGObj(segment);
    dialogs.value = [](PlotValueRecord& record) {
        record.typed = 2;
        return true;
    };
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(plotValueCommand(), nullptr);
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].title, u"Plot Value");
    // The refused attempt leaves the segment selected, so the command can run again as it is. Yes
    // makes the point even though 2 lies past the end at 1, and the point stays undefined.
    alerts.questionAnswer = kAlertButtonYes;
    GObj* fixed = plotValueCommand();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->constraint, constraint::PlotFixedValueOnPath);
    EXPECT_FALSE(fixed->defined);
}

}  // namespace
}  // namespace trellion::testing
