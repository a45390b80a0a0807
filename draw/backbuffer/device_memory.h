// Zeroed memory for the software device's surfaces and vertex buffer, mapped
// from the system: a page costs nothing until it is first touched. A vertex
// buffer sized for the whole mesh but written a strip at a time from its
// start then costs only the pages the strips reach, and a frame that makes
// the device does not stall on clearing tens of megabytes.
#pragma once

#include <cstddef>

namespace trellion {

enum class DeviceMemoryUse {
    wholeAtOnce,    // every frame writes it all (a surface): huge pages where offered
    fromTheStart,   // written from its start as far as needed (a vertex buffer)
};

class DeviceMemory {
  public:
    DeviceMemory() = default;
    // Null when the memory cannot be had.
    DeviceMemory(std::size_t bytes, DeviceMemoryUse use);
    ~DeviceMemory();
    DeviceMemory(DeviceMemory&& other) noexcept;
    DeviceMemory& operator=(DeviceMemory&& other) noexcept;
    DeviceMemory(const DeviceMemory&) = delete;
    DeviceMemory& operator=(const DeviceMemory&) = delete;

    bool isNull() const { return data_ == nullptr; }
    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    void release();

    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace trellion
