/*
 * Walks the selected objects of the current sketch once and condenses them into the shared census
 * in commandsState, which later readers consult without walking the list again. Each object is
 * folded in by countObject, the genus counts are then rolled up to their ancestors, and flags that
 * depend on those totals are derived last. The sketch pointer and selection counter stored with
 * the result let getSelectionSummary reject a census taken for another selection. The same census
 * feeds the status-bar summary, whose key tells the prompt code whether its text is still current.
 */
#include "commands/state_programs/selection_census.h"

#include <algorithm>
#include <cmath>

#include "actions/marks/drag_marks.h"
#include "commands/commands_state.h"
#include "compute/calculations/expression_object.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "interact/pointer/hover.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/constraints/constraint.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_relations.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr ConstraintId kColourByValueConstraint = 89;
// Counted in char16_t units and including the terminator, so a summary holds at most 255 units of
// text.
constexpr int kSummaryTextUnits = 256;
constexpr int kSummaryCountTemplate = 48;
constexpr int kSummaryLabelTemplate = 49;

// f is a bit number, not a mask: flag 13 becomes 1u << 13, or 0x2000. The highest flag is 30, so
// all fit in the 32-bit word.
void setFlag(SelectionCensus& c, int f, bool on) {
    if (on) {
        c.flags |= 1u << f;
    } else {
        c.flags &= ~(1u << f);
    }
}

int listLength(ListRef list) {
    int n = 0;
    if (list != 0) {
        listCount(list, &n);
    }
    return n;
}

bool isFreeOrParameter(const GObj* obj) {
    if (obj->kind == kind::Point) {
        return obj->constraint == constraint::Free || obj->constraint == constraint::PointOnPath;
    }
    return obj->kind == kind::Expression && isParameterKind(obj);
}

// An undefined object, or one whose value cannot be read, counts as not finite, just as NaN and
// infinity do.
bool valueIsFinite(const GObj* obj) {
    double value = 0.0;
    return obj->defined != 0 && valueObjectValue(obj, &value) && std::isfinite(value);
}

// Flags named Some start clear and are only ever set here; flags named All start set and are only
// ever cleared. The order of the objects therefore does not affect them, but each object must be
// passed exactly once or the counts go wrong.
void countObject(SelectionCensus& c, GObj* obj, const GObj*& firstPoint, const GObj*& secondPoint) {
    using namespace census_flag;
    ++c.count;
    if (isGenusId(obj->genus)) {
        // Only the object's own genus is counted here; its ancestors get their share in
        // rollUpCounters.
        ++c.counters[static_cast<std::size_t>(obj->genus)];
    }
    c.commonGenus = commonGenus(c.commonGenus, obj->genus);
    c.calculationCount += namedAsCalculation(obj) ? 1 : 0;
    c.coordinateCount += namedAsCoordinate(obj) ? 1 : 0;
    const KindClass& kc = kindClass(obj->kind);
    // A kind without a styleFlags function is treated as having no styles, so it counts as not
    // traceable and adds no colour, line or point style.
    const int style = kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
    if ((style & kStyleMayTrace) != 0) {
        setFlag(c, SomeTraceable, true);
        if (obj->traced != 0) {
            setFlag(c, SomeTraced, true);
        } else {
            // Only a traceable object that is not traced clears this. A traced object selected
            // with an untraceable one leaves it set, as does a selection with nothing traceable.
            setFlag(c, AllTracedOrNone, false);
        }
    } else {
        setFlag(c, SomeNotTraceable, true);
    }
    if ((style & kStyleHasColour) != 0) {
        setFlag(c, SomeColoured, true);
        // Only the low 24 bits are compared, so a difference in the top byte does not make two
        // colours differ.
        const GObjColor colour = obj->color & 0xffffffu;
        if (!c.anyColour) {
            c.anyColour = true;
            c.commonColourKnown = true;
            c.commonColour = colour;
        } else if (c.commonColour != colour) {
            // Once lost, the common colour is not regained. For colours A, B, A the second object
            // clears this, and the third matches commonColour, still A, without setting it again.
            c.commonColourKnown = false;
        }
    }
    // The range check keeps an odd stored value from indexing outside the array; such an object
    // simply marks no pattern. Widths and point sizes are handled the same way.
    if ((style & kStyleHasLinePattern) != 0 && obj->linePattern >= 0 &&
        obj->linePattern < kLinePatternCount) {
        c.linePatterns[static_cast<std::size_t>(obj->linePattern)] = true;
    }
    if ((style & kStyleHasLineWidth) != 0 && obj->lineWidth >= 0 && obj->lineWidth < kLineWidthCount) {
        c.lineWidths[static_cast<std::size_t>(obj->lineWidth)] = true;
    }
    if ((style & kStyleHasPointSize) != 0 && obj->pointSize >= 0 && obj->pointSize < kPointSizeCount) {
        c.pointSizes[static_cast<std::size_t>(obj->pointSize)] = true;
    }
    const bool hasLabel = kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj);
    const bool labelShown = hasLabel && isObjectLabelShown(obj);
    if (hasLabel) {
        setFlag(c, SomeLabelled, true);
        if (!labelShown) {
            setFlag(c, AllLabelsShown, false);
        }
    }
    // An object without a separate label still counts as labellable when it is a given.
    if (!hasLabel && givenIndexOf(*obj) == kNotAGiven) {
        setFlag(c, AllLabellable, false);
    }
    // Texts, values, buttons, tables and axes are text themselves: their
    // kind's text category says so, whatever their label shows.
    const bool textKind = kc.textCategory >= kTextTexts && kc.textCategory < kTextCategoryCount;
    const bool showsText = labelShown || textKind;
    setFlag(c, SomeShowsText, c.flag(SomeShowsText) || showsText);
    if (!showsText) {
        setFlag(c, AllShowText, false);
    }
    // Objects outside the UniMeasure genus have no say in ValuesFinite.
    if (genusIsA(obj->genus, genus::UniMeasure) && !valueIsFinite(obj)) {
        setFlag(c, ValuesFinite, false);
    }
    if (listLength(obj->parents) > 0) {
        setFlag(c, SomeHasParents, true);
    }
    if (listLength(obj->children) > 0) {
        setFlag(c, SomeHasChildren, true);
    }
    if (obj->constraint == kColourByValueConstraint) {
        setFlag(c, SomeColourByValue, true);
    }
    if (isFreeOrParameter(obj)) {
        setFlag(c, SomeFreeOrParameter, true);
    }
    if (obj->kind == kind::Sampler) {
        setFlag(c, SomeSampler, true);
    }
    if (isAnimatableGObj(obj)) {
        setFlag(c, SomeAnimatable, true);
        ++c.animatableCount;
        // Folded over the animatable objects alone, so it can differ from commonGenus when the
        // selection is mixed.
        c.animatableGenus = commonGenus(c.animatableGenus, obj->genus);
    }
    // The first point is kept and each later one overwrites secondPoint. With three points the
    // pair would be the first and the last, but deriveCounterFlags reads it only when exactly two
    // objects are selected and both are points.
    if (obj->kind == kind::Point) {
        (firstPoint == nullptr ? firstPoint : secondPoint) = obj;
    }
}

