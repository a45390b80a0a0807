// The Graph menu's commands on the marked coordinate system, with scripted
// questions and dialogs: defining one, showing the grid, grid forms with the
// radians question, the dotted look, snapping, Plot Points and its edits,
// and Plot Value on the system's axis.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "../calculation_sketch.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/coordinates/graph_commands.h"
#include "compute/coordinates/plot_points_command.h"
#include "compute/coordinates/plot_value_command.h"
#include "core/alerts/alert_presenter.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"
#include "support/recording_alert_presenter.h"
#include "support/replaying_undo.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

class PointDialog final : public GraphDialogs {
  public:
    // An answer of true presses Plot once; the dialog then closes.
    void plotPoints(PlotPointsRecord& record, const PlotPointsApply& apply) override {
        seen.push_back(record);
        if (points && points(record)) {
            record.pendingCreate = true;
            apply(record);
        }
    }
    bool plotValue(PlotValueRecord& record) override { return value && value(record); }
    bool plotCurve(PlotCurveRecord&) override { return false; }
    std::function<bool(PlotPointsRecord&)> points;
    std::function<bool(PlotValueRecord&)> value;
    std::vector<PlotPointsRecord> seen;
};

class CoordSysCommandTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        sketch->window = Rect16{0, 0, 800, 600};
        port.install();  // labels shown are measured
        setGraphDialogs(&dialogs);
        undo = new ReplayingUndo;
    }
    void TearDown() override {
        undo->releaseAll();
        delete undo;
        setGraphDialogs(nullptr);
        CalculationSketchTest::TearDown();
    }
    int countOf(KindId kind) const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            count += obj->kind == kind ? 1 : 0;
        }
        return count;
    }
    static GObj* axis(GObj* system, int index) {
        GObj* axes[2] = {nullptr, nullptr};
        getCoordinateAxes(system, &axes[0], &axes[1]);
        return axes[index];
    }
    // The point's place in units of the system.
    static DPoint inUnits(GObj* system, GObj* point) {
        const CoordSysData& frame = coordSysData(system);
        const DPoint at = pointData(point).location;
        return {(at.x - frame.origin.x) / frame.xUnit, -(at.y - frame.origin.y) / frame.yUnit};
    }

    RecordingAlertPresenter alerts;
    PointDialog dialogs;
    FakeMetricsPort port;
    ReplayingUndo* undo = nullptr;
};

TEST_F(CoordSysCommandTest, DefineAsksBeforeASecondSystem) {
    GObj* first = defineCoordSysCommand(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(alerts.questions.empty());
    EXPECT_EQ(sketch->firstSelected, nullptr);
    EXPECT_EQ(undo->records.size(), 1u);

    // All shown: 129; No keeps the one there is.
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(defineCoordSysCommand(0), first);
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].title, u"New Coordinate System");
    EXPECT_EQ(alerts.questions[0].buttons, kAlertButtonYes | kAlertButtonNo);
    EXPECT_EQ(countOf(kind::CoordSys), 1);

    // Hidden: 130; No shows the system and both axes and makes none.
    ASSERT_EQ(gridShowCommand(kGridHide | kGridWithAxes), 0);
    EXPECT_FALSE(isCoordinateSystemShown(first));
    EXPECT_EQ(defineCoordSysCommand(0), first);
    ASSERT_EQ(alerts.questions.size(), 2u);
    EXPECT_NE(alerts.questions[1].message, alerts.questions[0].message);
    EXPECT_NE(alerts.questions[1].message.find(u"No to show"), std::u16string::npos);
    EXPECT_EQ(first->hidden, kShown);
    EXPECT_EQ(axis(first, 0)->hidden, kShown);
    EXPECT_EQ(axis(first, 1)->hidden, kShown);
    EXPECT_EQ(countOf(kind::CoordSys), 1);
    EXPECT_EQ(markSlotObject(kMarkCoordSys), first);

    // Yes makes a new one and marks it.
    alerts.questionAnswer = kAlertButtonYes;
    GObj* second = defineCoordSysCommand(0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(countOf(kind::CoordSys), 2);
    EXPECT_EQ(markSlotObject(kMarkCoordSys), second);
}

TEST_F(CoordSysCommandTest, ShowAndHideTheGridAloneOrWithItsAxes) {
    // Showing with no system makes one.
    EXPECT_EQ(gridShowCommand(0), 0);
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    const std::size_t records = undo->records.size();
    EXPECT_EQ(gridShowCommand(kGridHide), 0);
    EXPECT_EQ(system->hidden, kHiddenByUser);
    EXPECT_EQ(axis(system, 0)->hidden, kShown);  // only the grid
    EXPECT_EQ(undo->records.size(), records + 1);
    EXPECT_EQ(undo->undo(records), 0);
    EXPECT_EQ(system->hidden, kShown);
    EXPECT_EQ(undo->redo(records), 0);
    EXPECT_EQ(gridShowCommand(0), 0);
    EXPECT_EQ(system->hidden, kShown);
    EXPECT_EQ(gridShowCommand(kGridHide | kGridWithAxes), 0);
    EXPECT_EQ(axis(system, 0)->hidden, kHiddenByUser);
    EXPECT_EQ(axis(system, 1)->hidden, kHiddenByUser);
}

