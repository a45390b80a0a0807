// Where two paths cross, the Point tool offers their intersection and a click
// makes it, whatever kinds the two are and however the one came to be made:
// straights given by two points or derived from others (a perpendicular, a
// parallel, a bisector, a reflection), circles, arcs, an axis and a function's
// plot, each crossed by a segment, a line and a circle. In the program's
// window as it starts, unzoomed and with the sketch zoomed; the suite runs
// once more on a screen scaled twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell_test_support.h"
#include "sketch_window_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// The end of the Point tool's prompt over a crossing.
const QString kOffered = QStringLiteral("of Intersection.");

DPoint plus(DPoint a, double dx, double dy) { return {a.x + dx, a.y + dy}; }

// The unit vector of (dx, dy) turned by `degrees`.
DPoint turned(double dx, double dy, double degrees) {
    const double length = std::hypot(dx, dy);
    const double a = degrees * 3.14159265358979323846 / 180;
    return {(dx * std::cos(a) - dy * std::sin(a)) / length, (dx * std::sin(a) + dy * std::cos(a)) / length};
}

GObj* pointAt(DPoint at) { return testing::freePointInSketch(at.x, at.y); }

std::vector<GObj*> axesOf(Sketch* sketch) {
    std::vector<GObj*> axes;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
        if (o->kind == kind::Axis) axes.push_back(o);
    return axes;
}

bool isVertical(GObj* axis) {
    const StraightLine& line = gobjKindData<AxisData>(axis)->straight.line;
    return std::fabs(line.dx) < std::fabs(line.dy);
}

// y = x on the system.
GObj* diagonalPlot(GObj* system) {
    std::vector<ExprToken> tokens = {kTokenVariable};
    StagedExpression staged;
    staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
    if (function == nullptr) return nullptr;
    recomputeGObj(function, nullptr, false);
    return testing::constructInSketch(constraint::FunctionPlot, {function, system});
}

// A path through the crossing `at` (which the maker may move onto the path,
// for the kinds that bring their own frame), not along the crossers' directions.
struct PathKind {
    const char* name;
    std::function<GObj*(DPoint* at)> make;
};

// The straights below run through `at` along (1, -3), from a point 63 units away.
GObj* throughAlong(ConstraintId constraint, DPoint at) {
    return testing::constructInSketch(constraint, {pointAt(plus(at, -20, 60)), pointAt(plus(at, 20, -60))});
}

