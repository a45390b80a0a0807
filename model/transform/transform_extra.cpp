/*
 * Moves the extra data of a transformed image between a list of doubles in memory and a packed
 * byte record, and compares two such lists. streamTransformExtra measures, writes or reads a
 * record made of a type word and the blocks the row's flags call for; streamTransformationData
 * wraps it for one image and handles the type word through a scratch buffer. Reading and writing
 * take slot positions from transformExtraLayout and must walk angle, factor and distances in the
 * same order. Pixel lengths depend on the current display units and are worked out again on
 * reading.
 */
#include "model/transform/transform_extra.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/geometry/display_units.h"
#include "model/kinds/position_record.h"
#include "model/sketch/preferences.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_params.h"

namespace trellion {

namespace {

constexpr int kDistanceUnitCount = 3;
constexpr double kOlderDistanceDpi = 96;

// Stored bytes of each block, current and older forms.
constexpr std::size_t kAngleBytes = 28;
constexpr std::size_t kOlderAngleBytes = 16;
constexpr std::size_t kFactorBytes = 8;
constexpr std::size_t kDistanceBytes = 12;
constexpr std::size_t kOlderDistanceBytes = 8;

int distanceCount(const TransformRow& row) {
    return ((row.flags & kStoredDx) ? 1 : 0) + ((row.flags & kStoredDy) ? 1 : 0);
}

bool hasParameterBlocks(const TransformRow& row) {
    return (row.flags & (kStoredAngle | kStoredFactor | kStoredDx | kStoredDy)) != 0;
}

// Bytes the blocks take without the type word, which is the least a record must hold to be read.
// An angle with one distance needs 28 + 12 = 40 bytes, or 16 + 8 = 24 in the older form.
std::size_t contentBytes(const TransformRow& row, bool older) {
    if (!hasParameterBlocks(row)) {
        return static_cast<std::size_t>(older ? row.olderWords : row.extraWords) * 4;
    }
    std::size_t bytes = 0;
    if (row.flags & kStoredAngle)
        bytes += older ? kOlderAngleBytes : kAngleBytes;
    if (row.flags & kStoredFactor)
        bytes += kFactorBytes;
    bytes += static_cast<std::size_t>(distanceCount(row)) *
             (older ? kOlderDistanceBytes : kDistanceBytes);
    return bytes;
}

// The type word plus the row's word count: 7 words give 4 + 28 = 32 bytes. Writing relies on this
// being no smaller than 4 plus contentBytes, because writeBlocks has no bounds check of its own.
std::size_t storedBytes(const TransformRow& row, bool older) {
    return 4 + 4 * static_cast<std::size_t>(older ? row.olderWords : row.extraWords);
}

double pixelsPerInch() {
    return displayUnits().pixelsPerUnit[kInches];
}

// An older angle keeps only its sine and cosine.
double olderAngle(double sinA, double cosA) {
    // The result is minus the full-circle arctangent. atan covers only the right half plane, so a
    // negative cosine needs a half turn more: sine -0.5 with cosine -0.866 gives -0.524 + 3.142 =
    // 2.618, or 150 degrees.
    double angle = -std::atan(sinA / cosA);
    if (cosA < 0) {
        angle += sinA <= 0 ? kPi : -kPi;
    }
    return displayUnits().angleUnit != kRadians ? angle * kDegreesPerRadian : angle;
}

// Decodes from just past the type word into a list already sized for the row. The caller has
// checked the length, so nothing here tests for the end of the input. On failure the list may be
// partly filled, and the caller frees it.
std::int32_t readBlocks(const std::uint8_t* in, const TransformRow& row, bool older,
                        ListRef extra) {
    const TransformExtraLayout layout = transformExtraLayout(row);
    if (!hasParameterBlocks(row)) {
        for (int i = 0; i < layout.slots; ++i) {
            setTransformExtraValue(extra, i, loadF64(in + 8 * i));
        }
        return kResultSuccess;
    }
    if (layout.angle >= 0) {
        const double sinA = loadF64(in);
        const double cosA = loadF64(in + 8);
        setTransformExtraValue(extra, layout.angle, sinA);
        setTransformExtraValue(extra, layout.angle + 1, cosA);
        if (older) {
            setTransformExtraValue(extra, layout.angle + 2, olderAngle(sinA, cosA));
            setTransformExtraValue(extra, layout.angle + 3, displayUnits().angleUnit);
            in += kOlderAngleBytes;
        } else {
            setTransformExtraValue(extra, layout.angle + 2, loadF64(in + 16));
            setTransformExtraValue(extra, layout.angle + 3,
                                   static_cast<std::int32_t>(loadU32(in + 24)));
            in += kAngleBytes;
        }
    }
    if (layout.factor >= 0) {
        setTransformExtraValue(extra, layout.factor, loadF64(in));
        in += kFactorBytes;
    }
    for (int d = 0; d < distanceCount(row); ++d) {
        const int at = layout.distance[d];
        if (older) {
            // Older distances count 96 pixels to the inch and are rescaled to the display's
            // figure. At 72 pixels per inch a stored 2 becomes 2 * 72 / 96 = 1.5 inches, or 108
            // pixels; writeBlocks applies the inverse ratio.
            const double value = loadF64(in) * pixelsPerInch() / kOlderDistanceDpi;
            setTransformExtraValue(extra, at, value * pixelsPerInch());
            setTransformExtraValue(extra, at + 1, value);
            setTransformExtraValue(extra, at + 2, kInches);
            in += kOlderDistanceBytes;
            continue;
        }
        const double value = loadF64(in);
        const auto unit = static_cast<std::int32_t>(loadU32(in + 8));
        // The unit index indexes the pixels-per-unit table.
        if (unit < 0 || unit >= kDistanceUnitCount) {
            return kResultDocumentDamaged;
        }
        setTransformExtraValue(
            extra, at, value * displayUnits().pixelsPerUnit[static_cast<std::size_t>(unit)]);
        setTransformExtraValue(extra, at + 1, value);
        setTransformExtraValue(extra, at + 2, unit);
        in += kDistanceBytes;
    }
    return kResultSuccess;
}

void writeBlocks(std::uint8_t* out, const TransformRow& row, bool older, ListRef extra) {
    const TransformExtraLayout layout = transformExtraLayout(row);
    if (!hasParameterBlocks(row)) {
        for (int i = 0; i < layout.slots; ++i) {
            storeF64(out + 8 * i, transformExtraValue(extra, i));
        }
        return;
    }
    if (layout.angle >= 0) {
        storeF64(out, transformExtraValue(extra, layout.angle));
        storeF64(out + 8, transformExtraValue(extra, layout.angle + 1));
        if (older) {
            out += kOlderAngleBytes;
        } else {
            storeF64(out + 16, transformExtraValue(extra, layout.angle + 2));
            storeU32(out + 24, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                   transformExtraValue(extra, layout.angle + 3))));
            out += kAngleBytes;
        }
    }
    if (layout.factor >= 0) {
        storeF64(out, transformExtraValue(extra, layout.factor));
        out += kFactorBytes;
    }
    for (int d = 0; d < distanceCount(row); ++d) {
        const int at = layout.distance[d];
        // The pixel length in slot `at` is not written, because reading derives it again from this
        // value.
        const double value = transformExtraValue(extra, at + 1);
        if (older) {
            storeF64(out, kOlderDistanceDpi / pixelsPerInch() * value);
            out += kOlderDistanceBytes;
            continue;
        }
        storeF64(out, value);
        storeU32(out + 8, static_cast<std::uint32_t>(
                              static_cast<std::int32_t>(transformExtraValue(extra, at + 2))));
        out += kDistanceBytes;
    }
}

