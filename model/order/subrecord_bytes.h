// The packed fields of undo sub-records: object pointers, 32-bit integers,
// list references and reals, one after the other without padding. Payloads
// are not aligned, so every field goes through memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

class SubrecordWriter {
  public:
    explicit SubrecordWriter(std::byte* at) : at_(at) {}
    template <typename T>
    SubrecordWriter& put(const T& value) {
        std::memcpy(at_, &value, sizeof value);
        at_ += sizeof value;
        return *this;
    }
    std::byte* position() const { return at_; }

  private:
    std::byte* at_;
};

class SubrecordReader {
  public:
    SubrecordReader(const std::byte* at, std::size_t length) : at_(at), end_(at + length) {}
    template <typename T>
    T get() {
        T value{};
        if (static_cast<std::size_t>(end_ - at_) >= sizeof value) {
            std::memcpy(&value, at_, sizeof value);
            at_ += sizeof value;
        } else {
            at_ = end_;
        }
        return value;
    }
    template <typename T>
    void overwriteBack(const T& value) {
        std::memcpy(const_cast<std::byte*>(at_) - sizeof value, &value, sizeof value);
    }
    bool atEnd() const { return at_ >= end_; }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
    const std::byte* position() const { return at_; }

  private:
    const std::byte* at_;
    const std::byte* end_;
};

// Field sizes of the sub-records of reordering, splitting and merging.
inline constexpr std::size_t kReplacementEntryBytes = 2 * sizeof(GObj*) + sizeof(std::int32_t);
inline constexpr std::size_t kParentListPairBytes = sizeof(GObj*) + sizeof(ListRef);
inline constexpr std::size_t kPointPairBytes = 2 * sizeof(GObj*);
inline constexpr std::size_t kMergeOntoBytes =
    2 * sizeof(GObj*) + 5 * sizeof(std::int32_t) + 4 * sizeof(double);
inline constexpr std::size_t kSplitHeadBytes = sizeof(GObj*) + 2 * sizeof(double);
inline constexpr std::size_t kReconstructBytes =
    sizeof(GObj*) + 2 * sizeof(std::int32_t) + 2 * sizeof(ListRef) + 2 * sizeof(double);

}  // namespace trellion
