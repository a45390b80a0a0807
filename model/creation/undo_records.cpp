/*
 * Packs object lists and an optional callback into the payload of one undo record, and reads such
 * lists back. pushObjectListRecord goes over its parts twice, first to measure and then to write,
 * and pushes the record once it is filled. Values move through memcpy because the 4-byte header
 * words leave the pointers unaligned.
 */
#include "model/creation/undo_records.h"

#include <cstring>

#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

// Three 8-byte pointers of type Created give length 24 and word 0x01000018, and the returned
// position lies 28 bytes on. The byte length has to fit the word's 24 bits.
std::byte* writeObjectListSubrecord(std::byte* position, std::uint32_t type, GObj* const* objects,
                                    int count) {
    const auto length = static_cast<std::uint32_t>(count * sizeof(GObj*));
    const std::uint32_t word = undoSubrecordWord(type, length);
    std::memcpy(position, &word, sizeof word);
    position += sizeof word;
    // An empty list may come with a null pointer, which memcpy must not be given.
    if (count > 0) {
        std::memcpy(position, objects, length);
    }
    return position + length;
}

std::uint32_t readUndoSubrecordWord(const std::byte* position) {
    std::uint32_t word = 0;
    std::memcpy(&word, position, sizeof word);
    return word;
}

// With 8-byte pointers, object 2 lies 4 + 2 x 8 = 20 bytes into the sub-record. The index is not
// checked here.
GObj* objectListItem(const std::byte* subrecord, int index) {
    GObj* obj = nullptr;
    std::memcpy(&obj,
                subrecord + sizeof(std::uint32_t) + static_cast<std::size_t>(index) * sizeof(GObj*),
                sizeof obj);
    return obj;
}

int pushObjectListRecord(const UndoRecordHeader& header, const ObjectListPart* parts,
                         int partCount, const UndoCallbackPart* callback) {
    const ModelServices& services = modelServices();
    if (!services.newUndoRecord || !services.pushUndoRecord) {
        return 1;
    }
    int subrecords = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < partCount; ++i) {
        if (parts[i].count > 0) {
            ++subrecords;
            bytes += objectListSubrecordSize(parts[i].count);
        }
    }
    const std::size_t callbackBody = sizeof(void*) + sizeof(UndoCallbackProc);
    if (callback != nullptr) {
        ++subrecords;
        bytes += sizeof(std::uint32_t) + callbackBody;
    }
    std::byte* position = nullptr;
    UndoRecord* record = services.newUndoRecord(header, subrecords, bytes, &position);
    // Nothing has been pushed at this point, so the callback's data still belongs to the caller.
    if (!record) {
        return 0;
    }
    for (int i = 0; i < partCount; ++i) {
        // Must skip the same empty parts as the measuring loop, or the payload would not match the
        // announced count and size.
        if (parts[i].count > 0) {
            position =
                writeObjectListSubrecord(position, parts[i].type, parts[i].objects, parts[i].count);
        }
    }
    if (callback != nullptr) {
        const std::uint32_t word =
            undoSubrecordWord(undo_type::Callback, static_cast<std::uint32_t>(callbackBody));
        std::memcpy(position, &word, sizeof word);
        std::memcpy(position + sizeof word, &callback->data, sizeof(void*));
        std::memcpy(position + sizeof word + sizeof(void*), &callback->procedure,
                    sizeof(UndoCallbackProc));
    }
    // Pushed last, when the payload is complete; from here on the callback's data belongs to the
    // record.
    services.pushUndoRecord(record, 0);
    return 1;
}

// Overwrites whatever pattern an object had, so the list should hold just objects that were dotted
// before. Each one is invalidated to show the change.
void setDuplicatesDashed(GObj* const* objects, int count, bool dashed) {
    for (int i = 0; i < count; ++i) {
        objects[i]->linePattern = dashed ? kDashedLine : kDottedLine;
        invalidateGObj(objects[i]);
    }
}

}  // namespace trellion
