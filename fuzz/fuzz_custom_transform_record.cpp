// Feeds arbitrary bytes to the reader of a stored custom transformation
// (tag 9009) over a small sketch whose midpoint depends on a free point: a
// short record is a warning, object numbers outside the table and name
// lengths past the record are passed over, and whatever is read is written
// and read once more before it is freed.
#include <cstddef>
#include <cstdint>

#include "commands/transform/custom_transforms.h"
#include "core/records/chunk_record.h"
#include "document/records/sketch_records.h"
#include "fuzz_engine.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/update/propagation.h"

using namespace trellion;

namespace {

GObj* build(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) listAppendPointer(&list, parent);
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr && status == 0) recomputeGObj(obj, nullptr, true);
    return obj;
}

// Objects 1 to 4: two free points, the segment between them and its midpoint.
const ObjectTable& sketchTable() {
    static const ObjectTable table = [] {
        installGeometricKinds();
        startEngineTextOnce();
        ObjectTable made;
        made.entries.push_back(nullptr);
        GObj* a = build(constraint::Free, {});
        GObj* c = build(constraint::Free, {});
        GObj* segment = build(constraint::Segment, {a, c});
        for (GObj* obj : {a, c, segment, build(constraint::Midpoint, {segment})}) {
            made.numbers[obj] = static_cast<std::uint32_t>(made.entries.size());
            made.entries.push_back(obj);
        }
        made.storedCount = 4;
        return made;
    }();
    return table;
}

void freeTransforms(Sketch* sketch) {
    while (sketch->customTransforms != nullptr) removeCustomTransform(sketch->customTransforms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) return 0;
    const ObjectTable& table = sketchTable();
    Sketch* sketch = currentSketch();
    const std::vector<std::uint8_t> record(data, data + size);
    readCustomTransformBody(sketch, record.data(), static_cast<std::uint32_t>(record.size()), table);
    if (customTransformCount(sketch) > 0) {
        StreamRef ref = 0;
        if (newMemoryStream(0, &ref, 1) == 0) {
            writeCustomTransforms(ref, *sketch, table);
            freeTransforms(sketch);
            streamSeek(ref, 0, 0);
            while (streamPeekChunkTag(ref) == kCustomTransformTag) {
                if (readCustomTransform(ref, sketch, table) >= 20) break;
            }
            freeStream(ref);
        }
    }
    freeTransforms(sketch);
    return 0;
}
