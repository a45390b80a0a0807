// Objects constructed through the real creation routines in a test sketch,
// with recording computes and a recording undo list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/model_services.h"
#include "model/creation/new_gobj.h"
#include "model/update/propagation.h"
#include "model/creation/undo_records.h"
#include "model_test_support.h"

namespace trellion::testing {

// Undo records as the command layer would receive them.
struct RecordedUndo {
    UndoRecordHeader header;
    // The count announced when the record was requested, not one taken from the payload.
    int subrecordCount;
    // Sub-records lie back to back, each a word holding type and length followed by its contents.
    std::vector<std::byte> payload;

    // The objects of the sub-record of `type`, in their order; empty when
    // there is no such sub-record.
    std::vector<GObj*> objects(std::uint32_t type) const {
        std::vector<GObj*> found;
        std::size_t at = 0;
        while (at < payload.size()) {
            const std::uint32_t word = readUndoSubrecordWord(payload.data() + at);
            // The length is in bytes, so dividing by the pointer size gives the number of objects.
            const auto count = static_cast<int>(undoSubrecordLength(word) / sizeof(GObj*));
            if (undoSubrecordType(word) == type) {
                for (int i = 0; i < count; ++i) {
                    found.push_back(objectListItem(payload.data() + at, i));
                }
            }
            // The step is worked out from the object count, so the walk presumes sub-records made
            // of whole pointers. types() steps by the stored byte length instead.
            at += objectListSubrecordSize(count);
        }
        return found;
    }
    std::vector<std::uint32_t> types() const {
        std::vector<std::uint32_t> found;
        for (std::size_t at = 0; at < payload.size();) {
            const std::uint32_t word = readUndoSubrecordWord(payload.data() + at);
            found.push_back(undoSubrecordType(word));
            at += sizeof word + undoSubrecordLength(word);
        }
        return found;
    }
};

// Catches undo records through the model's service hooks for as long as it lives. The hooks are
// static functions that find their recorder through instance(), so one recorder can be active at a
// time.
class UndoRecorder {
  public:
    UndoRecorder() {
        instance() = this;
        modelServices().newUndoRecord = &UndoRecorder::newRecord;
        modelServices().pushUndoRecord = &UndoRecorder::push;
    }
    ~UndoRecorder() {
        // The hooks are set to null and not to what they held before the recorder was made.
        modelServices().newUndoRecord = nullptr;
        modelServices().pushUndoRecord = nullptr;
        instance() = nullptr;
    }
    std::vector<RecordedUndo> pushed;
    // Makes a request for a record fail with null, leaving the caller's first pointer unset.
    bool refuse = false;

  private:
    static UndoRecorder*& instance() {
        static UndoRecorder* current = nullptr;
        return current;
    }
    // The handle returned is the address of building, and first points into its payload, which the
    // caller fills before pushing. The next request overwrites building, so records cannot be
    // built side by side.
    static UndoRecord* newRecord(const UndoRecordHeader& header, int count, std::size_t bytes,
                                 std::byte** first) {
        UndoRecorder* self = instance();
        if (self->refuse) {
            return nullptr;
        }
        self->building = RecordedUndo{header, count, std::vector<std::byte>(bytes)};
        *first = self->building.payload.data();
        return reinterpret_cast<UndoRecord*>(&self->building);
    }
    // Copies the record at this moment, with the payload as filled so far; the handle is ignored.
    static void push(UndoRecord*, int) { instance()->pushed.push_back(instance()->building); }
    RecordedUndo building;
};

// Every compute appends the object here; a free point keeps its box.
inline std::vector<GObj*>& computeTrace() {
    // A static inside an inline function, so all translation units share one trace.
    static std::vector<GObj*> trace;
    return trace;
}

inline void recordingCompute(GObj* obj, GObj* const*) {
    computeTrace().push_back(obj);
}

class ConstructionTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        computeTrace().clear();
        // Replaces the compute of every constraint, including the one that ActionButton starts
        // with, so the trace shows which objects were computed and in what order.
        for (ConstraintId c = 0; c < kConstraintCount; ++c) {
            setConstraintCompute(c, recordingCompute);
        }
    }
    void TearDown() override {
        computeTrace().clear();
        SketchTest::TearDown();
    }

    // Zero is the empty list, and appending may change the reference, hence the pointer to it. No
    // objects give 0.
    static ListRef listOf(std::initializer_list<GObj*> objects) {
        ListRef list = 0;
        for (GObj* obj : objects) {
            listAppendPointer(&list, obj);
        }
        return list;
    }

    // A shown object of the constraint, inserted, searching for duplicates.
    GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents,
                    std::int16_t* status = nullptr, std::int32_t hidden = kShown) {
        std::int16_t made = 0;
        GObj* obj = newGObjOfConstraint(hidden, listOf(parents), constraint, nullptr, 0, true,
                                        false, &made);
        // A null object or a nonzero status skips the first compute, so such a call adds nothing
        // to the trace here.
        if (obj && made == 0) {
            recomputeGObj(obj, nullptr, true);
        }
        if (status) {
            *status = made;
        }
        return obj;
    }
    GObj* freePoint(std::int16_t x = 0, std::int16_t y = 0) {
        GObj* point = construct(constraint::Free, {});
        // The box can be set after the construction because the recording compute does not write
        // it. It measures 4 by 4 from the given corner.
        point->screenBox =
            Rect16{x, y, static_cast<std::int16_t>(x + 4), static_cast<std::int16_t>(y + 4)};
        return point;
    }

    int objectCount() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            ++count;
        }
        return count;
    }
    int hiddenObjects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            // Counts this one state; an object hidden for another reason is left out.
            count += obj->hidden == kHiddenByUser;
        }
        return count;
    }
    static int childCount(const GObj* obj) {
        int count = 0;
        listCount(obj->children, &count);
        return count;
    }
};

}  // namespace trellion::testing
