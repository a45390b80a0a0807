/*
 * Gives action buttons their behaviour in the object model: making, measuring, hit testing,
 * moving, streaming and freeing them. installButtonKind enters the functions in the kind table,
 * through which the model reaches them. createActionButton fills a ButtonSetup, from which
 * initButtonKindData sets up the kind data before layoutButtonFrame derives frame and bounds from
 * the label. A label width below zero marks a stale measure, and hit testing and settleButtonFrame
 * answer it with a new layout. Parents and animation entries are lists on the object itself, so
 * buttonWriteHook and streamButtonExtraData deal with them apart from the kind data.
 */
#include "actions/buttons/button_kind.h"

#include <algorithm>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_draw_slots.h"
#include "actions/buttons/button_record.h"
#include "actions/buttons/button_timers.h"
#include "actions/entries/animation_entry.h"
#include "core/streams/byte_order.h"
#include "core/styles/display_metrics.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/default_position.h"
#include "model/creation/new_gobj.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

std::int16_t buttonSize(ButtonSize which) {
    return displayMetrics().buttonSizes[which];
}

constexpr std::int32_t kButtonLayer = 9;
// The last format that keeps one word per animated target.
constexpr std::int32_t kOldEntriesFormat = 3;
constexpr int kButtonColourClass = 10;

// Saturates instead of wrapping, so 40000 becomes 32767 and a button far out keeps its side of the
// sketch.
std::int16_t clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}


bool hitButton(Point16 point, GObj* button) {
    // A label that changed since the last layout gives the frame a new size.
    if (button->labelBox.width < 0) {
        // The layout rewrites screenBox, so it has to come before the point is tested against it.
        layoutButtonFrame(button);
    }
    // The whole button, its handle strip too; the press itself is the
    // frame's (the click tracker).
    return pointInRect16(button->screenBox, point);
}

// Dragged or nudged, the button's bounds move; its position follows, so
// that the frame's clicks and the next layout find it where it is drawn.
void moveButtonBox(GObj* button, GObj* image, const void* params, TransformMath math) {
    moveBoxWithCentre(button, image, params, math);
    // An image of another kind has no ButtonKindData behind it, so only a button's position is
    // written. It is taken from the box that was just moved, which keeps data.x and data.y equal
    // to the box's left and top.
    if (image->kind == kind::Button) {
        ButtonKindData& data = buttonData(image);
        data.x = image->screenBox.left;
        data.y = image->screenBox.top;
    }
}

GenusId genusOf(const GObj* obj) {
    return obj->genus;
}

// The Move button's parents that are points.
ListRef pointParents(const GObj* button) {
    // The caller owns the returned list. A result of 0 means either that no parent is a point or
    // that an append failed; the two cannot be told apart.
    ListRef points = 0;
    for (GObj* parent : listPointers<GObj>(button->parents)) {
        if (genusIsA(parent->genus, genus::Point) && listAppendPointer(&points, parent) == 0) {
            freeList(&points);
            return 0;
        }
    }
    return points;
}

// The label's text or style changed, or the button was just read with its
// label: the label is measured again and the frame takes its size. A read
// button's box holds no measure yet, so without this its frame stays the
// bare border and a click on the label misses it.
void layoutStale(GObj* button) {
    // layoutButtonFrame measures a label only while its width is below zero, so the width is
    // marked stale and the tree dirty before the call.
    button->labelBox.width = kStaleLabelWidth;
    if (button->label.tree != nullptr) {
        markMfsTreeDirty(button->label.tree);
    }
    layoutButtonFrame(button);
}

}  // namespace

// Trades a page's index in the current document for its page id. With no document or no such page,
// the index is reset to 0 and the result is 0.
std::intptr_t pageIdOfIndex(std::uint16_t* index) {
    const DocumentRecord* document = currentDocument();
    const Sketch* page = document != nullptr ? pageAt(*index, document) : nullptr;
    if (page == nullptr) {
        *index = 0;
        return 0;
    }
    return page->pageId;
}

