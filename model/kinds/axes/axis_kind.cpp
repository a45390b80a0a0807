/*
 * Turns an axis's parents into a placed line, keeps its tick and label data, and fills the kind
 * and path slots for axes. Each compute function derives an origin and a unit and hands both to
 * finishAxis, which places the line and sets the defined flag. Ticks are not rebuilt there:
 * refreshAxisTicks does that on demand once the compute count has moved, and forceTickRebuild
 * makes it due without a new compute. A change of label style or scale mode runs label formats,
 * geometry and template reset in that order, because the line is placed from data that the formats
 * write.
 */
#include "model/kinds/axes/axis_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/styles/display_metrics.h"
#include "core/text/string_groups.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_geometry.h"
#include "model/kinds/axes/unit_points.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/paths/path_methods.h"
#include "model/transform/transform_sources.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kAxisColourClass = 12;
// A label at this level or above is left alone by giveAxisName, which stamps its own names with
// the same level, so a second call changes nothing.
constexpr std::int32_t kAxisLabelOriginLevel = 7;
constexpr int kAxisNameGroup = 3;
constexpr int kHorizontalAxisName = 53;
constexpr int kVerticalAxisName = 54;
// Stored kind data: the horizontal flag, then (format 5 on) the
// trigonometric flag, 16 bits each.
constexpr std::size_t kShortAxisRecord = 2;
constexpr std::size_t kAxisRecord = 4;
constexpr std::int32_t kAxisRecordFormat = 5;

// Stores a count that cannot equal the current one, so the next refreshAxisTicks rebuilds: at
// compute count 8 the axis gets 7.
void forceTickRebuild(GObj* axis) {
    axisData(axis).tickComputeCount = axis->computeCount - 1;
}

void resetTemplates(GObj* axis) {
    if (auto reset = modelServices().resetAxisTemplates) {
        reset(axis);
    }
}

// The axis's line from its origin and unit; undefined without a usable unit.
void finishAxis(GObj* axis, DPoint origin, double unit, bool usable) {
    AxisData& data = axisData(axis);
    // An unusable unit stops the test before placeAxis runs, so the stored origin and unit keep
    // their last values while the axis is undefined.
    axis->defined =
        usable && placeAxis(data, origin, unit, axis->screenBox, axis->extentBox) ? 1 : 0;
}

// Places the line again from the stored origin and unit, for changes that leave the parents alone.
// An undefined axis stays undefined, since its flag is passed on as the usable argument.
void refreshAxisGeometry(GObj* axis) {
    AxisData& data = axisData(axis);
    finishAxis(axis, data.origin, data.unit, axis->defined != 0);
}

bool initAxis(GObj* axis, void* argument) {
    if (axis == nullptr) {
        return true;
    }
    const auto* creation = static_cast<const AxisCreation*>(argument);
    AxisData& data = axisData(axis);
    data = AxisData{};
    // Without a creation record the axis is horizontal and plain. The direction has to be set
    // before the label style and the name below, which both depend on it.
    data.horizontal = creation != nullptr ? (creation->horizontal != 0 ? 1 : 0) : 1;
    data.trigonometric = creation != nullptr && creation->trigonometric != 0 ? 1 : 0;
    // The reset above also cleared the stored tick count, so the rebuild is requested only after
    // it.
    forceTickRebuild(axis);
    data.labelWindowStart = kTickLabelWindowStart;
    axisApplyLabelStyle(axis);
    giveAxisName(axis);
    return true;
}

void freeAxis(GObj* axis) {
    // The service must see the templates before the loop below overwrites them with empty ones.
    if (auto free = modelServices().freeAxisTemplates) {
        free(axis);
    }
    for (TickLabelTemplate& t : axisData(axis).templates) {
        t = TickLabelTemplate{};
    }
}

// Reduces any nonzero stored word to 1. setAxisScaleMode compares the flag with 0 or 1 directly,
// so another value would pass for a change.
std::int32_t flagOf(std::uint16_t stored) {
    return stored != 0 ? 1 : 0;
}

