/*
 * Moves the settings of a sampler or a value between the object and an array of dialog records, in
 * both directions. The two default builders lay out the records, and the run functions check the
 * object and pick a load or a store by mode. A load fills values, limits and flags; a store writes
 * the records back and has the object and its dependents recomputed. Domain ends are held in
 * radians or pixels but shown in the sketch's units, so both directions go through the conversions
 * further down. A plot load also leaves a description of the domain in gDomain, the form of input
 * the two text builders at the end take.
 */
#include "dialogs/properties/plot_value_rows.h"

#include <algorithm>
#include <array>
#include <utility>

#include "actions/pictures/placement/picture_mesh.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/expressions/token_text.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/edits/domain_undo.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "core/listeners.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/properties/property_records.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr std::int32_t kShownOnly = kRecordShown;
constexpr std::int32_t kEnabledShown = kRecordEnabled | kRecordShown;
// Enabled, shown, and applied as the page is left.
constexpr std::int32_t kLive = 7;
// Used for the DomainVariable and SecondParent records, which get flags here but no value.
constexpr std::int32_t kObjectRecordType = 11;
// What the listeners of a plot hear when its domain changes.
constexpr std::int32_t kDomainChanged = 6;
constexpr int kPlotStyleCommandGroup = 7;
// Group 17: the text between the domain's ends, the domain group's titles.
constexpr int kFunctionDomainItem = 34;
constexpr int kLocusDomainItem = 35;
constexpr int kDomainTitle = 36;
constexpr int kDomainTitleWithUnit = 37;
// Group 7: the unit names.
constexpr int kUnitGroup = kValueAndUnitGroup;
// Three length units sit at items 4 to 6, just before radians and degrees; domainGroupTitle relies
// on this run.
constexpr int kFirstLengthUnitItem = 4;
constexpr int kRadiansItem = 7;
constexpr int kDegreesItem = 8;
constexpr std::size_t kTitleCapacity = 128;

// Rewritten by each plot load, and back to its defaults for an object without a domain. A store
// does not read it but works the domain out again from the object.
PlotDomainInfo gDomain;

// Gives null for an index past the end of the parent list, so callers can ask for a parent that
// may not be there.
GObj* parentOf(const GObj* obj, int index) {
    int count = 0;
    listCount(obj->parents, &count);
    return index < count ? listPointer<GObj>(obj->parents, index) : nullptr;
}

// collectDependents takes the address of chain, so what goes to recomputeChain is the collected
// chain and not just the object. In a tool sketch nothing is recomputed, though the stored
// settings still change.
void recompute(GObj* obj) {
    if (inToolSketch()) return;
    GObj* chain = obj;
    collectDependents(&chain, false);
    recomputeChain(chain, nullptr, true);
}

// Without preferences angles count as radians and, in lengthUnit, lengths as pixels, so stored
// numbers are then shown unconverted.
std::int32_t angleUnit() {
    const SketchPreferences* prefs = sketchPrefs();
    return prefs != nullptr ? prefs->angleUnit : kRadians;
}

std::int32_t lengthUnit() {
    const SketchPreferences* prefs = sketchPrefs();
    return prefs != nullptr ? prefs->lengthUnit : kPixels;
}

// Must list the same units as the switches in angleToDomainUnits and angleFromDomainUnits. For any
// other unit those return 0, and a store has to know that before it converts.
bool knownAngleUnit() {
    const std::int32_t unit = angleUnit();
    return unit == kRadians || unit == kDegrees || unit == kSignedDegrees;
}

// What the plot is, for the rules of its page.
struct PlotShape {
    bool plot = false;        // a function plot
    bool locus = false;       // a parametric locus
    bool curve = false;       // a parametric curve plot
    bool picture = false;     // a custom-transformed picture
    bool locusOfCurve = false;  // a locus of a locus of a point
    bool continuousOrDiscrete = false;
    bool arrowheadOption = false;
    bool hasDomain() const { return plot || locus || curve; }
};

