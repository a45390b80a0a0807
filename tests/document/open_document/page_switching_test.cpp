/*
 * Checks how pages get their ids, how the document moves between pages, and what removing a page
 * or changing documents does to the modified flag and the menus. goToPage switches directly, while
 * requested and scheduled switches wait for the idle helper to run the due tasks. SetUp replaces
 * the services that press buttons and install menus with recorders. Their lists are static, so
 * they are cleared before each test.
 */
#include "document/open_document/page_switching.h"

#include <gtest/gtest.h>

#include "../document_fixture.h"
#include "core/tasks/task_list.h"
#include "model/paths/random_generator.h"

namespace trellion {
namespace {

class PageSwitchingTest : public testing::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        installs().clear();
        presses().clear();
        setPageSwitchServices({
            .pressLinkedButton = [](Sketch* page,
                                    std::int32_t id) { presses().push_back({page, id}); },
            .installMenuDescription =
                [](const std::uint8_t* block, std::uint32_t) {
                    // True stands for an attempt with a document's own block, false for the
                    // built-in menus, which are asked for with a null block.
                    installs().push_back(block != nullptr);
                    return block != nullptr ? 4 : 0;  // a document's own menus are malformed
                },
        });
    }
    static std::vector<bool>& installs() {
        static std::vector<bool> calls;
        return calls;
    }
    static std::vector<std::pair<Sketch*, std::int32_t>>& presses() {
        static std::vector<std::pair<Sketch*, std::int32_t>> calls;
        return calls;
    }
    DocumentRecord* threePages() {
        DocumentRecord* document = newTestDocument();
        for (int i = 0; i < 3; ++i) {
            addPage(document, {});
        }
        // goBackPage and requestGoToPage take no document, so the global current sketch must be
        // set to a page of this one.
        setCurrentSketch(document->currentPage);
        return document;
    }
    // Plays one idle pass: runs the waiting switch, then brings the global current sketch in line
    // with the page the document now shows.
    static void idle(DocumentRecord* document) {
        runDueTasks();
        setCurrentSketch(document->currentPage);
    }
};

TEST_F(PageSwitchingTest, PageIdsComeFromTheSharedGeneratorWithBit15) {
    // A fixed seed makes the id predictable: 0xC1C6 is 0x41C6 with bit 15 (0x8000) set.
    setRandomSeed(1);
    DocumentRecord* document = newTestDocument();
    Sketch* page = nullptr;
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    EXPECT_EQ(page->pageId, 0xC1C6);
    EXPECT_EQ(document->currentPage, page);
    EXPECT_FALSE(isDocumentModified(document));

    // A copied page keeps its id unless another page has it.
    Sketch* copy = newSketch(document);
    // Forces a clash with a page still in the document, so inserting the copy must give it a new
    // id, again with bit 15 set.
    copy->pageId = page->pageId;
    ASSERT_EQ(insertPage(copy, document, kPageList, nullptr), 0);
    EXPECT_NE(copy->pageId, page->pageId);
    EXPECT_NE(copy->pageId & 0x8000, 0);
}

TEST_F(PageSwitchingTest, GoingBackWalksTheHistoryNewestFirst) {
    DocumentRecord* document = threePages();
    // The visits run 0, 2, 1, so going back gives 2 and then 0, after which the history is empty.
    // Going back must not add to the history, or the second step would return to page 1.
    ASSERT_EQ(goToPage(2, document, true), 0);
    ASSERT_EQ(goToPage(1, document, true), 0);
    EXPECT_EQ(currentPageIndex(document), 1);
    ASSERT_TRUE(goBackPage());
    idle(document);
    EXPECT_EQ(currentPageIndex(document), 2);
    ASSERT_TRUE(goBackPage());
    idle(document);
    EXPECT_EQ(currentPageIndex(document), 0);
    EXPECT_FALSE(goBackPage());
}

TEST_F(PageSwitchingTest, OneLinkPerIdlePassAndItPressesItsButton) {
    DocumentRecord* document = threePages();
    EXPECT_EQ(requestGoToPage(2, 17), 0);
    // The first request is still waiting, so the second is refused rather than replacing it, and
    // button 18 is not pressed.
    EXPECT_EQ(requestGoToPage(1, 18), kResultBrokenLink);
    idle(document);
    EXPECT_EQ(currentPageIndex(document), 2);
    ASSERT_EQ(presses().size(), 1u);
    // The button is looked up on the page arrived at, not on the one left.
    EXPECT_EQ(presses()[0].first, document->pages[2]);
    EXPECT_EQ(presses()[0].second, 17);
    // Pages count from 0, so with three pages 3 is just past the end.
    EXPECT_EQ(requestGoToPage(3, 0), kResultBrokenLink);
    EXPECT_EQ(requestGoToPage(-1, 0), kResultBrokenLink);
}

TEST_F(PageSwitchingTest, ASwitchToAPageRemovedMeanwhileIsDropped) {
    DocumentRecord* document = threePages();
    // Static so that the callback can write it without a capture; -1 would show that the callback
    // did not run.
    static VqdErrTag completed = -1;
    ASSERT_TRUE(schedulePageSwitch(document, 2, true,
                                   [](VqdErrTag result, std::intptr_t) { completed = result; }, 0));
    // Removes the very page the waiting switch aims at. The callback must still run, with an
    // error, so that whoever asked hears of it.
    ASSERT_TRUE(removePage(kPageList, document, 2, true));
    idle(document);
    EXPECT_EQ(completed, kResultBrokenLink);
    EXPECT_EQ(currentPageIndex(document), 0);
    EXPECT_EQ(document->pendingPageSwitch, nullptr);

    // A pending switch goes with its document.
    ASSERT_TRUE(schedulePageSwitch(document, 1, false, nullptr, 0));
}

TEST_F(PageSwitchingTest, RemovingAPageMarksTheDocumentModifiedOnlyWhenItHeldObjects) {
    DocumentRecord* document = newTestDocument();
    addPage(document, {});
    addPage(document, {});
    addPage(document, {5});
    ASSERT_TRUE(removePage(kPageList, document, 1, true));
    EXPECT_FALSE(isDocumentModified(document));
    // Index 1 now names the page that held objects, because the removal before moved it down from
    // index 2.
    ASSERT_TRUE(removePage(kPageList, document, 1, true));
    EXPECT_TRUE(isDocumentModified(document));
    EXPECT_EQ(document->pages.size(), 1u);
    EXPECT_FALSE(removePage(kPageList, document, 4, true));
}

TEST_F(PageSwitchingTest, MenusFallBackToTheBuiltInOnesAndAreRebuiltOnlyWhenNeeded) {
    DocumentRecord* withMenus = newTestDocument();
    const std::uint8_t block[] = {9, 9};
    ASSERT_EQ(addMenusDataBlock(withMenus, block, sizeof block), 0);
    DocumentRecord* plain = newTestDocument();

    EXPECT_EQ(installDocumentMenus(withMenus), 0);
    // The document's own block is tried first and reported as malformed, then the built-in menus
    // go in, and the whole call still counts as a success.
    EXPECT_EQ(installs(), (std::vector<bool>{true, false}));
    installs().clear();
    EXPECT_EQ(installDocumentMenus(plain), 0);
    EXPECT_EQ(installs(), (std::vector<bool>{false}));
    installs().clear();
    // Asking again for the same document finds its menus in place and installs nothing.
    EXPECT_EQ(installDocumentMenus(plain), 0);
    EXPECT_TRUE(installs().empty());
}

}  // namespace
}  // namespace trellion
