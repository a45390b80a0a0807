// Edit > Action Buttons: a new button on the selection.
#include <span>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/entries/entry_targets.h"
#include "actions/sound/sound_check.h"
#include "commands/handlers/command_handler_list.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "interact/interact_services.h"
#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Not a single button type: the command makes a Hide button and a Show button for it.
constexpr std::int32_t kHideAndShow = 11;
// The link row's argument, which the command turns into LinkToPage; other arguments are button
// types as they stand, apart from the pair above.
constexpr std::int32_t kLinkRow = 54;

// The selection, earliest first.
std::vector<GObj*> selectionInOrder() {
    // The selection chain runs from the latest object to the earliest, so inserting each at the
    // front reverses it.
    std::vector<GObj*> out;
    for (GObj* s = currentSketch()->firstSelected; s != nullptr; s = s->nextSelected) {
        out.insert(out.begin(), s);
    }
    return out;
}

void selectInOrder(const std::vector<GObj*>& earliestFirst) {
    deselectAll();
    for (GObj* obj : earliestFirst) {
        selectGObj(obj);
    }
}

// Returns 0 for no objects and also when an append fails, after freeing the part already built.
ListRef listOf(const std::vector<GObj*>& objects) {
    ListRef list = 0;
    for (GObj* obj : objects) {
        if (listAppendPointer(&list, obj) == 0) {
            freeList(&list);
            return 0;
        }
    }
    return list;
}

// Links go last in a presentation, and never to an address.
VqdErrTag presentationRefusal(const std::vector<GObj*>& members) {
    // Runs from the last member back, so with several refusals the one nearest the end is
    // reported. A page link at index 1 of three is refused, since 1 + 1 is not 3; at index 2 it
    // passes. Members that are not buttons are skipped.
    for (std::size_t i = members.size(); i-- > 0;) {
        const GObj* member = members[i];
        if (!isButton(member)) {
            continue;
        }
        const std::int32_t type = buttonData(member).buttonType;
        if (type == button_type::LinkToPage && i + 1 != members.size()) {
            return kResultLinkNotLast;
        }
        if (type == button_type::LinkToAddress) {
            return kResultAddressPresented;
        }
    }
    return kResultSuccess;
}

// A function plot stands for its function, and two of one function make one
// sound. Each function is checked (the user may cancel) and the functions
// become the selection, in order.
bool settleSoundFunctions(std::vector<GObj*>& functions, std::int32_t* type) {
    // `obj` is a reference, so the plot is replaced in the caller's vector by its first parent. A
    // plot without one stays as it is.
    for (GObj*& obj : functions) {
        if (genusIsA(obj->genus, genus::FunctionPlot)) {
            if (GObj* function = listPointer<GObj>(obj->parents, 0); function != nullptr) {
                obj = function;
            }
        }
    }
    // Two plots of one function have become equal entries by now, so one is dropped and the
    // caller's type changes to the sound of one.
    if (functions.size() == 2 && functions[0] == functions[1]) {
        functions.pop_back();
        *type = button_type::Sound;
    }
    // Each check is given the functions from `i` to the end. A refusal returns before
    // selectInOrder, so the sketch's selection is still the one the user made.
    for (std::size_t i = 0; i < functions.size(); ++i) {
        if (confirmTrigAngleUnits(std::span<GObj* const>(functions).subspan(i)) == 0) {
            return false;
        }
    }
    selectInOrder(functions);
    return true;
}

bool openButtonProperties(GObj* button) {
    return interactServices().openProperties(button, -1);
}

// With `recordUndo` false the caller has to record the new button itself. The properties dialog is
// passed on only when the service is installed; otherwise it is null.
GObj* makeButton(std::int32_t type, const std::vector<GObj*>& targets, bool recordUndo) {
    const ButtonPropertiesDialog dialog =
        interactServices().openProperties != nullptr ? openButtonProperties : nullptr;
    if (type != button_type::Animate) {
        return createActionButton(type, listOf(targets), 0, dialog, recordUndo);
    }
    // An Animate button's targets are what the selection's motions move.
    ListRef parents = 0;
    ListRef entries = 0;
    // Both lists are freed on failure, as one may have been filled before the other failed; having
    // no parents also counts as failure.
    if (newAnimationEntries(targets, &parents, &entries) == 0 || parents == 0) {
        freeList(&parents);
        freeList(&entries);
        return nullptr;
    }
    return createActionButton(type, parents, entries, dialog, recordUndo);
}

}  // namespace

std::int32_t actionButtonCommand(std::int32_t argument) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    std::vector<GObj*> selection = selectionInOrder();
    std::int32_t type = argument == kLinkRow ? button_type::LinkToPage : argument;
    if (type == button_type::Presentation) {
        if (const VqdErrTag refusal = presentationRefusal(selection); refusal != 0) {
            alertError(refusal, 0);
            return 0;
        }
    }
    // A sound's plots give way to their functions in the selection; a
    // button not made leaves the selection it was chosen on.
    const std::vector<GObj*> chosen = selection;
    if ((type == button_type::Sound || type == button_type::SoundOfTwo) &&
        !settleSoundFunctions(selection, &type)) {
        return 0;
    }
    // A page link acts on no objects, so it gets an empty target list whatever is selected.
    const bool targeted = type != button_type::LinkToPage;
    if (type != kHideAndShow) {
        // The vectors differ only when settleSoundFunctions replaced or dropped a plot, so other
        // failures leave the selection untouched.
        if (makeButton(type, targeted ? selection : std::vector<GObj*>{}, true) == nullptr &&
            selection != chosen) {
            selectInOrder(chosen);
        }
        return 0;
    }
    // Both buttons are made without undo records of their own, and Show is tried only once Hide
    // exists.
    GObj* hide = makeButton(button_type::Hide, selection, false);
    GObj* show = hide != nullptr ? makeButton(button_type::Show, selection, false) : nullptr;
    if (hide == nullptr || show == nullptr) {
        return 0;
    }
    // One Created record holds both buttons, so a single undo takes back the pair.
    GObj* pair[] = {hide, show};
    const ObjectListPart part{undo_type::Created, pair, 2};
    pushObjectListRecord({static_cast<std::int32_t>(undo_type::Created), commonGenusCode(pair, 2)},
                         &part, 1);
    return 0;
}

}  // namespace trellion
