// Document Options' pages from the engine's side: which page links are
// broken, duplicating a page with its links, and the working copy that OK
// confirms (alerts 410 and 411) and Cancel puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "commands/pages/document_options_run.h"
#include "commands/pages/page_copy.h"
#include "commands/tools/tool_list_editing.h"
#include "commands/pages/page_editing.h"
#include "commands/pages/page_links.h"
#include "commands/pages/page_working_copy.h"
#include "core/alerts/alert_presenter.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

using Titles = std::vector<std::u16string>;

// Builds a document of three pages titled A, B and C and installs a recording presenter, so a
// question raised by the code under test is logged and answered from questionAnswer. pages_ keeps
// the page pointers in their original order, and the tests compare it with document_->pages after
// a restore.
class PageWorkingCopyTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setAlertPresenter(&alerts_);
        // One test calls TearDown and SetUp again for its cases. The pointers into the document
        // just freed have to go first, or pages_[0] would still name a page of that old document.
        pages_.clear();
        ASSERT_EQ(newDocument(&document_, nullptr), 0);
        document_->window = {640, 480};
        for (const char16_t* title : {u"A", u"B", u"C"}) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document_, &page, nullptr, false), 0);
            setSketchName(title, page);
            pages_.push_back(page);
        }
        // Building the pages must not count as an edit: the tests read this flag to learn whether
        // their own steps changed the document.
        setDocumentModified(document_, false);
    }
    void TearDown() override {
        freeDocument(document_);
        EngineTest::TearDown();
    }
    // A button on `page`: a page link to `target` (naming button `targetButton`
    // there when not 0), or a plain Hide button with link id `linkId`.
    GObj* linkOn(Sketch* page, const Sketch* target, std::int32_t targetButton = 0) {
        // createActionButton is given no page, so the page is made the current sketch for the
        // length of this function.
        CurrentSketchScope scope(page);
        GObj* link = createActionButton(button_type::LinkToPage, 0, 0, nullptr, false);
        EXPECT_NE(link, nullptr);
        // A link finds its page by pageId and not by position. With a null target it stores
        // 0x7FFF, an id that belongs to none of the three pages, so the link is broken from the
        // start.
        buttonData(link).buttonState = target != nullptr ? target->pageId : 0x7FFF;
        buttonData(link).buttonParam = static_cast<std::uint16_t>(targetButton);
        return link;
    }
    GObj* plainButtonOn(Sketch* page, std::int32_t linkId) {
        CurrentSketchScope scope(page);
        GObj* button = createActionButton(button_type::Hide, 0, 0, nullptr, false);
        EXPECT_NE(button, nullptr);
        buttonData(button).linkId = linkId;
        return button;
    }
    Titles titles() const {
        Titles out;
        for (int i = 0; i < static_cast<int>(document_->pages.size()); ++i) {
            std::u16string title;
            getPageTitle(&title, document_, i);
            out.push_back(title);
        }
        return out;
    }

    RecordingAlertPresenter alerts_;
    DocumentRecord* document_ = nullptr;
    std::vector<Sketch*> pages_;
};

TEST_F(PageWorkingCopyTest, LinkTargetsAndSelectingTheBrokenOnes) {
    // Link id 7 exists on page C alone, so the same id makes a link to C valid and a link to B
    // broken.
    plainButtonOn(pages_[2], 7);
    struct Case {
        const Sketch* target;
        std::int32_t targetButton;
        bool valid;
    };
    const std::vector<Case> cases = {
        {pages_[1], 0, true},    // a page that exists
        {nullptr, 0, false},     // no page of that id
        {pages_[2], 7, true},    // the named button is there
        {pages_[2], 8, false},   // it is not
        {pages_[1], 7, false},   // it is on another page
    };
    // The links are made on page A in case order, so links[i] belongs to cases[i] in the loop at
    // the end.
    std::vector<GObj*> links;
    for (const Case& c : cases) {
        links.push_back(linkOn(pages_[0], c.target, c.targetButton));
        EXPECT_EQ(linkTargetValid(links.back(), document_), c.valid) << links.size();
    }
    // With false as the last argument the call counts without selecting. Cases 1, 3 and 4 are the
    // broken ones, which gives 3.
    EXPECT_EQ(selectPageLinkButtons(pages_[0], document_, false), 3);
    EXPECT_EQ(pages_[0]->firstSelected, nullptr);

    // Selecting shows a hidden broken link, and leaves the sound ones alone.
    {
        CurrentSketchScope scope(pages_[0]);
        // One broken link (1) and one sound link (0) are hidden, so hiddenCount starts at 2 and
        // has to fall to 1 when the broken one is shown.
        setGObjHidden(links[1], kHiddenByUser, false);
        setGObjHidden(links[0], kHiddenByUser, false);
    }
    ASSERT_EQ(pages_[0]->hiddenCount, 2);
    EXPECT_EQ(selectPageLinkButtons(pages_[0], document_, true), 3);
    EXPECT_EQ(links[1]->hidden, kShown);
    EXPECT_EQ(links[0]->hidden, kHiddenByUser);
    EXPECT_EQ(pages_[0]->hiddenCount, 1);
    for (std::size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(isSelectedGObj(*links[i]), !cases[i].valid) << i;
    }
}

