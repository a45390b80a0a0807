// Feeds arbitrary bytes to the path marker's 16-byte property record. A
// record that reads holds ticks 1–4 and a style 0–3, and what it writes
// reads back to the same properties.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/kinds/path_markers/path_marker_geometry.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    PathMarkerProperties read;
    if (readPathMarkerRecord(read, bytes.data(), bytes.size()) != 0) {
        return 0;
    }
    if (read.ticks < 1 || read.ticks > kMaxPathMarkerTicks || read.style < 0 ||
        read.style > kMaxPathMarkerStyle) {
        std::abort();
    }
    std::uint8_t written[kPathMarkerRecordSize];
    writePathMarkerRecord(read, written);
    PathMarkerProperties again;
    if (readPathMarkerRecord(again, written, sizeof written) != 0 ||
        std::memcmp(&again.position, &read.position, sizeof read.position) != 0 ||
        again.ticks != read.ticks || again.style != read.style || again.side != read.side) {
        std::abort();
    }
    return 0;
}
