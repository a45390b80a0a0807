/*
 * Keeps three things in step: the reference nodes in a caption's tree, the parents list that their
 * values index, and the records that hold each node's position, part, address and stamp. After the
 * parents change, rebuildReferences renumbers and refills the nodes first, and the records are
 * then collected from the tree. A refresh goes through the records and refills the texts whose
 * targets have recomputed. A node set to value 0 is dead: it has no target but keeps the text it
 * last showed.
 */
#include "mathtext/references/reference_nodes.h"

#include <string>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

// Covers the node, its later siblings and their children, but does not go below a choice node, so
// references inside another reference's text are not visited. The next sibling is read after the
// visit, so a visitor must not free or unlink its node.
void visitChoices(MfsNode* node, void (*visit)(MfsNode*, void*), void* data) {
    for (; node != nullptr; node = node->nextSibling) {
        if (node->kind == kMfsChoice) {
            visit(node, data);
        } else {
            visitChoices(node->firstChild, visit, data);
        }
    }
}

void stripFontAndSize(MfsNode* node) {
    for (; node != nullptr; node = node->nextSibling) {
        if (node->kind == kMfsStyle) {
            MfsTextStyle& style = mfsTail<MfsStyleTail>(node)->style;
            // A style with neither font nor size set is not marked dirty, as nothing in it
            // changes.
            if (style.font != 0 || style.size != 0) {
                style.font = 0;
                style.size = 0;
                markMfsDirty(node);
            }
        }
        stripFontAndSize(node->firstChild);
    }
}

MfsNode* reparsed(MfsNode* tree) {
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // length. The tree passed in stays the caller's.
    const std::size_t count = writeMfsMarkup(tree, nullptr, nullptr);
    std::u16string markup(count, u'\0');
    writeMfsMarkup(tree, markup.data(), nullptr);
    MfsNode* copy = nullptr;
    if (parseMfsMarkup(nullptr, &copy, markup) > 1) {
        freeMfsTree(copy);
        return nullptr;
    }
    return copy;
}

// The part text as a tree of the node's own, with the options applied.
MfsNode* partTextFor(const GObj* target, std::int32_t part) {
    const KindPartOps* ops = objectPartOps(target);
    PartOptions options;
    if (ops->options != nullptr) {
        ops->options(target, part, &options);
    }
    MfsNode* text = ops->text != nullptr ? ops->text(target, part) : nullptr;
    if (text == nullptr) {
        return nullptr;
    }
    // Parsing the markup back already yields a new tree, so no second copy is needed when both
    // options are set. The source is freed only if it is not the object's own.
    if (options.ownTree || options.reparse) {
        MfsNode* copy = options.reparse ? reparsed(text) : copyMfsTree(text);
        if (!options.ownTree) {
            freeMfsTree(text);
        }
        text = copy;
        if (text == nullptr) {
            return nullptr;
        }
    }
    // Stripping comes after the copy, so the object's own tree keeps its fonts, and before the
    // wrapping, so the style put around the text keeps its font and size.
    if (options.stripFontAndSize) {
        stripFontAndSize(text);
    }
    if (options.wrapInStyle) {
        MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
        if (style == nullptr) {
            freeMfsTree(text);
            return nullptr;
        }
        setMfsStyleValues(style, options.style);
        adoptMfsChild(style, text);
        text = style;
    }
    return text;
}

// Takes any position, since callers pass on what a node or record holds: a record position of 0
// arrives here as -1 and gives null.
GObj* parentAt(ListRef parents, int position) {
    int count = 0;
    listCount(parents, &count);
    return position >= 0 && position < count ? listPointer<GObj>(parents, position) : nullptr;
}

// Only the values are cleared; the alternatives stay, and with them the text on show.
void killAll(MfsNode* tree) {
    forEachRefNode(tree, [](MfsNode* node, void*) { node->value = 0; }, nullptr);
}

}  // namespace

