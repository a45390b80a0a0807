// The undo list: pushing, dropping what was undone, perform-now records,
// replays that fail half-way, packed records and the duplicate search.
#include <cstring>
#include <vector>

#include "commands/constructions/construction_programs.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/sketch/take_back_hold.h"
#include "model/objects/hidden_state.h"
#include "model/update/selection.h"
#include "core/memory/memory_reserve.h"
#include "support/recording_alert_presenter.h"
#include "../undo_test_support.h"

namespace trellion::testing {
namespace {

// A callback whose answers a test sets per message; it notes every message.
struct Callback {
    int failOnUndo = 0;
    int failOnRedo = 0;
    std::vector<int> messages;

    static int procedure(void* data, int message, UndoCallbackName*) {
        auto* self = static_cast<Callback*>(data);
        self->messages.push_back(message);
        return message == 2 ? self->failOnUndo : message == 3 ? self->failOnRedo : 0;
    }
};

// A record of callbacks and hide/show lists, in the order given.
struct Part {
    Callback* callback = nullptr;
    std::uint32_t listType = 0;
    GObj* obj = nullptr;
};
UndoRecord* recordOf(std::initializer_list<Part> parts) {
    const std::size_t callbackBytes = sizeof(std::uint32_t) + 2 * sizeof(void*);
    std::size_t bytes = 0;
    for (const Part& part : parts) {
        bytes += part.callback ? callbackBytes : objectListSubrecordSize(1);
    }
    std::byte* at = nullptr;
    UndoRecord* record = allocUndoRecord({}, bytes, &at);
    for (const Part& part : parts) {
        if (part.callback) {
            const std::uint32_t word = undoSubrecordWord(undo_type::Callback, 2 * sizeof(void*));
            const UndoCallbackProc procedure = Callback::procedure;
            std::memcpy(at, &word, sizeof word);
            std::memcpy(at + sizeof word, &part.callback, sizeof part.callback);
            std::memcpy(at + sizeof word + sizeof(void*), &procedure, sizeof procedure);
            at += callbackBytes;
        } else {
            at = writeObjectListSubrecord(at, part.listType, &part.obj, 1);
        }
    }
    return record;
}

using UndoListTest = UndoTest;

TEST_F(UndoListTest, APushAfterUndoFreesTheUndoneObjects) {
    int released = 0;
    static int* counter = nullptr;
    counter = &released;
    static void (*releaseLabel)(ObjectLabel*) = nullptr;
    releaseLabel = modelServices().releaseLabel;
    modelServices().releaseLabel = [](ObjectLabel* label) {
        ++*counter;
        if (releaseLabel) {
            releaseLabel(label);
        }
    };
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    selectGObj(ab);
    ASSERT_NE(runConstructionProgram(nullptr, 10), nullptr);
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_NE(redoUndoRecord(sketch), nullptr);
    EXPECT_EQ(released, 0);

    selectGObj(a);
    ASSERT_EQ(pushObjectListUndo({7, kDeriveNoun}, &a, 1, true), 0);
    EXPECT_EQ(released, 1);  // the midpoint that was undone
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    modelServices().releaseLabel = releaseLabel;
}

TEST_F(UndoListTest, APerformNowRecordBecomesCurrentOnlyWhenItsRedoSucceeds) {
    GObj* a = freePointInSketch(0, 0);
    setGObjHidden(a, kHiddenByUser, false);

    // The list shows the point, then the callback fails: the point is hidden
    // again and the record is gone, not left to be redone later.
    Callback failing{.failOnRedo = 117};
    EXPECT_EQ(pushUndoRecord(recordOf({{nullptr, undo_type::Shown, a}, {&failing}}), true), 117);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    EXPECT_EQ(failing.messages, (std::vector<int>{3, 0}));

    Callback working;
    ASSERT_EQ(pushUndoRecord(recordOf({{nullptr, undo_type::Shown, a}, {&working}}), true), 0);
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_NE(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    freeUndoHistory(sketch);  // before the callbacks go
}

TEST_F(UndoListTest, AReplayFailingHalfWayTakesBackWhatItApplied) {
    GObj* a = freePointInSketch(0, 0);
    // Undo runs from the last sub-record: it hides the point, then the
    // callback fails and the point is shown again.
    Callback callback{.failOnUndo = 100};
    ASSERT_EQ(pushUndoRecord(recordOf({{&callback}, {nullptr, undo_type::Shown, a}}), false), 0);
    UndoRecord* record = currentUndoRecord(sketch);
    EXPECT_EQ(replayUndoRecord(1), 100);
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_EQ(currentUndoRecord(sketch), record);
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    ASSERT_EQ(replayUndoRecord(1), 100);  // and the record can be tried again
    EXPECT_EQ(a->hidden, kShown);
    freeUndoHistory(sketch);
}

TEST_F(UndoListTest, WhenTakingBackFailsTooTheHistoryIsFreed) {
    Callback failing{.failOnUndo = 100};
    Callback stuck{.failOnRedo = 100};
    ASSERT_EQ(pushUndoRecord(recordOf({{&failing}}), false), 0);
    ASSERT_EQ(pushUndoRecord(recordOf({{&failing}, {&stuck}}), false), 0);
    markSketchSaved(*sketch);
    EXPECT_EQ(replayUndoRecord(1), 100);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch)) << "half a replay is no saved state";
    // Applied (2), taken back and failing (3), then freed from the undo side (1).
    EXPECT_EQ(stuck.messages, (std::vector<int>{2, 3, 1}));
}

// The page has unsaved changes exactly when its undo position is not the
// one of its last save; a save whose records were dropped is out of reach.
TEST_F(UndoListTest, TheSavedPositionIsFoundByUndoAndLostWithItsRecords) {
    Callback callback;
    const auto push = [&] { ASSERT_EQ(pushUndoRecord(recordOf({{&callback}}), false), 0); };
    push();
    markSketchSaved(*sketch);
    EXPECT_FALSE(sketchChangedSinceSave(*sketch));
    push();
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_FALSE(sketchChangedSinceSave(*sketch)) << "undone back to the save";
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch)) << "before the save";
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_FALSE(sketchChangedSinceSave(*sketch)) << "redone up to it";
    // From before the save a new step drops the saved one: as many steps
    // as at the save, but another state.
    ASSERT_EQ(replayUndoRecord(1), 0);
    push();
    EXPECT_EQ(sketch->changeCount, 1u);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
    // Freeing the history keeps the state: unchanged stays unchanged.
    ASSERT_EQ(replayUndoRecord(0), 0);
    markSketchSaved(*sketch);
    freeUndoHistory(sketch);
    EXPECT_FALSE(sketchChangedSinceSave(*sketch));
    push();
    freeUndoHistory(sketch);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
}

