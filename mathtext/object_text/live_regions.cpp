/*
 * Wraps pieces of a formatted-text tree in choice and style nodes so that they can be highlighted
 * and found under the pointer, and supplies the small glyph button that such a piece may hold. A
 * region record points into the tree without owning its nodes, so freeing the list leaves the tree
 * alone, and a copied tree needs a rebind before the records are used on it. Rebinding pairs
 * records with choice nodes purely by position, which makes the order of the list part of its
 * meaning. Hit testing reads the boxes that layout stored in the nodes.
 */
#include "mathtext/object_text/live_regions.h"

#include "core/memory/memory_reserve.h"
#include "core/styles/display_metrics.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

constexpr std::int32_t kLiveRegionValue = 1;
constexpr int kUnderlineField = 4;
constexpr std::int16_t kStyleOn = 2;
constexpr std::int16_t kStyleOff = 1;
constexpr std::uint16_t kNewRegionColour[3] = {1, 1, 256};  // blue, each plus one
// Client words of the glyph button.
constexpr int kGlyphStateWord = 0;
constexpr int kGlyphNumberWord = 1;
constexpr int kGlyphMarginMetric = 4;

MfsNode* styleOf(const LiveRegion* region) {
    std::int32_t index = 0;
    return region->choice != nullptr ? getMfsChoice(region->choice, &index) : nullptr;
}

// Depth first, starting with the node itself. The search follows firstChild links only, so a
// custom node that sits in an alternative of a nested choice is not found.
MfsNode* firstCustomNode(MfsNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind == kMfsCustom) {
        return node;
    }
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        if (MfsNode* found = firstCustomNode(child)) {
            return found;
        }
    }
    return nullptr;
}

// Region choices nest inside one another (a name inside a hidden tag), so
// the walk also enters each region's shown piece.
void forEachRegionChoice(MfsNode* node, void (*visit)(MfsNode*, void*), void* data) {
    // Visits an outer choice before the ones inside it, and siblings from left to right;
    // rebindLiveRegions hands out regions in this order. Choices with another value are entered
    // but not reported, and alternatives that are not shown are skipped.
    for (; node != nullptr; node = node->nextSibling) {
        if (node->kind == kMfsChoice) {
            if (node->value == kLiveRegionValue) {
                visit(node, data);
            }
            std::int32_t index = 0;
            forEachRegionChoice(getMfsChoice(node, &index), visit, data);
            continue;
        }
        forEachRegionChoice(node->firstChild, visit, data);
    }
}

// The button scales with the selected font. An odd ascent is rounded up to an even one: 11 becomes
// 12, giving 9 for the three-quarter part and 3 for the quarter. Without draw services the ascent
// stays 0 and only the margin adds any size.
int measureGlyphButton(MfsNode* node, DrawContext* context) {
    int ascent = 0;
    int descent = 0;
    if (DrawPortServices* services = drawPortServices()) {
        services->selectedFontMetrics(*context, &ascent, &descent);
    }
    ascent += ascent % 2;
    const int margin = displayMetrics().buttonSizes[kGlyphMarginMetric];
    return setMfsBox(node, ascent + margin, 0, 3 * ascent / 4, ascent / 4, 1, 3 * ascent / 4);
}

void drawGlyphButton(MfsNode* node, MfsDrawState* state) {
    DrawPortServices* services = drawPortServices();
    if (services == nullptr) {
        return;
    }
    const MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    const int margin = displayMetrics().buttonSizes[kGlyphMarginMetric];
    const int x = state->context.originX;
    const int y = state->context.originY;
    // The origin is on the baseline, so the top is y minus the ascent. The margin is split between
    // opposite sides with the odd pixel on the right and bottom: a margin of 5 takes 2 off the
    // left and 3 off the right.
    Rect16 box{static_cast<std::int16_t>(x + margin / 2),
               static_cast<std::int16_t>(y - node->ascent + margin / 2),
               static_cast<std::int16_t>(x + node->width - (margin - margin / 2)),
               static_cast<std::int16_t>(y + node->descent - (margin - margin / 2))};
    services->drawCheckBoxGlyph(static_cast<int>(tail->client[kGlyphNumberWord]) == 1 ? 0 : 1,
                                state->context.port, box,
                                static_cast<int>(tail->client[kGlyphStateWord]));
}

}  // namespace