TEST_F(PageWorkingCopyTest, ADuplicateKeepsItsLinksTargets) {
    GObj* toC = linkOn(pages_[0], pages_[2]);
    GObj* toB = linkOn(pages_[0], pages_[1]);
    ASSERT_FALSE(isErrorCode(copyPageIntoDocument(pages_[0], document_)));
    ASSERT_EQ(document_->pages.size(), 4U);
    Sketch* copy = document_->pages.back();
    // Links look up their page by pageId, so the copy needs an id of its own; with a shared id a
    // link to A could mean either page.
    EXPECT_NE(copy->pageId, pages_[0]->pageId);
    EXPECT_EQ(titles().back(), u"A");
    std::vector<std::intptr_t> targets;
    // The copied buttons are new objects and are found by walking the copy's chain. The ids must
    // come out as C, then B, the order in which the links were made on A.
    for (GObj* obj = copy->firstObject; obj != nullptr; obj = obj->next) {
        if (isButton(obj) && buttonData(obj).buttonType == button_type::LinkToPage) {
            targets.push_back(buttonData(obj).buttonState);
        }
    }
    EXPECT_EQ(targets, (std::vector<std::intptr_t>{pages_[2]->pageId, pages_[1]->pageId}));
    // The source keeps its own.
    EXPECT_EQ(buttonData(toC).buttonState, pages_[2]->pageId);
    EXPECT_EQ(buttonData(toB).buttonState, pages_[1]->pageId);
    EXPECT_TRUE(isDocumentModified(document_));
}

TEST_F(PageWorkingCopyTest, TitlesOfCopiedPages) {
    struct Case {
        std::u16string document;
        int pages;
        int index;
        std::u16string title;
    };
    // The title is the name without its extension, plus a colon and the one-based index when there
    // are several pages: index 2 of 4 gives Triangles:3. The 79 characters with ":1" would make
    // 81, more than the 80 a page title holds, so the suffix is left out.
    const std::vector<Case> cases = {
        {u"Triangles.vqd", 4, 2, u"Triangles:3"},
        {u"Proof.vqd", 1, 0, u"Proof"},
        {u"ab.c", 1, 0, u"ab"},           // a dot near the end takes no more than there is
        {u"v1.2 notes", 2, 1, u"v1.2 notes:2"},  // a dot further in stays
        {u".vqd", 1, 0, u""},
        {std::u16string(79, u'x'), 3, 0, std::u16string(79, u'x')},  // no room for ":1"
    };
    for (const Case& c : cases) EXPECT_EQ(copiedPageTitle(c.document, c.pages, c.index), c.title);

    // A copied page with a title of its own keeps it.
    ASSERT_EQ(copyPageIntoDocument(pages_[0], document_), 0);
    nameCopiedPage(document_, u"Triangles.vqd", 4, 2);
    EXPECT_EQ(titles().back(), u"A");
    // The blank page has no title, so unlike the copy of A it takes the generated one.
    ASSERT_TRUE(addBlankPage(document_));
    nameCopiedPage(document_, u"Triangles.vqd", 4, 2);
    EXPECT_EQ(titles().back(), u"Triangles:3");
}

TEST_F(PageWorkingCopyTest, RunningDocumentOptionsKeepsOrRestores) {
    {
        // runDocumentOptions takes no document and works on the front one, so page A is brought to
        // the front first.
        CurrentSketchScope scope(pages_[0]);
        activateFrontSketch();
    }
    ASSERT_EQ(frontDocument(), document_);
    EXPECT_FALSE(runDocumentOptions(1));  // no dialog to run
    struct Case {
        std::int32_t flag;
        bool ok;
        bool pagesView;
        std::u16string title;
    };
    // Both cases run on one document, in this order: the refused run has to put title A back
    // before the accepted one leaves Kept. Flag 1 asks for the pages view, flag 0 does not.
    for (const Case& c : std::vector<Case>{{1, false, true, u"A"}, {0, true, false, u"Kept"}}) {
        // The runner captures nothing and reaches the case through these statics, so running must
        // be set before the dialog is run.
        static const Case* running = nullptr;
        static bool sawPagesView = false;
        running = &c;
        setDocumentOptionsDialogRunner([](DocumentRecord* document, PageWorkingCopy&, ToolWorkingCopy&, bool pagesView) {
            sawPagesView = pagesView;
            setPageTitle(u"Kept", document, 0);
            return running->ok;
        });
        EXPECT_EQ(runDocumentOptions(c.flag), c.ok);
        EXPECT_EQ(sawPagesView, c.pagesView);
        EXPECT_EQ(titles().front(), c.title);
    }
    // The runner reads a case that no longer exists after the loop, so it is taken out before
    // another test could call it.
    setDocumentOptionsDialogRunner(nullptr);
}

