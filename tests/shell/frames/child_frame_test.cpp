/*
 * Checks how pages are named in tabs and window titles, first through the plain text functions,
 * then on CChildFrame windows over one document. The fixture installs the view services and makes
 * the document; each test builds its own frame on the stack, so the frame is gone before TearDown
 * removes those services.
 */
#include <QApplication>
#include <QTabBar>

#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/documents/document_prompts.h"
#include "shell/frames/page_tabs.h"
#include "shell/app/shell_state.h"
#include "shell/view/view_shell_services.h"
#include "shell/documents/vqd_app_doc.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

TEST(PageTabs, TitlesAndTabTexts) {
    EXPECT_EQ(pageTabText("A&B"), "A&&B") << "shown as A&B, no mnemonic";
    // A name is shown even on a sole page. A nameless page goes by its number, and only among
    // several: 2 of 3 gives " - 2", 1 of 1 gives nothing.
    struct Case {
        const char* name;
        int number;
        int count;
        const char* part;
    } cases[] = {{"Proof", 2, 3, " - Proof"}, {"", 2, 3, " - 2"}, {"", 1, 1, ""}, {"Only", 1, 1, " - Only"}};
    for (const Case& c : cases)
        EXPECT_EQ(pageTitlePart(c.name, c.number, c.count), QString::fromUtf8(c.part)) << c.name << c.number;
    EXPECT_EQ(composeFrameTitle("Untitled 1", 0, " - 2"), "Untitled 1 - 2");
    EXPECT_EQ(composeFrameTitle("Untitled 1", 2, ""), "Untitled 1:2");
}

class ChildFrameTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        shellState().menusReady = true;
        installViewServices();
        ASSERT_TRUE(document.onNewDocument(QStringLiteral("Untitled 1")));
        CurrentSketchScope scope(document.sketch());
        activateFrontSketch();
    }
    void TearDown() override {
        removeViewServices();
        resetShellState();
        ShellTest::TearDown();
    }
    // A failed ASSERT leaves only this helper: the refresh is skipped and the calling test goes
    // on.
    void addPages(int count) {
        for (int i = 0; i < count; ++i) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document.record(), &page, &document, false), 0);
        }
        documentShellServices().refreshViewsForDocument(document.record());
    }
    // Declared before the document, which is given its address: members are destroyed in reverse
    // order, so the prompts outlive it.
    testing::SilentPrompts prompts;
    CVQDAppDoc document{&prompts};
};

TEST_F(ChildFrameTest, OnePageShowsNoTabsThreePagesSwitchByTabs) {
    CChildFrame frame(&document);
    frame.resize(500, 300);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(frame.pageTabs()->width(), 0) << "one page, no tabs";
    EXPECT_EQ(frame.windowTitle(), "Untitled 1");

    addPages(2);
    QTabBar* tabs = frame.pageTabs()->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "3");
    EXPECT_TRUE(tabs->isVisible());
    // The title was bare with one page; the added pages bring in the number, and the first page
    // stays current.
    EXPECT_EQ(frame.windowTitle(), "Untitled 1 - 1");

    tabs->setCurrentIndex(2);
    EXPECT_EQ(currentPageIndex(document.record()), 2);
    EXPECT_EQ(frame.windowTitle(), "Untitled 1 - 3");
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(ChildFrameTest, DividerCollapsesBelowHalfAndRecordsTheSetting) {
    CChildFrame frame(&document);
    frame.resize(500, 300);
    frame.show();
    addPages(1);
    PageTabStrip* strip = frame.pageTabs();
    const int firstRight = strip->tabs()->tabRect(0).right() + 1;
    // With the first tab's edge at 61 this drags to 47, which is 3 short of 50, the midpoint
    // between 39 and that edge.
    strip->dragDivider((firstRight + 39) / 2 - 3);
    strip->releaseDivider();
    EXPECT_EQ(strip->tabWidth(), 7);
    EXPECT_EQ(document.record()->pageTabsShown, 0);
    strip->dragDivider(200);
    strip->releaseDivider();
    EXPECT_EQ(strip->tabWidth(), 202);
    EXPECT_EQ(document.record()->pageTabsShown, 1);
}

TEST_F(ChildFrameTest, WindowSizeIsRecordedInSketchUnits) {
    CChildFrame frame(&document);
    frame.resize(500, 300);
    frame.show();
    QApplication::processEvents();
    // Over 300 rules out the frame's height having been recorded, under 500 its own outer width.
    EXPECT_GT(document.record()->window.width, 300);
    EXPECT_LT(document.record()->window.width, 500);
}

}  // namespace
}  // namespace trellion
