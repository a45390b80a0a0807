#include "model/drag/motion_undo.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/order/replacement_undo.h"
#include "model/order/subrecord_bytes.h"
#include "model/order/undo_dispatch.h"
#include "model/paths/path_methods.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
// Body of type 21: count, the objects, then per object its position record
// (32-bit size, bytes); then the same for the objects' dependents when they
// have any. Type 24: pairs {object, value}, a null object last.
constexpr std::int32_t kChangeAction = 28;
constexpr std::int32_t kLastUndoAction = 35;

GObj* gCreatedWithMotion = nullptr;

// Whether the object's construction data holds what a drag of it sets (a
// point's place along its path, a unit point's unit): its compute places it
// by that data, so the record keeps the data beside the location.
bool carriesDraggedValue(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr && (record->flags & kCarriesDraggedValue) != 0 &&
           obj->constructionData != 0;
}

std::size_t dataItemCount(const GObj* obj) {
    int count = 0;
    listItems(obj->constructionData, &count);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The kind's position record alone; 0 for a kind that keeps none (a
// measurement, a caption).
std::size_t kindPositionSize(GObj* obj) {
    const auto transfer = kindClass(obj->kind).transferPosition;
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    if (transfer == nullptr || transfer(measure, obj) != 0) {
        return 0;
    }
    return measure.length;
}

// What the record keeps of an object: its kind's position record, then for
// an object placed by a dragged value its construction data items, which its
// compute places it by (restoring the location alone would let the
// recompute put it back where the drag left it, or a rounding away).
std::size_t positionSize(GObj* obj) {
    const std::size_t own = kindPositionSize(obj);
    if (own == 0 || !carriesDraggedValue(obj)) {
        return own;
    }
    return own + dataItemCount(obj) * sizeof(ListItem);
}

bool writePosition(GObj* obj, std::byte* out, std::size_t size) {
    const std::size_t own = kindPositionSize(obj);
    const std::size_t items = own > 0 && carriesDraggedValue(obj) ? dataItemCount(obj) : 0;
    if (own == 0 || size != own + items * sizeof(ListItem)) {
        return false;
    }
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = reinterpret_cast<std::uint8_t*>(out);
    write.length = own;
    if (kindClass(obj->kind).transferPosition(write, obj) != 0) {
        return false;
    }
    if (items > 0) {
        std::memcpy(out + own, listItems(obj->constructionData, nullptr), items * sizeof(ListItem));
    }
    return true;
}

// `size` is what writePosition wrote for the object.
void readPosition(GObj* obj, const std::byte* in, std::size_t size) {
    const std::size_t own = kindPositionSize(obj);
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = reinterpret_cast<const std::uint8_t*>(in);
    read.length = own;
    kindClass(obj->kind).transferPosition(read, obj);
    const std::size_t items = carriesDraggedValue(obj) ? dataItemCount(obj) : 0;
    if (items > 0 && size == own + items * sizeof(ListItem)) {
        std::memcpy(listItems(obj->constructionData, nullptr), in + own, items * sizeof(ListItem));
    }
}

void putWord(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t type,
             std::size_t length) {
    const std::uint32_t word = undoSubrecordWord(type, static_cast<std::uint32_t>(length));
    std::memcpy(bytes.data() + at, &word, sizeof word);
}

// Everything that depends on the objects, the objects themselves left out:
// what a motion of them may move or leave undefined.
std::vector<GObj*> dependentsOf(GObj* const* objects, int count) {
    std::unordered_set<const GObj*> seen(objects, objects + count);
    std::vector<GObj*> pending(objects, objects + count);
    std::vector<GObj*> found;
    while (!pending.empty()) {
        GObj* parent = pending.back();
        pending.pop_back();
        for (GObj* child : listPointers<GObj>(parent->children)) {
            if (seen.insert(child).second) {
                found.push_back(child);
                pending.push_back(child);
            }
        }
    }
    return found;
}

// Objects and their position records: the objects, then per object the
// record's 32-bit size and bytes.
std::size_t positionsSize(const std::vector<GObj*>& objects, std::vector<std::size_t>& sizes) {
    std::size_t body = objects.size() * sizeof(GObj*);
    sizes.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        sizes[i] = positionSize(objects[i]);
        body += sizeof(std::uint32_t) + sizes[i];
    }
    return body;
}

