/*
 * Works out the coordinates of a point or the equation of a line or circle in a coordinate system
 * and keeps them as caption text. computeCoordinateText gets the numbers and a form from
 * coordinateResultOf, then either builds the text's tree or refills the numbers in the one it has.
 * The tree is a choice node with one alternative for each form the text can take, and the object's
 * reference list leads to that node and to the value nodes. The kForms table ties forms, templates
 * and slots together, so the three must change together.
 */
#include "compute/coordinates/coordinate_text.h"

#include <cmath>
#include <string_view>

#include "compute/measurements/measurement.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

// A value of an angle, shown as a fraction of π in radians.
constexpr int kAngleTerm = 4;
// Slot 0 holds the choice; slot 7 of a polar text the angle unit it was
// built with.
constexpr int kChoiceSlot = 0;
constexpr int kAngleUnitSlot = 7;
constexpr double kSnapTolerance = 1e-10;
// x and y units closer than this count as equal, which decides whether a circle has one radius or
// two.
constexpr double kEqualUnits = 1e-13;

struct ValuePlace {
    int slot;  // 0: not shown
    int style;
};

// One row of kForms, indexed by CoordinateResult::form. firstOfRun and lastOfRun bound the rows
// that share one text: rows 2 to 4 are the three shapes of a line's equation. values[i] tells
// where and in which style result.values[i] is written.
struct CoordinateForm {
    int firstOfRun;
    int lastOfRun;
    int templateItem;
    ValuePlace values[4];
};

// clang-format off
constexpr CoordinateForm kForms[kCoordinateFormCount] = {
    {0, 0, 18, {{1, kPlainNumber}, {4, kPlainNumber}, {0, 0}, {0, 0}}},
    {1, 1, 19, {{1, kPlainNumber}, {4, kAngleTerm}, {0, 0}, {0, 0}}},
    {2, 4, 20, {{1, kLeadingCoefficient}, {4, kAddedConstant}, {0, 0}, {0, 0}}},
    {2, 4, 21, {{7, kPlainNumber}, {0, 0}, {0, 0}, {0, 0}}},
    {2, 4, 22, {{0, 0}, {10, kPlainNumber}, {0, 0}, {0, 0}}},
    {5, 9, 23, {{1, kAddedConstant}, {4, kAddedConstant}, {7, kPlainNumber}, {0, 0}}},
    {5, 9, 24, {{0, 0}, {10, kAddedConstant}, {13, kPlainNumber}, {0, 0}}},
    {5, 9, 25, {{16, kAddedConstant}, {0, 0}, {19, kPlainNumber}, {0, 0}}},
    {5, 9, 26, {{0, 0}, {0, 0}, {22, kPlainNumber}, {0, 0}}},
    {5, 9, 27, {{25, kAddedConstant}, {28, kAddedConstant}, {31, kPlainNumber}, {34, kPlainNumber}}},
};
// clang-format on

ListRef slotsOf(const GObj* obj) {
    return textData(obj).referenceParts;
}

// A slot past the end reads as 0, which choiceOf turns into null: a text not built yet.
ListItem slotWord(const GObj* obj, int slot) {
    int count = 0;
    const ListItem* items = listItems(slotsOf(obj), &count);
    return items != nullptr && slot < count ? items[slot] : 0;
}

void setSlotWord(const GObj* obj, int slot, ListItem word) {
    int count = 0;
    ListItem* items = listItems(slotsOf(obj), &count);
    if (items != nullptr && slot < count) {
        items[slot] = word;
    }
}

MfsNode* choiceOf(const GObj* obj) {
    return reinterpret_cast<MfsNode*>(slotWord(obj, kChoiceSlot));
}

// Parent 0 is the measured object and parent 1 the coordinate system; computeCoordinateText reads
// its parents in the same order.
GObj* measuredObject(const GObj* obj) {
    return listPointer<GObj>(obj->parents, 0);
}
GObj* coordinateSystemOf(const GObj* obj) {
    return listPointer<GObj>(obj->parents, 1);
}

