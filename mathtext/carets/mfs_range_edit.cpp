// The range operations that change a tree: splitting a run at a position,
// cutting a range out, inserting a node and breaking a line. Each works on
// the tree under a temporary row, so that the root itself may be replaced,
// and normalises afterwards (except the run split, which style application
// needs to survive until its own normalising).
#include <algorithm>
#include <string>
#include <vector>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// Edits a formula tree by caret position. A range cut walks down from a temporary holder row:
// cutInside picks a routine by node kind, the routine turns the range into a child's own
// coordinates and goes on through cutChild, and the detached pieces are gathered on the way back
// up. Insertion descends in a similar way to a leaf or an edge, and a line break splits the
// grouping nodes around the position. Offsets come from the caretStops stored in the nodes, so
// they must be counted before a walk and again between a cut and an insertion.
bool isGrouping(const MfsNode* node) {
    return node->kind == kMfsRow || node->kind == kMfsStyle;
}

// These kinds can be removed from around their content by cutting just one of their edges;
// cutBracketed treats other one-slot kinds that way just when they are empty.
bool isBracketPair(int kind) {
    return kind == kMfsParens || kind == kMfsBrackets || kind == kMfsBraces || kind == kMfsBars;
}

// A child with the caret positions it covers, counted from the start of its parent. Position r in
// the parent is r - first in the child, which is the conversion made at each step down.
struct Span {
    MfsNode* node;
    std::int32_t first;
    std::int32_t last;
};

// Takes the offsets as a snapshot before the caller changes anything. The cutting and splitting
// loops replace or detach children as they go, which would break a walk along nextSibling and
// shift positions measured later.
std::vector<Span> childSpans(MfsNode* node) {
    std::vector<Span> spans;
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        const std::int32_t first = mfsLocalCaretOffset(node, child);
        spans.push_back({child, first, first + child->caretStops});
    }
    return spans;
}

// Gives the root a parent, so that code replacing a node through node->parent also works at the
// top. A null root yields an empty holder, and a null result means the caller's tree was not
// touched.
MfsNode* holdTree(MfsNode* root) {
    MfsNode* holder = newMfsNode(kMfsRow, nullptr, 0);
    if (holder != nullptr && root != nullptr) {
        // Counted first because the holder copies the total. A row adds no positions of its own,
        // so a position in the tree is the same position in the holder.
        recountMfsCarets(root);
        adoptMfsChild(holder, root);
        holder->caretStops = root->caretStops;
    }
    return holder;
}

// The tree that stands in the holder's place after normalising.
MfsNode* releaseHolder(MfsNode* holder, const MfsTextStyle& style) {
    markMfsStale(holder);
    MfsNode* root = normalizeMfsTree(holder, &style);
    // The normalised root may still hang under a parent; it is detached so that the caller
    // receives a tree that stands alone.
    if (root != nullptr && root->parent != nullptr) {
        replaceMfsChild(root, nullptr, root->parent);
    }
    return root;
}

// The holder's child, unchanged otherwise.
MfsNode* unholdTree(MfsNode* holder) {
    MfsNode* root = holder->firstChild;
    if (root != nullptr) {
        // The detaching must come before the holder is freed, since freeing a node also frees what
        // hangs below it.
        replaceMfsChild(root, nullptr, holder);
        markMfsDirty(root);
    }
    freeMfsTree(holder);
    return root;
}

MfsNode* emptySlot() {
    return newMfsNode(kMfsEmpty, nullptr, 0);
}

// A row holding the node (or an empty slot for none).
MfsNode* rowOf(MfsNode* piece) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        // Without a row the bare piece is handed back, which may itself be null.
        return piece;
    }
    MfsNode* content = piece != nullptr ? piece : emptySlot();
    if (content != nullptr) {
        adoptMfsChild(row, content);
    }
    return row;
}

// Puts the new node in a row with the existing one, before or after it.
int putBeside(MfsNode* existing, MfsNode* node, bool before) {
    // Read before the join, which puts a row between the existing node and this parent.
    MfsNode* parent = existing->parent;
    if (joinIntoMfsRow(node, existing, before) == 0) {
        return 0;
    }
    if (parent != nullptr) {
        markMfsDirty(parent);
        markMfsStale(parent);
    }
    return 1;
}

// ---- splitting a run ------------------------------------------------------

