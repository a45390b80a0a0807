/*
 * Keeps resizable byte blocks behind a small record whose address is the handle, so the bytes can
 * move while the handle stays valid. The holder class builds on the free functions, owns one
 * handle and throws when they fail.
 */
#include "core/memory/global_memory.h"

#include <cstring>
#include <utility>

namespace trellion {

GlobalHandle globalAlloc(std::size_t size, AllocFlags flags) {
    auto* handle = static_cast<GlobalHandle>(allocWithReserve(sizeof(GlobalBlock), 0));
    if (handle == nullptr) {
        return nullptr;
    }
    // The flags govern only the bytes; the record above is taken with 0.
    handle->bytes = allocWithReserve(size, flags);
    if (handle->bytes == nullptr) {
        freeWithReserve(handle);
        return nullptr;
    }
    handle->size = size;
    return handle;
}

bool globalReAlloc(GlobalHandle handle, std::size_t size) {
    // The bytes may move, so a pointer from globalLock must be fetched again afterwards.
    if (reallocWithReserve(1, &handle->bytes, size) == 0) {
        return false;
    }
    handle->size = size;
    return true;
}

void globalFree(GlobalHandle handle) {
    if (handle != nullptr) {
        freeWithReserve(handle->bytes);
        freeWithReserve(handle);
    }
}

std::size_t globalSize(GlobalHandle handle) {
    return handle == nullptr ? 0 : handle->size;
}

void* globalLock(GlobalHandle handle) {
    return handle == nullptr ? nullptr : handle->bytes;
}

void globalUnlock(GlobalHandle) {}

void GlobalMemoryHolder::copy(GlobalHandle source) {
    // The old block goes first: source must not be this holder's own handle, and a failed
    // allocation leaves the holder empty.
    freeBlock();
    if (source == nullptr) {
        return;
    }
    handle_ = globalAlloc(source->size, 0);
    if (handle_ == nullptr) {
        throw BadAllocation();
    }
    std::memcpy(handle_->bytes, source->bytes, source->size);
}

void GlobalMemoryHolder::freeBlock() {
    globalFree(handle_);
    handle_ = nullptr;
}

void GlobalMemoryHolder::resize(std::size_t size) {
    if (handle_ == nullptr) {
        handle_ = globalAlloc(size, 0);
        if (handle_ == nullptr) {
            throw BadAllocation();
        }
    } else if (!globalReAlloc(handle_, size)) {
        throw BadAllocation();
    }
}

GlobalHandle GlobalMemoryHolder::release() {
    // Nulling the member keeps the destructor from freeing the block, which the caller must now
    // free.
    return std::exchange(handle_, nullptr);
}

}  // namespace trellion