// Measures, writes or reads the record. Writing follows the layout format: below 5 only the 2-byte
// direction goes out, and a trigonometric axis then reports a loss. Reading follows the length
// instead: under 2 bytes is damaged, 2 or 3 give a plain axis, and bytes after the fourth are
// ignored.
int streamAxisData(RecordTransfer& transfer, GObj* axis) {
    AxisData& data = axisData(axis);
    const bool older = transfer.layoutFormat < kAxisRecordFormat;
    const std::size_t size = older ? kShortAxisRecord : kAxisRecord;
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        storeU16(out, static_cast<std::uint16_t>(data.horizontal != 0));
        if (!older) {
            storeU16(out + 2, static_cast<std::uint16_t>(data.trigonometric != 0));
        }
        return older && data.trigonometric != 0 ? kResultWrittenWithLoss : 0;
    };
    // True means that the call only measured or wrote; the lines below are the reading half.
    if (measureOrWriteRecord(transfer, size, write, code)) {
        return code;
    }
    if (transfer.length < kShortAxisRecord) {
        return kResultDocumentDamaged;
    }
    data.horizontal = flagOf(loadU16(transfer.input));
    data.trigonometric = transfer.length >= kAxisRecord ? flagOf(loadU16(transfer.input + 2)) : 0;
    // Ticks built before the read may belong to the other direction or scale mode.
    forceTickRebuild(axis);
    return 0;
}

int axisColourClass(const GObj*) {
    return kAxisColourClass;
}

void computeAxisInternal(GObj* axis, GObj* const* parents) {
    const DPoint origin = pointData(parents[0]).location;
    const DPoint unitPoint = pointData(parents[1]).location;
    // The difference keeps its sign. Screen y grows downward, so the vertical case subtracts the
    // other way round: origin y 200 and unit point y 150 give a unit of 50.
    const double unit =
        axisData(axis).horizontal ? unitPoint.x - origin.x : origin.y - unitPoint.y;
    finishAxis(axis, origin, unit, parents[0]->defined && parents[1]->defined);
}

// The unit from a segment's length, or from a distance value in the sketch's
// length unit.
void computeAxisExternal(GObj* axis, GObj* const* parents) {
    const DPoint origin = pointData(parents[0]).location;
    GObj* source = parents[1];
    bool defined = parents[0]->defined && source->defined;
    double unit = 0;
    // A segment gives its length whatever its direction: dx 30 and dy 40 make a unit of 50.
    if (source->kind == kind::Straight) {
        const StraightLine& line = straightData(source).line;
        unit = std::sqrt(line.dx * line.dx + line.dy * line.dy);
    } else {
        double value = 0;
        auto reader = transformSources().measuredValue;
        // The order of the tests keeps the reader from being called for an undefined source or
        // when no reader is installed. A failed or endless reading makes the axis undefined, so
        // the unit computed from it is not used.
        defined = defined && reader != nullptr && reader(source, value) && std::isfinite(value);
        unit = lengthFromDisplayUnit(value);
    }
    finishAxis(axis, origin, unit, defined);
}

// The centre becomes the origin and the radius one unit. Values of an undefined circle are fetched
// too, but finishAxis does not place them.
void computeAxisUnitCircle(GObj* axis, GObj* const* parents) {
    const CircleGeometry& circle = circleData(parents[0]);
    finishAxis(axis, circle.centre, circle.radius, parents[0]->defined != 0);
}

double axisPositionToFraction(GObj* path, const PathPosition& position) {
    return axisPositionToValue(axisData(path), path->defined != 0, position.parameter);
}

double axisPointToFraction(GObj* path, DPoint point, DPoint& nearest) {
    return axisPointToValue(axisData(path), point, nearest);
}

int axisPointAtFraction(GObj* path, const double* fraction, DPoint& point,
                        ParameterRange* range) {
    // A null fraction asks for the range alone, and the point stays untouched. Positions on an
    // axis are axis values rather than parts of a length, so the range spans the finite doubles.
    if (fraction == nullptr) {
        constexpr double kLargest = std::numeric_limits<double>::max();
        *range = ParameterRange{-kLargest, kLargest};
        return kFractionOnPath;
    }
    point = axisPointAtValue(axisData(path), *fraction);
    return kFractionOnPath;
}

}  // namespace

// "x" or "y" from the string group, when it fits the label record.
void giveAxisName(GObj* axis) {
    ObjectLabel& label = axis->label;
    if (label.originLevel >= kAxisLabelOriginLevel) {
        return;
    }
    const std::u16string_view name = groupStringView(
        kAxisNameGroup, axisData(axis).horizontal ? kHorizontalAxisName : kVerticalAxisName);
    // An empty or overlong name leaves the present label as it was, because nothing has been
    // released or cleared yet.
    if (name.empty() || name.size() > kInlineLabelUnits) {
        return;
    }
    // Runs while the record still describes the old text; afterwards the inline buffer is
    // overwritten.
    if (auto release = modelServices().releaseLabel) {
        release(&label);
    }
    label.textLength = 0;
    // Clears the whole buffer first so that units after a short name are zero, not remains of a
    // longer label.
    std::memset(label.inlineText, 0, sizeof label.inlineText);
    std::memcpy(label.inlineText, name.data(), name.size() * sizeof(char16_t));
    label.originLevel = kAxisLabelOriginLevel;
}

