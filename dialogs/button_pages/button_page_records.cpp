/*
 * Translates between a button's data and the records of its property pages, with one function per
 * page. runButtonPageRow picks the function by row: Load fills the records and Store writes them
 * back. The records have no names here, so the order set in buttonPageDefaults is the contract
 * that the row functions index by. The fields buttonFlags, buttonParam and buttonState mean
 * different things for different kinds of button, so a row must run on a button of its own kind.
 */
#include "dialogs/button_pages/button_page_records.h"

#include <algorithm>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "core/text/string_groups.h"
#include "dialogs/button_pages/animation_page_records.h"
#include "dialogs/button_pages/property_rows.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kDefaultAddressItem = 10;
// Also keeps the stored value small: 300 seconds are 3000 tenths, which fits the 16 bits of
// buttonParam.
constexpr double kLongestPresentation = 300;
// Shown in record 5 for a sequential presentation, whose stored time goes to record 6 instead.
constexpr double kSequentialPause = 10;

void setInteger(ControlRecord& rec, std::int32_t value) {
    rec.value = value;
}

bool isLink(const GObj* obj) {
    const std::int32_t type = buttonData(obj).buttonType;
    return type == button_type::LinkToPage || type == button_type::LinkToAddress;
}

void hideShowRow(int mode, GObj* button, ControlRecord* records) {
    ButtonKindData& data = buttonData(button);
    if (mode == page_mode::Load) {
        setInteger(records[1], (data.buttonFlags & kButtonSelectShown) != 0 ? 1 : 0);
        setInteger(records[2], (data.buttonFlags & kButtonFade) != 0 ? 1 : 0);
        // The toggle flag outranks the button's type, which is Show or Hide at any one moment even
        // for a toggling button. The values are 0 show, 1 hide and 2 toggle.
        setInteger(records[0], (data.buttonFlags & kButtonToggle) != 0 ? 2
                               : data.buttonType == button_type::Show  ? 0
                                                                       : 1);
        return;
    }
    if (mode != page_mode::Store)
        return;
    // The old flags are needed at the end, to tell which options the user changed.
    const std::uint16_t old = data.buttonFlags;
    std::uint16_t flags = 0;
    if (records[1].integer() == 1)
        flags |= kButtonSelectShown;
    if (records[2].integer() == 1)
        flags |= kButtonFade;
    const std::int32_t action = records[0].integer();
    if (action == 2)
        flags |= kButtonToggle;
    // Written before the mode calls below, which are passed no flags and can find the new ones
    // only in the button.
    data.buttonFlags = flags;
    if (action == 0 && data.buttonType != button_type::Show)
        setHideShowButtonMode(button, button_type::Show);
    if (action == 1 && data.buttonType != button_type::Hide)
        setHideShowButtonMode(button, button_type::Hide);
    if (action == 2)
        syncHideShowButtonMode(button);
    // New buttons start with the choices made last.
    const std::uint16_t changed = (old ^ flags) & (kButtonSelectShown | kButtonFade);
    std::uint16_t& defaults = globalPreferences().hideShowButtonOptions;
    // Only the options that differ from before reach the preferences. If the button had select and
    // now has select and fade, changed is fade alone: the fade default is set and the select
    // default keeps its value. The mask keeps the toggle flag out.
    defaults = static_cast<std::uint16_t>((defaults & ~changed) | (flags & changed));
}

void moveRow(int mode, GObj* button, ControlRecord* records) {
    ButtonKindData& data = buttonData(button);
    if (mode == page_mode::Load) {
        // The whole flags field serves as the choice, so Store replaces all of it. buttonParam is
        // likewise rewritten whole, to the press-place flag or 0.
        setInteger(records[0], data.buttonFlags);
        setInteger(records[1], data.buttonParam & kMoveToPressPlace);
    } else if (mode == page_mode::Store) {
        data.buttonFlags = static_cast<std::uint16_t>(records[0].integer());
        data.buttonParam = records[1].integer() == 1 ? kMoveToPressPlace : 0;
    }
}

void scrollRow(int mode, GObj* button, ControlRecord* records) {
    if (mode == page_mode::Load)
        setInteger(records[0], buttonData(button).buttonFlags);
    else if (mode == page_mode::Store)
        buttonData(button).buttonFlags = static_cast<std::uint16_t>(records[0].integer());
}

// The page a link leads to, or null when it is missing or the current page.
Sketch* linkedPage(const ButtonKindData& data, int* index) {
    DocumentRecord* document = currentDocument();
    *index = -1;
    if (document == nullptr)
        return nullptr;
    Sketch* page = findPageById(document, static_cast<std::uint16_t>(data.buttonState), index);
    // findPageById may already have set the index for the current page, so it is put back to -1 to
    // agree with the null result.
    if (page == nullptr || page == document->currentPage) {
        *index = -1;
        return nullptr;
    }
    return page;
}

