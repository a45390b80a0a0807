#include "commands/undo/undo_list.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/commands_state.h"
#include "commands/labels/label_undo_scope.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "mathtext/labels/label_undo.h"
#include "model/constraints/genus.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/creation/undo_records.h"
#include "model/drag/motion_undo.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/take_back_hold.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr std::size_t kCurrent = 0;
constexpr std::size_t kRedo = 1;

void markGroups(const Sketch* sketch, std::uint32_t groups) {
    if (sketch != nullptr && sketch == frontSketch()) {
        if (auto mark = modelServices().markCommandGroupsDirty) {
            mark(groups);
        }
    }
}

void releaseRecord(UndoRecord* record, bool applied) {
    const UndoPayload payload = undoRecordPayload(record);
    releaseUndoPayload(payload.first, payload.length, applied);
    freeUndoRecordBlock(record);
}

// Frees the records newer than `older` on the chain that `first` begins,
// the newest first, as Undo would meet them.
void releaseNewerRecords(UndoRecord* first, UndoRecord* older) {
    UndoRecord* newest = first;
    while (UndoRecord* newer = newerUndoRecord(newest)) {
        newest = newer;
    }
    for (UndoRecord* record = newest; record != older;) {
        UndoRecord* next = olderUndoRecord(record);
        releaseRecord(record, false);
        record = next;
    }
}

UndoRecord* oldestRecord(const Sketch* sketch) {
    UndoRecord* record = sketch->undoList[kCurrent];
    if (!record) {
        return sketch->undoList[kRedo];
    }
    while (UndoRecord* older = olderUndoRecord(record)) {
        record = older;
    }
    return record;
}

// Takes a record that was never done (or was taken back) out of the list
// as the newest one and frees it.
void dropNewest(Sketch* sketch, UndoRecord* record) {
    if (UndoRecord* older = olderUndoRecord(record)) {
        setNewerUndoRecord(older, nullptr);
    }
    if (sketch->undoList[kRedo] == record) {
        sketch->undoList[kRedo] = nullptr;
    }
    releaseRecord(record, false);
}

// The model's entries: its header names the action by the record type and
// the noun by the name id.
UndoRecord* newRecordForModel(const UndoRecordHeader& header, int, std::size_t payloadBytes,
                              std::byte** first) {
    UndoName name;
    name.action = header.type;
    name.noun = header.nameId;
    name.inlineText = header.inlineText;
    return allocUndoRecord(name, payloadBytes, first);
}

std::uint64_t& pushCount() {
    static std::uint64_t count = 0;
    return count;
}

void pushRecordForModel(UndoRecord* record, int perform) {
    pushUndoRecord(record, perform != 0);
}

// The Redo steps that stood when a step was recorded on a page held for a
// take-back (take_back_hold.h): unlinked from the list, kept until the page's
// last hold lets go. They stood after `since`, and come back only there.
struct SetAsideRedo {
    Sketch* sketch = nullptr;
    UndoRecord* since = nullptr;
    UndoRecord* first = nullptr;
    std::uint32_t savedChangeCount = 0;
};
SetAsideRedo setAside;

void releaseSetAsideRedo() {
    if (setAside.sketch == nullptr) {
        return;
    }
    CurrentSketchScope scope(setAside.sketch);
    releaseNewerRecords(setAside.first, nullptr);
    setAside = {};
}
}  // namespace

UndoRecord* currentUndoRecord(const Sketch* sketch) {
    return sketch->undoList[kCurrent];
}
UndoRecord* redoUndoRecord(const Sketch* sketch) {
    return sketch->undoList[kRedo];
}
namespace {
// Moves the current record one step (`step` +1 done, -1 undone); the
// modified state changes when the position leaves or reaches the saved one.
void moveUndoPosition(Sketch* sketch, UndoRecord* record, int step) {
    const std::uint32_t next = sketch->changeCount + static_cast<std::uint32_t>(step);
    if (sketch->changeCount == sketch->savedChangeCount || next == sketch->savedChangeCount) {
        markGroups(sketch, kModifiedStateGroup);
    }
    sketch->undoList[kCurrent] = record;
    sketch->changeCount = next;
}
}  // namespace

void discardRedoRecords(Sketch* sketch) {
    UndoRecord* current = sketch->undoList[kCurrent];
    UndoRecord* first = current ? newerUndoRecord(current) : sketch->undoList[kRedo];
    if (first == nullptr) {
        sketch->undoList[kRedo] = nullptr;
        return;
    }
    releaseNewerRecords(first, current);
    // A save made among the records dropped names a state no undo reaches.
    if (sketch->savedChangeCount != kSavedChangesGone && sketch->savedChangeCount > sketch->changeCount) {
        sketch->savedChangeCount = kSavedChangesGone;
    }
    if (current) {
        setNewerUndoRecord(current, nullptr);
    }
    sketch->undoList[kRedo] = nullptr;
}

