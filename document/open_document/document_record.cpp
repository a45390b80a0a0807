/*
 * Creates, changes and frees the record of an open document with its pages, tool sketches and menu
 * blocks, and tells whether it needs saving. Additions reserve list room through growDocumentList
 * first, so that a lack of memory shows before anything is attached. Sketches are freed through
 * releaseSketch, which takes them out of the front and current places beforehand. A tool still in
 * use when its document goes is moved to a table of holds, shared between documents, and leaves it
 * through releaseToolHold.
 */
#include "document/open_document/document_record.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"
#include "document/open_document/page_switching.h"
#include "model/model_services.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

struct DocumentRecordState {
    DocumentShellServices shell{};
};
DocumentRecordState state;

constexpr std::size_t kPageListGrowth = 3;
constexpr std::size_t kFirstToolRoom = 5;
// Command-state group of the document's save and revert commands.
constexpr int kDocumentCommandGroup = 4;

void markFrontDocumentCommands(const DocumentRecord* document) {
    if (document != frontDocument()) {
        return;
    }
    // The command layer's entry, as the undo list marks the same group.
    if (const auto mark = modelServices().markCommandGroupsDirty) {
        // This entry takes a bit mask, so group 4 is passed as 1 << 4 = 16; the shell's entry
        // below takes the plain group number.
        mark(1u << kDocumentCommandGroup);
    } else if (state.shell.invalidateCommandGroup != nullptr) {
        state.shell.invalidateCommandGroup(kDocumentCommandGroup);
    }
}