TEST_F(CoordSysCommandTest, GridFormsFollowTheTransitionTablesAndAskForRadiansOnce) {
    sketchPrefs()->angleUnit = kDegrees;
    refreshDisplayUnits();
    alerts.questionAnswer = kAlertButtonNo;
    ASSERT_EQ(gridFormCommand(kToggleTrigAxes), 0);  // makes the system, x axis trigonometric
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(axisData(axis(system, 0)).trigonometric);
    EXPECT_FALSE(axisData(axis(system, 1)).trigonometric);
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].title, u"Trigonometric Functions");
    EXPECT_EQ(displayUnits().angleUnit, kDegrees);
    EXPECT_TRUE(gridFormCommandState(kToggleTrigAxes).checked);
    EXPECT_TRUE(gridFormCommandState(kSquareGrid).checked);

    // To polar: both axes trigonometric; the y axis became so, asked once more.
    alerts.questionAnswer = kAlertButtonYes;
    ASSERT_EQ(gridFormCommand(kPolarGrid), 0);
    EXPECT_EQ(coordSysData(system).gridForm, kPolarGrid);
    EXPECT_TRUE(axisData(axis(system, 0)).trigonometric);
    EXPECT_TRUE(axisData(axis(system, 1)).trigonometric);
    EXPECT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(displayUnits().angleUnit, kRadians);
    EXPECT_TRUE(gridFormCommandState(kPolarGrid).checked);
    EXPECT_FALSE(gridFormCommandState(kSquareGrid).checked);

    // Back to square: only the x axis stays trigonometric; nothing to ask.
    ASSERT_EQ(gridFormCommand(kSquareGrid), 0);
    EXPECT_TRUE(axisData(axis(system, 0)).trigonometric);
    EXPECT_FALSE(axisData(axis(system, 1)).trigonometric);
    ASSERT_EQ(gridFormCommand(kRectangularGrid), 0);
    EXPECT_EQ(coordSysData(system).gridForm, kRectangularGrid);
    EXPECT_TRUE(axisData(axis(system, 0)).trigonometric);
    EXPECT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(gridFormCommand(7), kCoordSysChangeNotPossible);

    // Both polar axes turning trigonometric in one step ask one question.
    sketchPrefs()->angleUnit = kDegrees;
    refreshDisplayUnits();
    ASSERT_EQ(gridFormCommand(kToggleTrigAxes), 0);  // square: x plain again
    ASSERT_EQ(gridFormCommand(kPolarGrid), 0);
    ASSERT_FALSE(axisData(axis(system, 0)).trigonometric);
    const std::size_t asked = alerts.questions.size();
    ASSERT_EQ(gridFormCommand(kToggleTrigAxes), 0);
    EXPECT_TRUE(axisData(axis(system, 0)).trigonometric);
    EXPECT_TRUE(axisData(axis(system, 1)).trigonometric);
    EXPECT_EQ(alerts.questions.size(), asked + 1);
}

TEST_F(CoordSysCommandTest, DottedGridIsOneUndoStep) {
    EXPECT_EQ(dottedGridCommand(true), 0);  // no system: nothing
    EXPECT_FALSE(dottedGridCommandState().enabled);
    GObj* system = defineCoordSysCommand(0);
    ASSERT_NE(system, nullptr);
    const std::size_t records = undo->records.size();
    ASSERT_EQ(dottedGridCommand(true), 0);
    ASSERT_EQ(undo->records.size(), records + 1);
    EXPECT_EQ(coordSysData(system).dotted, 1);
    EXPECT_TRUE(dottedGridCommandState().checked);
    // Undo, redo, undo: the look and the hidden state come back each time.
    for (int round = 0; round < 3; ++round) {
        const bool undoing = round != 1;
        EXPECT_EQ(undoing ? undo->undo(records) : undo->redo(records), 0);
        EXPECT_EQ(coordSysData(system).dotted, undoing ? 0 : 1);
        EXPECT_EQ(system->hidden, kShown);
    }
}

TEST_F(CoordSysCommandTest, SnapPointsNeedsAMarkedSystem) {
    EXPECT_FALSE(snapPointsEnabled());
    ASSERT_NE(defineCoordSysCommand(0), nullptr);
    EXPECT_TRUE(snapPointsEnabled());
    EXPECT_FALSE(snapPointsChecked());
    snapPointsCommand();
    EXPECT_TRUE(snapPointsChecked());
    EXPECT_EQ(sketch->snapToGrid, 1);
    snapPointsCommand();
    EXPECT_FALSE(snapPointsChecked());
}