// Reads the sampler data at once, so the object must be of the Sampler kind; runPlotRow checks
// this before either caller gets here.
PlotShape plotShape(const GObj* obj) {
    PlotShape s;
    s.plot = genusIsA(obj->genus, genus::FunctionPlot);
    s.locus = obj->constraint == constraint::ParametricLocus;
    s.curve = obj->constraint == constraint::ParametricCartesianCurvePlot ||
              obj->constraint == constraint::ParametricPolarCurvePlot;
    s.picture = obj->constraint == constraint::CustomTransformedPicture_C;
    const GObj* traced = parentOf(obj, 0);
    // The parent's kind is tested before its sampler data is read, since the traced object may be
    // something other than a sampler.
    s.locusOfCurve = samplerData(obj).tracedKind == kind::Sampler && traced != nullptr &&
                     traced->kind == kind::Sampler && samplerData(traced).tracedKind == kind::Point;
    s.continuousOrDiscrete = s.plot || s.curve || genusIsA(obj->genus, genus::PointLocus) || s.locusOfCurve;
    // Only curves carry ends to show.
    s.arrowheadOption = s.continuousOrDiscrete && !s.locusOfCurve;
    return s;
}

double toDisplay(double value, PlotDomainInfo::Unit unit) {
    if (unit == PlotDomainInfo::Angle) return angleToDomainUnits(value);
    if (unit == PlotDomainInfo::Length) return lengthToDomainUnits(value);
    return value;
}

double fromDisplay(double value, PlotDomainInfo::Unit unit) {
    if (unit == PlotDomainInfo::Angle) return angleFromDomainUnits(value);
    if (unit == PlotDomainInfo::Length) return lengthFromDomainUnits(value);
    return value;
}

// Where the domain's variable comes from and its unit: a polar plot's angle,
// a parametric locus's angle or length; a parametric curve's is plain.
PlotDomainInfo domainOf(const GObj* obj, const PlotShape& s) {
    // Plots and curves take the variable from parent 0. For a locus parent 0 is the traced object,
    // so the variable is parent 1. If both driver settings are set, the angle wins.
    PlotDomainInfo info;
    if (!s.hasDomain()) return info;
    const SamplerSettings& settings = samplerData(obj).settings;
    info.functionPlot = s.plot;
    if (s.curve) {
        info.variable = parentOf(obj, 0);
    } else if (s.plot) {
        info.variable = parentOf(obj, 0);
        if (settings.plotForm == kPlotROfTheta) info.unit = PlotDomainInfo::Angle;
    } else {
        info.variable = parentOf(obj, 1);
        if (settings.angleDriver != 0) info.unit = PlotDomainInfo::Angle;
        else if (settings.distanceDriver != 0) info.unit = PlotDomainInfo::Length;
    }
    return info;
}

// The stored ends in display units, the smaller first.
std::pair<double, double> shownDomain(const GObj* obj, const PlotDomainInfo& info) {
    // The load and the store both use this, so the same stored ends and unit give exactly the same
    // doubles. Ends of 0 and pi show as 0 and about 180 in degrees.
    const SamplerSettings& settings = samplerData(obj).settings;
    const double a = toDisplay(settings.domainMin, info.unit);
    const double b = toDisplay(settings.domainMax, info.unit);
    return {std::min(a, b), std::max(a, b)};
}

