// The Toolbox and the keys over the engine's palette, in the program's own
// window: a press on the Toolbox chooses through the engine, keys typed in a
// view reach the sketch, and the Toolbox follows tool changes the engine
// makes by itself.
#include <QApplication>
#include <QLocalServer>
#include <QMdiArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/tasks/task_list.h"
#include "interact/toolbox/current_tool.h"
#include "interact/keyboard/nudge.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/tool_palette.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_keys.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

// Drives the running main window with synthetic mouse and key events, then compares the engine's
// current tool and sketch with what the Toolbox buttons show. SetUp opens a document and keeps its
// view, its sketch and the Toolbox for the tests. Input goes to a button or to the view, and
// expectShown lets pending events run before it reads the buttons. Slots and tool ids are separate
// numberings: slot 4 first shows tool 6.
constexpr int kSegmentTool = 6;
constexpr int kStraightSlot = 4;

class EngineToolboxTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        app->newDocument();
        // The new window has to become the active one before activeSubWindow is asked for it.
        QApplication::processEvents();
        auto* window = dynamic_cast<CChildFrame*>(app->mainFrame()->mdiArea()->activeSubWindow());
        ASSERT_NE(window, nullptr);
        // A maximized subwindow fills the area, so it is restored first; the fixed size then keeps
        // the click positions used below inside the view.
        window->showNormal();
        window->setGeometry(0, 0, 600, 420);
        view = window->view();
        sketch = window->document()->sketch();
        toolbox = app->toolbox();
        QApplication::processEvents();
    }
    // Positions are in viewport coordinates, because a scroll area receives its mouse events on
    // the viewport rather than on the frame.
    void click(int x, int y) { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    // Walks the sketch's linked object list and leaves out preview objects, so a segment still
    // being constructed does not count.
    int segments() const {
        int n = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
            if (o->constraint == constraint::Segment && o->preview == 0) ++n;
        return n;
    }
    // Exactly the slot's button is checked, showing `tool`.
    void expectShown(int slot, int tool) {
        QApplication::processEvents();
        // Slots count from 1 and the first null button ends the loop, so it works for a palette of
        // any length.
        for (int i = 1; toolbox->buttonOfSlot(i) != nullptr; ++i)
            EXPECT_EQ(toolbox->buttonOfSlot(i)->isChecked(), i == slot) << "slot " << i;
        EXPECT_EQ(toolbox->buttonOfSlot(slot)->tool(), tool);
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    VQDToolBar* toolbox = nullptr;
};

TEST_F(EngineToolboxTest, SlotsComeFromTheEnginesPalette) {
    struct Case {
        int slot;
        int tool;
        bool enabled;
        const char* tip;
    } cases[] = {{1, 1, true, "Translation Arrow Tool"},
                 {2, 4, true, "Point Tool"},
                 {3, 5, true, "Compass Tool"},
                 {4, 6, true, "Segment Straightedge Tool"},
                 {5, 11, true, "Polygon Tool"},
                 {6, 13, true, "Text Tool"},
                 {7, 17, true, "Marker Tool"},
                 {8, 12, true, "Information Tool"},
                 {9, 14, true, "Custom Tool"}};
    for (const Case& c : cases) {
        ToolboxButton* button = toolbox->buttonOfSlot(c.slot);
        ASSERT_NE(button, nullptr) << c.slot;
        EXPECT_EQ(button->tool(), c.tool) << c.slot;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.slot;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip)) << c.slot;
    }
    EXPECT_EQ(toolbox->buttonOfSlot(10), nullptr);

    // Members count from 1 within a group: tool 7 follows 6 in slot 4, so it is member 2. A false
    // result covers two cases: tool 4 stands alone in slot 2 with member 0, while tool 15 has no
    // slot and gives 0 for both.
    struct Found {
        int tool;
        bool inGroup;
        int slot;
        int member;
    } found[] = {{7, true, 4, 2}, {9, true, 5, 3}, {4, false, 2, 0}, {15, false, 0, 0}};
    for (const Found& f : found) {
        int slot = 0;
        int member = 0;
        EXPECT_EQ(findToolSlot(toolbox->palette()->entries(), f.tool, &slot, &member), f.inGroup) << f.tool;
        EXPECT_EQ(slot, f.slot) << f.tool;
        EXPECT_EQ(member, f.member) << f.tool;
    }
    // The Custom Tool button is a slot like the others.
    toolbox->palette()->selectSlot(9, 0);
    EXPECT_EQ(currentToolId(), 14);
}