void refreshAxisTicks(GObj* axis) {
    AxisData& data = axisData(axis);
    // Equal counts mean that neither a compute nor a forced rebuild came since the last call, so
    // step and cached labels still hold.
    if (data.tickComputeCount == axis->computeCount) {
        return;
    }
    chooseAxisTickStep(data, displayMetrics().tickStepFactor);
    for (TickLabelEntry& entry : data.labels) {
        entry.valid = 0;
    }
    data.tickComputeCount = axis->computeCount;
}

// Reads the size from the tick-label style, so axisApplyLabelStyle copies the style before calling
// this.
void axisLabelFormats(GObj* axis) {
    AxisData& data = axisData(axis);
    const AxisLabelFormat format =
        axisLabelFormat(data.tickLabelStyle.size, data.trigonometric != 0);
    data.labelPrecision = format.precision;
    data.fixedLow = format.low;
    data.fixedHigh = format.high;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Measured only after precision and fixed range are stored, as the service gets just the axis.
    // Without the service the extents stay 0 and the band covers the ticks and the gap.
    if (auto measure = modelServices().measureAxisLabelExtent) {
        measure(axis, &width, &height);
    }
    data.labelWidth = width;
    data.labelHeight = height;
    const DisplayMetrics& metrics = displayMetrics();
    const std::int32_t t = metrics.tickSize;
    const std::int32_t gap = metrics.tickLabelGap;
    Rect16 band{static_cast<std::int16_t>(-t), static_cast<std::int16_t>(-t),
                static_cast<std::int16_t>(t), static_cast<std::int16_t>(t)};
    // Labels sit below a horizontal axis and left of a vertical one, so one side of the band
    // grows. With tick size 4, gap 2, height 12 and width 20, bottom becomes 18 or left becomes
    // -26; the other sides stay at 4 from the line.
    if (data.horizontal) {
        band.bottom = clampToInt16(height + gap + t);
    } else {
        band.left = clampToInt16(-t - width - gap);
    }
    data.labelBand = band;
}

void axisApplyLabelStyle(GObj* axis) {
    AxisData& data = axisData(axis);
    // Copied afresh from the object's style on each call, so the script level does not climb by
    // one with every refresh.
    data.tickLabelStyle = axis->labelStyle;
    data.tickLabelStyle.scriptLevel = static_cast<std::int16_t>(axis->labelStyle.scriptLevel + 1);
    axisLabelFormats(axis);
    refreshAxisGeometry(axis);
    resetTemplates(axis);
}

void refreshAxisLabel(GObj* axis) {
    axisApplyLabelStyle(axis);
    const ModelServices& services = modelServices();
    // Measuring comes before placing. A hidden, undefined or unlabelled axis falls through to the
    // width of -1 below, which replaces the box of an earlier label.
    if (axis->hidden == kShown && axis->label.showLabel && axis->defined &&
        services.measureLabel != nullptr) {
        services.measureLabel(axis);
        if (services.placeLabel != nullptr) {
            services.placeLabel(axis);
        }
        return;
    }
    axis->labelBox.width = -1;
}

bool setAxisScaleMode(bool trigonometric, GObj* axis) {
    AxisData& data = axisData(axis);
    const std::int32_t flag = trigonometric ? 1 : 0;
    if (data.trigonometric == flag) {
        return false;
    }
    // Comes before the changes below, while the axis still has its old boxes.
    invalidateGObj(axis);
    data.trigonometric = flag;
    axisLabelFormats(axis);
    refreshAxisGeometry(axis);
    resetTemplates(axis);
    // Changing the flag is not a compute, so the ticks must be marked stale by hand.
    forceTickRebuild(axis);
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(commandGroupBit(11));
    }
    return true;
}

bool onlyPolarCoordSys(const GObj* axis) {
    // Tells an axis without coordinate systems, which answers false, from one whose systems are
    // all polar.
    bool any = false;
    for (GObj* child : listPointers<GObj>(axis->children)) {
        if (child->kind != kind::CoordSys) {
            continue;
        }
        if (coordSysData(child).gridForm != kPolarGrid) {
            return false;
        }
        any = true;
    }
    return any;
}

