// Coordinate and equation texts: the form each result takes, its numbers by
// the sketch's units, switching forms without parsing again, and rebuilding
// when the angle unit changes.
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/coordinates/coordinate_text.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "support/fake_metrics_port.h"
#include "support/recording_alert_presenter.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

class CoordinateTextTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        port_.install();
        system_ = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system_, nullptr);
        sketchPrefs()->precision = {2, 2, 2};
    }
    const CoordSysData& frame() const { return coordSysData(system_); }
    // A free point at (x, y) in the system's units.
    GObj* at(double x, double y) {
        return freePointInSketch(frame().origin.x + x * frame().xUnit,
                                 frame().origin.y - y * frame().yUnit);
    }
    GObj* text(ConstraintId construction, GObj* measured) {
        return constructInSketch(construction, {measured, system_});
    }
    static std::string shown(const GObj* obj) { return plainTextOf(textData(obj).tree); }
    static void move(GObj* point, DPoint to) {
        pointData(point).location = to;
        recomputeDependents(point);
    }
    FakeMetricsPort port_;
    GObj* system_ = nullptr;
};

// Plain text writes superscripts as ^ and fractions in parentheses.
// Shown texts end with the result; the part before it names the object.
std::string resultPart(const std::string& text) {
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

TEST_F(CoordinateTextTest, LinesReadAsTheirEquationAndSwitchFormInPlace) {
    GObj* p1 = at(0, 1);
    GObj* p2 = at(2, 3);
    GObj* line = constructInSketch(constraint::Line, {p1, p2});
    GObj* equation = text(constraint::LinearEquation, line);
    ASSERT_NE(equation, nullptr);
    ASSERT_TRUE(equation->defined);
    EXPECT_EQ(resultPart(shown(equation)), "y = x + 1.00");
    const MfsNode* tree = textData(equation).tree;

    const struct {
        DPoint second;  // in units, with the first point at (0, 1)
        const char* result;
    } cases[] = {
        {{0, 3}, "x = 0.00"},                        // vertical: the second alternative
        {{2, 1}, "y = 1.00"},                        // horizontal: the third
        {{1, 0}, "y = \xE2\x80\x93x + 1.00"},        // slope −1 shows its sign only
        {{2, 2}, "y = 0.50x + 1.00"},
        {{2, -3}, "y = \xE2\x80\x93" "2.00x + 1.00"},
    };
    for (const auto& c : cases) {
        move(p2, {frame().origin.x + c.second.x * frame().xUnit,
                  frame().origin.y - c.second.y * frame().yUnit});
        EXPECT_EQ(resultPart(shown(equation)), c.result) << c.second.x << "," << c.second.y;
        EXPECT_EQ(textData(equation).tree, tree);  // the same choice, not parsed again
    }
}

TEST_F(CoordinateTextTest, CirclesReadByWhereTheirCentreLies) {
    const struct {
        DPoint centre;
        const char* result;
    } cases[] = {
        {{3, 0}, "((x \xE2\x80\x93 3.00)^2) + (y^2) = (2.00^2)"},
        {{0, -1}, "(x^2) + ((y + 1.00)^2) = (2.00^2)"},
        {{0, 0}, "(x^2) + (y^2) = (2.00^2)"},
        {{1, 2}, "((x \xE2\x80\x93 1.00)^2) + ((y \xE2\x80\x93 2.00)^2) = (2.00^2)"},
    };
    for (const auto& c : cases) {
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints,
                                         {at(c.centre.x, c.centre.y), at(c.centre.x + 2, c.centre.y)});
        GObj* equation = text(constraint::QuadraticEquation, circle);
        ASSERT_NE(equation, nullptr);
        EXPECT_EQ(resultPart(shown(equation)), c.result) << c.centre.x << "," << c.centre.y;
    }
}

// Every alternative of the text is kept and saved, the shown one and the
// others. Those not shown hold no numbers, as when the text was built, so
// that a circle moved through other forms and back (a drag, then Undo) keeps
// the text it had: the numbers of the forms it passed through are not left in
// the alternatives.
TEST_F(CoordinateTextTest, FormsNotShownKeepNoNumbersOfAFormShownBefore) {
    const auto markup = [](const GObj* obj) {
        const MfsNode* tree = textData(obj).tree;
        std::u16string out(writeMfsMarkup(tree, nullptr, nullptr), u'\0');
        writeMfsMarkup(tree, out.data(), nullptr);
        return out;
    };
    GObj* centre = at(3, 0);
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, at(5, 0)});
    GObj* equation = text(constraint::QuadraticEquation, circle);
    ASSERT_NE(equation, nullptr);
    const std::u16string built = markup(equation);
    const MfsNode* tree = textData(equation).tree;
    const DPoint start = pointData(centre).location;
    for (const DPoint by : {DPoint{1, 2}, DPoint{0, -1}, DPoint{-3, 0}}) {
        move(centre, {start.x + by.x * frame().xUnit, start.y - by.y * frame().yUnit});
    }
    move(centre, start);
    EXPECT_EQ(resultPart(shown(equation)), "((x \xE2\x80\x93 3.00)^2) + (y^2) = (2.00^2)");
    EXPECT_EQ(textData(equation).tree, tree);  // switched in place
    EXPECT_EQ(markup(equation), built);
}