void freeUndoHistory(Sketch* sketch) {
    if (setAside.sketch == sketch) {
        releaseSetAsideRedo();
    }
    UndoAllRun& run = commandsState().undo.run;
    if (run.sketch == sketch) {
        unlinkTask(&run);
        run.sketch = nullptr;
    }
    discardRedoRecords(sketch);
    for (UndoRecord* record = oldestRecord(sketch); record != nullptr;) {
        UndoRecord* newer = newerUndoRecord(record);
        releaseRecord(record, true);
        record = newer;
    }
    sketch->undoList[kCurrent] = nullptr;
    // The sketch stays as it is; only the way back is gone.
    sketch->savedChangeCount = sketchChangedSinceSave(*sketch) ? kSavedChangesGone : 0;
    sketch->changeCount = 0;
}

std::uint64_t undoRecordsPushed() {
    return pushCount();
}

namespace {
void setAsideRedoRecords(Sketch* sketch) {
    UndoRecord* current = sketch->undoList[kCurrent];
    UndoRecord* first = current ? newerUndoRecord(current) : sketch->undoList[kRedo];
    if (first == nullptr) {
        return;
    }
    releaseSetAsideRedo();
    setAside = {sketch, current, first, sketch->savedChangeCount};
    if (current) {
        setNewerUndoRecord(current, nullptr);
    }
    setOlderUndoRecord(first, nullptr);
    sketch->undoList[kRedo] = nullptr;
    if (sketch->savedChangeCount != kSavedChangesGone &&
        sketch->savedChangeCount > sketch->changeCount) {
        sketch->savedChangeCount = kSavedChangesGone;
    }
}
}  // namespace

int pushUndoRecord(UndoRecord* record, bool perform) {
    ++pushCount();
    Sketch* sketch = currentSketch();
    if (heldForTakeBack(sketch)) {
        setAsideRedoRecords(sketch);
    }
    discardRedoRecords(sketch);
    UndoRecord* current = sketch->undoList[kCurrent];
    setOlderUndoRecord(record, current);
    setNewerUndoRecord(record, nullptr);
    if (current) {
        setNewerUndoRecord(current, record);
    }
    int result = 0;
    if (perform) {
        sketch->undoList[kRedo] = record;
        result = replayUndoRecord(0);
        // A redo that failed has been taken back (or the history freed with
        // the record): it never stays to be redone later.
        if (result != 0 && sketch->undoList[kRedo] == record) {
            dropNewest(sketch, record);
        }
    } else {
        moveUndoPosition(sketch, record, 1);
        sketch->undoList[kRedo] = nullptr;
    }
    markGroups(sketch, kUndoRedoGroup);
    return result;
}

int replayUndoRecord(int direction) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return kErrNotSupported;
    }
    deselectAll();
    const bool undo = direction == 1;
    UndoRecord* record = sketch->undoList[undo ? kCurrent : kRedo];
    if (record == nullptr) {
        return kErrNotSupported;
    }
    const UndoPayload payload = undoRecordPayload(record);
    bool intact = true;
    const int result = applyUndoPayload(undo ? 1 : 0, payload.first, payload.length, &intact);
    markGroups(sketch, kUndoRedoGroup);
    if (result != 0) {
        if (!intact) {
            // The record no longer matches the sketch: neither side may
            // replay or release it as it stands.
            freeUndoHistory(sketch);
            // Half a replay left the sketch in no state a save knew.
            sketch->savedChangeCount = kSavedChangesGone;
        }
        return result;
    }
    if (samplingWorkStopped()) {
        // Stopped while it recomputed: the record is played back the other
        // way and the list left as it was; what the stop left uncomputed
        // stays undefined until a later change computes it again.
        const int back = applyUndoPayload(undo ? 0 : 1, payload.first, payload.length, &intact);
        markGroups(sketch, kUndoRedoGroup);
        if (back != 0 && !intact) {
            freeUndoHistory(sketch);
            sketch->savedChangeCount = kSavedChangesGone;
        }
        return kResultCancelled;
    }
    if (undo) {
        sketch->undoList[kRedo] = record;
        moveUndoPosition(sketch, olderUndoRecord(record), -1);
    } else {
        moveUndoPosition(sketch, record, 1);
        sketch->undoList[kRedo] = newerUndoRecord(record);
    }
    return 0;
}

