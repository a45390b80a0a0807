/*
 * Edits a document's page list in place, addressing pages by zero-based index. A title, order or
 * deletion that takes effect ends in pagesChanged, which marks the document modified and refreshes
 * the commands and views that depend on it. An index outside the list changes nothing.
 */
#include "commands/pages/page_editing.h"

#include <algorithm>

#include "core/result_codes.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr int kDocumentCommandGroup = 4;

bool validPage(const DocumentRecord* document, int i) {
    return document != nullptr && i >= 0 && i < static_cast<int>(document->pages.size());
}

// The pages changed: the document is modified and its tabs are rebuilt.
void pagesChanged(DocumentRecord* document) {
    setDocumentModified(document, true);
    const DocumentShellServices& shell = documentShellServices();
    if (shell.invalidateCommandGroup != nullptr && document == frontDocument()) {
        shell.invalidateCommandGroup(kDocumentCommandGroup);
    }
    if (shell.refreshViewsForDocument != nullptr) {
        shell.refreshViewsForDocument(document);
    }
}

std::u16string pageNumber(int i) {
    const std::string digits = std::to_string(i + 1);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// The output is filled in either case, even for a null document or an index out of range; the
// result only tells a real title from the number.
bool getPageTitle(std::u16string* out, const DocumentRecord* document, int i) {
    const Sketch* page = validPage(document, i) ? document->pages[static_cast<std::size_t>(i)] : nullptr;
    if (page == nullptr || page->name == nullptr || page->name[0] == 0) {
        *out = pageNumber(i);
        return false;
    }
    *out = std::u16string(page->name).substr(0, kPageTitleUnits);
    return true;
}

void setPageTitle(std::u16string_view text, DocumentRecord* document, int i) {
    if (!validPage(document, i)) {
        return;
    }
    Sketch* page = document->pages[static_cast<std::size_t>(i)];
    // Text equal to the page's number is stored as no name, so the label keeps following the
    // position: "3" typed for index 2 clears the name, and once moved to index 0 the page reads
    // "1".
    const std::u16string wanted =
        text == pageNumber(i) ? std::u16string() : std::u16string(text.substr(0, kPageTitleUnits));
    const std::u16string stored = page->name != nullptr ? std::u16string(page->name) : std::u16string();
    if (wanted == stored) {
        return;
    }
    setSketchName(wanted.empty() ? nullptr : wanted.c_str(), page);
    pagesChanged(document);
}

void movePage(DocumentRecord* document, int from, int to) {
    if (!validPage(document, from) || !validPage(document, to) || from == to) {
        return;
    }
    const auto first = document->pages.begin();
    if (from < to) {
        // Moving 1 to 3 in A B C D rotates positions 1 to 3 left by one and gives A C D B.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        // Moving 3 to 1 in A B C D brings D to the front of the same range and gives A D B C.
        std::rotate(first + to, first + from, first + from + 1);
    }
    pagesChanged(document);
}

bool deletePage(DocumentRecord* document, int i, const std::vector<Sketch*>& kept) {
    if (!validPage(document, i)) {
        return false;
    }
    Sketch* page = document->pages[static_cast<std::size_t>(i)];
    const int count = static_cast<int>(document->pages.size());
    if (page == document->currentPage && count > 1) {
        // The switch comes before the removal, while both indices still refer to the full list. Of
        // three pages, deleting current page 0 shows page 1, and deleting current page 2 also
        // shows page 1.
        const int next = i + 1 < count ? i + 1 : i - 1;
        if (isErrorCode(switchPage(i, document, next))) {
            return false;
        }
    }
    if (page == currentSketch()) {
        // The page may be freed below, so the current sketch moves off it first, to null when it
        // was the only page.
        setCurrentSketch(document->currentPage != page ? document->currentPage : nullptr);
    }
    const bool keep = std::find(kept.begin(), kept.end(), page) != kept.end();
    removePage(kPageList, document, i, !keep);
    pagesChanged(document);
    return true;
}

}  // namespace trellion
