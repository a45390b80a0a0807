/*
 * Connects the angle-marker kind to the rest of the program through function pointers.
 * installAngleMarkerKind fills the kind's table row, sets the compute for the marker constructions
 * and hands readers of the angle and arc to the transform and web export services. From then on
 * computeAngleMarker lays a marker out into its AngleMarkerData, and the hit test, rectangle test,
 * label anchor and readers work from that stored data instead of from the parents. Arc count and
 * arrow come from the creation or from the defaults in the actions state, which clicking through
 * the arcs can change.
 */
#include "actions/markers/angle_marker_kind.h"

#include <cmath>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_drawing.h"
#include "actions/markers/angle_marker_label_ops.h"
#include "core/memory/list_arena.h"
#include "document/web/web_export_services.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/transform/transform_sources.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr int kAngleMarkerColourClass = 13;
// Shift and the other modifiers that keep the default count.
constexpr int kKeepDefaultFlags = 0x123;

// Treats the marker constructions as one unbroken run of ids from Simple to CW. The loop in
// installAngleMarkerKind relies on the same run, so a new marker construction has to be numbered
// inside it.
bool isAngleMarkerConstruction(std::int32_t constraint) {
    return constraint >= constraint::AngleMarker_Simple && constraint <= constraint::AngleMarker_CW;
}

// Arcs and arrow from the creation's two words, else the defaults.
bool initAngleMarker(GObj* marker, void* argument) {
    if (marker == nullptr) {
        return true;
    }
    AngleMarkerData& data = angleMarkerData(marker);
    // Everything is reset first, so the layout fields hold their defaults until the first compute.
    data = AngleMarkerData{};
    const ActionsState& state = actionsState();
    if (argument != nullptr) {
        // The argument must point to two 32-bit words, the arc count first and the arrow second.
        const auto* words = static_cast<const std::int32_t*>(argument);
        data.arcCount = words[0];
        data.showArrow = words[1];
    } else {
        data.arcCount = state.defaultAngleMarkerArcs;
        data.showArrow = state.defaultAngleMarkerArrow;
    }
    return true;
}

bool angleMarkerHitTest(Point16 point, GObj* marker) {
    return angleMarkerHit(angleMarkerData(marker), DPoint{double(point.x), double(point.y)});
}

bool angleMarkerMeetsRect(const Rect16& rect, GObj* marker) {
    return angleMarkerMeetsRectangle(angleMarkerData(marker), rect);
}

int streamAngleMarkerData(RecordTransfer& transfer, GObj* marker) {
    AngleMarkerData& data = angleMarkerData(marker);
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        writeAngleMarkerElement(data, out);
        return 0;
    };
    // A true return means the transfer was a measure or a write and code holds its result;
    // otherwise the call falls through to the read below. A marker that is not writable is
    // reported as written with loss.
    if (measureOrWriteRecord(transfer, kAngleMarkerElementSize, write, code)) {
        return code == kResultNotWritable ? kResultWrittenWithLoss : code;
    }
    return readAngleMarkerElement(data, transfer.input, transfer.length);
}

float angleMarkerDefaultOpacity(const GObj*) {
    return actionsState().defaultAngleMarkerOpacity;
}

// Asked without an object for the style of new markers.
int angleMarkerStyleMask(const GObj* marker) {
    return angleMarkerStyleFlags(marker != nullptr ? angleMarkerData(marker).arcCount
                                                   : actionsState().defaultAngleMarkerArcs);
}

int angleMarkerColourSlot(const GObj*) {
    return kAngleMarkerColourClass;
}

bool angleMarkerLabelAnchor(GObj* marker, int atOuterArc, Point16& out) {
    return angleMarkerBisectorPoint(angleMarkerData(marker), atOuterArc != 0, out);
}

bool markerAngleOf(const GObj* marker, double& out) {
    if (marker->kind != kind::AngleMarker || marker->defined == 0) {
        return false;
    }
    // The sweep keeps its sign here, while markerArcOf turns it into a span that runs upward from
    // the start.
    out = angleMarkerData(marker).sweep;
    return true;
}

bool markerArcOf(const GObj* marker, DPoint& vertex, double& radius, double& start, double& end) {
    if (marker->kind != kind::AngleMarker || marker->defined == 0) {
        return false;
    }
    const AngleMarkerData& data = angleMarkerData(marker);
    // A sweep of 0 has no arc to offer, so the caller gets false and its outputs stay untouched.
    if (data.sweep == 0) {
        return false;
    }
    vertex = data.vertex;
    radius = angleMarkerOuterRadius(data);
    // The layout put the start where the drawn sweep begins.
    start = data.startAngle;
    // The end is never below the start: a start of 1.0 with a sweep of -0.5 gives an end of 1.5.
    end = start + std::abs(data.sweep);
    return true;
}

}  // namespace

