/*
 * Defines, edits and applies a sketch's custom transformations and keeps their items in the menu.
 * Defining takes a pre-image and an image from the selection, has the pair checked and asks for a
 * name; editing works on a list of ids and names and then relinks the sketch's transformations.
 * Applying plans every object first and creates them in one undoable batch through makeApplied,
 * either replaying the chain from pre-image to image or making a single custom image. The menu
 * functions share one record of what was inserted, so that exactly those items can be removed or
 * enabled later.
 */
#include "commands/transform/custom_transform_commands.h"

#include <algorithm>
#include <utility>

#include "commands/commands_state.h"
#include "commands/constructions/locus_check.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/rows/command_entries.h"
#include "commands/transform/custom_transforms.h"
#include "commands/undo/undo_record.h"
#include "compute/sampling/creation/locus_construction.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Only the pointer is stored, and nothing here frees it. While it is null, the define and edit
// commands do nothing.
CustomTransformDialogs* installedDialogs = nullptr;

constexpr int kCustomTransformGroup = 16;
constexpr int kItemsRow = 138;
constexpr std::int32_t kColourByValue = 89;
// String group 3: "^A -> ^B ^C" and the two kinds of name.
constexpr int kNameGroup = 3;
constexpr int kPairName = 63;
constexpr int kTransformWord = 65;
constexpr int kColorTransformWord = 66;

// What the last rebuild put in the menu.
struct BuiltItems {
    std::uintptr_t menu = 0;
    int position = 0;
    int count = 0;  // items, the separator included
    bool enabled = false;
};
// A menu of 0 means that nothing has been built. The enabled state is kept across rebuilds, so new
// items start as the old ones were.
BuiltItems built;

// The selection is copied into a vector so that the arena list can be freed here. A failure gives
// an empty vector, which callers treat as nothing selected.
std::vector<GObj*> selectionOldestFirst() {
    std::vector<GObj*> objects;
    ListRef list = 0;
    int count = 0;
    if (selectionToList(0, &count, true, nullptr, &list) != 0) {
        for (GObj* obj : listPointers<GObj>(list)) objects.push_back(obj);
        freeList(&list);
    }
    return objects;
}

// What a colour-by-value object colours, past any colour-by-value objects
// between: its first parent, followed while that is one too.
GObj* skipColourByValueChain(GObj* obj) {
    // The walk starts at the parent, so the object itself is never the result; null means that the
    // chain ended without another kind of object.
    GObj* at = listPointer<GObj>(obj->parents, 0);
    while (at != nullptr && at->constraint == kColourByValue) at = listPointer<GObj>(at->parents, 0);
    return at;
}

void changed() {
    invalidateCommandGroup(kCustomTransformGroup);
    markDocumentChanged(commandGroupBit(kCustomTransformGroup));
}

std::u16string proposedName(const Sketch* sketch, const GObj* preImage, const GObj* image, bool colour) {
    // The labels can make up the name only when both are showing; otherwise a numbered name is
    // less confusing than letters absent from the sketch.
    if (preImage->label.showLabel != 0 && image->label.showLabel != 0) {
        const std::u16string_view pattern = groupStringView(kNameGroup, kPairName);
        const std::u16string_view word = groupStringView(kNameGroup, colour ? kColorTransformWord : kTransformWord);
        std::u16string name;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u'^' && i + 1 < pattern.size()) {
                const char16_t code = pattern[++i];
                // ^A and ^B become the two labels and any other code becomes the word. With labels
                // P and Q, "^A -> ^B ^C" gives "P -> Q " and then the word. A caret at the very
                // end is copied as it stands.
                name += code == u'A' ? labelText(preImage->label) : code == u'B' ? labelText(image->label) : word;
            } else {
                name += pattern[i];
            }
        }
        if (!customTransformNameTaken(sketch, name)) return name;
    }
    return firstFreeTransformName(sketch, colour);
}

// One object to build: the selected object it comes from and, when the chain
// is replayed, the chain step it copies (0: a custom-transformed image).
struct Building {
    GObj* source;
    int step;
};

// made[i] is the result of building[i]. The steps for one source lie next to each other in rising
// order, so a step finds the copy it builds on at the index before its own.
struct Applying {
    CustomTransform* transform;
    std::vector<GObj*> chain;
    std::vector<Building> building;
    std::vector<GObj*> made;
};