TEST_F(CoordSysCommandTest, PlotPointsMakesAndEditsPlottedPoints) {
    sketchPrefs()->angleUnit = kDegrees;
    refreshDisplayUnits();
    EXPECT_EQ(plotPointsCommand(), nullptr);  // Cancel
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].first.fixed, 1);
    EXPECT_EQ(dialogs.seen[0].second.fixed, 1);
    EXPECT_EQ(countOf(kind::CoordSys), 0);

    // Polar at θ = 90° is straight up: (0, r). New points show their
    // labels when the sketch asks for it.
    sketchPrefs()->labelNewPoints = 1;
    dialogs.points = [](PlotPointsRecord& record) {
        switchPlotPointsForm(record, true, kDegrees);
        record.polar = true;
        record.first.fixed = 2;
        record.second.fixed = 90;
        return true;
    };
    GObj* point = plotPointsCommand();
    ASSERT_NE(point, nullptr);
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(point->constraint, constraint::PlotFixedRhoFixedTheta);
    EXPECT_NEAR(inUnits(system, point).x, 0, 1e-12);
    EXPECT_NEAR(inUnits(system, point).y, 2, 1e-12);
    EXPECT_EQ(sketch->firstSelected, point);
    EXPECT_EQ(sketch->firstSelected->nextSelected, nullptr);
    EXPECT_TRUE(point->label.showLabel);

    // Selected again, the dialog edits it: it opens with θ in degrees.
    const std::size_t records = undo->records.size();
    dialogs.points = [](PlotPointsRecord& record) {
        record.polar = false;
        record.first.fixed = 3;
        record.second.fixed = -1;
        return true;
    };
    EXPECT_EQ(plotPointsCommand(), point);
    EXPECT_EQ(dialogs.seen.back().editing, point);
    EXPECT_TRUE(dialogs.seen.back().polar);
    EXPECT_DOUBLE_EQ(dialogs.seen.back().second.fixed, 90);
    EXPECT_EQ(point->constraint, constraint::PlotFixedXFixedY);
    EXPECT_NEAR(inUnits(system, point).x, 3, 1e-12);
    EXPECT_NEAR(inUnits(system, point).y, -1, 1e-12);
    ASSERT_EQ(undo->records.size(), records + 1);
    EXPECT_EQ(undo->undo(records), 0);
    EXPECT_EQ(point->constraint, constraint::PlotFixedRhoFixedTheta);
    EXPECT_NEAR(inUnits(system, point).y, 2, 1e-12);
    EXPECT_EQ(undo->redo(records), 0);
    EXPECT_NEAR(inUnits(system, point).x, 3, 1e-12);

    // A measured entry makes a point on the value instead; a value fills
    // only one entry, and only values can be picked.
    GObj* value = calculation("4");
    PlotPointsRecord picking;
    picking.first.measured = value;
    EXPECT_TRUE(plotPointsPickable(picking, value, 0));
    EXPECT_FALSE(plotPointsPickable(picking, value, 1));
    EXPECT_FALSE(plotPointsPickable(picking, point, 1));
    dialogs.points = [value](PlotPointsRecord& record) {
        record.polar = false;
        record.first.measured = value;
        record.second.fixed = 0.5;
        return true;
    };
    deselectAll();
    GObj* measured = plotPointsCommand();
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->constraint, constraint::PlotMarkedXFixedY);
    EXPECT_NEAR(inUnits(system, measured).x, 4, 1e-12);
    EXPECT_NEAR(inUnits(system, measured).y, 0.5, 1e-12);
}

TEST_F(CoordSysCommandTest, PlotValueGoesOnTheMarkedSystemsHorizontalAxis) {
    dialogs.value = [](PlotValueRecord& record) {
        record.typed = 2;
        return true;
    };
    // No path and no system: Yes makes the axes.
    alerts.questionAnswer = kAlertButtonYes;
    GObj* point = plotValueCommand();
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(alerts.questions.size(), 1u);
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    GObj* onAxis = listPointer<GObj>(point->parents, 0);
    EXPECT_EQ(onAxis->kind, kind::Axis);
    EXPECT_TRUE(axisData(onAxis).horizontal);
    EXPECT_NEAR(inUnits(system, point).x, 2, 1e-9);
    EXPECT_NEAR(inUnits(system, point).y, 0, 1e-9);
    EXPECT_FALSE(point->label.showLabel);  // the preference is off

    // Hidden axes are shown again for the next value, without asking.
    ASSERT_EQ(gridShowCommand(kGridHide | kGridWithAxes), 0);
    deselectAll();
    ASSERT_NE(plotValueCommand(), nullptr);
    EXPECT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(onAxis->hidden, kShown);
}

}  // namespace
}  // namespace trellion::testing
