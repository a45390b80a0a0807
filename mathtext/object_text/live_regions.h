// Live regions: pieces of a balloon or description that name an object and
// react to the pointer. Each is a choice node (value 1) whose one shown
// alternative is a style node around the piece; highlighting underlines it.
// The list of regions lives beside the tree; after the tree is copied or
// rebuilt the regions are bound to its choice nodes again, in order.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

enum LiveRegionType : std::int32_t {
    kRegionOtherObject = 1,
    kRegionDescribedObject = 2,
    kRegionHiddenTag = 3,
};

struct LiveRegion {
    LiveRegion* next;
    MfsNode* choice;
    MfsNode* custom;  // the region's custom inline node (a glyph button), or null
    // The highlight colour as a text style holds it: each component plus one.
    std::uint16_t colour[3];
    std::int32_t type;
    const GObj* object;
};

// Wraps the node in *slot (which then holds the choice node) and appends a
// region to the list. With findCustom the region remembers the first custom
// node inside. Null when memory runs out (the node stays as it was).
LiveRegion* addLiveRegion(LiveRegion** list, MfsNode** slot, bool findCustom, std::int32_t type,
                          const GObj* obj);
// Underlines the region's piece while highlighted and gives it its colour
// (the other region's when one is given); the custom node shows pressed.
void highlightRefNode(bool highlight, LiveRegion* region, const LiveRegion* other);
// Binds the regions, in order, to the tree's live choice nodes again; regions
// left without a node are freed.
void rebindLiveRegions(MfsNode* tree, LiveRegion** list);
// The region whose choice node is the node under the point, if listed.
LiveRegion* findRefNodeAt(Point16 origin, Point16 point, MfsNode* tree, LiveRegion* list);
void freeLiveRegions(LiveRegion** list);
// The first region of the type bound to the object, or null.
LiveRegion* findLiveRegion(LiveRegion* list, std::int32_t type, const GObj* obj);

// The deepest node whose box (at origin plus its offset) holds the point;
// null when a node's children all miss it. The tree must be laid out. A
// choice is a leaf unless `enterChoices` is set; then the search goes on in
// the alternative it shows.
MfsNode* mfsNodeAtPoint(MfsNode* node, Point16 origin, Point16 point, bool enterChoices = false);

// The small button of a "Hidden" tag: sized from the font's ascent.
MfsNode* newGlyphButtonNode();
void setGlyph(MfsNode* node, std::int32_t glyph);
void setGlyphState(MfsNode* node, std::int32_t state);

}  // namespace trellion