const std::vector<PathKind>& pathKinds() {
    static const std::vector<PathKind> kinds = {
        {"line", [](DPoint* at) { return throughAlong(constraint::Line, *at); }},
        {"ray", [](DPoint* at) { return throughAlong(constraint::Ray, *at); }},
        {"segment", [](DPoint* at) { return throughAlong(constraint::Segment, *at); }},
        {"perpendicular",
         [](DPoint* at) {
             // Across a segment along (3, 1) that passes 60 units from the crossing.
             GObj* base =
                 testing::constructInSketch(constraint::Segment, {pointAt(plus(*at, -80, 40)), pointAt(plus(*at, 40, 80))});
             return testing::constructInSketch(constraint::Perpendicular, {pointAt(plus(*at, -20, 60)), base});
         }},
        {"parallel",
         [](DPoint* at) {
             GObj* base =
                 testing::constructInSketch(constraint::Segment, {pointAt(plus(*at, 60, 0)), pointAt(plus(*at, 80, -60))});
             return testing::constructInSketch(constraint::Parallel, {pointAt(plus(*at, -20, 60)), base});
         }},
        {"angle bisector",
         [](DPoint* at) {
             const DPoint vertex = plus(*at, -20, 60);
             const DPoint left = turned(1, -3, 30);
             const DPoint right = turned(1, -3, -30);
             return testing::constructInSketch(
                 constraint::AngleBisector,
                 {pointAt(plus(vertex, 100 * left.x, 100 * left.y)), pointAt(vertex),
                  pointAt(plus(vertex, 100 * right.x, 100 * right.y))});
         }},
        {"reflected line",
         [](DPoint* at) {
             // A line 200 to the right, reflected in the vertical line 100 to the right.
             GObj* mirror =
                 testing::constructInSketch(constraint::Line, {pointAt(plus(*at, 100, -90)), pointAt(plus(*at, 100, 90))});
             GObj* source = testing::constructInSketch(constraint::Line,
                                                       {pointAt(plus(*at, 220, 60)), pointAt(plus(*at, 180, -60))});
             return testing::constructInSketch(constraint::Reflect, {source, mirror});
         }},
        {"circle",
         [](DPoint* at) {
             // Centred 50 to the left: upright where it passes the crossing.
             const DPoint centre = plus(*at, -50, 0);
             const DPoint rim = turned(1, 0, 120);
             return testing::constructInSketch(constraint::CircleFromTwoPoints,
                                               {pointAt(centre), pointAt(plus(centre, 50 * rim.x, 50 * rim.y))});
         }},
        {"arc",
         [](DPoint* at) {
             const DPoint centre = plus(*at, -50, 0);
             std::vector<GObj*> ends;
             for (double degrees : {-70.0, 30.0, 70.0}) {
                 const DPoint on = turned(1, 0, degrees);
                 ends.push_back(pointAt(plus(centre, 50 * on.x, 50 * on.y)));
             }
             return testing::constructInSketch(constraint::Arc3Points, {ends[0], ends[1], ends[2]});
         }},
        {"axis",
         [](DPoint* at) -> GObj* {
             GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
             if (system == nullptr) return nullptr;
             // On the vertical axis, 60 above the origin (the other axis well away).
             *at = plus(coordSysData(system).origin, 0, -60);
             for (GObj* axis : axesOf(currentSketch()))
                 if (isVertical(axis)) return axis;
             return nullptr;
         }},
        {"function plot",
         [](DPoint* at) -> GObj* {
             GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
             if (system == nullptr) return nullptr;
             const CoordSysData& frame = coordSysData(system);
             // Off both axes: y = x at x = 60 pixels' worth of units.
             *at = plus(frame.origin, 60, -60 * frame.yUnit / frame.xUnit);
             return diagonalPlot(system);
         }},
    };
    return kinds;
}

// What crosses the path at `at`: a segment along (3, 2), a line along (3, -2),
// a circle lying on the crossing from above.
struct Crosser {
    const char* name;
    GObj* (*make)(DPoint at);
};

const Crosser kCrossers[] = {
    {"segment",
     [](DPoint at) {
         return testing::constructInSketch(constraint::Segment, {pointAt(plus(at, -60, -40)), pointAt(plus(at, 60, 40))});
     }},
    {"line",
     [](DPoint at) {
         return testing::constructInSketch(constraint::Line, {pointAt(plus(at, -60, 40)), pointAt(plus(at, 60, -40))});
     }},
    {"circle",
     [](DPoint at) {
         const DPoint rim = turned(1, 0, -150);
         const DPoint centre = plus(at, 0, -50);
         return testing::constructInSketch(constraint::CircleFromTwoPoints,
                                           {pointAt(centre), pointAt(plus(centre, 50 * rim.x, 50 * rim.y))});
     }},
};

bool isIntersectionPoint(const GObj* obj) {
    switch (obj->constraint) {
        case constraint::Intersection:
        case constraint::Intersection1:
        case constraint::Intersection2:
        case constraint::CircleIntersection1:
        case constraint::CircleIntersection2:
        case constraint::InterApproxPathStitchedPath_C:
            return true;
        default:
            return false;
    }
}

bool hasParent(const GObj* obj, const GObj* parent) {
    for (GObj* p : listPointers<GObj>(obj->parents))
        if (p == parent) return true;
    return false;
}

