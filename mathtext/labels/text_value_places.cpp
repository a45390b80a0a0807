/*
 * Carries a computed text's slots from one tree to a copy of it by turning node addresses into
 * positions and back. valuePlacesOf lists both trees in the same fixed order and records where
 * each slot's node stands; putBackValuePlaces lists the copy again and writes the addresses found
 * at those positions. The two calls therefore depend on the same listing order, and on the text
 * having the same number of slots both times.
 */
#include "mathtext/labels/text_value_places.h"

#include <unordered_map>

#include "mathtext/captions/text_object.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

namespace {

// Every node of the tree in one order, a choice's alternatives after the
// choice and before its children: a copy lists its nodes in the same order.
void listTreeNodes(const MfsNode* node, std::vector<const MfsNode*>& nodes) {
    nodes.push_back(node);
    if (node->kind == kMfsChoice) {
        const MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
        for (std::int32_t i = 0; i < tail->count; ++i) {
            if (tail->alternatives[i].tree != nullptr) {
                listTreeNodes(tail->alternatives[i].tree, nodes);
            }
        }
    }
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        listTreeNodes(child, nodes);
    }
}

std::vector<const MfsNode*> treeNodes(const MfsNode* tree) {
    std::vector<const MfsNode*> nodes;
    if (tree != nullptr) {
        listTreeNodes(tree, nodes);
    }
    return nodes;
}

}  // namespace

std::vector<ValuePlaceWord> valuePlacesOf(const GObj* text, const MfsNode* from,
                                          const MfsNode* tree) {
    const std::vector<const MfsNode*> fromNodes = treeNodes(from);
    const std::vector<const MfsNode*> copyNodes = treeNodes(tree);
    std::unordered_map<ListItem, std::int32_t> position;
    // Trees of different size cannot be matched by position. The map then stays empty, no slot is
    // found in it, and the result is empty.
    if (fromNodes.size() == copyNodes.size()) {
        for (std::size_t i = 0; i < fromNodes.size(); ++i) {
            position.emplace(reinterpret_cast<ListItem>(fromNodes[i]),
                             static_cast<std::int32_t>(i));
        }
    }
    int count = 0;
    const ListItem* items = listItems(textData(text).referenceParts, &count);
    std::vector<ValuePlaceWord> places;
    bool pointsIntoTree = false;
    for (int i = 0; i < count; ++i) {
        const auto at = position.find(items[i]);
        pointsIntoTree = pointsIntoTree || at != position.end();
        // A slot holding the third listed node becomes {0, 2}. A slot holding anything else keeps
        // its raw word with node -1.
        places.push_back(at != position.end() ? ValuePlaceWord{0, at->second}
                                              : ValuePlaceWord{items[i], -1});
    }
    if (!pointsIntoTree) {
        places.clear();  // not built from this tree: the slots are cleared when it is put back
    }
    return places;
}

bool putBackValuePlaces(GObj* text, const std::vector<ValuePlaceWord>& places, MfsNode* tree) {
    const std::vector<const MfsNode*> nodes = treeNodes(tree);
    int count = 0;
    ListItem* items = listItems(textData(text).referenceParts, &count);
    // The fit is settled before the first write, so a mismatch never leaves some slots on the new
    // tree and others on the old. The node count is cast to signed so that -1, a plain word,
    // passes the comparison instead of wrapping to a huge value.
    bool fits = static_cast<std::size_t>(count) == places.size();
    for (std::size_t i = 0; i < places.size() && fits; ++i) {
        fits = places[i].node < static_cast<std::int32_t>(nodes.size());
    }
    if (!fits) {
        resetCaptionRefs(text);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const ValuePlaceWord& place = places[static_cast<std::size_t>(i)];
        items[i] = place.node >= 0
                       ? reinterpret_cast<ListItem>(nodes[static_cast<std::size_t>(place.node)])
                       : place.word;
    }
    return true;
}

}  // namespace trellion
