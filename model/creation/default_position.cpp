#include "model/creation/default_position.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/styles/display_metrics.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_params.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
constexpr PlacementRow kRows[] = {
    {{10, 5}, 1, 60, 15},
    {{10, 5}, 3, 50, 15},
};
constexpr int kColumnsPerWindow = 5;
constexpr int kFigureClearance = 8;

std::int16_t clamp16(int v) {
    return clampToSketchCoordinate(v);
}

Rect16 boxAt(Point16 p, const PlacementRow& row) {
    return Rect16{p.x, p.y, clamp16(p.x + row.width), clamp16(p.y + row.height)};
}

bool contains(const Rect16& outer, const Rect16& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::int32_t rowOf(const GObj* obj) {
    return kindClass(obj->kind).placementRow;
}

bool keptOutOfStacking(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record && (record->flags & kKeptOutOfStacking);
}

// The box a placed object takes. A value's caption is laid out when it is
// first drawn, so until then its box is a point: it takes its row's box, and
// the next object still goes below it.
Rect16 placedBox(const GObj* obj) {
    const Rect16& box = obj->screenBox;
    const PlacementRow* row = placementRow(rowOf(obj));
    if (row == nullptr || (box.right > box.left && box.bottom > box.top)) {
        return box;
    }
    return Rect16{box.left, box.top, std::max(box.right, clamp16(box.left + row->width)),
                  std::max(box.bottom, clamp16(box.top + row->height))};
}

// What no new caption may stand on besides other captions: the parts of
// the window that windows floating above it cover (it could not be read
// there) and the bands of the axes' tick numbers (it would hide them).
// Gathered once for a search.
struct Hurdles {
    std::vector<Rect16> parts;
};

constexpr int kMostCoveredParts = 16;

// A tick number's characters are about this part of its height wide.
constexpr double kDigitWidthPerHeight = 0.65;

// The strip an upright axis's numbers take beside it. The axis's own band
// is as wide as the widest number it could ever show; the numbers in the
// window are about as wide as their digits: the integer digits of the
// farthest one, its decimals (from the step between numbers) and a minus.
// Trigonometric and scientific numbers keep the whole band.
Rect16 uprightAxisNumbers(const GObj* axis, const Rect16& window) {
    const AxisData& data = axisData(axis);
    const Rect16& box = axis->screenBox;
    const double unit = data.unit;
    const double labelStep = unit > 0 ? data.step.labelSpacing / unit : 0;
    const double farthest =
        unit > 0 ? std::max(std::abs(window.top - data.origin.y), std::abs(window.bottom - data.origin.y)) / unit : 0;
    if (data.trigonometric != 0 || !(labelStep > 0) || !std::isfinite(farthest) || farthest >= data.fixedHigh ||
        labelStep < data.fixedLow) {
        return box;
    }
    int decimals = 0;
    while (decimals < 6 && std::abs(labelStep * std::pow(10.0, decimals) -
                                    std::round(labelStep * std::pow(10.0, decimals))) > 1e-6) {
        ++decimals;
    }
    const int digits = farthest < 1 ? 1 : static_cast<int>(std::floor(std::log10(farthest))) + 1;
    const int characters = 1 + digits + (decimals > 0 ? decimals + 1 : 0);
    const int width = static_cast<int>(std::ceil(characters * kDigitWidthPerHeight * data.labelHeight));
    const DisplayMetrics& metrics = displayMetrics();
    const int lineAt = static_cast<int>(std::lround(data.origin.x));
    return Rect16{clamp16(std::max<int>(box.left, lineAt - metrics.tickSize - metrics.tickLabelGap - width)), box.top,
                  box.right, box.bottom};
}

Hurdles hurdlesIn(const Sketch& sketch, const Rect16& window) {
    Hurdles hurdles;
    if (const auto covered = modelServices().coveredWindowParts) {
        Rect16 parts[kMostCoveredParts];
        const int count = std::clamp(covered(&sketch, parts, kMostCoveredParts), 0, kMostCoveredParts);
        for (int i = 0; i < count; ++i) {
            if (rectsIntersect(parts[i], window)) {
                hurdles.parts.push_back(parts[i]);
            }
        }
    }
    for (GObj* obj = sketch.firstObject; obj; obj = obj->next) {
        // An axis's box is its line widened by the band of its numbers.
        if (obj->kind == kind::Axis && obj->hidden == kShown && obj->defined &&
            rectsIntersect(obj->screenBox, window)) {
            hurdles.parts.push_back(axisData(obj).horizontal != 0 ? obj->screenBox
                                                                  : uprightAxisNumbers(obj, window));
        }
    }
    return hurdles;
}

// A hurdle that meets the box, or null.
const Rect16* hurdleMeeting(const Hurdles& hurdles, const Rect16& box) {
    for (const Rect16& part : hurdles.parts) {
        if (rectsIntersect(part, box)) {
            return &part;
        }
    }
    return nullptr;
}

// A shown placed object whose box meets the box, or null.
GObj* placedObjectMeeting(const Rect16& box, Rect16* met) {
    for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
        if (obj->hidden == kShown && rowOf(obj) != kNotPlaced) {
            const Rect16 taken = placedBox(obj);
            if (rectsIntersect(taken, box)) {
                *met = taken;
                return obj;
            }
        }
    }
    return nullptr;
}

