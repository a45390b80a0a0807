/*
 * Converts whole texts between 8-bit encodings and UTF-16, with UTF-16 as the middle step: the
 * source is first made wide, then copied or encoded for the destination. The 8-bit conversions run
 * twice, once to measure and once to write. convertTextToUtf16 uses the same two passes to replace
 * a caller's block, which it frees only after the new text is complete.
 */
#include "document/records/text_conversion.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// Counts beyond what the platform conversions take are refused whole.
bool countFits(std::size_t count) {
    // The conversions take int counts; the quarter leaves room for a result up to four times as
    // long.
    return count <= static_cast<std::size_t>(INT_MAX / 4);
}

std::u16string wideFromSource(const void* source, int sourceEncoding, std::size_t count,
                              int* lost) {
    std::u16string wide;
    if (sourceEncoding == kUtf16TextEncoding) {
        wide.resize(count);
        if (count > 0) {
            std::memcpy(wide.data(), source, count * sizeof(char16_t));
        }
        return wide;
    }
    const char* bytes = static_cast<const char*>(source);
    const int measured = encodedTextToWide(sourceEncoding, 0, bytes, static_cast<int>(count),
                                           nullptr, lost);
    // A measured length of 0 or less gives an empty text, and the last resize trims to what the
    // second pass made.
    if (measured > 0) {
        wide.resize(static_cast<std::size_t>(measured));
        char16_t* destination = wide.data();
        const int made = encodedTextToWide(sourceEncoding, measured, bytes,
                                           static_cast<int>(count), &destination, lost);
        wide.resize(static_cast<std::size_t>(made > 0 ? made : 0));
    }
    return wide;
}

}  // namespace

std::size_t convertTextCodePage(void* destination, std::size_t capacity, int* lossy,
                                int destinationEncoding, const void* source, int sourceEncoding,
                                std::size_t count) {
    if (count == 0) {
        return 0;
    }
    if (!countFits(count)) {
        if (lossy != nullptr) {
            *lossy = 1;
        }
        return 0;
    }
    // Loss is gathered here and can only raise *lossy, never clear it, so one flag can serve
    // several conversions.
    int lost = 0;
    const std::u16string wide = wideFromSource(source, sourceEncoding, count, &lost);
    std::size_t produced = 0;
    if (destinationEncoding == kUtf16TextEncoding) {
        produced = wide.size();
        // A text that does not fit is not written even in part; with a null destination the
        // capacity is not looked at.
        if (destination != nullptr) {
            if (produced > capacity) {
                produced = 0;
            } else if (produced > 0) {
                std::memcpy(destination, wide.data(), produced * sizeof(char16_t));
            }
        }
    } else if (!wide.empty()) {
        int usedDefault = 0;
        const int units = static_cast<int>(wide.size());
        const int measured =
            wideToEncodedText(destinationEncoding, wide.data(), units, nullptr, 0, &usedDefault);
        produced = static_cast<std::size_t>(measured > 0 ? measured : 0);
        if (destination != nullptr && produced > 0) {
            if (produced > capacity) {
                produced = 0;
            } else {
                char* bytes = static_cast<char*>(destination);
                const int made = wideToEncodedText(destinationEncoding, wide.data(), units, &bytes,
                                                   measured, &usedDefault);
                produced = static_cast<std::size_t>(made > 0 ? made : 0);
            }
        }
        lost |= usedDefault;
    }
    if (lossy != nullptr && lost != 0) {
        *lossy = 1;
    }
    return produced;
}

int convertTextToUtf16(int encoding, std::size_t byteCount, void** text, bool terminate,
                       std::size_t* characterCount, int* lossy) {
    // Seven bytes of UTF-16 make 3 units here.
    const std::size_t sourceUnits =
        encoding == kUtf16TextEncoding ? byteCount / sizeof(char16_t) : byteCount;
    const std::size_t length =
        convertTextCodePage(nullptr, 0, lossy, kUtf16TextEncoding, *text, encoding, sourceUnits);
    const std::size_t units = length + (terminate ? 1 : 0);
    // At least one unit is asked for, so an empty text without a terminator still gets a block of
    // its own.
    auto* wide = static_cast<char16_t*>(
        allocFromOutsideData(sizeof(char16_t) * (units > 0 ? units : 1)));
    if (wide == nullptr) {
        *characterCount = byteCount;
        return 0;
    }
    // The capacity leaves out the terminator's unit, so wide[made] stays inside the block. The
    // measuring pass has already reported losses, hence the null.
    const std::size_t made =
        convertTextCodePage(wide, length, nullptr, kUtf16TextEncoding, *text, encoding, sourceUnits);
    if (terminate) {
        wide[made] = 0;
    }
    freeWithReserve(*text);
    *text = wide;
    *characterCount = made;
    return 1;
}

}  // namespace trellion