// A value within the tolerance of a round one becomes it.
double snapped(double value, double to) {
    return std::fabs(value - to) < kSnapTolerance ? to : value;
}

// Turns sketch positions into the system's own coordinates. y is negated because sketch y grows
// downwards: with the origin at (100, 100) and both units 50, the point (150, 50) becomes (1, 1).
struct Frame {
    DPoint origin;
    double xUnit;
    double yUnit;
    DPoint in(DPoint p) const {
        return {(p.x - origin.x) / xUnit, -(p.y - origin.y) / yUnit};
    }
};

CoordinateResult lineResult(const Frame& frame, const StraightLine& line) {
    const DPoint p1 = frame.in(line.p1);
    const DPoint p2 = frame.in(line.p2);
    CoordinateResult result;
    // Only an exact zero counts as vertical, which also keeps the division below from dividing by
    // zero. Form 3 uses values[0] alone, the x of the line.
    if (p2.x - p1.x == 0) {
        result.form = 3;
        result.values[0] = p1.x;
        return result;
    }
    double slope = (p2.y - p1.y) / (p2.x - p1.x);
    // The intercept comes from the slope before it is snapped. Through (0, 1) and (2, 5) the slope
    // is 2 and the intercept 5 - 2 * 2 = 1, giving form 2.
    const double intercept = snapped(p2.y - p2.x * slope, 0);
    // Rounding noise would otherwise show in the equation or pick the wrong form: a slope of 1e-12
    // becomes 0 and so selects form 4, whose row shows only the intercept in values[1].
    for (double round : {1.0, -1.0, 0.0}) {
        slope = snapped(slope, round);
    }
    result.form = slope == 0 ? 4 : 2;
    result.values[0] = slope;
    result.values[1] = intercept;
    return result;
}

CoordinateResult circleResult(const Frame& frame, const CircleGeometry& circle) {
    CoordinateResult result;
    // a and b are the centre's coordinates with their signs turned, the constants added to x and y
    // in the equation. A centre at (3, -2) gives a = -3 and b = 2; b needs no minus because sketch
    // y already runs the other way.
    const double a = -(circle.centre.x - frame.origin.x) / frame.xUnit;
    const double b = (circle.centre.y - frame.origin.y) / frame.yUnit;
    result.values = {a, b, circle.radius / frame.xUnit, 0};
    // With unequal units the sketch's circle is an ellipse in the system's coordinates, so form 9
    // carries a radius for each axis.
    if (std::fabs(frame.xUnit - frame.yUnit) >= kEqualUnits) {
        result.form = 9;
        result.values[3] = circle.radius / frame.yUnit;
    } else {
        // A constant of 0 is left out of the equation: form 5 has both, 6 only b, 7 only a, and 8
        // neither, for a circle centred on the origin.
        result.form = a != 0 && b != 0 ? 5 : b != 0 ? 6 : a != 0 ? 7 : 8;
    }
    return result;
}

// The name of the system's axis for the letter: the first axis when its
// horizontal flag matches, else the second.
GObj* axisFor(const GObj* obj, bool horizontal) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    if (GObj* system = coordinateSystemOf(obj)) {
        getCoordinateAxes(system, &first, &second);
    }
    if (first != nullptr && (axisData(first).horizontal != 0) == horizontal) {
        return first;
    }
    return second;
}

