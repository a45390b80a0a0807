// Feeds arbitrary bytes to the stored records of axes and coordinate systems
// (both format sizes) and to the construction data of unit and plotted
// points (one or two doubles): a damaged record is refused, and what was
// read is then put to work: the axis placed and its ticks chosen and read,
// the system's grid spaced and snapped to, the point's values used.
//
// Input: a reader byte, a format byte, a record-length byte, the record,
// then what the geometry after the read takes: origins, units and points as
// doubles (eight bytes each, zero when the input ends) and display metrics
// as single bytes. The record keeps its own length, so mutations of the
// geometry never shift it, and what the record says reaches the code that
// uses it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_engine.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_geometry.h"
#include "model/kinds/axes/coord_sys_geometry.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_extra.h"

using namespace trellion;

namespace {

void installOnce() {
    static const bool installed = [] {
        installGeometricKinds();
        return true;
    }();
    (void)installed;
}

GObj* objectOf(KindId kind, ConstraintId constraint) {
    GObjHead head;
    head.constraint = constraint;
    GObj* obj = allocGObj(kind, head);
    if (obj != nullptr && kindClass(kind).initData != nullptr) {
        kindClass(kind).initData(obj, nullptr);
    }
    return obj;
}

RecordTransfer readerOf(const std::vector<std::uint8_t>& record, std::int32_t format) {
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    transfer.colourFormat = format;
    transfer.layoutFormat = format;
    return transfer;
}

// The doubles after the record, in order.
class Numbers {
  public:
    explicit Numbers(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    double next() {
        std::uint8_t raw[8] = {};
        for (std::size_t i = 0; i < 8 && at_ < bytes_.size(); ++i) {
            raw[i] = bytes_[at_++];
        }
        double value = 0;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    DPoint point() {
        const double x = next();
        return DPoint{x, next()};
    }
    // A display metric, which comes from the desktop and never from a
    // document: 1 to 256 pixels.
    double metric() { return 1.0 + (at_ < bytes_.size() ? bytes_[at_++] : 0); }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void useAxis(AxisData& axis, Numbers& numbers) {
    Rect16 screen{};
    Rect16 extent{};
    const DPoint origin = numbers.point();
    if (!placeAxis(axis, origin, numbers.next(), screen, extent)) {
        return;
    }
    chooseAxisTickStep(axis, numbers.metric());
    const DPoint probe = numbers.point();
    std::int32_t tick = 0;
    if (nearestLabelledTick(axisOffsetOf(axis, probe), axis.step.labelSpacing, tick)) {
        volatile double value = labelledTickValue(axis, tick);
        (void)value;
    }
    DPoint nearest{};
    const double along = axisPointToValue(axis, probe, nearest);
    volatile double x =
        axisPointAtValue(axis, along).x + axisPositionToValue(axis, true, numbers.next());
    (void)x;
}

void useSystem(CoordSysData& system, Numbers& numbers) {
    system.origin = numbers.point();
    system.xUnit = numbers.next();
    system.yUnit = numbers.next();
    AxisData first{};
    AxisData second{};
    first.unit = system.xUnit;
    second.unit = system.yUnit;
    first.horizontal = 1;
    first.trigonometric = numbers.next() > 0 ? 1 : 0;
    GridMetrics metrics;
    metrics.spacing = numbers.metric();
    metrics.polarCellArea = numbers.metric() * numbers.metric();
    metrics.polarMinSpacing = numbers.metric();
    updateGridSpacing(system, first, second, metrics);
    DPoint point = numbers.point();
    snapToGridNode(system, point);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    installOnce();
    FuzzInput input(data, size);
    const std::uint8_t reader = input.take();
    const std::int32_t format = 3 + input.take() % 4;
    const std::size_t length = input.take();
    std::vector<std::uint8_t> taken;
    while (taken.size() < length && input.size() > 0) {
        taken.push_back(input.take());
    }
    // A block of its exact length, so any over-read is reported.
    const std::vector<std::uint8_t> record(taken.begin(), taken.end());
    Numbers numbers(input.rest());
    RecordTransfer transfer = readerOf(record, format);
    switch (reader % 4) {
        case 0: {
            GObj* axis = objectOf(kind::Axis, constraint::AxisInternalDist);
            if (axis == nullptr) {
                return 0;
            }
            if (kindClass(kind::Axis).streamData(transfer, axis) == 0) {
                useAxis(axisData(axis), numbers);
            }
            freeGObjRecord(axis);
            break;
        }
        case 1: {
            GObj* system = objectOf(kind::CoordSys, constraint::CoordSys);
            if (system == nullptr) {
                return 0;
            }
            if (kindClass(kind::CoordSys).streamData(transfer, system) <= 4) {
                useSystem(coordSysData(system), numbers);
            }
            freeGObjRecord(system);
            break;
        }
        default: {
            // One double for a unit point, two for a plotted point.
            const ConstraintId constraint = reader % 4 == 2 ? constraint::HorizontalUnitPoint
                                                            : constraint::PlotFixedXFixedY;
            GObj* point = objectOf(kind::Point, constraint);
            if (point == nullptr) {
                return 0;
            }
            if (constructionDataStream(constraint)(transfer, point) <= 4) {
                volatile double value = transformExtraValue(point->constructionData, 0) +
                                        transformExtraValue(point->constructionData, 1);
                (void)value;
            }
            freeList(&point->constructionData);
            freeGObjRecord(point);
            break;
        }
    }
    return 0;
}