void loadLink(GObj* button, ControlRecord* records) {
    const ButtonKindData& data = buttonData(button);
    const DocumentRecord* document = currentDocument();
    int index = -1;
    const Sketch* page = linkedPage(data, &index);
    // Without an address of its own the link shows the default one; storeLink compares with the
    // same text to keep it from being stored for a page link.
    records[3].value =
        data.linkAddress != nullptr ? std::u16string(data.linkAddress) : defaultLinkAddress();
    // With a single page there is nothing to link to, so the page and button choices lose all
    // their flags.
    const bool severalPages = document != nullptr && document->pages.size() >= 2;
    records[1].flags = severalPages ? 7 : 0;
    records[2].flags = severalPages ? 3 : 0;
    if (data.buttonType != button_type::LinkToAddress) {
        if (page != nullptr && data.buttonParam > 0) {
            const std::vector<GObj*> targets = linkTargetButtons(page);
            const auto found = std::find_if(targets.begin(), targets.end(), [&](const GObj* each) {
                return buttonData(each).linkId == data.buttonParam;
            });
            // The choice is the target's place in the page's target list, counted from 1: the
            // third button gives 3. A target that is no longer there gives 0, which stands for the
            // page alone.
            setInteger(records[2], found == targets.end()
                                       ? 0
                                       : static_cast<std::int32_t>(found - targets.begin()) + 1);
        }
        setInteger(records[0], 0);
    } else {
        setInteger(records[0], 1);
    }
    // An index of -1, for no page, becomes choice 0, and the first page becomes 1.
    setInteger(records[1], index + 1);
}

// The target's id, given one above the largest of the page's other targets
// when it has none yet.
std::int32_t targetButtonId(GObj* target, const std::vector<GObj*>& targets) {
    ButtonKindData& data = buttonData(target);
    // An existing id is kept, because other links may hold it in their buttonParam. With other ids
    // 2 and 5 a new target gets 6; when no other target has one, it gets 1.
    if (data.linkId == 0) {
        std::int32_t largest = 0;
        for (const GObj* other : targets)
            if (other != target)
                largest = std::max(largest, buttonData(other).linkId);
        data.linkId = largest + 1;
    }
    return data.linkId;
}

void storeLink(GObj* button, ControlRecord* records) {
    ButtonKindData& data = buttonData(button);
    const bool toAddress = records[0].integer() == 1;
    // This refers to the record's own string, not to the button's address, so it stays valid when
    // that address is freed next.
    const std::u16string& text = records[3].text();
    freeButtonAddress(&data.linkAddress);
    // A page link keeps an address that was typed in, so it is there again if the user switches
    // back. Empty or default text is not kept for a page link, while an address link stores
    // whatever the record holds.
    if (toAddress || (!text.empty() && text != defaultLinkAddress()))
        copyButtonAddress(text, &data.linkAddress);
    if (toAddress) {
        data.buttonType = button_type::LinkToAddress;
        return;
    }
    data.buttonType = button_type::LinkToPage;
    const std::int32_t chosenPage = records[1].integer();
    Sketch* page = chosenPage >= 1 ? pageAt(chosenPage - 1, currentDocument()) : nullptr;
    // Choice 0 has no page. The link then keeps the page and target it already had, though its
    // type has been set.
    if (page == nullptr)
        return;
    data.buttonState = page->pageId;
    const std::int32_t chosenButton = records[2].integer();
    const std::vector<GObj*> targets = linkTargetButtons(page);
    // A buttonParam of 0 means that the link leads to the page without a target button; loadLink
    // looks for one only above 0.
    if (chosenButton < 1 || chosenButton > static_cast<std::int32_t>(targets.size())) {
        data.buttonParam = 0;
        return;
    }
    // Storing this link can also change the target button, which receives an id here if it had
    // none. The list is built as in loadLink, so the choice picks the same button as long as the
    // page's objects have not changed.
    data.buttonParam = static_cast<std::uint16_t>(
        targetButtonId(targets[static_cast<std::size_t>(chosenButton - 1)], targets));
}

void linkRow(int mode, GObj* button, ControlRecord* records) {
    if (mode == page_mode::Load)
        loadLink(button, records);
    else if (mode == page_mode::Store)
        storeLink(button, records);
}