TEST_F(PageWorkingCopyTest, CancelPutsEverythingBack) {
    PageWorkingCopy copy;
    ASSERT_TRUE(beginPageWorkingCopy(&copy, document_));
    ASSERT_EQ(document_->currentPage, pages_[0]);
    // The titles go A, Renamed, C; after the move Renamed, C, A; the copy is appended as index 3,
    // giving Renamed, C, A, Renamed. Deleting index 1 then removes C.
    setPageTitle(u"Renamed", document_, 1);
    movePage(document_, 0, 2);
    ASSERT_EQ(copyPageIntoDocument(pages_[1], document_), 0);
    // The copy, now current, is freed on Cancel; the deleted page is kept.
    ASSERT_FALSE(isErrorCode(switchPage(currentPageIndex(document_), document_, 3)));
    // Passing the working copy's pages keeps C from being freed, so the restore can put the same
    // pointer back.
    ASSERT_TRUE(deletePage(document_, 1, workingCopyPages(copy)));
    document_->pageTabsShown = 0;
    ASSERT_EQ(titles(), (Titles{u"Renamed", u"A", u"Renamed"}));

    restorePageWorkingCopy(copy);
    // This compares pointers, not titles: the original page objects have to return in their
    // original order.
    EXPECT_EQ(document_->pages, pages_);
    EXPECT_EQ(titles(), (Titles{u"A", u"B", u"C"}));
    EXPECT_EQ(document_->currentPage, pages_[0]);
    EXPECT_EQ(document_->pageTabsShown, 1);
    EXPECT_FALSE(isDocumentModified(document_));
    EXPECT_TRUE(alerts_.questions.empty());
}

// No link leads to B, so deleting it raises one question. Deleting C also breaks the link from A,
// which adds a second question, but not when the first is answered No.
TEST_F(PageWorkingCopyTest, OkAsksBeforePagesOrLinkTargetsAreGivenUp) {
    struct Case {
        int deleted;             // page deleted in the dialog, -1 none
        int answer;
        std::vector<std::u16string> asked;  // titles of the questions
        bool kept;
    };
    const std::vector<Case> cases = {
        {-1, kAlertButtonYes, {}, true},
        {1, kAlertButtonYes, {u"Pages Removed"}, true},
        {2, kAlertButtonNo, {u"Pages Removed"}, false},
        {2, kAlertButtonYes, {u"Pages Removed", u"Broken Link"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        // The previous case may have given pages up for good, so the fixture is rebuilt by hand.
        // TearDown comes first because the framework has already run SetUp once.
        TearDown();
        SetUp();
        linkOn(pages_[0], pages_[2]);
        linkOn(pages_[0], nullptr);  // broken before: not counted against OK
        // alerts_ is a member of the fixture and outlives the rebuilding, so questions from the
        // previous case would otherwise be counted again.
        alerts_.questions.clear();
        alerts_.questionAnswer = c.answer;
        PageWorkingCopy copy;
        ASSERT_TRUE(beginPageWorkingCopy(&copy, document_));
        movePage(document_, 0, 1);
        if (c.deleted >= 0) {
            // The move has left the order B, A, C, so the index is looked up by pointer: B is now
            // at 0, not 1.
            const int at = static_cast<int>(
                std::find(document_->pages.begin(), document_->pages.end(), pages_[c.deleted]) -
                document_->pages.begin());
            ASSERT_TRUE(deletePage(document_, at, workingCopyPages(copy)));
        }
        const bool kept = commitPageWorkingCopy(copy);
        EXPECT_EQ(kept, c.kept);
        std::vector<std::u16string> asked;
        for (const auto& question : alerts_.questions) {
            asked.push_back(question.title);
        }
        EXPECT_EQ(asked, c.asked);
        if (!kept) {
            // A refused commit leaves the working copy usable, so the caller can still restore
            // from it.
            restorePageWorkingCopy(copy);
            EXPECT_EQ(document_->pages, pages_);
        } else {
            EXPECT_EQ(document_->pages.size(), c.deleted >= 0 ? 2U : 3U);
        }
    }
}

}  // namespace
}  // namespace trellion::testing