void splitRunAt(MfsNode* node, std::int32_t r) {
    // Walks down to the run that has r strictly inside it and replaces that run by a row of two
    // runs. At an edge nothing is split, so no empty run arises. For example, "abc" with r = 2
    // becomes a row of "ab" and "c". The run needs a parent, which the holder provides.
    if (node->kind == kMfsText) {
        std::int32_t length = 0;
        const char16_t* text = getMfsText(node, &length);
        if (r <= 0 || r >= length) {
            return;
        }
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        MfsNode* left = newMfsText(nullptr, text, r);
        MfsNode* right = newMfsText(nullptr, text + r, length - r);
        // All three nodes are made before the tree is touched, so a failed allocation leaves the
        // run as it was.
        if (row == nullptr || left == nullptr || right == nullptr) {
            freeMfsTree(row);
            freeMfsTree(left);
            freeMfsTree(right);
            return;
        }
        adoptMfsChild(row, left);
        adoptMfsChild(row, right);
        // The old run is freed only now, because the text both halves were made from belongs to
        // it.
        replaceMfsChild(node, row, node->parent);
        freeMfsTree(node);
        markMfsStale(row);
        // Gives the new row its count at once, so that a walk right after the split finds correct
        // offsets.
        recountMfsCarets(row);
        return;
    }
    for (const Span& span : childSpans(node)) {
        // Strict comparisons skip a position between two children, where there is already a
        // boundary.
        if (span.first < r && r < span.last) {
            splitRunAt(span.node, r - span.first);
            return;
        }
    }
}

// ---- cutting --------------------------------------------------------------

MfsNode* cutInside(MfsNode* node, std::int32_t a, std::int32_t b);

// Moves the node out whole, leaving an empty slot in its place.
MfsNode* takeWhole(MfsNode* node) {
    // The slot is made first: if that fails, the node stays in the tree and null is returned. On
    // success the caller owns the detached node. The slot keeps the place open for a later
    // insertion and keeps the parent's number of children unchanged.
    MfsNode* slot = emptySlot();
    if (slot == nullptr) {
        return nullptr;
    }
    replaceMfsChild(node, slot, node->parent);
    return node;
}

// Accepts a range in the child's coordinates that may stick out on both sides and trims it to the
// child. Callers therefore only subtract an offset. An empty range gives null, a full one moves
// the node itself, and anything between is cut inside it. For a child of 3 stops, -2 to 2 becomes
// 0 to 2.
MfsNode* cutChild(MfsNode* child, std::int32_t a, std::int32_t b) {
    a = std::max(a, 0);
    b = std::min(b, child->caretStops);
    if (a >= b) {
        return nullptr;
    }
    if (a == 0 && b == child->caretStops) {
        return takeWhole(child);
    }
    return cutInside(child, a, b);
}

// Gathers the pieces of the children in order into a new row. The range stays in positions from
// before the cut, matching the offsets taken by childSpans, although children shrink or are
// replaced during the loop. The row is returned even if no piece was found.
MfsNode* cutGrouping(MfsNode* node, std::int32_t a, std::int32_t b) {
    MfsNode* removed = newMfsNode(kMfsRow, nullptr, 0);
    if (removed == nullptr) {
        return nullptr;
    }
    for (const Span& span : childSpans(node)) {
        if (a < span.last && b > span.first) {
            if (MfsNode* piece = cutChild(span.node, a - span.first, b - span.first)) {
                adoptMfsChild(removed, piece);
            }
        }
    }
    if (node->kind == kMfsStyle) {
        // The removed part gets its own copy of the style node, so it keeps its look outside this
        // tree while the original goes on styling what stays. If the copy fails, the plain row is
        // returned.
        MfsNode* style = copyMfsNodeOnly(node);
        if (style != nullptr) {
            adoptMfsChild(style, removed);
            return style;
        }
    }
    return removed;
}

MfsNode* cutText(MfsNode* node, std::int32_t a, std::int32_t b) {
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    // The number of caret stops need not match the text length here, so both ends are checked
    // against the text itself.
    if (text == nullptr || a >= length) {
        return nullptr;
    }
    b = std::min(b, length);
    MfsNode* removed = newMfsText(nullptr, text + a, b - a);
    if (removed == nullptr) {
        return nullptr;
    }
    // What stays is assembled in a separate string, because the source pointer refers to the
    // node's own text, which setMfsText replaces. Cutting 1 to 3 out of "abcd" removes "bc" and
    // leaves "ad".
    std::u16string rest(text, static_cast<std::size_t>(a));
    rest.append(text + b, static_cast<std::size_t>(length - b));
    setMfsText(node, rest.data(), static_cast<std::int32_t>(rest.size()));
    return removed;
}