TEST_F(EngineToolboxTest, SegmentChosenOnTheToolboxBuildsFromTwoClicksInTheView) {
    QTest::mouseClick(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), kSegmentTool);
    PalettePosition at;
    ASSERT_TRUE(currentPalettePosition(&at));
    EXPECT_EQ(at.group, kStraightSlot);
    EXPECT_EQ(at.member, 1);
    EXPECT_EQ(pointerState().trackingMode, kTrackTool) << "the construction was prepared";
    expectShown(kStraightSlot, kSegmentTool);

    // The two clicks give the segment its two end points.
    click(100, 60);
    click(180, 90);
    EXPECT_EQ(segments(), 1);
    EXPECT_EQ(currentToolId(), kSegmentTool) << "the tool stays for the next segment";

    // The new segment is selected; Delete typed in the view clears it.
    view->setFocus();
    // Keys are sent to the view itself, while clicks go to its viewport.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(segments(), 0);
}

TEST_F(EngineToolboxTest, ShiftArrowsInTheViewCycleToolsAndTheToolboxFollows) {
    QTest::mouseClick(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    // The cases are one sequence, each starting from the tool the last one left: 6, 7, 8, 6, 8,
    // 11, 8, 5. Left and Right move within the group, and Down and Up move to the next or previous
    // slot.
    struct Case {
        Qt::Key key;
        int tool;
        int slot;
    } cases[] = {
        {Qt::Key_Right, 7, 4},  // within the straight tools: the Ray
        {Qt::Key_Right, 8, 4},
        {Qt::Key_Right, 6, 4},  // wraps to the Segment
        {Qt::Key_Left, 8, 4},
        {Qt::Key_Down, 11, 5},  // the top row: the polygon tools
        {Qt::Key_Up, 8, 4},     // the straight tools come back with their last member
        {Qt::Key_Up, 5, 3},
    };
    view->setFocus();
    for (const Case& c : cases) {
        QTest::keyClick(view, c.key, Qt::ShiftModifier);
        EXPECT_EQ(currentToolId(), c.tool) << c.key;
        expectShown(c.slot, c.tool);
    }
    // The sequence ended in slot 3, yet slot 4 still shows tool 8, the member last used there.
    EXPECT_EQ(toolbox->buttonOfSlot(4)->toolTip(), QStringLiteral("Line Straightedge Tool"))
        << "a group's button names the member it shows";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(currentToolId(), 1) << "Escape takes the default tool";
    expectShown(1, 1);
}

TEST_F(EngineToolboxTest, AnArrowHeldInTheViewNudgesTheSelectionUntilItComesUp) {
    QTest::mouseClick(toolbox->buttonOfSlot(2), Qt::LeftButton);  // Point
    click(100, 100);
    GObj* point = sketch->firstObject;
    ASSERT_NE(point, nullptr);
    const double startX = pointData(point).location.x;
    // Steps the test clock one millisecond at a time and runs due tasks after each step, so a
    // repeating task gets its turns when they fall due instead of after one 400 ms jump.
    auto runFor = [&](int ms) {
        for (int t = 0; t < ms; ++t) {
            clock.advance(1);
            runDueTasks();
        }
    };
    view->setFocus();
    // A press without a release; keyClick would send both and end the hold at once.
    QTest::keyPress(view, Qt::Key_Right);
    EXPECT_TRUE(isNudging());
    runFor(400);
    // 400 ms is longer than the 300 ms between the first steps, so a repeat falls due in this
    // time. The check sets a minimum, not an exact distance.
    EXPECT_GE(pointData(point).location.x, startX + 2) << "the held key keeps it going";
    QTest::keyRelease(view, Qt::Key_Right);
    runFor(400);  // the first steps are 300 ms apart; the release is seen at the next one
    EXPECT_FALSE(isNudging());
    // Read only after nudging has ended, since the point may still move while the release is
    // waiting to be noticed.
    const double stopped = pointData(point).location.x;
    runFor(100);
    EXPECT_EQ(pointData(point).location.x, stopped);
}

TEST_F(EngineToolboxTest, AMemberFromTheStripStaysTheGroupsShownMember) {
    // Stands in for the strip and answers at once with member 3; the group holds 6, 7 and 8 in
    // that order, so this chooses tool 8.
    toolbox->runStrip = [](QWidget*, const std::vector<int>&, int) { return 3; };  // the Line
    // The button is held down until the choice arrives, for at most 2000 ms, and only then
    // released; a plain click would take the member already shown.
    QTest::mousePress(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    testing::spinEventLoopUntil([] { return currentToolId() == 8; }, 2000);
    QTest::mouseRelease(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 8);

    QTest::mouseClick(toolbox->buttonOfSlot(2), Qt::LeftButton);  // Point
    expectShown(2, 4);
    EXPECT_EQ(toolbox->buttonOfSlot(kStraightSlot)->tool(), 8) << "the group still shows the Line";
    QTest::mouseClick(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 8) << "a plain click takes the shown member";
    expectShown(kStraightSlot, 8);
}

TEST_F(EngineToolboxTest, AnotherPaletteBringsItsOwnSlots) {
    auto small = std::make_unique<ToolPalette>();
    // The cast is explicit because braces do not allow an int variable to narrow to 16 bits.
    auto tool = [](int id) { return PaletteEntry{palette_kind::Tool, static_cast<std::uint16_t>(id), 0, 0}; };
    // The records form a flat list in which the group record is followed by its tools. Here the
    // group's two tools each get a slot: tool 1 in slot 1, tool 5 in slot 2.
    small->records = {
        {0, 2, kNoPalettePosition, kNoPalettePosition},  // the arrow by default
        {palette_kind::Group, 2, 0, 0}, tool(1), tool(5),
    };
    // Tool 6 is not in the new palette, so choosing it first shows that the swap itself moves the
    // current tool to the arrow.
    QTest::mouseClick(toolbox->buttonOfSlot(kStraightSlot), Qt::LeftButton);
    // Ownership passes to the engine, and `small` is empty afterwards.
    ASSERT_EQ(setToolPalette(std::move(small)).code, 0);
    expectShown(1, 1);
    ASSERT_NE(toolbox->buttonOfSlot(2), nullptr);
    EXPECT_EQ(toolbox->buttonOfSlot(3), nullptr);
    QTest::mouseClick(toolbox->buttonOfSlot(2), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 5);
    expectShown(2, 5);
}

TEST_F(EngineToolboxTest, TypedCharactersReachTheSketchFromAViewOnly) {
    std::u16string typed;
    setSketchCharHandler([&](char16_t c) {
        typed += c;
        return true;
    });
    // The characters gather in one string, so the last check covers both which keys arrive and
    // their order: 'q' and 'r' add nothing, leaving "p+".
    struct Case {
        QWidget* to;
        char key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {view, 'p', Qt::NoModifier},
        {view, 'q', Qt::ControlModifier},  // a menu's, not the sketch's
        {toolbox->buttonOfSlot(2), 'r', Qt::NoModifier},
        {view, '+', Qt::NoModifier},
    };
    for (const Case& c : cases) QTest::keyClick(c.to, c.key, c.modifiers);
    EXPECT_EQ(typed, u"p+");
}

}  // namespace
}  // namespace trellion