// The chain can be replayed on other objects when each step after the
// pre-image is a transformation of the step before it (its first parent).
bool chainReplays(const std::vector<GObj*>& chain) {
    for (std::size_t k = 1; k < chain.size(); ++k) {
        const GObj* step = chain[k];
        const Constraint* record = constraintRecord(step->constraint);
        if (record == nullptr || record->transformationLayout == kNotATransformation ||
            step->constraint == kColourByValue || listPointer<GObj>(step->parents, 0) != chain[k - 1]) {
            return false;
        }
    }
    // A chain of one object is the pre-image alone, with no step to replay.
    return chain.size() > 1;
}

bool transformable(const GObj* obj) {
    return genusIsA(obj->genus, genus::TransformableNonPath) || genusIsA(obj->genus, genus::TransformablePath) ||
           genusIsA(obj->genus, genus::ImportedPicture);
}

// The image of `source` under the transformation: a transformed point, path
// or picture whose parents are laid out as its compute reads them (the image,
// the object to transform, the pre-image and the chain from it to the image),
// as any custom-transformed object is made. A new one looks like `source`,
// as the image of any other transformation looks like its pre-image.
GObj* makeCustomImage(const Applying& applying, GObj* source, std::int16_t* status) {
    LocusRequest request;
    request.custom = true;
    request.traced = applying.transform->image;
    request.start = applying.transform->preImage;
    // The image is one part of the batch that makeGObjsWithUndo runs, so it must not make an undo
    // record of its own.
    request.recordUndo = false;
    request.status = status;
    GObj* obj = constructLocus(source, request);
    // Only a newly created object takes over the source's look; one returned with another status
    // keeps its own.
    if (obj != nullptr && *status == kCreatedNew) {
        obj->color = source->color;
        obj->opacity = source->opacity;
        obj->lineWidth = source->lineWidth;
        obj->linePattern = source->linePattern;
        obj->pointSize = source->pointSize;
        obj->frameFlags = source->frameFlags;
    }
    return obj;
}

// A copy of chain step k whose first parent is the previous copy (the
// selected object for the first step): hidden, except the last step. Each
// step is a transformation that takes its style from its first parent, so the
// last one looks like the selected object, as the image of any other
// transformation looks like its pre-image.
GObj* replayStep(const Applying& applying, GObj* previous, int k, std::int16_t* status) {
    const GObj* step = applying.chain[static_cast<std::size_t>(k)];
    // In a chain of four objects, steps 1 and 2 are hidden and step 3 is shown.
    const bool last = k + 1 == static_cast<int>(applying.chain.size());
    ListRef parents = 0;
    ListRef data = 0;
    int index = 0;
    for (GObj* parent : listPointers<GObj>(step->parents)) {
        // Only the first parent is replaced. The others, on which the step also depends, are
        // shared with the original step.
        if (!listAppendPointer(&parents, index++ == 0 ? previous : parent)) {
            freeList(&parents);
            return nullptr;
        }
    }
    // Each copy gets construction data of its own. If copying fails, the parent list has not been
    // handed over yet and has to be freed here.
    if (step->constructionData != 0 && listCopy(step->constructionData, &data) == 0) {
        freeList(&parents);
        return nullptr;
    }
    return newGObjOfConstraint(last ? kShown : kHiddenByUser, parents, step->constraint, nullptr, data, true, false,
                               status);
}

GObj* makeApplied(int index, void* context, std::int16_t* status) {
    auto& applying = *static_cast<Applying*>(context);
    const Building& building = applying.building[static_cast<std::size_t>(index)];
    // Step 1 starts from the selected object, later steps from the copy just made, so the batch
    // must run in index order. For objects a and b with two steps the plan is a1, a2, b1, b2:
    // index 2 starts again from b, not from the result at index 1.
    GObj* obj = building.step == 0
                    ? makeCustomImage(applying, building.source, status)
                    : replayStep(applying,
                                 building.step == 1 ? building.source : applying.made[static_cast<std::size_t>(index - 1)],
                                 building.step, status);
    applying.made[static_cast<std::size_t>(index)] = obj;
    // A shown image point is a new point like any transformation's image.
    if (obj != nullptr && *status == kCreatedNew && obj->hidden == kShown)
        autoShowPointLabel(obj);
    return obj;
}

}  // namespace

void setCustomTransformDialogs(CustomTransformDialogs* dialogs) {
    installedDialogs = dialogs;
}

CustomTransformDialogs* customTransformDialogs() {
    return installedDialogs;
}