MfsNode* nthChild(MfsNode* node, int index) {
    MfsNode* child = node->firstChild;
    for (int i = 0; i < index && child != nullptr; ++i) {
        child = child->nextSibling;
    }
    return child;
}

// A mark other than the two break kinds holds the character at which the line was broken. It is
// appended to the removed line as text, so that the character is not lost with the break. The
// piece is made a row first, since it has to take another child.
void appendBreakCharacter(MfsNode** piece, std::uint16_t mark) {
    if (mark == kMfsHardBreak || mark == kMfsSoftBreak) {
        return;
    }
    if ((*piece)->kind != kMfsRow) {
        *piece = rowOf(*piece);
    }
    const char16_t character = static_cast<char16_t>(mark);
    newMfsText(*piece, &character, 1);
}

// Cuts a range that may span several lines. Lines are one step apart: with lines of 3 and 2 stops
// the spans are 0 to 3 and 4 to 6, and the step from 3 to 4 is the break. Cutting 2 to 5 takes the
// last stop of the first line, the break and the first stop of the second, and then joins what is
// left of both lines into one.
MfsNode* cutLines(MfsNode* node, std::int32_t a, std::int32_t b) {
    const std::vector<Span> spans = childSpans(node);
    const int count = static_cast<int>(spans.size());
    std::vector<MfsNode*> pieces(spans.size(), nullptr);
    std::vector<bool> crossed(spans.size(), false);
    std::vector<std::uint16_t> marks(spans.size(), kMfsHardBreak);
    int firstTouched = count;
    int lastTouched = -1;
    for (int i = 0; i < count; ++i) {
        marks[i] = getLineMark(node, i);
        // A break is crossed when the range covers the whole step from this line's end to the next
        // line's start. The last line has no break after it.
        crossed[i] = i + 1 < count && a <= spans[i].last && b >= spans[i].last + 1;
        if (a < spans[i].last && b > spans[i].first) {
            pieces[i] = cutChild(spans[i].node, a - spans[i].first, b - spans[i].first);
        }
        // A line counts as touched even without a piece if a break next to it was cut. Cutting
        // just the break thus yields two empty lines, which still stand for a line break.
        if (pieces[i] != nullptr || crossed[i] || (i > 0 && crossed[i - 1])) {
            firstTouched = std::min(firstTouched, i);
            lastTouched = std::max(lastTouched, i);
        }
    }
    if (firstTouched > lastTouched) {
        return nullptr;
    }
    // One touched line means no crossed break, because a crossed one touches two lines. The piece
    // can be returned without a lines node, and there is nothing to join.
    if (firstTouched == lastTouched) {
        return pieces[firstTouched];
    }
    MfsNode* removed = newMfsNode(kMfsLines, nullptr, 0);
    for (int i = firstTouched; i <= lastTouched; ++i) {
        // An untouched or empty middle part still needs a line of its own, or the removed part
        // would lose a break.
        MfsNode* piece = pieces[i] != nullptr ? pieces[i] : rowOf(nullptr);
        if (crossed[i] && piece != nullptr) {
            appendBreakCharacter(&piece, marks[i]);
        }
        if (removed != nullptr && piece != nullptr) {
            adoptMfsChild(removed, piece);
        } else {
            freeMfsTree(piece);
        }
    }
    if (removed != nullptr) {
        mfsTail<MfsLinesTail>(removed)->alignment = mfsTail<MfsLinesTail>(node)->alignment;
    }
    for (int i = count - 2; i >= 0; --i) {
        if (!crossed[i]) {
            continue;
        }
        MfsNode* first = nthChild(node, i);
        MfsNode* second = first != nullptr ? first->nextSibling : nullptr;
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        if (second == nullptr || row == nullptr) {
            freeMfsTree(row);
            continue;
        }
        // The row takes the first line's place before the two lines move into it, so the joined
        // line keeps its position among the others.
        replaceMfsChild(first, row, node);
        replaceMfsChild(second, nullptr, node);
        adoptMfsChild(row, first);
        adoptMfsChild(row, second);
        markMfsStale(row);
        removeLineMark(node, i);
    }
    return removed;
}

