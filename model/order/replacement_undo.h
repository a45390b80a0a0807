// Replacing objects by others in their children (the cascade of a merge) and
// reversing the orientation of points on a path, with the handlers of their
// undo sub-records: replacements (type 3, with the saved parent lists of
// type 25 on undo) and orientation flips (type 29).
//
// An old object that a replacement took out of the sketch keeps its child
// list: it names the children that moved to the replacement, which undo
// moves back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;

struct ReplacementEntry {
    GObj* old;
    GObj* replacement;     // null: the old object is only taken out
    std::int32_t hidden;   // the replacement's hidden state before
};

// One entry in one direction (1 undo, 0 redo): the children move, the old
// object leaves (redo) or comes back (undo), and the children follow their
// new parents in the chain. The stamps must give the chain order (gaps
// allowed).
void applyReplacementEntry(int direction, const ReplacementEntry& entry);

// Handler of type 3: entries forwards on redo, backwards on undo, then on
// undo the type 25 pairs give their objects the saved parent items back;
// finally what the entries affect is recomputed and their objects selected.
int undoRestoreGObjs(int direction, const std::byte* entries, std::size_t length,
                     const std::byte* parentPairs, std::size_t pairsLength);

// Handler of type 29 (the same both ways): intersections 1 and 2 swap
// constraints, a point on a path takes 1 - t; objects in the sketch are
// recomputed with their dependents.
void undoSwapIntersections(std::size_t length, const std::byte* objects);
void flipOrientation(GObj* obj);
// The points whose orientation follows a reversed path, the path's
// orientation children first; each is flipped as it is entered.
void collectOrientationFlips(GObj* path, std::vector<GObj*>& flips);

// Releasing a dropped record: the old objects a type 3 sub-record took out
// of the sketch, and the saved lists of a type 25 one.
void freeGObjsOfRecord(const std::byte* entries, std::size_t length);
void freeParentLists(const std::byte* pairs, std::size_t length);

// Points the child's first parent slot that holds `from` at `to`; whether
// one did. The child lists are the caller's.
bool repointSlot(GObj* child, GObj* from, GObj* to);

// The genus a polygon takes from its distinct vertices.
void refreshPolygonGenus(GObj* obj);

// Recomputes the objects and everything that depends on them, once each.
void recomputeObjectsAndDependents(const std::vector<GObj*>& objects);

}  // namespace trellion
