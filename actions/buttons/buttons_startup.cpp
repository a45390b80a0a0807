/*
 * Connects the buttons to the layers that must not call them directly, by entering functions in
 * those layers' service tables. installButtons does all of it; the helpers above it adapt button
 * data to what the applet page, the web export and the reader of older documents ask for. Several
 * tables are fetched, changed in a few entries and set again, so that entries made by others
 * survive.
 */
#include "actions/buttons/buttons_startup.h"

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_labels.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_services.h"
#include "actions/buttons/button_timers.h"
#include "actions/buttons/button_use.h"
#include "actions/entries/animation_entry.h"
#include "actions/motions/motion_list.h"
#include "core/hooks/hook_tables.h"
#include "document/applet/applet_button_access.h"
#include "document/files/document_file.h"
#include "document/legacy/legacy_buttons.h"
#include "document/open_document/page_switching.h"
#include "document/web/web_export_services.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/geometry/packed_real.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

// The single table behind buttonServices(); installButtons resets it, so the layers above have to
// fill it afterwards.
ButtonServices gButtonServices;

// Motions and button actions that involve the object stop.
void stopObjectActivity(GObj* obj) {
    stopMotionsOfObject(obj, true, true);
    if (isButton(obj)) {
        stopButtonAction(obj);
    }
}

// What the applet page reads of buttons.
AppletButtonAccess appletAccess() {
    AppletButtonAccess access;
    // Objects that are not buttons answer -1, which is no button type.
    access.buttonType = [](const GObj* obj) { return isButton(obj) ? buttonData(obj).buttonType : -1; };
    access.buttonFlags = [](const GObj* obj) {
        return isButton(obj) ? buttonData(obj).buttonFlags : std::uint16_t{0};
    };
    access.setHideShowMode = setHideShowButtonMode;
    access.animationEntry = [](const GObj* button, int index, AppletAnimationEntry* out) {
        // The index is checked against the entry count, so a caller can step upward from 0 until
        // it gets false; `out` is then left untouched.
        if (!isButton(button) || index < 0 || index >= animationEntryCount(button->constructionData)) return false;
        const AnimationEntry entry = animationEntryAt(button->constructionData, index);
        out->flags = entry.flags;
        // The applet gets the speed decoded, whereas the web export below receives it in its
        // packed form.
        out->speed = decodePackedReal(entry.speed);
        return true;
    };
    return access;
}

// What the web export reads of buttons.
void installWebExportAccess() {
    // Starts from the table as it stands, because setting it replaces the whole.
    WebExportServices services = webExportServices();
    services.buttonData = [](const GObj* obj, WebButtonData* out) {
        if (!isButton(obj)) return false;
        const ButtonKindData& data = buttonData(obj);
        out->type = data.buttonType;
        out->flags = data.buttonFlags;
        out->setting = data.buttonParam;
        out->buttonId = static_cast<std::uint16_t>(data.linkId);
        // Only for a page link is the state a page id; for a playing sound button the same field
        // holds a pointer. Other types report 0.
        out->targetPageId = data.buttonType == button_type::LinkToPage ? static_cast<std::uint16_t>(data.buttonState) : 0;
        // The parameter of a page link is the link id of the button to press on the new page.
        out->targetButtonId = data.buttonType == button_type::LinkToPage ? data.buttonParam : 0;
        // The text is copied, so the export does not depend on the button keeping its address.
        out->url = data.linkAddress != nullptr ? std::u16string(data.linkAddress) : std::u16string();
        return true;
    };
    services.animationState = [](const GObj* button, int index, WebAnimationState* out) {
        if (!isButton(button) || index < 0 || index >= animationEntryCount(button->constructionData)) return false;
        const AnimationEntry entry = animationEntryAt(button->constructionData, index);
        *out = {entry.flags, entry.speed, entry.seconds, entry.low, entry.high};
        return true;
    };
    services.setHideShowMode = setHideShowButtonMode;
    setWebExportServices(services);
}

