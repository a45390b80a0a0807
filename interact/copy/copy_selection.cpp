/*
 * Turns the current sketch's selection into the byte stream of a temporary tool sketch, plus the
 * bounds of what was selected. The selection is first widened by dependents; classify then sorts
 * objects into assumed and built ones, and buildRecords puts them in order. setToolArrays fills
 * the tool from those records, writeToolStream saves it, and the tool is freed. These stages share
 * the page's live selection, so widening must come before the selection is read, and undoing it
 * must wait until the records are built.
 */
#include "interact/copy/copy_selection.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/tool_arrays.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Reached marks a descendant of a classified object that is not itself copied; it matters because
// it may lie between two copied objects. An object can move from Reached or Given to Step, but
// never back.
enum class Role : std::uint8_t { Reached, Given, Step };

using CopyRecord = ToolArrayRecord;

// Returns a snapshot in chain order, so callers can select or deselect objects while looping over
// it. The chain ends at null or at kUnlinked.
std::vector<GObj*> selectedObjects(const Sketch& sketch) {
    std::vector<GObj*> selected;
    for (GObj* obj = sketch.firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    return selected;
}

// Dependents that must travel with the selection join it: on Cut every
// child, on Copy only children that do not exist (and theirs). The ones
// that joined are returned.
std::vector<GObj*> growByDescendants(bool cut) {
    std::vector<GObj*> joined;
    std::deque<GObj*> queue;
    for (GObj* obj : selectedObjects(*currentSketch())) {
        queue.push_back(obj);
    }
    while (!queue.empty()) {
        GObj* obj = queue.front();
        queue.pop_front();
        for (GObj* child : listPointers<GObj>(obj->children)) {
            // Selecting the child before queueing it keeps a child with two selected parents from
            // joining twice. On Copy the walk stops at an unselected child that is defined.
            if (!isSelectedGObj(*child) && (cut || child->defined == 0)) {
                selectGObj(child);
                joined.push_back(child);
                queue.push_back(child);
            }
        }
    }
    return joined;
}

// A parent with any role counts, Reached included, since that already ties the object to something
// selected.
bool hasMarkedParent(GObj* obj, const std::unordered_map<const GObj*, Role>& roles) {
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (roles.contains(parent)) {
            return true;
        }
    }
    return false;
}

// Which objects the copy assumes (givens) and which it builds (steps).
std::unordered_map<const GObj*, Role> classify(const std::vector<GObj*>& selected) {
    // Works through a queue until no role changes. Example: point A and the midpoint M of segment
    // AB are selected. A stays Given and AB becomes Reached; M has a marked parent, so it turns
    // into a Step. That raises AB to Step, which brings in B as a Given. The result is givens A
    // and B, steps AB and M. With M selected alone, no parent is marked and M stays a Given.
    std::unordered_map<const GObj*, Role> roles;
    std::deque<GObj*> queue;
    for (GObj* obj : selected) {
        roles[obj] = Role::Given;
        queue.push_back(obj);
    }
    while (!queue.empty()) {
        GObj* obj = queue.front();
        queue.pop_front();
        for (GObj* child : listPointers<GObj>(obj->children)) {
            const auto found = roles.find(child);
            if (found == roles.end()) {
                roles[child] = Role::Reached;
                queue.push_back(child);
            } else if (found->second == Role::Given) {
                found->second = Role::Step;
                // Queued again so that its parents get looked at in its new role; the same holds
                // wherever a role changes to Step.
                queue.push_back(child);
            }
        }
        Role& role = roles[obj];
        if (role == Role::Given) {
            const bool freeLike = obj->constraint == constraint::Free || obj->kind == kind::Point ||
                                  obj->kind == kind::Picture;
            // Points and pictures may stand as givens even when they were constructed, which is
            // where the climb through the parents ends. Anything else that is not free has to be
            // built, so a segment selected alone becomes a Step and its end points become givens.
            if (!freeLike || (obj->parents != 0 && hasMarkedParent(obj, roles))) {
                role = Role::Step;
                queue.push_back(obj);
            }
        } else if (role == Role::Step) {
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                const auto found = roles.find(parent);
                if (found == roles.end()) {
                    roles[parent] = Role::Given;
                    queue.push_back(parent);
                } else if (found->second == Role::Reached) {
                    found->second = Role::Step;
                    queue.push_back(parent);
                }
            }
        }
    }
    // A coordinate system is its axes' grid: axes copied bring it along,
    // though a marquee over the whole figure never selects it.
    for (auto& [obj, role] : roles) {
        // Runs after the queue is empty, which is enough: the axes must all be Steps already, so
        // promoting the system calls for no further parents. A system without parents is skipped
        // because it would pass the axis test with nothing checked.
        if (role != Role::Reached || obj->kind != kind::CoordSys || obj->parents == 0) {
            continue;
        }
        bool axesCopied = true;
        for (GObj* axis : listPointers<GObj>(obj->parents)) {
            const auto found = roles.find(axis);
            axesCopied = axesCopied && found != roles.end() && found->second == Role::Step;
        }
        if (axesCopied) {
            role = Role::Step;
        }
    }
    return roles;
}