// A kind of two slots, the first beginning at `lead`, the second one step
// after it. A range within one slot is cut from it alone: false, with the
// piece in *first. A range across the step between them: true, with the
// pieces of both slots.
bool cutTwoSlots(MfsNode* node, std::int32_t lead, std::int32_t a, std::int32_t b, MfsNode** first,
                 MfsNode** second) {
    *first = nullptr;
    *second = nullptr;
    // With lead 1 and a first slot of 2 stops, the first slot covers 1 to 3 and the second starts
    // at 4. A range of 2 to 5 takes 1 to 2 from the first and 0 to 1 from the second. A range of 3
    // to 4 takes just the step between them: the result is true and both pieces are null.
    MfsNode* one = node->firstChild;
    MfsNode* two = one != nullptr ? one->nextSibling : nullptr;
    if (two == nullptr) {
        return false;
    }
    const std::int32_t secondStart = lead + one->caretStops + 1;
    if (b < secondStart) {
        *first = cutChild(one, a - lead, b - lead);
        return false;
    }
    if (a >= secondStart) {
        *first = cutChild(two, a - secondStart, b - secondStart);
        return false;
    }
    *first = cutChild(one, a - lead, one->caretStops);
    *second = cutChild(two, 0, b - secondStart);
    return true;
}