// Takes three parents, the vertex in the middle, and lays the marker out from their locations. The
// sizes are taken from the point and line style first, because the layout reads them from the
// data. A null parent, a parent without a location or a layout that fails leaves the marker
// undefined.
void computeAngleMarker(GObj* marker, GObj* const* parents) {
    AngleMarkerData& data = angleMarkerData(marker);
    data.innerRadius = pointStyleMetric(marker->pointSize).markerSize;
    data.ringGap = lineStyleMetric(marker->lineWidth).baseWidth +
                   pointStyleMetric(marker->pointSize).exportSize;
    DPoint at[3];
    for (int i = 0; i < 3; ++i) {
        const auto location = transformSources().pointLocation;
        if (parents[i] == nullptr || location == nullptr || !location(parents[i], at[i])) {
            marker->defined = 0;
            return;
        }
    }
    // The layout fills a local box, so the marker's screenBox changes only when the layout
    // succeeds.
    Rect16 box;
    if (!layOutAngleMarker(data, marker->constraint, at[0], at[1], at[2], box)) {
        marker->defined = 0;
        return;
    }
    marker->defined = 1;
    marker->screenBox = box;
}

void cycleAngleMarkerArcs(int flags, GObj* marker) {
    AngleMarkerData& data = angleMarkerData(marker);
    // With a maximum of 4, a count of 3 becomes 4 and a count of 4 becomes 1; a count above the
    // maximum also returns to 1.
    data.arcCount = data.arcCount >= kMaxAngleMarkerArcs ? 1 : data.arcCount + 1;
    // One bit of the mask is enough to keep the default: flags of 0x20 give 0x20 & 0x123 = 0x20,
    // which is not 0.
    if ((flags & kKeepDefaultFlags) == 0) {
        actionsState().defaultAngleMarkerArcs = data.arcCount;
    }
    // The new count must be stored before this call, since the recompute lays the marker out from
    // its data.
    recomputeDependents(marker);
    if (const auto modified = modelServices().markDocumentModified) {
        modified(currentSketch());
    }
}

GObj* getAngleMarkerVertex(GObj* obj) {
    if (obj == nullptr || !isAngleMarkerConstruction(obj->constraint)) {
        return nullptr;
    }
    int count = 0;
    listCount(obj->parents, &count);
    // The vertex is the second parent, the same position that computeAngleMarker reads as at[1],
    // so the list needs at least two entries.
    return count > 1 ? listPointer<GObj>(obj->parents, 1) : nullptr;
}

void installAngleMarkerKind() {
    KindClass& c = kindClassForSetup(kind::AngleMarker);
    // The record has to hold the common object and the marker's own data, which angleMarkerData
    // reaches.
    c.recordSize = sizeof(GObj) + sizeof(AngleMarkerData);
    c.initData = initAngleMarker;
    c.hitTest = angleMarkerHitTest;
    c.meetsRect = angleMarkerMeetsRect;
    c.streamData = streamAngleMarkerData;
    c.defaultOpacity = angleMarkerDefaultOpacity;
    c.styleFlags = angleMarkerStyleMask;
    c.colourClass = angleMarkerColourSlot;
    c.labelAnchor = angleMarkerLabelAnchor;
    c.partOps = [](const GObj*) { return &angleMarkerLabelOps(); };
    c.draw = drawAngleMarker;
    c.drawSelection = drawAngleMarkerSelected;
    c.drawForOutput = drawAngleMarkerForPrint;
    // The constructions share one compute; it passes marker->constraint to the layout, which is
    // where they can differ.
    for (ConstraintId type = constraint::AngleMarker_Simple; type <= constraint::AngleMarker_CW;
         ++type) {
        setConstraintCompute(type, computeAngleMarker);
    }
    transformSources().markerAngle = markerAngleOf;
    transformSources().markerArc = markerArcOf;
    // The services are copied, given one more entry and set again, so entries that others
    // installed are kept.
    WebExportServices web = webExportServices();
    web.angleMarker = [](const GObj* marker, WebAngleMarker* out) {
        if (marker == nullptr || marker->kind != kind::AngleMarker) return false;
        const AngleMarkerData& data = angleMarkerData(marker);
        *out = {data.arcCount, data.showArrow != 0, data.sweep};
        return true;
    };
    setWebExportServices(web);
}

}  // namespace trellion
