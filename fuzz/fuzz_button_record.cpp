// Feeds arbitrary bytes to the reader of a button's stored record (2310),
// in the current format or the previous one's bare fixed part. A record
// that reads must write, and what it writes must read back and write the
// same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_record.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

GObj* newButton() {
    GObj* button = newFuzzObject(kind::Button, constraint::ActionButton);
    ButtonSetup setup;
    initButtonKindData(button, &setup);
    return button;
}

void freeButton(GObj* button) {
    freeButtonKindData(button);
    freeFuzzObject(button);
}

VqdErrTag read(GObj* button, RecordTransfer transfer, const std::vector<std::uint8_t>& bytes) {
    transfer.mode = TransferMode::Read;
    transfer.input = bytes.data();
    transfer.length = bytes.size();
    return streamButtonKindData(transfer, button);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        startEngineTextOnce();
        installButtonKind();
        return true;
    }();
    (void)started;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    RecordTransfer settings;
    settings.layoutFormat = (input.take() & 1) != 0 ? 4 : 5;
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* button = newButton();
    const VqdErrTag code = read(button, settings, bytes);
    if (!isErrorCode(code) && code != kResultRecordNotUnderstood) {
        const std::vector<std::uint8_t> first =
            writtenRecord(settings, [&](RecordTransfer& t) { return streamButtonKindData(t, button); });
        if (!first.empty()) {
            GObj* again = newButton();
            if (isErrorCode(read(again, settings, first)) ||
                writtenRecord(settings, [&](RecordTransfer& t) {
                    return streamButtonKindData(t, again);
                }) != first) {
                std::abort();
            }
            freeButton(again);
        }
    }
    freeButton(button);
    return 0;
}
