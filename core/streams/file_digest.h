// A digest of a file's bytes (SHA-256), to tell whether a file whose status
// changed still holds the bytes it held: a new name, new permissions or new
// extended attributes change the status but no byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace trellion {

using FileDigest = std::array<std::uint8_t, 32>;

FileDigest digestOfBytes(const void* bytes, std::size_t length);

// The digest of every byte of the open file, read from its start without
// moving its position; none when it cannot be read.
std::optional<FileDigest> digestOfFile(int descriptor);

}  // namespace trellion
