// Feeds arbitrary bytes to the stored record of an iteration map, read
// through the kind's own stream on a map whose parent list the front bytes
// choose: a damaged record is refused and leaves the map as it was; a read
// one has counts its parents can hold, a depth within the limits and the
// image count that goes with it, and writes back to the bytes it reads as.
//
// Input: a parent-count byte, a byte whose bits make parents points (set) or
// segments, a construction byte (by parametric depth when odd), then the
// record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/iteration/iteration_stored.h"
#include "core/memory/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/genus.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"

using namespace trellion;

namespace {

constexpr std::uint8_t kMostParents = 8;

void installOnce() {
    static const bool installed = [] {
        installIterations();
        return true;
    }();
    (void)installed;
}

bool sameRecord(const MapRecord& a, const MapRecord& b) {
    return a.preImageCount == b.preImageCount && a.mapCount == b.mapCount && a.depth == b.depth &&
           a.finalOnly == b.finalOnly && a.randomize == b.randomize && a.seed == b.seed &&
           a.imageCount == b.imageCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installOnce();
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t parentCount = input.take() % (kMostParents + 1);
    const std::uint8_t pointBits = input.take();
    const ConstraintId construction =
        input.take() % 2 != 0 ? constraint::IterateMapByParametricDepth : constraint::IterateMap;
    const std::vector<std::uint8_t> record = input.rest();

    std::vector<GObj*> parents;
    GObj* map = newFuzzObject(kind::Map, construction);
    for (std::uint8_t i = 0; i < parentCount; ++i) {
        const bool point = (pointBits >> i & 1) != 0;
        GObj* parent = newFuzzObject(point ? kind::Point : kind::Straight,
                                     point ? constraint::Free : constraint::Segment);
        parent->genus = point ? genus::Point : genus::Segment;
        parents.push_back(parent);
        if (!listAppendPointer(&map->parents, parent)) {
            std::abort();
        }
    }
    if (!kindClass(kind::Map).initData(map, nullptr)) {
        std::abort();
    }
    const MapRecord before = mapRecord(map);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    const int code = streamMapSettings(transfer, map);
    const MapRecord& after = mapRecord(map);
    if (isErrorCode(code)) {
        if (!sameRecord(before, after)) {
            std::abort();
        }
    } else {
        const std::int32_t limit = globalPreferences().maxIterationSamples;
        if (!mapParentsFit(map, after.preImageCount, after.mapCount) || after.depth < 0 ||
            after.depth > limit || (after.mapCount > 1 && after.depth > 20) ||
            after.imageCount != iterationImageCount(after.mapCount, after.depth) ||
            (after.depth > 1 && after.imageCount > limit)) {
            std::abort();
        }
        std::uint8_t written[kMapRecordBytes];
        writeMapRecord(after, written);
        MapRecord again = after;
        if (readMapRecord(written, sizeof written, again) != kResultSuccess ||
            !sameRecord(again, after)) {
            std::abort();
        }
    }
    kindClass(kind::Map).freeData(map);
    freeList(&map->parents);
    freeFuzzObject(map);
    for (GObj* parent : parents) {
        freeFuzzObject(parent);
    }
    return 0;
}
