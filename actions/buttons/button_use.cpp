/*
 * Carries presses that come from a key, a reference or a page change to pressButton, and converts
 * page links between page ids and page indexes. A press may switch pages, so the code remembers
 * the button's own sketch, or leaves the object list alone, once a button has been pressed. The
 * shortcut and single-press paths show the pressed look and report errors; the press for a page
 * link does neither.
 */
#include "actions/buttons/button_use.h"

#include <cstdint>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "core/alerts/alerts.h"
#include "document/open_document/document_record.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Handles the letters a to z only; 0 stands for no other case, and pressKeyed refuses it.
char16_t otherCase(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - u'a' + u'A');
    }
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c - u'A' + u'a');
    }
    return 0;
}

// Presses each matching button once; whether any matched.
bool pressKeyed(char16_t key) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || key == 0) {
        return false;
    }
    // Matches are gathered before the first press, because a press can change the current sketch
    // or its objects during the walk.
    std::vector<GObj*> matching;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (isButton(obj) && obj->hidden == kShown && obj->defined &&
            buttonData(obj).shortcutKey == key) {
            matching.push_back(obj);
        }
    }
    for (GObj* button : matching) {
        pressButtonOnce(button);
    }
    return !matching.empty();
}

// Presses with the pressed look shown and makes the button's sketch current
// again afterwards; the result is the caller's to report.
VqdErrTag pressWithLook(GObj* button) {
    Sketch* home = currentSketch();
    setPressedLook(button, true);
    const VqdErrTag result = pressButton(button, nullptr);
    // The press may have made another page current. The look is cleared on the home sketch, and
    // the sketch the press chose is put back below.
    Sketch* previous = setCurrentSketch(home);
    setPressedLook(button, false);
    // Redrawn only while the button's page is still the one its document shows.
    if (home != nullptr && home->document != nullptr && home->document->currentPage == home &&
        modelServices().requestViewRedraw != nullptr) {
        modelServices().requestViewRedraw(home, false);
    }
    setCurrentSketch(previous);
    return result;
}

}  // namespace

void setPressedLook(GObj* button, bool pressed) {
    const auto bits =
        static_cast<std::int16_t>(pressed ? button->highlightBits | kButtonPressedLook
                                          : button->highlightBits & ~kButtonPressedLook);
    // An unchanged look causes no invalidation.
    if (bits != button->highlightBits) {
        button->highlightBits = bits;
        invalidateGObj(button);
    }
}

VqdErrTag pressButtonOnce(GObj* button) {
    const VqdErrTag result = pressWithLook(button);
    // A press the user cancelled is returned to the caller but not announced as an error.
    if (result != kResultSuccess && result != kResultCancelled) {
        alertError(result, 0);
    }
    return result;
}

bool pressButtonByShortcut(char16_t character) {
    // The other case is tried only when nothing matched: with buttons on both k and K, typing k
    // presses just the first kind.
    return pressKeyed(character) || pressKeyed(otherCase(character));
}

// A link id of 0 means no button. Hidden buttons are pressed too, unlike with a shortcut key.
void pressLinkedButton(Sketch* page, std::int32_t linkId) {
    if (page == nullptr || linkId == 0) {
        return;
    }
    CurrentSketchScope scope(page);
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
        if (isButton(obj) && buttonData(obj).linkId == linkId) {
            pressButton(obj, nullptr);
            // Returns straight after the press, so the list is not walked any further once the
            // action has run.
            return;
        }
    }
}

// In memory the page id in the state counts; in the file it is the index in the flags. A link to
// the page with id 7 at index 3 is written as 3, and reading looks up index 3 to get 7 back.
void remapPageLinkButtons(DocumentRecord* document, int pageIndex, int toIndex) {
    Sketch* page = pageAt(pageIndex, document);
    if (page == nullptr) {
        return;
    }
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
        if (!isButton(obj) || buttonData(obj).buttonType != button_type::LinkToPage) {
            continue;
        }
        ButtonKindData& data = buttonData(obj);
        if (toIndex != 0) {
            int index = 0;
            const bool found =
                findPageById(document, static_cast<std::uint16_t>(data.buttonState), &index) != nullptr;
            // A target that is no longer found is stored as its bare id.
            data.buttonFlags = static_cast<std::uint16_t>(found ? index : data.buttonState);
        } else {
            const Sketch* target = pageAt(data.buttonFlags, document);
            data.buttonState = target != nullptr ? target->pageId : data.buttonFlags;
        }
    }
}

}  // namespace trellion
