// Custom tools made in the program's window from figures built with the
// Toolbox and the menus: the first click takes the role of the tool's first
// given, as its Script View lists it, whatever order the selection was made
// in and whatever road brought the tool (made at once, after Undo and Redo,
// after saving, closing and opening). Roles are judged by where the new
// objects stand and by whose parents they are.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../dialog_clicks.h"
#include "../sketch_window_fixture.h"
#include "core/memory/list_arena.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/tools/tool_dialogs.h"
#include "dialogs/transforms/custom_transform_dialogs.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "document/open_document/document_record.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

class CustomToolRolesWindowTest : public testing::SketchWindowTest {
  public:
    using Place = std::complex<double>;

    // The pointer comes to the place before it clicks, as a hand's does.
    void click(QPoint at) override { handClick(at); }
    GObj* segment(GObj* from, GObj* to) {
        pickTool(kSegmentSlot);
        click(viewPointOf(from));
        click(viewPointOf(to));
        pickTool(kArrowSlot);
        return sketch->lastObject;
    }
    Place placeOf(GObj* obj) const {
        const DPoint at = pointData(obj).location;
        return {at.x - sketch->window.left, at.y - sketch->window.top};
    }
    QPoint viewPointOf(GObj* obj) const {
        const Place at = placeOf(obj);
        return QPoint(static_cast<int>(std::lround(at.real())),
                      static_cast<int>(std::lround(at.imag())));
    }
    // Selects the objects one after another, the first first.
    void selectInOrder(const std::vector<GObj*>& objects) {
        pickTool(kArrowSlot);
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects)
            selectGObj(obj);
        QApplication::processEvents();
    }
    // Chooses the menu item on the selection made in that order; the object
    // it made last, or null.
    GObj* command(const std::vector<GObj*>& selection, const QString& item) {
        selectInOrder(selection);
        GObj* last = sketch->lastObject;
        QAction* action = testing::menuItemStartingWith(frame, item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (action == nullptr)
            return nullptr;
        EXPECT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
        QApplication::processEvents();
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // Transform > Rotate… by the typed angle about the marked centre.
    GObj* rotate(GObj* centre, GObj* image, const QString& degrees) {
        command({centre}, QStringLiteral("Mark Ce&nter"));
        selectInOrder({image});
        GObj* last = sketch->lastObject;
        actOn<CTransformDlg>(menuBarItem(QStringLiteral("&Rotate…")), [&](CTransformDlg* dialog) {
            auto* edit =
                static_cast<QLineEdit*>(dialogControl(dialog, transform_dialog_id::AngleEdit));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, degrees);
            QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)),
                              Qt::LeftButton);
        });
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // A transform of the selection by the marks, its dialog taken as it opens.
    GObj* transformByMarks(const std::vector<GObj*>& selection, const QString& item) {
        selectInOrder(selection);
        GObj* last = sketch->lastObject;
        actOn<CTransformDlg>(menuBarItem(item), [](CTransformDlg* dialog) {
            QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)),
                              Qt::LeftButton);
        });
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // Transform > Iterate… on the pre-images, each mapped to its image by
    // a click in the view; the last image made.
    GObj* iterate(const std::vector<GObj*>& preImages, const std::vector<GObj*>& images) {
        selectInOrder(preImages);
        GObj* last = sketch->lastObject;
        actOn<CIterateDlg>(menuBarItem(QStringLiteral("&Iterate…")), [&](CIterateDlg* dialog) {
            for (GObj* image : images)
                click(viewPointOf(image));
            QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)),
                              Qt::LeftButton);
        });
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // Transform > Define Custom Transform… from a point and its image, then
    // the transformation's item (the last of the Transform menu) on `source`.
    GObj* customTransform(GObj* preImage, GObj* image, GObj* source) {
        selectInOrder({image, preImage});
        actOn<CCustToolDialog>(
            menuBarItem(QStringLiteral("Define &Custom Transform…")), [](CCustToolDialog* dialog) {
                static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok))->click();
            });
        return command({source}, QStringLiteral("Transform 1"));
    }
    // Chooses the tool and clicks the places one after another; the objects
    // made, in the order of the sketch.
    std::vector<GObj*> useTool(const QString& name, const std::vector<QPoint>& clicks) {
        GObj* last = sketch->lastObject;
        // Nothing selected: the menu names the tool without a count of uses.
        selectInOrder({});
        useToolMenu(name);
        EXPECT_EQ(currentToolId(), tool::CustomInUse);
        for (const QPoint& at : clicks)
            click(at);
        pickTool(kArrowSlot);
        std::vector<GObj*> made;
        bool after = last == nullptr;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (after && obj->preview == 0)
                made.push_back(obj);
            after = after || obj == last;
        }
        return made;
    }
    bool inSketch(const GObj* wanted) const {
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj == wanted)
                return true;
        return false;
    }
    static GObj* lastOf(const std::vector<GObj*>& objects, ConstraintId type) {
        for (auto at = objects.rbegin(); at != objects.rend(); ++at)
            if ((*at)->constraint == type)
                return *at;
        return nullptr;
    }
    // The free points an object is built on, reached through its parents in
    // order, each once: the roles its givens play.
    std::vector<GObj*> rolesOf(GObj* obj) const {
        CurrentSketchScope scope(sketch);
        std::vector<GObj*> roles;
        std::function<void(GObj*)> walk = [&](GObj* at) {
            if (at->constraint == constraint::Free) {
                if (std::find(roles.begin(), roles.end(), at) == roles.end())
                    roles.push_back(at);
                return;
            }
            for (GObj* parent : listPointers<GObj>(at->parents))
                walk(parent);
        };
        walk(obj);
        return roles;
    }
    static bool near(Place a, Place b) { return std::abs(a - b) < 1.5; }
    static std::string text(Place p) {
        return "(" + std::to_string(std::lround(p.real())) + ", " +
               std::to_string(std::lround(p.imag())) + ")";
    }
    // Where the roles of `made` stand, one place a role.
    std::vector<std::string> rolePlaces(GObj* made) const {
        std::vector<std::string> places;
        if (made != nullptr)
            for (GObj* role : rolesOf(made))
                places.push_back(text(placeOf(role)));
        return places;
    }
    static std::vector<std::string> texts(const std::vector<QPoint>& points) {
        std::vector<std::string> out;
        for (const QPoint& p : points)
            out.push_back(text(Place(p.x(), p.y())));
        return out;
    }
};

