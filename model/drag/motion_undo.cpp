#include "model/drag/motion_undo.h"

#include <cstring>
#include <new>
#include <vector>

#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"
#include "model/objects/record_transfer.h"
#include "model/order/replacement_undo.h"
#include "model/order/subrecord_bytes.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
// Body of type 21: count, the objects, then per object its position record
// (32-bit size, bytes). Type 24: pairs {object, value}, a null object last.
constexpr std::int32_t kChangeAction = 28;
constexpr std::int32_t kLastUndoAction = 35;

GObj* gCreatedWithMotion = nullptr;

std::size_t positionSize(GObj* obj) {
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    if (kindClass(obj->kind).transferPosition(measure, obj) != 0) {
        return 0;
    }
    return measure.length;
}

bool writePosition(GObj* obj, std::byte* out, std::size_t size) {
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = reinterpret_cast<std::uint8_t*>(out);
    write.length = size;
    return kindClass(obj->kind).transferPosition(write, obj) == 0;
}

void readPosition(GObj* obj, const std::byte* in, std::size_t size) {
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = reinterpret_cast<const std::uint8_t*>(in);
    read.length = size;
    kindClass(obj->kind).transferPosition(read, obj);
}

void putWord(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t type,
             std::size_t length) {
    const std::uint32_t word = undoSubrecordWord(type, static_cast<std::uint32_t>(length));
    std::memcpy(bytes.data() + at, &word, sizeof word);
}

std::vector<std::byte> buildPayload(GObj* const* objects, int count) {
    std::vector<std::size_t> sizes(static_cast<std::size_t>(count));
    std::size_t body = sizeof(std::int32_t) + static_cast<std::size_t>(count) * sizeof(GObj*);
    for (int i = 0; i < count; ++i) {
        sizes[static_cast<std::size_t>(i)] = positionSize(objects[i]);
        body += sizeof(std::uint32_t) + sizes[static_cast<std::size_t>(i)];
    }
    const auto parameterValue = modelServices().parameterValue;
    std::vector<std::pair<GObj*, double>> values;
    for (int i = 0; i < count && parameterValue; ++i) {
        double value = 0;
        if (parameterValue(objects[i], &value)) {
            values.emplace_back(objects[i], value);
        }
    }
    const std::size_t pairs = (values.size() + 1) * (sizeof(GObj*) + sizeof(double));
    std::vector<std::byte> bytes(sizeof(std::uint32_t) + body +
                                 (values.empty() ? 0 : sizeof(std::uint32_t) + pairs));
    putWord(bytes, 0, undo_type::MovedObjects, body);
    SubrecordWriter writer(bytes.data() + sizeof(std::uint32_t));
    writer.put(static_cast<std::int32_t>(count));
    for (int i = 0; i < count; ++i) {
        writer.put(objects[i]);
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t size = sizes[static_cast<std::size_t>(i)];
        writer.put(static_cast<std::uint32_t>(size));
        if (size > 0 && !writePosition(objects[i], writer.position(), size)) {
            std::memset(writer.position(), 0, size);
        }
        writer = SubrecordWriter(writer.position() + size);
    }
    if (!values.empty()) {
        putWord(bytes, static_cast<std::size_t>(writer.position() - bytes.data()),
                undo_type::ParameterValues, pairs);
        writer = SubrecordWriter(writer.position() + sizeof(std::uint32_t));
        for (const auto& [obj, value] : values) {
            writer.put(obj).put(value);
        }
        writer.put(static_cast<GObj*>(nullptr)).put(0.0);
    }
    return bytes;
}

void exchangeParameterValues(std::byte* parameters) {
    const auto get = modelServices().parameterValue;
    const auto set = modelServices().setParameterValue;
    if (!parameters || !get || !set) {
        return;
    }
    const std::uint32_t word = readUndoSubrecordWord(parameters);
    std::byte* at = parameters + sizeof word;
    std::byte* const end = at + undoSubrecordLength(word);
    while (static_cast<std::size_t>(end - at) >= sizeof(GObj*) + sizeof(double)) {
        GObj* obj = nullptr;
        std::memcpy(&obj, at, sizeof obj);
        if (obj == nullptr) {
            break;
        }
        double saved = 0;
        double live = 0;
        std::memcpy(&saved, at + sizeof obj, sizeof saved);
        if (get(obj, &live)) {
            set(obj, saved);
            std::memcpy(at + sizeof obj, &live, sizeof live);
        }
        at += sizeof obj + sizeof saved;
    }
}
}  // namespace

void setMotionUndoCreatedObject(GObj* obj) {
    gCreatedWithMotion = obj;
}

int recordMovedObjectsUndo(GObj* const* objects, int count, std::int32_t action) {
    return recordMovedObjectsUndoWith(objects, count, action, {});
}

int recordMovedObjectsUndoWith(GObj* const* objects, int count, std::int32_t action,
                               std::span<const std::byte> more) {
    GObj* created = gCreatedWithMotion;
    gCreatedWithMotion = nullptr;
    if (count <= 0 && created == nullptr) {
        return 0;
    }
    try {
        std::vector<std::byte> payload;
        if (created != nullptr) {
            // The creation comes first: undo runs backwards, so the moves are
            // taken back before the object goes.
            payload.resize(objectListSubrecordSize(1));
            writeObjectListSubrecord(payload.data(), undo_type::Created, &created, 1);
        }
        if (count > 0) {
            const std::vector<std::byte> moves = buildPayload(objects, count);
            payload.insert(payload.end(), moves.begin(), moves.end());
        }
        payload.insert(payload.end(), more.begin(), more.end());
        GenusId common = count > 0 ? objects[0]->genus : created->genus;
        for (int i = 1; i < count; ++i) {
            common = commonGenus(common, objects[i]->genus);
        }
        const UndoRecordHeader header{
            action > 0 && action <= kLastUndoAction ? action : kChangeAction,
            2 * common - 2 + (count > 1 ? 1 : 0)};
        RecordReservation reservation;
        if (!reserveUndoRecord(header, payload.data(), payload.size(), reservation)) {
            return 100;
        }
        finishUndoRecord(reservation, payload.data());
        return 0;
    } catch (const std::bad_alloc&) {
        return 100;
    }
}

int exchangeMovedObjects(std::byte* payload, std::size_t length, std::byte* parameters) {
    exchangeParameterValues(parameters);
    SubrecordReader reader(payload, length);
    const auto count = reader.get<std::int32_t>();
    if (count <= 0 || reader.remaining() / sizeof(GObj*) < static_cast<std::size_t>(count)) {
        return 0;
    }
    std::vector<GObj*> objects(static_cast<std::size_t>(count));
    for (GObj*& obj : objects) {
        obj = reader.get<GObj*>();
    }
    std::vector<std::byte> live;
    const auto stop = modelServices().stopObjectActivity;
    for (GObj* obj : objects) {
        const auto size = reader.get<std::uint32_t>();
        if (reader.remaining() < size) {
            break;
        }
        auto* saved = const_cast<std::byte*>(reader.position());
        reader = SubrecordReader(saved + size, reader.remaining() - size);
        if (stop) {
            stop(obj);
        }
        invalidateGObj(obj);
        if (size == 0) {
            continue;
        }
        live.resize(size);
        if (writePosition(obj, live.data(), size)) {
            readPosition(obj, saved, size);
            std::memcpy(saved, live.data(), size);
        }
    }
    recomputeObjectsAndDependents(objects);
    return 0;
}

}  // namespace trellion