std::int32_t readType(const std::uint8_t* in, const TransformExtraFraming& framing,
                      ConstraintId& type) {
    const std::int32_t code = framing.wideTypeField ? loadU16(in) : in[0];
    if (framing.fileCodeMap == nullptr) {
        type = constraintFromStoredId(code);
        return kResultSuccess;
    }
    // Codes above 127 are refused before the map is called, so it is handed only 0 to 127.
    type = code > 127 ? kUnknownConstraint : framing.fileCodeMap(code);
    return type == kUnknownConstraint ? kUnknownFileCode : kResultSuccess;
}

}  // namespace

// A list item carries the bit pattern of a double, not a number converted to an integer, so
// reading an item directly gives a meaningless value. The setter stores the same pattern and
// silently drops a value whose index is out of range.
double transformExtraValue(ListRef extra, int index) {
    int count = 0;
    ListItem* items = listItems(extra, &count);
    if (items == nullptr || index < 0 || index >= count) {
        return 0;
    }
    return std::bit_cast<double>(static_cast<std::uint64_t>(items[index]));
}

void setTransformExtraValue(ListRef extra, int index, double value) {
    int count = 0;
    ListItem* items = listItems(extra, &count);
    if (items != nullptr && index >= 0 && index < count) {
        items[index] = static_cast<ListItem>(std::bit_cast<std::uint64_t>(value));
    }
}

std::int32_t streamTransformExtra(RecordTransfer& transfer, const TransformExtraFraming& framing,
                                  const TransformRow& row, ConstraintId& type, ListRef& extra) {
    const bool older = framing.olderFormat;
    const std::size_t size = storedBytes(row, older);
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = size;
            return kResultSuccess;
        case TransferMode::Write:
            if (transfer.length < size) {
                return kResultDocumentDamaged;
            }
            // Bytes of the record that no block fills go out as zero instead of leftover buffer
            // contents.
            std::memset(transfer.output, 0, size);
            storeU32(transfer.output, static_cast<std::uint32_t>(constraintStoredId(type)));
            writeBlocks(transfer.output + 4, row, older, extra);
            transfer.length = size;
            return kResultSuccess;
        case TransferMode::Read:
            break;
    }
    // Only the blocks themselves are required, not the full size by word count, so a record
    // without its trailing padding still reads.
    if (transfer.input == nullptr || transfer.length < 4 + contentBytes(row, older)) {
        return kResultDocumentDamaged;
    }
    if (const std::int32_t result = readType(transfer.input, framing, type)) {
        return result;
    }
    const int slots = transformExtraLayout(row).slots;
    ListRef list = 0;
    if (slots > 0 && newListWithCount(slots, &list, slots) == 0) {
        return kResultOutOfMemory;
    }
    const std::int32_t result = readBlocks(transfer.input + 4, row, older, list);
    if (result != kResultSuccess) {
        freeList(&list);
        return result;
    }
    // Assigned only once everything has decoded, so a failure leaves the caller's list as it was,
    // though `type` may already have changed. The new list passes to the caller, and the previous
    // one is not freed here.
    extra = list;
    return kResultSuccess;
}