// What a new caption keeps off besides other captions: the figure (points,
// lines, curves, markers and filled interiors, each through its kind's own
// test against a rectangle) and the labels shown on it. Axes and grids span
// the window, so they are left out: nothing could be placed beside them.
struct Figure {
    std::vector<GObj*> objects;
    std::vector<Rect16> labels;
};

bool isFigureKind(KindId kind) {
    switch (kind) {
        case kind::Point:
        case kind::Straight:
        case kind::Circle:
        case kind::Polygon:
        case kind::CircleInterior:
        case kind::Sampler:
        case kind::Arc:
        case kind::ArcInterior:
        case kind::IterateImage:
        case kind::AngleMarker:
        case kind::PathMarker:
            return true;
        default:
            return false;
    }
}

// The figure inside the window, gathered once for a search.
Figure figureIn(const Rect16& window) {
    Figure figure;
    for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
        if (obj->hidden != kShown || !obj->defined || rowOf(obj) != kNotPlaced) {
            continue;
        }
        Rect16 label{};
        if (gobjLabelRect(obj, &label) && rectsIntersect(label, window)) {
            figure.labels.push_back(label);
        }
        if (isFigureKind(obj->kind) && kindClass(obj->kind).meetsRect != nullptr &&
            rectsIntersect(obj->screenBox, window)) {
            figure.objects.push_back(obj);
        }
    }
    return figure;
}

// How many parts of the figure (objects and labels) meet the box; with
// `atMost`, the count stops there.
int figurePartsMeeting(const Figure& figure, const Rect16& box, int atMost) {
    int count = 0;
    for (const Rect16& label : figure.labels) {
        if (rectsIntersect(label, box) && ++count >= atMost) {
            return count;
        }
    }
    for (GObj* obj : figure.objects) {
        if (rectsIntersect(obj->screenBox, box) && kindClass(obj->kind).meetsRect(box, obj) &&
            ++count >= atMost) {
            return count;
        }
    }
    return count;
}

bool figureMeets(const Figure& figure, const Rect16& box) {
    return figurePartsMeeting(figure, box, 1) > 0;
}

// How a search treats the figure: left out, as the end of a column (the
// usual search: new captions stay above the figure, in reading order), or
// as something to pass below within the column (a figure that reaches into
// every column still leaves room under or beside it).
enum class FigureRule { Ignored, EndsColumn, PassedBelow };

// How far a place that meets the figure moves down when the figure is
// passed below: its test is exact, so the place is stepped, not jumped.
constexpr int kFigureStep = 4;
// A place found under the figure keeps this far below it.
constexpr int kClearanceUnderFigure = 4;

// A window narrower than five units still steps.
int columnStep(const Rect16& window) {
    return std::max(1, (window.right - window.left) / kColumnsPerWindow);
}

