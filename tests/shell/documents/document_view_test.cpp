/*
 * Checks how a document's views choose a main view and share out calls, with fake views that stand
 * for fixed screen rectangles. The view that was set is the main one only while it is in the list;
 * otherwise the first added takes over, and an empty list gives null. Cursor lookup falls back on
 * the same rule.
 */
#include <gtest/gtest.h>

#include <QRect>

#include "shell/documents/document_view.h"

namespace trellion {
namespace {

struct FakeView : DocumentView {
    explicit FakeView(QRect area) : area(area) {}
    void refresh(bool now) override { refreshes.push_back(now); }
    void invalidateAll() override { ++invalidations; }
    QPoint logicalPointFromGlobal(QPoint global) const override { return global - area.topLeft(); }
    bool containsGlobal(QPoint global) const override { return area.contains(global); }
    QRect area;
    std::vector<bool> refreshes;
    int invalidations = 0;
};

TEST(DocumentViews, MainViewRule) {
    FakeView first({0, 0, 100, 100});
    FakeView second({200, 0, 100, 100});
    FakeView stranger({400, 0, 100, 100});
    DocumentViews views;
    EXPECT_EQ(views.mainView(), nullptr);
    views.add(&first);
    views.add(&second);
    EXPECT_EQ(views.mainView(), &first) << "none registered: the first";
    views.setMainView(&second);
    EXPECT_EQ(views.mainView(), &second);
    views.setMainView(&stranger);
    EXPECT_EQ(views.mainView(), &first) << "a view of another document does not count";
    views.setMainView(&second);
    views.remove(&second);
    EXPECT_EQ(views.mainView(), &first);
}

TEST(DocumentViews, ServicesReachEveryViewAndTheCursorTheRightOne) {
    FakeView first({0, 0, 100, 100});
    FakeView second({200, 0, 100, 100});
    DocumentViews views;
    QPoint point;
    EXPECT_FALSE(views.cursorPointInView({5, 5}, &point));
    views.add(&first);
    views.add(&second);
    views.refreshAll(true);
    views.invalidateAll();
    EXPECT_EQ(first.refreshes, std::vector<bool>{true});
    EXPECT_EQ(second.invalidations, 1);
    // The second view starts at x = 200, so 210 becomes 10 in its own coordinates.
    ASSERT_TRUE(views.cursorPointInView({210, 20}, &point));
    EXPECT_EQ(point, QPoint(10, 20)) << "the view under the cursor";
    // x = 150 lies between the two areas. No main view was set, so the first converts the point,
    // and its origin at 0,0 leaves it unchanged.
    ASSERT_TRUE(views.cursorPointInView({150, 20}, &point));
    EXPECT_EQ(point, QPoint(150, 20)) << "else the main view";
}

}  // namespace
}  // namespace trellion
