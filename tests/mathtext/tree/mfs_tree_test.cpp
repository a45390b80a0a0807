/*
 * Exercises the node tree on its own, without measuring or drawing text. The tests mostly read a
 * small tree from markup, set its marks to a known state, run an operation and compare the outcome
 * as markup, as a string of marks or by single fields. Two marks are kept apart throughout: dirty,
 * for nodes that must be laid out again, and stale, for branches that normalising still has to
 * visit. Operations that may give back another root hand it to the test, which then has to free
 * that one. Where allocation matters, a hook refuses heap requests from a chosen one onwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../mfs_markup_fixture.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "../../support/refusal_rounds.h"

namespace trellion {
namespace {

using testing::clearMarks;
using testing::marksOf;
using testing::MfsTreePtr;
using testing::nodeAt;
using testing::parseOrNull;
using testing::writeMarkup;

class MfsTreeTest : public testing::EngineTest {};

TEST_F(MfsTreeTest, OperationsKeepTheDirtyAndStaleMarks) {
    struct Case {
        const char* what;
        const char16_t* markup;  // every node starts measured and normalised
        // The operation; answers the root to inspect afterwards.
        std::function<MfsNode*(MfsNode* root)> operation;
        // One entry a node: its kind, its dirty value and a star if it is stale, with its children
        // in brackets. 0 is clean, 1 dirty itself, 2 dirty somewhere below. "H2[T0T1*]" is a row
        // with a clean run and a run both dirty and stale.
        const char* marks;
        const char16_t* after;
    };
    const Case cases[] = {
        {"dirty text marks its ancestors 2", u"<H<S<H<T1xa><T1xb>>><T1xc>>",
         [](MfsNode* root) {
             // Only the path from the node to the root is marked. The sibling runs stay at 0.
             markMfsDirty(nodeAt(root, {0, 0, 1}));
             return root;
         },
         "H2[S2[H2[T0T1]]T0]", nullptr},
        {"the walk stops at a dirty ancestor", u"<H<S<H<T1xa>>>>",
         [](MfsNode* root) {
             // The row between gets its 2, but the root stays at 0: the walk takes a dirty node to
             // mean that everything above it has been marked already. Code that sets dirty by hand
             // has to keep that rule itself.
             nodeAt(root, {0})->dirty = kMfsDirtySelf;
             markMfsDirty(nodeAt(root, {0, 0, 0}));
             return root;
         },
         "H0[S1[H2[T1]]]", nullptr},
        {"freeing a child leaves the parent dirty and stale", u"<H<S<H<T1xa><T1xb>>>>",
         [](MfsNode* root) {
             // The parent lost a child and so is dirty itself, not just below. All nodes up to the
             // root also become stale, since the row left behind may now be reducible.
             freeMfsTree(nodeAt(root, {0, 0, 0}));
             return root;
         },
         "H2*[S2*[H1*[T0]]]", u"<H<S<H<T1xb>>>>"},
        {"a new node is dirty and stale, its parent dirty below", u"<H<S<H<T1xa>>>>",
         [](MfsNode* root) {
             // The new node is stale from the start, but its ancestors are not. Normalising from
             // the root would need markMfsStale first to find it.
             newMfsNode(kMfsEmpty, nodeAt(root, {0, 0}), 0);
             return root;
         },
         "H2[S2[H2[T001*]]]", u"<H<S<H<T1xa><0>>>>"},
        {"wrapping marks parent, wrapper and wrapped", u"<H<T1xa><T1xb>>",
         [](MfsNode* root) {
             // The star on the wrapper is the one it was created with. The parent is dirty but not
             // stale.
             wrapMfsNode(nodeAt(root, {1}), newMfsNode(kMfsParens, nullptr, 0));
             return root;
         },
         "H1[T0(1*[T1]]", u"<H<T1xa><(<T1xb>>>"},
        {"replacing makes the parent dirty and every ancestor stale", u"<H<S<H<T1xa><T1xb>>>>",
         [](MfsNode* root) {
             MfsNode* old = nodeAt(root, {0, 0, 0});
             // The old node is only taken out of the tree, so the caller still owns it and frees
             // it next.
             replaceMfsChild(old, newMfsNode(kMfsEmpty, nullptr, 0), nullptr);
             freeMfsTree(old);
             return root;
         },
         "H2*[S2*[H1*[01*T0]]]", u"<H<S<H<0><T1xb>>>>"},
        {"removing leaves the rest in order", u"<H<T1xa><T1xb><T1xc>>",
         [](MfsNode* root) {
             MfsNode* old = nodeAt(root, {1});
             // With null as the replacement the node is unlinked and its neighbours close up.
             replaceMfsChild(old, nullptr, root);
             freeMfsTree(old);
             return root;
         },
         "H1*[T0T0]", u"<H<T1xa><T1xc>>"},
        {"dissolving a style node keeps its three children in order",
         u"<H<T1xa><SW2<T1xb><!70><T1xc>><T1xd>>",
         [](MfsNode* root) {
             // The children step into the style node's place, each dirty because it lost the style
             // around it. The parent row itself counts as dirty below only.
             dissolveMfsNode(nodeAt(root, {1}));
             return root;
         },
         "H2[T0T1!1T1T0]", u"<H<T1xa><T1xb><!70><T1xc><T1xd>>"},
        {"joining into a row", u"<H<T1xa><T1xb>>",
         [](MfsNode* root) {
             // A new row takes the place of the run b and holds both nodes. Passing true puts the
             // new symbol in front of b.
             joinIntoMfsRow(newMfsNode(kMfsSymbol, nullptr, 0), nodeAt(root, {1}), true);
             return root;
         },
         "H0*[T0H1*[!1*T0*]]", u"<H<T1xa><H<!><T1xb>>>"},
        {"a copy of one node is dirty", u"<T1xa>", [](MfsNode* root) { return copyMfsTree(root); },
         "T1*", u"<T1xa>"},
        {"a whole tree marked dirty", u"<H<T1xa></<T1xb><T1xc>>>",
         [](MfsNode* root) {
             // Every node gets 1, the containers too, unlike marking a single node, which leaves 2
             // on its ancestors.
             markMfsTreeDirty(root);
             return root;
         },
         "H1[T1/1[T1T1]]", nullptr},
        {"stale runs up to the root", u"<H<S<T1xa>><T1xb>>",
         [](MfsNode* root) {
             // Staleness travels up independently of dirtiness: the digits all stay 0, and the
             // sibling b gets no star.
             markMfsStale(nodeAt(root, {0, 0}));
             return root;
         },
         "H0*[S0*[T0*]T0]", nullptr},
        {"setting the same text leaves the run clean", u"<H<T2xab>>",
         [](MfsNode* root) {
             // The call still answers 1, for success, but an unchanged run must not cause a new
             // layout.
             EXPECT_EQ(setMfsText(nodeAt(root, {0}), u"ab", 2), 1);
             return root;
         },
         "H0[T0]", nullptr},
        {"appending text marks the run", u"<H<T2xab>>",
         [](MfsNode* root) {
             EXPECT_EQ(appendMfsText(nodeAt(root, {0}), u"cd", 2), 1);
             return root;
         },
         "H2[T1]", u"<H<T4xabcd>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        // A freshly read tree carries marks of its own, which would hide those the operation sets.
        clearMarks(tree.get());
        MfsNode* result = c.operation(tree.get());
        EXPECT_EQ(marksOf(result), c.marks);
        if (c.after != nullptr) {
            EXPECT_EQ(writeMarkup(result), c.after);
        }
        // Only the copy answers a second tree. The other operations answer the root that the smart
        // pointer frees already, so freeing it here would free it twice.
        if (result != tree.get()) {
            freeMfsTree(result);
        }
    }
}

TEST_F(MfsTreeTest, CopiesAreDeepAndEqual) {
    const char16_t* markup =
        u"<VL<H<T1xa><S#EW2<T1xb>>></<!70><?1x5<T1xc><R<T1xd>>>><F19xxC8x20x8x>>";
    MfsParseOptions options;
    options.flags = kMfsKeepStoredWrapWidth;
    MfsTreePtr tree = parseOrNull(markup, &options);
    ASSERT_NE(tree, nullptr);
    MfsTreePtr copy(copyMfsTree(tree.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(writeMarkup(copy.get()), markup);
    EXPECT_EQ(copyMfsTree(nullptr), nullptr);
    // The copy owns its own text.
    std::int32_t length = 0;
    EXPECT_NE(getMfsText(nodeAt(copy.get(), {0, 0}), &length),
              getMfsText(nodeAt(tree.get(), {0, 0}), &length));
}

TEST_F(MfsTreeTest, HeapRefusedAtEachAllocationCopyGivesNullAndLeaksNothing) {
    MfsParseOptions options;
    options.flags = kMfsKeepStoredWrapWidth;
    MfsTreePtr tree = parseOrNull(
        u"<VL<H<T1xa><SW2<T1xb>>></<!70><?1<T1xc><R<T1xd>>>><F19xxC8x20x8x>>", &options);
    ASSERT_NE(tree, nullptr);
    bool copied = false;
    // Each round lets one more request through and refuses all after it, so the copy fails one
    // step later every time until a round gives it enough.
    for (int refuseFrom = 0; refuseFrom < testing::kMostRefusalRounds; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        MfsNode* copy = copyMfsTree(tree.get());
        // Taken off before the checks, which may need the heap themselves. When the copy failed,
        // the test holds no pointer to the nodes already made, so freeing them is up to the copy.
        setHeapRefusalHook(nullptr);
        if (copy != nullptr) {
            // The tree has twelve nodes, so success by the tenth round would mean that the
            // refusals had not reached most of the copying.
            EXPECT_GT(refuseFrom, 10);
            freeMfsTree(copy);
            copied = true;
            break;
        }
    }
    // Without this the loop could run out of rounds and the test would pass with no copy ever
    // made.
    EXPECT_TRUE(copied) << "the copy never got all it needs";
}

TEST_F(MfsTreeTest, CaretStopsCountByKind) {
    struct Case {
        const char16_t* markup;
        std::int32_t stops;
    };
    // Rows and styles add up their children. Lines add one for each break: 2 + 1 + 0 and 2 breaks
    // make 5. A fraction adds three to its parts, 1 + 2 + 3 = 6, a superscript or a radical two.
    // The kind written with ? counts as one stop, whatever it holds.
    const Case cases[] = {
        {u"<T3xabc>", 3},
        {u"<0>", 0},
        {u"<!70>", 1},
        {u"<H<T2xab><!70>>", 3},
        {u"<SW2<T2xab>>", 2},
        {u"<VL<T2xab><T1xc><0>>", 5},
        {u"</<T1xa><T2xbc>>", 6},
        {u"<+<T1xx><T1x2>>", 4},
        {u"<R<T2xab>>", 4},
        {u"<?1<T3xabc>>", 1},
        {u"<O2<T1xa>>", 3},
        {u"<VL>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::narrow(c.markup));
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        recountMfsCarets(tree.get());
        EXPECT_EQ(tree->caretStops, c.stops);
    }
}

TEST_F(MfsTreeTest, OperatorsByKind) {
    struct Case {
        const char16_t* markup;
        int hasOperator;
    };
    // Some kinds ask their children and some do not. A superscript looks at its base alone, so a
    // minus in the script does not count. A fraction answers 0 even with a plus inside, and lines
    // answer 1 for a single letter. In a run a space counts as well.
    const Case cases[] = {
        {u"<T2xab>", 0},
        {u"<T3xa+b>", 1},
        {u"<T2xa >", 1},
        {u"<!70>", 0},
        {u"<!D0>", 0},
        {u"<!2B>", 1},
        {u"<H<T1xa><!B0>>", 0},
        {u"<H<T1xa><!2D>>", 1},
        {u"<VL<T1xa>>", 1},
        {u"<+<T2xa!><T1x2>>", 1},
        {u"<+<T1xa><T1x->>", 0},
        {u"<?1<T1x*>>", 1},
        {u"<?>", 0},
        {u"</<T1x+><T1xb>>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::narrow(c.markup));
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        const auto ask = mfsKindRow(tree.get()).hasOperator;
        // A kind may have no function in the table, which is read here as having no operator.
        EXPECT_EQ(ask != nullptr ? ask(tree.get()) : 0, c.hasOperator);
    }
}

TEST_F(MfsTreeTest, BoxInRootAddsOffsetsBelowTheRootAndRefusesDirtyNodes) {
    MfsTreePtr tree = parseOrNull(u"<H<T1xa><S<T1xb>>>");
    ASSERT_NE(tree, nullptr);
    MfsNode* inner = nodeAt(tree.get(), {1, 0});
    Rect16 box;
    // A tree just read has not been laid out, so there are no positions to answer with yet.
    EXPECT_FALSE(mfsNodeBoxInRoot(inner, &box));
    clearMarks(tree.get());
    tree->offsetX = 100;  // the root's own offset is not added
    nodeAt(tree.get(), {1})->offsetX = 7;
    nodeAt(tree.get(), {1})->offsetY = -2;
    inner->offsetX = 1;
    inner->width = 10;
    inner->ascent = 8;
    inner->descent = 3;
    ASSERT_TRUE(mfsNodeBoxInRoot(inner, &box));
    // Left is 7 + 1 and right 10 further. The baseline is 2 above the root's, so the top is -2 - 8
    // and the bottom -2 + 3.
    EXPECT_EQ(box, (Rect16{8, -10, 18, 1}));
    nodeAt(tree.get(), {1})->dirty = kMfsDirtyBelow;
    // The node itself is clean, but an ancestor waits for layout and its offsets can no longer be
    // relied on.
    EXPECT_FALSE(mfsNodeBoxInRoot(inner, &box));
    EXPECT_FALSE(mfsNodeBoxInRoot(nullptr, &box));
}

TEST_F(MfsTreeTest, ChildAtCaretAndBrackets) {
    MfsTreePtr tree = parseOrNull(u"<H<T2xab><!70><T3xcde>>");
    ASSERT_NE(tree, nullptr);
    // The lookup goes by the caret counts stored in the nodes, so they must be up to date: 2, 1
    // and 3 here.
    recountMfsCarets(tree.get());
    // The run holds carets 0 and 1, the symbol 2, the last run 3 to 5, and 6 is past the end. The
    // last argument is the caret at which the row starts, so 12 in a row starting at 10 is caret 2
    // again.
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 1, 0), nodeAt(tree.get(), {0}));
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 2, 0), nodeAt(tree.get(), {1}));
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 5, 0), nodeAt(tree.get(), {2}));
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 6, 0), nullptr);
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 12, 10), nodeAt(tree.get(), {1}));
    EXPECT_EQ(mfsChildAtCaret(tree.get(), 16, 10), nullptr);
    EXPECT_EQ(bracketCharacters(kMfsBrackets).left, u'[');
    EXPECT_EQ(bracketCharacters(kMfsBraces).right, u'}');
    EXPECT_EQ(bracketCharacters(kMfsBars).right, u'|');
    // A kind that is no bracket gets round ones.
    EXPECT_EQ(bracketCharacters(kMfsRadical).left, u'(');
}

TEST_F(MfsTreeTest, NewNodesStartInitialisedAndCustomNodesAsTheirDefaultBox) {
    MfsNode* custom = newMfsNode(kMfsCustom, nullptr, 4);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->value, 4);
    EXPECT_EQ(custom->width, 52);
    EXPECT_EQ(custom->ascent, 50);
    EXPECT_EQ(custom->descent, 0);
    EXPECT_EQ(custom->caretStops, 1);
    EXPECT_EQ(custom->dirty, kMfsDirtySelf);
    EXPECT_EQ(custom->offsetX, 0);
    // A custom node without a tree writes as an empty slot and reads back as one.
    EXPECT_EQ(writeMarkup(custom), u"<0>");
    freeMfsTree(custom);
    // The kind count is one past the last kind, so this and -1 test both ends of the range.
    EXPECT_EQ(newMfsNode(kMfsKindCount, nullptr, 0), nullptr);
    EXPECT_EQ(newMfsNode(-1, nullptr, 0), nullptr);
    MfsTreePtr slot = parseOrNull(u"<0>");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->kind, kMfsEmpty);
}

TEST_F(MfsTreeTest, NormalisingVisitsStaleBranchesAndPassesDirtinessUp) {
    MfsTreePtr tree = parseOrNull(u"<H<S<H<T1xa>>><+<T1xb><T1xc>>>");
    ASSERT_NE(tree, nullptr);
    clearMarks(tree.get());
    // Set by hand, so nothing above knows of it yet. The call two lines down marks the row, the
    // style node and the root, which is the path normalising follows. The superscript's branch
    // carries no star.
    nodeAt(tree.get(), {0, 0, 0})->stale = 1;
    nodeAt(tree.get(), {0, 0, 0})->dirty = kMfsDirtySelf;
    markMfsStale(nodeAt(tree.get(), {0, 0}));
    MfsNode* result = normalizeMfsTree(tree.get(), nullptr);
    // The tree pointer was not released, so this test depends on the root staying the same node.
    EXPECT_EQ(result, tree.get());
    // The style node that adds nothing goes, and the row of one run gives
    // way to the run.
    EXPECT_EQ(marksOf(result), "H1[T1+0[T0T0]]");
    EXPECT_EQ(writeMarkup(result), u"<H<T1xa><+<T1xb><T1xc>>>");
    // The run moved up two levels, and its parent link has to follow.
    EXPECT_EQ(nodeAt(result, {0})->parent, result);
}

// A style node read from markup may hold several children. Where it
// dissolves anywhere but in a row (the root, a script, a line), its children
// stay together under a row of their own: nothing is lost or leaked, and
// every container keeps the children its kind counts on.
TEST_F(MfsTreeTest, AStyleNodeWithSeveralChildrenDissolvesIntoARowOfThem) {
    struct Case {
        const char16_t* markup;
        const char16_t* normalised;
    };
    // Among lines, putting a and b straight into the parent would make two lines of one, so they
    // are kept in a row and merge into "ab". Inside a row no extra row is needed, and empty slots
    // fall away until at most one is left.
    const Case cases[] = {
        {u"<S<S<T1xa>><SW1<T1xb>>>", u"<H<T1xa><SW1<T1xb>>>"},
        {u"<S<S<0>><S<0>>>", u"<0>"},
        {u"<+<T1xa><S<0><T1xb>>>", u"<+<T1xa><T1xb>>"},
        {u"<VL<S<T1xa><T1xb>><T1xc>>", u"<VL<T2xab><T1xc>>"},
        {u"<H<T1xa><S<T1xb><T1xc>>>", u"<T3xabc>"},
    };
    for (const Case& c : cases) {
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        MfsNode* result = normalizeMfsTree(tree.release(), nullptr);
        ASSERT_NE(result, nullptr);
        // The result stands where the dissolved root stood. A sibling or parent still linked would
        // mean that children were left outside the tree and would not be freed with it.
        EXPECT_EQ(result->nextSibling, nullptr);
        EXPECT_EQ(result->parent, nullptr);
        EXPECT_EQ(writeMarkup(result), c.normalised);
        freeMfsTree(result);
    }
}

TEST_F(MfsTreeTest, RowsAndStyledRowsHoldAnEmptySlot) {
    MfsNode* parent = newMfsNode(kMfsRow, nullptr, 0);
    ASSERT_NE(parent, nullptr);
    // Cleared so that the mark checked below can only come from adding the two rows.
    clearMarks(parent);
    ASSERT_NE(newMfsRowWithEmpty(parent), nullptr);
    MfsTextStyle style{};
    style.bold = 2;
    MfsNode* styleNode = nullptr;
    MfsNode* row = newStyledMfsRow(parent, style, &styleNode);
    ASSERT_NE(row, nullptr);
    // The inner row is the answer, ready to be filled, while the style node around it comes back
    // through the last argument.
    EXPECT_EQ(row->parent, styleNode);
    EXPECT_EQ(writeMarkup(parent), u"<H<H<0>><SW2<H<0>>>>");
    EXPECT_EQ(parent->dirty, kMfsDirtyBelow);
    freeMfsTree(parent);
    // The call makes three nodes, the style, the row and the empty slot, so refusing from the
    // first, second or third request on has to fail it.
    for (int refuseFrom = 0; refuseFrom < 3; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        EXPECT_EQ(newStyledMfsRow(nullptr, style, &styleNode), nullptr);
        // The pointer still held the earlier style node before the first round, so null here shows
        // that a failed call resets it.
        EXPECT_EQ(styleNode, nullptr);
    }
    // The hook refers to a counter that ended with the loop, so it must be gone before anything
    // else asks for memory.
    setHeapRefusalHook(nullptr);
}

}  // namespace
}  // namespace trellion
