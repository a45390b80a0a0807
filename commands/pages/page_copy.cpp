/*
 * Copies a page by streaming it into the target document and then patching its page links by
 * position, and works out a title for a page that came from elsewhere. nameCopiedPage acts on the
 * document's last page, so it has to run after the copy was appended and before another page is.
 */
#include "commands/pages/page_copy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "actions/buttons/button_data.h"
#include "commands/pages/page_editing.h"
#include "document/files/document_file.h"
#include "document/files/sketch_stream_copy.h"
#include "document/open_document/document_record.h"
#include "document/records/stream_format_info.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

// The links come back in object-list order, which lets copyPageIntoDocument pair the source's nth
// link with the copy's nth.
std::vector<GObj*> pageLinks(Sketch* page) {
    std::vector<GObj*> links;
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
        if (isButton(obj) && buttonData(obj).buttonType == button_type::LinkToPage) {
            links.push_back(obj);
        }
    }
    return links;
}

}  // namespace

VqdErrTag copyPageIntoDocument(Sketch* page, DocumentRecord* document) {
    if (page == nullptr || document == nullptr) {
        return kResultOutOfMemory;
    }
    // The stored form of a link is a page index of the document written;
    // the targets are taken by page id and handed to the copy's links.
    std::vector<std::intptr_t> targets;
    for (GObj* link : pageLinks(page)) {
        targets.push_back(buttonData(link).buttonState);
    }
    Sketch* const current = currentSketch();
    Sketch* copy = nullptr;
    VqdErrTag code = copySketchThroughStream(page, kPageEntry, document, &copy);
    if (copy != nullptr && insertPage(copy, document, kPageList, document->owner) != 0) {
        // The copy is about to be freed, so it must not stay the current sketch.
        setCurrentSketch(current == copy ? nullptr : current);
        freeSketch(copy);
        copy = nullptr;
        // Taking the larger code keeps a worse result from the stream copy and otherwise reports
        // the failed insertion as out of memory.
        code = std::max<VqdErrTag>(code, kResultOutOfMemory);
    }
    if (copy != nullptr) {
        const std::vector<GObj*> links = pageLinks(copy);
        // Bounded by both lists, so a copy with more or fewer links than the source never reads
        // past either one.
        for (std::size_t i = 0; i < links.size() && i < targets.size(); ++i) {
            buttonData(links[i]).buttonState = targets[i];
        }
        setDocumentModified(document, true);
    }
    setCurrentSketch(current);
    return code;
}

std::u16string copiedPageTitle(std::u16string_view documentName, int sourcePageCount, int sourceIndex) {
    constexpr std::size_t kExtensionUnits = 4;
    std::u16string title(documentName);
    const std::size_t dot = title.rfind(u'.');
    // Four units include the dot: "plan.abc" has its dot at 4 and size 8, and 4 + 4 >= 8, so it
    // becomes "plan". "plan.abcd" has size 9 and stays whole.
    if (dot != std::u16string::npos && dot + kExtensionUnits >= title.size()) {
        // Never past the end of a name shorter than an extension.
        title.erase(dot, std::min(kExtensionUnits, title.size() - dot));
    }
    if (sourcePageCount > 1) {
        std::string digits = ":";
        digits += std::to_string(sourceIndex + 1);
        // The number goes in whole or not at all: ":2" after a 79-unit name would make 81, so it
        // is left out.
        if (title.size() + digits.size() <= kPageTitleUnits) {
            title.append(digits.begin(), digits.end());
        }
    }
    return title.substr(0, kPageTitleUnits);
}

void nameCopiedPage(DocumentRecord* document, std::u16string_view documentName, int sourcePageCount,
                    int sourceIndex) {
    if (document == nullptr || document->pages.empty()) {
        return;
    }
    Sketch* page = document->pages.back();
    if (page->name != nullptr && page->name[0] != 0) {
        return;
    }
    const std::u16string title = copiedPageTitle(documentName, sourcePageCount, sourceIndex);
    setPageTitle(title, document, static_cast<int>(document->pages.size()) - 1);
}

bool addBlankPage(DocumentRecord* document) {
    if (document == nullptr) {
        return false;
    }
    Sketch* page = nullptr;
    // A warning still counts as success, provided a page was handed back.
    return !isErrorCode(addNewPage(document, &page, document->owner, true)) && page != nullptr;
}

}  // namespace trellion
