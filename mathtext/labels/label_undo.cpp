#include "mathtext/labels/label_undo.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/memory/list_arena.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

LabelState stateOf(GObj* obj) {
    return {obj, std::u16string(labelText(obj->label)), obj->label.originLevel};
}

LabelStates* statesOf(const std::byte* payload, std::size_t length) {
    LabelStates* states = nullptr;
    if (length >= sizeof states) {
        std::memcpy(&states, payload, sizeof states);
    }
    return states;
}

// Texts built from the labels of the objects they show.
bool isCoordinateText(const GObj* obj) {
    if (obj->kind != kind::Text) {
        return false;
    }
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr && record->compute == ComputeFamily::Coordinates;
}

std::u16string markupOf(const MfsNode* tree) {
    if (tree == nullptr) {
        return {};
    }
    std::u16string text(writeMfsMarkup(tree, nullptr, nullptr), u'\0');
    writeMfsMarkup(tree, text.data(), nullptr);
    return text;
}

// The label as the state holds it, stored without refreshing anything.
void storeLabelState(const LabelState& state) {
    GObj* obj = state.obj;
    obj->label.originLevel = state.originLevel;
    if (labelText(obj->label) == state.text) {
        return;
    }
    const bool shown = obj->label.showLabel != 0;
    if (shown) {
        invalidateLabelRect(obj);
    }
    freeMfsTree(obj->label.tree);
    obj->label.tree = nullptr;
    obj->labelBox.width = kStaleLabelWidth;
    storeLabelText(&obj->label, state.text, false);
    if (shown) {
        updateLabelPosition(obj);
        invalidateLabelRect(obj);
    }
}

// Puts a copy of the kept tree in the text, its slots pointing into the
// copy as they pointed into the kept tree. Slots that cannot be put back
// are cleared, and the next compute of the text while it is defined builds
// it again, as after an open.
void putBackTextTree(const TextTreeState& state) {
    GObj* obj = state.obj;
    TextData& data = textData(obj);
    if (markupOf(data.tree) == markupOf(state.tree)) {
        return;
    }
    MfsNode* copy = state.tree != nullptr ? copyMfsTree(state.tree) : nullptr;
    if (state.tree != nullptr && copy == nullptr) {
        return;  // out of memory: the text keeps what it shows
    }
    invalidateGObj(obj);
    freeMfsTree(data.tree);
    data.tree = copy;
    putBackValuePlaces(obj, state.places, copy);
    relayoutTextObject(obj);
    invalidateGObj(obj);
}

bool readsAs(const GObj* obj, const LabelState& state) {
    return obj->label.originLevel == state.originLevel && labelText(obj->label) == state.text;
}

// A kept tree shows the names its text's objects had then; one of them
// named otherwise since (showing a label names it, and records no step)
// leaves the text as it is.
bool showsTheNamesItKept(const TextTreeState& text) {
    for (const LabelState& state : text.shown) {
        if (!readsAs(state.obj, state)) {
            return false;
        }
    }
    return true;
}

}  // namespace

TextTreeState::TextTreeState(GObj* owner, MfsNode* copy, std::vector<ValuePlaceWord> valuePlaces)
    : obj(owner), tree(copy), places(std::move(valuePlaces)) {
    for (GObj* parent : listPointers<GObj>(owner->parents)) {
        shown.push_back(stateOf(parent));
    }
}

TextTreeState::~TextTreeState() {
    freeMfsTree(tree);
}

TextTreeState::TextTreeState(TextTreeState&& other) noexcept
    : obj(other.obj),
      tree(std::exchange(other.tree, nullptr)),
      places(std::move(other.places)),
      shown(std::move(other.shown)) {}

TextTreeState& TextTreeState::operator=(TextTreeState&& other) noexcept {
    if (this != &other) {
        freeMfsTree(tree);
        obj = other.obj;
        tree = std::exchange(other.tree, nullptr);
        places = std::move(other.places);
        shown = std::move(other.shown);
    }
    return *this;
}

