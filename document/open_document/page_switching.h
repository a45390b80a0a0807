// Switching the page a document shows: at once, or scheduled as one engine
// task per document (link buttons and the page commands), with the history
// of left pages that the back command walks; and the choice of the menus a
// front document installs.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

using PageSwitchCompletion = void (*)(VqdErrTag result, std::intptr_t argument);

// What page switching asks of the layers above; empty entries do nothing.
struct PageSwitchServices {
    // Presses the first button of the page whose button id is `buttonId`.
    void (*pressLinkedButton)(Sketch* page, std::int32_t buttonId);
    // Installs a packed menu description (null: the built-in one) and
    // answers 0, 2 (unknown items), 3 (no room) or 4 (malformed).
    int (*installMenuDescription)(const std::uint8_t* block, std::uint32_t size);
};
void setPageSwitchServices(const PageSwitchServices& services);
const PageSwitchServices& pageSwitchServices();

VqdErrTag switchPage(int fromIndex, DocumentRecord* document, int toIndex);
VqdErrTag goToPage(int toIndex, DocumentRecord* document, bool keepHistory);
// False when the document already has a switch pending.
bool schedulePageSwitch(DocumentRecord* document, int toIndex, bool keepHistory,
                        PageSwitchCompletion completion, std::intptr_t argument);
// Unlinks and frees a pending switch (the document is going away).
void cancelPageSwitch(DocumentRecord* document);
// A link button's switch for the current sketch's document; 400 when the
// index names no page or a switch is already pending.
VqdErrTag requestGoToPage(int toIndex, std::int32_t buttonId);
// Schedules a switch to the newest history page that still exists.
bool goBackPage();

bool pushPageHistory(DocumentRecord* document, std::uint16_t pageId);
// The newest id, taken off; 0 when the history is empty.
std::uint16_t popPageHistory(DocumentRecord* document);
void clearPageHistory(DocumentRecord* document);

// Installs the front document's own menus (its first menus data block) or,
// failing that or without a document, the built-in ones.
int installDocumentMenus(DocumentRecord* document);
// Whether the installed menus are a document's own.
bool documentMenusInstalled();
void resetPageSwitching();

}  // namespace trellion
