/*
 * Reads markup into a tree under the application's default style, and rebuilds existing trees by
 * writing them out and parsing the result. In both cases a failure frees what was half built and
 * leaves the caller's tree alone.
 */
#include "mathtext/markup/calc_markup.h"

#include <string>

#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

MfsNode* applyDefaultTextStyle(MfsNode* node) {
    const MathTextState& state = mathTextState();
    MfsTextStyle style = state.applicationTextStyle;
    // Cleared before the test for emptiness, so a default style with nothing but a script level
    // adds no style node.
    style.scriptLevel = 0;
    if (textStyleIsEmpty(style)) {
        return node;
    }
    if (style.font == 1 && state.currentFontId != nullptr) {
        style.font = state.currentFontId();
    }
    MfsNode* styleNode = newMfsNode(kMfsStyle, nullptr, 0);
    if (styleNode == nullptr) {
        return nullptr;
    }
    setMfsStyleValues(styleNode, style);
    wrapMfsNode(node, styleNode);
    return styleNode;
}

int parseCalcMarkup(MfsParseOptions* options, MfsNode** tree, MfsNode* parent, const void* text,
                    std::size_t length) {
    *tree = nullptr;
    MfsNode* parsed = nullptr;
    const int result = parseMfsMarkup(options, &parsed, text, length);
    if (result > kMfsParseTolerated) {
        return result;
    }
    MfsNode* wrapped = applyDefaultTextStyle(parsed);
    if (wrapped == nullptr) {
        // No style node took the parsed tree over, so it has to be freed here.
        freeMfsTree(parsed);
        return kMfsParseNoMemory;
    }
    if (parent != nullptr) {
        adoptMfsChild(parent, wrapped);
    }
    *tree = wrapped;
    return result;
}

namespace {
// Covers the node, its following siblings and everything below them.
void stripFontAndSize(MfsNode* node) {
    for (; node != nullptr; node = node->nextSibling) {
        if (node->kind == kMfsStyle) {
            MfsTextStyle& style = mfsTail<MfsStyleTail>(node)->style;
            style.font = 0;
            style.size = 0;
        }
        stripFontAndSize(node->firstChild);
    }
}
}  // namespace

MfsNode* reparseMfs(bool linesAsRows, bool stripFontSize, MfsNode* tree) {
    if (tree == nullptr) {
        return nullptr;
    }
    MfsNode* source = tree;
    if (stripFontSize) {
        // Stripping works on a copy, because the given tree must survive if a later step fails.
        source = copyMfsTree(tree);
        if (source == nullptr) {
            return nullptr;
        }
        stripFontAndSize(source);
    }
    MfsWriteOptions options;
    options.flags = linesAsRows ? kMfsWriteLinesAsRows : 0;
    // The first call only counts and the second fills the string, so both need the same options.
    std::u16string markup(writeMfsMarkup(source, nullptr, &options), u'\0');
    writeMfsMarkup(source, markup.data(), &options);
    if (source != tree) {
        freeMfsTree(source);
    }
    MfsNode* parsed = nullptr;
    if (parseMfsMarkup(nullptr, &parsed, markup) > kMfsParseTolerated) {
        return nullptr;
    }
    // Freed only now that the new tree exists.
    freeMfsTree(tree);
    return parsed;
}

}  // namespace trellion
