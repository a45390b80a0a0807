// Names the program gives, through its window: the objects one text or one
// command names for the first time take their letters in the order they
// were made, whatever order the text reads them in, and no two objects of
// a sketch go by one name the program gave (a custom tool's step brings its
// name along).
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/tasks/task_list.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

std::string narrow(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

// A name the program or the user gave, or "-" for an object nothing has
// named yet.
std::string nameOf(const GObj* obj) {
    return obj->label.originLevel >= label_origin::Derived ? narrow(labelText(obj->label)) : "-";
}

class NamesInOrderWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }

  public:
    // The roads below choose through the test.
    using ProgramTest::choose;
    void SetUp() override {
        ProgramTest::SetUp();
        // A sheet that opens is read, its lists noted, and taken with OK.
        auto* sheets = new QTimer(frame);
        QObject::connect(sheets, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* sheet = dynamic_cast<CVQDPropSheet*>(widget);
                if (sheet == nullptr || !sheet->isVisible())
                    continue;
                for (QListWidget* list : sheet->findChildren<QListWidget*>())
                    for (int i = 0; i < list->count(); ++i)
                        sheetLines.push_back(list->item(i)->text());
                sheet->accept();
            }
        });
        sheets->start(20);
    }
    void selectOnly(std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects)
            selectGObj(obj);
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }
    void clickAt(QPoint at) {
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }
    // A new document in the placed window.
    void freshDocument() {
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        sheetLines.clear();
    }

  protected:
    // The names given in the sketch, each with the number of objects that
    // go by it.
    std::map<std::string, int> givenNames() const {
        std::map<std::string, int> names;
        for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->label.originLevel >= label_origin::Derived && !labelText(obj->label).empty())
                ++names[narrow(labelText(obj->label))];
        return names;
    }

  public:
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    QStringList sheetLines;
};

// The compass's centre and radius point, its circle, then a point on it:
// the point, made last, is the one named last.
TEST_F(NamesInOrderWindowTest, ObjectsNamedByOneTextTakeTheirLettersInTheOrderMade) {
    struct Road {
        const char* name;
        std::function<void(NamesInOrderWindowTest&, GObj* circle, GObj* on)> act;
        // A line of an opened sheet that must read so; empty for none.
        QString line;
    };
    using T = NamesInOrderWindowTest;
    const Road roads[] = {
        {"Edit > Action Buttons > Animation, the sheet's list",
         [](T& t, GObj*, GObj* on) {
             t.selectOnly({on});
             t.choose("&Animation…");
         },
         "Point on Path C"},
        {"Edit > Properties of the point, its Object page",
         [](T& t, GObj*, GObj* on) {
             t.selectOnly({on});
             t.choose("Pr&operties…");
         },
         ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        freshDocument();
        GObj* centre = nullptr;
        GObj* radius = nullptr;
        GObj* circle = nullptr;
        GObj* on = nullptr;
        {
            CurrentSketchScope scope(sketch);
            const double left = sketch->window.left;
            const double top = sketch->window.top;
            centre = testing::freePointInSketch(left + 200, top + 200);
            radius = testing::freePointInSketch(left + 300, top + 200);
            circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, radius});
            on = testing::constructInSketch(constraint::PointOnPath, {circle});
        }
        ASSERT_NE(on, nullptr);
        road.act(*this, circle, on);
        EXPECT_EQ(nameOf(centre), "A");
        EXPECT_EQ(nameOf(radius), "B");
        EXPECT_EQ(nameOf(on), "C");
        if (!road.line.isEmpty()) {
            ASSERT_FALSE(sheetLines.isEmpty());
            EXPECT_TRUE(sheetLines.front().startsWith(road.line))
                << sheetLines.front().toStdString();
            EXPECT_TRUE(sheetLines.front().contains("Circle AB"))
                << sheetLines.front().toStdString();
        }
        // Show Labels names nothing anew: the shown labels are these names.
        selectOnly({centre, radius, on});
        choose("Show La&bels");
        EXPECT_EQ(nameOf(centre), "A");
        EXPECT_EQ(nameOf(on), "C");
    }
}

// A tool whose two points give a midpoint that shows its name "D", as a
// tool made from a sketch's own objects keeps the names they had there.
TEST_F(NamesInOrderWindowTest, NoTwoObjectsShareANameTheProgramGave) {
    Sketch* tool = testing::segmentToolSketch([](std::vector<GObj*>& objects) {
        GObj* middle = testing::constructInSketch(constraint::Midpoint, {objects[2]});
        middle->label.originLevel = label_origin::Sequence;
        setObjectLabel(u"D", middle, false);
        showObjectLabel(middle, true, nullptr, false);
        objects.push_back(middle);
    });
    ASSERT_NE(tool, nullptr);
    struct Road {
        const char* name;
        // Run in the sketch before the tool is used.
        std::function<void(NamesInOrderWindowTest&)> before;
        // Run after.
        std::function<void(NamesInOrderWindowTest&)> after;
    };
    using T = NamesInOrderWindowTest;
    const Road roads[] = {
        {"the tool's step where a point D stands already",
         [](T& t) {
             CurrentSketchScope scope(t.sketch);
             GObj* d =
                 testing::freePointInSketch(t.sketch->window.left + 60, t.sketch->window.top + 60);
             d->label.originLevel = label_origin::Sequence;
             setObjectLabel(u"D", d, false);
             showObjectLabel(d, true, nullptr, false);
         },
         [](T&) {}},
        {"points named after the tool's step brought D", [](T&) {},
         [](T& t) {
             std::vector<GObj*> points;
             {
                 CurrentSketchScope scope(t.sketch);
                 for (int i = 0; i < 5; ++i)
                     points.push_back(testing::freePointInSketch(
                         t.sketch->window.left + 60 + 40 * i, t.sketch->window.top + 300));
                 deselectAll();
                 for (GObj* p : points)
                     selectGObj(p);
             }
             t.choose("Show La&bels");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        freshDocument();
        road.before(*this);
        {
            CurrentSketchScope scope(sketch);
            ASSERT_TRUE(activateCustomTool(tool));
        }
        clickAt(QPoint(150, 150));
        clickAt(QPoint(350, 180));
        selectDefaultTool();
        road.after(*this);
        const std::map<std::string, int> names = givenNames();
        EXPECT_EQ(names.count("D"), 1u);
        for (const auto& [name, count] : names)
            EXPECT_EQ(count, 1) << name;
    }
    freeToolSketch(tool);
}

}  // namespace
}  // namespace trellion
