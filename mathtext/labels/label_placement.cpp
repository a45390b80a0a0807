/*
 * Works out where an object's label stands. A place is an anchor, either a point on the object's
 * path at labelParam or a fixed point, plus an offset from it to the label's corner; the sum is
 * stored relative to the object's screen box. updateLabelPosition goes from parameter and offset
 * to the place, and on the first placing picks the offset in the widest gap between the lines
 * around the anchor. dropLabelAt goes the other way, from a wanted corner back to parameter and
 * offset. The drag functions call it for each pointer move and share one drag record, which
 * beginLabelDrag must fill first.
 */
#include "mathtext/labels/label_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Small enough to decide only between gaps that are equal or nearly so.
constexpr double kTieBreak = 0.001;
// These three are fractions of the path's parameter range, used when a label is placed for the
// first time.
constexpr double kCircleLabelPlace = 0.875;
constexpr double kAxisLabelPlace = 0.05;
constexpr double kPathLabelPlace = 0.25;
constexpr int kEnoughPolygonCrossings = 3;

double roundHalfUp(double v) {
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(v + 0.5);
}

// A negative width marks a label not yet measured; it counts as zero here.
int boxWidth(const GObj* obj) {
    return obj->labelBox.width > 0 ? obj->labelBox.width : 0;
}
int boxHeight(const GObj* obj) {
    return obj->labelBox.height > 0 ? obj->labelBox.height : 0;
}

DPoint boxCentre(const GObj* obj) {
    return DPoint{(obj->screenBox.left + obj->screenBox.right) / 2.0,
                  (obj->screenBox.top + obj->screenBox.bottom) / 2.0};
}

// The directions, as angles seen from the anchor, in which nearby lines leave it. Once `room` of
// them are held, further ones are dropped.
class Directions {
  public:
    Directions(DPoint anchor, std::size_t room) : anchor_(anchor), room_(room) {}
    void add(DPoint p) {
        if (list_.size() < room_) {
            list_.push_back(std::atan2(p.y - anchor_.y, p.x - anchor_.x));
        }
    }
    void addAngle(double angle) {
        if (list_.size() < room_) {
            list_.push_back(angle);
        }
    }
    DPoint anchor() const { return anchor_; }
    std::size_t size() const { return list_.size(); }
    std::span<const double> all() const { return list_; }

  private:
    DPoint anchor_;
    std::size_t room_;
    std::vector<double> list_;
};

// Both crossings of the line through p1 and p2 with the probe circle.
int addLineCrossings(Directions& out, DPoint p1, DPoint p2) {
    const DPoint a = out.anchor();
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double length = std::hypot(dx, dy);
    // Written as a negated test so that a NaN length is turned away along with a line whose two
    // points coincide.
    if (!(length > 0)) {
        return 0;
    }
    const double ux = dx / length;
    const double uy = dy / length;
    const double along = (a.x - p1.x) * ux + (a.y - p1.y) * uy;
    const DPoint foot{p1.x + along * ux, p1.y + along * uy};
    const double distance = std::hypot(a.x - foot.x, a.y - foot.y);
    if (!(distance <= kProbeRadius)) {
        return 0;
    }
    // The foot is the line's nearest point to the anchor, and half the chord follows from
    // Pythagoras. The test above keeps the root's argument from going below zero. A line through
    // the anchor gives two opposite directions.
    const double half = std::sqrt(kProbeRadius * kProbeRadius - distance * distance);
    out.add(DPoint{foot.x + half * ux, foot.y + half * uy});
    out.add(DPoint{foot.x - half * ux, foot.y - half * uy});
    return 2;
}

void addCircleCrossings(Directions& out, DPoint centre, double radius) {
    const DPoint a = out.anchor();
    const double distance = std::hypot(centre.x - a.x, centre.y - a.y);
    // No crossing when the circles lie apart or one lies inside the other; a shared centre gives
    // no direction to start from.
    if (!(distance > 0) || distance > radius + kProbeRadius ||
        distance < std::fabs(radius - kProbeRadius)) {
        return;
    }
    const double towards = std::atan2(centre.y - a.y, centre.x - a.x);
    // Law of cosines in the triangle of anchor, centre and crossing. With the anchor on the circle
    // itself, distance equals radius and this is kProbeRadius / (2 * radius), so on a large circle
    // the crossings lie nearly a right angle to either side of the centre's direction.
    const double cosine = (kProbeRadius * kProbeRadius + distance * distance - radius * radius) /
                          (2 * kProbeRadius * distance);
    const double spread = std::acos(std::clamp(cosine, -1.0, 1.0));
    // Brings the angle back to between -pi and pi, the range atan2 gives, so that sorting puts
    // neighbours side by side.
    out.addAngle(std::remainder(towards + spread, kTwoPi));
    out.addAngle(std::remainder(towards - spread, kTwoPi));
}