int referencePartCount(ListRef parts) {
    int count = 0;
    listCount(parts, &count);
    // The division drops an incomplete record, such as one cut short by a failed append.
    return count / kReferencePartWords;
}

// The index is not checked here, so callers keep it below referencePartCount.
ReferencePart referencePartAt(ListRef parts, int index) {
    const int at = index * kReferencePartWords;
    return ReferencePart{static_cast<std::int32_t>(listItem(parts, at)),
                         static_cast<std::int32_t>(listItem(parts, at + 1)),
                         listPointer<MfsNode>(parts, at + 2),
                         static_cast<std::int32_t>(listItem(parts, at + 3))};
}

void setReferencePart(ListRef parts, int index, const ReferencePart& record) {
    ListItem* items = listItems(parts, nullptr);
    ListItem* at = items + index * kReferencePartWords;
    at[0] = static_cast<ListItem>(record.position);
    at[1] = static_cast<ListItem>(record.part);
    at[2] = listItemOf(record.node);
    // Going through an unsigned 32-bit value keeps a negative stamp from being sign-extended in a
    // wider item; reading it back as 32 bits restores it.
    at[3] = static_cast<ListItem>(static_cast<std::uint32_t>(record.stamp));
}

// A root that is itself a reference is the only node visited. Otherwise the walk starts at the
// root's children, so the root's siblings are left out.
void forEachRefNode(MfsNode* tree, void (*visit)(MfsNode* node, void* data), void* data) {
    if (tree == nullptr) {
        return;
    }
    if (tree->kind == kMfsChoice) {
        visit(tree, data);
        return;
    }
    visitChoices(tree->firstChild, visit, data);
}

// The mode selects what happens to each node: its texts are removed, a record is appended for it,
// or its address is put into the record at the same place in tree order. Any other mode only
// counts. The result is the number of nodes handled, or -1 when an append failed.
int collectRefNodes(ListRef parents, ListRef* parts, int mode, MfsNode* tree) {
    struct Walk {
        ListRef parents;
        ListRef* parts;
        int mode;
        int count;
        bool failed;
    } walk{parents, parts, mode, 0, false};
    forEachRefNode(
        tree,
        [](MfsNode* node, void* data) {
            auto& w = *static_cast<Walk*>(data);
            if (w.failed) {
                return;
            }
            if (w.mode == kFreeRefTexts) {
                // Alternatives are numbered from 1 and move down when the first is removed, so
                // removing number 1 repeatedly empties the node.
                while (mfsAlternativeCount(node) > 0) {
                    removeMfsAlternative(node, 1);
                }
                markMfsDirty(node);
            } else if (w.mode == kAppendRefParts) {
                // A node without a parent at its position gets no record and is not counted.
                if (parentAt(w.parents, referencePosition(node->value)) == nullptr) {
                    return;
                }
                // A node at position 2 with part 10 is stored as 3, 10, its address and 0. The
                // zero stamp makes the next refresh refill the text when the target's computeCount
                // is anything else.
                const ListItem words[kReferencePartWords] = {
                    static_cast<ListItem>(referencePosition(node->value) + 1),
                    static_cast<ListItem>(referencePart(node->value)), listItemOf(node), 0};
                for (const ListItem word : words) {
                    if (listAppend(w.parts, word) == 0) {
                        w.failed = true;
                        return;
                    }
                }
            } else if (w.mode == kStoreRefNodes) {
                if (w.count >= referencePartCount(*w.parts)) {
                    return;
                }
                // Only the address is replaced; position, part and stamp stay, so a text that is
                // up to date is not refilled for this.
                ReferencePart record = referencePartAt(*w.parts, w.count);
                record.node = node;
                setReferencePart(*w.parts, w.count, record);
            }
            ++w.count;
        },
        &walk);
    return walk.failed ? -1 : walk.count;
}