// The fraction's place in the remaining tree: a row of what is left of its
// numerator and its denominator.
MfsNode* cutFraction(MfsNode* node, std::int32_t a, std::int32_t b) {
    // A range within one slot leaves the fraction standing. Once the step between the slots is
    // cut, the fraction itself goes to the removed part and its remaining slots stand side by
    // side.
    MfsNode* top = nullptr;
    MfsNode* bottom = nullptr;
    if (!cutTwoSlots(node, 1, a, b, &top, &bottom)) {
        return top;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* removed = newMfsNode(kMfsFraction, nullptr, 0);
    if (row == nullptr || removed == nullptr) {
        freeMfsTree(row);
        freeMfsTree(removed);
        freeMfsTree(top);
        freeMfsTree(bottom);
        return nullptr;
    }
    // A slot from which nothing was cut is filled with question text, so the removed fraction
    // still has both its children.
    adoptMfsChild(removed, top != nullptr ? top : newMfsQuestionText(nullptr));
    adoptMfsChild(removed, bottom != nullptr ? bottom : newMfsQuestionText(nullptr));
    replaceMfsChild(node, row, node->parent);
    // The slots are moved out before the node is freed, or they would be freed with it.
    while (MfsNode* slot = node->firstChild) {
        replaceMfsChild(slot, nullptr, node);
        adoptMfsChild(row, slot);
    }
    freeMfsTree(node);
    markMfsStale(row);
    return removed;
}

// The base starts at position 0, so the lead is 0. Unlike a fraction, a script node keeps its
// place and both its slots when the range crosses between them; the removed part gets a new node
// of the same kind, in which a missing piece becomes an empty slot.
MfsNode* cutScripts(MfsNode* node, std::int32_t a, std::int32_t b) {
    MfsNode* basePiece = nullptr;
    MfsNode* scriptPiece = nullptr;
    if (!cutTwoSlots(node, 0, a, b, &basePiece, &scriptPiece)) {
        return basePiece;
    }
    MfsNode* removed = newMfsNode(node->kind, nullptr, 0);
    if (removed == nullptr) {
        freeMfsTree(basePiece);
        freeMfsTree(scriptPiece);
        return nullptr;
    }
    adoptMfsChild(removed, rowOf(basePiece));
    adoptMfsChild(removed, rowOf(scriptPiece));
    markMfsDirty(node);
    return removed;
}

// The content covers 1 to c + 1, with one step before it for the opening edge and one after it for
// the closing edge. For c = 3 the node has positions 0 to 5. Cutting 0 to 2 from brackets takes
// the pair and the first stop of the content, and the other two stops stay without brackets.
// Cutting 1 to 2 takes only content.
MfsNode* cutBracketed(MfsNode* node, std::int32_t a, std::int32_t b) {
    MfsNode* content = node->firstChild;
    if (content == nullptr) {
        return nullptr;
    }
    const std::int32_t c = content->caretStops;
    const bool opening = a <= 0;
    const bool closing = b >= c + 2;
    // A root or other one-slot template leaves like a pair of brackets once
    // it holds nothing: else an emptied one could never be taken away.
    const bool leaves = isBracketPair(node->kind) || c == 0;
    if (!leaves || (!opening && !closing)) {
        return cutChild(content, a - 1, b - 1);
    }
    // This cut may put another node in the content's place, so the first child is read again
    // before it is moved out.
    MfsNode* piece = cutChild(content, a - 1, std::min(b - 1, c));
    MfsNode* removed = newMfsNode(node->kind, nullptr, 0);
    if (removed == nullptr) {
        return piece;
    }
    adoptMfsChild(removed, rowOf(piece));
    // The pair leaves; what is left of the content stays in its place.
    content = node->firstChild;
    // The content is detached before it replaces its own parent, and the node is freed once it is
    // empty.
    replaceMfsChild(content, nullptr, node);
    replaceMfsChild(node, content, node->parent);
    markMfsDirty(content);
    markMfsStale(content);
    freeMfsTree(node);
    return removed;
}

// Ranges reach this point trimmed and not covering the whole node, except from the holder, where a
// full range is handled by cutting its child. Kinds without exactly one slot that are not listed
// give null, so nothing is removed from inside them.
MfsNode* cutInside(MfsNode* node, std::int32_t a, std::int32_t b) {
    switch (node->kind) {
        case kMfsRow:
        case kMfsStyle:
            return cutGrouping(node, a, b);
        case kMfsLines:
            return cutLines(node, a, b);
        case kMfsText:
            return cutText(node, a, b);
        case kMfsFraction:
            return cutFraction(node, a, b);
        case kMfsSuperscript:
        case kMfsSubscript:
            return cutScripts(node, a, b);
        default:
            return mfsSlotCount(node->kind) == 1 ? cutBracketed(node, a, b) : nullptr;
    }
}

// ---- inserting ------------------------------------------------------------

// Whether the position leads into an empty slot (which the caret stands in
// when a neighbour's edge shares the position).
bool emptySlotAt(MfsNode* node, std::int32_t r) {
    // Searches down through every child that holds the position, edges included, since the slot
    // may lie several levels deep. A run, or a node without children, ends the search.
    if (node->kind == kMfsEmpty) {
        return true;
    }
    if (node->kind == kMfsText || node->firstChild == nullptr) {
        return false;
    }
    for (const Span& span : childSpans(node)) {
        if (span.first <= r && r <= span.last && emptySlotAt(span.node, r - span.first)) {
            return true;
        }
    }
    return false;
}

// The child whose positions hold r: the first, unless a later one leads into
// an empty slot there.
const Span* childAt(const std::vector<Span>& spans, std::int32_t r) {
    // With a run over 0 to 3 and an empty slot starting at 3, r = 3 picks the slot, so the
    // insertion fills it instead of landing beside it. The result points into the given vector,
    // which must outlive it.
    const Span* found = nullptr;
    for (const Span& span : spans) {
        if (span.first <= r && r <= span.last) {
            if (emptySlotAt(span.node, r - span.first)) {
                return &span;
            }
            found = found != nullptr ? found : &span;
        }
    }
    return found;
}

// Returns 1 once the tree has taken the node. On 0 the inserted node still belongs to the caller.
// A node reached here needs a parent, because most cases replace it or join it into a row there.
int insertInside(MfsNode* node, std::int32_t r, MfsNode* inserted) {
    switch (node->kind) {
        case kMfsRow:
        case kMfsStyle:
        case kMfsLines: {
            const std::vector<Span> spans = childSpans(node);
            if (const Span* span = childAt(spans, r)) {
                return insertInside(span->node, r - span->first, inserted);
            }
            // A position that no child covers falls back to the end of the last child.
            if (!spans.empty()) {
                return insertInside(spans.back().node, spans.back().last - spans.back().first,
                                    inserted);
            }
            adoptMfsChild(node, inserted);
            markMfsStale(inserted);
            return 1;
        }
        case kMfsText: {
            std::int32_t length = 0;
            const char16_t* text = getMfsText(node, &length);
            if (r <= 0 || r >= length) {
                // At an edge the run stays whole: in "abc", r = 0 puts the node before it and r =
                // 3 after it. An empty run satisfies both edges and takes the node after it.
                return putBeside(node, inserted, r <= 0 && length > 0);
            }
            MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
            MfsNode* left = newMfsText(nullptr, text, r);
            MfsNode* right = newMfsText(nullptr, text + r, length - r);
            if (row == nullptr || left == nullptr || right == nullptr) {
                freeMfsTree(row);
                freeMfsTree(left);
                freeMfsTree(right);
                return 0;
            }
            // Inside a run, the order of adoption gives the order on the line: "abc" with r = 1
            // becomes "a", the node, "bc".
            adoptMfsChild(row, left);
            adoptMfsChild(row, inserted);
            adoptMfsChild(row, right);
            replaceMfsChild(node, row, node->parent);
            freeMfsTree(node);
            markMfsStale(row);
            return 1;
        }
        case kMfsEmpty:
        case kMfsForeign: {
            MfsNode* parent = node->parent;
            // The inserted node takes the slot's place instead of standing beside it, so a filled
            // slot leaves no empty box behind.
            replaceMfsChild(node, inserted, parent);
            freeMfsTree(node);
            markMfsDirty(inserted);
            markMfsStale(inserted);
            return 1;
        }
        case kMfsSymbol:
        case kMfsChoice:
        case kMfsCustom:
            return putBeside(node, inserted, r <= 0);
        default: {
            // A script's base begins at position 0, so the script's front edge is also the front
            // of its base and the node goes into the base. For other templates position 0 lies
            // outside the first slot, and the node goes before them.
            const bool scripts = node->kind == kMfsSuperscript || node->kind == kMfsSubscript;
            if (r <= 0 && !scripts) {
                return putBeside(node, inserted, true);
            }
            if (r >= node->caretStops) {
                return putBeside(node, inserted, false);
            }
            const std::vector<Span> spans = childSpans(node);
            if (const Span* span = childAt(spans, r)) {
                return insertInside(span->node, r - span->first, inserted);
            }
            return putBeside(node, inserted, false);
        }
    }
}

// ---- splitting for a line break --------------------------------------------

bool canSplitAt(MfsNode* node, std::int32_t r) {
    // Only rows and styles can be divided around a position. Strictly inside a fraction, script or
    // bracket there is no way to share the node between two lines, so the answer is false; at its
    // edges the whole node goes to one side. This must be asked before splitNodeAt, which relies
    // on it.
    if (isGrouping(node)) {
        for (const Span& span : childSpans(node)) {
            if (span.first < r && r < span.last) {
                return canSplitAt(span.node, r - span.first);
            }
        }
        return true;
    }
    return node->kind == kMfsText || r <= 0 || r >= node->caretStops;
}

// A row that shows as an empty line.
void fillEmptyRow(MfsNode* row) {
    if (row->kind == kMfsRow && row->firstChild == nullptr) {
        newMfsNode(kMfsEmpty, row, 0);
    }
}

// Splits a node that hangs nowhere into two that hang nowhere.
void splitNodeAt(MfsNode* node, std::int32_t r, MfsNode** left, MfsNode** right) {
    // Consumes the node: it is freed, or returned as one of the halves. With runs "ab" and "cde"
    // and r = 3, "ab" goes left, and "cde" is split at 1 into "c" and "de".
    if (isGrouping(node)) {
        const std::vector<Span> spans = childSpans(node);
        MfsNode* leftRow = newMfsNode(kMfsRow, nullptr, 0);
        MfsNode* rightRow = newMfsNode(kMfsRow, nullptr, 0);
        for (const Span& span : spans) {
            // Each child is detached first, so that freeing the emptied node at the end does not
            // free the children with it.
            replaceMfsChild(span.node, nullptr, node);
            if (span.last <= r) {
                adoptMfsChild(leftRow, span.node);
            } else if (span.first >= r) {
                adoptMfsChild(rightRow, span.node);
            } else {
                MfsNode* l = nullptr;
                MfsNode* rr = nullptr;
                splitNodeAt(span.node, r - span.first, &l, &rr);
                adoptMfsChild(leftRow, l);
                adoptMfsChild(rightRow, rr);
            }
        }
        // A split at the very start or end leaves one side without children, and that line still
        // needs something for the caret to stand in.
        fillEmptyRow(leftRow);
        fillEmptyRow(rightRow);
        if (node->kind == kMfsStyle) {
            *left = copyMfsNodeOnly(node);
            *right = copyMfsNodeOnly(node);
            // Both halves get a copy of the style node, so the text looks the same on either side
            // of the break.
            adoptMfsChild(*left, leftRow);
            adoptMfsChild(*right, rightRow);
        } else {
            *left = leftRow;
            *right = rightRow;
        }
        freeMfsTree(node);
        return;
    }
    if (node->kind == kMfsText) {
        std::int32_t length = 0;
        const char16_t* text = getMfsText(node, &length);
        *left = r > 0 ? newMfsText(nullptr, text, std::min(r, length)) : emptySlot();
        *right = r < length ? newMfsText(nullptr, text + r, length - r) : emptySlot();
        freeMfsTree(node);
        return;
    }
    *left = r > 0 ? node : emptySlot();
    *right = r > 0 ? emptySlot() : node;
}

}  // namespace

