/*
 * Checks that a batch of new objects is made, computed, selected and recorded for undo as one
 * step, or else rolled back completely. Each test fills a Requests value and hands it to run,
 * which passes it as the context of makeGObjsWithUndo; that calls makeCircle with an index, and
 * the new circle's initialiser, consumeArgument, takes over the heap argument. Failures are
 * injected along this path: in the maker, the initialiser, the undo recorder and the heap.
 */
#include "model/creation/make_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "construction_support.h"
#include "core/memory/memory_reserve.h"
#include "model/creation/create_gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

// Each request constructs one circle through two points; the kind argument
// is a heap value that the circle kind's initialiser consumes, and a value
// of 0 makes the initialiser refuse.
struct Requests {
    // One inner list per object, in parent order; the outer size is the batch size that run passes
    // on.
    std::vector<std::vector<GObj*>> parents;
    // The index at which makeCircle gives up; -1 matches no index.
    int failAt = -1;
    bool refuseInit = false;
};

// The argument is deleted whether or not it is accepted, and its value is read before that.
// Without an object the value does not matter and the answer is true.
bool consumeArgument(GObj* obj, void* argument) {
    auto* value = static_cast<int*>(argument);
    const bool accept = obj == nullptr || *value != 0;
    delete value;
    return accept;
}

GObj* makeCircle(int index, void* context, std::int16_t* status) {
    auto* requests = static_cast<Requests*>(context);
    // Returns before the parent list and the argument exist, so this failure has nothing of its
    // own to release.
    if (index == requests->failAt) {
        return nullptr;
    }
    ListRef parents = 0;
    for (GObj* parent : requests->parents[static_cast<std::size_t>(index)]) {
        listAppendPointer(&parents, parent);
    }
    return newGObjOfConstraint(kShown, parents, constraint::CircleFromTwoPoints,
                               new int(requests->refuseInit ? 0 : 1), 0, true, false, status);
}

class MakeBatchTest : public ConstructionTest {
  protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        kindClassForSetup(kind::Circle).initData = consumeArgument;
        kindClassForSetup(kind::Circle).drawSelection = [](DrawContext*, GObj*) {};
        a = freePoint();
        b = freePoint();
        c = freePoint();
    }
    GObj* run(Requests& requests, bool hideFirstParent = false, std::int32_t name = 7) {
        return makeGObjsWithUndo(static_cast<int>(requests.parents.size()), true, hideFirstParent,
                                 makeCircle, unmakeGObj, &requests, name);
    }
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
};

TEST_F(MakeBatchTest, BatchIsComputedSelectedAndRecordedOnce) {
    UndoRecorder undo;
    selectGObj(c);
    computeTrace().clear();
    Requests requests{{{a, b}, {b, c}}};
    GObj* last = run(requests, true);
    ASSERT_NE(last, nullptr);
    // New objects go to the end of the sketch's list, so the first circle stands just before the
    // last.
    GObj* first = sketch->lastObject->previous;
    EXPECT_EQ(last, sketch->lastObject);
    EXPECT_EQ(computeTrace(), (std::vector<GObj*>{first, last}));
    // The selection list runs from the latest selected to the earliest, and c, selected
    // beforehand, has left it.
    EXPECT_EQ(sketch->firstSelected, last);
    EXPECT_EQ(last->nextSelected, first);
    EXPECT_EQ(first->nextSelected, nullptr);
    EXPECT_FALSE(isSelectedGObj(*c));
    // a and b are the first parents of the two requests; c is only a second parent and is not in
    // the record.
    EXPECT_EQ(a->hidden, kHiddenAsFirstParent);
    EXPECT_EQ(b->hidden, kHiddenAsFirstParent);
    ASSERT_EQ(undo.pushed.size(), 1u);
    const RecordedUndo& record = undo.pushed[0];
    EXPECT_EQ(record.header.type, 1);
    EXPECT_EQ(record.header.nameId, 7);
    EXPECT_EQ(record.types(), (std::vector<std::uint32_t>{undo_type::Created, undo_type::Hidden}));
    EXPECT_EQ(record.objects(undo_type::Created), (std::vector<GObj*>{first, last}));
    EXPECT_EQ(record.objects(undo_type::Hidden), (std::vector<GObj*>{a, b}));
}