// The lesson's three tools, each made as the lesson made it (the figure
// selected with Edit > Select All), used at once, again after Undo and Redo
// of that use, and again after Save, closing and Open.
TEST_F(CustomToolRolesWindowTest, TheFirstClickTakesTheFirstGivensRoleOnEveryRoad) {
    struct Lesson {
        const char* name;
        int givens;
        // Builds the figure on the points; the object whose place or
        // parents show the roles.
        std::function<GObj*(CustomToolRolesWindowTest&, const std::vector<GObj*>&)> build;
        // Where the result of a use must stand (or what it must be built
        // on), given the clicked places.
        std::function<void(CustomToolRolesWindowTest&, GObj*, const std::vector<GObj*>&,
                           const std::vector<QPoint>&)>
            check;
    };
    // The image of a point a rotation maps, as a multiplier of the vector
    // from the centre, read off the figure built with the menus.
    auto turn = std::make_shared<std::vector<Place>>();
    const Lesson lessons[] = {
        {"circle by centre and point", 2,
         [](CustomToolRolesWindowTest& t, const std::vector<GObj*>& p) {
             GObj* circle = t.command({p[0], p[1]}, QStringLiteral("&Circle by Center+Point"));
             EXPECT_NE(circle, nullptr);
             return circle;
         },
         [](CustomToolRolesWindowTest& t, GObj* circle, const std::vector<GObj*>&,
            const std::vector<QPoint>& clicks) {
             ASSERT_EQ(circle->constraint, constraint::CircleFromTwoPoints);
             EXPECT_EQ(t.rolePlaces(circle), texts(clicks)) << "centred at the first click";
         }},
        {"square on a segment by two rotations", 2,
         [turn](CustomToolRolesWindowTest& t, const std::vector<GObj*>& p) {
             t.segment(p[0], p[1]);
             GObj* c = t.rotate(p[0], p[1], QStringLiteral("90"));
             GObj* d = t.rotate(p[1], p[0], QStringLiteral("-90"));
             EXPECT_TRUE(c != nullptr && d != nullptr);
             if (c == nullptr || d == nullptr)
                 return static_cast<GObj*>(nullptr);
             t.segment(p[1], d);
             t.segment(d, c);
             GObj* last = t.segment(c, p[0]);
             const Place a = t.placeOf(p[0]);
             const Place b = t.placeOf(p[1]);
             *turn = {(t.placeOf(c) - a) / (b - a), (t.placeOf(d) - b) / (a - b)};
             return last;
         },
         [turn](CustomToolRolesWindowTest& t, GObj*, const std::vector<GObj*>& made,
                const std::vector<QPoint>& clicks) {
             GObj* c = nullptr;
             GObj* d = nullptr;
             for (GObj* obj : made) {
                 if (obj->constraint != constraint::Rotate)
                     continue;
                 (c == nullptr ? c : d) = obj;
             }
             ASSERT_TRUE(c != nullptr && d != nullptr);
             const Place a(clicks[0].x(), clicks[0].y());
             const Place b(clicks[1].x(), clicks[1].y());
             // The figure's first rotation turns the second given about the
             // first, its second the first about the second.
             const Place wantC = a + (*turn)[0] * (b - a);
             const Place wantD = b + (*turn)[1] * (a - b);
             EXPECT_TRUE(near(t.placeOf(c), wantC)) << text(t.placeOf(c)) << " for " << text(wantC);
             EXPECT_TRUE(near(t.placeOf(d), wantD)) << text(t.placeOf(d)) << " for " << text(wantD);
         }},
        {"triangle with the angle at its first given", 3,
         [](CustomToolRolesWindowTest& t, const std::vector<GObj*>& p) {
             t.segment(p[0], p[1]);
             t.segment(p[1], p[2]);
             t.segment(p[2], p[0]);
             GObj* angle = t.command({p[1], p[0], p[2]}, QStringLiteral("&Angle"));
             EXPECT_NE(angle, nullptr);
             return angle;
         },
         [](CustomToolRolesWindowTest& t, GObj* angle, const std::vector<GObj*>&,
            const std::vector<QPoint>& clicks) {
             ASSERT_EQ(angle->constraint, constraint::MeasurementAngle);
             EXPECT_EQ(t.rolePlaces(angle), texts({clicks[1], clicks[0], clicks[2]}))
                 << "the vertex at the first click";
         }},
    };
    int file = 0;
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.name);
        useDocument(newActiveDocument());
        std::vector<GObj*> points;
        const QPoint corners[] = {{300, 300}, {450, 300}, {380, 200}};
        for (int i = 0; i < lesson.givens; ++i)
            points.push_back(point(corners[i] - QPoint(150, 100)));
        GObj* built = lesson.build(*this, points);
        ASSERT_NE(built, nullptr);
        const ConstraintId type = built->constraint;
        pickTool(kArrowSlot);
        choose(QStringLiteral("Select &All"));
        const QString name = createTool();
        ASSERT_FALSE(name.isEmpty());

        const std::vector<QPoint> first{{460, 120}, {540, 110}, {500, 40}};
        const std::vector<QPoint> clicks(first.begin(), first.begin() + lesson.givens);
        std::vector<GObj*> made = useTool(name, clicks);
        GObj* result = lastOf(made, type);
        ASSERT_NE(result, nullptr);
        lesson.check(*this, result, made, clicks);

        choose(QStringLiteral("&Undo"));
        EXPECT_FALSE(inSketch(result)) << "Undo takes the use back";
        choose(QStringLiteral("&Redo"));
        ASSERT_TRUE(inSketch(result));
        lesson.check(*this, result, made, clicks);
        const std::vector<QPoint> again{{120, 330}, {60, 260}, {180, 250}};
        const std::vector<QPoint> clicksAgain(again.begin(), again.begin() + lesson.givens);
        made = useTool(name, clicksAgain);
        ASSERT_NE(lastOf(made, type), nullptr);
        lesson.check(*this, lastOf(made, type), made, clicksAgain);

        saveAndReopen(QStringLiteral("lesson%1.vqd").arg(++file));
        const std::vector<QPoint> reopened{{480, 340}, {400, 360}, {440, 250}};
        const std::vector<QPoint> clicksReopened(reopened.begin(),
                                                 reopened.begin() + lesson.givens);
        made = useTool(name, clicksReopened);
        ASSERT_NE(lastOf(made, type), nullptr);
        lesson.check(*this, lastOf(made, type), made, clicksReopened);
    }
}