// The box kept clear of the figure for the row's box at a place. Its text is
// laid out only after it is placed: against the figure a new caption is
// taken as wide as its column, or as the widest of its row in the window
// when that is wider, and as high as the highest; with a clearance, as the
// new text may come out a little larger, and under the figure one above.
Rect16 figureClearBox(const Rect16& box, const PlacementRow& row, const Rect16& window, Point16 largest,
                      bool underFigure) {
    const int columnWidth =
        std::max({static_cast<int>(row.width), columnStep(window), static_cast<int>(largest.x)});
    const int height = std::max<int>(row.height, largest.y);
    return Rect16{box.left, clamp16(underFigure ? box.top - kClearanceUnderFigure : box.top),
                  clamp16(std::min<int>(window.right, box.left + columnWidth + kFigureClearance)),
                  clamp16(box.top + height + kFigureClearance)};
}

// The search of findFreePosition; with a figure, a place that meets it is
// not free either.
bool findFreePositionAvoiding(Point16& point, const PlacementRow& row, const Rect16& window,
                              const Hurdles& hurdles, const Figure* figure, FigureRule rule,
                              Point16 largest) {
    if (figure == nullptr) {
        rule = FigureRule::Ignored;
    }
    const int step = columnStep(window);
    const auto nextColumn = [&] {
        point.x = clamp16(point.x + step);
        // The row's first y in the window, as the first candidate has it.
        point.y = clamp16(window.top + row.first.y);
        return boxAt(point, row).right <= window.right && point.x < kSketchCoordinateLimit;
    };
    for (;;) {
        const Rect16 box = boxAt(point, row);
        if (box.bottom > window.bottom) {
            if (!nextColumn()) {
                return false;
            }
            continue;
        }
        Rect16 taken{};
        if (placedObjectMeeting(box, &taken)) {
            point.x = std::max(point.x, taken.left);
            const int below = taken.bottom + row.gap;
            if (below >= kSketchCoordinateLimit) {
                return false;
            }
            point.y = clamp16(below);
            continue;
        }
        const Rect16 wide =
            figureClearBox(box, row, window, largest, rule == FigureRule::PassedBelow);
        // Below a hurdle; one that reaches the window's bottom (an upright
        // axis, a pane) ends the column. The box tested may reach above the
        // place (under the figure it keeps a clearance), and the place goes
        // so far down that the tested box clears the hurdle: else it would
        // meet the same hurdle again and never move on.
        const Rect16& tested = rule != FigureRule::Ignored ? wide : box;
        if (const Rect16* hurdle = hurdleMeeting(hurdles, tested)) {
            const int below = std::max<int>(point.y + 1, hurdle->bottom + row.gap + (box.top - tested.top));
            if (below >= kSketchCoordinateLimit) {
                return false;
            }
            point.y = clamp16(below);
            continue;
        }
        if (rule != FigureRule::Ignored && figureMeets(*figure, wide)) {
            if (rule == FigureRule::PassedBelow) {
                if (point.y + kFigureStep >= kSketchCoordinateLimit) {
                    return false;
                }
                point.y = clamp16(point.y + kFigureStep);
            } else if (!nextColumn()) {
                return false;
            }
            continue;
        }
        return true;
    }
}

// Of the places free of captions, panes and axis numbers, from the point on
// and then from the window's first column, the first whose box meets the
// fewest parts of the figure; false when there is none.
bool leastCoveredPosition(Point16& point, const PlacementRow& row, const Rect16& window,
                          const Hurdles& hurdles, const Figure& figure, Point16 largest) {
    const Point16 corner{clamp16(window.left + row.first.x), clamp16(window.top + row.first.y)};
    int fewest = -1;
    Point16 best = point;
    for (const Point16 from : {point, corner}) {
        Point16 place = from;
        while (findFreePositionAvoiding(place, row, window, hurdles, nullptr, FigureRule::Ignored,
                                        Point16{0, 0})) {
            const Rect16 box = figureClearBox(boxAt(place, row), row, window, largest, true);
            const int met = figurePartsMeeting(figure, box, fewest < 0 ? INT_MAX : fewest);
            if (fewest < 0 || met < fewest) {
                fewest = met;
                best = place;
            }
            if (fewest == 0 || place.y + kFigureStep >= kSketchCoordinateLimit) {
                break;
            }
            place.y = clamp16(place.y + kFigureStep);
        }
    }
    point = best;
    return fewest >= 0;
}

