// The page tabs of a document window in the program as it starts, dialogs
// and all: owner-drawn tabs in the scroll-bar row, a click goes to a page,
// arrows scroll tabs that do not fit, and the tabs look like their reference.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QMdiArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "dialogs/dialogs_startup.h"
#include "dialogs/controls/page_tab_control.h"
#include "dialogs_program_test.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/frames/page_tabs.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell_test_support.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

// These tests need a live window, because tab heights, clicks and pixels exist just once the tabs
// are laid out and shown. Each test builds its window through openPages and then reaches the tabs
// by way of the window's pageTabs().
class PageTabsWindowTest : public testing::DialogsProgramTest {
  protected:
    // A document of pages with these names, in a window of that width.
    CChildFrame* openPages(const QStringList& names, int width) {
        CVQDAppDoc* document = app->newDocument();
        // Starts at 1 because the new document already holds its first page: three names need two
        // more pages, and the naming loop below then covers indexes 0 to 2.
        for (qsizetype i = 1; i < names.size(); ++i) {
            Sketch* page = nullptr;
            EXPECT_EQ(addNewPage(document->record(), &page, document, false), 0);
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(setSketchName(names[i].toStdU16String().c_str(),
                                    document->record()->pages[static_cast<std::size_t>(i)]),
                      0);
        // The flag and the names go straight into the record, so the tabs are built from them by
        // the rebuildPageTabs() call further down, which has to come after both.
        document->record()->pageTabsShown = 1;
        CChildFrame* window = activeWindow();
        // Back to the normal state first, so that the window takes the width asked for instead of
        // filling its area.
        window->showNormal();
        window->setGeometry(0, 0, width, 300);
        window->rebuildPageTabs();
        // Lets pending layout and paint events run; the tests measure tab rectangles as soon as
        // this returns.
        QApplication::processEvents();
        return window;
    }
};

TEST_F(PageTabsWindowTest, OwnerDrawnTabsInTheScrollBarRowGoToTheirPages) {
    CChildFrame* window = openPages({"Proof:1 & 2", "Page 2", "3"}, 600);
    auto* tabs = dynamic_cast<CPageTabCtrl*>(window->pageTabs()->tabs());
    ASSERT_NE(tabs, nullptr) << "the program's own page tabs, not a plain tab bar";
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_TRUE(tabs->isVisible());
    const int scrollBarHeight = window->view()->horizontalScrollBar()->height();
    EXPECT_EQ(tabs->tabRect(0).height(), scrollBarHeight) << "as high as the scroll bar beside them";
    EXPECT_GE(tabs->tabRect(2).width(), 20);

    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(currentPageIndex(window->document()->record()), 1);
    EXPECT_EQ(window->windowTitle(), window->document()->title() + " - Page 2");

    const QImage shot = window->pageTabs()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Tab rectangles are in logical units but the image is read in device pixels: at a ratio of 2
    // the point (12, 2) is read at (24, 4).
    const qreal ratio = shot.devicePixelRatio();
    EXPECT_EQ(QColor(shot.pixel((tabs->tabRect(1).topLeft() + QPoint(2, 2)) * ratio)), QColor(Qt::white))
        << "the selected tab is a white sheet";
    EXPECT_NE(QColor(shot.pixel((tabs->tabRect(0).topLeft() + QPoint(2, 2)) * ratio)), QColor(Qt::white));
    // Saved before the comparison, so the picture is there to look at when the checks below fail.
    shot.save(QDir::current().filePath("page_tabs_window.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/dialogs/reference/page_tabs_window.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/page_tabs_window.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
        << "compare page_tabs_window.png in the test's working directory with the reference";
}

TEST_F(PageTabsWindowTest, TabsThatDoNotFitScrollWithTheirArrows) {
    QStringList many;
    // Twelve tabs in a window 360 wide would have 30 units each, too little for names such as
    // "Chapter 12", so the bar has to scroll.
    for (int i = 1; i <= 12; ++i) many.append(QStringLiteral("Chapter %1").arg(i));
    CChildFrame* window = openPages(many, 360);
    QTabBar* tabs = window->pageTabs()->tabs();
    ASSERT_EQ(tabs->count(), 12);
    // The arrow is found by its object name among the tab bar's children, so the test depends on
    // the button keeping that name.
    auto* right = tabs->findChild<QToolButton*>(QStringLiteral("ScrollRightButton"));
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(right->isVisible()) << "scroll arrows beside tabs that do not fit";
    // Scrolling shifts the tab rectangles themselves, so the first tab's left edge drops below
    // this value after a click on the right arrow.
    const int before = tabs->tabRect(0).left();
    QTest::mouseClick(right, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_LT(tabs->tabRect(0).left(), before) << "the tabs moved left";
}

}  // namespace
}  // namespace trellion
