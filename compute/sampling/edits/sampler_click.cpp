#include "compute/sampling/edits/sampler_click.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "compute/measurements/measurement.h"
#include "compute/sampling/edits/domain_drag.h"
#include "compute/sampling/edits/domain_undo.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/sample_joining.h"
#include "compute/sampling/sampler_data.h"
#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The pointer layer's tracker messages that matter here.
constexpr int kHover = 0;
constexpr int kPress = 1;
constexpr int kMove = 2;

// Told to the sampler's listeners when its domain changes; the tracker's own
// listener ignores it and stops on anything else (the sampler's removal or
// destruction).
constexpr std::int32_t kDomainChanged = 6;

struct DomainDragRecord {
    GObj* sampler = nullptr;
    bool start = false;  // the start of the domain, else its end
    Point16 press{};
    double rate = 0;     // domain units per pixel of travel
    DPoint tangent{};    // the curve's direction at the end, towards larger domain values
    DPoint direction{};  // across the curve
    SamplerSettings saved;
    ListenerEntry* listener = nullptr;
    GObj** dependents = nullptr;
    std::int32_t computeCount = 0;
    bool begun = false;
    bool lost = false;  // the sampler changed or left from outside
};

bool nearSample(const SampleRec& sample, Point16 point) {
    return std::abs(static_cast<long>(std::lround(sample.x)) - point.x) <= kEndHandleReach &&
           std::abs(static_cast<long>(std::lround(sample.y)) - point.y) <= kEndHandleReach;
}

// Which handle the press falls on: 0 the start, 1 the end, -1 none.
int handleAt(const GObj* sampler, Point16 point) {
    if (sampler == nullptr || !isCurveSampler(sampler) || sampler->defined == 0) {
        return -1;
    }
    const SamplerData& data = samplerData(sampler);
    const std::int32_t n = data.settings.sampleCount;
    if (data.samples == nullptr || n < 1 || data.settings.endsDraggable == 0) {
        return -1;
    }
    if (data.startState == kHandleEnd && nearSample(*sampleAt(data, 0), point)) {
        return 0;
    }
    if (data.endState == kHandleEnd && nearSample(*sampleAt(data, n - 1), point)) {
        return 1;
    }
    return -1;
}

void listenToSampler(void* /*argument*/, void* context, std::int32_t code) {
    auto* record = static_cast<DomainDragRecord*>(context);
    if (code == kDomainChanged) {
        return;
    }
    record->lost = true;
    if (code == 0) {
        record->listener = nullptr;  // the list is closing and frees the entry
    }
}

void freeRecord(void** slot) {
    auto* record = static_cast<DomainDragRecord*>(*slot);
    if (record == nullptr) {
        return;
    }
    if (record->listener != nullptr) {
        ListenerEntry* listener = record->listener;
        record->listener = nullptr;
        closeListener(listener);
    }
    freeWithReserve(record->dependents);
    delete record;
    *slot = nullptr;
}

// The curve's direction at the dragged end, from two points close to it.
bool measureEnd(DomainDragRecord& record) {
    GObj* sampler = record.sampler;
    const SamplerData& data = samplerData(sampler);
    const SamplerSettings& settings = data.settings;
    const std::int32_t n = settings.sampleCount;
    if (n < 1 || !hasSampleDomain(settings)) {
        return false;
    }
    const double s = (settings.domainMax - settings.domainMin) / (2.0 * n);
    const double t = sampleAt(data, record.start ? 0 : n - 1)->t;
    DPoint below;
    DPoint above;
    const DriverState kept = saveDriverState(sampler);
    ++samplingDepth();
    const bool probed = probeCurveEnd(sampler, t, s, below, above);
    --samplingDepth();
    restoreDriverState(sampler, kept);
    if (!probed) {
        return false;
    }
    record.tangent = DPoint{above.x - below.x, above.y - below.y};
    const double length = std::hypot(record.tangent.x, record.tangent.y);
    if (!(length > 0)) {
        return false;
    }
    record.rate = 2 * s / length;
    record.direction = DPoint{record.tangent.y, -record.tangent.x};
    return true;
}

bool beginDomainDrag(DomainDragRecord& record) {
    GObj* sampler = record.sampler;
    if (record.lost || !measureEnd(record) || !recordLocusUndo(sampler)) {
        return false;
    }
    record.saved = samplerData(sampler).settings;
    invalidateGObj(sampler);
    if (sampler->side != nullptr) {
        notifyListeners(kDomainChanged, &sampler->side->listeners, sampler);
    }
    record.dependents = dependentsArray(sampler);
    if (record.dependents == nullptr) {
        return false;
    }
    record.computeCount = sampler->computeCount;
    record.begun = true;
    return true;
}

// Each move starts again from the domain of the press, so an end dragged
// past the other and back leaves the domain as it was.
bool moveDomainDrag(DomainDragRecord& record, Point16 point) {
    GObj* sampler = record.sampler;
    if (record.lost || sampler->computeCount != record.computeCount) {
        return false;
    }
    const double dx = point.x - record.press.x;
    const double dy = point.y - record.press.y;
    double travel = std::hypot(dx, dy) * record.rate;
    if (record.tangent.x * dx + record.tangent.y * dy < 0) {
        travel = -travel;
    }
    SamplerSettings& settings = samplerData(sampler).settings;
    settings.domainMin = record.saved.domainMin;
    settings.domainMax = record.saved.domainMax;
    const double from = record.start ? record.saved.domainMin : record.saved.domainMax;
    moveDomainEnd(settings, record.start, from + travel);
    recomputeChain(nullptr, record.dependents, false);
    record.computeCount = sampler->computeCount;
    return true;
}

}  // namespace

bool samplerClickTracker(GObj* sampler, Point16 point, int /*flags*/, void** tracker) {
    const int handle = handleAt(sampler, point);
    if (handle < 0) {
        return false;
    }
    if (tracker == nullptr) {
        return true;
    }
    auto* record = new (std::nothrow) DomainDragRecord;
    if (record == nullptr) {
        return false;
    }
    record->sampler = sampler;
    record->start = handle == 0;
    record->press = point;
    record->listener = addListener(&gobjSide(sampler).listeners, record, listenToSampler);
    if (record->listener == nullptr) {
        delete record;
        return false;
    }
    *tracker = record;
    return true;
}

int domainDragEvent(Point16 point, int /*flags*/, int message, void** slot, int* shape) {
    auto* record = static_cast<DomainDragRecord*>(*slot);
    if (record == nullptr) {
        return 0;
    }
    switch (message) {
        case kHover:
            if (record->lost || handleAt(record->sampler, point) != (record->start ? 0 : 1)) {
                break;
            }
            *shape = kStretchShape;
            return 1;
        case kPress:
            record->press = point;
            if (!beginDomainDrag(*record)) {
                break;
            }
            *shape = kStretchShape;
            return 1;
        case kMove:
            if (!record->begun || !moveDomainDrag(*record, point)) {
                break;
            }
            return 1;
        default:  // a release or an end
            break;
    }
    freeRecord(slot);
    return 0;
}

}  // namespace trellion
