// The Information tool in the program's own window: chosen on the Toolbox,
// a click on an object opens its balloon, pointing at a link highlights the
// object it names and clicking it opens that object's balloon, the right
// button opens the balloon's menu, and three clicks on empty space show help.
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "actions/pictures/images/picture_creation.h"
#include "core/tasks/task_list.h"
#include "model/constraints/genus.h"
#include "interact/balloons/balloon_list.h"
#include "interact/toolbox/current_tool.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/object_text/live_regions.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

// Drives the real window with simulated mouse events, then reads the engine's own state to see
// what they did. The fixture opens a document window and keeps its view, sketch and toolbox; each
// test picks a tool by its toolbox slot, clicks, and inspects the sketch's linked list of
// balloons. Clicks are in viewport points while balloon frames and object corners are in sketch
// points, so the latter go through inView() first.
constexpr int kPointSlot = 2;
constexpr int kInformationSlot = 8;
// A slot is a button's place on the toolbox and a tool id is what currentToolId() reports; the two
// numberings differ, so clicking slot 8 must give tool 12.
constexpr int kInformationTool = 12;

class InformationWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        CChildFrame* window = newDocumentWindow(600, 420);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use view and
        // sketch without checking them.
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        toolbox = app->toolbox();
    }
    QPoint inView(Point16 p) const { return sketchPointToViewPoint(view->mapping(), p); }
    // Takes viewport points and drains the event queue, so whatever the click posted has been
    // handled before the caller's next check.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view->viewport(), button, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    InfoBalloon* front() const { return firstBalloon(sketch); }
    int balloonCount() const {
        int n = 0;
        for (InfoBalloon* b = front(); b != nullptr; b = b->next) ++n;
        return n;
    }
    // A sketch point over a link of the balloon that names another object.
    bool linkPoint(InfoBalloon* balloon, Point16* out) {
        // balloonAtPoint() is given no sketch, so the right one has to be current during the
        // search.
        CurrentSketchScope scope(sketch);
        // Scans row by row, right and bottom edges excluded, and stops at the first hit. Points
        // where the hit test answers with another balloon are passed over; without a hit, *out is
        // left as it was.
        for (int y = balloon->frame.top; y < balloon->frame.bottom; ++y) {
            for (int x = balloon->frame.left; x < balloon->frame.right; ++x) {
                LiveRegion* link = nullptr;
                const Point16 p{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                if (balloonAtPoint(p, &link) == balloon && link != nullptr &&
                    link->type == kRegionOtherObject) {
                    *out = p;
                    return true;
                }
            }
        }
        return false;
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    VQDToolBar* toolbox = nullptr;
};

TEST_F(InformationWindowTest, BalloonsOpenFollowLinksAndOfferTheirMenu) {
    QTest::mouseClick(toolbox->buttonOfSlot(kPointSlot), Qt::LeftButton);
    click({120, 120});
    click({300, 200});
    ASSERT_NE(sketch->firstObject, nullptr);
    // The target check below relies on the object list starting with the point made first, at
    // (120, 120).
    GObj* first = sketch->firstObject;

    ASSERT_TRUE(toolbox->buttonOfSlot(kInformationSlot)->isEnabled());
    QTest::mouseClick(toolbox->buttonOfSlot(kInformationSlot), Qt::LeftButton);
    ASSERT_EQ(currentToolId(), kInformationTool);

    click({120, 120});
    InfoBalloon* balloon = front();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->target, first);

    // With Shift the first balloon stays while the second opens.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(balloonCount(), 2);

    // The right button on a balloon opens its menu; choosing "Close this
    // Balloon" closes it.
    balloon = front();
    const QPoint inside = inView({static_cast<std::int16_t>(balloon->frame.left + 8),
                                  static_cast<std::int16_t>(balloon->frame.top + 8)});
    QStringList offered;
    // Set before the right click so that it fires with the menu up: a menu running its own event
    // loop would hold click() until something closed it. If no menu is up, the list stays empty
    // and the comparison below fails.
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* close = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == "Close this Balloon") close = action;
        }
        if (close != nullptr) {
            menu->setActiveAction(close);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Without the expected entry the menu must still be closed, or the test could hang
            // instead of failing on the list.
            menu->close();
        }
    });
    click(inside, Qt::RightButton);
    // The empty strings are the menu's separators, whose actions have no text.
    EXPECT_EQ(offered, (QStringList{"Properties…", "", "Describe Parents", "Describe Children",
                                    "Describe Both", "", "Larger Text", "Smaller Text", "",
                                    "Close this Balloon"}));
    // Closing is gradual: the balloon is still there in its closing mode, and goes only as timed
    // tasks run. The loop advances the test clock 20 times by 50, 1000 in all, running due tasks
    // after each step.
    EXPECT_EQ(balloon->describeMode, describe_mode::Closing);
    for (int i = 0; i < 20; ++i) {
        clock.advance(50);
        runDueTasks();
    }
    EXPECT_EQ(balloonCount(), 1);
}