class CrossingsWindowTest : public testing::SketchWindowTest {
  protected:
    // Each test opens its documents itself, at the zoom it needs.
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_NE(interactServices().toolClick, nullptr) << "the program's start-up installs the construction tools";
    }
    // A new document in front, its sketch shown at `zoom`.
    void openDocument(double zoom) {
        CVqdDocManager* documents = app->documents();
        const auto added = documents->documentAdded;
        documents->documentAdded = [added, zoom](CVQDAppDoc* document) {
            document->sketch()->zoom = zoom;
            added(document);
        };
        const PlacedDocument placed = newActiveDocument();
        documents->documentAdded = added;
        ASSERT_NE(placed.window, nullptr);
        showDocument(placed.window);
    }
    void showDocument(CChildFrame* placed) {
        window = placed;
        window->showNormal();
        window->setGeometry(0, 0, 800, 600);
        view = window->view();
        sketch = window->document()->sketch();
        view->activateWindow();
        testing::spinEventLoopUntil([&] { return view->isActiveWindow() && frontSketch() == sketch; }, 2000);
        settle();
    }
    void closeDocument() {
        window->document()->setModified(false);
        markSketchSaved(*sketch);
        window->close();
        QApplication::processEvents();
    }
    // The view's place of a sketch point (rounded to the sketch's units), the
    // sketch zoomed or not.
    QPoint viewPointOf(DPoint at) const {
        return sketchPointToViewPoint(view->mapping(), Point16{static_cast<std::int16_t>(std::lround(at.x)),
                                                               static_cast<std::int16_t>(std::lround(at.y))});
    }
    QPoint viewPointOf(GObj* point) const { return viewPointOf(pointData(point).location); }
    // The middle of the view, in whole sketch units.
    DPoint middle() const {
        const Rect16 shown = view->visibleArea();
        return {static_cast<double>((shown.left + shown.right) / 2), static_cast<double>((shown.top + shown.bottom) / 2)};
    }
    // The pointer comes to rest at the place, no button down; the status
    // bar's text once it offers the intersection (or, failing that, as it
    // stands after a while).
    QString statusAt(QPoint at) {
        restAt(at, QPoint(4, 4));
        testing::spinEventLoopUntil([&] { return frame->statusText().endsWith(kOffered); }, 2000);
        return frame->statusText();
    }
    void click(QPoint at) override {
        handClick(at);
        settle();
    }

    // Every path kind crossed by every crosser, each pair in a document of its
    // own at the zoom: the Point tool over the crossing offers the
    // intersection, and a click makes it there, on both.
    void crossEveryKind(double zoom) {
        for (const PathKind& kind : pathKinds()) {
            for (const Crosser& crosser : kCrossers) {
                SCOPED_TRACE(std::string(kind.name) + " crossed by a " + crosser.name + " at zoom " +
                             std::to_string(zoom));
                openDocument(zoom);
                DPoint at = middle();
                GObj* path = nullptr;
                GObj* across = nullptr;
                {
                    CurrentSketchScope scope(sketch);
                    path = kind.make(&at);
                    across = crosser.make(at);
                }
                ASSERT_NE(path, nullptr);
                ASSERT_NE(across, nullptr);
                ASSERT_TRUE(path->defined);
                settle();
                selectOnly({});
                pickTool(kPointSlot);
                const QPoint over = viewPointOf(at);
                ASSERT_TRUE(viewport()->rect().contains(over)) << over.x() << "," << over.y();
                const QString said = statusAt(over);
                EXPECT_TRUE(said.endsWith(kOffered)) << said.toStdString();

                GObj* last = sketch->lastObject;
                click(over);
                GObj* made = sketch->lastObject != last ? sketch->lastObject : nullptr;
                ASSERT_NE(made, nullptr) << "the click made nothing";
                {
                    CurrentSketchScope scope(sketch);
                    EXPECT_TRUE(isIntersectionPoint(made)) << "constraint " << made->constraint;
                    EXPECT_TRUE(hasParent(made, path) && hasParent(made, across)) << "on both paths";
                    const DPoint placed = pointData(made).location;
                    EXPECT_NEAR(placed.x, at.x, 1.0);
                    EXPECT_NEAR(placed.y, at.y, 1.0);
                }
                pickTool(kArrowSlot);
                closeDocument();
            }
        }
    }
};

