// Feeds arbitrary bytes to the collection index reader as a downloaded or a
// local index: it must end in a result code, and every entry it keeps must
// have an address, a description and, from the web, no local place.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/locations/location_scheme.h"
#include "document/online/collection_index.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    startEngineTextOnce();
    FuzzInput input(data, size);
    const bool fromWeb = (input.take() & 1) == 0;
    const std::vector<std::uint8_t> bytes = input.rest();
    StreamRef stream = 0;
    if (newMemoryStreamCopyOfOutsideData(&stream, static_cast<std::uint32_t>(bytes.size()),
                                         bytes.data(), 0) != 0) {
        return 0;
    }
    CollectionIndex* collection = nullptr;
    const VqdErrTag result = readCollectionIndex(
        &collection, stream,
        fromWeb ? u"http://host.test/dir/index.duv" : u"file:///home/user/index.duv");
    freeStream(stream);
    if ((result == 0) != (collection != nullptr))
        __builtin_trap();
    if (collection == nullptr)
        return 0;
    for (std::size_t i = 0; i < collection->entries.size(); ++i) {
        const CollectionEntry& entry = collection->entries[i];
        if (!entry.url || !entry.primaryDescription)
            __builtin_trap();
        const LocationKind kind = classifyLocation(entryAddress(*collection, i));
        if (fromWeb && (kind == LocationKind::File || kind == LocationKind::SketchApp ||
                        kind == LocationKind::SketchDoc || kind == LocationKind::Help))
            __builtin_trap();
        const int icon = entryIconKind(*collection, i);
        if (icon < 0 || icon > 2)
            __builtin_trap();
    }
    freeCollectionIndex(collection);
    return 0;
}
