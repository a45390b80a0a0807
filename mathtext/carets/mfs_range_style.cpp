// The range operations that walk without changing the structure: the
// highlight, units, the common style, styling and alignment.
#include <algorithm>
#include <vector>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// Reads or restyles a range of a formula tree by sending a visitor over it, with the visitor's
// mode choosing what the walk does and its callback collecting results through the data pointer.
// Finding units and script bases first flattens the tree into a list with one entry per caret
// step, so that a position is an index into it. Styling is the exception to pure reading: it
// splits runs at both ends, collects the covered leaves, and wraps them after the walk is over.
struct Step {
    MfsNode* node;
    int kind;
    char16_t unit;  // the text unit of a unit step
};

// Entry i describes the step from position i to i + 1, and both callers index the list on that
// basis.
std::vector<Step> collectSteps(MfsNode* tree, const DrawContext& context) {
    std::vector<Step> steps;
    MfsRangeVisitor visitor;
    visitor.state.context = context;
    visitor.mode = kMfsRangeSteps;
    visitor.start = 0;
    visitor.end = mfsCaretCount(tree);
    visitor.data = &steps;
    visitor.callback = [](MfsRangeVisitor* v, MfsNode* node, int kind) {
        char16_t unit = 0;
        if (kind == kMfsUnitStep) {
            std::int32_t length = 0;
            const char16_t* text = getMfsText(node, &length);
            // The visitor's position is in tree coordinates, so the run's start is subtracted to
            // get the index in its text. Outside the text the unit is 0.
            const std::int32_t index = v->position - mfsNodeCaretStart(node);
            unit = index >= 0 && index < length ? text[index] : 0;
        }
        static_cast<std::vector<Step>*>(v->data)->push_back({node, kind, unit});
        return 0;
    };
    walkMfsRange(tree, &visitor);
    return steps;
}

bool isWordStep(const Step& step) {
    return step.kind == kMfsUnitStep && step.unit != u' ';
}

}  // namespace

// Gives the range to select around a position. In "ab cd", position 1 gives 0 to 2, the space at 2
// gives 2 to 3, and the end position 5 is treated as 4 and gives 3 to 5. On a slot step of a
// structured node the whole node is taken, but on a line break just the one step.
void mfsUnitAt(MfsNode* tree, const DrawContext& context, std::int32_t position,
               std::int32_t* start, std::int32_t* end) {
    const std::vector<Step> steps = collectSteps(tree, context);
    const auto count = static_cast<std::int32_t>(steps.size());
    if (count == 0) {
        *start = 0;
        *end = 0;
        return;
    }
    const std::int32_t at = std::clamp(position, 0, count - 1);
    const Step& step = steps[static_cast<std::size_t>(at)];
    *start = at;
    *end = at + 1;
    if (step.kind == kMfsSlotStep && step.node->kind != kMfsLines) {
        *start = mfsNodeCaretStart(step.node);
        *end = *start + step.node->caretStops;
    } else if (isWordStep(step)) {
        // Grows in both directions until a space, a step of another kind, or the end of the list.
        // A word can therefore run across neighbouring text nodes.
        while (*start > 0 && isWordStep(steps[static_cast<std::size_t>(*start - 1)])) {
            --*start;
        }
        while (*end < count && isWordStep(steps[static_cast<std::size_t>(*end)])) {
            ++*end;
        }
    }
}

// Returns where the base of a script typed at this position would begin, judged by the step just
// before it. After "ab" at position 2 the answer is 1, so "b" is the base. A result equal to the
// position means there is no base, as after a space or at the start.
std::int32_t mfsScriptBaseStart(MfsNode* tree, const DrawContext& context, std::int32_t position) {
    const std::vector<Step> steps = collectSteps(tree, context);
    if (position <= 0 || position > static_cast<std::int32_t>(steps.size())) {
        return position;
    }
    const Step& before = steps[static_cast<std::size_t>(position - 1)];
    if (before.kind == kMfsUnitStep) {
        return before.unit == u' ' || before.unit == 0 ? position : position - 1;
    }
    if (before.kind == kMfsItemStep) {
        return position - 1;
    }
    // The step out of a structured node: the whole node is the base.
    if (before.node->kind != kMfsLines) {
        const std::int32_t start = mfsNodeCaretStart(before.node);
        // Only a step that ends exactly at the node's end leaves the node. Any other slot step
        // leads into or between slots, where nothing before the caret can serve as base.
        if (start + before.node->caretStops == position) {
            return start;
        }
    }
    return position;
}

void drawMfsSelection(const DrawContext& context, MfsNode* tree, std::int32_t start,
                      std::int32_t end, bool) {
    if (tree == nullptr || start >= end || drawPortServices() == nullptr) {
        return;
    }
    // The highlight needs current measurements, so a tree that is not in the measured state is
    // laid out before the walk.
    if (tree->dirty != kMfsMeasured) {
        layoutMfsTree(context, tree);
    }
    MfsMeasuringScope scope(context);
    MfsRangeVisitor visitor;
    visitor.state.context = context;
    visitor.mode = kMfsRangeHighlight;
    visitor.start = start;
    visitor.end = end;
    walkMfsRange(tree, &visitor);
}