// A place off the figure above it where a column has one from the point on;
// else the first place under or beside it, from the point on and then from
// the window's first column; a figure that leaves no room at all leaves the
// place that meets the least of it.
bool searchAroundFigure(Point16& point, const PlacementRow& row, const Rect16& window,
                        const Hurdles& hurdles, const Figure& figure, Point16 largest) {
    const Point16 corner{clamp16(window.left + row.first.x), clamp16(window.top + row.first.y)};
    const struct {
        FigureRule rule;
        Point16 from;
    } searches[] = {{FigureRule::EndsColumn, point},
                    {FigureRule::PassedBelow, point},
                    {FigureRule::PassedBelow, corner}};
    for (const auto& search : searches) {
        // The first column's search from the corner was made already.
        if (&search == &searches[2] && search.from == point) {
            continue;
        }
        Point16 clear = search.from;
        if (findFreePositionAvoiding(clear, row, window, hurdles, &figure, search.rule, largest)) {
            point = clear;
            return true;
        }
    }
    return leastCoveredPosition(point, row, window, hurdles, figure, largest);
}

// The part of the window the user sees: new objects placed where the
// document frame runs under a docked pane or past the screen's edge could
// not be read.
Rect16 shownWindow(const Sketch& sketch) {
    Rect16 shown{};
    const auto visible = modelServices().visibleWindowPart;
    if (visible == nullptr || !visible(&sketch, &shown) || !intersectRects(sketch.window, shown)) {
        return sketch.window;
    }
    return shown;
}

}  // namespace

const PlacementRow* placementRow(std::int32_t row) {
    return row >= 0 && row < static_cast<std::int32_t>(std::size(kRows)) ? &kRows[row] : nullptr;
}

bool findFreePosition(Point16& point, std::int32_t rowNumber, const Rect16& window) {
    const PlacementRow* row = placementRow(rowNumber);
    if (!row) {
        return false;
    }
    const Figure figure = figureIn(window);
    const Hurdles hurdles = hurdlesIn(*currentSketch(), window);
    Point16 largest{0, 0};
    for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
        if (obj->hidden == kShown && rowOf(obj) == rowNumber) {
            const Rect16 taken = placedBox(obj);
            if (rectsIntersect(taken, window)) {
                largest.x = clamp16(std::max<int>(largest.x, taken.right - taken.left));
                largest.y = clamp16(std::max<int>(largest.y, taken.bottom - taken.top));
            }
        }
    }
    return searchAroundFigure(point, *row, window, hurdles, figure, largest);
}

namespace {

// Marks made since the last settling: the redraw requests of a drag need
// not walk the sketch.
int placedMarks = 0;

// The box's size in the shown window: where the row's search finds room for
// it whole, else in a column flush with the window's right, else pushed in
// from the right and the bottom as far as it must go.
Point16 fittedPlace(GObj* obj, const Rect16& window, const Hurdles& hurdles) {
    const Rect16 box = obj->screenBox;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    PlacementRow row = *placementRow(rowOf(obj));
    row.width = clamp16(width);
    row.height = clamp16(height);
    const Point16 corner{clamp16(window.left + row.first.x), clamp16(window.top + row.first.y)};
    Point16 point = corner;
    const bool found = searchAroundFigure(point, row, window, hurdles, figureIn(window), Point16{0, 0});
    if (found && contains(window, boxAt(point, row))) {
        return point;
    }
    point = Point16{clamp16(std::max<int>(window.left, window.right - width)), corner.y};
    for (;;) {
        const Rect16 candidate = boxAt(point, row);
        if (candidate.bottom > window.bottom) {
            break;
        }
        Rect16 taken{};
        const Rect16* hurdle = hurdleMeeting(hurdles, candidate);
        if (hurdle != nullptr) {
            taken = *hurdle;
        } else if (!placedObjectMeeting(candidate, &taken)) {
            return point;
        }
        const int below = std::max<int>(point.y + 1, taken.bottom + row.gap);
        if (below >= kSketchCoordinateLimit) {
            break;
        }
        point.y = clamp16(below);
    }
    // No free place: over others, but whole in view where it can be.
    return Point16{
        clamp16(std::max<int>(window.left, std::min<int>(box.left, window.right - width))),
        clamp16(std::max<int>(window.top, std::min<int>(box.top, window.bottom - height)))};
}

// Moves a shown marked box that does not lie whole in the shown window, or
// that covers another placed object: its place was searched for with the
// row's box, smaller than its text.
void fitPlacedGObj(GObj* obj, const Rect16& window, const Hurdles& hurdles) {
    Rect16& box = obj->screenBox;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (obj->hidden != kShown || width <= 0 || height <= 0 || placementRow(rowOf(obj)) == nullptr) {
        return;
    }
    // The checks and the search leave the object itself out.
    obj->hidden = kHiddenByUser;
    Rect16 taken{};
    const bool fits = contains(window, box) && placedObjectMeeting(box, &taken) == nullptr &&
                      hurdleMeeting(hurdles, box) == nullptr;
    const Point16 point = fits ? Point16{box.left, box.top} : fittedPlace(obj, window, hurdles);
    obj->hidden = kShown;
    if (point.x == box.left && point.y == box.top) {
        return;
    }
    invalidateGObj(obj);
    // Through its kind, which moves what it keeps beside its box (a
    // button's frame) along.
    const KindClass& kc = kindClass(obj->kind);
    if (kc.transformImage != nullptr) {
        TransformParams params;
        params.dx = point.x - box.left;
        params.dy = point.y - box.top;
        kc.transformImage(obj, obj, &params, translatePoints);
    } else {
        box = Rect16{point.x, point.y, clamp16(point.x + width), clamp16(point.y + height)};
    }
    invalidateGObj(obj);
}

}  // namespace