// Dead nodes are counted too, so the result can exceed what collecting the records appends.
int countRefWords(MfsNode* tree) {
    int count = 0;
    forEachRefNode(tree, [](MfsNode*, void* data) { ++*static_cast<int*>(data); }, &count);
    return count * kReferencePartWords;
}

// Overwrites existing records in tree order and never lengthens the list; nodes beyond the last
// record are ignored. Stamps go back to 0, unlike in the kStoreRefNodes mode.
void storeReferenceRecords(ListRef parts, MfsNode* tree) {
    struct Walk {
        ListRef parts;
        int index;
    } walk{parts, 0};
    forEachRefNode(
        tree,
        [](MfsNode* node, void* data) {
            auto& w = *static_cast<Walk*>(data);
            if (w.index < referencePartCount(w.parts)) {
                setReferencePart(w.parts, w.index++,
                                 ReferencePart{referencePosition(node->value) + 1,
                                               referencePart(node->value), node, 0});
            }
        },
        &walk);
}

// Without force, a node that already shows a text is left alone and counts as a success.
bool refreshRefNode(const GObj* target, std::int32_t part, bool force, MfsNode* node) {
    if (!force && getMfsChoice(node, nullptr) != nullptr) {
        return true;
    }
    MfsNode* text = partTextFor(target, part);
    if (text == nullptr) {
        return false;
    }
    // Room for the new one first, so that failing leaves the old text.
    if (addMfsAlternative(node, text) == 0) {
        freeMfsTree(text);
        return false;
    }
    // The new text was added last, so removing number 1 until one is left drops the older ones:
    // with two old texts the count goes 3, 2, 1.
    while (mfsAlternativeCount(node) > 1) {
        removeMfsAlternative(node, 1);
    }
    setMfsChoice(node, 1);
    markMfsDirty(node);
    return true;
}

// Targets enter the new list in the order the tree first uses them, once each. With old parents A,
// B, C, where B has left the sketch, and references to C, A, B and C, the new list is C, A; the
// nodes get positions 0 and 1, the one to B dies, and the last gets 0 again. The old list is only
// read and stays the caller's.
bool rebuildReferences(ListRef oldParents, MfsNode* tree, ListRef* newParents) {
    struct Walk {
        ListRef oldParents;
        ListRef* newParents;
        bool failed;
    } walk{oldParents, newParents, false};
    forEachRefNode(
        tree,
        [](MfsNode* node, void* data) {
            auto& w = *static_cast<Walk*>(data);
            GObj* target = parentAt(w.oldParents, referencePosition(node->value));
            if (w.failed || target == nullptr || !isInSketchChain(*target)) {
                node->value = 0;
                return;
            }
            int position = listFindPointer(*w.newParents, target);
            if (position < 0) {
                if (listAppendPointer(w.newParents, target) == 0) {
                    w.failed = true;
                    return;
                }
                listCount(*w.newParents, &position);
                --position;
            }
            // The part has to be read before the value is replaced, as both are packed into it.
            const std::int32_t part = referencePart(node->value);
            node->value = referenceValue(position, part);
            if (!refreshRefNode(target, part, true, node)) {
                w.failed = true;
            }
        },
        &walk);
    if (walk.failed) {
        // At this point some nodes may carry new positions and others old ones. Killing them all
        // and freeing the list leaves no value that could pick the wrong target.
        killAll(tree);
        freeList(newParents);
        return false;
    }
    return true;
}

void detachPastedReferences(MfsNode* tree) {
    killAll(tree);
}

// The nodes' positions are taken as indexes into the given list and are not renumbered. A node
// that cannot be refilled dies alone, and the walk goes on to the rest.
void rebindPastedReferences(MfsNode* tree, ListRef references) {
    forEachRefNode(
        tree,
        [](MfsNode* node, void* data) {
            const ListRef list = *static_cast<ListRef*>(data);
            GObj* target = parentAt(list, referencePosition(node->value));
            if (target == nullptr || !isInSketchChain(*target) ||
                !refreshRefNode(target, referencePart(node->value), true, node)) {
                node->value = 0;
            }
        },
        &references);
}