// Finds the node at a position after splitting the run there, so the position falls on a node's
// edge. For "abc" and position 2 the run becomes "ab" and "c"; "ab" is found and 2 is returned,
// its end. The result is the position itself at the found node's end, otherwise the node's start.
// The split may replace the root, so *tree is written back.
std::int32_t mfsNodeAtCaret(MfsNode** tree, std::int32_t position, MfsNode** found) {
    *found = nullptr;
    if (*tree == nullptr) {
        return 0;
    }
    MfsNode* holder = holdTree(*tree);
    if (holder == nullptr) {
        return 0;
    }
    position = std::clamp(position, 0, holder->caretStops);
    splitRunAt(holder, position);
    *tree = unholdTree(holder);
    recountMfsCarets(*tree);
    MfsNode* node = *tree;
    std::int32_t first = 0;
    for (;;) {
        MfsNode* next = nullptr;
        std::int32_t nextFirst = 0;
        const bool grouping = isGrouping(node) || node->kind == kMfsLines;
        const std::int32_t r = position - first;
        // Groups and lines are entered even at their edges, but other nodes only strictly inside.
        // At the edge of a fraction the whole fraction is therefore found, not something in its
        // numerator.
        if (grouping || (r > 0 && r < node->caretStops)) {
            for (const Span& span : childSpans(node)) {
                if (span.first <= r && r <= span.last) {
                    next = span.node;
                    nextFirst = first + span.first;
                    break;
                }
            }
        }
        if (next == nullptr) {
            break;
        }
        node = next;
        first = nextFirst;
    }
    *found = node;
    return position == first + node->caretStops ? position : first;
}