GObj* axisUnitPoint(GObj* axis) {
    // Checked first because the second parent is a unit point only in this construction; an
    // external one has a segment or a measured value there.
    if (axis->constraint != constraint::AxisInternalDist) {
        return nullptr;
    }
    GObj* unitPoint = listPointer<GObj>(axis->parents, 1);
    if (unitPoint == nullptr || !isUnitPointConstruction(unitPoint->constraint) ||
        unitPoint->constraint == constraint::UnitPointExternalSquare) {
        return nullptr;
    }
    return unitPoint;
}

bool axisValueAt(GObj* axis, DPoint point, double* value, double* tickValue, Rect16* rect) {
    // The tick step read below may be stale until this has run.
    refreshAxisTicks(axis);
    const AxisData& data = axisData(axis);
    const double offset = axisOffsetOf(data, point);
    std::int32_t e = 0;
    // The smallest 32-bit integer is refused because its negation, needed for a vertical axis,
    // would overflow. None of the outputs is written on this path.
    if (!nearestLabelledTick(offset, data.step.labelSpacing, e) ||
        e == std::numeric_limits<std::int32_t>::min()) {
        return false;
    }
    // Screen y grows downward: a vertical axis counts its ticks upward.
    const std::int32_t index = data.horizontal ? e : -e;
    // Pixels per 1 on the axis. With multiplier 1 and unit 50, a point 100 pixels above the origin
    // of a vertical axis has offset -100 and value 2.
    const double scale = data.step.multiplier * data.unit;
    if (value != nullptr) {
        *value = (data.horizontal ? offset : -offset) / scale;
    }
    if (tickValue != nullptr) {
        *tickValue = labelledTickValue(data, index);
    }
    Rect16 label{};
    auto labelRect = modelServices().axisTickLabelRect;
    // A missing label makes the result false, yet the value and the tick value have been written
    // by then and the rectangle is empty.
    const bool hasLabel = labelRect != nullptr && labelRect(axis, index, &label);
    if (rect != nullptr) {
        *rect = label;
    }
    return hasLabel;
}

bool axisLabelBandHit(GObj* axis, double* value, Point16 point) {
    Rect16 rect{};
    double tick = 0;
    if (!axisValueAt(axis, DPoint{static_cast<double>(point.x), static_cast<double>(point.y)},
                     nullptr, &tick, &rect)) {
        return false;
    }
    const AxisData& data = axisData(axis);
    // Closes the gap between label and line: a label starting at y 210 under an axis at y 200 can
    // be hit from 200 on. Right and bottom edges do not count as inside, and the value is written
    // only on a hit.
    if (data.horizontal) {
        rect.top = std::min(rect.top, roundToSketchCoordinate(data.origin.y));
    } else {
        rect.right = std::max(rect.right, roundToSketchCoordinate(data.origin.x));
    }
    if (point.x < rect.left || point.x >= rect.right || point.y < rect.top ||
        point.y >= rect.bottom) {
        return false;
    }
    if (value != nullptr) {
        *value = tick;
    }
    return true;
}

void installAxisKind() {
    const KindClass& straight = kindClass(kind::Straight);
    KindClass& c = kindClassForSetup(kind::Axis);
    c.recordSize = sizeof(GObj) + sizeof(AxisData);
    c.initData = initAxis;
    c.freeData = freeAxis;
    c.streamData = streamAxisData;
    // These three slots are copied as they stand now, so the straight kind must be installed
    // before this one.
    c.hitTest = straight.hitTest;
    c.meetsRect = straight.meetsRect;
    c.transformImage = straight.transformImage;
    c.colourClass = axisColourClass;
    c.labelAnchor = pathLabelAnchor;
    setTextCategoryUpdater(kTextAxes, refreshAxisLabel);
    setConstraintCompute(constraint::AxisInternalDist, computeAxisInternal);
    setConstraintCompute(constraint::AxisExternalDist, computeAxisExternal);
    setConstraintCompute(constraint::AxisUnitCircle, computeAxisUnitCircle);
    PathMethods& path = pathMethodsForSetup(kAxisPath);
    path.positionToFraction = axisPositionToFraction;
    path.pointToFraction = axisPointToFraction;
    path.pointAtFraction = axisPointAtFraction;
}

}  // namespace trellion