// Records joined into one step count as one, so undoing the joined step
// still comes back to the save made before them.
TEST_F(UndoListTest, JoinedRecordsAreOneStepForTheSavedPosition) {
    Callback callback;
    const auto push = [&] { ASSERT_EQ(pushUndoRecord(recordOf({{&callback}}), false), 0); };
    push();
    markSketchSaved(*sketch);
    UndoRecord* const before = currentUndoRecord(sketch);
    push();
    push();
    ASSERT_EQ(joinUndoRecordsSince(sketch, before), 0);
    EXPECT_EQ(sketch->changeCount, 2u);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_FALSE(sketchChangedSinceSave(*sketch)) << "one undo takes back the joined step";
    // A save between the joined parts names a state no undo reaches.
    ASSERT_EQ(replayUndoRecord(0), 0);
    UndoRecord* const second = currentUndoRecord(sketch);
    push();
    markSketchSaved(*sketch);
    push();
    ASSERT_EQ(joinUndoRecordsSince(sketch, second), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_TRUE(sketchChangedSinceSave(*sketch));
    freeUndoHistory(sketch);  // the records call back into `callback`
}

// A step recorded on a page held for a take-back sets the Redo steps aside;
// taking the change back brings them back, but only where they stood: a
// later change taken back on its own leaves them aside.
TEST_F(UndoListTest, RedoStepsSetAsideComeBackOnlyWhereTheyStood) {
    Callback callback;
    const auto push = [&] { ASSERT_EQ(pushUndoRecord(recordOf({{&callback}}), false), 0); };
    push();
    UndoRecord* const first = currentUndoRecord(sketch);
    push();
    ASSERT_EQ(replayUndoRecord(1), 0);
    UndoRecord* const redo = redoUndoRecord(sketch);
    ASSERT_NE(redo, nullptr);
    stopSamplingWork();
    {
        const TakeBackHold hold(sketch);
        push();
        UndoRecord* const changed = currentUndoRecord(sketch);
        EXPECT_EQ(redoUndoRecord(sketch), nullptr);
        push();
        takeBackStoppedChange(sketch, changed);
        EXPECT_EQ(currentUndoRecord(sketch), changed);
        EXPECT_EQ(redoUndoRecord(sketch), nullptr) << "they stood after the step before `changed`";
        takeBackStoppedChange(sketch, first);
        EXPECT_EQ(currentUndoRecord(sketch), first);
        EXPECT_EQ(redoUndoRecord(sketch), redo);
    }
    resetSamplingWork();
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(currentUndoRecord(sketch), redo);
    EXPECT_EQ(undoCount(), 2);
    freeUndoHistory(sketch);
}

TEST_F(UndoListTest, NothingToReplayAnswers101AndStillDeselects) {
    GObj* a = freePointInSketch(0, 0);
    selectGObj(a);
    EXPECT_EQ(replayUndoRecord(1), kErrNotSupported);
    EXPECT_EQ(replayUndoRecord(0), kErrNotSupported);
    EXPECT_EQ(sketch->firstSelected, nullptr);
}

// After an inline name of two characters (six bytes) every header and
// pointer that follows is off its alignment; the sanitizers see any read
// that does not go through memcpy.
TEST_F(UndoListTest, RecordsArePackedWithPointerWideSlots) {
    GObj* a = freePointInSketch(0, 0);
    UndoName name;
    name.action = 7;
    name.inlineText = u"Hx";
    std::byte* first = nullptr;
    UndoRecord* record = allocUndoRecord(name, objectListSubrecordSize(1), &first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 4, 2u);
    writeObjectListSubrecord(first, undo_type::Hidden, &a, 1);
    EXPECT_EQ(undoRecordInlineName(record), u"Hx");
    EXPECT_EQ(undoRecordAction(record), 0);  // named by its text
    EXPECT_EQ(undoRecordPayload(record).length, objectListSubrecordSize(1));

    ASSERT_EQ(pushUndoRecord(record, true), 0);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    // Two records: the links are whole pointers, not 32-bit halves.
    ASSERT_EQ(pushObjectListUndo({8, kDeriveNoun}, &a, 1, true), 0);
    EXPECT_EQ(olderUndoRecord(currentUndoRecord(sketch)), record);
    EXPECT_EQ(newerUndoRecord(record), currentUndoRecord(sketch));
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(a->hidden, kShown);
}

TEST_F(UndoListTest, TheDuplicateSearchNeverFindsAnObjectUndoTookOut) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    selectGObj(constructInSketch(constraint::Segment, {a, b}));
    GObj* mid = runConstructionProgram(nullptr, 10);
    ASSERT_NE(mid, nullptr);
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_FALSE(isInSketchChain(*mid));

    selectGObj(sketch->lastObject);
    GObj* again = runConstructionProgram(nullptr, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mid);
    EXPECT_TRUE(isInSketchChain(*again));
}

// A callback record that cannot be made frees its data (as never done when
// it was to be performed, as dropped from the undo side when it was done) and
// tells the user that memory ran out.
TEST_F(UndoListTest, ACallbackRecordThatCannotBeMadeFreesItsDataAndSaysSo) {
    for (const bool perform : {true, false}) {
        SCOPED_TRACE(perform);
        RecordingAlertPresenter presenter;
        Callback callback;
        const UndoRecord* before = currentUndoRecord(sketch);
        setHeapRefusalHook([](std::size_t) { return true; });
        const int pushed = pushCallbackUndo(Callback::procedure, perform, &callback);
        setHeapRefusalHook(nullptr);
        rearmMemoryReserve();
        EXPECT_EQ(pushed, 0);
        EXPECT_EQ(currentUndoRecord(sketch), before);
        EXPECT_EQ(callback.messages, std::vector<int>{perform ? 0 : 1});
        ASSERT_EQ(presenter.alerts.size(), 1u);
        EXPECT_EQ(presenter.alerts[0].title, u"Memory");
    }
}

}  // namespace
}  // namespace trellion::testing
