// What every fuzz target needs of the engine: the allocator and the stream
// table, set up once for the whole run.
#pragma once

#include "core/memory_reserve.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trellion::initMemoryReserve();
    trellion::initStreamTable();
    return 0;
}

// Inputs beyond this many bytes are passed over: they only slow the search.
inline constexpr std::size_t kLargestFuzzInput = 1 << 20;
