/*
 * Tracks the single busy period of the program in one shared flag and passes its begin, steps and
 * end to those shell services that are set.
 */
#include "document/files/busy_period.h"

#include "document/open_document/document_record.h"

namespace trellion {

namespace {

struct BusyPeriodState {
    bool open = false;
};
BusyPeriodState state;

}  // namespace

BusyPeriod::BusyPeriod(int text, std::uint32_t range) {
    if (state.open) {
        return;
    }
    state.open = true;
    // Marks this object as the one that opened the period, so an inner object's destructor leaves
    // it open.
    opened_ = true;
    if (documentShellServices().beginBusyProgress != nullptr) {
        documentShellServices().beginBusyProgress(text, range);
    }
}

BusyPeriod::~BusyPeriod() {
    if (!opened_) {
        return;
    }
    state.open = false;
    if (documentShellServices().endBusyProgress != nullptr) {
        documentShellServices().endBusyProgress();
    }
}

bool busyPeriodOpen() {
    return state.open;
}

void stepBusyPeriod(StreamRef ref) {
    if (!state.open || documentShellServices().stepBusyProgress == nullptr) {
        return;
    }
    std::uint32_t position = 0;
    // Without a position there is no step; position 4096 is reported as 256.
    if (streamTell(ref, &position) == 0) {
        documentShellServices().stepBusyProgress(position / 16);
    }
}

}  // namespace trellion
