#include "core/streams/file_digest.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace trellion {
namespace {

// Odd constants with well-mixed bits. Each stripe of 32 bytes goes to four
// independent lanes, which the processor works on side by side; a word
// changes its lane by an add, a rotation and a multiplication by an odd
// number, each of which can be undone, so two inputs that differ in one
// word always leave that lane different, and the end folds the lanes the
// same way: no change confined to one word goes unseen.
constexpr std::uint64_t kMultiplyA = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMultiplyB = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kMultiplyC = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kSeeds[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL,
                                     0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL};
constexpr std::size_t kStripeBytes = 32;

constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// Eight bytes as the word they make in little-endian order, on any machine.
inline std::uint64_t load64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

inline std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
    return rotateLeft(lane + word, 29) * kMultiplyA;
}

// `count` stripes from `bytes` on, with the lanes held in registers.
inline void stripes(std::array<std::uint64_t, 4>& lanes, const std::uint8_t* bytes,
                    std::size_t count) {
    std::uint64_t a = lanes[0];
    std::uint64_t b = lanes[1];
    std::uint64_t c = lanes[2];
    std::uint64_t d = lanes[3];
    for (; count > 0; --count, bytes += kStripeBytes) {
        a = round(a, load64(bytes));
        b = round(b, load64(bytes + 8));
        c = round(c, load64(bytes + 16));
        d = round(d, load64(bytes + 24));
    }
    lanes = {a, b, c, d};
}

}  // namespace

void Digester::reset() {
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        lanes_[i] = kSeeds[i];
    }
    pending_.fill(0);
    pendingLength_ = 0;
    total_ = 0;
}

void Digester::add(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    total_ += length;
    if (pendingLength_ > 0) {
        const std::size_t taken = std::min<std::size_t>(length, kStripeBytes - pendingLength_);
        std::memcpy(pending_.data() + pendingLength_, bytes, taken);
        pendingLength_ += taken;
        bytes += taken;
        length -= taken;
        if (pendingLength_ < kStripeBytes) {
            return;
        }
        stripes(lanes_, pending_.data(), 1);
        pendingLength_ = 0;
    }
    if (length >= kStripeBytes) {
        stripes(lanes_, bytes, length / kStripeBytes);
        bytes += length - length % kStripeBytes;
        length %= kStripeBytes;
    }
    if (length > 0) {
        std::memcpy(pending_.data(), bytes, length);
    }
    pendingLength_ = length;
}

FileDigest Digester::digest() const {
    // The bytes short of a stripe go in as one padded with zeros; the length
    // taken in tells them from the padding.
    std::array<std::uint64_t, 4> lanes = lanes_;
    if (pendingLength_ > 0) {
        std::array<std::uint8_t, kStripeBytes> last{};
        std::memcpy(last.data(), pending_.data(), pendingLength_);
        stripes(lanes, last.data(), 1);
    }
    std::uint64_t hash = total_ * kMultiplyC;
    for (const std::uint64_t lane : lanes) {
        hash = rotateLeft((hash ^ lane) * kMultiplyB, 31) * kMultiplyA;
    }
    hash ^= hash >> 33;
    hash *= kMultiplyB;
    hash ^= hash >> 29;
    hash *= kMultiplyC;
    return hash ^ (hash >> 32);
}

FileDigest digestOfBytes(const void* bytes, std::size_t length) {
    Digester digester;
    digester.add(bytes, length);
    return digester.digest();
}

bool digestRestOfFile(int descriptor, std::uint64_t from, Digester* digester) {
    if (descriptor < 0) {
        return false;
    }
    std::vector<std::uint8_t> buffer(64 * 1024);
    auto at = static_cast<off_t>(from);
    for (;;) {
        const ssize_t got = pread(descriptor, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        digester->add(buffer.data(), static_cast<std::size_t>(got));
        at += got;
    }
}

std::optional<FileDigest> digestOfFile(int descriptor) {
    Digester digester;
    if (!digestRestOfFile(descriptor, 0, &digester)) {
        return std::nullopt;
    }
    return digester.digest();
}

}  // namespace trellion
