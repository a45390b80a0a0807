#include "support/engine_fixture.h"

#include "core/memory_reserve.h"

namespace trellion::testing {

void startTestEngine() {
    setHeapRefusalHook(nullptr);
    initMemoryReserve();
}

void stopTestEngine() {
    setHeapRefusalHook(nullptr);
    releaseMemoryReserve();
}

}  // namespace trellion::testing