template <typename T>
bool makeRoomForOne(std::vector<T>& list, std::size_t growth) {
    if (list.size() < list.capacity()) {
        return true;
    }
    try {
        // A full list of 3 with a growth of 3 gets room for at least 6. The push_back that follows
        // then cannot allocate and so cannot throw. The elements may move here, so pointers into
        // the list do not survive the call.
        list.reserve(list.size() + growth);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void freeMenusBlock(MenusDataBlock& block) {
    freeWithReserve(block.data);
    block = {};
}

// Tool sketches held past their document's end, with their hold counts.
std::unordered_map<Sketch*, std::int32_t>& heldPastDocument() {
    static std::unordered_map<Sketch*, std::int32_t> held;
    return held;
}

// The page leaves the front: nothing may still draw or run in it.
void detachSketch(Sketch* sketch) {
    if (sketch == frontSketch()) {
        CurrentSketchScope scope(sketch);
        dropFrontSketch();
    }
    if (sketch == currentSketch()) {
        setCurrentSketch(nullptr);
    }
    // A tool that is still held lives on after this; without a document pageIndexOfSketch answers
    // -1 for it instead of reading a freed record.
    sketch->document = nullptr;
}

void releaseSketch(Sketch* sketch, DocumentRecord* document) {
    // Has to come before freeSketch, or the front and current sketch could be left pointing at
    // freed memory.
    detachSketch(sketch);
    (void)document;
    freeSketch(sketch);
}

}  // namespace

void setDocumentShellServices(const DocumentShellServices& services) {
    state.shell = services;
}

const DocumentShellServices& documentShellServices() {
    return state.shell;
}
TRELLION_HOOK_TABLE(DocumentShellServices, documentShellServices())

VqdErrTag newDocument(DocumentRecord** out, void* owner) {
    *out = nullptr;
    auto* document = new (std::nothrow) DocumentRecord;
    if (document == nullptr) {
        return kResultOutOfMemory;
    }
    document->owner = owner;
    *out = document;
    return 0;
}

void freeDocument(DocumentRecord* document) {
    if (document == nullptr) {
        return;
    }
    // Remembered now because the answer is needed again at the end, when the record is already
    // deleted.
    const bool wasActive = document == frontDocument() || document == currentDocument();
    cancelPageSwitch(document);
    clearPageHistory(document);
    if (wasActive) {
        setCurrentSketch(nullptr);
    }
    for (Sketch* page : document->pages) {
        releaseSketch(page, document);
    }
    document->pages.clear();
    document->currentPage = nullptr;
    for (ToolElement& tool : document->tools) {
        if (tool.sketch == nullptr) {
            continue;
        }
        if (tool.busy > 0) {
            // Its holder still uses it; its last release frees it.
            detachSketch(tool.sketch);
            // The whole count moves over: a tool with busy at 2 needs two calls of
            // releaseToolHold, and the second one hands the sketch back. Adding instead of
            // assigning keeps the sum right should a sketch be listed twice.
            heldPastDocument()[tool.sketch] += tool.busy;
        } else {
            releaseSketch(tool.sketch, document);
        }
    }
    for (MenusDataBlock& block : document->menus) {
        freeMenusBlock(block);
    }
    delete document;
    if (wasActive) {
        activateFrontSketch();
    }
}

// Gives back one hold on a tool. A non-null answer means that this was the last hold on a tool
// whose document is gone; nothing here refers to the sketch any longer, so the caller has to free
// it. While the document lives the answer is null and the document keeps the sketch.
Sketch* releaseToolHold(std::vector<ToolElement>* list, Sketch* tool) {
    if (tool == nullptr) {
        return nullptr;
    }
    auto& held = heldPastDocument();
    // Looked up before `list`, since a tool found here has lost its document and with it the list
    // it stood in.
    if (const auto found = held.find(tool); found != held.end()) {
        if (--found->second > 0) {
            return nullptr;
        }
        held.erase(found);
        return tool;
    }
    if (list != nullptr) {
        for (ToolElement& entry : *list) {
            // The test on busy keeps the count from falling below zero when a release has no
            // matching hold.
            if (entry.sketch == tool && entry.busy > 0) {
                --entry.busy;
                break;
            }
        }
    }
    return nullptr;
}

bool toolOutlivesItsDocument(const Sketch* tool) {
    return heldPastDocument().contains(const_cast<Sketch*>(tool));
}

// Makes room for one more element but adds none. Callers rely on that room: after a 0 their
// push_back cannot fail.
VqdErrTag growDocumentList(int list, DocumentRecord* document) {
    bool grown = true;
    switch (list) {
        case kPageList:
            grown = makeRoomForOne(document->pages, kPageListGrowth);
            break;
        case kToolList:
            if (!document->hasToolList) {
                grown = makeRoomForOne(document->tools, kFirstToolRoom);
                // Set only when the reservation worked, so a failed first try leaves the document
                // without a tool list.
                document->hasToolList = grown;
            } else {
                grown = makeRoomForOne(document->tools, kFirstToolRoom);
            }
            break;
        case kMenusList:
            grown = makeRoomForOne(document->menus, 1);
            break;
        case kReservedList:
            grown = makeRoomForOne(document->reserved, 1);
            break;
        default:
            return kErrInvalidArgument;
    }
    return grown ? 0 : kResultOutOfMemory;
}

VqdErrTag addNewPage(DocumentRecord* document, Sketch** page, void* owner, bool markModified) {
    *page = nullptr;
    // Room comes before the sketch: in the other order a failed push_back would leave a new sketch
    // that nobody owns.
    if (growDocumentList(kPageList, document) != 0) {
        return kResultOutOfMemory;
    }
    Sketch* sketch = newSketch(document);
    if (sketch == nullptr) {
        return kResultOutOfMemory;
    }
    (void)owner;
    sketch->pageId = newPageId(document);
    document->pages.push_back(sketch);
    // The first page of an empty document becomes the current one; later pages leave the choice as
    // it is.
    if (document->currentPage == nullptr) {
        document->currentPage = sketch;
    }
    if (markModified) {
        setDocumentModified(document, true);
    }
    *page = sketch;
    return 0;
}

VqdErrTag addMenusDataBlock(DocumentRecord* document, const void* block, std::uint32_t size) {
    if (growDocumentList(kMenusList, document) != 0) {
        return kResultOutOfMemory;
    }
    // A block of size 0 still gets one byte, so that null can mean nothing but a failed
    // allocation. The stored size stays 0.
    auto* copy = static_cast<std::uint8_t*>(allocFromOutsideData(size > 0 ? size : 1));
    if (copy == nullptr) {
        return kResultOutOfMemory;
    }
    // An empty block may come with a null pointer, which memcpy must not be given.
    if (size > 0) {
        std::memcpy(copy, block, size);
    }
    document->menus.push_back({copy, size});
    return 0;
}

VqdErrTag insertPage(Sketch* sketch, DocumentRecord* document, int list, void* owner) {
    (void)owner;
    // On failure the sketch has not been touched and remains the caller's.
    if (growDocumentList(list, document) != 0) {
        return kResultOutOfMemory;
    }
    sketch->document = document;
    if (list == kToolList) {
        document->tools.push_back({.sketch = sketch});
        return 0;
    }
    // A page keeps its id where it can, and a new one is drawn only for 0, which stands for no id,
    // or when another page of this document has the same. Tools return earlier and keep whatever
    // id they had.
    if (sketch->pageId == 0 || pageIdInUse(document, sketch)) {
        sketch->pageId = newPageId(document);
    }
    document->pages.push_back(sketch);
    if (document->currentPage == nullptr) {
        document->currentPage = sketch;
    }
    return 0;
}

// Takes an element out of the page or menus list; other lists answer false. With `free` false the
// page stays allocated, still points at this document and is the caller's to keep or free. A menu
// block is freed in either case.
bool removePage(int list, DocumentRecord* document, int index, bool free) {
    if (list == kMenusList) {
        if (index < 0 || index >= static_cast<int>(document->menus.size())) {
            return false;
        }
        freeMenusBlock(document->menus[static_cast<std::size_t>(index)]);
        document->menus.erase(document->menus.begin() + index);
        return true;
    }
    Sketch* page = pageAt(index, document);
    if (list != kPageList || page == nullptr) {
        return false;
    }
    document->pages.erase(document->pages.begin() + index);
    if (document->currentPage == page) {
        // The choice falls on the first remaining page, not on a neighbour: with A, B, C and C
        // current, removing C makes A current. The erase has to come first, or removing A could
        // choose A again.
        document->currentPage = document->pages.empty() ? nullptr : document->pages.front();
    }
    // The old page is dropped while it still exists, and the new current page is activated after
    // that. Freeing waits until the end of the method.
    if (page == frontSketch()) {
        {
            CurrentSketchScope scope(page);
            dropFrontSketch();
        }
        if (document->currentPage != nullptr) {
            CurrentSketchScope scope(document->currentPage);
            activateFrontSketch();
        }
    }
    // Removing a blank, untouched page does not make the document modified. This reads the page,
    // so it must stay ahead of the release below.
    if (page->firstObject != nullptr || page->structureCounter != 0 || sketchChangedSinceSave(*page)) {
        setDocumentModified(document, true);
    }
    if (free) {
        releaseSketch(page, document);
    }
    return true;
}

// Only the pages are searched, so a tool sketch answers false.
bool removePageBySketch(int list, DocumentRecord* document, Sketch* sketch, bool free) {
    const auto at = std::find(document->pages.begin(), document->pages.end(), sketch);
    if (at == document->pages.end()) {
        return false;
    }
    return removePage(list, document, static_cast<int>(at - document->pages.begin()), free);
}

Sketch* pageAt(int index, const DocumentRecord* document) {
    if (document == nullptr || index < 0 || index >= static_cast<int>(document->pages.size())) {
        return nullptr;
    }
    return document->pages[static_cast<std::size_t>(index)];
}

std::uint16_t newPageId(const DocumentRecord* document) {
    for (;;) {
        // Bits 16 to 30 of the generator's new state, with bit 15 set.
        const auto candidate = static_cast<std::uint16_t>(nextRandom() | 0x8000);
        // With bit 15 set the ids run from 0x8000 to 0xFFFF, so 0x1234 becomes 0x9234 and 0, the
        // mark for no id, cannot come up. The loop draws again on a clash and counts on some of
        // these 32768 ids being free.
        if (findPageById(document, candidate, nullptr) == nullptr) {
            return candidate;
        }
    }
}

bool pageIdInUse(const DocumentRecord* document, const Sketch* sketch) {
    return std::any_of(document->pages.begin(), document->pages.end(), [sketch](const Sketch* page) {
        // The sketch itself is passed over, so the answer is the same before and after it joins
        // the list.
        return page != sketch && page->pageId == sketch->pageId;
    });
}

Sketch* findPageById(const DocumentRecord* document, std::uint16_t pageId, int* index) {
    // Set before the null check, so a caller that passes an index gets -1 for a missing document
    // as well as for an unknown id.
    if (index != nullptr) {
        *index = -1;
    }
    if (document == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        if (document->pages[i]->pageId == pageId) {
            if (index != nullptr) {
                *index = static_cast<int>(i);
            }
            return document->pages[i];
        }
    }
    return nullptr;
}

int currentPageIndex(const DocumentRecord* document) {
    if (document == nullptr || document->currentPage == nullptr) {
        return -1;
    }
    return pageIndexOfSketch(document->currentPage);
}

int pageIndexOfSketch(const Sketch* sketch) {
    const DocumentRecord* document = sketch != nullptr ? sketch->document : nullptr;
    if (document == nullptr) {
        return -1;
    }
    // A tool sketch has a document but does not stand among its pages, so it ends in -1 too.
    const auto at = std::find(document->pages.begin(), document->pages.end(), sketch);
    return at == document->pages.end() ? -1 : static_cast<int>(at - document->pages.begin());
}

void setDocumentModified(DocumentRecord* document, bool value) {
    // Clearing this flag alone does not make the document unmodified: isDocumentModified also asks
    // the pages and tools, which keep marks of their own.
    document->modified = value ? 1 : 0;
    markFrontDocumentCommands(document);
}

// The rule: whatever a save would write differently makes the document
// modified. An undo step moves the undo position; a change that makes none
// sets the flag where the stored state is set (markChangeWithoutUndo in
// model/model_services.h), by whatever door it came. View state that a save
// writes is no change: each page's scroll position (its window), the
// document window's size and the selection. Nor is a name given only
// because something asked for it: a dialog cancelled takes the names it
// gave back. Nothing here or at the doors writes the page to decide.
bool isDocumentModified(const DocumentRecord* document) {
    if (document->modified != 0) {
        return true;
    }
    if (std::any_of(document->pages.begin(), document->pages.end(),
                    [](const Sketch* page) { return sketchChangedSinceSave(*page); })) {
        return true;
    }
    // For tools the flag bits decide, and any one of kToolModifiedBits is enough; their sketches
    // are not examined as the pages are.
    return std::any_of(document->tools.begin(), document->tools.end(),
                       [](const ToolElement& tool) { return (tool.flags & kToolModifiedBits) != 0; });
}

}  // namespace trellion