// Without an argument the button takes the defaults of ButtonSetup, which make it a Hide button at
// the default position. False is returned only when the link address cannot be copied.
bool initButtonKindData(GObj* button, void* argument) {
    if (button == nullptr) {
        return true;
    }
    const ButtonSetup setup = argument != nullptr ? *static_cast<const ButtonSetup*>(argument)
                                                  : ButtonSetup{};
    ButtonKindData& data = buttonData(button);
    // Clearing everything first leaves linkAddress null, so freeButtonKindData has nothing to free
    // for a button without an address.
    data = ButtonKindData{};
    data.buttonType = setup.buttonType;
    data.linkId = setup.linkId;
    data.buttonFlags = setup.buttonFlags;
    data.buttonParam = setup.buttonParam;
    data.buttonState = setup.buttonState;
    // The timer entry lives inside the kind data and points back to its button, so whoever walks
    // the timer list can get from entry to button.
    data.timer.button = button;
    if (!setup.linkAddress.empty() && !copyButtonAddress(setup.linkAddress, &data.linkAddress)) {
        return false;
    }
    const Sketch* sketch = currentSketch();
    const std::int32_t mode = sketch != nullptr ? sketch->mode : kSketchPage;
    // While a stored button is being inserted, the flags of a page link carry a page index rather
    // than flags. It is replaced by the id of the page at that index, which is what buttonState
    // holds for a page link.
    if (data.buttonType == button_type::LinkToPage && mode == kSketchInsertingStored) {
        data.buttonState = pageIdOfIndex(&data.buttonFlags);
    }
    Point16 at{clamp16(setup.x), clamp16(setup.y)};
    // When a tool is being applied, the position in the setup is passed over in favour of a
    // default one.
    const bool placedByDefault = argument == nullptr || mode == kSketchApplyingTool;
    if (placedByDefault) {
        at = defaultNewGObjPosition(kind::Button);
    }
    data.x = at.x;
    data.y = at.y;
    button->screenBox = Rect16{at.x, at.y, at.x, at.y};
    layoutButtonFrame(button);
    // Its place was found with the row's box, not its own.
    if (placedByDefault) {
        markPlacedGObj(button);
    }
    button->defined = 1;
    // Without its entries an Animate button is still made: its presses then
    // animate the targets as the Animate command does.
    settleButtonEntries(button);
    return true;
}

// Fits the entry list to the number of parents. Other button types have no entries to settle and
// report success untouched.
int settleButtonEntries(GObj* button) {
    if (buttonData(button).buttonType != button_type::Animate) {
        return kResultSuccess;
    }
    int parents = 0;
    listCount(button->parents, &parents);
    return settleAnimationEntryList(&button->constructionData, parents);
}

void freeButtonKindData(GObj* button) {
    // The list entry is part of the kind data, so it must leave the sketch's timer list before
    // that memory goes, or the list would point into a freed record.
    unscheduleButton(button);
    freeButtonAddress(&buttonData(button).linkAddress);
}

// Only labels with an originLevel of 3 or more are measured. Any other label, or one whose measure
// failed, counts as 0 by 0 and gives the bare frame. The result is the frame's bottom, counted
// from the button's top.
std::int32_t layoutButtonFrame(GObj* button) {
    ButtonKindData& data = buttonData(button);
    if (button->label.originLevel >= 3 && button->labelBox.width < 0) {
        measureObjectLabel(button, false);
    }
    const bool measured = button->label.originLevel >= 3 && button->labelBox.width >= 0;
    const std::int32_t width = measured ? button->labelBox.width : 0;
    const std::int32_t height = measured ? button->labelBox.height : 0;
    data.frameLeft = buttonSize(kButtonInset);
    data.frameTop = buttonSize(kButtonTop);
    // The right bevel is drawn with the frame line's width, which it takes
    // from the face: without that width again the last letter of the label
    // would touch it, while the first stands clear of the left bevel.
    data.frameRight = clamp16(width + 2 * buttonSize(kButtonBorder) + buttonSize(kButtonInset) +
                              buttonSize(kButtonExtra) + displayMetrics().mediumStrokeWidth);
    data.frameBottom = clamp16(buttonSize(kButtonTop) + buttonSize(kButtonExtra) +
                               2 * buttonSize(kButtonPad) + height);
    // The frame's edges are relative to data.x and data.y, while the box is in sketch coordinates
    // and grows a little beyond the frame at the right and below. Sums are made in 32 bits and
    // then clamped: x 32760 with a reach of 50 ends at 32767.
    const Rect16 box{clamp16(data.x), clamp16(data.y),
                     clamp16(data.x + data.frameRight + buttonSize(kButtonGrowRight)),
                     clamp16(data.y + data.frameBottom + buttonSize(kButtonGrowDown))};
    // Other bands of a pass read the bounds: bounds that hold already are
    // not written again.
    if (!(button->screenBox == box)) {
        button->screenBox = box;
    }
    return data.frameBottom;
}

