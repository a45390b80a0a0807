#include "support/engine_fixture.h"

#include "core/list_arena.h"
#include "core/memory_reserve.h"

namespace trellion::testing {

void startTestEngine() {
    setHeapRefusalHook(nullptr);
    initMemoryReserve();
    swapListArena(nullptr);
}

void stopTestEngine() {
    swapListArena(nullptr);
    setHeapRefusalHook(nullptr);
    releaseMemoryReserve();
}

}  // namespace trellion::testing