// Cuts the range, hands the removed part to `take`, and inserts the node that `take` returns. The
// callback runs exactly once on each path, with null if nothing was removed. The returned node
// belongs to this function, which frees it on failure.
int cutMfsRangeAndInsert(MfsNode** tree, std::int32_t start, std::int32_t end,
                         const DrawContext& context, MfsRemovedPart take, void* data) {
    MfsNode* holder = holdTree(*tree);
    if (holder == nullptr) {
        freeMfsTree(take(data, nullptr));
        return 0;
    }
    const std::int32_t count = holder->caretStops;
    start = std::clamp(start, 0, count);
    end = std::clamp(end, 0, count);
    MfsNode* normalised = nullptr;
    int done = 1;
    // An empty range is no failure: nothing is cut, and the call becomes a plain insertion at
    // start.
    if (start < end) {
        MfsNode* piece = cutInside(holder, start, end);
        MfsNode* styled = newMfsNode(kMfsStyle, nullptr, 0);
        if (piece == nullptr || styled == nullptr) {
            freeMfsTree(piece);
            freeMfsTree(styled);
            done = 0;
        } else {
            // The removed part leaves its surroundings, so it carries the context's style itself
            // and is normalised against none, while the remaining tree is normalised against that
            // style.
            mfsTail<MfsStyleTail>(styled)->style = context.style;
            adoptMfsChild(styled, piece);
            normalised = normalizeMfsTree(styled, nullptr);
        }
    }
    // The node goes in before the remaining tree is normalised, so that a
    // slot the cut emptied still stands to take it.
    if (MfsNode* insert = take(data, normalised)) {
        if (done != 0) {
            // The cut left old counts in the nodes, and the insertion finds its way by them.
            recountMfsCarets(holder);
            done = insertInside(holder, start, insert);
        }
        if (done == 0) {
            freeMfsTree(insert);
        }
    }
    *tree = releaseHolder(holder, context.style);
    layoutMfsTree(context, *tree);
    return done;
}