// Only asks and changes nothing, so it can be called on a const button before deciding on a
// layout.
bool buttonFrameStale(const GObj* button) {
    return button->label.originLevel >= 3 && button->labelBox.width < 0;
}

// The result tells whether the object is a button, not whether a layout was needed.
bool settleButtonFrame(GObj* obj) {
    if (obj->kind != kind::Button) {
        return false;
    }
    if (buttonFrameStale(obj)) {
        layoutButtonFrame(obj);
    }
    return true;
}

bool pointInButtonFrame(const GObj* button, Point16 point) {
    // The test uses the stored frame as it is, so a stale button has to be laid out first. With x
    // at 100 and an inset of 10, a point at x 105 is inside screenBox but outside this frame.
    const ButtonKindData& data = buttonData(button);
    // The colour strip left of the frame is the button's handle: a press
    // there selects and drags the button instead of pressing it.
    const Rect16 frame{clamp16(data.x + data.frameLeft), clamp16(data.y + data.frameTop),
                       clamp16(data.x + data.frameRight), clamp16(data.y + data.frameBottom)};
    return pointInRect16(frame, point);
}

// Names the genus a parent at this position counts as, given the button's type. A missing parent
// starts out as the general Object.
std::int32_t buttonParentGenus(const GObj* button, int position) {
    const GObj* parent = listPointer<GObj>(button->parents, position);
    const std::int32_t own = parent != nullptr ? genusOf(parent) : genus::Object;
    switch (buttonData(button).buttonType) {
        case button_type::Animate:
        case button_type::Scroll:
            return parent != nullptr && genusIsA(own, genus::Point) ? genus::Point : own;
        case button_type::Move:
            if (parent != nullptr && genusIsA(own, genus::Point)) {
                return genus::Point;
            }
            // Positions count from 0, so among parents that are not points those at 1, 3, 5 are
            // expected to be measures, and those at even positions keep their own genus.
            return position % 2 == 1 ? genus::Measure : own;
        case button_type::Presentation:
            return genus::Action;
        case button_type::Sound:
        case button_type::SoundOfTwo:
            return genus::Function;
        default:
            return genus::Object;
    }
}

// Packs the closest shared genus and a plural bit into one number. Two objects sharing genus 3
// give (3 - 1) * 2 + 1 = 5, and a single one gives 4. An empty set gives 0.
std::int32_t commonGenusCode(GObj* const* objects, int count) {
    if (count <= 0) {
        return 0;
    }
    GenusId common = objects[0]->genus;
    for (int i = 1; i < count; ++i) {
        common = trellion::commonGenus(common, objects[i]->genus);
    }
    return (common - 1) * 2 + (count > 1 ? 1 : 0);
}