// A missing object is reported as a syntax error, so the template's parse fails instead of leaving
// a gap where the name belongs.
int attachName(const GObj* named, MfsNode** node, MfsNode* parent) {
    if (named == nullptr) {
        return kMfsParseSyntaxError;
    }
    *node = buildObjectNameMfs(named, parent, kNoNounForm, false);
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

// Called for each placeholder in a template; the name must be a single character. A names the
// measured object, X and Y the axes, U the angle unit, and a to l stand for values.
int coordinateTextPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                              MfsParseOptions* options) {
    const GObj* obj = static_cast<ObjectTemplateOptions*>(options)->object;
    if (count != 1) {
        return kMfsParseSyntaxError;
    }
    const char16_t code = name[0];
    if (code == u'A') {
        return attachName(measuredObject(obj), node, parent);
    }
    if (code == u'X' || code == u'Y') {
        return attachName(axisFor(obj, code == u'X'), node, parent);
    }
    if (code == u'U') {
        // Records the unit the text is built with, so that a later compute can notice a change. A
        // polar text has values only at slots 1 and 4, which leaves slot 7 free; in a circle's
        // text the same slot belongs to value c.
        setSlotWord(obj, kAngleUnitSlot, static_cast<ListItem>(displayUnits().angleUnit));
        *node = unitsMfs(1, 0, parent);
        return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
    }
    if (code >= u'a' && code <= u'l') {
        // Each letter sets aside three slots, starting after the choice in slot 0: a is 1, b is 4,
        // c is 7 and l is 34. The slot numbers in kForms are these same starts.
        const int slot = 3 * (code - u'a') + 1;
        return newValueTextNode(parent, node, slotsOf(obj), slot) ? kMfsParseOk
                                                                   : kMfsParseNoMemory;
    }
    return kMfsParseSyntaxError;
}

MfsNode* parseCoordinateTemplate(const GObj* obj, int item) {
    const std::u16string_view text = groupStringView(kMeasureCaptionGroup, item);
    if (text.empty()) {
        return nullptr;
    }
    return parseTemplateFor(obj, coordinateTextPlaceholder, text.data(), text.size(),
                            kMfsUtf16Encoding);
}

// Marks a text as being built for as long as the scope lasts: it is neither
// refreshed nor computed again meanwhile.
class BuildingText {
  public:
    // The former flag is kept and put back by the destructor, so every return path restores it and
    // nested scopes do not clear it early. The object's text data must outlive the scope.
    explicit BuildingText(GObj* obj) : data_(textData(obj)), was_(data_.refreshing) {
        data_.refreshing = 1;
    }
    ~BuildingText() { data_.refreshing = was_; }
    BuildingText(const BuildingText&) = delete;
    BuildingText& operator=(const BuildingText&) = delete;

  private:
    TextData& data_;
    std::int32_t was_;
};

void writeValue(ListRef slots, double value, const ValuePlace& place, int precision,
                int anglePrecision) {
    if (place.style != kAngleTerm) {
        setValueMfsNumber(slots, value, place.slot, precision, place.style);
        return;
    }
    // In radians a fraction of π is tried first; if none fits, or it cannot be placed, the angle
    // is written as a plain number with the angle precision.
    PiFraction fraction;
    if (displayUnits().angleUnit == 0 && findPiFraction(value, &fraction) &&
        setValueMfsPiFraction(slots, place.slot, fraction.numerator, fraction.denominator,
                              fraction.negative)) {
        return;
    }
    setValueMfsNumber(slots, value, place.slot, anglePrecision, kPlainNumber);
}

}  // namespace

bool isCoordinateText(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return obj->kind == kind::Text && record != nullptr &&
           record->compute == ComputeFamily::Coordinates;
}

// True means the edit is refused and the alert has already been shown, so the caller has only to
// stop.
bool refuseCoordinateTextEdit(const GObj* obj) {
    if (!isCoordinateText(obj)) {
        return false;
    }
    alertError(kResultCoordinateTextFixed, 0);
    return true;
}

