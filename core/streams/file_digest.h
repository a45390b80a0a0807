// A digest of a file's bytes, to tell whether a file whose status changed
// still holds the bytes it held: a new name, new permissions or new
// extended attributes change the status but no byte. It tells changes
// apart quickly; it is no defence against bytes made to match it, which
// only someone who may write the file could make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace trellion {

using FileDigest = std::uint64_t;

// Takes bytes in, a piece at a time, in the order they stand in the file;
// the digest of all taken so far can be asked at any time. Plain data: a
// zeroed one must be reset() before use.
class Digester {
  public:
    Digester() { reset(); }
    void reset();
    void add(const void* bytes, std::size_t length);
    FileDigest digest() const;
    std::uint64_t length() const { return total_; }

  private:
    std::array<std::uint64_t, 4> lanes_;
    std::array<std::uint8_t, 32> pending_;
    std::uint64_t pendingLength_;
    std::uint64_t total_;
};

FileDigest digestOfBytes(const void* bytes, std::size_t length);

// The digest of every byte of the open file, read from its start without
// moving its position; none when it cannot be read.
std::optional<FileDigest> digestOfFile(int descriptor);

// `digester` given the bytes of the open file from `from` to its end;
// false when they cannot be read.
bool digestRestOfFile(int descriptor, std::uint64_t from, Digester* digester);

}  // namespace trellion