void getMfsRangeStyle(MfsTextStyle* out, MfsNode* tree, const DrawContext& context,
                      std::int32_t start, std::int32_t end) {
    *out = MfsTextStyle{};
    if (tree == nullptr || start >= end) {
        return;
    }
    // Called for its effect on the stored counts, which the walk depends on; the result is not
    // needed.
    mfsCaretCount(tree);
    MfsRangeVisitor visitor;
    visitor.state.context = context;
    visitor.mode = kMfsRangeCollectStyle;
    visitor.start = start;
    visitor.end = end;
    // The accumulator starts from a marker value. If it still equals that marker after the walk,
    // no styled leaf was met and the default style is returned instead of the marker.
    fillTextStyle(&visitor.accumulator, kRangeStyleUnvisited);
    MfsTextStyle unvisited;
    fillTextStyle(&unvisited, kRangeStyleUnvisited);
    walkMfsRange(tree, &visitor);
    if (visitor.accumulator == unvisited) {
        return;
    }
    *out = visitor.accumulator;
    // One zero channel clears all three, so the caller gets either a full colour or none.
    if (out->red == 0 || out->green == 0 || out->blue == 0) {
        out->red = 0;
        out->green = 0;
        out->blue = 0;
    }
}

// Adds a style to the range. An empty tree or range counts as success, with nothing changed.
int styleMfsRange(MfsNode** tree, const DrawContext& context, std::int32_t start, std::int32_t end,
                  const MfsTextStyle& style) {
    if (*tree == nullptr || start >= end) {
        return 1;
    }
    MfsNode* found = nullptr;
    // Splitting at both ends leaves each run wholly inside or wholly outside the range. Splitting
    // adds no caret positions, so `end` is still valid after the first call. The nodes found are
    // not used.
    mfsNodeAtCaret(tree, start, &found);
    mfsNodeAtCaret(tree, end, &found);
    struct Covered {
        MfsNode* leaf;
        MfsTextStyle style;
    };
    // The leaves are collected first and wrapped afterwards, so the walk never runs over a tree
    // that is changing under it. Each entry keeps the style in force at its leaf.
    std::vector<Covered> covered;
    MfsRangeVisitor visitor;
    visitor.state.context = context;
    visitor.mode = kMfsRangeApplyStyle;
    visitor.start = start;
    visitor.end = end;
    visitor.data = &covered;
    visitor.callback = [](MfsRangeVisitor* v, MfsNode* node, int) {
        static_cast<std::vector<Covered>*>(v->data)->push_back({node, v->state.context.style});
        return 0;
    };
    walkMfsRange(*tree, &visitor);
    int result = 1;
    for (const Covered& leaf : covered) {
        MfsTextStyle added = style;
        // The script level comes from a leaf's place in the tree, so the applied style does not
        // carry one.
        added.scriptLevel = 0;
        // The style is reduced against what the leaf already has, and a leaf for which this
        // returns true gets no style node.
        if (reduceTextStyle(leaf.style, &added)) {
            continue;
        }
        MfsNode* styleNode = newMfsNode(kMfsStyle, nullptr, 0);
        if (styleNode == nullptr) {
            result = 0;
            break;
        }
        mfsTail<MfsStyleTail>(styleNode)->style = added;
        // A leaf that is itself the root has no parent to be replaced in, so the style node
        // becomes the new root.
        if (leaf.leaf->parent == nullptr) {
            adoptMfsChild(styleNode, leaf.leaf);
            *tree = styleNode;
        } else {
            wrapMfsNode(leaf.leaf, styleNode);
        }
        markMfsStale(styleNode);
    }
    markMfsStale(*tree);
    *tree = normalizeMfsTree(*tree, &context.style);
    layoutMfsTree(context, *tree);
    return result;
}

// Sets the alignment on the lines nodes that the walk visits in the range and returns how many
// there were, so 0 tells the caller that nothing was aligned. A null tree also gives 0.
int setMfsRangeAlignment(int alignment, MfsNode* tree, const DrawContext& context,
                         std::int32_t start, std::int32_t end) {
    if (tree == nullptr) {
        return 0;
    }
    mfsCaretCount(tree);
    struct Count {
        int alignment;
        int lines;
    } count{alignment, 0};
    MfsRangeVisitor visitor;
    visitor.state.context = context;
    visitor.mode = kMfsRangeEachNode;
    visitor.start = start;
    visitor.end = end;
    visitor.data = &count;
    visitor.callback = [](MfsRangeVisitor* v, MfsNode* node, int) {
        if (node->kind == kMfsLines) {
            auto* c = static_cast<Count*>(v->data);
            setMfsLinesAlignment(node, c->alignment);
            ++c->lines;
        }
        return 0;
    };
    walkMfsRange(tree, &visitor);
    return count.lines;
}

}  // namespace trellion