LabelStates takeLabelStates(const Sketch* sketch) {
    LabelStates states;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        states.labels.push_back(stateOf(obj));
        if (isCoordinateText(obj)) {
            const MfsNode* tree = textData(obj).tree;
            MfsNode* copy = tree != nullptr ? copyMfsTree(tree) : nullptr;
            if (tree == nullptr || copy != nullptr) {  // out of memory: not kept
                states.texts.emplace_back(obj, copy, valuePlacesOf(obj, tree, copy));
            }
        }
    }
    states.counters = sketch->labelCounters;
    return states;
}

void keepLabelAsItReads(LabelStates& states, const GObj* obj) {
    for (LabelState& state : states.labels) {
        if (state.obj == obj) {
            state = stateOf(state.obj);
        }
    }
}

bool labelChangesSince(LabelStates& before, const Sketch* sketch, LabelStates& was,
                       LabelStates& now) {
    std::unordered_map<const GObj*, std::size_t> found;
    found.reserve(before.labels.size());
    for (std::size_t i = 0; i < before.labels.size(); ++i) {
        found.emplace(before.labels[i].obj, i);
    }
    std::unordered_map<const GObj*, std::size_t> foundText;
    for (std::size_t i = 0; i < before.texts.size(); ++i) {
        foundText.emplace(before.texts[i].obj, i);
    }
    was.labels.clear();
    now.labels.clear();
    was.texts.clear();
    now.texts.clear();
    bool changed = false;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        const auto at = found.find(obj);
        if (at == found.end()) {
            // Made by the step: a redo that puts it back may derive its label
            // again from parents not yet renamed.
            now.labels.push_back(stateOf(obj));
            continue;
        }
        const LabelState& old = before.labels[at->second];
        if (old.originLevel != obj->label.originLevel || old.text != labelText(obj->label)) {
            was.labels.push_back(old);
            now.labels.push_back(stateOf(obj));
            changed = true;
        }
        const auto text = foundText.find(obj);
        if (text != foundText.end() && isCoordinateText(obj)) {
            TextTreeState& kept = before.texts[text->second];
            const MfsNode* tree = textData(obj).tree;
            MfsNode* copy = nullptr;
            if (markupOf(kept.tree) != markupOf(tree) &&
                (tree == nullptr || (copy = copyMfsTree(tree)) != nullptr)) {
                now.texts.emplace_back(obj, copy, valuePlacesOf(obj, tree, copy));
                was.texts.push_back(std::move(kept));
                changed = true;
            }
        }
    }
    was.counters = before.counters;
    now.counters = sketch->labelCounters;
    for (std::size_t i = 0; i < was.counters.size() && !changed; ++i) {
        const LabelCounter& a = was.counters[i];
        const LabelCounter& b = now.counters[i];
        changed = a.position != b.position || a.round != b.round || a.numbered != b.numbered;
    }
    return changed;
}