// Adds each genus's count to its parent, from the highest number down. This relies on a parent
// having a lower number than its children: a count must be complete before it is passed on. If
// genus 9 has parent 5 and 5 has parent 2, three objects of genus 9 reach 5 first and then 2. The
// test against rec->parent == g stops a genus that is its own parent from doubling itself.
void rollUpCounters(SelectionCensus& c) {
    for (GenusId g = kGenusCount - 1; g >= 1; --g) {
        const GenusRec* rec = genusRecord(g);
        if (rec != nullptr && isGenusId(rec->parent) && rec->parent != g) {
            c.counters[static_cast<std::size_t>(rec->parent)] += c.counters[static_cast<std::size_t>(g)];
        }
    }
}

// Needs the counters already rolled up, because the sums below expect a genus to include its
// descendants.
void deriveCounterFlags(SelectionCensus& c, const GObj* firstPoint, const GObj* secondPoint) {
    using namespace census_flag;
    const auto n = [&](GenusId g) { return c.counter(g); };
    if (c.count == 2 && n(genus::Point) == 2 && firstPoint != nullptr && secondPoint != nullptr) {
        const DPoint a = pointData(const_cast<GObj*>(firstPoint)).location;
        const DPoint b = pointData(const_cast<GObj*>(secondPoint)).location;
        // The comparison is exact, without a tolerance, so points that differ only in the last
        // digit are distinct.
        setFlag(c, TwoDistinctPoints, a.x != b.x || a.y != b.y);
    }
    const std::uint32_t shapes = n(genus::TransformableNonPath) + n(genus::TransformablePath);
    const std::uint32_t transformable = shapes + n(genus::ImportedPicture);
    // At least one shape or picture is required, and nothing besides these, texts and ornamental
    // markers may be selected. Two shapes and a text give 3 == 2 + 1 + 0 and set the flag; a text
    // alone has no transformable object and leaves it clear.
    setFlag(c, Transformable,
            transformable > 0 &&
                n(genus::Object) == transformable + n(genus::Text) + n(genus::OrnamentalMarker));
    // Stricter about company than the flag above: texts and ornamental markers are not in this
    // sum. It also takes the whole Path genus, not only TransformablePath.
    setFlag(c, CustomTransformable,
            n(genus::Object) > 0 && n(genus::Object) == n(genus::TransformableNonPath) +
                                                            n(genus::Path) + n(genus::ImportedPicture));
    setFlag(c, SomeTransformableShape, shapes > 0);
    // Only a default: the counters cannot settle this, so takeSelectionCensus sets it from the
    // object itself and must do so after this call.
    setFlag(c, OneExpression, false);
}

}  // namespace

