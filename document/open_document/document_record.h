// The engine's record of one open document: its pages (each a Sketch with a
// 16-bit page id, bit 15 set), its custom tools, its menus data blocks, the
// current page, the modified flag, the pending page switch and the history
// that the back command walks. The shell document owns exactly one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_codes.h"
#include "model/sketch/sketch_header.h"

namespace trellion {

struct Sketch;
struct PageSwitchTask;

inline constexpr int kPageList = 1;
inline constexpr int kToolList = 2;
inline constexpr int kMenusList = 3;
inline constexpr int kReservedList = 4;

// Bits 0 and 2 of a tool's flag byte mark it modified.
inline constexpr std::uint8_t kToolModifiedBits = 0x05;

struct ToolElement {
    Sketch* sketch = nullptr;
    std::int32_t busy = 0;
    std::uint8_t flags = 0;
};

// A packed menu description, kept byte for byte as the file held it.
struct MenusDataBlock {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

struct PageHistoryNode {
    std::uint16_t pageId = 0;
    PageHistoryNode* next = nullptr;
};

struct DocumentRecord {
    std::vector<Sketch*> pages;
    bool hasToolList = false;
    std::vector<ToolElement> tools;
    std::vector<MenusDataBlock> menus;
    std::vector<std::int32_t> reserved;
    Sketch* currentPage = nullptr;
    void* owner = nullptr;
    std::int32_t modified = 0;
    PageSwitchTask* pendingPageSwitch = nullptr;
    std::int32_t pageTabsShown = 1;
    // The document window's content size in sketch units.
    DocumentWindowSize window;
    PageHistoryNode* pageHistory = nullptr;
};

// What the document layer asks of the shell; empty entries do nothing.
struct DocumentShellServices {
    // Takes the sketch's visible rectangle from its owner's main view.
    void (*syncVisibleRectFromMainView)(Sketch* sketch);
    // Rebuilds the page tabs and refreshes the document's views.
    void (*refreshViewsForDocument)(DocumentRecord* document);
    // Sizes the owner's frames to the document window.
    void (*fitFramesToDocument)(void* owner, DocumentRecord* document);
    // Command-state group `group` needs its states worked out again.
    void (*invalidateCommandGroup)(int group);
    // The busy progress of a long read or write: the wait cursor after
    // 500 ms, a progress dialog after 1000 ms. `text` is the progress text
    // (1 opening a document, 2 saving, 4 opening custom tools); `range` is 0
    // when the end is not known. Every begun period is ended.
    void (*beginBusyProgress)(int text, std::uint32_t range);
    void (*stepBusyProgress)(std::uint32_t position);
    void (*endBusyProgress)();
    // Opens what a location names (a link button's address): a document, a
    // collection or a page; 0, 105 when cancelled, or an error code.
    std::int32_t (*resolveDocumentUrl)(const std::u16string& location);
};
void setDocumentShellServices(const DocumentShellServices& services);
const DocumentShellServices& documentShellServices();

VqdErrTag newDocument(DocumentRecord** out, void* owner);
// A tool sketch still held (its entry's busy count) is not freed with the
// document: it waits, without a document, for its last release.
void freeDocument(DocumentRecord* document);

// Lets go of one hold on `tool`, taken on its entry in `list`. When the
// tool's document was freed while it was held, `list` is not touched (it is
// gone) and the last release hands the tool back: the caller frees it (null
// otherwise).
Sketch* releaseToolHold(std::vector<ToolElement>* list, Sketch* tool);
// Whether the tool is held on past its document's end.
bool toolOutlivesItsDocument(const Sketch* tool);

// Room for one more element of lists 1, 3 and 4; list 2 is made when absent.
VqdErrTag growDocumentList(int list, DocumentRecord* document);
VqdErrTag addNewPage(DocumentRecord* document, Sketch** page, void* owner, bool markModified);
VqdErrTag addMenusDataBlock(DocumentRecord* document, const void* block, std::uint32_t size);
// Appends a read or copied sketch as a page (list 1; keeps its stored id
// unless 0 or taken) or as a custom tool (list 2).
VqdErrTag insertPage(Sketch* sketch, DocumentRecord* document, int list, void* owner);
bool removePage(int list, DocumentRecord* document, int index, bool free);
bool removePageBySketch(int list, DocumentRecord* document, Sketch* sketch, bool free);

Sketch* pageAt(int index, const DocumentRecord* document);
std::uint16_t newPageId(const DocumentRecord* document);
bool pageIdInUse(const DocumentRecord* document, const Sketch* sketch);
Sketch* findPageById(const DocumentRecord* document, std::uint16_t pageId, int* index);
int currentPageIndex(const DocumentRecord* document);
int pageIndexOfSketch(const Sketch* sketch);

void setDocumentModified(DocumentRecord* document, bool value);
// The flag (changes no undo record holds: styles, labels, pages), any page
// whose undo position is not the one of its last save, or a changed tool.
bool isDocumentModified(const DocumentRecord* document);

}  // namespace trellion