// Argument 1 defines a colour transformation from one selected colour-by-value object, whose
// pre-image is found through its parents and must be a free point. Otherwise two objects must be
// selected, the older being the pre-image. The return value is 0 on every path, so it tells
// nothing about success.
std::int32_t defineCustomTransformCommand(std::int32_t argument) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || installedDialogs == nullptr) return 0;
    const std::vector<GObj*> selected = selectionOldestFirst();
    GObj* preImage = nullptr;
    GObj* image = nullptr;
    if (argument == 1) {
        if (selected.size() != 1 || selected[0]->constraint != kColourByValue) return 0;
        image = selected[0];
        preImage = skipColourByValueChain(image);
        if (preImage == nullptr || preImage->constraint != constraint::Free) return 0;
    } else {
        if (selected.size() != 2 || !finishCustomTransformCheck()) return 0;
        preImage = selected[0];
        image = selected[1];
    }
    if (preImage == nullptr || image == nullptr) return 0;
    bool swapped = false;
    // The pair is passed by address and may come back exchanged, so the naming and storing below
    // must use these variables and not the selection order.
    if (!testCustomTransformPair(&preImage, &image, kDefineMode, true, nullptr, &swapped)) return 0;
    if (customTransformCount(sketch) >= kCustomTransformLimit) return 0;
    std::u16string name = proposedName(sketch, preImage, image, argument != 0);
    // The dialog comes back with the name as last entered until the name is free or the user
    // cancels.
    for (;;) {
        if (!installedDialogs->askTransformName(name)) return 0;
        // The name is cut before the comparison; otherwise two long names that differ only past
        // the limit would both be accepted and end up the same.
        if (name.size() > kCustomTransformNameLimit) name.resize(kCustomTransformNameLimit);
        if (!customTransformNameTaken(sketch, name)) break;
        alertError(434, 0);
    }
    if (addCustomTransform(sketch, name, preImage, image) != nullptr) changed();
    return 0;
}

std::int32_t editCustomTransformsCommand(std::int32_t) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || installedDialogs == nullptr) return 0;
    std::vector<CustomTransform*> before;
    CustomTransformEdit edit;
    for (CustomTransform* t = sketch->customTransforms; t != nullptr; t = t->next) {
        // An id is the transformation's place in the original order, counted from 1, so it still
        // leads to the right entry of before when the dialog reorders or drops ids.
        edit.ids.push_back(static_cast<std::int32_t>(before.size()) + 1);
        edit.names.push_back(t->name);
        before.push_back(t);
    }
    GObj* highlighted[2] = {nullptr, nullptr};
    auto highlight = [&](CustomTransform* t) {
        // The previous pair is unmarked first, so at most one transformation is highlighted at a
        // time.
        for (GObj*& obj : highlighted) {
            if (obj != nullptr) obj->highlightBits &= static_cast<std::int16_t>(~kHighlighted);
            obj = nullptr;
        }
        if (t == nullptr) return;
        highlighted[0] = t->preImage;
        highlighted[1] = t->image;
        for (GObj* obj : highlighted) obj->highlightBits |= kHighlighted;
    };
    edit.selected = [&](std::int32_t id) {
        // An id outside the list selects nothing and just clears the highlight.
        highlight(id >= 1 && id <= static_cast<std::int32_t>(before.size()) ? before[static_cast<std::size_t>(id - 1)]
                                                                            : nullptr);
    };
    edit.rename = [](std::int32_t, std::u16string& name) {
        // A name needs at least one character other than a space: an empty name or one of spaces
        // alone gives 0, anything else 1.
        return std::any_of(name.begin(), name.end(), [](char16_t c) { return c != u' '; }) ? 1 : 0;
    };
    const std::vector<std::u16string> oldNames = edit.names;
    const bool ok = installedDialogs->editCustomTransforms(edit);
    // The highlight is temporary and must go on both OK and Cancel.
    highlight(nullptr);
    if (!ok) return 0;
    std::vector<std::int32_t> unchanged(before.size());
    for (std::size_t i = 0; i < unchanged.size(); ++i) unchanged[i] = static_cast<std::int32_t>(i) + 1;
    // OK without any edit leaves the sketch alone and is not reported as a change.
    if (edit.ids == unchanged && edit.names == oldNames) return 0;
    std::vector<CustomTransform*> order;
    // The order is built from the ids that came back. With three transformations and ids 3, 1, the
    // new order is the third and then the first, and the second is left out.
    for (std::size_t i = 0; i < edit.ids.size(); ++i) {
        const std::int32_t id = edit.ids[i];
        if (id < 1 || id > static_cast<std::int32_t>(before.size())) continue;
        CustomTransform* t = before[static_cast<std::size_t>(id - 1)];
        // Names run parallel to ids; an id without a name keeps its old one.
        if (i < edit.names.size()) t->name = edit.names[i].substr(0, kCustomTransformNameLimit);
        order.push_back(t);
    }
    relinkCustomTransforms(sketch, order);
    changed();
    return 0;
}