SubrecordWriter putPositions(SubrecordWriter writer, const std::vector<GObj*>& objects,
                             const std::vector<std::size_t>& sizes) {
    for (GObj* obj : objects) {
        writer.put(obj);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        writer.put(static_cast<std::uint32_t>(sizes[i]));
        if (sizes[i] > 0 && !writePosition(objects[i], writer.position(), sizes[i])) {
            std::memset(writer.position(), 0, sizes[i]);
        }
        writer = SubrecordWriter(writer.position() + sizes[i]);
    }
    return writer;
}

// Exchanges the saved position records that follow the objects with the
// live ones; the reader ends after them. Each object's box is invalidated
// where it stands first: reading a position moves the box with it, and the
// recompute after invalidates only where the object lands (a dependent's
// place would stay drawn). With `stop` each object's activity is stopped.
void exchangePositions(SubrecordReader& reader, const std::vector<GObj*>& objects, bool stop) {
    std::vector<std::byte> live;
    const auto stopActivity = modelServices().stopObjectActivity;
    for (GObj* obj : objects) {
        const auto size = reader.get<std::uint32_t>();
        if (reader.remaining() < size) {
            reader = SubrecordReader(reader.position(), 0);
            return;
        }
        auto* saved = const_cast<std::byte*>(reader.position());
        reader = SubrecordReader(saved + size, reader.remaining() - size);
        if (stop && stopActivity) {
            stopActivity(obj);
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
}

std::vector<GObj*> readObjects(SubrecordReader& reader) {
    const auto count = reader.get<std::int32_t>();
    if (count <= 0 || reader.remaining() / sizeof(GObj*) < static_cast<std::size_t>(count)) {
        reader = SubrecordReader(reader.position(), 0);
        return {};
    }
    std::vector<GObj*> objects(static_cast<std::size_t>(count));
    for (GObj*& obj : objects) {
        obj = reader.get<GObj*>();
    }
    return objects;
}

// A point on a path that holds no place along it stands at the path's
// start. It is given that place as data before the record keeps its
// position: a drag or a recompute gives it the data, and a record kept
// without it would no longer fit the object, so Undo would give back
// nothing.
void givePlaceAlongPath(GObj* obj) {
    if (obj->constraint != constraint::PointOnPath || obj->constructionData != 0) {
        return;
    }
    GObj* path = listPointer<GObj>(obj->parents, 0);
    const GenusRec* genus = path != nullptr ? genusRecord(path->genus) : nullptr;
    if (genus == nullptr || genus->pathFamily < 0 || genus->pathFamily >= kPathFamilyCount) {
        return;
    }
    setPointPathPosition(obj, genus->pathFamily, pointPathPosition(obj, genus->pathFamily));
}

// The body of type 21: the moved objects with their positions, then the
// objects that depend on them with theirs. A dependent that a motion leaves
// undefined keeps the geometry it had last; saving it beside the moved
// objects makes undo and redo give back exactly that, not whatever the
// dependent held when it was last recomputed.
std::vector<std::byte> buildPayload(GObj* const* objects, int count) {
    const std::vector<GObj*> moved(objects, objects + count);
    const std::vector<GObj*> dependents = dependentsOf(objects, count);
    for (GObj* obj : moved) {
        givePlaceAlongPath(obj);
    }
    for (GObj* obj : dependents) {
        givePlaceAlongPath(obj);
    }
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> dependentSizes;
    std::size_t body = sizeof(std::int32_t) + positionsSize(moved, sizes);
    if (!dependents.empty()) {
        body += sizeof(std::int32_t) + positionsSize(dependents, dependentSizes);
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
    writer = putPositions(writer, moved, sizes);
    if (!dependents.empty()) {
        writer.put(static_cast<std::int32_t>(dependents.size()));
        writer = putPositions(writer, dependents, dependentSizes);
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
    // Before the moves: undo gives the positions back first, so that the
    // dependents recomputed with their own state back find their drivers
    // back too (a locus's domain would widen again to a driver still past
    // its end).
    if (const auto append = modelServices().appendMotionStateUndo) {
        std::vector<std::byte> states;
        for (GObj* obj : dependents) {
            append(obj, states);
        }
        bytes.insert(bytes.begin(), states.begin(), states.end());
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
    const std::vector<GObj*> objects = readObjects(reader);
    if (objects.empty()) {
        return 0;
    }
    exchangePositions(reader, objects, true);
    if (!reader.atEnd()) {
        const std::vector<GObj*> dependents = readObjects(reader);
        exchangePositions(reader, dependents, false);
    }
    recomputeObjectsAndDependents(objects);
    return 0;
}

}  // namespace trellion