// Givens first (unselected ones in construction order, then the selected
// ones in selection order), then the steps in construction order.
std::vector<CopyRecord> buildRecords(const Sketch& sketch, const std::vector<GObj*>& selected,
                                     const std::unordered_map<const GObj*, Role>& roles,
                                     int* givenCount) {
    std::vector<CopyRecord> records;
    const auto roleOf = [&roles](const GObj* obj) {
        const auto found = roles.find(obj);
        return found == roles.end() ? Role::Reached : found->second;
    };
    const auto givenRecord = [](GObj* obj) {
        // A point is recorded with genus::Point whatever its own genus, because as a given it no
        // longer depends on how it was built.
        return CopyRecord{obj, obj->kind == kind::Point ? genus::Point : obj->genus, obj->hidden};
    };
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        // Selected givens are left to the next loop; without this test they would be recorded
        // twice. In the example of A and M, the records come out as B, A, AB, M with a given count
        // of 2.
        if (roles.contains(obj) && roleOf(obj) == Role::Given && !isSelectedGObj(*obj)) {
            records.push_back(givenRecord(obj));
        }
    }
    for (GObj* obj : selected) {
        if (roleOf(obj) == Role::Given) {
            records.push_back(givenRecord(obj));
        }
    }
    *givenCount = static_cast<int>(records.size());
    // A step keeps its own look, selected or not: a mirror, a coordinate
    // system's grid or a segment between two points the copy carries shows
    // in the paste as it showed where it was copied, and what was hidden
    // stays hidden.
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        if (roles.contains(obj) && roleOf(obj) == Role::Step) {
            records.push_back({obj, obj->genus, obj->hidden});
        }
    }
    return records;
}

int writeToolStream(Sketch* tool, std::vector<std::uint8_t>* out) {
    StreamRef ref = 0;
    if (newMemoryStream(0, &ref, 0) != 0) {
        return kResultOutOfMemory;
    }
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = kToolEntry;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
    const VqdErrTag code = writeSketch(ref, tool, false, false, info);
    // Only error codes stop here; any other nonzero code counts as success and the function
    // returns 0.
    if (isErrorCode(code)) {
        freeStream(ref);
        return code;
    }
    std::uint32_t length = 0;
    void* block = streamTakeContents(ref, &length);
    freeStream(ref);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    // The block taken from the stream outlives it and belongs to this function, so it is copied
    // out and then freed. `out` is untouched on the failure paths.
    out->assign(bytes, bytes + length);
    freeWithReserve(block);
    return 0;
}

// Covers shown objects of the selection only, not givens or steps that classify added. A label can
// widen the result: an object spanning 10 to 50 with a label from 40 to 70 gives 10 to 70. With
// nothing shown the result is kEmptyRect16.
Rect16 selectionBounds(const std::vector<GObj*>& selected) {
    Rect16 bounds = kEmptyRect16;
    for (GObj* obj : selected) {
        if (obj->hidden == kShown) {
            unionGObjBounds(obj, bounds);
            Rect16 label{};
            if (gobjLabelRect(obj, &label)) {
                bounds.left = std::min(bounds.left, label.left);
                bounds.top = std::min(bounds.top, label.top);
                bounds.right = std::max(bounds.right, label.right);
                bounds.bottom = std::max(bounds.bottom, label.bottom);
            }
        }
    }
    return bounds;
}

// Link-to-page buttons name their page by its index in the copy, as a
// stored document does: a paste turns the index into the page's id there.
void storePageLinksAsIndices(Sketch* page) {
    DocumentRecord* document = page->document;
    const auto remap = documentFileServices().remapPageLinkButtons;
    if (document == nullptr || remap == nullptr) {
        return;
    }
    // The index is the page's zero-based place in the document, so the third page is 2. A page not
    // in the list leaves the buttons alone.
    const auto found = std::find(document->pages.begin(), document->pages.end(), page);
    if (found != document->pages.end()) {
        remap(document, static_cast<int>(found - document->pages.begin()), 1);
    }
}

}  // namespace

int copySelectionAsScript(bool cut, SelectionScript* out) {
    Sketch* page = currentSketch();
    if (page == nullptr || page->firstSelected == nullptr || page->firstSelected == kUnlinked) {
        return 200;
    }
    storePageLinksAsIndices(page);
    // Must precede the next line, so that the joined dependents are classified and measured along
    // with the rest.
    const std::vector<GObj*> joined = growByDescendants(cut);
    const std::vector<GObj*> selected = selectedObjects(*page);
    int givenCount = 0;
    const std::vector<CopyRecord> records =
        buildRecords(*page, selected, classify(selected), &givenCount);
    int code = records.empty() ? 200 : 0;
    Sketch* tool = code == 0 ? newSketch(page->document) : nullptr;
    if (code == 0 && tool == nullptr) {
        code = kResultOutOfMemory;
    }
    if (code == 0) {
        code = setToolArrays(page, tool, records, givenCount, ToolArraysMode::Copy);
        // Makes the page current again whatever the call before left current, as the code that
        // follows works on the page's objects.
        setCurrentSketch(page);
    }
    if (code == 0) {
        code = writeToolStream(tool, &out->stream);
        setCurrentSketch(page);
        out->bounds = selectionBounds(selected);
    }
    if (tool != nullptr) {
        // The tool was created with the page's document; the link is cut first so that freeSketch
        // gets a sketch belonging to no document.
        tool->document = nullptr;
        freeSketch(tool);
        setCurrentSketch(page);
    }
    // Runs after a failure as well, so a copy gives back the selection it found. After a cut the
    // joined dependents stay selected.
    if (!cut) {
        for (GObj* obj : joined) {
            deselectGObj(obj);
        }
    }
    return code;
}

}  // namespace trellion
