// Small helpers of the formatted-text tests: markup in and out, exact-length
// buffers and a readable picture of the dirty and stale marks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_tree.h"
#include "support/engine_fixture.h"

namespace trellion::testing {

struct MfsTreeDeleter {
    void operator()(MfsNode* node) const { freeMfsTree(node); }
};
using MfsTreePtr = std::unique_ptr<MfsNode, MfsTreeDeleter>;

// Parses UTF-16 markup from a heap copy of exactly its length.
inline int parseExact(std::u16string_view markup, MfsNode** tree,
                      MfsParseOptions* options = nullptr) {
    std::vector<char16_t> exact(markup.begin(), markup.end());
    return parseMfsMarkup(options, tree, exact.data(), exact.size());
}

// The same for 8-bit markup.
inline int parseExact8(std::string_view markup, MfsNode** tree, MfsParseOptions* options) {
    std::vector<char> exact(markup.begin(), markup.end());
    return parseMfsMarkup(options, tree, exact.data(), exact.size());
}

inline MfsTreePtr parseOrNull(std::u16string_view markup, MfsParseOptions* options = nullptr) {
    MfsNode* tree = nullptr;
    parseExact(markup, &tree, options);
    return MfsTreePtr(tree);
}

inline std::u16string writeMarkup(const MfsNode* tree, MfsWriteOptions* options = nullptr) {
    const std::size_t count = writeMfsMarkup(tree, nullptr, options);
    std::u16string out(count, u'\0');
    EXPECT_EQ(writeMfsMarkup(tree, out.data(), options), count);
    return out;
}

inline std::string writeMarkup8(const MfsNode* tree, MfsWriteOptions* options) {
    const std::size_t count = writeMfsMarkup(tree, nullptr, options);
    std::string out(count, '\0');
    EXPECT_EQ(writeMfsMarkup(tree, out.data(), options), count);
    return out;
}

inline std::u16string widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string narrow(std::u16string_view ascii) {
    std::string out;
    for (const char16_t unit : ascii) {
        out += static_cast<char>(unit);
    }
    return out;
}

// Every node measured and normalised.
inline void clearMarks(MfsNode* node) {
    node->dirty = kMfsMeasured;
    node->stale = 0;
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        clearMarks(child);
    }
}

// Pre-order: the kind's tag, the dirty state, "*" when stale, the children in
// brackets. "H0[T1*S2]" is a clean row over a dirty stale text and a style
// node with something dirty below.
std::string marksOf(const MfsNode* node);

// The child at each index in turn, from the root.
MfsNode* nodeAt(MfsNode* root, std::initializer_list<int> path);

}  // namespace trellion::testing
