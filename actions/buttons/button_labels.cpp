/*
 * Makes the text a button shows when the user typed none, and guards the key that works as its
 * shortcut. The label function picks a template from the button label group by button type and
 * fills its caret markers with the button's parents, its page title or its address. For buttons
 * that name their targets, a helper chooses between the target's own name and a genus noun. A flag
 * set on the way records whether the text hangs on a single target, and it decides the origin
 * level returned with the text. Naming a target may refresh that target's own label, so making a
 * label is not a pure read.
 */
#include "actions/buttons/button_labels.h"

#include <array>
#include <span>

#include "actions/buttons/button_data.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Group 18 items.
constexpr int kHideItem = 0;
constexpr int kShowItem = 1;
constexpr int kAnimateItem = 2;
constexpr int kMoveItem = 4;
constexpr int kMoveToItem = 5;
constexpr int kScrollItem = 6;
constexpr int kLinkItem = 7;
constexpr int kLinkToItem = 8;
constexpr int kAddressItem = 9;
constexpr int kPresentSeveralItem = 11;
constexpr int kPresentOneItem = 12;
constexpr int kSequenceItem = 13;
constexpr int kHearItem = 15;
constexpr int kHearTwoItem = 16;

constexpr std::int32_t kFromOne = 4;
constexpr std::int32_t kFromSeveral = 6;
// The longest address a label shows; a longer one is named "Link".
constexpr std::size_t kLabelCapacity = 255;

constexpr std::int32_t kLabelledLevel = 3;

std::u16string expand(int item, std::span<const CaretArg> args) {
    // Zero-filled, so the string returned below ends at the first zero whatever gets written.
    std::array<char16_t, 512> out{};
    // Copied because the expansion takes a zero-terminated pointer, which a string view does not
    // promise.
    const std::u16string templ(groupStringView(kButtonLabelGroup, item));
    expandCaretMarkers(out.data(), args.data(), templ.c_str(), static_cast<int>(args.size()),
                       out.size());
    return std::u16string(out.data());
}

// Levels are read as they last, not as they read for a moment while the
// target's own name is made.
bool hasOwnLabel(const GObj* obj) {
    return obj != nullptr && lastingOriginLevel(obj) >= kLabelledLevel;
}

// A target goes by the name the sketch shows for it once it has one, be it
// made from its parents (a plot's "y = f(x)", a segment's "AB") or its own,
// so that a Hide/Show button keeps the name on every press.
bool goesByName(const GObj* obj) {
    return obj != nullptr && lastingOriginLevel(obj) >= label_origin::Derived;
}

// The targets: one named target by kind and label, else the noun of their
// common genus (plural for several); nothing without targets. A target whose
// name is made from its parents is named first, as the sketch names it
// before it shows it: the reading of a document leaves it unnamed.
CaretArg targetsArg(const GObj* button, bool* fromOne) {
    int count = 0;
    listCount(button->parents, &count);
    *fromOne = false;
    if (count == 0) {
        // Form 6 carries a text pointer, as the page title and address cases show; a null one
        // stands for having no target.
        return CaretArg{6, 0, 0};
    }
    GObj* first = listPointer<GObj>(button->parents, 0);
    if (count == 1 && !goesByName(first) && takesNameFromParents(first)) {
        refreshObjectLabel(first, label_origin::Derived, {}, true, false);
    }
    // Tested again because the refresh above may have raised the level. If it did not, the target
    // falls through to the genus noun.
    if (count == 1 && goesByName(first)) {
        *fromOne = true;
        return CaretArg{3, reinterpret_cast<std::intptr_t>(first), 0};
    }
    // Starts from the first parent's genus and folds in each parent, so the noun fits the whole
    // set.
    GenusId common = first->genus;
    for (const GObj* parent : listPointers<GObj>(button->parents)) {
        common = commonGenus(common, parent->genus);
    }
    *fromOne = count == 1;
    // The third field asks for the plural: 0 for one target, 1 for two or more. A single unnamed
    // target still counts as one for the origin level.
    return CaretArg{2, common, count > 1 ? 1 : 0};
}

// No document, no such page and a page without a name all give an empty string, so the caller
// needs only one test. The id is cut to 16 bits for the lookup.
std::u16string pageTitle(std::intptr_t pageId) {
    const DocumentRecord* document = currentDocument();
    int index = 0;
    const Sketch* page =
        document != nullptr ? findPageById(document, static_cast<std::uint16_t>(pageId), &index) : nullptr;
    return page != nullptr && page->name != nullptr ? std::u16string(page->name) : std::u16string();
}

}  // namespace

