/*
 * Checks page links by looking up their stored page id in the document, and collects the ones that
 * fail. The collecting is finished before any button is shown or selected, so without select the
 * call only counts and leaves the page as it was.
 */
#include "commands/pages/page_links.h"

#include <vector>

#include "actions/buttons/button_data.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

bool isPageLink(const GObj* obj) {
    return isButton(obj) && buttonData(obj).buttonType == button_type::LinkToPage;
}

}  // namespace

bool linkTargetValid(const GObj* button, const DocumentRecord* document) {
    if (!isPageLink(button) || document == nullptr) {
        return false;
    }
    const ButtonKindData& data = buttonData(button);
    int index = 0;
    // For a page link, buttonState holds the target's page id, of which the low 16 bits are looked
    // up. The index is filled in but not needed here.
    const Sketch* target = findPageById(document, static_cast<std::uint16_t>(data.buttonState), &index);
    if (target == nullptr) {
        return false;
    }
    // Zero names no particular button, so finding the page is enough.
    if (data.buttonParam == 0) {
        return true;
    }
    // A link presses the first button of its page with that id, whatever
    // its type, so any button answers.
    for (const GObj* obj = target->firstObject; obj != nullptr; obj = obj->next) {
        if (isButton(obj) && buttonData(obj).linkId == data.buttonParam) {
            return true;
        }
    }
    return false;
}

int selectPageLinkButtons(Sketch* page, const DocumentRecord* document, bool select) {
    if (page == nullptr) {
        return 0;
    }
    std::vector<GObj*> broken;
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
        if (isPageLink(obj) && !linkTargetValid(obj, document)) {
            broken.push_back(obj);
        }
    }
    if (select && !broken.empty()) {
        // Showing and selecting are done with this page as the current sketch, since it need not
        // be the one that is current on entry.
        CurrentSketchScope scope(page);
        for (GObj* button : broken) {
            if (button->hidden != kShown) {
                setGObjHidden(button, kShown, false);
            }
            if (!isSelectedGObj(*button)) {
                selectGObj(button);
            }
        }
    }
    // The count covers all broken links, including those that were already selected.
    return static_cast<int>(broken.size());
}

}  // namespace trellion