// Runs around the writing of a button. Before it, a Move button bound for a format below 5 has its
// parents cut down to the points; phase 1 afterwards puts the full list back.
VqdErrTag buttonWriteHook(GObj* button, KindWriteCall& call) {
    if (call.phase == 1) {
        // Only the button whose parents were set aside gets them back. The shortened list is freed
        // and the record cleared, so a repeated phase 1 changes nothing.
        if (call.setAside.object == button) {
            ListRef temporary = button->parents;
            button->parents = call.setAside.parents;
            freeList(&temporary);
            call.setAside = SetAsideConstruction{};
        }
        return kResultSuccess;
    }
    if (call.formatVersion >= 5 || buttonData(button).buttonType != button_type::Move) {
        return kResultSuccess;
    }
    int count = 0;
    listCount(button->parents, &count);
    ListRef points = pointParents(button);
    int kept = 0;
    listCount(points, &kept);
    if (kept == count) {
        freeList(&points);
        return kResultSuccess;
    }
    // With no points left there is nothing to write for this button. A failed allocation in
    // pointParents ends here too, with the parents untouched.
    if (kept == 0) {
        freeList(&points);
        return kResultNotWritable;
    }
    // The full list now belongs to the call record, and the button carries the shortened one until
    // phase 1. Without that second call the button would keep only its point parents.
    call.setAside.object = button;
    call.setAside.parents = button->parents;
    button->parents = points;
    return kResultWrittenWithLoss;
}

// Serves reading, writing and sizing of the entry list. Writing and sizing build the same words,
// so the size reported beforehand matches what is then written.
std::int32_t streamButtonExtraData(RecordTransfer& transfer, GObj* button) {
    if (transfer.mode != TransferMode::Read) {
        std::vector<std::uint32_t> words;
        const std::vector<AnimationEntry> entries = animationEntriesOf(button->constructionData);
        if (transfer.layoutFormat <= kOldEntriesFormat && !entries.empty()) {
            // One word per target, and only points move in that format.
            for (const GObj* parent : listPointers<GObj>(button->parents)) {
                if (!genusIsA(parent->genus, genus::Point)) {
                    return kResultNotWritable;
                }
            }
            words = toOldAnimationEntries(entries);
        } else {
            // Newer formats store the list's items unchanged, one 32-bit word each. An empty set
            // of entries comes this way in old formats as well.
            int count = 0;
            listCount(button->constructionData, &count);
            for (int i = 0; i < count; ++i) {
                words.push_back(static_cast<std::uint32_t>(listItem(button->constructionData, i)));
            }
        }
        const std::size_t size = 4 * words.size();
        if (transfer.mode == TransferMode::Write) {
            // On entry the length is the room in the output, and on return it is the bytes used:
            // three words need and report 12.
            if (transfer.output == nullptr || transfer.length < size) {
                return kResultDocumentDamaged;
            }
            for (std::size_t i = 0; i < words.size(); ++i) {
                storeU32(transfer.output + 4 * i, words[i]);
            }
        }
        transfer.length = size;
        return kResultSuccess;
    }
    if (transfer.input == nullptr && transfer.length != 0) {
        return kResultDocumentDamaged;
    }
    // The cap of 1,048,576 words bounds the allocation, whatever length the record claims.
    const int words = static_cast<int>(std::min<std::size_t>(transfer.length / 4, 1 << 20));
    ListRef list = 0;
    if (words > 0 && newListWithCount(words, &list, words) == 0) {
        return kResultOutOfMemory;
    }
    ListItem* items = listItems(list, nullptr);
    for (int i = 0; i < words; ++i) {
        items[i] = loadU32(transfer.input + 4 * static_cast<std::size_t>(i));
    }
    // The old list is let go only once the new one is complete, so running out of memory leaves
    // the button as it was.
    freeList(&button->constructionData);
    button->constructionData = list;
    // Bytes after the last whole word are ignored with a warning: 10 bytes give two words and two
    // left over.
    return transfer.length % 4 != 0 ? kResultReadWithWarning : kResultSuccess;
}

