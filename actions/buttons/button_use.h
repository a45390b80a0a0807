// The ways a button gets pressed from outside: once with the pressed look
// (a click, a key, a reference), by its shortcut key, the selected buttons,
// and the button a page link names on its new page; and the page links'
// targets as a document stores them.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct GObj;
struct Sketch;

// Draws the button pushed in, or not.
void setPressedLook(GObj* button, bool pressed);

// Presses with the pressed look shown, makes the button's sketch current
// again afterwards (a link may have switched pages) and reports an error
// (but 105) through the alert table. Returns the result.
VqdErrTag pressButtonOnce(GObj* button);

// Every visible, defined button of the current sketch whose key is the
// character; failing that, those with the same letter in the other case.
bool pressButtonByShortcut(char16_t character);

// The first button of the page with that link id.
void pressLinkedButton(Sketch* page, std::int32_t linkId);

// Before a write (toIndex) every page link of the page stores its target's
// page index; after a read it takes the page id at that index back.
void remapPageLinkButtons(DocumentRecord* document, int pageIndex, int toIndex);

}  // namespace trellion
