/*
 * Carries out page changes at once or through one deferred task, and keeps the trail that going
 * back follows. A scheduled request parks a PageSwitchTask in the document's pendingPageSwitch;
 * when the task runs, goToPage calls switchPage, pushes the left page's id if asked, and the
 * outcome goes to the completion. Going back pops those ids and schedules again without pushing.
 * The services and the menu flag sit in one state shared by all documents.
 */
#include "document/open_document/page_switching.h"

#include <new>

#include "core/hooks/hook_tables.h"
#include "core/listeners.h"
#include "core/tasks/task_list.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"

namespace trellion {

struct PageSwitchTask : TaskRecord {
    // Not owned: cancelPageSwitch has to run before the document is freed, or the task would
    // follow a dead pointer.
    DocumentRecord* document = nullptr;
    int toIndex = 0;
    bool keepHistory = false;
    PageSwitchCompletion completion = nullptr;
    std::intptr_t argument = 0;
};

namespace {

struct PageSwitchState {
    PageSwitchServices services{};
    // The installed menus are the built-in ones; start-up installs those.
    bool builtinMenusInstalled = true;
};
PageSwitchState state;

// Listeners of a page hear this code when the page stops being shown.
constexpr std::int32_t kPageLeftNotice = 4;

// Completion of a link's switch. It runs after the switch, so currentPage is already the target
// page; a button id of 0 asks for no press.
void afterLinkPageSwitch(VqdErrTag result, std::intptr_t buttonId) {
    DocumentRecord* document = currentDocument();
    if (result != 0 || buttonId == 0 || document == nullptr || document->currentPage == nullptr) {
        return;
    }
    if (state.services.pressLinkedButton != nullptr) {
        state.services.pressLinkedButton(document->currentPage,
                                         static_cast<std::int32_t>(buttonId));
    }
}

std::int32_t pageSwitchTask(TaskRecord* record, std::int32_t) {
    auto* task = static_cast<PageSwitchTask*>(record);
    DocumentRecord* document = task->document;
    CurrentSketchScope scope(document->currentPage);
    // Pages may have gone since the switch was scheduled: a target that is no
    // page any more is dropped.
    VqdErrTag result = kResultBrokenLink;
    // The index is looked up again here because it was stored at scheduling time. A target that is
    // already the current page still gives 0, so the completion runs as after a real switch.
    if (pageAt(task->toIndex, document) != nullptr) {
        result = goToPage(task->toIndex, document, task->keepHistory);
    }
    // Copied out because the task is deleted before the completion is called. Clearing
    // pendingPageSwitch first also lets the completion schedule another switch for the same
    // document.
    const PageSwitchCompletion completion = task->completion;
    const std::intptr_t argument = task->argument;
    document->pendingPageSwitch = nullptr;
    // Unlinked before it is freed, so the pass never looks at it again.
    unlinkTask(task);
    delete task;
    if (completion != nullptr) {
        completion(result, argument);
    }
    return 0;
}

}  // namespace

void setPageSwitchServices(const PageSwitchServices& services) {
    state.services = services;
}

const PageSwitchServices& pageSwitchServices() {
    return state.services;
}
TRELLION_HOOK_TABLE(PageSwitchServices, pageSwitchServices())

VqdErrTag switchPage(int fromIndex, DocumentRecord* document, int toIndex) {
    Sketch* const previous = currentSketch();
    // The page being left is made current while its visible rectangle is taken and its activity
    // stopped, and its listeners hear of it before currentPage changes.
    if (Sketch* left = pageAt(fromIndex, document); left != nullptr) {
        setCurrentSketch(left);
        if (documentShellServices().syncVisibleRectFromMainView != nullptr) {
            documentShellServices().syncVisibleRectFromMainView(left);
        }
        stopSketchActivity(left);
        notifyListeners(kPageLeftNotice, &left->listeners, nullptr);
    }
    DocumentRecord* const front = frontDocument();
    document->currentPage = pageAt(toIndex, document);
    setCurrentSketch(document->currentPage);
    // A document behind another one changes its page without activating it; activation needs this
    // document in front, or no front document at all.
    if (document->currentPage != nullptr && (front == document || front == nullptr)) {
        activateFrontSketch();
    }
    if (documentShellServices().refreshViewsForDocument != nullptr) {
        documentShellServices().refreshViewsForDocument(document);
    }
    // The caller's current sketch comes back even when it is the page just left, so callers find
    // the new page through document->currentPage.
    setCurrentSketch(previous);
    return 0;
}

VqdErrTag goToPage(int toIndex, DocumentRecord* document, bool keepHistory) {
    const int fromIndex = currentPageIndex(document);
    if (toIndex == fromIndex) {
        return 0;
    }
    Sketch* const left = pageAt(fromIndex, document);
    const VqdErrTag result = switchPage(fromIndex, document, toIndex);
    // The id is pushed only after a completed switch. Leaving page 0 with id 0x8001 for page 2
    // pushes 0x8001; going back pops it, finds index 0 and switches there. A failed push does not
    // change the result.
    if (result == 0 && left != nullptr && keepHistory) {
        pushPageHistory(document, left->pageId);
    }
    return result;
}

// Also false when the task cannot be allocated. After a false return the completion is never
// called, so the caller handles the refusal itself.
bool schedulePageSwitch(DocumentRecord* document, int toIndex, bool keepHistory,
                        PageSwitchCompletion completion, std::intptr_t argument) {
    if (document->pendingPageSwitch != nullptr) {
        return false;
    }
    auto* task = new (std::nothrow) PageSwitchTask;
    if (task == nullptr) {
        return false;
    }
    task->document = document;
    task->toIndex = toIndex;
    task->keepHistory = keepHistory;
    task->completion = completion;
    task->argument = argument;
    // From here the task belongs to the document's pending slot, until pageSwitchTask or
    // cancelPageSwitch unlinks and deletes it.
    document->pendingPageSwitch = task;
    addTimedTask(task, pageSwitchTask, 0, 0);
    return true;
}

// The completion of a cancelled switch is not called.
void cancelPageSwitch(DocumentRecord* document) {
    if (PageSwitchTask* task = document->pendingPageSwitch; task != nullptr) {
        unlinkTask(task);
        delete task;
        document->pendingPageSwitch = nullptr;
    }
}

VqdErrTag requestGoToPage(int toIndex, std::int32_t buttonId) {
    DocumentRecord* document = currentDocument();
    if (document != nullptr && pageAt(toIndex, document) != nullptr &&
        schedulePageSwitch(document, toIndex, true, afterLinkPageSwitch, buttonId)) {
        return 0;
    }
    return kResultBrokenLink;
}

bool goBackPage() {
    DocumentRecord* document = currentDocument();
    if (document == nullptr) {
        return false;
    }
    // History stores ids rather than indexes, since removing a page shifts the indexes. Ids whose
    // page is gone are dropped on the way: with 0x8003 removed, a history of 0x8003, 0x8001 leads
    // to 0x8001.
    while (document->pageHistory != nullptr) {
        int index = -1;
        findPageById(document, popPageHistory(document), &index);
        if (index >= 0) {
            // No history is kept for this switch; otherwise the page being left would be pushed
            // and the next step back would return to it.
            return schedulePageSwitch(document, index, false, nullptr, 0);
        }
    }
    return false;
}

bool pushPageHistory(DocumentRecord* document, std::uint16_t pageId) {
    auto* node = new (std::nothrow) PageHistoryNode{pageId, document->pageHistory};
    if (node == nullptr) {
        return false;
    }
    document->pageHistory = node;
    return true;
}

std::uint16_t popPageHistory(DocumentRecord* document) {
    PageHistoryNode* node = document->pageHistory;
    if (node == nullptr) {
        return 0;
    }
    const std::uint16_t pageId = node->pageId;
    document->pageHistory = node->next;
    delete node;
    return pageId;
}

void clearPageHistory(DocumentRecord* document) {
    while (document->pageHistory != nullptr) {
        popPageHistory(document);
    }
}

int installDocumentMenus(DocumentRecord* document) {
    const bool hasOwn = document != nullptr && !document->menus.empty();
    int result = 0;
    // Only the first block is installed. Answer 2 keeps the document's menus, while 3 and 4 fall
    // through to the built-in ones, whose own answer then replaces the result.
    if (hasOwn && state.services.installMenuDescription != nullptr) {
        const MenusDataBlock& block = document->menus.front();
        result = state.services.installMenuDescription(block.data, block.size);
    }
    // The built-in menus: already there unless a document's own were installed.
    if (!hasOwn || result == 3 || result == 4) {
        // With no menus of its own and the built-in ones already in place, nothing is reinstalled
        // and 0 is returned. A document whose block was refused always gets here.
        if (!state.builtinMenusInstalled || hasOwn) {
            result = state.services.installMenuDescription != nullptr
                         ? state.services.installMenuDescription(nullptr, 0)
                         : 0;
        }
    }
    state.builtinMenusInstalled = !hasOwn;
    return result;
}

bool documentMenusInstalled() {
    return !state.builtinMenusInstalled;
}

void resetPageSwitching() {
    state = PageSwitchState{};
}

}  // namespace trellion
