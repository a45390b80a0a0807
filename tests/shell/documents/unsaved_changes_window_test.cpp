// Whatever a save would write differently leaves the document modified, by
// the doors of the program's window that the command and key tables of the
// engine do not pass: a click with each tool, a drag, each kind of action
// button pressed (an animation run and stopped by its button), a marker
// click, a table's periodic entries, motions run and stopped from the menu
// and from the Motion Controller (also motions that run on past a save), and
// a dialog opened by one key and answered by a later one. A road that changes
// nothing a save writes (view state aside: the selection, the scroll
// position, the window's size) leaves it unmodified. Each road starts from
// the figure just saved; the bytes are compared here, never by the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>

#include "../action_buttons_fixture.h"
#include "actions/motions/motion_controller.h"
#include "compute/parameters/parameters.h"
#include "compute/tables/table_commands.h"
#include "compute/tables/table_entries.h"
#include "document/open_document/document_record.h"
#include "fuzz/saved_document_bytes.h"
#include "model/constraints/constraint.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"

namespace trellion {
namespace {

// What a road is known to do to what a save writes.
enum class Changes { Yes, No, Either };

class UnsavedChangesWindowTest;

struct PointerRoad {
    const char* what;
    Changes changes;
    void (*road)(UnsavedChangesWindowTest& test);
};

// The visible Properties sheet, or null.
CVQDPropSheet* shownSheet() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* sheet = dynamic_cast<CVQDPropSheet*>(widget);
            sheet != nullptr && sheet->isVisible())
            return sheet;
    return nullptr;
}

