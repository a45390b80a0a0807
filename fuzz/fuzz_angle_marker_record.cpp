// Feeds arbitrary bytes to the angle marker's 12-byte element. An element
// that reads holds 0 to 4 arcs and an arrow of 0 or 1, and what it writes
// reads back to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "actions/markers/angle_marker_geometry.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    AngleMarkerData read;
    if (readAngleMarkerElement(read, bytes.data(), bytes.size()) != 0) {
        return 0;
    }
    if (read.arcCount < 0 || read.arcCount > kMaxAngleMarkerArcs ||
        (read.showArrow != 0 && read.showArrow != 1)) {
        std::abort();
    }
    std::uint8_t written[kAngleMarkerElementSize];
    writeAngleMarkerElement(read, written);
    AngleMarkerData again;
    if (readAngleMarkerElement(again, written, sizeof written) != 0 ||
        again.arcCount != read.arcCount || again.showArrow != read.showArrow) {
        std::abort();
    }
    return 0;
}
