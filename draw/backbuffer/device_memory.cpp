/*
 * Owns a block of address space that is reserved first and then committed, optionally aligned for
 * huge pages. The constructor sets the members only once both steps have succeeded, so a failure
 * or a size of zero leaves the object null. Moving hands the block over and leaves the source
 * null, so each mapping has one owner.
 */
#include "draw/backbuffer/device_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

#include "core/memory/reserved_space.h"

namespace trellion {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t bytes, std::size_t step) {
    // Goes up to the next multiple of step: 5000 by 4096 gives 8192, and an exact multiple stays
    // as it is.
    return (bytes + step - 1) / step * step;
}

}  // namespace

DeviceMemory::DeviceMemory(std::size_t bytes, DeviceMemoryUse use) {
    if (bytes == 0) {
        return;
    }
    const std::size_t committed = roundUp(bytes, addressSpacePageBytes());
    // Memory written whole at once comes in huge pages, a fault each instead
    // of hundreds; a huge page's worth more lets the start sit on one.
    const bool huge = use == DeviceMemoryUse::wholeAtOnce && committed >= kHugePage;
    const std::size_t mapped = committed + (huge ? kHugePage : 0);
    void* mapping = reserveAddressSpace(mapped);
    if (mapping == nullptr) {
        return;
    }
    auto start = reinterpret_cast<std::uintptr_t>(mapping);
    if (huge) {
        // Moves the start by less than one huge page, so the committed bytes still end within the
        // extra one reserved.
        start = roundUp(start, kHugePage);
    }
    auto* data = reinterpret_cast<unsigned char*>(start);
    if (commitAddressSpace(1, data, 0, committed) == 0) {
        releaseAddressSpace(mapping, mapped);
        return;
    }
    if (huge) {
        // Only a hint: without huge pages the memory is the same.
        madvise(data, committed, MADV_HUGEPAGE);
    }
    // The original address and length are kept beside data_, which may lie further in, because
    // release needs the whole mapping.
    mapping_ = mapping;
    mapped_ = mapped;
    data_ = data;
    size_ = bytes;
}

DeviceMemory::~DeviceMemory() {
    release();
}

DeviceMemory::DeviceMemory(DeviceMemory&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

DeviceMemory& DeviceMemory::operator=(DeviceMemory&& other) noexcept {
    // Without this test a self-assignment would release the very block it is meant to keep.
    if (this != &other) {
        release();
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void DeviceMemory::release() {
    releaseAddressSpace(mapping_, mapped_);
    mapping_ = nullptr;
    mapped_ = 0;
    data_ = nullptr;
    size_ = 0;
}

}  // namespace trellion
