#include "support/engine_fixture.h"

#include "core/memory_reserve.h"
#include "core/string_groups.h"
#include "core/text_encoding.h"

namespace trellion::testing {

void startTestEngine() {
    setHeapRefusalHook(nullptr);
    initMemoryReserve();
    setDefaultTextEncoding(currentTextLanguageIndex());
}

void stopTestEngine() {
    clearGroupStringOverrides();
    setHeapRefusalHook(nullptr);
    releaseMemoryReserve();
}

}  // namespace trellion::testing
