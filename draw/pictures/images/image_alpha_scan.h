// Whether an image has opaque and transparent pixels, scanned in row bands on
// the worker pool. Pasting a drawing needs an opaque pixel, and defining a
// function from a drawing asks first when it has no transparent one.
#pragma once

#include <cstdint>

class QImage;

namespace trellion {

struct ImageRecord;

// Alpha below this counts as transparent.
inline constexpr int kOpaqueAlpha = 0x7F;

struct AlphaScan {
    bool hasOpaque = false;
    bool hasTransparent = false;
};

// The worker count the scan ran with (0 or less when none could be reserved,
// and then nothing is reported).
std::int32_t scanImageAlpha(const QImage& image, AlphaScan* out);
std::int32_t scanImageAlpha(const ImageRecord& record, AlphaScan* out);

// The bands wanted for an image: one per 64 rows, twice as many above 256
// pixels wide, at least one.
std::int32_t alphaScanBandsWanted(int width, int height);

}  // namespace trellion