namespace {
// Declared early because computeSelectionCensus needs its address to recognise the prompt, while
// its body depends on functions further down.
void buildSummaryPrompt(char16_t** text, const StatusPromptProvider*);

void takeSelectionCensus() {
    using namespace census_flag;
    SelectionCensus& c = commandsState().census;
    commandsState().censusStale = false;
    // The summary's key stays while the selection it was made for does.
    const Sketch* keyedSketch = c.sketch;
    // These copies must be taken before the census is reset below, which wipes the old key along
    // with everything else.
    const std::int32_t keyedSelection = c.selectionCounter;
    const std::uintptr_t keyed = c.summaryKey;
    const CommandServices& services = commandServices();
    const bool controllerVisible =
        services.motionControllerVisible != nullptr && services.motionControllerVisible();
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        // With no sketch the census stays invalid, its summary key returns to 0 and the All flags
        // stay clear. The next census taken with a sketch therefore always draws a new key.
        c = SelectionCensus{};
        setFlag(c, MotionControllerVisible, controllerVisible);
        setFlag(c, ShiftMode, commandsState().shiftMenuMode);
        setFlag(c, NoSketch, true);
        return;
    }
    // The reset also returns the cached predicate answers to their initial values, so none
    // outlives the selection it was computed for.
    c = SelectionCensus{};
    setFlag(c, MotionControllerVisible, controllerVisible);
    // Set before the walk because countObject can only clear them. An empty selection therefore
    // leaves all five true.
    for (int f : {AllLabellable, AllTracedOrNone, AllLabelsShown, ValuesFinite, AllShowText}) {
        setFlag(c, f, true);
    }
    const GObj* firstPoint = nullptr;
    const GObj* secondPoint = nullptr;
    GObj* only = nullptr;
    // A selected object carries a motion mark when a motion moves it or
    // what it is built from. Flag 20 wants a mark above "recompute only"
    // (moved, or following moved parents), flag 21 one that moves with all
    // its parents or by itself.
    refreshDragMarks();
    std::uint32_t following = 0;
    std::uint32_t moving = 0;
    // The chain may end in null or in the kUnlinked marker, and neither may be dereferenced.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        countObject(c, obj, firstPoint, secondPoint);
        following += obj->motionState > drag_mark::RecomputeOnly ? 1 : 0;
        moving += obj->motionState >= drag_mark::WithParents ? 1 : 0;
        only = obj;
    }
    rollUpCounters(c);
    deriveCounterFlags(c, firstPoint, secondPoint);
    setFlag(c, OneExpression, c.count == 1 && only != nullptr && only->kind == kind::Expression);
    setFlag(c, SomeMotionMarked, following > 0);
    // True for an empty selection as well, since 0 == 0, whereas SomeMotionMarked is then false.
    setFlag(c, AllMotionMarked, moving == c.count);
    const std::uint32_t modes = services.activeModes != nullptr ? services.activeModes() : 0;
    setFlag(c, MotionsRunning, (modes & kModeMotionsRunning) != 0);
    setFlag(c, MotionsPaused, (modes & kModeMotionsPaused) != 0);
    setFlag(c, ShiftMode, commandsState().shiftMenuMode);
    setFlag(c, MotionsAnywhere,
            services.runningMotionCount != nullptr && services.runningMotionCount() != 0);
    // The last mark slot is the one consulted. coordSysData is reached only after the object is
    // known to exist, to be shown and to be a CoordSys, so the order of these tests must stay.
    const MarkSlot& system = sketch->markSlots[kMarkSlotCount - 1];
    // A square grid counts as rectangular: only a polar grid asks for polar coordinates.
    setFlag(c, RectangularOrNoSystem,
            system.object == nullptr || system.object->hidden != kShown ||
                system.object->kind != kind::CoordSys || coordSysData(system.object).gridForm != kPolarGrid);
    setFlag(c, NoSketch, false);
    c.sketch = sketch;
    c.selectionCounter = sketch->selectionCounter;
    c.valid = true;
    // The summary names the selection, the one object selected among them
    // ("Selected: Parameter b"): any change of the selection makes a new key,
    // even to a selection of the same kind and count.
    c.summaryKey = keyed != 0 && keyedSketch == sketch && keyedSelection == c.selectionCounter
                       ? keyed
                       : ++commandsState().summaryGeneration;
}
}  // namespace

