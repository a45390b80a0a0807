/*
 * Records a document's pages, titles, current page and flags before editing, then either accepts
 * the edits or puts the record back. The entries point at the live pages instead of duplicating
 * them, so a page deleted meanwhile must not be freed; workingCopyPages supplies the list
 * deletePage needs for that. A recorded page that is no longer in the document was removed, and a
 * document page that was not recorded was added. A declined commit leaves the copy whole, ready
 * for the restore.
 */
#include "commands/pages/page_working_copy.h"

#include <algorithm>
#include <new>

#include "commands/pages/page_editing.h"
#include "commands/pages/page_links.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr int kDocumentCommandGroup = 4;
constexpr int kYesNo = 0;

bool inDocument(const DocumentRecord* document, const Sketch* page) {
    return std::find(document->pages.begin(), document->pages.end(), page) != document->pages.end();
}

bool inCopy(const PageWorkingCopy& copy, const Sketch* page) {
    return std::any_of(copy.pages.begin(), copy.pages.end(),
                       [page](const PageWorkingEntry& entry) { return entry.page == page; });
}

// Meant for a page already out of the document's list. The current sketch is cleared first, so it
// never points at freed memory.
void freeDetachedPage(Sketch* page) {
    if (page == currentSketch()) {
        setCurrentSketch(nullptr);
    }
    page->document = nullptr;
    freeSketch(page);
}

void clearCopy(PageWorkingCopy& copy) {
    copy.pages.clear();
    copy.document = nullptr;
}

}  // namespace

bool beginPageWorkingCopy(PageWorkingCopy* copy, DocumentRecord* document) {
    copy->document = document;
    copy->currentPage = document->currentPage;
    copy->modified = document->modified;
    copy->pageTabsShown = document->pageTabsShown;
    copy->pages.clear();
    try {
        for (Sketch* page : document->pages) {
            PageWorkingEntry entry;
            entry.page = page;
            entry.brokenLinks = selectPageLinkButtons(page, document, false);
            if (page->name != nullptr) {
                entry.title = std::u16string(page->name).substr(0, kPageTitleUnits);
            }
            copy->pages.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        copy->pages.clear();
        return false;
    }
    return true;
}

std::vector<Sketch*> workingCopyPages(const PageWorkingCopy& copy) {
    std::vector<Sketch*> pages;
    pages.reserve(copy.pages.size());
    for (const PageWorkingEntry& entry : copy.pages) {
        pages.push_back(entry.page);
    }
    return pages;
}

bool commitPageWorkingCopy(PageWorkingCopy& copy) {
    DocumentRecord* document = copy.document;
    // The empty-list test also catches a document that had no pages to record, where the search
    // over the copy finds nothing.
    const bool removed =
        document->pages.empty() ||
        std::any_of(copy.pages.begin(), copy.pages.end(),
                    [document](const PageWorkingEntry& entry) { return !inDocument(document, entry.page); });
    // Both questions are asked before any page is freed, so a No to either still leaves everything
    // the restore needs.
    if (removed && confirmError(kYesNo, kResultPagesRemoved, 0) != 1) {
        return false;
    }
    // Compares with the count taken at the start, so old damage is not reported again: 2 broken
    // links then and 3 now asks, 2 and 2 does not. Pages added meanwhile have no earlier count and
    // are not looked at.
    const bool linksLost =
        std::any_of(copy.pages.begin(), copy.pages.end(), [document](const PageWorkingEntry& entry) {
            return inDocument(document, entry.page) &&
                   selectPageLinkButtons(entry.page, document, false) > entry.brokenLinks;
        });
    if (linksLost && confirmError(kYesNo, kResultLinksBroken, 0) != 1) {
        return false;
    }
    for (const PageWorkingEntry& entry : copy.pages) {
        if (!inDocument(document, entry.page)) {
            freeDetachedPage(entry.page);
        }
    }
    clearCopy(copy);
    return true;
}

void restorePageWorkingCopy(PageWorkingCopy& copy) {
    DocumentRecord* document = copy.document;
    // A copy already emptied by a commit or an earlier restore has no document, so restoring it
    // again does nothing.
    if (document == nullptr) {
        return;
    }
    // The saved pages in their order; the pages added meanwhile stay behind
    // them until the current page has been handed back.
    std::vector<Sketch*> added;
    for (Sketch* page : document->pages) {
        if (!inCopy(copy, page)) {
            added.push_back(page);
        }
    }
    std::vector<Sketch*> pages = workingCopyPages(copy);
    for (const PageWorkingEntry& entry : copy.pages) {
        // Pages that were taken out belong to the document again; for those that stayed this
        // changes nothing.
        entry.page->document = document;
        const std::u16string stored = entry.page->name != nullptr ? std::u16string(entry.page->name) : u"";
        if (stored != entry.title) {
            setSketchName(entry.title.empty() ? nullptr : entry.title.c_str(), entry.page);
        }
    }
    Sketch* const shown = document->currentPage;
    pages.insert(pages.end(), added.begin(), added.end());
    // With A B C recorded, B deleted and X added, the document holds A C X; the list becomes A B C
    // X, and X is removed further down.
    document->pages = std::move(pages);
    document->pageTabsShown = copy.pageTabsShown;
    if (shown != copy.currentPage) {
        const auto indexOf = [document](const Sketch* page) {
            const auto at = std::find(document->pages.begin(), document->pages.end(), page);
            return at == document->pages.end() ? -1 : static_cast<int>(at - document->pages.begin());
        };
        // At this point the list holds both the recorded pages and the added ones, so the page
        // being left can be found even when it is an added one.
        switchPage(indexOf(shown), document, indexOf(copy.currentPage));
    }
    // Only after the switch, since the page shown until then may be among those freed here.
    for (Sketch* page : added) {
        removePageBySketch(kPageList, document, page, true);
    }
    // Set after the page changes, so that the recorded flag overrides whatever they did to it.
    setDocumentModified(document, copy.modified != 0);
    const DocumentShellServices& shell = documentShellServices();
    if (shell.invalidateCommandGroup != nullptr && document == frontDocument()) {
        shell.invalidateCommandGroup(kDocumentCommandGroup);
    }
    if (shell.refreshViewsForDocument != nullptr) {
        shell.refreshViewsForDocument(document);
    }
    clearCopy(copy);
}

}  // namespace trellion
