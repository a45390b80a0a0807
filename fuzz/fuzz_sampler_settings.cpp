// Feeds arbitrary bytes to the stored sample settings of loci and plots,
// in both layouts and for every reader: a damaged record is refused and
// leaves the sampler as it was; what was read holds a sample count within
// bounds with an array to match, and writes back to bytes that read the same.
//
// Input: a reader byte (current, form-four, clamping, or the kind's own
// stream), a layout byte, then the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_kind.h"
#include "compute/sampling/sampler_settings.h"
#include "fuzz_engine.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"

using namespace trellion;

namespace {

void installOnce() {
    static const bool installed = [] {
        installSamplers();
        return true;
    }();
    (void)installed;
}

const SamplerSettingsReader& readerOf(std::uint8_t choice) {
    switch (choice % 3) {
        case 1:
            return kFormFourSettingsReader;
        case 2:
            return kClampingSettingsReader;
        default:
            return kCurrentSettingsReader;
    }
}

void readThroughTheKind(const std::vector<std::uint8_t>& record, std::int32_t layout) {
    GObj* plot = newFuzzObject(kind::Sampler, constraint::FunctionPlot);
    if (!setupSampler(plot, nullptr)) {
        std::abort();
    }
    const SamplerData before = samplerData(plot);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    transfer.layoutFormat = layout;
    const int code = streamSamplerSettings(transfer, plot);
    const SamplerData& after = samplerData(plot);
    if (isErrorCode(code)) {
        if (!(after.settings == before.settings) || after.samples != before.samples) {
            std::abort();
        }
    } else if (after.samples == nullptr || after.settings.sampleCount < 20 ||
               after.settings.sampleCount > maximumSampleCount()) {
        std::abort();
    }
    freeGObjRecord(plot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installOnce();
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t choice = input.take();
    const std::int32_t layout = input.take() % 8;
    const std::vector<std::uint8_t> record = input.rest();
    if (choice % 4 == 3) {
        readThroughTheKind(record, layout);
        return 0;
    }
    SamplerSettings read;
    const SamplerSettings untouched = read;
    const VqdErrTag code = readSamplerSettings(record.data(), record.size(), readerOf(choice), read);
    if (isErrorCode(code)) {
        if (!(read == untouched)) {
            std::abort();
        }
        return 0;
    }
    for (bool shortForm : {false, true}) {
        std::vector<std::uint8_t> written(shortForm ? kShortSamplerSettingsBytes
                                                    : kSamplerSettingsBytes);
        writeSamplerSettings(read, shortForm, written.data());
        SamplerSettings again;
        if (isErrorCode(readSamplerSettings(written.data(), written.size(), readerOf(choice),
                                            again))) {
            std::abort();
        }
        std::vector<std::uint8_t> rewritten(written.size());
        writeSamplerSettings(again, shortForm, rewritten.data());
        if (rewritten != written) {
            std::abort();
        }
    }
    return 0;
}
