/*
 * Parses markup into a tree and puts the application's text style around it, giving the caller one
 * node that may also be hung under a parent.
 */
#include "mathtext/calc_markup.h"

#include "mathtext/mathtext_state.h"
#include "mathtext/mfs_tree.h"
#include "mathtext/text_style.h"

namespace trellion {

MfsNode* applyDefaultTextStyle(MfsNode* node) {
    const MathTextState& state = mathTextState();
    MfsTextStyle style = state.applicationTextStyle;
    style.scriptLevel = 0;
    if (textStyleIsEmpty(style)) {
        return node;
    }
    // Font 1 is swapped for whatever currentFontId reports; without that hook the 1 stays in the
    // style.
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
    // An empty style gives back the parsed node itself, so null means that no node came out;
    // parsed is still unwrapped then and has to be freed here.
    MfsNode* wrapped = applyDefaultTextStyle(parsed);
    if (wrapped == nullptr) {
        freeMfsTree(parsed);
        return kMfsParseNoMemory;
    }
    if (parent != nullptr) {
        adoptMfsChild(parent, wrapped);
    }
    *tree = wrapped;
    return result;
}

}  // namespace trellion
