/*
 * Checks the selection of a sketch, a linked list that starts at firstSelected and continues
 * through nextSelected with the newest object first. Selecting and deselecting update the list,
 * raise selectionCounter, grow the invalid rectangle and, for the front sketch, post dirty command
 * groups. The selection can also be copied out as a list or as a chain through chainLink.
 */
#include "model/update/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "construction_support.h"
#include "model/model_services.h"

namespace trellion::testing {
namespace {

// The static vector outlives each test and is reached from a lambda without captures, so SetUp has
// to empty it.
std::vector<std::uint32_t>& dirtiedGroups() {
    static std::vector<std::uint32_t> groups;
    return groups;
}

class SelectionTest : public ConstructionTest {
  protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        dirtiedGroups().clear();
        modelServices().markCommandGroupsDirty = [](std::uint32_t groups) {
            dirtiedGroups().push_back(groups);
        };
        activateFrontSketch();
        a = freePoint(0, 0);
        b = freePoint(10, 10);
        ab = construct(constraint::Segment, {a, b});
        ab->screenBox = Rect16{0, 0, 14, 14};
        // Activation and construction may have posted groups and invalidated areas of their own.
        // Both records are emptied so that a test sees only its own effects.
        dirtiedGroups().clear();
        sketch->invalidRect = kEmptyRect16;
    }
    // Copies the links into a vector at once, because the next conversion to a chain rewrites the
    // same chainLink fields.
    std::vector<GObj*> chain(GObj* start) const {
        std::vector<GObj*> objects;
        for (GObj* obj = start; obj; obj = obj->chainLink) {
            objects.push_back(obj);
        }
        return objects;
    }
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* ab = nullptr;
};

TEST_F(SelectionTest, ChainKeepsSelectionOrder) {
    selectGObj(a);
    selectGObj(b);
    selectGObj(ab);
    ListRef list = 0;
    int count = 0;
    // The list runs oldest first, opposite to the selection's own links. The 2 asks for spare
    // room, so three objects need a capacity of at least 5.
    ASSERT_EQ(selectionToList(2, &count, true, nullptr, &list), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(listPointer<GObj>(list, 0), a);
    EXPECT_EQ(listPointer<GObj>(list, 2), ab);
    int capacity = listCount(list, &count);
    EXPECT_GE(capacity, 5);
    EXPECT_EQ(chain(selectionToChain()), (std::vector<GObj*>{ab, b, a}));

    ListRef fromChain = 0;
    // Starts from ab, the head of the chain that selectionToChain has just linked. The list comes
    // out reversed, with the chain's tail at index 0.
    ASSERT_EQ(chainToList(&fromChain, ab), 1);
    EXPECT_EQ(listPointer<GObj>(fromChain, 0), a);
    EXPECT_EQ(chain(listToChain(list)), (std::vector<GObj*>{a, b, ab}));
    freeList(&list);
    freeList(&fromChain);

    ListRef none = 0;
    deselectAll();
    // An empty selection is a success that creates no list, so there is nothing to free.
    EXPECT_EQ(selectionToListWithRoom(&none, 0), 1);
    EXPECT_EQ(none, 0u);
}

TEST_F(SelectionTest, ChangesCountNotifyAndInvalidate) {
    const std::int32_t start = sketch->selectionCounter;
    selectGObj(a);
    // Selecting an object again is no change: the counter rises once and one notification is
    // posted.
    selectGObj(a);
    EXPECT_EQ(sketch->selectionCounter, start + 1);
    EXPECT_EQ(dirtiedGroups(), std::vector<std::uint32_t>{kSelectionCommandGroups});
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 0, 4, 4}));
    EXPECT_EQ(sketch->lastSelectedInLayer[11], a);

    selectGObj(b);
    selectGObj(ab);
    deselectGObj(b);
    EXPECT_EQ(sketch->firstSelected, ab);
    EXPECT_EQ(ab->nextSelected, a);
    EXPECT_FALSE(isSelectedGObj(*b));
    EXPECT_EQ(sketch->lastSelectedInLayer[11], b);  // left as it was
    // The second argument is the predecessor in the list, null here because ab is the head.
    deselectGObjAfter(ab, nullptr);
    EXPECT_EQ(sketch->firstSelected, a);
    // Three selections and two deselections make five changes.
    EXPECT_EQ(sketch->selectionCounter, start + 5);

    deselectAll();
    EXPECT_EQ(sketch->lastSelectedInLayer[11], nullptr);
    const std::int32_t cleared = sketch->selectionCounter;
    // With nothing selected the call must not count as a change.
    deselectAll();
    EXPECT_EQ(sketch->selectionCounter, cleared);
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 0, 14, 14}));
}

// The search for b runs off the end of the list, and neither the links nor the counter may be
// touched. Removing a afterwards covers the tail, where the predecessor's link becomes null.
TEST_F(SelectionTest, DeselectingAnObjectThatIsNotSelectedChangesNothing) {
    selectGObj(a);
    selectGObj(ab);
    const std::int32_t counter = sketch->selectionCounter;
    dirtiedGroups().clear();
    deselectGObj(b);
    EXPECT_EQ(sketch->firstSelected, ab);
    EXPECT_EQ(ab->nextSelected, a);
    EXPECT_EQ(a->nextSelected, nullptr);
    EXPECT_FALSE(isSelectedGObj(*b));
    EXPECT_EQ(sketch->selectionCounter, counter);
    EXPECT_TRUE(dirtiedGroups().empty());
    deselectGObj(a);
    EXPECT_EQ(ab->nextSelected, nullptr);
}

TEST_F(SelectionTest, SketchThatIsNotFrontPostsNoNotification) {
    dropFrontSketch();
    EXPECT_FALSE(dirtiedGroups().empty()) << "the rows that need a front sketch are refreshed";
    dirtiedGroups().clear();
    selectGObj(a);
    deselectAll();
    EXPECT_TRUE(dirtiedGroups().empty());
    // The counter still follows both changes, since only the notification depends on being the
    // front sketch.
    EXPECT_EQ(sketch->selectionCounter, 2);
}

}  // namespace
}  // namespace trellion::testing