// Whether the summary is showing has to be asked before the census is retaken, because the prompt
// is recognised by the old key and retaking may replace it. If it was showing, it is put up again
// with the current key.
void computeSelectionCensus() {
    // A summary in the status bar tells of the selection it was made for: a
    // selection changed without the pointer moving (Select All, a command
    // that selects what it made) must not leave it telling of the old one.
    const bool summaryShown =
        statusPromptIs(buildSummaryPrompt, reinterpret_cast<void*>(commandsState().census.summaryKey));
    takeSelectionCensus();
    if (summaryShown) {
        showToolHint();
    }
    // So must the prompt for the object under the resting pointer ("Drag or
    // Deselect" an object a command has just deselected).
    refreshShownHoverPrompt();
}

// Hands out the stored census as it stands, without checking validity or staleness;
// computeSelectionCensus is what brings it up to date.
const SelectionCensus& selectionCensus() {
    return commandsState().census;
}

// On false the outputs are left untouched, so callers should set them beforehand. Coordinate is
// reported only when every selected object is one: three of three gives genus::Coordinate, two of
// three gives the ordinary common genus. An empty selection with a current census still returns
// true, with plural false.
bool getSelectionSummary(GenusId* common, bool* plural, bool* calculations) {
    const SelectionCensus& c = commandsState().census;
    const Sketch* sketch = currentSketch();
    if (!c.valid || sketch == nullptr || c.sketch != sketch ||
        c.selectionCounter != sketch->selectionCounter) {
        return false;
    }
    *common = c.count > 0 && c.coordinateCount == c.count ? genus::Coordinate : c.commonGenus;
    *plural = c.count > 1;
    if (calculations != nullptr) {
        *calculations = c.count > 0 && c.calculationCount == c.count;
    }
    return true;
}

// Empty unless the current sketch is also the front one, has something selected and matches the
// census.
std::u16string selectionSummaryText() {
    Sketch* sketch = currentSketch();
    GenusId common = genus::No;
    bool plural = false;
    bool calculations = false;
    if (sketch == nullptr || sketch != frontSketch() || sketch->firstSelected == nullptr ||
        sketch->firstSelected == kUnlinked || !getSelectionSummary(&common, &plural, &calculations)) {
        return {};
    }
    char16_t text[kSummaryTextUnits];
    GObj* one = sketch->firstSelected;
    // A single object whose originLevel is above 1 is named through its own label; any other
    // selection is described by its count. The two templates take three and two arguments, and the
    // number passed to expandCaretMarkers must agree with the array.
    if (!plural && one->label.originLevel > 1) {
        const CaretArg args[3] = {nounMarkerArg(common, false, calculations),
                                  {.type = 0, .value = 0, .extra = 0},
                                  {.type = 4, .value = reinterpret_cast<std::intptr_t>(one), .extra = 0}};
        const std::u16string templ(groupStringView(kPointerPromptGroup, kSummaryLabelTemplate));
        expandCaretMarkers(text, args, templ.c_str(), 3, kSummaryTextUnits);
    } else {
        const CaretArg args[2] = {nounMarkerArg(common, plural, calculations),
                                  {.type = 0, .value = commandsState().census.count, .extra = 0}};
        const std::u16string templ(groupStringView(kPointerPromptGroup, kSummaryCountTemplate));
        expandCaretMarkers(text, args, templ.c_str(), 2, kSummaryTextUnits);
    }
    return std::u16string(text);
}

namespace {

// Leaves the text null when there is no summary or no memory. Otherwise the new buffer is handed
// over through the out parameter and is not freed here.
void buildSummaryPrompt(char16_t** text, const StatusPromptProvider*) {
    const std::u16string summary = selectionSummaryText();
    *text = nullptr;
    if (summary.empty()) {
        return;
    }
    auto* buffer = static_cast<char16_t*>(allocWithReserve(kSummaryTextUnits * sizeof(char16_t), 0));
    if (buffer == nullptr) {
        return;
    }
    // Keeps one unit back for the terminator: 300 units would be cut to 255, with the zero at
    // index 255.
    const std::size_t n = std::min<std::size_t>(summary.size(), kSummaryTextUnits - 1);
    std::copy_n(summary.data(), n, buffer);
    buffer[n] = 0;
    *text = buffer;
}

}  // namespace

void showToolHint() {
    // The key rides in the provider's context word, so a new selection
    // summary makes a new prompt and an unchanged one changes nothing.
    StatusPromptProvider& provider = commandsState().summaryPrompt;
    // The provider is a member of commandsState rather than a local, so its address stays good
    // after this function returns.
    provider.callback = buildSummaryPrompt;
    // This is a number cast to a pointer and must not be dereferenced. computeSelectionCensus
    // makes the same cast to recognise the prompt, so the two must stay alike.
    provider.context = reinterpret_cast<void*>(commandsState().census.summaryKey);
    setStatusPrompt(&provider, 0);
}

}  // namespace trellion