class UnsavedChangesWindowTest : public ActionButtonsTest,
                                 public ::testing::WithParamInterface<PointerRoad> {
  public:
    // The roads of the table take these.
    using ActionButtonsTest::app;
    using ActionButtonsTest::beat;
    using ActionButtonsTest::click;
    using ActionButtonsTest::frame;
    using ActionButtonsTest::item;
    using ActionButtonsTest::sketch;
    using ActionButtonsTest::view;

    // The figure: two points and their segment, a circle with a point on
    // it, a parameter and its table adding three rows by itself, and a button
    // of each kind; then saved.
    void SetUp() override {
        testing::ProgramTest::SetUp();
        // New buttons' sheets are taken with OK while the figure is made,
        // and no sheet after.
        auto* acceptor = new QObject(frame);
        testing::acceptPropertySheets(acceptor);
        app->newDocument();
        QApplication::processEvents();
        ASSERT_TRUE(takeWindow());
        {
            CurrentSketchScope scope(sketch);
            a = testing::freePointInSketch(260, 120);
            b = testing::freePointInSketch(420, 160);
            segment = testing::constructInSketch(constraint::Segment, {a, b});
            GObj* centre = testing::freePointInSketch(360, 300);
            GObj* rim = testing::freePointInSketch(430, 300);
            GObj* circle =
                testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
            onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
            loose = testing::freePointInSketch(150, 360);
            parameter = newParameterFromValue(2);
            ASSERT_NE(parameter, nullptr);
            table = testing::constructInSketch(constraint::UserTabulation, {parameter});
            ASSERT_TRUE(addTableEntryNow(table));
        }
        hide = make("&Hide/Show", {b});
        animation = make("&Animation…", {onCircle});
        movement = make("&Movement…", {a, b});
        scroll = make("&Scroll…", {a});
        presentation = make("&Presentation…", {hide, movement});
        ASSERT_TRUE(hide && animation && movement && presentation);
        delete acceptor;
        stopMotionsEverywhere();
        {
            CurrentSketchScope scope(sketch);
            setTablePeriodicAdding(table, 0, 200);
            deselectAll();
        }
        QApplication::processEvents();
        saved = command_sequences::markSaved(sketch->document);
        window->document()->setModified(false);
        ASSERT_FALSE(isDocumentModified(sketch->document));
    }
    void TearDown() override {
        stopMotionsEverywhere();
        ActionButtonsTest::TearDown();
    }

    void tool(int slot) {
        QTest::mouseClick(app->toolbox()->buttonOfSlot(slot), Qt::LeftButton);
        QApplication::processEvents();
    }
    QPoint viewPoint(double x, double y) const {
        return QPoint(int(x) - sketch->window.left, int(y) - sketch->window.top);
    }
    void clickAt(double x, double y) {
        const QPoint at = viewPoint(x, y);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void dragFromTo(double x0, double y0, double x1, double y1) {
        const QPoint from = viewPoint(x0, y0);
        QTest::mouseMove(view->viewport(), from);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = viewPoint(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
            QMouseEvent move(QEvent::MouseMove, QPointF(at),
                             QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            beat();
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(x1, y1));
        QApplication::processEvents();
    }
    // Chooses the menu item starting with `prefix`, which must be enabled.
    void choose(const char* prefix) {
        QAction* action = testing::menuItemStartingWith(frame, QString::fromUtf8(prefix));
        ASSERT_TRUE(action != nullptr && action->isEnabled()) << prefix;
        action->trigger();
        QApplication::processEvents();
    }
    // Selected as a click selects: the command states follow.
    void selectOnly(GObj* obj) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(obj);
        }
        invalidateCommandGroups(~0u);
        flushCommandStates();
        QApplication::processEvents();
    }
    // Two seconds of heartbeats.
    void letTimePass() {
        for (int i = 0; i < 60; ++i)
            beat();
        QApplication::processEvents();
    }
    // A press of one of the Motion Controller's buttons, which must be enabled.
    void press(int id) {
        flushCommandStates();
        QToolButton* button = app->motionBar()->button(id);
        ASSERT_TRUE(button != nullptr && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The point on the circle animated by Display > Animate.
    void animate() {
        selectOnly(onCircle);
        choose("&Animate");
    }
    // Saved again as it is now: the road goes on from there.
    void saveNow() {
        saved = command_sequences::markSaved(sketch->document);
        window->document()->setModified(false);
        ASSERT_FALSE(isDocumentModified(sketch->document));
    }
    bool changedSinceSave() {
        CurrentSketchScope scope(sketch);
        return command_sequences::bytesLessViewState(sketch->document, saved.view) != saved.bytes;
    }

    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* segment = nullptr;
    GObj* onCircle = nullptr;
    GObj* loose = nullptr;  // a point no button moves
    GObj* parameter = nullptr;
    GObj* table = nullptr;
    GObj* hide = nullptr;
    GObj* animation = nullptr;
    GObj* movement = nullptr;
    GObj* scroll = nullptr;
    GObj* presentation = nullptr;
    command_sequences::SavedDocument saved;
};

// The Toolbox's slots.
namespace toolbox_slot {
constexpr int Arrow = 1;
constexpr int Point = 2;
constexpr int Compass = 3;
constexpr int Straightedge = 4;
constexpr int Text = 6;
constexpr int Marker = 7;
constexpr int Information = 8;
}  // namespace toolbox_slot

const PointerRoad kPointerRoads[] = {
    {"an Arrow click on nothing", Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Arrow);
         t.clickAt(560, 380);
     }},
    {"an Arrow click on a point", Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Arrow);
         t.clickAt(260, 120);
     }},
    {"a Point click", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Point);
         t.clickAt(520, 360);
     }},
    {"a Compass drag", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Compass);
         t.dragFromTo(480, 80, 540, 80);
     }},
    {"a Straightedge drag", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Straightedge);
         t.dragFromTo(480, 240, 560, 260);
     }},
    {"a Text click then Escape", Changes::Either,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Text);
         t.clickAt(520, 380);
         QTest::keyClick(t.view->viewport(), Qt::Key_Escape);
     }},
    {"a Marker click on the segment", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Marker);
         t.clickAt(340, 140);
     }},
    {"an Information click on a point", Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Information);
         t.clickAt(260, 120);
     }},
    {"an Arrow drag of a point", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.tool(toolbox_slot::Arrow);
         t.dragFromTo(260, 120, 280, 180);
     }},
    {"the Hide/Show button pressed", Changes::Yes,
     [](UnsavedChangesWindowTest& t) { t.click(t.hide); }},
    {"the Animation button pressed and pressed again", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.click(t.animation);
         t.letTimePass();
         t.click(t.animation);
     }},
    {"the Movement button pressed", Changes::Yes,
     [](UnsavedChangesWindowTest& t) { t.click(t.movement); }},
    {"the Presentation button pressed", Changes::Yes,
     [](UnsavedChangesWindowTest& t) { t.click(t.presentation); }},
    {"the Scroll button pressed", Changes::Either,
     [](UnsavedChangesWindowTest& t) { t.click(t.scroll); }},
    // The rows a table adds by itself make no undo step: the steps that
    // changed its parameter undone, they stay, and so does the mark.
    {"a table's periodic entries as its parameter steps, the steps undone", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         {
             CurrentSketchScope scope(t.sketch);
             setTablePeriodicAdding(t.table, 3, 200);
         }
         t.selectOnly(t.parameter);
         for (int step = 0; step < 3; ++step) {
             QTest::keyClick(t.view->viewport(), Qt::Key_Plus);
             t.letTimePass();
         }
         for (int step = 0; step < 3; ++step)
             t.choose("&Undo");
     }},
    {"Display Animate, then Stop Animation", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.animate();
         t.letTimePass();
         t.choose("&Stop Animation");
     }},
    {"Display Animate, stopped, then undone", Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.animate();
         t.letTimePass();
         t.choose("&Stop Animation");
         t.choose("&Undo");
     }},
    {"the Motion Controller's Animate, then its Stop", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.choose("Show &Motion Controller");
         t.selectOnly(t.onCircle);
         t.press(motion_id::Animate);
         t.letTimePass();
         t.press(motion_id::Stop);
     }},
    // A motion that runs on past a save moves what the save wrote, and no
    // undo step holds that.
    {"a motion running as the document is saved", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.animate();
         t.letTimePass();
         t.saveNow();
     }},
    {"the Animation button's motion running as the document is saved", Changes::Yes,
     [](UnsavedChangesWindowTest& t) {
         t.click(t.animation);
         t.letTimePass();
         t.saveNow();
     }},
    {"a motion running as the document is saved, stopped by the Motion Controller at once",
     Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.animate();
         t.letTimePass();
         t.saveNow();
         t.press(motion_id::Stop);
     }},
    {"a motion running as the document is saved, paused by the Motion Controller at once",
     Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.animate();
         t.letTimePass();
         t.saveNow();
         t.press(motion_id::Pause);
     }},
    {"Properties opened by its key, then Escape", Changes::No,
     [](UnsavedChangesWindowTest& t) {
         t.selectOnly(t.a);
         static bool shown = false;
         shown = false;
         testing::closeWhen(
             t.frame, [] { return shownSheet() != nullptr; },
             [] {
                 if (CVQDPropSheet* sheet = shownSheet()) {
                     shown = true;
                     QTest::keyClick(sheet, Qt::Key_Escape);
                 }
             });
         QTest::keyClick(t.view->viewport(), Qt::Key_Question, Qt::AltModifier);
         EXPECT_TRUE(shown) << "the key opened no sheet";
     }},
};

TEST_P(UnsavedChangesWindowTest, MarksTheDocumentExactlyWhenItChangesWhatASaveWrites) {
    const PointerRoad& road = GetParam();
    road.road(*this);
    letTimePass();
    const bool changed = changedSinceSave();
    if (road.changes != Changes::Either) {
        EXPECT_EQ(changed, road.changes == Changes::Yes) << "the road did not do what it should";
    }
    EXPECT_EQ(isDocumentModified(sketch->document), changed);
    EXPECT_EQ(window->document()->isModified(), changed);
}

INSTANTIATE_TEST_SUITE_P(Roads, UnsavedChangesWindowTest, ::testing::ValuesIn(kPointerRoads),
                         [](const ::testing::TestParamInfo<PointerRoad>& road) {
                             std::string name;
                             for (const char* c = road.param.what; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace trellion