// Wraps the callback form for callers that already hold the node to insert. The removed part goes
// to *removed, or is freed if the caller passed null. The inserted node is consumed whether or not
// the cut succeeds.
int cutMfsRange(MfsNode** removed, MfsNode* insert, MfsNode** tree, std::int32_t start,
                std::int32_t end, const DrawContext& context) {
    struct Hand {
        MfsNode** removed;
        MfsNode* insert;
    } hand{removed, insert};
    if (removed != nullptr) {
        *removed = nullptr;
    }
    return cutMfsRangeAndInsert(
        tree, start, end, context,
        [](void* data, MfsNode* part) {
            auto* h = static_cast<Hand*>(data);
            if (h->removed != nullptr) {
                *h->removed = part;
            } else {
                freeMfsTree(part);
            }
            return h->insert;
        },
        &hand);
}

// Here a result of 0 does not free the node, unlike in cutMfsRangeAndInsert, so the caller keeps
// it. The tree is normalised and laid out in both cases once a holder exists.
int insertMfsNodeAtCaret(MfsNode** tree, std::int32_t position, const DrawContext& context,
                         MfsNode* node) {
    MfsNode* holder = holdTree(*tree);
    if (holder == nullptr) {
        return 0;
    }
    position = std::clamp(position, 0, holder->caretStops);
    const int done = insertInside(holder, position, node);
    *tree = releaseHolder(holder, context.style);
    layoutMfsTree(context, *tree);
    return done;
}

// Splits the line at the position, or makes the first two lines out of a tree without any. It
// returns 0 if the position lies inside a node that cannot be divided.
int breakMfsLineAtCaret(MfsNode** tree, std::int32_t position, const DrawContext& context) {
    MfsNode* holder = holdTree(*tree);
    if (holder == nullptr) {
        return 0;
    }
    position = std::clamp(position, 0, holder->caretStops);
    MfsNode* lines = findMfsLineNode(*tree);
    int done = 0;
    if (lines != nullptr) {
        int index = 0;
        for (const Span& span : childSpans(lines)) {
            // The end of a line belongs to that line: with spans 0 to 3 and 4 to 6, position 3
            // splits the first line at its end and position 5 splits the second at 1.
            if (position <= span.last) {
                const std::int32_t r = position - span.first;
                MfsNode* placeholder = emptySlot();
                if (placeholder == nullptr || !canSplitAt(span.node, r)) {
                    freeMfsTree(placeholder);
                    break;
                }
                // splitNodeAt needs a detached node, so the placeholder holds the line's place
                // among its siblings until the left half can take it.
                replaceMfsChild(span.node, placeholder, lines);
                MfsNode* left = nullptr;
                MfsNode* right = nullptr;
                splitNodeAt(span.node, r, &left, &right);
                replaceMfsChild(placeholder, left, lines);
                freeMfsTree(placeholder);
                // The right half is linked in by hand directly after the left one; adopting it
                // would not put it between existing lines.
                right->parent = lines;
                right->nextSibling = left->nextSibling;
                left->nextSibling = right;
                markMfsDirty(left);
                markMfsDirty(right);
                markMfsStale(left);
                markMfsStale(right);
                if (mfsTail<MfsLinesTail>(lines)->marks != nullptr) {
                    // The new break follows line `index`, so its mark goes in there and keeps the
                    // later marks with their own lines.
                    insertLineMark(lines, index, kMfsHardBreak);
                }
                done = 1;
                break;
            }
            ++index;
        }
    } else if (*tree != nullptr && canSplitAt(*tree, position)) {
        MfsNode* newLines = newMfsNode(kMfsLines, nullptr, 0);
        if (newLines != nullptr) {
            MfsNode* root = *tree;
            // The root is detached from the holder, split, and brought back as two children of one
            // lines node.
            replaceMfsChild(root, nullptr, holder);
            MfsNode* left = nullptr;
            MfsNode* right = nullptr;
            splitNodeAt(root, position, &left, &right);
            adoptMfsChild(newLines, left);
            adoptMfsChild(newLines, right);
            adoptMfsChild(holder, newLines);
            done = 1;
        }
    }
    *tree = releaseHolder(holder, context.style);
    layoutMfsTree(context, *tree);
    return done;
}

}  // namespace trellion