void presentationRow(int mode, GObj* button, ControlRecord* records) {
    ButtonKindData& data = buttonData(button);
    int actions = 0;
    listCount(button->parents, &actions);
    if (mode == page_mode::Load) {
        // Order means something only with two or more actions, so with fewer the flag is ignored
        // and the choice itself is hidden.
        const bool sequential = actions > 1 && (data.buttonFlags & kPresentSequentially) != 0;
        setInteger(records[0], sequential ? 1 : 0);
        records[0].flags = actions >= 2 ? 7 : 7 & ~kRecordShown;
        setInteger(records[1], (data.buttonFlags & kPresentDeselectFirst) != 0 ? 1 : 0);
        setInteger(records[2], (data.buttonFlags & kPresentStopMotions) != 0 ? 1 : 0);
        setInteger(records[3], (data.buttonFlags & kPresentEraseTraces) != 0 ? 1 : 0);
        const std::int32_t stopAfter = presentationStopAfter(data);
        // When neither stop rule is stored, a button with fewer than two actions shows 1, stop
        // after the first, and others show 0.
        setInteger(records[4], stopAfter == kStopAfterFirst  ? 1
                               : stopAfter == kStopAfterTime ? 2
                               : actions < 2                 ? 1
                                                             : 0);
        // One stored number in tenths serves both times. With 25, a sequential button shows 10 in
        // record 5 and 2.5 in record 6, and a simultaneous one shows 2.5 and 0.
        const double seconds = data.buttonParam / 10.0;
        records[5].value = sequential ? kSequentialPause : seconds;
        records[6].value = sequential ? seconds : 0.0;
        return;
    }
    if (mode != page_mode::Store)
        return;
    const bool sequential = records[0].integer() == 1;
    // A running presentation is stopped while the button still holds the flags it was started
    // with; after the assignment below it would be in the other mode halfway through.
    if (sequential != ((data.buttonFlags & kPresentSequentially) != 0) &&
        buttonActionRunning(button))
        stopPresentation(button);
    // The flags are rebuilt from zero, so a sequential button loses any stop rule, and a cleared
    // check clears its bit.
    std::uint16_t flags = 0;
    if (sequential)
        flags = kPresentSequentially;
    else if (records[4].integer() == 1)
        flags = kStopAfterFirst << kPresentStopAfterShift;
    else if (records[4].integer() == 2)
        flags = kStopAfterTime << kPresentStopAfterShift;
    if (records[1].integer() == 1)
        flags |= kPresentDeselectFirst;
    if (records[2].integer() == 1)
        flags |= kPresentStopMotions;
    if (records[3].integer() == 1)
        flags |= kPresentEraseTraces;
    data.buttonFlags = flags;
    data.buttonParam = static_cast<std::uint16_t>(
        presentationTenths(sequential ? records[6].real() : records[5].real()));
}

}  // namespace

std::u16string defaultLinkAddress() {
    return std::u16string(groupStringView(kButtonLabelGroup, kDefaultAddressItem));
}

// Targets come in the order of the page's object list, and the button choice of a link is a
// position in this result, so loading and storing have to use the same order. Links are left out,
// so one link cannot lead to another.
std::vector<GObj*> linkTargetButtons(const Sketch* page) {
    std::vector<GObj*> targets;
    if (page == nullptr)
        return targets;
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next)
        if (isButton(obj) && !isLink(obj))
            targets.push_back(obj);
    return targets;
}

int presentationTenths(double seconds) {
    // Clamping first bounds the result to 0 to 3000, and adding 0.5 rounds to the nearest tenth:
    // 2.37 gives 24.2 and so 24, 2.34 gives 23.9 and so 23, and 400 gives 3000.
    const double held = std::clamp(seconds, 0.0, kLongestPresentation);
    return static_cast<int>(held * 10 + 0.5);
}

std::vector<ControlRecord> buttonPageDefaults(int row) {
    using namespace record_type;
    // Each list has to match the indexes used by its row function; for Link these are 0 the kind,
    // 1 the page, 2 the target button and 3 the address. An unknown row gets no records, and
    // runButtonPageRow does not touch them for such a row.
    switch (row) {
        case property_row::Animate:
            return animationPageDefaults();
        case property_row::HideShow:
            return {makeControlRecord(RadioGroup, 3, 2), makeControlRecord(Check, 3, 1),
                    makeControlRecord(Check, 3, 1)};
        case property_row::Move:
            return {makeControlRecord(ChoiceToo, 7, 3), makeControlRecord(RadioGroup, 3, 1)};
        case property_row::Scroll:
            return {makeControlRecord(RadioGroup, 3, 1)};
        case property_row::Link:
            return {makeControlRecord(RadioGroup, 7, 1), makeControlRecord(Choice, 7),
                    makeControlRecord(Choice, 3), makeControlRecord(OwnedText, 3)};
        case property_row::Presentation:
            return {makeControlRecord(RadioGroup, 7, 1), makeControlRecord(Check, 3, 1),
                    makeControlRecord(Check, 3, 1),      makeControlRecord(Check, 3, 1),
                    makeControlRecord(RadioGroup, 7, 2), makeControlRecord(Real, 3),
                    makeControlRecord(Real, 3)};
        default:
            return {};
    }
}

// No length is passed, so the records have to be those buttonPageDefaults made for the same row.
// Revert has an effect for the Animate row alone, which is the one that holds a list to free.
void runButtonPageRow(int mode, GObj* button, int row, ControlRecord* records) {
    switch (row) {
        case property_row::Animate:
            runAnimationRow(mode, button, records);
            break;
        case property_row::HideShow:
            hideShowRow(mode, button, records);
            break;
        case property_row::Move:
            moveRow(mode, button, records);
            break;
        case property_row::Scroll:
            scrollRow(mode, button, records);
            break;
        case property_row::Link:
            linkRow(mode, button, records);
            break;
        case property_row::Presentation:
            presentationRow(mode, button, records);
            break;
        default:
            break;
    }
}

}  // namespace trellion
