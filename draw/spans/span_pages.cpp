/*
 * Hands out anonymous memory mappings and takes them back, keeping some for reuse while at least
 * one SpanPagesKept object lives. A request is met from the kept blocks first and by mmap
 * otherwise. One mutex guards the list and both counters, so threads may take and give back at
 * once.
 */
#include "draw/spans/span_pages.h"

#include <sys/mman.h>

#include <mutex>
#include <utility>
#include <vector>

namespace trellion {

namespace {

// More than the bands a pass draws at once on the worker pool.
constexpr std::size_t kMostKept = 16;

struct KeptPages {
    std::mutex mutex;
    int holders = 0;
    // Holds blocks only while holders is above zero: the last holder to go empties it.
    std::vector<std::pair<void*, std::size_t>> kept;
    std::uint64_t mapped = 0;
};

KeptPages& keptPages() {
    static KeptPages pages;
    return pages;
}

}  // namespace

void* takeSpanPages(std::size_t bytes) {
    KeptPages& pages = keptPages();
    {
        const std::lock_guard<std::mutex> lock(pages.mutex);
        for (auto it = pages.kept.begin(); it != pages.kept.end(); ++it) {
            // Only an exact size matches, so the size given back is the block's true length for
            // munmap. A reused block still holds its old contents, while a fresh mapping reads as
            // zeros.
            if (it->second == bytes) {
                void* found = it->first;
                pages.kept.erase(it);
                return found;
            }
        }
        ++pages.mapped;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void giveBackSpanPages(void* given, std::size_t bytes) {
    if (given == nullptr) {
        return;
    }
    KeptPages& pages = keptPages();
    {
        const std::lock_guard<std::mutex> lock(pages.mutex);
        // With 16 blocks already kept, the next one goes straight back to the system.
        if (pages.holders > 0 && pages.kept.size() < kMostKept) {
            pages.kept.emplace_back(given, bytes);
            return;
        }
    }
    munmap(given, bytes);
}

SpanPagesKept::SpanPagesKept() {
    KeptPages& pages = keptPages();
    const std::lock_guard<std::mutex> lock(pages.mutex);
    ++pages.holders;
}

SpanPagesKept::~SpanPagesKept() {
    KeptPages& pages = keptPages();
    std::vector<std::pair<void*, std::size_t>> unkept;
    {
        const std::lock_guard<std::mutex> lock(pages.mutex);
        if (--pages.holders > 0) {
            return;
        }
        // The list is taken over under the lock but unmapped after it is released, so other
        // threads do not wait on the system calls.
        unkept.swap(pages.kept);
    }
    for (const auto& [given, bytes] : unkept) {
        munmap(given, bytes);
    }
}

std::uint64_t spanPagesMapped() {
    KeptPages& pages = keptPages();
    const std::lock_guard<std::mutex> lock(pages.mutex);
    return pages.mapped;
}

std::size_t spanPagesKeptBytes() {
    KeptPages& pages = keptPages();
    const std::lock_guard<std::mutex> lock(pages.mutex);
    std::size_t total = 0;
    for (const auto& entry : pages.kept) {
        total += entry.second;
    }
    return total;
}

}  // namespace trellion
