/*
 * Copies the marked segments of an image into compact storage, one pixel vector to a band of rows,
 * and recycles those vectors between makings. beginHeldSegments must run first: it sizes the place
 * table and the list of bands, which keepHeldRows then fills without resizing either. That is what
 * lets workers keep separate bands at once without a lock; only the pool of spare vectors is
 * shared between them and guarded by a mutex.
 */
#include "draw/render/held_segments.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trellion {

// Counts capacity rather than size, since recycled vectors may own more memory than their pixels
// fill.
std::size_t HeldSegments::bytes() const {
    std::size_t total = places.capacity() * sizeof(std::int32_t) +
                        bands.capacity() * sizeof(std::vector<std::uint32_t>);
    for (const std::vector<std::uint32_t>& band : bands) {
        total += band.capacity() * sizeof(std::uint32_t);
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

// Takes no lock itself, because the overload it calls locks the same non-recursive mutex for each
// band. The place table is left as it was, so `held` needs beginHeldSegments before its segments
// are looked up again.
void SparePixels::give(HeldSegments& held) {
    for (std::vector<std::uint32_t>& band : held.bands) {
        give(std::move(band));
    }
    held.bands.clear();
}

// With capacities 100, 300 and 200, a request for 150 takes the 200 and a request for 400 takes
// the 300, which the caller must then grow.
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
    // Clearing drops the old pixels but keeps the capacity, which is the point of reusing the
    // vector.
    taken.clear();
    return taken;
}

void beginHeldSegments(HeldSegments& held, int wide, int height) {
    held.wide = wide;
    held.places.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(height), -1);
    held.bands.clear();
    // Rounds up so that a short last band gets its own vector: 100 rows make 2 bands.
    held.bands.resize(static_cast<std::size_t>((height + kHeldBandRows - 1) / kHeldBandRows));
}

void keepHeldRows(HeldSegments& held, const ImageRows& image,
                  const std::vector<std::uint8_t>& marks, int top, int bottom, bool clear,
                  SparePixels* spare) {
    const int wide = held.wide;
    const int width = image.width;
    for (int first = top; first < bottom; first += kHeldBandRows) {
        const int last = std::min(bottom, first + kHeldBandRows);
        const std::size_t from = static_cast<std::size_t>(first) * wide;
        const std::size_t to = static_cast<std::size_t>(last) * wide;
        std::int32_t count = 0;
        // First pass: numbers the marked segments in the order the second pass appends them,
        // restarting at 0 in each band. Rows marked 1 0 1 and 0 1 0 get places 0 -1 1 and -1 2 -1.
        for (std::size_t i = from; i < to; ++i) {
            if (marks[i] != 0) {
                held.places[i] = count++;
            }
        }
        // A band that holds nothing allocates nothing.
        if (count == 0) {
            continue;
        }
        std::vector<std::uint32_t>& pixels = held.bands[static_cast<std::size_t>(first / kHeldBandRows)];
        const auto size = static_cast<std::size_t>(count) * kHeldSegmentWidth;
        if (spare != nullptr) {
            pixels = spare->take(size);
        }
        // The count is known by now, so the appends below never reallocate.
        pixels.reserve(size);
        for (int y = first; y < last; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * wide;
            std::uint32_t* const line = image.row(y);
            int column = 0;
            while (column < wide) {
                if (marks[row + column] == 0) {
                    ++column;
                    continue;
                }
                // Marked segments side by side in a row are copied in one go.
                int end = column;
                while (end + 1 < wide && marks[row + end + 1] != 0) {
                    ++end;
                }
                const int x = column * kHeldSegmentWidth;
                // The last segment may reach past the image. With a width of 70, a run over
                // columns 1 and 2 starts at x 32 and copies 38 pixels, and 26 zeros then fill it
                // to 64, keeping each segment at the full width that segmentPixels relies on.
                const int length = std::min((end + 1) * kHeldSegmentWidth, width) - x;
                pixels.insert(pixels.end(), line + x, line + x + length);
                // An edge segment's pixels beyond the image are clear.
                pixels.resize(pixels.size() +
                                  static_cast<std::size_t>((end + 1 - column) * kHeldSegmentWidth - length),
                              0);
                if (clear) {
                    std::memset(line + x, 0, static_cast<std::size_t>(length) * 4);
                }
                column = end + 1;
            }
        }
    }
}

}  // namespace trellion
