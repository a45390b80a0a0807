/*
 * Converts a sampler's settings to and from their stored bytes, and brings its sample array into
 * step when they are read. streamSamplerSettings serves both directions: measuring and writing go
 * through writeSamplerSettings, reading goes through readSamplerSettings and then a possible
 * change of the array. When writing, the transfer's layout number picks the long or short form;
 * when reading, the byte length alone decides.
 */
#include "compute/sampling/sampler_settings.h"

#include <cstring>

#include "compute/sampling/sample_counts.h"
#include "core/streams/byte_order.h"
#include "model/kinds/position_record.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

enum DriverType : std::uint16_t { kPlainDriver = 0, kAngleDriver = 1, kDistanceDriver = 2 };

std::int32_t flagOf(std::uint16_t stored) {
    return stored != 0 ? 1 : 0;
}

// The record has one field for two flags, so the angle flag wins when both are set.
std::uint16_t driverTypeOf(const SamplerSettings& settings) {
    if (settings.angleDriver != 0) {
        return kAngleDriver;
    }
    return settings.distanceDriver != 0 ? kDistanceDriver : kPlainDriver;
}

}  // namespace

VqdErrTag readSamplerSettings(const std::uint8_t* bytes, std::size_t length,
                              const SamplerSettingsReader& reader, SamplerSettings& out) {
    if (length < kShortSamplerSettingsBytes) {
        return kResultDocumentDamaged;
    }
    // Work happens on a copy, so a refusal further down leaves `out` untouched and fields without
    // stored bytes keep their values.
    SamplerSettings read = out;
    read.domainMin = loadF64(bytes);
    read.domainMax = loadF64(bytes + 8);
    read.sampleCount = static_cast<std::int32_t>(loadU32(bytes + 16));
    read.plotForm = static_cast<std::int16_t>(loadU16(bytes + 20));
    read.endKind = static_cast<std::int16_t>(loadU16(bytes + 22));
    read.drawAsPoints = flagOf(loadU16(bytes + 24));
    read.endsDraggable = 1;
    read.angleDriver = 0;
    read.distanceDriver = 0;
    // The tail is read only when all of it is there: 36 bytes read as the short form and give the
    // warning. A driver value other than 1 or 2 sets neither flag, which means plain.
    if (length >= kSamplerSettingsBytes) {
        read.endsDraggable = flagOf(loadU16(bytes + 32));
        const std::uint16_t driver = loadU16(bytes + 34);
        read.angleDriver = driver == kAngleDriver ? 1 : 0;
        read.distanceDriver = driver == kDistanceDriver ? 1 : 0;
    }
    if (read.endKind < 0 || read.endKind > reader.largestEndKind || read.plotForm < 0) {
        return reader.beyond;
    }
    // A stored form 5 becomes 4 under kClampingSettingsReader and is refused under
    // kFormFourSettingsReader. Negative forms were refused above, even for a clamping reader.
    if (read.plotForm > reader.largestForm) {
        if (!reader.clampsForm) {
            return reader.beyond;
        }
        read.plotForm = reader.largestForm;
    }
    out = read;
    const bool leftOver =
        length != kSamplerSettingsBytes && length != kShortSamplerSettingsBytes;
    return leftOver ? kResultReadWithWarning : 0;
}

VqdErrTag writeSamplerSettings(const SamplerSettings& settings, bool shortForm,
                               std::uint8_t* out) {
    // Clearing first gives the unused bytes (26 to 31, and 36 to 39 in the long form) their zeros.
    std::memset(out, 0, shortForm ? kShortSamplerSettingsBytes : kSamplerSettingsBytes);
    storeF64(out, settings.domainMin);
    storeF64(out + 8, settings.domainMax);
    storeU32(out + 16, static_cast<std::uint32_t>(settings.sampleCount));
    storeU16(out + 20, static_cast<std::uint16_t>(settings.plotForm));
    storeU16(out + 22, static_cast<std::uint16_t>(settings.endKind));
    storeU16(out + 24, static_cast<std::uint16_t>(settings.drawAsPoints != 0));
    if (shortForm) {
        // The short form reads back as draggable ends and a plain driver, so only settings that
        // differ from those are lost.
        const bool lost = settings.endsDraggable == 0 || driverTypeOf(settings) != kPlainDriver;
        return lost ? kResultWrittenWithLoss : 0;
    }
    storeU16(out + 32, static_cast<std::uint16_t>(settings.endsDraggable != 0));
    storeU16(out + 34, driverTypeOf(settings));
    return 0;
}

int streamSamplerSettings(RecordTransfer& transfer, GObj* sampler) {
    SamplerData& data = samplerData(sampler);
    const bool older = transfer.layoutFormat < kSamplerSettingsLayout;
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        return writeSamplerSettings(data.settings, older, out);
    };
    if (measureOrWriteRecord(transfer, older ? kShortSamplerSettingsBytes : kSamplerSettingsBytes,
                             write, code)) {
        return code;
    }
    SamplerSettings read = data.settings;
    code = readSamplerSettings(transfer.input, transfer.length, kCurrentSettingsReader, read);
    if (isErrorCode(code)) {
        return code;
    }
    const std::int32_t count =
        boundSampleCount(read.sampleCount, samplerSampleMinimum(sampler), maximumSampleCount());
    const Sketch* sketch = currentSketch();
    if (sketch != nullptr && sketch->mode == kSketchReadingPage) {
        // A page being read gets its arrays once every sampler's count is
        // known and held to what the page may keep (fitStoredSamples).
        freeSampleArray(data.samples);
        // The null makes the next read outside page reading allocate an array even if the count
        // has not changed.
        data.samples = nullptr;
    } else if (count != data.settings.sampleCount || data.samples == nullptr) {
        // The new array is had before the old one is freed, and the settings are stored last, so a
        // failure here changes nothing in the sampler.
        std::byte* fresh = allocSampleArray(count, data.sampleStride, true);
        if (fresh == nullptr) {
            return kResultOutOfMemory;
        }
        freeSampleArray(data.samples);
        data.samples = fresh;
    }
    data.settings = read;
    // The bounded count replaces the stored one, because the array is sized by it.
    data.settings.sampleCount = count;
    return code;
}

}  // namespace trellion