TEST_F(CoordinateTextTest, UnequalUnitsMakeTheCircleAnEllipse) {
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {at(3, 0), at(5, 0)});
    coordSysData(system_).yUnit = frame().xUnit / 2;
    GObj* equation = text(constraint::QuadraticEquation, circle);
    ASSERT_NE(equation, nullptr);
    // The radius is 2 units along x and 4 along y.
    EXPECT_EQ(resultPart(shown(equation)), "(((x \xE2\x80\x93 3.00)^2)/(2.00^2)) + (((y)^2)/(4.00^2)) = 1");
}

TEST_F(CoordinateTextTest, PointsReadInRectangularAndPolarCoordinates) {
    GObj* point = at(0, 1);
    GObj* rectangular = text(constraint::MeasurementRectCoordinates, point);
    GObj* polar = text(constraint::MeasurementPolarCoordinates, point);
    ASSERT_NE(polar, nullptr);
    EXPECT_EQ(resultPart(shown(rectangular)), "(0.00, 1.00)");
    sketchPrefs()->angleUnit = kRadians;
    refreshDisplayUnits();
    recomputeDependents(point);
    EXPECT_EQ(resultPart(shown(polar)), "(1.00, (\xCF\x80/2) radians)");
    sketchPrefs()->angleUnit = kDegrees;
    refreshDisplayUnits();
    recomputeDependents(point);
    EXPECT_EQ(resultPart(shown(polar)), "(1.00, 90.00\xC2\xB0)");
    // Below the x axis degrees are directed.
    move(point, {frame().origin.x, frame().origin.y + frame().yUnit});
    EXPECT_EQ(resultPart(shown(polar)), "(1.00, \xE2\x80\x93" "90.00\xC2\xB0)");
    // The origin has no angle.
    move(point, frame().origin);
    EXPECT_EQ(resultPart(shown(polar)), "(0.00, 0.00\xC2\xB0)");
}

TEST_F(CoordinateTextTest, TheTextNamesTheMeasuredObject) {
    GObj* point = at(1, 2);
    ASSERT_EQ(setUserLabel(point, u"P", false), 0);
    GObj* coordinates = text(constraint::MeasurementRectCoordinates, point);
    EXPECT_EQ(shown(coordinates), "P: (1.00, 2.00)");
}

// A text rebuilt over a point whose label was never assigned (as a
// damaged document leaves it) gives the point its label, which refreshes
// the texts naming it: the text being built is not built again inside its
// own build. Values past a million show as powers of ten, whose parts the
// build keeps pointers to.
TEST_F(CoordinateTextTest, NamingAnUnlabelledPointDoesNotRebuildTheTextInsideItsBuild) {
    GObj* point = at(2.5e6, 1);
    ASSERT_EQ(setUserLabel(point, u"P", false), 0);
    GObj* coordinates = text(constraint::MeasurementRectCoordinates, point);
    ASSERT_NE(coordinates, nullptr);
    point->label.originLevel = label_origin::NeverAssigned;
    resetCaptionRefs(coordinates);  // built again at the next compute
    recomputeGObj(coordinates, nullptr, false);
    ASSERT_TRUE(coordinates->defined);
    const std::string name(labelText(point->label).begin(), labelText(point->label).end());
    EXPECT_NE(name, "P");
    const std::string built = shown(coordinates);
    EXPECT_EQ(built.rfind(name + ": (2.50", 0), 0u) << built;
    move(point, {frame().origin.x + 3.5e6 * frame().xUnit, frame().origin.y - frame().yUnit});
    const std::string moved = shown(coordinates);
    EXPECT_EQ(moved.rfind(name + ": (3.50", 0), 0u) << moved;
}

TEST_F(CoordinateTextTest, UndefinedParentsLeaveTheTextUndefined) {
    GObj* p1 = at(0, 0);
    GObj* p2 = at(1, 1);
    GObj* segment = constructInSketch(constraint::Segment, {p1, p2});
    GObj* equation = text(constraint::LinearEquation, segment);
    ASSERT_TRUE(equation->defined);
    move(p2, {frame().origin.x + 2 * frame().xUnit, frame().origin.y - 3 * frame().yUnit});
    ASSERT_EQ(resultPart(shown(equation)), "y = 1.50x");
    move(p2, pointData(p1).location);  // the segment is undefined
    EXPECT_FALSE(equation->defined);
    // Its text keeps no numbers of its last defined compute: they would be
    // saved, and an Undo that left it undefined from elsewhere kept others.
    EXPECT_EQ(shown(equation).find_first_of("0123456789", shown(equation).find(": ")), std::string::npos)
        << shown(equation);
    coordSysData(system_).xUnit = 0;  // no usable unit: nothing is finite
    GObj* coordinates = text(constraint::MeasurementRectCoordinates, p1);
    ASSERT_NE(coordinates, nullptr);
    EXPECT_FALSE(coordinates->defined);
}

TEST_F(CoordinateTextTest, EditingTheTextIsRefused) {
    GObj* point = at(1, 2);
    GObj* coordinates = text(constraint::MeasurementRectCoordinates, point);
    RecordingAlertPresenter alerts;
    EXPECT_FALSE(refuseCoordinateTextEdit(point));
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_TRUE(refuseCoordinateTextEdit(coordinates));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message,
              u"Coordinate and equation text is determined by the measured object, and cannot be "
              u"edited.");
}

}  // namespace
}  // namespace trellion::testing
