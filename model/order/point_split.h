// Splitting a point shared by several groups of children into one point per
// group (undo sub-record type 5), and detaching a constructed point from its
// definition (type 6, with an optional type 2 of loci it takes along).
#pragma once

#include <cstddef>
#include <vector>

namespace trellion {

struct GObj;

// The group number of each distinct child of the point, in child order, and
// the number of groups. Children that bind coordinate-system objects
// together share a group; every other child is a group of its own.
struct SplitGroups {
    std::vector<GObj*> children;
    std::vector<int> group;
    int count = 0;
};
SplitGroups groupChildrenForSplit(GObj* point);

// Result codes: 0, 100 out of memory, 114 when the children form one group
// (the alert is shown).
int splitPoint(GObj* point);
// Handler of type 5.
int undoMovePoint(int direction, std::byte* payload, std::size_t length);

// Makes the point free where it is, 10 units right and below. 0 or 100.
int detachFromDefinition(GObj* point);
// Handler of type 6.
int undoReconstruct(std::byte* payload, std::size_t length, int direction);

// Releasing a dropped record: the new points of an undone split, the
// definition lists of an applied detach.
void freeSplitPoints(const std::byte* payload, std::size_t length);
void freeReconstructLists(const std::byte* payload, std::size_t length);

// The loci and custom-transformed objects among the point's children whose
// driver is not the point, with all their descendants, each once.
std::vector<GObj*> collectDriverDependants(GObj* point);

}  // namespace trellion