void applyCustomTransform(int index) {
    Sketch* sketch = currentSketch();
    CustomTransform* transform = customTransformAt(sketch, index);
    if (transform == nullptr) return;
    // These are local copies, because the check takes them by address and must not alter the
    // stored transformation.
    GObj* preImage = transform->preImage;
    GObj* image = transform->image;
    std::vector<GObj*> chain;
    if (!testCustomTransformPair(&preImage, &image, kApplyMode, false, &chain, nullptr)) return;
    Applying applying{transform, std::move(chain), {}, {}};
    // A chain of four objects gives three steps. With 0, each object gets a single custom image
    // instead.
    const int steps = chainReplays(applying.chain) ? static_cast<int>(applying.chain.size()) - 1 : 0;
    int leftOut = 0;
    for (GObj* obj : selectionOldestFirst()) {
        const bool pointLike = genusIsA(obj->genus, genus::Point);
        const bool wanted = pointLike || genusIsA(obj->genus, genus::ImportedPicture) || genusIsA(obj->genus, genus::Path);
        const bool inChain = std::find(applying.chain.begin(), applying.chain.end(), obj) != applying.chain.end();
        // A path or picture that belongs to the chain itself is left out, while a point of the
        // chain may still be transformed.
        if (!wanted || (inChain && !pointLike)) {
            ++leftOut;
            continue;
        }
        // Replaying needs an object that ordinary transformations accept; other wanted objects
        // fall back to a custom image even when the chain could be replayed.
        if (steps > 0 && transformable(obj)) {
            for (int k = 1; k <= steps; ++k) applying.building.push_back({obj, k});
        } else {
            applying.building.push_back({obj, 0});
        }
    }
    // An alert is shown only when nothing at all can be built, with one message for a single
    // object left out and another for several. When some objects can be built, the rest are
    // skipped silently.
    if (applying.building.empty()) {
        if (leftOut > 0) alertError(leftOut == 1 ? 426 : 427, 0);
        return;
    }
    // The results are sized in advance because makeApplied writes them by index.
    applying.made.assign(applying.building.size(), nullptr);
    // Named after the images, which are the selection now.
    makeGObjsWithUndo(static_cast<int>(applying.building.size()), true, false, makeApplied, unmakeGObj, &applying,
                      kDeriveNoun);
}

void rebuildCustomTransformItems(int count) {
    MenuBarHost* host = commandsState().menus.host;
    const int entry = getCommandEntry(kItemsRow);
    if (host == nullptr || entry < 0) return;
    const CommandEntry* place = commandEntryAt(entry);
    if (place == nullptr) return;
    if (built.menu == place->placement.menu) {
        // Each removal moves the next item up into the same place, so three items at position 7
        // are removed by removing position 7 three times.
        for (int i = 0; i < built.count; ++i) host->removeItem(built.menu, built.position);
    }
    built = {place->placement.menu, place->placement.position, 0, built.enabled};
    if (count <= 0) return;
    int at = built.position;
    // The separator is needed only when something stands above the items; at the top of a menu it
    // would divide nothing.
    if (at > 0) {
        host->insertItem(built.menu, at++, MenuItem{});
        // The count rises with every insertion, so the next removal takes out exactly these items
        // and none of their neighbours.
        ++built.count;
    }
    const Sketch* sketch = currentSketch();
    for (int i = 0; i < count; ++i) {
        const CustomTransform* t = customTransformAt(sketch, i);
        if (t == nullptr) break;
        MenuItem item;
        item.kind = MenuItemKind::Command;
        // The item's id encodes the index in the sketch's list, so the items must be rebuilt
        // whenever that order changes.
        item.id = kFirstCustomTransformId + i;
        item.text = customTransformItemText(i, t->name);
        item.enabled = built.enabled;
        host->insertItem(built.menu, at++, item);
        ++built.count;
    }
}

void clearCustomTransformItems() {
    MenuBarHost* host = commandsState().menus.host;
    if (host != nullptr && built.menu != 0) {
        for (int i = 0; i < built.count; ++i) host->removeItem(built.menu, built.position);
    }
    // This also resets the enabled state, so later items start disabled until they are enabled
    // again.
    built = BuiltItems{};
}

void enableCustomTransformItems(bool enabled) {
    // The state is remembered even when there is no host or no item yet, so that the next rebuild
    // applies it.
    built.enabled = enabled;
    MenuBarHost* host = commandsState().menus.host;
    if (host == nullptr || built.count == 0) return;
    for (int i = 0; i < built.count; ++i) host->setItemState(built.menu, static_cast<std::uint16_t>(built.position + i), enabled, false);
}

}  // namespace trellion