// Expects the records in plot_record order, as plotRowDefaults builds them. Flags of 0 hide a
// control, while kShownOnly leaves it visible but disabled.
void loadPlotRow(GObj* obj, ControlRecord* r) {
    using namespace plot_record;
    const PlotShape s = plotShape(obj);
    const SamplerData& data = samplerData(obj);
    const bool tool = inToolSketch();

    r[Samples].value = data.settings.sampleCount;
    r[Samples].minimum = samplerSampleMinimum(obj);
    r[Samples].maximum = maximumSampleCount();
    r[DisplayAs].value = std::int32_t{data.settings.drawAsPoints != 0 ? 1 : 0};
    r[DisplayAs].flags = s.continuousOrDiscrete ? kLive : kShownOnly;
    // A picture shows the distortion choice in place of the continuous or discrete one. For other
    // objects Distortion keeps the flags it came with, which are 0 in the defaults.
    if (s.picture) {
        r[Distortion].value = std::int32_t{pictureResolutionIndex(obj)};
        r[Distortion].flags = kEnabledShown;
        r[DisplayAs].flags = 0;
    }
    if (s.continuousOrDiscrete) {
        // The disabled case here is a locus of a locus of a point: it can be drawn either way but
        // has no ends to show.
        r[Arrowheads].flags = s.arrowheadOption ? kEnabledShown : kShownOnly;
        r[Arrowheads].value = std::int32_t{data.settings.endsDraggable != 0 ? 1 : 0};
    } else {
        r[Arrowheads].flags = s.picture ? 0 : kShownOnly;
    }
    // A parametric curve shows the ends of its domain but not the variable between them.
    r[DomainVariable].flags = s.plot || s.locus ? kEnabledShown : 0;
    r[DomainStart].flags = r[DomainEnd].flags = s.hasDomain() ? kEnabledShown : 0;
    r[SecondParent].flags = s.plot || s.curve ? kEnabledShown : 0;

    gDomain = domainOf(obj, s);
    if (s.hasDomain()) {
        const auto [low, high] = shownDomain(obj, gDomain);
        r[DomainStart].value = low;
        r[DomainEnd].value = high;
    }
    // Comes last because it overrides flags set above. In a tool sketch the sample count is fixed,
    // and so are the ends of a function plot, except for the r of theta form, whose ends stay
    // editable.
    if (tool) {
        r[Samples].flags = kShownOnly;
        r[Samples].minimum = 0;
        if (s.plot && data.settings.plotForm != kPlotROfTheta) r[DomainStart].flags = r[DomainEnd].flags = kShownOnly;
    }
}

// Distortion, sample count and domain only set changed, so that several edits cost one recompute
// at the end. Drawing style and arrowheads do not set it, as they leave the computed samples
// alone.
void storePlotRow(GObj* obj, ControlRecord* r) {
    using namespace plot_record;
    const PlotShape s = plotShape(obj);
    SamplerData& data = samplerData(obj);
    bool changed = false;
    // DisplayAs 1 means discrete, so this is true only when the choice differs from the stored
    // one. Line width, pattern and point size go back to thin, solid and small on such a switch
    // and are otherwise kept.
    if (s.continuousOrDiscrete && (data.settings.drawAsPoints != 0) != (r[DisplayAs].integer() == 1)) {
        obj->lineWidth = kThinLine;
        obj->linePattern = kSolidLine;
        obj->pointSize = kSmallPoint;
        data.settings.drawAsPoints = data.settings.drawAsPoints != 0 ? 0 : 1;
        if (auto mark = modelServices().markCommandGroupsDirty) mark(commandGroupBit(kPlotStyleCommandGroup));
        sketchInvalidateRect(nullptr);
    }
    // A choice outside 0 to the record's maximum is ignored, and one equal to the present index
    // does not cause a recompute.
    const std::int32_t distortion = r[Distortion].integer();
    if (s.picture && distortion >= 0 && distortion <= r[Distortion].maximum &&
        distortion != pictureResolutionIndex(obj)) {
        setPictureResolutionIndex(obj, distortion);
        changed = true;
    }
    if (s.arrowheadOption) data.settings.endsDraggable = r[Arrowheads].integer() == 1 ? 1 : 0;
    if (r[Samples].integer() != data.settings.sampleCount) {
        setSamplerSampleCount(obj, r[Samples].integer());
        changed = true;
    }
    // Ends left as shown are not converted back, so that an untouched OK
    // changes nothing; an angle unit the program does not know shows 0 and
    // stores nothing.
    const PlotDomainInfo domain = domainOf(obj, s);
    const auto [shownLow, shownHigh] = shownDomain(obj, domain);
    // Exact comparison works here because the shown ends are recomputed just as the load did. It
    // needs the unit to be the same at load and store; otherwise untouched ends count as edited.
    const bool edited = r[DomainStart].real() != shownLow || r[DomainEnd].real() != shownHigh;
    const bool convertible = domain.unit != PlotDomainInfo::Angle || knownAngleUnit();
    if (s.hasDomain() && edited && convertible) {
        // The ends may be typed in either order. In a domain without a unit, 10 and 0 typed over 0
        // and 10 count as edited, but sorting gives the stored ends again and nothing is written.
        const double a = fromDisplay(r[DomainStart].real(), domain.unit);
        const double b = fromDisplay(r[DomainEnd].real(), domain.unit);
        const double low = std::min(a, b);
        const double high = std::max(a, b);
        if (low != data.settings.domainMin || high != data.settings.domainMax) {
            // The undo step has to be recorded while the old ends are still in place. Listeners
            // are told only after both new ends are stored, so they never see a half-changed
            // domain.
            if (obj != propertiesState().explicitObject) recordLocusUndo(obj);
            data.settings.domainMin = low;
            data.settings.domainMax = high;
            if (obj->side != nullptr) notifyListeners(kDomainChanged, &obj->side->listeners, obj);
            changed = true;
        }
    }
    if (changed) recompute(obj);
}