// Builds choice → style → node in place of the node alone. Each allocation is tried only if the
// one before it succeeded, so a null style stands for any of the three failing, and the cleanup
// may be handed nulls.
LiveRegion* addLiveRegion(LiveRegion** list, MfsNode** slot, bool findCustom, std::int32_t type,
                          const GObj* obj) {
    MfsNode* node = *slot;
    if (node == nullptr) {
        return nullptr;
    }
    auto* region = static_cast<LiveRegion*>(allocWithReserve(sizeof(LiveRegion), kAllocNoReserve));
    MfsNode* choice =
        region != nullptr ? newMfsNode(kMfsChoice, nullptr, kLiveRegionValue) : nullptr;
    MfsNode* style = choice != nullptr ? newMfsNode(kMfsStyle, nullptr, 0) : nullptr;
    if (style == nullptr) {
        freeMfsTree(choice);
        freeWithReserve(region);
        return nullptr;
    }
    // Everything that can fail comes before the node is moved.
    if (addMfsAlternative(choice, style) == 0) {
        // The style was not taken in by the choice, so it has to be freed separately here.
        freeMfsTree(style);
        freeMfsTree(choice);
        freeWithReserve(region);
        return nullptr;
    }
    // The choice takes the node's place while the node's links still describe it; only then does
    // the style adopt the node. A node without a parent is a root, and the caller gets the new
    // root through *slot.
    if (MfsNode* parent = node->parent) {
        replaceMfsChild(node, choice, parent);
        markMfsDirty(choice);
        markMfsStale(choice);
    }
    adoptMfsChild(style, node);
    setMfsChoice(choice, 1);
    *region = LiveRegion{nullptr,
                         choice,
                         findCustom ? firstCustomNode(node) : nullptr,
                         {kNewRegionColour[0], kNewRegionColour[1], kNewRegionColour[2]},
                         type,
                         obj};
    // Appending keeps the list in the order of the calls. rebindLiveRegions relies on that order
    // matching its walk, so regions should be added as the walk meets them, an outer one before
    // those inside it.
    LiveRegion** end = list;
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = region;
    *slot = choice;
    return region;
}

// The other region's colour is copied even when highlighting is being turned off, and it stays in
// this region for later calls. Turning off writes 0 to the colour fields but kStyleOff to the
// underline field.
void highlightRefNode(bool highlight, LiveRegion* region, const LiveRegion* other) {
    if (other != nullptr) {
        for (int i = 0; i < 3; ++i) {
            region->colour[i] = other->colour[i];
        }
    }
    if (MfsNode* style = styleOf(region)) {
        setMfsStyleField(style, kUnderlineField, highlight ? kStyleOn : kStyleOff);
        for (int i = 0; i < 3; ++i) {
            setMfsStyleField(style, kFirstColourField + i,
                             highlight ? static_cast<std::int16_t>(region->colour[i]) : 0);
        }
        markMfsDirty(region->choice);
    }
    if (region->custom != nullptr) {
        setGlyphState(region->custom, highlight ? 2 : 0);
    }
}