namespace {
// The records after `since`, newest first; empty when `since` is no longer
// in the list (the history was freed meanwhile).
std::vector<UndoRecord*> recordsSince(const Sketch* sketch, UndoRecord* since) {
    std::vector<UndoRecord*> records;
    UndoRecord* record = sketch->undoList[kCurrent];
    for (; record != nullptr && record != since; record = olderUndoRecord(record)) {
        records.push_back(record);
    }
    if (record != since) {
        records.clear();
    }
    return records;
}

// The name a new record takes over from `record`; its inline text is copied
// into `inlineText`, which must outlive the name.
UndoName nameOfRecord(const UndoRecord* record, std::u16string& inlineText) {
    const std::uint16_t action = undoRecordAction(record);
    UndoName name;
    name.action = action & ~kHiddenActionBit;
    name.hidden = (action & kHiddenActionBit) != 0;
    name.noun = undoRecordNoun(record);
    inlineText = undoRecordInlineName(record);
    name.inlineText = inlineText;
    return name;
}
}  // namespace

int joinUndoRecordsSince(Sketch* sketch, UndoRecord* since) {
    const std::vector<UndoRecord*> parts = recordsSince(sketch, since);
    if (parts.size() < 2) {
        return 0;
    }
    UndoRecord* newest = parts.front();
    std::size_t length = 0;
    for (UndoRecord* part : parts) {
        length += undoRecordPayload(part).length;
    }
    std::u16string inlineText;
    const UndoName name = nameOfRecord(newest, inlineText);
    std::byte* at = nullptr;
    UndoRecord* joined = allocUndoRecord(name, length, &at);
    if (joined == nullptr) {
        return 100;
    }
    // Oldest first, as the parts were carried out.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const UndoPayload payload = undoRecordPayload(*part);
        std::memcpy(at, payload.first, payload.length);
        at += payload.length;
    }
    setOlderUndoRecord(joined, since);
    setNewerUndoRecord(joined, newerUndoRecord(newest));
    if (since != nullptr) {
        setNewerUndoRecord(since, joined);
    }
    for (UndoRecord* part : parts) {
        freeUndoRecordBlock(part);  // what the sub-records hold now belongs to `joined`
    }
    sketch->undoList[kCurrent] = joined;
    // The parts were steps changeCount - n + 1 to changeCount; they are one step now.
    // A save made between them names a state no undo reaches any more.
    const auto merged = static_cast<std::uint32_t>(parts.size() - 1);
    const std::uint32_t first = sketch->changeCount - merged;
    std::uint32_t& saved = sketch->savedChangeCount;
    if (saved != kSavedChangesGone && saved > first) {
        saved = saved >= sketch->changeCount ? saved - merged : kSavedChangesGone;
    }
    sketch->changeCount = first;
    return 0;
}

int surroundCurrentUndoRecord(Sketch* sketch, const std::byte* head, std::size_t headLength,
                              const std::byte* tail, std::size_t tailLength) {
    UndoRecord* record = sketch->undoList[kCurrent];
    if (record == nullptr) {
        return 100;
    }
    const UndoPayload payload = undoRecordPayload(record);
    std::u16string inlineText;
    const UndoName name = nameOfRecord(record, inlineText);
    std::byte* at = nullptr;
    UndoRecord* surrounded = allocUndoRecord(name, headLength + payload.length + tailLength, &at);
    if (surrounded == nullptr) {
        return 100;
    }
    std::memcpy(at, head, headLength);
    std::memcpy(at + headLength, payload.first, payload.length);
    std::memcpy(at + headLength + payload.length, tail, tailLength);
    UndoRecord* older = olderUndoRecord(record);
    UndoRecord* newer = newerUndoRecord(record);
    setOlderUndoRecord(surrounded, older);
    setNewerUndoRecord(surrounded, newer);
    if (older != nullptr) {
        setNewerUndoRecord(older, surrounded);
    }
    if (newer != nullptr) {
        setOlderUndoRecord(newer, surrounded);
    }
    if (sketch->undoList[kRedo] == record) {
        sketch->undoList[kRedo] = surrounded;
    }
    sketch->undoList[kCurrent] = surrounded;
    freeUndoRecordBlock(record);  // what its sub-records hold now belongs to `surrounded`
    return 0;
}

void takeBackUndoRecordsSince(Sketch* sketch, UndoRecord* since) {
    for (std::size_t n = recordsSince(sketch, since).size(); n > 0; --n) {
        if (replayUndoRecord(1) != 0) {
            return;
        }
    }
    discardRedoRecords(sketch);
}