// A button of an older document, placed where it stood.
GObj* makeLegacyButton(std::int32_t type, ListRef parents, std::span<const LegacyMotion> motions,
                       Point16 at, std::u16string_view label) {
    ListRef entries = 0;
    // Without motions the entry list stays 0 and the button is made with none.
    if (!motions.empty()) {
        std::vector<AnimationEntry> list(motions.size());
        for (std::size_t i = 0; i < motions.size(); ++i) {
            // The defaults come first; speed, direction and the once flag from the old document
            // then replace just those values.
            initAnimationEntry(&list[i]);
            list[i].speed = motions[i].speed;
            setEntryDirection(&list[i], motions[i].direction);
            if (motions[i].once) {
                list[i].flags |= kEntryOnce;
            }
        }
        if (newAnimationEntryList(list, &entries) == 0) {
            // No button will take the parents over, so the list handed in is freed here.
            freeList(&parents);
            return nullptr;
        }
    }
    GObj* button = createActionButton(type, parents, entries, nullptr, false);
    if (button == nullptr) {
        return nullptr;
    }
    // The position goes in before layoutButtonFrame below, which builds the frame from it.
    buttonData(button).x = at.x;
    buttonData(button).y = at.y;
    // The old document's own label, typed: the text the button was made with
    // (its action's name) goes, and with it the face laid out for that text,
    // so the face shows what a save writes.
    if (!label.empty()) {
        button->label.originLevel = label_origin::Typed;
        setObjectLabel(label, button, false);
    }
    // Its frame where the old document put it, not at the place a new
    // button takes.
    layoutButtonFrame(button);
    return button;
}

constexpr int kStackedButtonGap = 4;

// Needs the upper button's frame to be laid out already: with its bottom at 100 the new button
// starts at y = 104. The left edges line up through the stored x.
void placeButtonBelow(GObj* button, const GObj* above) {
    buttonData(button).x = buttonData(above).x;
    buttonData(button).y = above->screenBox.bottom + kStackedButtonGap;
    layoutButtonFrame(button);
}

}  // namespace

ButtonServices& buttonServices() {
    return gButtonServices;
}
TRELLION_HOOK_TABLE(ButtonServices, buttonServices())

void installButtons() {
    // Clears whatever was entered earlier, so a second call starts from empty services.
    gButtonServices = ButtonServices{};
    installButtonKind();
    // This table is held by reference, so its entries take effect as they are assigned, with no
    // setter call.
    ModelServices& model = modelServices();
    model.runButtonTimers = runButtonTimers;
    model.refreshHideShowButtons = updateHideShowButtons;
    model.stopObjectActivity = stopObjectActivity;
    model.settleLabelFrame = settleButtonFrame;
    model.stopSoundButtons = [](Sketch* sketch) {
        // stopSoundButtons works on the current sketch, so the one passed in is made current for
        // the length of the call.
        CurrentSketchScope scope(sketch);
        stopSoundButtons();
    };
    MathTextState& text = mathTextState();
    text.defaultButtonLabel = defaultButtonLabel;
    // The lambda only swaps the arguments: the hook passes the button first, setButtonShortcutKey
    // takes the key first.
    text.setButtonShortcut = [](GObj* button, char16_t key) { setButtonShortcutKey(key, button); };
    DocumentFileServices files = documentFileServices();
    files.remapPageLinkButtons = remapPageLinkButtons;
    setDocumentFileServices(files);
    // Unlike the tables around it, this one is supplied whole and keeps no earlier entries.
    setLegacyButtonServices({.makeButton = makeLegacyButton,
                             .setMoveSpeed = [](GObj* button, std::int32_t speed) {
                                 // A Move button keeps its speed in the flags field, so this
                                 // overwrites all 16 bits.
                                 buttonData(button).buttonFlags =
                                     static_cast<std::uint16_t>(speed);
                             },
                             .placeBelow = placeButtonBelow});
    // Lets a page switch press the button that a link names on its new page.
    PageSwitchServices pages = pageSwitchServices();
    pages.pressLinkedButton = pressLinkedButton;
    setPageSwitchServices(pages);
    setAppletButtonAccess(appletAccess());
    installWebExportAccess();
    ObjectTextServices described = objectTextServices();
    // Neither this entry nor the next tests for a button; the caller has to pass one.
    described.buttonType = [](const GObj* button) { return buttonData(button).buttonType; };
    described.buttonFades = [](const GObj* button) {
        return (buttonData(button).buttonFlags & kButtonFade) != 0;
    };
    setObjectTextServices(described);
}

}  // namespace trellion
