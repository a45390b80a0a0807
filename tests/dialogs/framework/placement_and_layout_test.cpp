// Where dialogs open and how resizable dialogs move their controls: the pure
// rules first, then the remembered place through real dialogs.
#include <gtest/gtest.h>

#include <QSizeGrip>
#include <QTimer>

#include "../dialog_fixture.h"
#include "dialogs/framework/control_repositioning.h"
#include "dialogs/framework/dialog_placement.h"
#include "dialogs/framework/vqd_dialog.h"

namespace trellion {
namespace {

using namespace layout_flag;

TEST(DialogPlacement, CentredAndAThirdOfTheSumDown) {
    EXPECT_EQ(defaultDialogPosition({0, 0, 200, 100}, {0, 0, 1000, 600}), QPoint(400, 166));
    // A third of the sum of top and bottom, not a third of the way down.
    EXPECT_EQ(defaultDialogPosition({0, 0, 200, 100}, {0, 300, 1000, 600}), QPoint(400, 366));
    // Truncated toward zero.
    EXPECT_EQ(defaultDialogPosition({0, 0, 201, 101}, {-50, -50, 100, 100}), QPoint(-100, -33));
}

TEST(DialogPlacement, PulledBackByExactlyTheOvershoot) {
    const QRect desktop(0, 0, 1280, 1024);
    struct Case {
        QPoint at;
        QPoint placed;
    };
    const Case cases[] = {
        {{100, 100}, {100, 100}},   // inside
        {{1200, 100}, {1080, 100}},  // 120 past the right edge
        {{100, 990}, {100, 924}},    // 66 past the bottom
        {{-30, -5}, {0, 0}},         // before the left and top
        {{1080, 924}, {1080, 924}},  // touching both edges
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnDesktop(c.at, {200, 100}, desktop), c.placed) << c.at.x() << "," << c.at.y();
}

std::vector<std::optional<QRect>> moved(LayoutSize size, std::vector<LayoutEntry> table,
                                        std::vector<std::optional<QRect>> rects, int width, int height) {
    repositionRects(size, table, rects, width, height);
    return rects;
}

TEST(ControlRepositioning, CentredControlsRoundTheSameWayBothWays) {
    const std::vector<LayoutEntry> table = {{10, MoveHalfRight | MoveHalfDown, 0}};
    const QRect start(100, 50, 40, 20);
    struct Case {
        int fromWidth, toWidth;
        int x;
    };
    // Grown by 11 to an odd width a centred control moves 5, to an even one
    // 6; shrunk by 11 to an odd width 6, to an even one 5.
    const Case cases[] = {
        {200, 211, 105},
        {201, 212, 106},
        {200, 189, 94},
        {201, 190, 95},
    };
    for (const Case& c : cases) {
        LayoutSize size{c.fromWidth, 100};
        std::vector<std::optional<QRect>> rects{start};
        repositionRects(size, table, rects, c.toWidth, 100);
        EXPECT_EQ(rects[0]->x(), c.x) << c.fromWidth << " to " << c.toWidth;
        EXPECT_EQ(rects[0]->size(), start.size());
        EXPECT_EQ(size.width, c.toWidth);
    }
    // Vertically the same rule: 100 to 89 moves it 6 up.
    LayoutSize size{200, 100};
    std::vector<std::optional<QRect>> rects{start};
    repositionRects(size, table, rects, 200, 89);
    EXPECT_EQ(rects[0]->y(), 44);
}

TEST(ControlRepositioning, StretchMoveAndMissingControls) {
    const auto rects = moved({200, 100},
                             {{1, StretchRight | StretchDown, 0},
                              {2, MoveRight | MoveDown, 0},
                              {3, StretchRight, 0},
                              {4, MoveDown, 0}},
                             {QRect(0, 0, 100, 50), QRect(150, 80, 40, 15), std::nullopt, QRect(0, 80, 40, 15)},
                             230, 120);
    EXPECT_EQ(*rects[0], QRect(0, 0, 130, 70));
    EXPECT_EQ(*rects[1], QRect(180, 100, 40, 15));
    EXPECT_FALSE(rects[2].has_value());
    EXPECT_EQ(*rects[3], QRect(0, 100, 40, 15));
}

// Two stacked lists share the change of height. The group whose first
// control comes last in the table takes its share (raised by its minimum
// heights) and the other group the rest.
TEST(ControlRepositioning, StackedListsShareTheHeightByTheTablesOrder) {
    const QRect upper(0, 0, 100, 60);   // first group, at least 40 high
    const QRect lower(0, 70, 100, 60);  // second group
    const LayoutEntry upperEntry{1, StretchDown | FirstGroup, 40};
    const LayoutEntry lowerEntry{2, StretchDown | SecondGroup, 0};

    // Lower listed first: the upper list gives its height down to its
    // minimum, then the lower one gives the rest.
    auto rects = moved({200, 200}, {lowerEntry, upperEntry}, {lower, upper}, 200, 150);
    EXPECT_EQ(*rects[1], QRect(0, 0, 100, 40));
    EXPECT_EQ(*rects[0], QRect(0, 50, 100, 30));
    // Growing: the upper list takes it all.
    rects = moved({200, 200}, {lowerEntry, upperEntry}, {lower, upper}, 200, 230);
    EXPECT_EQ(*rects[1], QRect(0, 0, 100, 90));
    EXPECT_EQ(*rects[0], QRect(0, 100, 100, 60));

    // Upper listed first: the lower list takes the whole change.
    rects = moved({200, 200}, {upperEntry, lowerEntry}, {upper, lower}, 200, 150);
    EXPECT_EQ(*rects[0], upper);
    EXPECT_EQ(*rects[1], QRect(0, 70, 100, 10));
}

using testing::DialogTest;

DialogTemplate smallTemplate() {
    return {.caption = QStringLiteral("Small"),
            .size = {},
            .controls = {{.id = 1, .kind = ControlKind::DefaultButton, .text = "OK", .bounds = {5, 5, 40, 14}}}};
}

class PlacedDialog : public CVQDDialog {
  public:
    explicit PlacedDialog(bool ownRecord) : CVQDDialog(smallTemplate()), ownRecord_(ownRecord) {
        resize(200, 100);
    }
    bool rememberedPosition(bool store, QPoint* point) override {
        if (!ownRecord_) return CVQDDialog::rememberedPosition(store, point);
        static RememberedPosition own;
        if (store) own = {*point, true};
        else *point = own.point;
        return own.valid || store;
    }