// Judges by the first op alone: its top four bits give the class, and the low twelve are masked
// off. The results are the UnitClass values, with 0 also for empty code.
std::int32_t parameterUnitClass(const GObj* obj) {
    const CalcCode& code = expressionData(obj).code;
    if (code.ops == nullptr || code.opCount < 1) return 0;
    switch (code.ops[0] & 0xF000) {
    case kClassAngleConstant:
        return 1;
    case kClassDistanceConstant:
        return 2;
    default:
        return 0;
    }
}

// Expression data is read only for a parameter; other values have the last three controls hidden.
void loadValueRow(GObj* obj, ControlRecord* r) {
    using namespace value_record;
    const MeasureData& data = measureData(obj);
    r[Precision].value = data.precision;
    r[DisplayWith].value = data.nameMode;
    if (isParameterKind(obj)) {
        r[ParameterValue].value = expressionData(obj).measure.value;
        r[ParameterValue].flags = kEnabledShown;
        r[UnitClass].value = parameterUnitClass(obj);
        r[EditBox].value = std::int32_t{expressionData(obj).calculationFlag != 0 ? 1 : 0};
        r[EditBox].flags = kEnabledShown;
    } else {
        r[ParameterValue].flags = r[UnitClass].flags = r[EditBox].flags = 0;
    }
}

// Unlike the plot store, this one recomputes even if nothing was changed.
void storeValueRow(GObj* obj, ControlRecord* r) {
    using namespace value_record;
    if (isParameterKind(obj)) {
        ExpressionData& expression = expressionData(obj);
        const std::int32_t box = r[EditBox].integer() != 0 ? 1 : 0;
        // Both sides are reduced to 0 or 1, so any nonzero flag counts as a ticked box and is not
        // rewritten. Caption references are reset only on a real change.
        if (box != (expression.calculationFlag != 0 ? 1 : 0)) {
            expression.calculationFlag = box;
            resetCaptionRefs(obj);
        }
        if (r[ParameterValue].real() != expression.measure.value) setParameterValue(obj, r[ParameterValue].real(), false);
    }
    MeasureData& data = measureData(obj);
    const std::int32_t precision = r[Precision].integer();
    if (precision != data.precision && precision >= r[Precision].minimum && precision <= r[Precision].maximum)
        data.precision = precision;
    const std::int32_t mode = r[DisplayWith].integer();
    // kCustomName is not applied from here; a record holding it leaves the stored mode as it was.
    if (mode != data.nameMode && mode != kCustomName) setValueNameMode(obj, mode);
    recompute(obj);
}

