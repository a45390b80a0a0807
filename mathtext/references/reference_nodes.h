// Live references in a caption: choice nodes whose shown alternative is a
// part of another object (its label, value, name ...). A node's value packs
// the target's position in the caption's parent list plus one (low 16 bits,
// 0 for a dead reference, which keeps its last text) and the part (high 16
// bits). Beside the tree the caption keeps one part record per node, four
// list slots each, with the target's compute stamp when the node was last
// filled, so a node is refilled only after its target recomputed.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

constexpr std::int32_t referenceValue(int position, std::int32_t part) {
    return (position + 1) | (part << 16);
}
// -1 for a dead reference.
constexpr int referencePosition(std::int32_t value) {
    return (value & 0xFFFF) - 1;
}
constexpr std::int32_t referencePart(std::int32_t value) {
    return (value >> 16) & 0xFFFF;
}

inline constexpr int kReferencePartWords = 4;

struct ReferencePart {
    std::int32_t position;  // in the parent list, plus one
    std::int32_t part;
    MfsNode* node;
    std::int32_t stamp;  // the target's compute count when the node was filled
};

int referencePartCount(ListRef parts);
ReferencePart referencePartAt(ListRef parts, int index);
void setReferencePart(ListRef parts, int index, const ReferencePart& record);

// Every choice node of the tree in document order, without entering them.
void forEachRefNode(MfsNode* tree, void (*visit)(MfsNode* node, void* data), void* data);

enum CollectRefMode : int {
    kFreeRefTexts = 1,     // every node loses its alternatives
    kAppendRefParts = 2,   // a record (stamp 0) per node whose target is a parent
    kStoreRefNodes = 3,    // each node into the next record, in order
};
// Answers the count of nodes visited (mode 2: records appended; -1 when
// memory runs out).
int collectRefNodes(ListRef parents, ListRef* parts, int mode, MfsNode* tree);
// The part-record words the tree's references need.
int countRefWords(MfsNode* tree);
// Fills the records (as many as the list holds) from the tree's nodes, in
// order, each to be filled afresh (stamp 0; dead nodes get position 0).
void storeReferenceRecords(ListRef parts, MfsNode* tree);

// Makes the target's part text (with its options) the node's shown
// alternative; without force a node that shows something keeps it. False
// when memory runs out (the node keeps what it had).
bool refreshRefNode(const GObj* target, std::int32_t part, bool force, MfsNode* node);

// Each live reference of the tree whose target (in the old parents) is still
// in a sketch is refilled and renumbered into *newParents (found or
// appended); every other one becomes dead. False when memory runs out: every
// reference is dead then and *newParents empty.
bool rebuildReferences(ListRef oldParents, MfsNode* tree, ListRef* newParents);

// At the end of an edit: the parents rebuilt from the tree (the old list is
// freed) and a fresh part-record list. False when memory runs out: every
// reference is dead and both lists are empty.
// Pasted text: its references made plain text (the copy came from another
// sketch, whose objects this one lacks), or bound to the edit's references,
// whose positions the copy's nodes hold; a node whose target is gone or
// cannot be shown becomes plain text.
void detachPastedReferences(MfsNode* tree);
void rebindPastedReferences(MfsNode* tree, ListRef references);
bool finishCaptionReferences(ListRef* parents, MfsNode* tree, ListRef* parts);

// What a caption's references live in; the text kind supplies it.
struct ReferenceHost {
    GObj* caption = nullptr;
    MfsNode* tree = nullptr;
    ListRef* parts = nullptr;
    std::int32_t* refreshing = nullptr;
    std::int32_t* pending = nullptr;
    ListRef* highlighted = nullptr;  // indices of the references shown pressed
};
// The host of a caption with references; false for other objects.
using ReferenceHostOf = bool (*)(GObj* obj, ReferenceHost* host);
void setReferenceHostOf(ReferenceHostOf hostOf);
bool referenceHostOf(GObj* obj, ReferenceHost* host);

// Refills the references whose targets recomputed (records that were
// cleared are made again from the tree; a target that left the sketch keeps
// its last text), runs the caption's text
// category refresh when something changed; a target that is a caption in
// the middle of its own refresh stops the walk and leaves the caption
// pending; a part that cannot be shown makes the caption undefined. Answers
// whether something was refilled.
bool refreshCaptionReferences(const ReferenceHost& host);
// The same for a caption object, through its host.
bool rebuildCompositeText(GObj* caption);

}  // namespace trellion