// Returns null when the button cannot be made, the dialog is turned down or the undo record fails.
GObj* createActionButton(std::int32_t type, ListRef parents, ListRef entries,
                         ButtonPropertiesDialog dialog, bool recordUndo) {
    ButtonSetup setup;
    setup.buttonType = type;
    const Point16 at = defaultNewGObjPosition(kind::Button);
    setup.x = at.x;
    setup.y = at.y;
    switch (type) {
        case button_type::Hide:
        case button_type::Show:
            // The toggle flag is set whatever the preferences say.
            setup.buttonFlags =
                static_cast<std::uint16_t>(globalPreferences().hideShowButtonOptions | kButtonToggle);
            break;
        case button_type::Move:
            setup.buttonFlags = 1;
            break;
        case button_type::Presentation: {
            int count = 0;
            listCount(parents, &count);
            const GObj* last = count > 0 ? listPointer<GObj>(parents, count - 1) : nullptr;
            if (last != nullptr && isButton(last) &&
                buttonData(last).buttonType == button_type::LinkToPage) {
                setup.buttonFlags = kPresentSequentially;
            } else {
                setup.buttonParam = 600;
            }
            break;
        }
        case button_type::LinkToPage: {
            const DocumentRecord* document = currentDocument();
            // A page link needs another page to lead to, so in a document with fewer than two
            // pages the button becomes a link to an address instead.
            if (document == nullptr || document->pages.size() < 2) {
                setup.buttonType = button_type::LinkToAddress;
                break;
            }
            // From the first page the link leads to the second, and from any other page to the
            // first, so it does not start out pointing at the page it stands on.
            const int target = document->currentPage == document->pages[0] ? 1 : 0;
            setup.buttonState = document->pages[static_cast<std::size_t>(target)]->pageId;
            break;
        }
        default:
            break;
    }
    std::int16_t status = 0;
    GObj* button = newGObjOfConstraint(kShown, parents, constraint::ActionButton, &setup, entries,
                                       true, false, &status);
    if (button == nullptr) {
        return nullptr;
    }
    markPlacedGObj(button);
    if (dialog != nullptr) {
        // The dialog may change the selection, so it is noted beforehand and restored afterwards,
        // before a refused button is destroyed.
        std::vector<GObj*> selection;
        for (GObj* s = currentSketch()->firstSelected; s != nullptr; s = s->nextSelected) {
            selection.push_back(s);
        }
        const bool accepted = dialog(button);
        deselectAll();
        // The chain holds the latest first: select again from the earliest.
        for (auto s = selection.rbegin(); s != selection.rend(); ++s) {
            selectGObj(*s);
        }
        if (!accepted) {
            destroyGObj(button, true, true);
            return nullptr;
        }
    }
    if (recordUndo) {
        // The pointer that comes back replaces the old one, and null means there is no button to
        // go on with.
        button = recordGObjCreationUndo(kCreatedNew, button, true);
        if (button == nullptr) {
            return nullptr;
        }
    }
    if (dialog != nullptr) {
        deselectAll();
        selectGObj(button);
    }
    return button;
}

void installButtonKind() {
    KindClass& c = kindClassForSetup(kind::Button);
    // Each button's record has room for the common object and its kind data together.
    c.recordSize = sizeof(GObj) + sizeof(ButtonKindData);
    c.initData = initButtonKindData;
    c.freeData = freeButtonKindData;
    c.streamData = streamButtonKindData;
    c.writeHook = buttonWriteHook;
    c.hitTest = hitButton;
    c.transformImage = moveButtonBox;
    c.draw = drawButtonGObj;
    c.drawSelection = drawButtonSelection;
    // The draw maps the frame through the print origin and scale itself.
    c.drawForOutput = [](DrawContext* context, GObj* button, void*) { drawButtonGObj(context, button); };
    c.layer = kButtonLayer;
    c.styleFlags = [](const GObj*) { return kStyleHasColour; };
    c.colourClass = [](const GObj*) { return kButtonColourClass; };
    // Registered here, layoutStale runs when button text changes, so frames follow their labels.
    setTextCategoryUpdater(kTextButtons, layoutStale);
    setConstructionDataStream(ConstructionData::Button, streamButtonExtraData);
}

}  // namespace trellion