// Empty text counts as blank too, since all_of is true for an empty range. Other white space, such
// as a line break, does not.
bool isBlankText(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

// The text ends up between single quotes, so quotes and backslashes in it get a backslash in
// front. Without that a name such as x' would close the quoted text early.
std::u16string textMarkup(std::u16string_view text) {
    std::u16string escaped;
    for (char16_t c : text) {
        if (c == u'\'' || c == u'"' || c == u'\\') escaped += u'\\';
        escaped += c;
    }
    return u"<T'" + escaped + u"'>";
}

}  // namespace

const PlotDomainInfo& plotDomainInfo() {
    return gDomain;
}

// The order must match the plot_record indices, which address these entries by position. The
// second argument gives the starting flags, which a load then replaces for most entries.
std::vector<ControlRecord> plotRowDefaults() {
    using namespace record_type;
    return {makeControlRecord(Integer, 3, 0, 20),
            makeControlRecord(RadioGroup, kLive, 1),
            makeControlRecord(kObjectRecordType, 0),
            makeControlRecord(Real, 3),
            makeControlRecord(Real, 3),
            makeControlRecord(kObjectRecordType, 0),
            makeControlRecord(Check, kShownOnly, 1),
            makeControlRecord(Choice, 0, 3)};
}

// In value_record order. The last three start hidden and are shown by loadValueRow for a
// parameter.
std::vector<ControlRecord> valueRowDefaults() {
    using namespace record_type;
    return {makeControlRecord(ChoiceToo, 3, 5), makeControlRecord(RadioGroup, 3, 3),
            makeControlRecord(Real, 0), makeControlRecord(RadioGroup, 0, 2),
            makeControlRecord(Check, 0, 1)};
}

// Null, an object of another kind and any mode but Load and Store are ignored without touching the
// records.
void runPlotRow(int mode, GObj* obj, ControlRecord* records) {
    if (obj == nullptr || obj->kind != kind::Sampler) return;
    if (mode == page_mode::Load) loadPlotRow(obj, records);
    else if (mode == page_mode::Store) storePlotRow(obj, records);
}

void runValueRow(int mode, GObj* obj, ControlRecord* records) {
    if (obj == nullptr || !isValueObject(obj)) return;
    if (mode == page_mode::Load) loadValueRow(obj, records);
    else if (mode == page_mode::Store) storeValueRow(obj, records);
}

// Changes the DisplayWith record only; the object gets the mode when the Value row is stored.
// labelAtLoad is moved on to the new text at the end, so each label change is acted on once and a
// later choice by the user stands.
void followLabelInValueName(ControlRecord* labelRecords, ControlRecord* valueRecords, GObj* obj) {
    if (labelRecords == nullptr || valueRecords == nullptr || obj == nullptr || !isValueObject(obj)) return;
    PropertiesState& state = propertiesState();
    std::u16string text = labelRecords[0].text();
    if (isBlankText(text)) text.clear();
    if (text == state.labelAtLoad) return;
    ControlRecord& with = valueRecords[value_record::DisplayWith];
    // The label takes over only if the user has not picked another mode. The second test covers a
    // label cleared and typed again: with a stored mode of kCurrentLabel, clearing sets kNoName,
    // which no longer equals the stored mode, yet the new label should name the value.
    if (!text.empty() && (with.integer() == measureData(obj).nameMode ||
                          (state.labelAtLoad.empty() && with.integer() == kNoName))) {
        with.value = std::int32_t{kCurrentLabel};
    } else if (text.empty() && with.integer() == kCurrentLabel) {
        with.value = std::int32_t{kNoName};
    }
    state.labelAtLoad = text;
}