TEST_F(MakeBatchTest, ShownDuplicateIsRecordedAsShown) {
    UndoRecorder undo;
    Requests requests{{{a, b}}};
    // Made without an undo name, this run pushes no record, so the one counted below belongs to
    // the second run.
    GObj* circle = run(requests, false, kNoUndoName);
    setGObjHidden(circle, kHiddenByUser, false);
    EXPECT_EQ(run(requests), circle);
    EXPECT_EQ(circle->hidden, kShown);
    ASSERT_EQ(undo.pushed.size(), 1u);
    EXPECT_EQ(undo.pushed[0].header.type, 8);
    EXPECT_EQ(undo.pushed[0].types(), std::vector<std::uint32_t>{undo_type::Shown});
}

// A failed batch leaves the sketch as it was: new objects destroyed, shown
// duplicates hidden again, hidden first parents shown again, the selection
// emptied.
TEST_F(MakeBatchTest, FailedBatchLeavesTheSketchAsItWas) {
    UndoRecorder undo;
    Requests earlier{{{a, c}}};
    GObj* hiddenCircle = run(earlier, false, kNoUndoName);
    setGObjHidden(hiddenCircle, kHiddenByUser, false);
    deselectAll();

    // Request 0 makes a new circle, request 1 finds the hidden one over a and c, and request 2
    // fails, so both kinds of change must be taken back.
    Requests makerFails{{{a, b}, {a, c}, {b, c}}, 2};
    Requests initRefuses{{{a, b}}, -1, true};
    Requests undoFails{{{a, b}, {a, c}}};
    struct Case {
        const char* what;
        Requests* requests;
        bool refuseUndo;
    } cases[] = {{"maker fails", &makerFails, false},
                 {"initialiser refuses", &initRefuses, false},
                 {"undo record fails", &undoFails, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        undo.refuse = test.refuseUndo;
        const int objects = objectCount();
        EXPECT_EQ(run(*test.requests, true), nullptr);
        EXPECT_EQ(objectCount(), objects);
        // The child left on a is the hidden circle from the earlier run.
        EXPECT_EQ(childCount(a), 1);
        EXPECT_EQ(childCount(b), 0);
        EXPECT_EQ(hiddenCircle->hidden, kHiddenByUser);
        EXPECT_EQ(a->hidden, kShown);
        EXPECT_EQ(sketch->hiddenCount, hiddenObjects());
        EXPECT_EQ(sketch->firstSelected, nullptr);
    }
    EXPECT_TRUE(undo.pushed.empty());
}

// Whatever allocation fails, the batch is made whole or not at all, and the
// sanitizer build proves that nothing leaks and every kind argument is
// released exactly once.
TEST_F(MakeBatchTest, RefusedMemoryAtAnyStepLeavesNothingBehind) {
    UndoRecorder undo;
    bool madeWhole = false;
    for (int allowed = 0; !madeWhole && allowed < 64; ++allowed) {
        SCOPED_TRACE(allowed);
        const int objects = objectCount();
        int requests = 0;
        // Lets the first allowed requests through and refuses the rest, so each pass fails one
        // allocation later. The hook refers to a local counter and must be removed before the pass
        // ends.
        setHeapRefusalHook([&requests, allowed](std::size_t) { return ++requests > allowed; });
        Requests batch{{{a, b}, {b, c}}};
        GObj* last = run(batch, true);
        setHeapRefusalHook(nullptr);
        rearmMemoryReserve();
        madeWhole = last != nullptr;
        EXPECT_EQ(objectCount(), objects + (madeWhole ? 2 : 0));
        EXPECT_EQ(childCount(c), madeWhole ? 1 : 0);
        EXPECT_EQ(a->hidden, madeWhole ? kHiddenAsFirstParent : kShown);
    }
    // Shows that the loop ended with a complete batch and did not just run out at 64.
    EXPECT_TRUE(madeWhole);
}

}  // namespace
}  // namespace trellion::testing
