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
                 band.pixels.capacity() * sizeof(std::uint32_t);
    }
    return total;
}

void SparePixels::give(std::vector<std::uint32_t> pixels) {
    if (pixels.capacity() == 0) {
        return;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    pixels_.push_back(std::move(pixels));
}

void SparePixels::give(HeldSegments& held) {
    for (HeldBand& band : held.bands) {
        give(std::move(band.pixels));
    }
    held.bands.clear();
}

std::vector<std::uint32_t> SparePixels::take(std::size_t size) {
    const std::lock_guard<std::mutex> hold(lock_);
    auto best = pixels_.end();
    for (auto it = pixels_.begin(); it != pixels_.end(); ++it) {
        const bool fits = it->capacity() >= size;
        if (best == pixels_.end() ||
            (fits && (best->capacity() < size || it->capacity() < best->capacity())) ||
            (!fits && best->capacity() < size && it->capacity() > best->capacity())) {
            best = it;
        }
    }
    if (best == pixels_.end()) {
        return {};
    }
    std::vector<std::uint32_t> taken = std::move(*best);
    pixels_.erase(best);
    taken.clear();
    return taken;
}

void beginHeldSegments(HeldSegments& held, int height) {
    held.bands.clear();
    held.bands.resize(static_cast<std::size_t>((height + kHeldBandRows - 1) / kHeldBandRows));
}

void keepHeldRows(HeldSegments& held, const ImageRows& image, int top, int bottom, bool clear,
                  SparePixels* spare) {
    const int width = image.width;
    for (int first = top; first < bottom; first += kHeldBandRows) {
        const int last = std::min(bottom, first + kHeldBandRows);
        HeldBand& band = held.bands[static_cast<std::size_t>(first / kHeldBandRows)];
        band = HeldBand{};
        std::vector<std::uint32_t> rows;
        std::vector<HeldSegment> segments;
        rows.reserve(static_cast<std::size_t>(last - first) + 1);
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
        std::vector<std::uint32_t> pixels;
        if (spare != nullptr) {
            pixels = spare->take(size);
        }
        pixels.resize(size);
        for (int y = first; y < last; ++y) {
            std::uint32_t* const line = image.row(y);
            const std::size_t row = static_cast<std::size_t>(y - first);
            for (std::uint32_t s = rows[row]; s < rows[row + 1]; ++s) {
                const HeldSegment& segment = segments[s];
                const auto length = static_cast<std::size_t>(segment.right - segment.left) * 4;
                std::memcpy(pixels.data() + segment.at, line + segment.left, length);
                if (clear) {
                    std::memset(line + segment.left, 0, length);
                }
            }
        }
        band.rows = std::move(rows);
        // As many as found, not as the search grew them.
        band.segments.assign(segments.begin(), segments.end());
        band.pixels = std::move(pixels);
    }
}

}  // namespace trellion