void addObjectCrossings(Directions& out, GObj* obj) {
    switch (obj->kind) {
        case kind::Straight: {
            const StraightLine& line = straightData(obj).line;
            addLineCrossings(out, line.p1, line.p2);
            return;
        }
        case kind::Circle:
        case kind::CircleInterior: {
            const CircleGeometry& circle = circleData(obj);
            addCircleCrossings(out, circle.centre, circle.radius);
            return;
        }
        case kind::Arc:
        case kind::ArcInterior: {
            const ArcGeometry& arc = arcData(obj);
            StraightLine line;
            // An arc with a straight form is probed as that line; otherwise its whole circle
            // counts, not just the part the arc covers.
            if (straightOrChord(arc, arcFormOf(obj), line)) {
                addLineCrossings(out, line.p1, line.p2);
            } else if (genusIsA(obj->genus, genus::Curved)) {
                addCircleCrossings(out, DPoint{arc.centreX, arc.centreY}, arc.radius);
            }
            return;
        }
        case kind::Polygon: {
            const PolygonGeometry& polygon = polygonData(obj);
            int found = 0;
            // Each side counts as the whole line through it and adds 0 or 2, so the loop ends
            // after the second side that meets the probe circle.
            for (int i = 0; i < polygon.count && found < kEnoughPolygonCrossings; ++i) {
                found += addLineCrossings(out, polygon.vertices[i],
                                          polygon.vertices[(i + 1) % polygon.count]);
            }
            return;
        }
        default:
            return;
    }
}

int listSize(ListRef list) {
    int count = 0;
    listCount(list, &count);
    return count;
}

// Both services are optional, and the command groups are marked only when currentIsFront says so.
void noteLabelMoved() {
    const ModelServices& services = modelServices();
    if (services.markDocumentModified && currentSketch() != nullptr) {
        services.markDocumentModified(currentSketch());
    }
    if (services.markCommandGroupsDirty && currentIsFront()) {
        services.markCommandGroupsDirty(commandGroupBit(4));
    }
}

// The anchor of an object without a path, whose parameter is then 0. An
// angle marker's label keeps to its bisector just past the outer arc.
DPoint fixedAnchor(GObj* obj) {
    obj->label.labelParam = 0;
    if (obj->kind == kind::AngleMarker && kindClass(obj->kind).labelAnchor != nullptr) {
        Point16 anchor{};
        kindClass(obj->kind).labelAnchor(obj, 1, anchor);
        return DPoint{double(anchor.x), double(anchor.y)};
    }
    return obj->kind == kind::Point ? pointData(obj).location : boxCentre(obj);
}

double freshPathPlace(const GObj* obj) {
    switch (obj->kind) {
        case kind::Circle:
            return kCircleLabelPlace;
        case kind::Axis:
            return kAxisLabelPlace;
        default:
            return kPathLabelPlace;
    }
}

// The path's point at the label parameter, or the projection of the label's
// current place when the path has none there.
DPoint pathAnchor(GObj* obj, const PathMethods& methods) {
    DPoint point;
    if (methods.pointAtParameter != nullptr &&
        methods.pointAtParameter(obj, obj->label.labelParam, point)) {
        return point;
    }
    // Falling back to projection also rewrites labelParam, so the next call can start from the
    // parameter. Without a projection the parameter is left alone and the box centre serves.
    const Point16 current = labelPoint(obj);
    if (methods.projectOntoPath == nullptr) {
        return boxCentre(obj);
    }
    const PathPoint projected = methods.projectOntoPath(obj, DPoint{double(current.x), double(current.y)});
    obj->label.labelParam = projected.parameter;
    return projected.point;
}

void storeLabelPoint(GObj* obj, Point16 anchor) {
    setLabelPoint(obj, Point16{clampToInt16(anchor.x + obj->label.labelOffsetX),
                               clampToInt16(anchor.y + obj->label.labelOffsetY)});
}

}  // namespace

