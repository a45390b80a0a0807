/*
 * Steps objects through a nine-row cycle of opacity, highlight and hold time, and puts them back
 * afterwards. A new group goes to the head of its sketch's list, so the next links lead from newer
 * groups to older ones, and both overlap checks rely on that order. A heartbeat step starts a new
 * entry or applies the next row once its deadline has passed; freeing the group restores the
 * entries still pulsing. The hidden state is saved when an entry starts to pulse, the highlight
 * already when the group is made.
 */
#include "actions/fades/fade_group.h"

#include <array>
#include <cmath>
#include <new>

#include "core/memory/memory_reserve.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "mathtext/labels/object_labels.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Fade in (a to d), the peak (e), fade out (f to h), and a pause unseen (i).
constexpr std::array<PulseRow, kPulseRowCount> kPulseRows{{
    {0.25f, 0.05f, false},
    {0.5f, 0.05f, false},
    {0.75f, 0.05f, false},
    {1.0f, 0.1f, false},
    {1.0f, 0.25f, true},
    {0.75f, 0.05f, false},
    {0.5f, 0.05f, false},
    {0.25f, 0.05f, false},
    {0.0f, 0.2f, false},
}};
constexpr int kFadeInRow = 0;
constexpr int kFadeOutRow = 5;
constexpr int kUnseenRow = 8;
// Labels the program gave (not those of a parent's own naming) may show.
constexpr std::int32_t kLeastShownLabelLevel = 3;

void setDrawFlag(GObj* obj, std::uint8_t flag, bool on) {
    const std::uint8_t flags = gobjDrawFlags(obj);
    setGObjDrawFlags(obj, on ? (flags | flag) : (flags & ~flag));
}

// A label already on screen gives false here, so endPulsing later hides just the labels that the
// pulse itself turned on.
bool labelShowsForPulse(GObj* obj) {
    const auto separate = kindClass(obj->kind).hasSeparateLabel;
    return separate != nullptr && separate(obj) &&
           obj->label.originLevel >= kLeastShownLabelLevel && !isObjectLabelShown(obj);
}

void startPulsing(FadeEntry& entry) {
    GObj* obj = entry.object;
    // Saved before applyRow first touches the object; a later save would record a pulse step as
    // the object's own state.
    entry.savedHidden = obj->hidden;
    entry.labelShownByPulse = labelShowsForPulse(obj);
    if (entry.labelShownByPulse) {
        showObjectLabel(obj, true, nullptr, false);
    }
    if (obj->hidden != kShown) {
        // A hidden button stays unseen a moment before it fades in.
        entry.row = obj->kind == kind::Button ? kUnseenRow : kFadeInRow;
    } else {
        // A visible object starts at 0.75 opacity on the way down, so it fades from full view
        // instead of jumping to 0.25.
        entry.row = kFadeOutRow;
    }
    // Zero lets pulseStep apply the first row in the same call that started the entry.
    entry.nextRowDue = 0;
    setDrawFlag(obj, kDrawFading, true);
    entry.state = kFadePulsing;
}

void endPulsing(FadeEntry& entry) {
    GObj* obj = entry.object;
    if (obj->hidden != entry.savedHidden) {
        setGObjHidden(obj, entry.savedHidden, false);
    }
    if (entry.labelShownByPulse) {
        showObjectLabel(obj, false, nullptr, false);
    }
    setDrawFlag(obj, kDrawFading, false);
    setDrawFlag(obj, kDrawHighlighted, entry.savedHighlight);
    invalidateGObj(obj);
    entry.state = kFadeFinished;
}

// The highlight an object had before any pulse: an older group on it
// already holds it; otherwise it is the object's own. Taken when the group is
// made, before a pressed reference highlights its target.
bool highlightBeforePulses(const FadeGroup* group, const GObj* obj) {
    // Groups on the same object hand the value on, so the newest unfinished holder already has the
    // original, even if a peak is highlighting the object right now.
    for (const FadeGroup* older = group; older != nullptr; older = older->next) {
        for (int i = 0; i < older->count; ++i) {
            if (older->entries[i].object == obj && older->entries[i].state != kFadeFinished) {
                return older->entries[i].savedHighlight;
            }
        }
    }
    return isDrawnHighlighted(obj);
}

bool olderGroupPulses(const FadeGroup* group, const GObj* obj) {
    // The search starts behind the group itself, so two entries for one object within a group do
    // not hold each other back; callers should pass distinct objects.
    for (const FadeGroup* older = group->next; older != nullptr; older = older->next) {
        for (int i = 0; i < older->count; ++i) {
            if (older->entries[i].object == obj && older->entries[i].state == kFadePulsing) {
                return true;
            }
        }
    }
    return false;
}