void markPlacedGObj(GObj* obj) {
    const Sketch* sketch = currentSketch();
    if (obj != nullptr && sketch != nullptr && sketch->view != nullptr &&
        (sketch->mode == kSketchPage || sketch->mode == kSketchApplyingTool)) {
        GObjSide& side = gobjSide(obj);
        side.fitsWhenLaidOut = true;
        side.defaultPlace = Point16{obj->screenBox.left, obj->screenBox.top};
        ++placedMarks;
    }
}

void settlePlacedGObjs(void (*layout)(GObj* obj)) {
    Sketch* sketch = currentSketch();
    if (placedMarks == 0 || sketch == nullptr || sketch->view == nullptr) {
        return;
    }
    placedMarks = 0;
    const Rect16 window = shownWindow(*sketch);
    const Hurdles hurdles = hurdlesIn(*sketch, window);
    for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
        if (obj->side == nullptr || !obj->side->fitsWhenLaidOut) {
            continue;
        }
        obj->side->fitsWhenLaidOut = false;
        const Rect16& box = obj->screenBox;
        // Read from a record (a tool's caption) or moved: its place is kept.
        if (box.left != obj->side->defaultPlace.x || box.top != obj->side->defaultPlace.y) {
            continue;
        }
        if ((box.right <= box.left || box.bottom <= box.top) && layout != nullptr) {
            layout(obj);
        }
        fitPlacedGObj(obj, window, hurdles);
    }
}

Point16 defaultNewGObjPosition(KindId kind) {
    const std::int32_t rowNumber = kindClass(kind).placementRow;
    const PlacementRow* row = placementRow(rowNumber);
    if (!row) {
        return Point16{10, 5};
    }
    Point16 point = row->first;
    Sketch* sketch = currentSketch();
    if (!sketch || !sketch->view) {
        return point;
    }
    const Rect16 window = shownWindow(*sketch);
    for (GObj* obj = sketch->lastObject; obj; obj = obj->previous) {
        if (obj->hidden == kShown && obj->defined && rowOf(obj) == rowNumber &&
            contains(window, placedBox(obj)) && !keptOutOfStacking(obj)) {
            const Rect16 taken = placedBox(obj);
            Point16 candidate{taken.left, clamp16(taken.bottom + row->gap)};
            if (findFreePosition(candidate, rowNumber, window)) {
                return candidate;
            }
            break;
        }
    }
    Point16 corner{clamp16(window.left + row->first.x), clamp16(window.top + row->first.y)};
    Point16 candidate = corner;
    return findFreePosition(candidate, rowNumber, window) ? candidate : corner;
}

}  // namespace trellion