std::int32_t runAsOneUndoStep(std::int32_t (*handler)(std::int32_t), std::int32_t argument) {
    Sketch* const sketch = currentSketch();
    UndoRecord* const before = sketch != nullptr ? currentUndoRecord(sketch) : nullptr;
    const std::int32_t result = handler(argument);
    // A handler that changed the current sketch left the old list alone.
    if (sketch != nullptr && currentSketch() == sketch) {
        if (result == 0) {
            joinUndoRecordsSince(sketch, before);
        } else {
            takeBackUndoRecordsSince(sketch, before);
        }
    }
    return result;
}

void takeBackStoppedChange(Sketch* page, UndoRecord* since) {
    const std::vector<UndoRecord*> records = recordsSince(page, since);
    if (records.empty() || !samplingWorkStoppedAtLastLook()) {
        return;
    }
    CurrentSketchScope scope(page);
    discardRedoRecords(page);
    {
        const StoppedChangeTakeBack lifted;
        for (UndoRecord* record : records) {
            const UndoPayload payload = undoRecordPayload(record);
            bool intact = true;
            if (applyUndoPayload(1, payload.first, payload.length, &intact) != 0) {
                // Taken back as far as it went; a record that no longer
                // matches the sketch leaves no way back at all.
                if (!intact) {
                    freeUndoHistory(page);
                    page->savedChangeCount = kSavedChangesGone;
                }
                break;
            }
            moveUndoPosition(page, olderUndoRecord(record), -1);
            dropNewest(page, record);
        }
    }
    // Taken back whole: the Redo steps that stood before the change stand again.
    if (setAside.sketch == page && setAside.since == since && page->undoList[kCurrent] == since) {
        if (since != nullptr) {
            setNewerUndoRecord(since, setAside.first);
        }
        setOlderUndoRecord(setAside.first, since);
        page->undoList[kRedo] = setAside.first;
        page->savedChangeCount = setAside.savedChangeCount;
        setAside = {};
    }
    markGroups(page, kUndoRedoGroup);
}

int pushObjectListUndo(const UndoName& name, GObj* const* objects, int count, bool perform) {
    UndoName named = name;
    if (named.noun == kDeriveNoun && count > 0) {
        GenusId common = namingGenus(objects[0]);
        bool calculations = namedAsCalculation(objects[0]);
        for (int i = 1; i < count; ++i) {
            common = commonGenus(common, namingGenus(objects[i]));
            calculations = calculations && namedAsCalculation(objects[i]);
        }
        named.noun = calculations ? kCalculationsUndoNoun + (count > 1 ? 1 : 0) : undoNounCode(common, count);
    }
    std::byte* first = nullptr;
    UndoRecord* record = allocUndoRecord(named, objectListSubrecordSize(count), &first);
    if (!record) {
        return 100;
    }
    writeObjectListSubrecord(first, static_cast<std::uint32_t>(name.action), objects, count);
    return pushUndoRecord(record, perform);
}

int pushCallbackUndo(UndoCallbackProc procedure, bool perform, void* data) {
    UndoName name;
    name.noun = kNoNoun;
    std::byte* first = nullptr;
    const std::size_t body = sizeof data + sizeof procedure;
    UndoRecord* record = allocUndoRecord(name, sizeof(std::uint32_t) + body, &first);
    if (!record) {
        procedure(data, perform ? 0 : 1, nullptr);
        // The change is not made (perform) or cannot be undone: the user is told.
        alertError(kResultOutOfMemory, 0);
        return 0;
    }
    const std::uint32_t word =
        undoSubrecordWord(undo_type::Callback, static_cast<std::uint32_t>(body));
    std::memcpy(first, &word, sizeof word);
    std::memcpy(first + sizeof word, &data, sizeof data);
    std::memcpy(first + sizeof word + sizeof data, &procedure, sizeof procedure);
    pushUndoRecord(record, perform);
    return 1;
}

void installUndoServices() {
    ModelServices& services = modelServices();
    services.newUndoRecord = newRecordForModel;
    services.pushUndoRecord = pushRecordForModel;
    services.freeUndoHistory = freeUndoHistory;
    services.takeBackStoppedChange = takeBackStoppedChange;
    services.takeBackHoldsEnded = [](Sketch* page) {
        if (setAside.sketch == page) {
            releaseSetAsideRedo();
        }
    };
    services.recordMotionUndo = recordMovedObjectsUndo;
    services.applyLabelStates = applyLabelStatesSubrecord;
    services.noteLabelStates = noteLabelStatesSubrecord;
    services.freeLabelStates = freeLabelStatesSubrecord;
    services.openLabelWatch = []() -> void* { return new LabelUndoScope; };
    services.closeLabelWatch = [](void* watch) { delete static_cast<LabelUndoScope*>(watch); };
}

}  // namespace trellion
