#include "draw/render/held_segments.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "draw/port/anti_aliased/premultiplied_blend.h"

namespace trellion {

namespace {

// Pixels are looked at a block at a time, as a mask of those that hold
// anything.
constexpr int kBlock = 32;

HeldSegment segmentOf(int left, int right) {
    return {0, static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right)};
}

std::uint32_t heldMask(const std::uint32_t* pixels, int count) {
    std::uint32_t mask = 0;
    for (int i = 0; i < count; ++i) {
        mask |= static_cast<std::uint32_t>(pixels[i] != 0) << i;
    }
    return mask;
}

// Appends the segments of `row` (`width` pixels) that hold anything.
void findSegments(const std::uint32_t* row, int width, std::vector<HeldSegment>& segments) {
    int open = -1;  // the left of the segment being found
    int end = -1;   // one past its last pixel that holds anything
    for (int block = 0; block < width; block += kBlock) {
        const int count = std::min(kBlock, width - block);
        if (!anyPremultipliedPixel(row + block, count)) {
            continue;
        }
        std::uint32_t mask = heldMask(row + block, count);
        int x = block;
        while (mask != 0) {
            // The next run of pixels that hold anything.
            const int skip = std::countr_zero(mask);
            mask >>= skip;
            x += skip;
            const int run = std::countr_one(mask);
            mask = run == kBlock ? 0 : mask >> run;
            if (open >= 0 && x - end >= kHeldGap) {
                segments.push_back(segmentOf(open, end));
                open = -1;
            }
            if (open < 0) {
                open = x;
            }
            x += run;
            end = x;
        }
    }
    if (open >= 0) {
        segments.push_back(segmentOf(open, end));
    }
}

}  // namespace

std::size_t HeldSegments::bytes() const {
    std::size_t total = bands.capacity() * sizeof(HeldBand);
    for (const HeldBand& band : bands) {
        total += band.rows.capacity() * sizeof(std::uint32_t) +
                 band.segments.capacity() * sizeof(HeldSegment) +
                 band.own.capacity() * sizeof(std::uint32_t);
    }
    return total;
}

HeldPixelStore::HeldPixelStore(std::size_t most)
    : memory_(most * sizeof(std::uint32_t), DeviceMemoryUse::wholeAtOnce) {}

std::uint32_t* HeldPixelStore::take(std::size_t count) {
    if (memory_.isNull()) {
        return nullptr;
    }
    const std::size_t at = used_.fetch_add(count);
    if (at + count > capacity()) {
        return nullptr;
    }
    return reinterpret_cast<std::uint32_t*>(memory_.data()) + at;
}

std::size_t HeldPixelStore::bytes() const {
    // Touched memory is whole pages of the system's, huge ones on a store
    // of one or more.
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t page = memory_.size() >= kHugePage ? kHugePage : 4096;
    const std::size_t used = std::min(used_.load(), capacity()) * sizeof(std::uint32_t);
    return std::min((used + page - 1) / page * page, memory_.size());
}

void allotHeldPixels(HeldBand& band, std::size_t count, HeldPixelStore* store) {
    band.pixels = store != nullptr ? store->take(count) : nullptr;
    if (band.pixels == nullptr) {
        band.own.resize(count);
        band.pixels = band.own.data();
    }
}

void beginHeldSegments(HeldSegments& held, int height) {
    held.bands.clear();
    held.bands.resize(static_cast<std::size_t>((height + kHeldBandRows - 1) / kHeldBandRows));
}

void keepHeldRows(HeldSegments& held, const ImageRows& image, int top, int bottom, bool clear,
                  HeldPixelStore* store) {
    const int width = image.width;
    std::vector<std::uint32_t> rows;
    std::vector<HeldSegment> segments;
    for (int first = top; first < bottom; first += kHeldBandRows) {
        const int last = std::min(bottom, first + kHeldBandRows);
        HeldBand& band = held.bands[static_cast<std::size_t>(first / kHeldBandRows)];
        band = HeldBand{};
        rows.clear();
        segments.clear();
        for (int y = first; y < last; ++y) {
            rows.push_back(static_cast<std::uint32_t>(segments.size()));
            findSegments(image.row(y), width, segments);
        }
        // A band that holds nothing allocates nothing.
        if (segments.empty()) {
            continue;
        }
        rows.push_back(static_cast<std::uint32_t>(segments.size()));
        std::size_t size = 0;
        for (HeldSegment& segment : segments) {
            segment.at = static_cast<std::uint32_t>(size);
            size += static_cast<std::size_t>(segment.right - segment.left);
        }
        allotHeldPixels(band, size, store);
        for (int y = first; y < last; ++y) {
            std::uint32_t* const line = image.row(y);
            const std::size_t row = static_cast<std::size_t>(y - first);
            for (std::uint32_t s = rows[row]; s < rows[row + 1]; ++s) {
                const HeldSegment& segment = segments[s];
                const auto length = static_cast<std::size_t>(segment.right - segment.left) * 4;
                std::memcpy(band.pixels + segment.at, line + segment.left, length);
                if (clear) {
                    std::memset(line + segment.left, 0, length);
                }
            }
        }
        // As many as found, not as the search grew them.
        band.rows.assign(rows.begin(), rows.end());
        band.segments.assign(segments.begin(), segments.end());
    }
}

}  // namespace trellion