// With regions A, B, C and a tree with two live choices, A and B are bound to them and C is freed.
// Choices beyond the last region are left without one. The binding keeps the address of a link,
// not a region, so that the list can be cut at that point.
void rebindLiveRegions(MfsNode* tree, LiveRegion** list) {
    struct Binding {
        LiveRegion** at;
    } binding{list};
    forEachRegionChoice(
        tree,
        [](MfsNode* choice, void* data) {
            auto* bind = static_cast<Binding*>(data);
            LiveRegion* region = *bind->at;
            if (region == nullptr) {
                return;
            }
            // The old custom pointer may belong to the earlier tree, so it serves only as a sign
            // that the region had such a node; the node itself is looked up again in the new
            // piece.
            const bool hadCustom = region->custom != nullptr;
            region->choice = choice;
            std::int32_t index = 0;
            region->custom = hadCustom ? firstCustomNode(getMfsChoice(choice, &index)) : nullptr;
            bind->at = &region->next;
        },
        &binding);
    // Regions past the last choice node have nothing to stand for.
    LiveRegion* rest = *binding.at;
    *binding.at = nullptr;
    freeLiveRegions(&rest);
}

// Regions are matched by the address of their choice node, so the list must be bound to this very
// tree.
LiveRegion* findRefNodeAt(Point16 origin, Point16 point, MfsNode* tree, LiveRegion* list) {
    MfsNode* node = mfsNodeAtPoint(tree, origin, point);
    // The point may be over a piece inside a region: the nearest region holds it.
    for (MfsNode* at = node; at != nullptr; at = at->parent) {
        for (LiveRegion* region = list; region != nullptr; region = region->next) {
            if (region->choice == at) {
                return region;
            }
        }
    }
    return nullptr;
}

void freeLiveRegions(LiveRegion** list) {
    LiveRegion* region = *list;
    while (region != nullptr) {
        LiveRegion* next = region->next;
        freeWithReserve(region);
        region = next;
    }
    *list = nullptr;
}

LiveRegion* findLiveRegion(LiveRegion* list, std::int32_t type, const GObj* obj) {
    for (LiveRegion* region = list; region != nullptr; region = region->next) {
        if (region->type == type && region->object == obj) {
            return region;
        }
    }
    return nullptr;
}

MfsNode* mfsNodeAtPoint(MfsNode* node, Point16 origin, Point16 point, bool enterChoices) {
    if (node == nullptr) {
        return nullptr;
    }
    const int x = origin.x;
    const int y = origin.y;
    // The left and top edges belong to the box, the right and bottom ones do not, so neighbours
    // that touch never both claim a point. With x 10 and width 5, the columns 10 to 14 hit and 15
    // misses.
    if (point.x < x || point.x >= x + node->width || point.y < y - node->ascent ||
        point.y >= y + node->descent) {
        return nullptr;
    }
    // A choice keeps its alternatives apart from its children: a leaf, unless
    // asked to enter the alternative it shows (laid out at its own origin).
    if (enterChoices && node->kind == kMfsChoice) {
        MfsNode* shown = getMfsChoice(node, nullptr);
        MfsNode* found = mfsNodeAtPoint(shown, origin, point, true);
        return found != nullptr ? found : node;
    }
    if (node->firstChild == nullptr) {
        return node;
    }
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        const Point16 childOrigin{static_cast<std::int16_t>(x + child->offsetX),
                                  static_cast<std::int16_t>(y + child->offsetY)};
        if (MfsNode* found = mfsNodeAtPoint(child, childOrigin, point, enterChoices)) {
            return found;
        }
    }
    return nullptr;
}

MfsNode* newGlyphButtonNode() {
    MfsNode* node = newMfsNode(kMfsCustom, nullptr, 0);
    if (node == nullptr) {
        return nullptr;
    }
    setCustomMfsMeasure(node, measureGlyphButton);
    setCustomMfsDraw(node, drawGlyphButton);
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    tail->client[kGlyphStateWord] = 0;
    tail->client[kGlyphNumberWord] = 1;
    return node;
}

void setGlyph(MfsNode* node, std::int32_t glyph) {
    mfsTail<MfsCustomTail>(node)->client[kGlyphNumberWord] = glyph;
    markMfsDirty(node);
}

void setGlyphState(MfsNode* node, std::int32_t state) {
    mfsTail<MfsCustomTail>(node)->client[kGlyphStateWord] = state;
    markMfsDirty(node);
}

}  // namespace trellion