bool defaultButtonLabel(GObj* button, std::u16string& text, std::int32_t* level) {
    const ButtonKindData& data = buttonData(button);
    int count = 0;
    listCount(button->parents, &count);
    bool fromOne = false;
    *level = kFromSeveral;
    switch (data.buttonType) {
        case button_type::Hide:
        case button_type::Show: {
            const CaretArg args[] = {targetsArg(button, &fromOne)};
            text = expand(data.buttonType == button_type::Hide ? kHideItem : kShowItem, args);
            break;
        }
        case button_type::Animate:
            text = expand(kAnimateItem, {});
            break;
        case button_type::Move: {
            // Only exactly two parents form the one pair that has its own wording. With four
            // parents, for example, all of them, destinations included, go into the common noun.
            if (count != 2) {
                const CaretArg args[] = {targetsArg(button, &fromOne)};
                text = expand(kMoveItem, args);
                break;
            }
            const GObj* mover = listPointer<GObj>(button->parents, 0);
            const GObj* destination = listPointer<GObj>(button->parents, 1);
            fromOne = true;
            // Both ends need a lasting label of their own. If either lacks one, the text falls
            // back to the mover's genus noun and leaves the destination out.
            if (hasOwnLabel(mover) && hasOwnLabel(destination)) {
                const CaretArg args[] = {{4, reinterpret_cast<std::intptr_t>(mover), 0},
                                         {4, reinterpret_cast<std::intptr_t>(destination), 0}};
                text = expand(kMoveToItem, args);
            } else {
                const CaretArg args[] = {{2, mover->genus, 0}};
                text = expand(kMoveItem, args);
            }
            break;
        }
        case button_type::Scroll:
            text = expand(kScrollItem, {});
            break;
        case button_type::LinkToPage: {
            // Kept in a local because the argument below holds a bare pointer into it, which must
            // stay valid until the expansion is done.
            const std::u16string title = pageTitle(data.buttonState);
            if (title.empty()) {
                text = expand(kLinkItem, {});
            } else {
                const CaretArg args[] = {{6, reinterpret_cast<std::intptr_t>(title.c_str()), 0}};
                text = expand(kLinkToItem, args);
            }
            break;
        }
        case button_type::LinkToAddress: {
            const char16_t* address = data.linkAddress;
            // The comparison is strict: an address of 254 units is shown, one of 255 gets the
            // plain link wording, as does a null address.
            if (address != nullptr && std::u16string_view(address).size() < kLabelCapacity) {
                const CaretArg args[] = {{6, reinterpret_cast<std::intptr_t>(address), 0}};
                text = expand(kAddressItem, args);
            } else {
                text = expand(kLinkItem, {});
            }
            break;
        }
        case button_type::Presentation: {
            const CaretArg args[] = {{0, count, 0}};
            const bool sequential = (data.buttonFlags & kPresentSequentially) != 0;
            // The sequential flag is looked at before the count, so a sequence with one member
            // still gets the sequence wording.
            text = expand(sequential ? kSequenceItem : count == 1 ? kPresentOneItem : kPresentSeveralItem,
                          args);
            break;
        }
        case button_type::Sound:
        case button_type::SoundOfTwo: {
            const GObj* first = listPointer<GObj>(button->parents, 0);
            // The second argument is passed for both sound types, and is null unless there are
            // exactly two parents.
            const GObj* second = count == 2 ? listPointer<GObj>(button->parents, 1) : nullptr;
            const CaretArg args[] = {{4, reinterpret_cast<std::intptr_t>(first), 0},
                                     {4, reinterpret_cast<std::intptr_t>(second), 0}};
            text = expand(data.buttonType == button_type::Sound ? kHearItem : kHearTwoItem, args);
            fromOne = count <= 2;
            break;
        }
        default:
            // A type without a case above uses its own number as the item in the label group, with
            // no markers expanded.
            text = std::u16string(groupStringView(kButtonLabelGroup, data.buttonType));
            break;
    }
    if (fromOne) {
        *level = kFromOne;
    }
    return true;
}

bool setButtonShortcutKey(char16_t key, GObj* button) {
    ButtonKindData& data = buttonData(button);
    if (key == 0) {
        data.shortcutKey = 0;
        return true;
    }
    // Clearing was handled above and works whatever the label's level. A refusal here leaves the
    // earlier key in place.
    if (button->label.originLevel != label_origin::Typed || key == u' ' || key == u'!' ||
        key == u'+' || key == u'-') {
        return false;
    }
    data.shortcutKey = key;
    return true;
}

}  // namespace trellion
