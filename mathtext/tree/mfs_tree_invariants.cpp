/*
 * Walks a tree looking for wrong kinds, links and slot counts, then writes it as markup, parses
 * that text and writes the result again to compare. The round trip runs only when the walk finds
 * nothing, so the writer gets a tree whose parent links and slot counts agree. Both stages answer
 * with text, and the first fault met ends the check.
 */
#include "mathtext/tree/mfs_tree_invariants.h"

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

std::string kindName(const MfsNode* node) {
    return "kind " + std::to_string(node->kind);
}

std::u16string markupOf(const MfsNode* tree) {
    // The call without a buffer only counts the characters; the second fills a string of exactly
    // that size.
    const std::size_t count = writeMfsMarkup(tree, nullptr, nullptr);
    std::u16string out(count, u'\0');
    if (writeMfsMarkup(tree, out.data(), nullptr) != count) {
        out.clear();
    }
    return out;
}

std::string structureFault(const MfsNode* node, bool inSlot, int depth) {
    if (node->kind < 0 || node->kind >= kMfsKindCount || node->kind == kMfsPlaceholder ||
        node->kind == kMfsForeign) {
        return "a node of " + kindName(node) + " in the tree";
    }
    // The root counts as depth 1, so a tree of exactly the limit passes. Testing before the
    // children are visited also bounds the recursion.
    if (depth > kMfsMarkupDepthLimit) {
        return "nodes nested deeper than markup can carry";
    }
    if (inSlot && node->kind == kMfsLines) {
        return "lines inside a fixed slot";
    }
    const int slots = mfsSlotCount(node->kind);
    int count = 0;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        ++count;
        if (child->parent != node) {
            return "a child of " + kindName(node) + " that names another parent";
        }
        // Once an ancestor has fixed slots the flag stays set all the way down, so lines are
        // refused at any depth below it, not just as a direct child.
        std::string fault = structureFault(child, inSlot || slots > 0, depth + 1);
        if (!fault.empty()) {
            return fault;
        }
    }
    if (slots > 0 && count != slots) {
        return kindName(node) + " holding " + std::to_string(count) + " children in " +
               std::to_string(slots) + " slots";
    }
    const bool leaf = node->kind == kMfsText || node->kind == kMfsEmpty ||
                      node->kind == kMfsSymbol || node->kind == kMfsChoice;
    if (leaf && count != 0) {
        return kindName(node) + " with children";
    }
    return {};
}

}  // namespace

std::string findMfsTreeFault(const MfsNode* tree) {
    if (tree == nullptr) {
        return "no tree";
    }
    std::string fault = structureFault(tree, false, 1);
    if (!fault.empty()) {
        return fault;
    }
    const std::u16string written = markupOf(tree);
    MfsParseOptions options;
    options.flags = kMfsKeepStoredWrapWidth;
    MfsNode* again = nullptr;
    const int result = parseMfsMarkup(&options, &again, written.data(), written.size());
    if (result > kMfsParseTolerated) {
        return "its markup is refused by the reader (" + std::to_string(result) + ")";
    }
    // Compares texts, not nodes: a difference that markup does not express goes unnoticed here.
    const bool same = markupOf(again) == written;
    freeMfsTree(again);
    return same ? std::string() : "its markup reads back changed";
}

}  // namespace trellion