TEST_F(CrossingsWindowTest, EveryPathKindCrossedOffersAndMakesTheIntersection) {
    crossEveryKind(1.0);
}

TEST_F(CrossingsWindowTest, EveryPathKindCrossedInAZoomedSketch) {
    crossEveryKind(2.0);
}

// The lesson's figure: a perpendicular through the midpoint of BC crosses
// AB. The Point tool over the crossing offers the intersection before and
// after the document is saved and opened, and the click makes it.
TEST_F(CrossingsWindowTest, APerpendicularThroughAMidpointCrossesASegment) {
    openDocument(1.0);
    pickTool(kPointSlot);
    std::vector<GObj*> points;
    for (QPoint at : {QPoint(350, 330), QPoint(450, 157), QPoint(420, 380)}) {
        click(at);
        points.push_back(sketch->lastObject);
    }
    GObj* a = points[0];
    GObj* b = points[1];
    GObj* c = points[2];
    auto segment = [&](GObj* from, GObj* to) {
        pickTool(kSegmentSlot);
        click(viewPointOf(from));
        click(viewPointOf(to));
        return sketch->lastObject;
    };
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    ASSERT_EQ(ab->constraint, constraint::Segment);
    ASSERT_EQ(bc->constraint, constraint::Segment);
    pickTool(kArrowSlot);
    GObj* d = construct({bc}, QStringLiteral("&Midpoint"));
    ASSERT_NE(d, nullptr);
    GObj* perpendicular = construct({bc, d}, QStringLiteral("Perpen&dicular Line"));
    ASSERT_NE(perpendicular, nullptr);
    ASSERT_EQ(perpendicular->constraint, constraint::Perpendicular);

    // Where the perpendicular meets AB.
    DPoint crossing;
    ASSERT_TRUE(intersectLines(straightData(ab).line, straightData(perpendicular).line, kLineStraight,
                               kSegmentStraight, crossing, nullptr));
    selectOnly({});
    pickTool(kPointSlot);
    QString said = statusAt(viewPointOf(crossing));
    EXPECT_TRUE(said.endsWith(kOffered)) << said.toStdString();
    pickTool(kArrowSlot);

    const QString path = dir.filePath(QStringLiteral("perpendicular.vqd"));
    ASSERT_TRUE(window->document()->doSave(path, false));
    closeDocument();
    ASSERT_NE(app->openDocumentFile(path), nullptr);
    QApplication::processEvents();
    ASSERT_NE(activeWindow(), nullptr);
    showDocument(activeWindow());
    pickTool(kPointSlot);
    said = statusAt(viewPointOf(crossing));
    EXPECT_TRUE(said.endsWith(kOffered)) << said.toStdString();
    GObj* last = sketch->lastObject;
    click(viewPointOf(crossing));
    GObj* made = sketch->lastObject != last ? sketch->lastObject : nullptr;
    ASSERT_NE(made, nullptr);
    CurrentSketchScope scope(sketch);
    EXPECT_EQ(made->constraint, constraint::Intersection);
    ASSERT_EQ(listPointers<GObj>(made->parents).size(), 2);
    for (GObj* parent : listPointers<GObj>(made->parents))
        EXPECT_EQ(parent->kind, kind::Straight) << "on AB and the perpendicular, not on AB alone";
    EXPECT_NEAR(pointData(made).location.x, crossing.x, 1e-6);
    EXPECT_NEAR(pointData(made).location.y, crossing.y, 1e-6);
}

}  // namespace
}  // namespace trellion
