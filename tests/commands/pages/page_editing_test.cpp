// A document's pages as Document Options edits them: a title equal to the
// page's number clears it, moving reorders, and deleting the current page
// hands over to the next (the previous for the last) first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/pages/page_editing.h"
#include "core/result_codes.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

class PageEditingTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(newDocument(&document_, nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document_, &page, nullptr, false), 0);
            pages_.push_back(page);
        }
        setDocumentModified(document_, false);
    }
    void TearDown() override {
        freeDocument(document_);
        EngineTest::TearDown();
    }
    std::vector<std::u16string> titles() const {
        std::vector<std::u16string> out;
        for (int i = 0; i < static_cast<int>(document_->pages.size()); ++i) {
            std::u16string title;
            getPageTitle(&title, document_, i);
            out.push_back(title);
        }
        return out;
    }

    DocumentRecord* document_ = nullptr;
    std::vector<Sketch*> pages_;
};

using Titles = std::vector<std::u16string>;

TEST_F(PageEditingTest, TitlesAndTheirNumbers) {
    struct Case {
        int page;
        std::u16string text;
        std::u16string shown;
        bool titled;
        bool modifies;
    };
    const std::vector<Case> cases = {
        {2, u"Proof", u"Proof", true, true},
        {2, u"Proof", u"Proof", true, false},  // unchanged: nothing happens
        {2, u"3", u"3", false, true},          // its own number clears the title
        {0, u"3", u"3", true, true},           // another page's number is a title
        {1, std::u16string(90, u't'), std::u16string(80, u't'), true, true},
    };
    for (const Case& c : cases) {
        setDocumentModified(document_, false);
        setPageTitle(c.text, document_, c.page);
        std::u16string shown;
        EXPECT_EQ(getPageTitle(&shown, document_, c.page), c.titled);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(isDocumentModified(document_), c.modifies) << c.page;
    }
    std::u16string shown;
    EXPECT_FALSE(getPageTitle(&shown, document_, 7));
}

TEST_F(PageEditingTest, MovingAndDeleting) {
    setPageTitle(u"A", document_, 0);
    setPageTitle(u"B", document_, 1);
    setPageTitle(u"C", document_, 2);
    movePage(document_, 0, 2);
    EXPECT_EQ(titles(), (Titles{u"B", u"C", u"A"}));
    movePage(document_, 2, 0);
    EXPECT_EQ(titles(), (Titles{u"A", u"B", u"C"}));

    // The current last page: the previous one becomes current.
    ASSERT_FALSE(isErrorCode(switchPage(currentPageIndex(document_), document_, 2)));
    ASSERT_EQ(document_->currentPage, pages_[2]);
    ASSERT_TRUE(deletePage(document_, 2, {}));
    EXPECT_EQ(titles(), (Titles{u"A", u"B"}));
    EXPECT_EQ(document_->currentPage, pages_[1]);

    // A page kept for a Cancel leaves the document but is not freed.
    ASSERT_TRUE(deletePage(document_, 0, {pages_[0]}));
    EXPECT_EQ(titles(), (Titles{u"B"}));
    EXPECT_EQ(pages_[0]->name, std::u16string_view(u"A"));
    freeSketch(pages_[0]);
}

}  // namespace
}  // namespace trellion::testing
