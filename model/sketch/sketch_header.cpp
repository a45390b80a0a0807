/*
 * Carries a sketch's window, page id, grid snap, units and trace fade to or from a fixed-size
 * record, as the transfer's mode directs. Bytes 8 to 11 depend on the format: format 1 holds the
 * bottom-right corner there, later ones the page id and grid word. The context bridges that
 * difference by carrying the document's window size between sketches, and it also passes the
 * object count both ways. Out-of-range units and fades are replaced by usable ones in both
 * directions.
 */
#include "model/sketch/sketch_header.h"

#include <algorithm>

#include "core/result_codes.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/points_and_lines.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

std::int16_t loadI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(loadU16(p));
}

// Window corners are sketch coordinates: held within ±30000 like every other.
std::int16_t corner(int value) {
    return roundToSketchCoordinate(value);
}

std::int16_t offset(std::int16_t from, std::int16_t by) {
    // The sum is made in int, so it cannot wrap at 16 bits before it is limited: 29900 + 500 is
    // 30400 and ends as 30000.
    return corner(from + by);
}

DocumentWindowSize windowSize(const SketchHeaderContext& context) {
    // Without a document window the size is 0 by 0, so reading a later format puts the right edge
    // on the left one and the bottom on the top.
    return context.documentWindow ? *context.documentWindow : DocumentWindowSize{};
}

int readHeader(const RecordTransfer& transfer, Sketch& sketch, SketchHeaderContext& context) {
    const std::uint8_t* in = transfer.input;
    // Tested before any field is set, so a record that is too short leaves the sketch unchanged.
    if (!in || transfer.length < kSketchHeaderSize) {
        return kResultDocumentDamaged;
    }
    sketch.window.left = corner(loadI16(in + 4));
    sketch.window.top = corner(loadI16(in + 6));
    if (transfer.colourFormat == 1) {
        sketch.window.right = corner(loadI16(in + 8));
        sketch.window.bottom = corner(loadI16(in + 10));
        // Format 1 has no room for these, so they are cleared rather than left at what the sketch
        // held before.
        sketch.pageId = 0;
        sketch.gridWord = 0;
        sketch.snapToGrid = 0;
        // A width of 0 means the size is not fixed yet; once set, further format 1 sketches leave
        // it alone. The clamp is needed because corners at -30000 and 30000 lie 60000 apart, more
        // than 16 bits can hold.
        if (context.documentWindow && context.documentWindow->width == 0) {
            context.documentWindow->width = clampToInt16(sketch.window.right - sketch.window.left);
            context.documentWindow->height = clampToInt16(sketch.window.bottom - sketch.window.top);
        }
    } else {
        const DocumentWindowSize size = windowSize(context);
        sketch.window.right = offset(sketch.window.left, size.width);
        sketch.window.bottom = offset(sketch.window.top, size.height);
        sketch.pageId = loadU16(in + 8);
        sketch.gridWord = loadU16(in + 10);
        // Bit 0 alone is the snap setting: a grid word of 5 gives 1, a word of 4 gives 0.
        sketch.snapToGrid = sketch.gridWord & 1;
    }
    const std::uint16_t angleUnit = loadU16(in + 16);
    const std::uint16_t lengthUnit = loadU16(in + 18);
    // The words are read unsigned, so only the upper end needs a test. An unknown unit is replaced
    // without a warning here, while writeHeader reports the same replacement as a loss.
    sketch.prefs.angleUnit = angleUnit > kSignedDegrees ? std::int32_t{kRadians} : angleUnit;
    sketch.prefs.lengthUnit = lengthUnit > kInches ? std::int32_t{kCentimetres} : lengthUnit;
    sketch.prefs.traceFade = std::min<std::int32_t>(loadU16(in + 20), kFastestTraceFade);
    // Reading into a sketch that is not current must leave the display units alone.
    if (&sketch == currentSketch()) {
        refreshDisplayUnits();
    }
    context.objectCount = loadU32(in + 24);
    return transfer.length > kSketchHeaderSize ? kResultReadWithWarning : 0;
}

int writeHeader(RecordTransfer& transfer, const Sketch& sketch,
                const SketchHeaderContext& context) {
    std::uint8_t* out = transfer.output;
    if (!out || transfer.length < kSketchHeaderSize) {
        return kResultDocumentDamaged;
    }
    // Clearing first gives the bytes that no field fills (0 to 3, 12 to 15, 22 to 23 and 28 to 35)
    // a defined value.
    for (std::size_t i = 0; i < kSketchHeaderSize; ++i) {
        out[i] = 0;
    }
    int result = 0;
    storeU16(out + 4, static_cast<std::uint16_t>(sketch.window.left));
    storeU16(out + 6, static_cast<std::uint16_t>(sketch.window.top));
    if (transfer.colourFormat == 1) {
        const DocumentWindowSize size = windowSize(context);
        // The corner is rebuilt from the document's window size, not taken from the sketch's own
        // right and bottom.
        storeU16(out + 8, static_cast<std::uint16_t>(offset(sketch.window.left, size.width)));
        storeU16(out + 10, static_cast<std::uint16_t>(offset(sketch.window.top, size.height)));
    } else {
        storeU16(out + 8, sketch.pageId);
        storeU16(out + 10, static_cast<std::uint16_t>(sketch.snapToGrid & 1));
    }
    std::int32_t angleUnit = sketch.prefs.angleUnit;
    std::int32_t lengthUnit = sketch.prefs.lengthUnit;
    // Only the local copies are corrected: the record gets a valid unit and the result reports the
    // loss, but the sketch keeps its value.
    if (angleUnit < kRadians || angleUnit > kSignedDegrees) {
        angleUnit = kRadians;
        result = kResultWrittenWithLoss;
    }
    if (lengthUnit < kPixels || lengthUnit > kInches) {
        lengthUnit = kCentimetres;
        result = kResultWrittenWithLoss;
    }
    storeU16(out + 16, static_cast<std::uint16_t>(angleUnit));
    storeU16(out + 18, static_cast<std::uint16_t>(lengthUnit));
    // The real trace fade, so a format without sketch preference records
    // (where it would otherwise be lost) keeps it too.
    storeU16(out + 20, static_cast<std::uint16_t>(
                           std::clamp<std::int32_t>(sketch.prefs.traceFade, 0, kFastestTraceFade)));
    storeU32(out + 24, context.objectCount);
    // The length comes in as the room available and goes out as the size written.
    transfer.length = kSketchHeaderSize;
    return result;
}
}  // namespace

int readSketchHeaderFields(RecordTransfer& transfer, Sketch& sketch, SketchHeaderContext& context) {
    switch (transfer.mode) {
        case TransferMode::Read:
            return readHeader(transfer, sketch, context);
        case TransferMode::Write:
            return writeHeader(transfer, sketch, context);
        case TransferMode::Measure:
            transfer.length = kSketchHeaderSize;
            return 0;
    }
    return 0;
}

int transferSketchHeader(RecordTransfer& transfer, Sketch& sketch, SketchHeaderContext& context) {
    // Only reading is checked here: writeHeader tests its own room, and measuring sets the length
    // itself.
    if (transfer.mode == TransferMode::Read && transfer.length < kSketchHeaderSize) {
        return kResultDocumentDamaged;
    }
    return readSketchHeaderFields(transfer, sketch, context);
}

}  // namespace trellion
