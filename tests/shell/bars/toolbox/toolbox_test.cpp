/*
 * Drives the toolbox bar with synthetic mouse events over a real engine palette, then tests the
 * group strip's cell arithmetic, placement and answer on its own. A press on a button starts its
 * hold timer, and when that fires the bar calls runStrip, here a stub that records the tools and
 * direction offered and returns a preset answer. The answer picks a group member, which shows in
 * the engine's current tool and in the button's tool and image. The last test draws the program's
 * art by name.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/tool_palette.h"
#include "shell/bars/toolbox/engine_toolbox_palette.h"
#include "shell/bars/toolbox/tool_group_strip.h"
#include "shell/view/view_cursors.h"
#include "shell/app/art.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

class ToolboxTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The signal goes in ahead of the palette, so the notice of the palette's installation has
        // somewhere to go.
        installToolboxSignal(&signal);
        ASSERT_EQ(setToolPalette(newDefaultToolPalette()).code, 0);
        palette = std::make_unique<EngineToolboxPalette>(&signal);
        bar = std::make_unique<VQDToolBar>(palette.get());
        bar->fillFromPalette();
        bar->show();
        bar->runStrip = [this](QWidget*, const std::vector<int>& tools, int direction) {
            stripTools = tools;
            stripDirection = direction;
            return stripAnswer;
        };
    }
    void TearDown() override {
        // Taken down in reverse: the bar was given a raw pointer to the palette, and the palette
        // one to the signal, so each goes before what it was given.
        bar.reset();
        palette.reset();
        setToolPalette(nullptr);
        removeToolboxSignal();
        ShellTest::TearDown();
    }
    ToolboxButton* slot(int i) { return bar->buttonOfSlot(i); }

    ToolboxSignal signal;
    std::unique_ptr<EngineToolboxPalette> palette;
    std::unique_ptr<VQDToolBar> bar;
    std::vector<int> stripTools;
    int stripDirection = -1;
    // What the stubbed strip returns: the chosen position in the offered list, or -1 for a release
    // outside it.
    int stripAnswer = -1;
};

TEST_F(ToolboxTest, ButtonsCarryTheirToolsCommandsAndImages) {
    struct Case {
        int slot;
        int tool;
        int image;
        bool enabled;
    } cases[] = {
        {1, 1, 1, true},     // the arrows, a group: 2t - 1
        {2, 4, 6, true},     // Point, plain: 2t - 2
        {5, 11, 21, true},   // the polygons
        {6, 13, 24, true},   // Text
        {7, 17, 32, true},   // Marker
        {8, 12, 22, true},   // Information
        {9, 14, 27, true},   // the Custom Tool keeps its drop-down mark
    };
    for (const Case& c : cases) {
        ToolboxButton* button = slot(c.slot);
        ASSERT_NE(button, nullptr) << c.slot;
        EXPECT_EQ(button->tool(), c.tool) << c.slot;
        // Commands follow the tool numbers: tool 1 has 34008 and the Point tool, 4, has 34011.
        EXPECT_EQ(button->command(), 34007 + c.tool) << c.slot;
        EXPECT_EQ(button->imageIndex(), c.image) << c.slot;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.slot;
        EXPECT_FALSE(button->icon().pixmap(40, 40, QIcon::Disabled).isNull()) << c.slot;
    }
    EXPECT_TRUE(slot(1)->isChecked());
}

TEST_F(ToolboxTest, HoldOpensTheStripAtOnceOnTheCurrentGroupElseAfter400Ms) {
    // Slot 1 holds the current group here, so slot 4 gets the full delay, and a release before it
    // runs out counts as a click.
    QTest::mousePress(slot(4), Qt::LeftButton);
    EXPECT_TRUE(slot(4)->holdTimer().isActive());
    EXPECT_EQ(slot(4)->holdTimer().interval(), kHoldDelayMs);
    QTest::mouseRelease(slot(4), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 6) << "a click picks the group's shown tool";
    // The palette notice is queued, so the check marks are read only after the event loop has had
    // a turn.
    QApplication::processEvents();
    EXPECT_TRUE(slot(4)->isChecked());
    EXPECT_FALSE(slot(1)->isChecked());

    // Holding the current group: the strip comes at once, right of a vertical bar.
    stripAnswer = 2;
    QTest::mousePress(slot(4), Qt::LeftButton);
    EXPECT_EQ(slot(4)->holdTimer().interval(), 0);
    // Even an interval of 0 fires from the event loop, so the strip cannot come before events run.
    testing::spinEventLoopUntil([&] { return !stripTools.empty(); });
    // The group's shown tool leads the list and the members follow, so answer 2 lands on tool 7.
    EXPECT_EQ(stripTools, (std::vector<int>{6, 6, 7, 8}));
    EXPECT_EQ(stripDirection, kStripRight);
    EXPECT_EQ(currentToolId(), 7) << "member 2 of the straight tools is the Ray";
    EXPECT_EQ(slot(4)->tool(), 7);
    // A group's image is 2t - 1, here 2 * 7 - 1 = 13.
    EXPECT_EQ(slot(4)->imageIndex(), 13);
    QTest::mouseRelease(slot(4), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 7) << "the release after a strip chooses nothing more";

    // Leaving the button stops the wait; a strip answered outside changes nothing.
    stripTools.clear();
    stripAnswer = -1;
    QTest::mousePress(slot(1), Qt::LeftButton);
    QTest::mouseMove(slot(1), QPoint(-20, -20));
    EXPECT_FALSE(slot(1)->holdTimer().isActive());
    QTest::mouseMove(slot(1), QPoint(10, 10));
    testing::spinEventLoopUntil([&] { return !stripTools.empty(); }, 2000);
    EXPECT_EQ(currentToolId(), 7);
    QTest::mouseRelease(slot(1), Qt::LeftButton);
}

TEST(ToolGroupStrip, HoverCells) {
    struct Case {
        int direction;
        int x;
        int y;
        int cell;
    } cases[] = {
        {kStripRight, 10, 10, 0},   {kStripRight, 47 * 2 + 5, 10, 2}, {kStripRight, 47 * 4, 10, -1},
        {kStripRight, 10, -1, -1},  {kStripRight, 10, 47, -1},       {kStripLeft, 10, 10, 3},
        {kStripLeft, 47 * 3 + 1, 5, 0}, {kStripBelow, 5, 47 + 1, 1}, {kStripBelow, 51, 5, -1},
        {kStripBelow, 50, 5, 0},
    };
    // The last argument is the highest cell, not the count: 3 means cells 0 to 3. To the right, x
    // = 99 gives 99 / 47 = 2, and x = 188 is past the end. A left strip counts from its far end,
    // so x = 10 is cell 3 and x = 142 is cell 0. A strip below takes x up to 50, a little more
    // than the cell's 47.
    for (const Case& c : cases)
        EXPECT_EQ(stripHoverCell(c.direction, c.x, c.y, 47, 47, 3), c.cell) << c.direction << ' ' << c.x << ',' << c.y;
}

TEST(ToolGroupStrip, PlacedWithinTheWorkAreaAndAnswersTheHoveredCell) {
    testing::ensureWidgetApplication();
    CToolMenuWnd below({1, 1, 2, 3}, kStripBelow);
    below.place(QPoint(100, 1000), QRect(0, 0, 1920, 1080));
    // QRect's bottom is top + height - 1, so 1079 is the last row of the work area.
    EXPECT_EQ(below.geometry().bottom(), 1079) << "moved up to stay on the screen";

    CToolMenuWnd strip({1, 1, 2, 3}, kStripRight);
    strip.place(QPoint(50, 100), QRect(0, 0, 1920, 1080));
    // run() blocks until the strip is answered, so the hover and the release are queued first and
    // happen inside it.
    QTimer::singleShot(0, &strip, [&] {
        strip.hoverAt(QPoint(5 + 47 + 10, 20));
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5 + 47 + 10, 20));
    });
    EXPECT_EQ(strip.run(), 1);
}

TEST(ToolGroupStrip, AQuitWhileTheStripIsUpKeepsItsExitCode) {
    testing::ensureWidgetApplication();
    CToolMenuWnd strip({1, 1, 2, 3}, kStripRight);
    QEventLoop outer;
    int answer = 99;
    QTimer::singleShot(0, &strip, [&] {
        // This shot fires inside the strip's loop, which is nested in outer. The exit code is set
        // first, and outer can return it only after hide() has let run() finish. Starting answer
        // at 99 tells a returned 0 from no return at all.
        QTimer::singleShot(0, &strip, [&] { outer.exit(5); strip.hide(); });
        answer = strip.run();
    });
    EXPECT_EQ(outer.exec(), 5);
    EXPECT_EQ(answer, 0);
}

TEST(ProgramArt, EveryCursorAndTheIconAreDrawn) {
    // Pixmaps need a running GUI application, and a plain TEST has no fixture to make one.
    testing::ensureWidgetApplication();
    int count = 0;
    const int* ids = programCursorIds(&count);
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(artPixmap(QStringLiteral("cursor-%1").arg(ids[i]), 32).isNull()) << ids[i];
    EXPECT_FALSE(programIcon().isNull());
    for (int tool = 1; tool <= 17; ++tool) EXPECT_FALSE(artPixmap(QStringLiteral("tool-%1").arg(tool, 2, 10, QChar(u'0')), 40).isNull());
}

}  // namespace
}  // namespace trellion
