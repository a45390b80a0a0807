#include "core/streams/file_digest.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace trellion {
namespace {

// Odd constants with well-mixed bits; each stripe of 32 bytes goes to four
// independent lanes, which the processor works on side by side.
constexpr std::uint64_t kMultiplyA = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMultiplyB = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kMultiplyC = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kAddD = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kSeeds[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL,
                                     0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL};

constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t load64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
    return rotateLeft(lane + word * kMultiplyB, 31) * kMultiplyA;
}

void stripe(std::array<std::uint64_t, 4>& lanes, const std::uint8_t* bytes) {
    lanes[0] = round(lanes[0], load64(bytes));
    lanes[1] = round(lanes[1], load64(bytes + 8));
    lanes[2] = round(lanes[2], load64(bytes + 16));
    lanes[3] = round(lanes[3], load64(bytes + 24));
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
        const std::size_t taken = std::min<std::size_t>(length, pending_.size() - pendingLength_);
        std::memcpy(pending_.data() + pendingLength_, bytes, taken);
        pendingLength_ += taken;
        bytes += taken;
        length -= taken;
        if (pendingLength_ < pending_.size()) {
            return;
        }
        stripe(lanes_, pending_.data());
        pendingLength_ = 0;
    }
    for (; length >= pending_.size(); bytes += pending_.size(), length -= pending_.size()) {
        stripe(lanes_, bytes);
    }
    std::memcpy(pending_.data(), bytes, length);
    pendingLength_ = length;
}

FileDigest Digester::digest() const {
    std::uint64_t hash = rotateLeft(lanes_[0], 1) + rotateLeft(lanes_[1], 7) +
                         rotateLeft(lanes_[2], 12) + rotateLeft(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) {
        hash = (hash ^ round(0, lane)) * kMultiplyA + kAddD;
    }
    hash += total_;
    std::size_t at = 0;
    for (; at + 8 <= pendingLength_; at += 8) {
        hash = rotateLeft(hash ^ round(0, load64(pending_.data() + at)), 27) * kMultiplyA + kAddD;
    }
    for (; at < pendingLength_; ++at) {
        hash = rotateLeft(hash ^ (pending_[at] * kMultiplyC), 11) * kMultiplyA;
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