TEST_F(InformationWindowTest, LinksHighlightAndOpenTheNamedObjectsBalloon) {
    QTest::mouseClick(toolbox->buttonOfSlot(4), Qt::LeftButton);  // Segment
    click({120, 120});
    click({300, 200});
    QTest::mouseClick(toolbox->buttonOfSlot(kInformationSlot), Qt::LeftButton);
    // Halfway along the segment: (120 + 300) / 2 = 210 and (120 + 200) / 2 = 160, well away from
    // both end points.
    click({210, 160});
    InfoBalloon* balloon = front();
    ASSERT_NE(balloon, nullptr);
    Point16 onLink{};
    ASSERT_TRUE(linkPoint(balloon, &onLink));
    QTest::mouseMove(view->viewport(), inView(onLink));
    // A real display delivers the move later.
    testing::spinEventLoopUntil([balloon] { return balloon->hoverLink != nullptr; }, 2000);
    ASSERT_NE(balloon->hoverLink, nullptr);
    // Kept before the click, which may change the hover link.
    GObj* named = const_cast<GObj*>(balloon->hoverLink->object);
    EXPECT_NE(named->highlightBits & kHighlighted, 0);
    click(inView(onLink));
    // Following a link leaves its balloon open even without Shift, and the new balloon heads the
    // list.
    ASSERT_EQ(balloonCount(), 2);
    EXPECT_EQ(front()->target, named);
}

TEST_F(InformationWindowTest, ThreeEmptyClicksShowTheHelpBalloon) {
    QTest::mouseClick(toolbox->buttonOfSlot(kPointSlot), Qt::LeftButton);
    click({120, 120});
    QTest::mouseClick(toolbox->buttonOfSlot(kInformationSlot), Qt::LeftButton);
    click({400, 300});
    click({400, 300});
    // Two clicks must show nothing yet, so the help is tied to the third.
    EXPECT_EQ(front(), nullptr);
    click({400, 300});
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(front()->describeMode, describe_mode::Help);
}

// A picture and a freehand drawing describe themselves like any object.
TEST_F(InformationWindowTest, PicturesAndDrawingsGetTheirBalloons) {
    struct Case {
        const char* name;
        GenusId genus;
        Point16 corner;
    };
    // Both rounds share one sketch, so the corners keep the 80 by 60 images apart: the first spans
    // x 100 to 180, the second starts at x 320.
    for (const Case& c : {Case{"a picture", genus::ImportedPicture, {100, 80}},
                          Case{"a freehand drawing", genus::Drawing, {320, 200}}}) {
        SCOPED_TRACE(c.name);
        QImage ink(QSize(80, 60), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::darkBlue);
        PictureImageSource source;
        // The source only points at the image, so ink has to outlive the creation call.
        source.pixels = &ink;
        source.formatCode = genusStoredId(c.genus);
        constexpr int kTopLeftAtPosition = 3;
        {
            CurrentSketchScope scope(sketch);
            ASSERT_EQ(newPictureFromImage(false, c.corner, source, kTopLeftAtPosition), 1);
        }
        GObj* picture = nullptr;
        // Walks to the last object, the one just added; in the second round the first picture is
        // still ahead of it.
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) picture = o;
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->kind, kind::Picture);
        QTest::mouseClick(toolbox->buttonOfSlot(kInformationSlot), Qt::LeftButton);
        ASSERT_EQ(currentToolId(), kInformationTool);
        // Half of 80 by 60 is added to the corner to hit the middle: (140, 110), then (360, 230).
        click(inView({static_cast<std::int16_t>(c.corner.x + 40), static_cast<std::int16_t>(c.corner.y + 30)}));
        ASSERT_NE(front(), nullptr);
        EXPECT_EQ(front()->target, picture);
        EXPECT_NE(front()->text, nullptr);
    }
}

}  // namespace
}  // namespace trellion