bool finishCaptionReferences(ListRef* parents, MfsNode* tree, ListRef* parts) {
    ListRef rebuilt = 0;
    const bool built = rebuildReferences(*parents, tree, &rebuilt);
    // Freed only now, because the rebuild finds the targets through the old parents.
    freeList(parents);
    freeList(parts);
    *parents = rebuilt;
    if (built && collectRefNodes(*parents, parts, kAppendRefParts, tree) >= 0) {
        return true;
    }
    // A caption without complete records could not be refreshed properly, so it ends up with dead
    // references and two empty lists.
    killAll(tree);
    freeList(parents);
    freeList(parts);
    return false;
}

void setReferenceHostOf(ReferenceHostOf hostOf) {
    mathTextState().referenceHostOf = hostOf;
}

bool referenceHostOf(GObj* obj, ReferenceHost* host) {
    const ReferenceHostOf hostOf = mathTextState().referenceHostOf;
    return hostOf != nullptr && obj != nullptr && hostOf(obj, host);
}

// The refreshing flag stays up for the whole run, so another caption that reaches this one can
// tell that it is still being filled. The result says whether a text was refilled, not whether the
// caption is defined.
bool refreshCaptionReferences(const ReferenceHost& host) {
    GObj* caption = host.caption;
    *host.refreshing = 1;
    caption->defined = 1;
    bool refilled = false;
    bool cycle = false;
    const int count = referencePartCount(*host.parts);
    // A null address in the first record means the nodes have not been stored yet, so the records
    // are filled from the tree before use.
    if (count > 0 && referencePartAt(*host.parts, 0).node == nullptr) {
        storeReferenceRecords(*host.parts, host.tree);
    }
    for (int i = 0; i < count; ++i) {
        ReferencePart record = referencePartAt(*host.parts, i);
        const GObj* target = parentAt(caption->parents, record.position - 1);
        // A reference without a usable target keeps its last text and does not make the caption
        // undefined.
        if (target == nullptr || record.node == nullptr || !isInSketchChain(*target)) {
            continue;
        }
        const KindPartOps* ops = objectPartOps(target);
        PartOptions options;
        if (ops->options != nullptr) {
            ops->options(target, record.part, &options);
        }
        // One target that cannot be shown makes the whole caption undefined, and the references
        // after it keep their stamps for a later refresh.
        if (options.targetUndefined) {
            caption->defined = 0;
            break;
        }
        ReferenceHost other;
        // The target is a caption in the middle of its own refresh, which includes a caption that
        // refers to itself. Filling from it could go round in circles, so the loop stops and the
        // pending flag is set at the end.
        if (referenceHostOf(const_cast<GObj*>(target), &other) && *other.refreshing != 0) {
            cycle = true;
            break;
        }
        const bool empty = getMfsChoice(record.node, nullptr) == nullptr;
        // With stamp 4 and computeCount 5 the text is refilled and the stamp becomes 5, so the
        // next run skips it. An empty node is filled whatever its stamp or options say. When
        // refilling fails the stamp stays old, so the next run tries again.
        if (empty || (options.refillOnChange && target->computeCount != record.stamp)) {
            if (refreshRefNode(target, record.part, true, record.node)) {
                record.stamp = target->computeCount;
                setReferencePart(*host.parts, i, record);
                refilled = true;
            }
        }
    }
    // Skipped when no text changed, and for a caption that is a given.
    if (refilled && givenIndexOf(*caption) == kNotAGiven) {
        runTextCategoryUpdater(caption);
    }
    *host.refreshing = 0;
    *host.pending = cycle ? 1 : 0;
    return refilled;
}

// False means either that the object holds no references or that none of its texts needed
// refilling.
bool rebuildCompositeText(GObj* caption) {
    ReferenceHost host;
    return referenceHostOf(caption, &host) && refreshCaptionReferences(host);
}

}  // namespace trellion