LabelOffset widestGapOffset(std::span<const double> directions, double halfWidth,
                            double halfHeight) {
    if (directions.empty()) {
        return LabelOffset{kLabelBandX, kLabelBandY};
    }
    std::vector<double> sorted(directions.begin(), directions.end());
    std::sort(sorted.begin(), sorted.end());
    // Repeating the first direction one turn later closes the circle, so the gap across the seam
    // is measured too. A single direction then has a gap of a full turn, with its middle exactly
    // opposite.
    sorted.push_back(sorted.front() + kTwoPi);
    double bestScore = -1;
    double bestMid = 0;
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const double mid = (sorted[i] + sorted[i + 1]) * 0.5;
        // The extra term is largest at a middle of pi/4, where x and y both grow. For a level
        // line, directions 0 and pi, both gaps are pi wide with middles pi/2 and 3pi/2; the terms
        // are 3pi/4 and pi/4 before weighting, so the label goes to the side of growing y.
        const double g = mid + kThreeQuarterPi;
        const double score =
            (sorted[i + 1] - sorted[i]) + kTieBreak * std::min(std::fabs(kTwoPi - g), std::fabs(g));
        if (score > bestScore) {
            bestScore = score;
            bestMid = mid;
        }
    }
    // The label's centre is set out from the anchor by half its size plus the band; taking the
    // half size off again gives its corner, which is what offsets measure.
    return LabelOffset{std::cos(bestMid) * (halfWidth + kLabelBandX) - halfWidth,
                       std::sin(bestMid) * (halfHeight + kLabelBandY) - halfHeight};
}

// Parameter 0 lies behind the vertex and 1 beyond the outermost arc. With radius 20, three arcs
// and spacing 4 the outer radius is 28, so the ends are 25 behind and 49 ahead, and 0.5 gives 12
// ahead.
DPoint angleMarkerLabelAnchor(DPoint vertex, double bisector, double radius, int arcCount,
                              double spacing, double parameter) {
    const double ux = std::cos(bisector);
    const double uy = std::sin(bisector);
    const double outerRadius = arcCount > 1 ? radius + (arcCount - 1) * spacing : radius;
    const DPoint inner{vertex.x - 1.25 * radius * ux, vertex.y - 1.25 * radius * uy};
    const DPoint outer{vertex.x + 1.75 * outerRadius * ux, vertex.y + 1.75 * outerRadius * uy};
    return DPoint{inner.x + parameter * (outer.x - inner.x),
                  inner.y + parameter * (outer.y - inner.y)};
}

Point16 labelPoint(const GObj* obj) {
    return Point16{clampToInt16(obj->screenBox.left + obj->labelBox.offsetX),
                   clampToInt16(obj->screenBox.top + obj->labelBox.offsetY)};
}

// Stored relative to the screen box, so the box must be up to date first; labelPoint adds it back.
void setLabelPoint(GObj* obj, Point16 point) {
    obj->labelBox.offsetX = clampToInt16(point.x - obj->screenBox.left);
    obj->labelBox.offsetY = clampToInt16(point.y - obj->screenBox.top);
}

// Keeps the label's near edge within one band of the anchor on either side: a box 40 wide may have
// its corner from -40 - kLabelBandX to kLabelBandX. The label should be measured before this.
void clampLabelOffset(GObj* obj) {
    ObjectLabel& label = obj->label;
    label.labelOffsetX = static_cast<std::int16_t>(
        std::clamp<int>(label.labelOffsetX, -boxWidth(obj) - kLabelBandX, kLabelBandX));
    label.labelOffsetY = static_cast<std::int16_t>(
        std::clamp<int>(label.labelOffsetY, -boxHeight(obj) - kLabelBandY, kLabelBandY));
}

bool placeLabelInGap(Point16 anchor, GObj* obj) {
    // Three directions for each linked object and three for the object itself: two parents and one
    // child give 12.
    const std::size_t room =
        3 * static_cast<std::size_t>(listSize(obj->parents) + listSize(obj->children)) + 3;
    Directions directions(DPoint{double(anchor.x), double(anchor.y)}, room);
    addObjectCrossings(directions, obj);
    for (GObj* child : listPointers<GObj>(obj->children)) {
        addObjectCrossings(directions, child);
    }
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        // A parent that is undefined or hidden shows no line for the label to keep clear of.
        if (parent->defined && parent->hidden == kShown) {
            addObjectCrossings(directions, parent);
        }
    }
    const LabelOffset offset =
        widestGapOffset(directions.all(), boxWidth(obj) / 2.0, boxHeight(obj) / 2.0);
    // Limited before the cast, since converting a double outside the target's range is undefined.
    const auto x = static_cast<std::int16_t>(std::clamp(roundHalfUp(offset.x), -30000.0, 30000.0));
    const auto y = static_cast<std::int16_t>(std::clamp(roundHalfUp(offset.y), -30000.0, 30000.0));
    const bool changed = x != obj->label.labelOffsetX || y != obj->label.labelOffsetY;
    obj->label.labelOffsetX = x;
    obj->label.labelOffsetY = y;
    return changed;
}

