// A computed text's slots point at nodes of its tree (the choice of forms,
// the runs its values are written into). A copy of the tree put back in
// the text needs its slots pointing at the copy's nodes, found by their
// position in the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;
struct MfsNode;

struct ValuePlaceWord {
    ListItem word = 0;       // kept as it is when `node` is negative
    std::int32_t node = -1;  // position of the node in the tree, choices' alternatives included
};

// The text's slots, which point into `from` (its tree), as positions in
// `tree`, a copy of it.
std::vector<ValuePlaceWord> valuePlacesOf(const GObj* text, const MfsNode* from,
                                          const MfsNode* tree);
// Points the text's slots at the nodes of `tree` (a copy of the tree the
// places were read against); false when they do not fit, and the slots are
// then cleared.
bool putBackValuePlaces(GObj* text, const std::vector<ValuePlaceWord>& places, MfsNode* tree);

}  // namespace trellion