  private:
    bool ownRecord_;
};

// Opens the dialog, moves it to `leaveAt` (when given) and closes it; where
// it opened.
QPoint openAndClose(PlacedDialog& dialog, std::optional<QPoint> leaveAt = std::nullopt) {
    QPoint opened;
    QTimer::singleShot(0, &dialog, [&] {
        opened = dialog.pos();
        if (leaveAt) dialog.move(*leaveAt);
        dialog.reject();
    });
    dialog.doModal();
    return opened;
}

TEST_F(DialogTest, TheNextDialogOpensWhereTheLastWasLeft) {
    PlacedDialog first(false);
    EXPECT_EQ(openAndClose(first, QPoint(1200, 300)), QPoint(400, 166));
    // Left partly off the desktop: pulled back by the overshoot of its
    // frame (the exact rule is the pure test's above).
    PlacedDialog second(false);
    const QPoint reopened = openAndClose(second);
    EXPECT_EQ(reopened.y(), 300);
    EXPECT_LE(reopened.x() + 200, 1280);
    EXPECT_GE(reopened.x() + 200, 1270);
    // A class with its own record starts at the default place.
    PlacedDialog own(true);
    EXPECT_EQ(openAndClose(own), QPoint(400, 166));
}

// A resizable dialog keeps its controls in place by its table and shows a
// grip; it cannot be made smaller than it opened.
TEST_F(DialogTest, ResizingMovesTheControlsByTheTable) {
    PlacedDialog dialog(false);
    dialog.setDialogLayout(true, {{1, MoveRight | MoveDown, 0}, {0, 0, 0}, {1, StretchRight, 0}});
    QPoint before;
    QPoint after;
    QSize minimum;
    QTimer::singleShot(0, &dialog, [&] {
        QWidget* ok = dialogControl(&dialog, 1);
        before = ok->pos();
        dialog.resize(dialog.width() + 30, dialog.height() + 20);
        after = ok->pos();
        minimum = dialog.minimumSize();
        EXPECT_NE(dialog.findChild<QSizeGrip*>(), nullptr);
        dialog.reject();
    });
    dialog.doModal();
    EXPECT_EQ(after - before, QPoint(30, 20));  // the entry after the end is ignored
    EXPECT_EQ(minimum, QSize(200, 100));
}

// Without a visible main window (hidden, or none) the dialog is still shown
// and answers what the user chose.
TEST_F(DialogTest, WithoutAVisibleMainWindowTheDialogStillAsks) {
    main->hide();
    PlacedDialog dialog(false);
    bool shown = false;
    const auto answer = [&](int button) {
        QTimer::singleShot(0, &dialog, [&, button] {
            shown = dialog.isVisible();
            button == 1 ? dialog.accept() : dialog.reject();
        });
        return dialog.doModal();
    };
    EXPECT_EQ(answer(1), 1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog.isVisible());
    dialogsState().mainWindow = nullptr;
    shown = false;
    EXPECT_EQ(answer(2), 2);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace trellion