void updateLabelPosition(GObj* obj) {
    if (obj->hidden != kShown || !obj->defined || !obj->label.showLabel ||
        kindClass(obj->kind).draw == nullptr) {
        return;
    }
    // Measuring comes first because both the clamp and the gap search work from the box's size.
    if (obj->labelBox.width < 0) {
        measureObjectLabel(obj, false);
        clampLabelOffset(obj);
    }
    // Read before the anchor is found, as fixedAnchor and the branch below overwrite the parameter
    // that tells a label not yet placed.
    const bool fresh = obj->label.labelParam == kLabelNotPlaced;
    const PathMethods* methods = pathMethodsOf(obj);
    DPoint anchor;
    if (methods == nullptr) {
        anchor = fixedAnchor(obj);
    } else {
        if (fresh) {
            const Rect16* visible = currentVisibleRect();
            if (methods->parameterRange == nullptr) {
                // The parameter stays unplaced here, so a later call tries again.
                return;
            }
            const ParameterRange range = methods->parameterRange(obj, visible);
            // On an axis whose range is -100 to 100 this gives -100 + 0.05 * 200 = -90.
            obj->label.labelParam = range.low + freshPathPlace(obj) * (range.high - range.low);
        }
        anchor = pathAnchor(obj, *methods);
    }
    const Point16 rounded = roundToSketchPoint(anchor);
    if (fresh && placeLabelInGap(rounded, obj)) {
        clampLabelOffset(obj);
    }
    storeLabelPoint(obj, rounded);
}

void dropLabelAt(GObj* obj, Point16 point) {
    const Point16 before = labelPoint(obj);
    const PathMethods* methods = pathMethodsOf(obj);
    DPoint anchor = obj->kind == kind::AngleMarker ? fixedAnchor(obj) : boxCentre(obj);
    if (methods != nullptr && methods->projectOntoPath != nullptr) {
        const PathPoint projected =
            methods->projectOntoPath(obj, DPoint{double(point.x), double(point.y)});
        anchor = projected.point;
        obj->label.labelParam = projected.parameter;
    }
    // The offset is taken from the same rounded anchor it is later added to, so the label lands
    // exactly on the point unless the clamp pulls it back. Dropped 200 right of its anchor, it
    // ends kLabelBandX right of it.
    const Point16 rounded = roundToSketchPoint(anchor);
    obj->label.labelOffsetX = clampToInt16(point.x - rounded.x);
    obj->label.labelOffsetY = clampToInt16(point.y - rounded.y);
    clampLabelOffset(obj);
    storeLabelPoint(obj, rounded);
    // Compared with the place read at the start, so a drop that moves nothing leaves the document
    // unmarked.
    if (!(labelPoint(obj) == before)) {
        noteLabelMoved();
    }
}

void beginLabelDrag(GObj* obj, Point16 pointer) {
    LabelDrag& drag = mathTextState().labelDrag;
    const Point16 corner = labelPoint(obj);
    drag.object = obj;
    // Where in the label the pointer took hold. With the corner at 100 and the pointer at 110 the
    // grab is 10, so a pointer at 150 asks for a corner at 140.
    drag.grab = Point16{clampToInt16(pointer.x - corner.x), clampToInt16(pointer.y - corner.y)};
    obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits | kHighlighted);
    invalidateGObj(obj);
}

void trackLabelDrag(Point16 pointer) {
    const LabelDrag& drag = mathTextState().labelDrag;
    if (drag.object == nullptr) {
        return;
    }
    // Invalidated before and after the move, so that both the place left and the place reached are
    // drawn again.
    invalidateLabelRect(drag.object);
    dropLabelAt(drag.object, Point16{clampToInt16(pointer.x - drag.grab.x),
                                     clampToInt16(pointer.y - drag.grab.y)});
    invalidateLabelRect(drag.object);
}

void endLabelDrag(Point16 pointer) {
    LabelDrag& drag = mathTextState().labelDrag;
    GObj* obj = drag.object;
    if (obj == nullptr) {
        return;
    }
    // The last move needs the drag record, so it is cleared only at the end; the object is kept in
    // a local to take off the highlight set by beginLabelDrag.
    trackLabelDrag(pointer);
    obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits & ~kHighlighted);
    invalidateGObj(obj);
    drag = LabelDrag{};
}

GObj* labelDragObject() {
    return mathTextState().labelDrag.object;
}

}  // namespace trellion
