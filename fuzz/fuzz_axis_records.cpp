// Feeds arbitrary bytes to the stored records of axes and coordinate systems
// (both format sizes) and to the construction data of unit and plotted
// points (one or two doubles): a damaged record is refused, and the axis,
// the system or the point read is then recomputed and its values used.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/axis_data.h"
#include "model/kinds/axis_geometry.h"
#include "model/kinds/coord_sys_geometry.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_class.h"
#include "model/objects/record_transfer.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    installOnce();
    FuzzInput input(data, size);
    const std::uint8_t reader = input.take();
    const std::int32_t format = 3 + input.take() % 4;
    const std::vector<std::uint8_t> record = input.rest();
    RecordTransfer transfer = readerOf(record, format);
    switch (reader % 4) {
        case 0: {
            GObj* axis = objectOf(kind::Axis, constraint::AxisInternalDist);
            if (axis == nullptr) {
                return 0;
            }
            if (kindClass(kind::Axis).streamData(transfer, axis) == 0) {
                AxisData& a = axisData(axis);
                Rect16 screen{};
                Rect16 extent{};
                placeAxis(a, DPoint{10, 10}, 25, screen, extent);
                chooseAxisTickStep(a, 3.5);
            }
            freeGObjRecord(axis);
            break;
        }
        case 1: {
            GObj* system = objectOf(kind::CoordSys, constraint::CoordSys);
            if (system == nullptr) {
                return 0;
            }
            if (kindClass(kind::CoordSys).streamData(transfer, system) == 0) {
                CoordSysData& c = coordSysData(system);
                c.xUnit = c.yUnit = 20;
                AxisData axis{};
                axis.unit = 20;
                updateGridSpacing(c, axis, axis, GridMetrics{});
                DPoint point{31, -17};
                snapToGridNode(c, point);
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