// Use `result` only when this returns true: the last check comes after it has been written, so a
// refusal can leave unusable numbers in it.
bool coordinateResultOf(const GObj* obj, GObj* measured, GObj* system, CoordinateResult* result) {
    if (measured == nullptr || system == nullptr || !measured->defined || !system->defined ||
        system->kind != kind::CoordSys) {
        return false;
    }
    const CoordSysData& data = coordSysData(system);
    const Frame frame{data.origin, data.xUnit, data.yUnit};
    switch (obj->constraint) {
        case constraint::MeasurementRectCoordinates:
        case constraint::MeasurementPolarCoordinates: {
            if (measured->kind != kind::Point) {
                return false;
            }
            const DPoint at = frame.in(pointData(measured).location);
            result->values = {at.x, at.y, 0, 0};
            result->form = 0;
            if (obj->constraint == constraint::MeasurementPolarCoordinates) {
                const double r = std::hypot(at.x, at.y);
                // The origin has no direction, so its angle is fixed at 0; atan2 on signed zeros
                // could give π or -π instead. Elsewhere the angle is turned into the display unit
                // here, so a change of unit changes the value too.
                const double theta = r == 0 ? 0 : angleToDisplayUnit(std::atan2(at.y, at.x), true);
                result->values = {r, theta, 0, 0};
                result->form = 1;
            }
            break;
        }
        case constraint::LinearEquation:
            if (measured->kind != kind::Straight && measured->kind != kind::Axis) {
                return false;
            }
            *result = lineResult(frame, straightData(measured).line);
            break;
        case constraint::QuadraticEquation:
            if (measured->kind != kind::Circle) {
                return false;
            }
            *result = circleResult(frame, circleData(measured));
            break;
        default:
            return false;
    }
    // Zero units or overflow can leave infinities or NaN; such a result makes the text undefined
    // instead of being shown.
    for (double value : result->values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

bool buildCoordinateText(GObj* obj, const CoordinateResult& result) {
    const CoordinateForm& shown = kForms[result.form];
    MfsNode* choice = newMfsNode(kMfsChoice, nullptr, 0);
    if (choice == nullptr) {
        return false;
    }
    // Naming the measured object or an axis can give it its first label,
    // and a new label refreshes the texts that name it: this one among
    // them. Rebuilt inside its own build, the text would leave its value
    // slots pointing into the tree this build then throws away.
    BuildingText building(obj);
    resetCaptionRefs(obj);
    // Every form of the run is parsed now, so a line that later turns vertical needs only another
    // choice and new numbers, not a rebuild.
    for (int form = shown.firstOfRun; form <= shown.lastOfRun; ++form) {
        MfsNode* alternative = parseCoordinateTemplate(obj, kForms[form].templateItem);
        if (alternative == nullptr || addMfsAlternative(choice, alternative) == 0) {
            // Parsing has already entered value nodes in the slots. Once the trees are freed those
            // entries would dangle, so the references are reset again.
            freeMfsTree(alternative);
            freeMfsTree(choice);
            resetCaptionRefs(obj);
            return false;
        }
    }
    // The choice enters slot 0 only when all its alternatives are in place, and before
    // fillCoordinateValues, which finds the tree through that slot and would otherwise return
    // without writing anything.
    setSlotWord(obj, kChoiceSlot, reinterpret_cast<ListItem>(choice));
    TextData& data = textData(obj);
    freeMfsTree(data.tree);
    data.tree = choice;
    fillCoordinateValues(obj, result);
    return true;
}

void clearCoordinateValues(GObj* obj) {
    // Nothing to clear before the first build; during a build the values are left to the build
    // itself.
    if (choiceOf(obj) == nullptr || textData(obj).refreshing) {
        return;
    }
    int first = 0;
    // Picks the first row of the constraint's run, with row 0 standing for rectangular
    // coordinates; the row's lastOfRun ends the loop. A quadratic equation clears rows 5 to 9. The
    // numbers must follow any change to kForms.
    switch (obj->constraint) {
        case constraint::MeasurementPolarCoordinates: first = 1; break;
        case constraint::LinearEquation: first = 2; break;
        case constraint::QuadraticEquation: first = 5; break;
        default: break;
    }
    for (int form = first; form <= kForms[first].lastOfRun; ++form) {
        for (const ValuePlace& place : kForms[form].values) {
            if (place.slot != 0) {
                clearValueMfs(slotsOf(obj), place.slot);
            }
        }
    }
    // Nor the form its last compute chose: which one that was depends on
    // the road taken to the undefined state (an Undo and Redo take another).
    setMfsChoice(choiceOf(obj), 1);
}

void fillCoordinateValues(GObj* obj, const CoordinateResult& result) {
    MfsNode* choice = choiceOf(obj);
    if (choice == nullptr) {
        return;
    }
    const CoordinateForm& form = kForms[result.form];
    // Alternatives count from 1 in the order they were added: form 3 in the run 2 to 4 is 3 - 2 +
    // 1 = 2.
    const std::int32_t wanted = result.form - form.firstOfRun + 1;
    std::int32_t current = 0;
    getMfsChoice(choice, &current);
    if (current != wanted) {
        // The forms not shown hold no numbers, as when the text was built:
        // what the text keeps (and a save writes) then follows from the
        // measured object alone, not from the forms a drag passed through.
        for (int other = form.firstOfRun; other <= form.lastOfRun; ++other) {
            if (other == result.form) {
                continue;
            }
            for (const ValuePlace& place : kForms[other].values) {
                if (place.slot != 0) {
                    clearValueMfs(slotsOf(obj), place.slot);
                }
            }
        }
        setMfsChoice(choice, wanted);
    }
    const int precision = valuePrecisionSetting(0, 0);
    const int anglePrecision = valuePrecisionSetting(0, 1);
    for (int i = 0; i < 4; ++i) {
        // Slot 0 marks a number this form does not show, such as the slope of a horizontal line.
        if (form.values[i].slot != 0) {
            writeValue(slotsOf(obj), result.values[static_cast<std::size_t>(i)], form.values[i],
                       precision, anglePrecision);
        }
    }
    // The alternatives hang off the choice, not under it: a rewritten number
    // reaches the choice only through this mark.
    std::int32_t index = 0;
    const MfsNode* alternative = getMfsChoice(choice, &index);
    if (alternative != nullptr && alternative->dirty != kMfsMeasured) {
        markMfsDirty(choice);
    }
}

void computeCoordinateText(GObj* obj, GObj* const* parents) {
    // Reached when naming an object during a build sets off a refresh of this same text.
    if (textData(obj).refreshing) {
        return;  // the build under way fills the values
    }
    CoordinateResult result;
    if (parents == nullptr || !coordinateResultOf(obj, parents[0], parents[1], &result)) {
        obj->defined = 0;
        clearCoordinateValues(obj);
        return;
    }
    // Set before the refresh is decided, so the object counts as defined even while its text
    // waits.
    obj->defined = 1;
    switch (computedTextRefresh(obj)) {
        case TextRefresh::Skip:
            return;
        case TextRefresh::MarkStale:
            // The numbers are not kept; the flag only records that the text is out of date, and a
            // later compute works them out anew.
            textData(obj).refreshPending = 1;
            return;
        case TextRefresh::Now:
            break;
    }
    textData(obj).refreshPending = 0;
    // A polar text has the unit's name built into its tree, which refilling the numbers would
    // leave unchanged, so a new angle unit calls for a rebuild.
    const bool unitChanged =
        obj->constraint == constraint::MeasurementPolarCoordinates &&
        slotWord(obj, kAngleUnitSlot) != static_cast<ListItem>(displayUnits().angleUnit);
    if (choiceOf(obj) == nullptr || unitChanged) {
        buildCoordinateText(obj, result);
    } else {
        fillCoordinateValues(obj, result);
    }
    if (givenIndexOf(*obj) == kNotAGiven) {
        runTextCategoryUpdater(obj);
    }
}

void installCoordinateTexts() {
    // The x and y of a system's texts name its horizontal and vertical axes.
    ObjectTextServices texts = objectTextServices();
    // The services are copied, one entry is replaced and the whole set is put back, so the other
    // entries survive. The answer is 1 for horizontal, 0 for vertical and -1 for anything that is
    // not an axis.
    texts.axisHorizontal = [](const GObj* obj) -> std::int32_t {
        if (obj == nullptr || obj->kind != kind::Axis) return -1;
        return axisData(obj).horizontal != 0 ? 1 : 0;
    };
    setObjectTextServices(texts);
    // These four constraints are the ones coordinateResultOf handles; another one added here would
    // come out undefined until it has a case there.
    for (ConstraintId c : {constraint::MeasurementRectCoordinates, constraint::LinearEquation,
                           constraint::QuadraticEquation,
                           constraint::MeasurementPolarCoordinates}) {
        setConstraintCompute(c, computeCoordinateText);
        setConstraintUndefine(c, clearCoordinateValues);
    }
}

}  // namespace trellion