// Compares exactly, without a tolerance. Of an angle only the sine and cosine count, so its
// displayed value and unit may differ between two lists that match.
bool sameTransformExtra(const TransformRow& row, ListRef a, ListRef b) {
    const TransformExtraLayout layout = transformExtraLayout(row);
    const auto equal = [&](int index) {
        return transformExtraValue(a, index) == transformExtraValue(b, index);
    };
    if (layout.angle >= 0 && !(equal(layout.angle) && equal(layout.angle + 1))) {
        return false;
    }
    if (layout.factor >= 0 && !equal(layout.factor)) {
        return false;
    }
    for (int d = 0; d < distanceCount(row); ++d) {
        if (!equal(layout.distance[d] + 1)) {
            return false;
        }
    }
    return true;
}

namespace {

const TransformRow* rowOf(ConstraintId constraint) {
    const Constraint* record = constraintRecord(constraint);
    return record != nullptr ? transformRow(record->transformationLayout) : nullptr;
}

}  // namespace

// The shared routine expects a type word in front, so measuring subtracts its 4 bytes, writing
// drops them and reading puts them back. For a row of 7 words the full record is 32 bytes and this
// stream 28.
std::int32_t streamTransformationData(RecordTransfer& transfer, GObj* image) {
    const TransformRow* row = rowOf(image->constraint);
    if (row == nullptr) {
        return transfer.mode == TransferMode::Read ? kResultDocumentDamaged : kResultNotWritable;
    }
    constexpr std::size_t kTypeWord = 4;
    const TransformExtraFraming framing{.wideTypeField = true};
    ConstraintId type = image->constraint;
    RecordTransfer inner = transfer;
    std::vector<std::uint8_t> scratch;
    switch (transfer.mode) {
        case TransferMode::Measure: {
            const std::int32_t result = streamTransformExtra(inner, framing, *row, type, image->constructionData);
            transfer.length = inner.length - kTypeWord;
            return result;
        }
        case TransferMode::Write: {
            // The buffer is 4 bytes larger than the caller's, so the length check inside
            // streamTransformExtra fails exactly when the blocks would not fit the caller's
            // buffer. The caller's output is touched only on success.
            scratch.resize(transfer.length + kTypeWord);
            inner.output = scratch.data();
            inner.length = scratch.size();
            const std::int32_t result = streamTransformExtra(inner, framing, *row, type, image->constructionData);
            if (result == kResultSuccess) {
                std::memcpy(transfer.output, scratch.data() + kTypeWord, inner.length - kTypeWord);
                transfer.length = inner.length - kTypeWord;
            }
            return result;
        }
        case TransferMode::Read:
            break;
    }
    if (transfer.input == nullptr) {
        return kResultDocumentDamaged;
    }
    scratch.assign(kTypeWord, 0);
    // The type comes from the image itself, so the record agrees with the row already chosen. It
    // is stored as 16 bits because the framing sets wideTypeField.
    storeU16(scratch.data(), static_cast<std::uint16_t>(constraintStoredId(image->constraint)));
    scratch.insert(scratch.end(), transfer.input, transfer.input + transfer.length);
    inner.input = scratch.data();
    inner.length = scratch.size();
    ListRef extra = 0;
    const std::int32_t result = streamTransformExtra(inner, framing, *row, type, extra);
    if (result == kResultSuccess) {
        // The old list is freed only after the new one has been read, so a damaged record leaves
        // the image with its former data. The image then owns the new list.
        freeList(&image->constructionData);
        image->constructionData = extra;
    }
    return result;
}

bool sameImageExtra(const GObj* image, ListRef extra) {
    if (const TransformRow* row = rowOf(image->constraint)) {
        return sameTransformExtra(*row, image->constructionData, extra);
    }
    return listsEqual(image->constructionData, extra, 0, nullptr) != 0;
}

// A stored sine of -0.5 with cosine 0.866 gives 0.524, a turn of 30 degrees. When the result is
// false `radians` is not written, so callers must test it first.
bool fixedRotationRadians(ConstraintId constraint, ListRef extra, double* radians) {
    const TransformRow* row = rowOf(constraint);
    if (row == nullptr || row->kind != kRotation) {
        return false;
    }
    const int at = transformExtraLayout(*row).angle;
    if (at < 0) {
        return false;
    }
    // The angle the image applies: its stored sine is that of the angle
    // turned on the screen, whose y grows downward.
    *radians = std::atan2(-transformExtraValue(extra, at), transformExtraValue(extra, at + 1));
    return true;
}

}  // namespace trellion
