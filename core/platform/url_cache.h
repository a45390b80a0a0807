// The browser cache's copy of a URL. This system keeps no browser cache that
// the engine can read, so every URL is absent and is downloaded instead.
#pragma once

#include <string_view>

#include "core/memory/global_memory.h"

namespace trellion {

// The cached bytes as a new block the caller frees, or null when absent.
inline GlobalHandle readUrlCacheEntry(std::u16string_view) {
    return nullptr;
}

}  // namespace trellion