double angleToDomainUnits(double radians) {
    switch (angleUnit()) {
    case kRadians:
        return radians;
    case kDegrees:
    // Signed degrees use the same factor as plain degrees, and no wrapping is done: 3 pi / 2 shows
    // as about 270, not -90.
    case kSignedDegrees:
        return radians * kDegreesPerRadian;
    default:
        return 0;
    }
}

// Undoes angleToDomainUnits, so 180 in degrees gives about 3.1416. The 0 for an unknown unit is
// not an angle to keep; storePlotRow tests knownAngleUnit before it uses the result.
double angleFromDomainUnits(double shown) {
    switch (angleUnit()) {
    case kRadians:
        return shown;
    case kDegrees:
    case kSignedDegrees:
        return shown * kRadiansPerDegree;
    default:
        return 0;
    }
}

double lengthToDomainUnits(double pixels) {
    const std::int32_t unit = lengthUnit();
    const auto& factors = displayUnits().pixelsPerUnit;
    // The unit is an index into the factors, so it is checked at both ends before the cast to an
    // unsigned type. With a factor of 72, 144 pixels show as 2.
    if (unit <= kPixels || unit >= static_cast<std::int32_t>(factors.size())) return pixels;
    return pixels / factors[static_cast<std::size_t>(unit)];
}

double lengthFromDomainUnits(double shown) {
    const std::int32_t unit = lengthUnit();
    const auto& factors = displayUnits().pixelsPerUnit;
    // The same test as in lengthToDomainUnits, so that a unit left unconverted one way is also
    // left unconverted the other way.
    if (unit <= kPixels || unit >= static_cast<std::int32_t>(factors.size())) return shown;
    return shown * factors[static_cast<std::size_t>(unit)];
}

std::u16string domainVariableMarkup(const PlotDomainInfo& info) {
    std::u16string name;
    if (info.variable != nullptr) {
        // A function gives the name of its independent variable, anything else its label. The kind
        // is tested first because only an expression has expression data to read. A null variable
        // leaves the name empty.
        if (info.variable->kind == kind::Expression && isFunctionForm(expressionData(info.variable).tokens.form))
            name = getFunctionVariableNames(expressionData(info.variable).tokens.form).independent;
        else
            name = std::u16string(objectLabelText(info.variable));
    }
    std::u16string markup(
        groupStringView(kPropertyPageTextGroup, info.functionPlot ? kFunctionDomainItem : kLocusDomainItem));
    const std::u16string placeholder = u"<%0>";
    // Only the first placeholder is replaced, and a template without one is returned as it is.
    if (const std::size_t at = markup.find(placeholder); at != std::u16string::npos)
        markup.replace(at, placeholder.size(), textMarkup(name));
    return markup;
}

std::u16string domainGroupTitle(const PlotDomainInfo& info) {
    int unitItem = 0;
    if (info.unit == PlotDomainInfo::Angle) {
        // Any unit but radians gets the degrees title, signed degrees included.
        unitItem = angleUnit() == kRadians ? kRadiansItem : kDegreesItem;
    } else if (info.unit == PlotDomainInfo::Length) {
        // Clamping keeps the item within 4 to 6: unit 1 gives item 5, and a unit above 2 gives
        // item 6 rather than running on into the angle names.
        unitItem = kFirstLengthUnitItem + std::clamp(lengthUnit(), 0, 2);
    }
    if (unitItem == 0) return std::u16string(groupStringView(kPropertyPageTextGroup, kDomainTitle));
    std::array<char16_t, kTitleCapacity> buffer{};
    const CaretArg args[] = {{1, kUnitGroup, unitItem}};
    const std::u16string templ(groupStringView(kPropertyPageTextGroup, kDomainTitleWithUnit));
    const std::size_t length = expandCaretMarkers(buffer.data(), args, templ.c_str(), 1, buffer.size());
    // Built from the returned length, so the unused zeros of the buffer stay out of the string.
    return {buffer.data(), length};
}

}  // namespace trellion