// Every construction whose parents share a genus, built by its menu command
// on points selected in order: the order of the selection gives the roles,
// and a tool made of the figure, its givens selected in either order, gives
// the roles to the clicks in the order the givens were selected.
TEST_F(CustomToolRolesWindowTest, ToolsGiveTheRolesTheMenuGaveInTheOrderOfTheirGivens) {
    using Points = std::vector<GObj*>;
    struct Row {
        const char* name;
        int givens;
        std::function<GObj*(CustomToolRolesWindowTest&, const Points&)> build;
        // The roles the menu command gives, as indexes of the points.
        std::vector<int> roles;
        // Where the points stand, when the command asks more of them than
        // the places below give (on one circle, on one line).
        std::vector<QPoint> at;
    };
    const Row rows[] = {
        {"Circle by Center+Point",
         2,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1]}, QStringLiteral("&Circle by Center+Point"));
         },
         {0, 1}},
        {"Ray",
         2,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1]}, QStringLiteral("Ra&y"));
         },
         {0, 1}},
        {"Distance",
         2,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1]}, QStringLiteral("&Distance"));
         },
         {0, 1}},
        {"Arc through 3 Points",
         3,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1], p[2]}, QStringLiteral("Arc through &3 Points"));
         },
         {0, 1, 2}},
        {"Angle",
         3,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1], p[2]}, QStringLiteral("&Angle"));
         },
         {0, 1, 2}},
        {"Ratio of two segments",
         4,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             GObj* first = t.segment(p[0], p[1]);
             GObj* second = t.segment(p[2], p[3]);
             return t.command({first, second}, QStringLiteral("Rati&o"));
         },
         {0, 1, 2, 3}},
        {"Mark Vector and Translate",
         3,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             t.command({p[0], p[1]}, QStringLiteral("Mark &Vector"));
             GObj* image = t.transformByMarks({p[2]}, QStringLiteral("&Translate…"));
             if (image != nullptr) {
                 EXPECT_TRUE(
                     near(t.placeOf(image), t.placeOf(p[2]) + t.placeOf(p[1]) - t.placeOf(p[0])))
                     << "translated from the first point towards the second";
             }
             return image;
         },
         {2, 0, 1}},
        {"Mark Segment Ratio and Dilate",
         6,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             GObj* first = t.segment(p[0], p[1]);
             GObj* second = t.segment(p[2], p[3]);
             t.command({first, second}, QStringLiteral("Mark Segment Rati&o"));
             t.command({p[4]}, QStringLiteral("Mark Ce&nter"));
             return t.transformByMarks({p[5]}, QStringLiteral("&Dilate…"));
         },
         {5, 4, 0, 1, 2, 3}},
        // Three points, the first the centre and the others as far from
        // it: an arc about the first from the second to the third.
        {"Arc on Circle about a point",
         3,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             return t.command({p[0], p[1], p[2]}, QStringLiteral("&Arc on Circle"));
         },
         {0, 1, 2},
         {{150, 150}, {230, 150}, {150, 70}}},
        // A circle and two points on it: the arc runs from the first point
        // selected to the second.
        {"Arc on Circle on a circle",
         4,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             GObj* circle = t.command({p[0], p[1]}, QStringLiteral("&Circle by Center+Point"));
             return t.command({circle, p[2], p[3]}, QStringLiteral("&Arc on Circle"));
         },
         {0, 1, 2, 3},
         {{150, 150}, {230, 150}, {150, 70}, {70, 150}}},
        // Three points on a line mark a ratio; a point dilated by it about a
        // marked centre.
        {"Mark Ratio and Dilate",
         5,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             t.command({p[0], p[1], p[2]}, QStringLiteral("Mark Rati&o"));
             t.command({p[3]}, QStringLiteral("Mark Ce&nter"));
             return t.transformByMarks({p[4]}, QStringLiteral("&Dilate…"));
         },
         {4, 3, 0, 1, 2},
         {{60, 60}, {220, 60}, {140, 60}, {90, 300}, {210, 330}}},
        // A point iterated to the midpoint between it and another: the
        // iteration's map sends the first to the midpoint.
        {"Iterate",
         2,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             t.segment(p[0], p[1]);
             GObj* middle = t.command({t.sketch->lastObject}, QStringLiteral("&Midpoint"));
             EXPECT_NE(middle, nullptr);
             if (middle == nullptr)
                 return static_cast<GObj*>(nullptr);
             return t.iterate({p[0]}, {middle});
         },
         {0, 1}},
        // A transformation defined by a point and its image (the midpoint
        // between it and another), applied to a third point.
        {"Define Custom Transform",
         3,
         [](CustomToolRolesWindowTest& t, const Points& p) {
             t.segment(p[0], p[1]);
             GObj* middle = t.command({t.sketch->lastObject}, QStringLiteral("&Midpoint"));
             EXPECT_NE(middle, nullptr);
             if (middle == nullptr)
                 return static_cast<GObj*>(nullptr);
             GObj* image = t.customTransform(p[0], middle, p[2]);
             if (image != nullptr) {
                 EXPECT_TRUE(near(t.placeOf(image), (t.placeOf(p[2]) + t.placeOf(p[1])) / 2.0))
                     << "the third point sent where the first went: " << text(t.placeOf(image));
             }
             return image;
         },
         {0, 1, 2}},
    };
    const QPoint places[] = {{60, 60}, {200, 80}, {120, 170}, {260, 190}, {90, 300}, {210, 330}};
    const QPoint clicked[] = {{380, 60}, {540, 90}, {430, 170}, {560, 200}, {400, 300}, {520, 340}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        useDocument(newActiveDocument());
        Points points;
        for (int i = 0; i < row.givens; ++i)
            points.push_back(
                point(row.at.empty() ? places[i] : row.at[static_cast<std::size_t>(i)]));
        GObj* made = row.build(*this, points);
        ASSERT_NE(made, nullptr);
        Points menuRoles;
        for (int i : row.roles)
            menuRoles.push_back(points[static_cast<std::size_t>(i)]);
        ASSERT_EQ(rolesOf(made), menuRoles) << "the selection's order gives the roles";

        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "givens selected last first" : "givens selected first first");
            Points givens = points;
            if (reversed)
                std::reverse(givens.begin(), givens.end());
            Points selection = givens;
            selection.push_back(made);
            selectInOrder(selection);
            const QString name = createTool();
            ASSERT_FALSE(name.isEmpty());
            // The k-th click stands for the k-th given selected.
            const std::vector<QPoint> clicks(clicked, clicked + row.givens);
            std::vector<QPoint> want;
            for (GObj* role : rolesOf(made)) {
                const auto k = std::find(givens.begin(), givens.end(), role) - givens.begin();
                want.push_back(clicks[static_cast<std::size_t>(k)]);
            }
            GObj* use = lastOf(useTool(name, clicks), made->constraint);
            ASSERT_NE(use, nullptr);
            EXPECT_EQ(rolePlaces(use), texts(want));
            choose(QStringLiteral("&Undo"));
        }
    }
}

}  // namespace
}  // namespace trellion
