// Movable memory blocks named by a handle, as packed pictures are held: the
// handle stays the same while its bytes are resized.
#pragma once

#include <cstddef>
#include <new>

#include "core/memory/memory_reserve.h"

namespace trellion {

struct GlobalBlock {
    void* bytes;
    std::size_t size;
};
using GlobalHandle = GlobalBlock*;

// A new block of `size` bytes, or null.
GlobalHandle globalAlloc(std::size_t size, AllocFlags flags);
// Resizes the bytes behind the handle; false (block unchanged) when memory runs out.
bool globalReAlloc(GlobalHandle handle, std::size_t size);
void globalFree(GlobalHandle handle);
std::size_t globalSize(GlobalHandle handle);
// The bytes of the block; null for a null handle.
void* globalLock(GlobalHandle handle);
void globalUnlock(GlobalHandle handle);

// The allocation failure of the picture classes.
class BadAllocation : public std::bad_alloc {
  public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// Owns one block. Allocation failures throw BadAllocation.
class GlobalMemoryHolder {
  public:
    GlobalMemoryHolder() = default;
    explicit GlobalMemoryHolder(GlobalHandle handle) : handle_(handle) {}
    GlobalMemoryHolder(const GlobalMemoryHolder&) = delete;
    GlobalMemoryHolder& operator=(const GlobalMemoryHolder&) = delete;
    ~GlobalMemoryHolder() { freeBlock(); }

    // Replaces the block by a copy of `source`'s bytes; a null source leaves it empty.
    void copy(GlobalHandle source);
    void freeBlock();
    // Resizes the block, or makes one of `size` bytes when empty.
    void resize(std::size_t size);
    void* lock() { return globalLock(handle_); }
    void unlock() { globalUnlock(handle_); }
    // Hands the block out; the holder is empty afterwards.
    GlobalHandle release();
    GlobalHandle handle() const { return handle_; }

  private:
    GlobalHandle handle_ = nullptr;
};

}  // namespace trellion