void applyRow(const FadeGroup& group, FadeEntry& entry) {
    GObj* obj = entry.object;
    const PulseRow& row = kPulseRows[static_cast<std::size_t>(entry.row)];
    // The table's 0.0 is exact, so the unseen row alone hides the object; the other rows show it,
    // even if it was hidden before the pulse.
    const std::int32_t hidden = row.opacity == 0 ? kHiddenAsFirstParent : kShown;
    if (obj->hidden != hidden) {
        setGObjHidden(obj, hidden, false);
    }
    if (group.count == 1) {
        setDrawFlag(obj, kDrawHighlighted, row.highlight);
    }
    setGObjFadeAlpha(obj, static_cast<std::uint8_t>(row.opacity * 255));
    invalidateGObj(obj);
    const auto holdMs = static_cast<std::int32_t>(std::lround(row.holdSeconds * 1000.0f));
    // A hold of 0.05 s sets a deadline 50 ms ahead, and the nine rows add up to 850 ms. One row is
    // applied per step, so a late heartbeat stretches the cycle rather than skipping rows.
    entry.nextRowDue = holdMs == 0 ? 0 : deadlineAfter(holdMs);
    entry.row = (entry.row + 1) % kPulseRowCount;
}

void pulseStep(const FadeGroup& group, FadeEntry& entry) {
    if (entry.state == kFadeNew) {
        // The entry stays new while an older group pulses the object. Once that group is freed and
        // has restored the object, startPulsing can save the true hidden state.
        if (olderGroupPulses(&group, entry.object)) {
            return;
        }
        startPulsing(entry);
    }
    if (entry.state != kFadePulsing) {
        return;
    }
    if (entry.nextRowDue != 0 && !deadlinePassed(entry.nextRowDue)) {
        return;
    }
    applyRow(group, entry);
}

int runSketchFadeGroups(Sketch* sketch) {
    return runFadeGroups(sketch->heartbeat.fadeGroups) ? 1 : 0;
}

}  // namespace

const PulseRow& pulseRow(int row) {
    // There is no range check: row must lie from 0 to 8.
    return kPulseRows[static_cast<std::size_t>(row)];
}

FadeGroup* newFadeGroup(std::span<GObj* const> objects, std::int32_t kind) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || objects.empty()) {
        return nullptr;
    }
    void* block = allocWithReserve(sizeof(FadeGroup), 0);
    void* entryBlock = allocWithReserve(sizeof(FadeEntry) * objects.size(), 0);
    if (block == nullptr || entryBlock == nullptr) {
        freeWithReserve(block);
        freeWithReserve(entryBlock);
        return nullptr;
    }
    auto* group = new (block) FadeGroup{};
    group->kind = kind;
    group->count = static_cast<std::int32_t>(objects.size());
    group->entries = static_cast<FadeEntry*>(entryBlock);
    group->owner = sketch;
    group->next = sketch->heartbeat.fadeGroups;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        FadeEntry* entry = new (&group->entries[i]) FadeEntry{};
        entry->object = objects[i];
        // The search begins at group->next because this group is not in the list yet.
        entry->savedHighlight = highlightBeforePulses(group->next, objects[i]);
    }
    sketch->heartbeat.fadeGroups = group;
    startSketchHeartbeat(sketch);
    return group;
}

bool runFadeGroups(FadeGroup* first) {
    bool active = false;
    for (FadeGroup* group = first; group != nullptr; group = group->next) {
        if (group->due == 0 || deadlinePassed(group->due)) {
            for (int i = 0; i < group->count; ++i) {
                pulseStep(*group, group->entries[i]);
            }
        }
        // New entries count as active, and so do those of groups not yet due, so the caller learns
        // that work remains while one is still waiting.
        for (int i = 0; i < group->count; ++i) {
            active = active || group->entries[i].state != kFadeFinished;
        }
    }
    return active;
}

void freeFadeGroup(FadeGroup* group) {
    if (group == nullptr) {
        return;
    }
    Sketch* sketch = group->owner;
    CurrentSketchScope scope(sketch);
    for (FadeGroup** link = &sketch->heartbeat.fadeGroups; *link != nullptr;
         link = &(*link)->next) {
        if (*link == group) {
            *link = group->next;
            break;
        }
    }
    for (int i = 0; i < group->count; ++i) {
        // Entries that have not started changed nothing on their object, so there is nothing to
        // restore.
        if (group->entries[i].state == kFadePulsing) {
            endPulsing(group->entries[i]);
        }
        group->entries[i].state = kFadeFinished;
    }
    freeWithReserve(group->entries);
    freeWithReserve(group);
}

void installFadeGroups() {
    modelServices().runFadeGroups = runSketchFadeGroups;
}

}  // namespace trellion
