// An undo list for tests: it keeps every record the engine pushes, undoes
// and redoes them through the model's dispatch, and releases them at the end
// as the command layer's list would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/order/undo_dispatch.h"

namespace trellion::testing {

// Hooks itself into the model's services, so that records the engine makes and pushes land in a
// vector that tests replay by index, oldest at 0. The service hooks are plain function pointers
// without an object argument, so they reach the list through one static pointer: keep a single
// instance alive at a time.
class ReplayingUndo {
  public:
    struct Record {
        UndoRecordHeader header;
        std::vector<std::byte> payload;
        bool applied = true;
    };

    ReplayingUndo() {
        instance() = this;
        modelServices().newUndoRecord = &ReplayingUndo::newRecord;
        modelServices().pushUndoRecord = &ReplayingUndo::push;
    }
    // Only unhooks the services. Records still held are dropped without releaseUndoPayload, so
    // call releaseAll first, while what the payloads refer to still exists.
    ~ReplayingUndo() {
        modelServices().newUndoRecord = nullptr;
        modelServices().pushUndoRecord = nullptr;
        instance() = nullptr;
    }
    // Newest first, as the undo list drops them.
    void releaseAll() {
        for (auto at = records.rbegin(); at != records.rend(); ++at) {
            releaseUndoPayload(at->payload.data(), at->payload.size(), at->applied);
        }
        records.clear();
    }
    int undo(std::size_t index) {
        Record& record = records.at(index);
        // The flag is set whatever the dispatch returns; releaseAll later passes it on, telling
        // the release which side of the change is in force.
        record.applied = false;
        return applyUndoPayload(1, record.payload.data(), record.payload.size());
    }
    int redo(std::size_t index) {
        Record& record = records.at(index);
        record.applied = true;
        return applyUndoPayload(0, record.payload.data(), record.payload.size());
    }
    std::vector<std::uint32_t> types(std::size_t index) const {
        std::vector<std::uint32_t> found;
        const auto& payload = records.at(index).payload;
        // Each subrecord is a 4-byte word followed by its payload, and the length in the word
        // leaves out those 4 bytes: a length of 12 moves on by 16.
        for (std::size_t at = 0; at + 4 <= payload.size();) {
            const std::uint32_t word = readUndoSubrecordWord(payload.data() + at);
            found.push_back(undoSubrecordType(word));
            at += 4 + undoSubrecordLength(word);
        }
        return found;
    }

    std::vector<Record> records;
    bool refuse = false;

  private:
    static ReplayingUndo*& instance() {
        static ReplayingUndo* current = nullptr;
        return current;
    }
    static UndoRecord* newRecord(const UndoRecordHeader& header, int, std::size_t bytes,
                                 std::byte** first) {
        ReplayingUndo* self = instance();
        if (self->refuse) {
            return nullptr;
        }
        self->building = Record{header, std::vector<std::byte>(bytes), true};
        *first = self->building.payload.data();
        return reinterpret_cast<UndoRecord*>(&self->building);
    }
    // Stores a copy, so the engine must have filled the payload through first before it pushes;
    // the next newRecord overwrites building.
    static void push(UndoRecord*, int) { instance()->records.push_back(instance()->building); }
    Record building;
};

}  // namespace trellion::testing