void putBackLabelStates(const LabelStates& states) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // Texts that show a label are refreshed as it changes, and a refresh may
    // name an object that has no name yet: whatever the restore names is
    // put back as it was, so that the page is the one the step found.
    const LabelStates found = takeLabelStates(sketch);
    std::unordered_map<const GObj*, const LabelState*> expected;
    if (states.other != nullptr) {
        for (const LabelState& state : states.other->labels) {
            expected[state.obj] = &state;
        }
    }
    // Judged before any label changes: putting one back makes the labels
    // derived from it again.
    std::unordered_map<const GObj*, const LabelState*> wanted;
    std::unordered_set<const GObj*> changedSince;
    // A replay judged them as it began: its other parts name objects too (a
    // redone split derives labels again from the counters of before it).
    const std::unordered_set<const GObj*> changedBeforeReplay(states.changedBeforeReplay.begin(),
                                                              states.changedBeforeReplay.end());
    for (const LabelState& state : states.labels) {
        const auto other = expected.find(state.obj);
        const bool changed = states.judged
                                 ? changedBeforeReplay.count(state.obj) != 0
                                 : other != expected.end() && !readsAs(state.obj, *other->second);
        if (changed) {
            changedSince.insert(state.obj);
        } else {
            wanted[state.obj] = &state;
        }
    }
    for (const LabelState& state : states.labels) {
        if (changedSince.count(state.obj) == 0) {
            state.obj->label.originLevel = state.originLevel;
            setObjectLabel(state.text, state.obj, true);
        }
    }
    for (const LabelState& state : found.labels) {
        const auto at = wanted.find(state.obj);
        storeLabelState(at != wanted.end() ? *at->second : state);
    }
    // A text takes the tree the step kept, unless it shows a label changed
    // since; any other keeps the tree it had before the restore, which a
    // refresh on the way may have built from labels since put back.
    std::unordered_map<const GObj*, const TextTreeState*> kept;
    for (const TextTreeState& text : states.texts) {
        kept[text.obj] = &text;
    }
    for (const TextTreeState& text : found.texts) {
        const auto at = kept.find(text.obj);
        bool showsChanged = false;
        for (GObj* parent : listPointers<GObj>(text.obj->parents)) {
            showsChanged = showsChanged || changedSince.count(parent) != 0;
        }
        const bool takesKept =
            at != kept.end() && !showsChanged && showsTheNamesItKept(*at->second);
        putBackTextTree(takesKept ? *at->second : text);
    }
    // A text the step puts back on the page (a redo) was away when a label
    // it shows changed since: it shows that label as it reads now. What the
    // rebuild names on the way is put back as above.
    bool refreshed = false;
    for (const LabelState& state : states.labels) {
        if (changedSince.count(state.obj) != 0) {
            refreshTextsShowing(state.obj);
            refreshed = true;
        }
    }
    if (refreshed) {
        for (const LabelState& state : found.labels) {
            const auto at = wanted.find(state.obj);
            storeLabelState(at != wanted.end() ? *at->second : state);
        }
    }
    // Last: a dependent label made again on the way may have drawn from them.
    sketch->labelCounters = states.counters;
}

void takeBackLabelChanges(LabelStates& before, const Sketch* sketch) {
    LabelStates was;
    LabelStates now;
    if (sketch == nullptr || currentSketch() != sketch ||
        !labelChangesSince(before, sketch, was, now)) {
        return;
    }
    was.other = &now;
    putBackLabelStates(was);
}

void applyLabelStatesSubrecord(std::byte* payload, std::size_t length) {
    if (LabelStates* states = statesOf(payload, length)) {
        putBackLabelStates(*states);
        states->judged = false;
        states->changedBeforeReplay.clear();
    }
}

void noteLabelStatesSubrecord(std::byte* payload, std::size_t length) {
    const LabelStates* left = statesOf(payload, length);
    if (left == nullptr || left->other == nullptr) {
        return;
    }
    // The other side is put back at the replay's end.
    LabelStates* putBack = left->other;
    putBack->changedBeforeReplay.clear();
    std::unordered_set<const GObj*> leftObjects;
    for (const LabelState& state : left->labels) {
        leftObjects.insert(state.obj);
        if (!readsAs(state.obj, state)) {
            putBack->changedBeforeReplay.push_back(state.obj);
        }
    }
    // An object the step made has no label on the side left (a redo puts it
    // back): its Undo took it away reading as the step left it, so reading
    // otherwise now it was named since without a step, and keeps that name.
    for (const LabelState& state : putBack->labels) {
        if (leftObjects.count(state.obj) == 0 && !readsAs(state.obj, state)) {
            putBack->changedBeforeReplay.push_back(state.obj);
        }
    }
    putBack->judged = true;
}

void freeLabelStatesSubrecord(std::byte* payload, std::size_t length) {
    delete statesOf(payload, length);
}

}  // namespace trellion
