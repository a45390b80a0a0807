/*
 * Holds the sheet's single shared state and decides which rows an object has. Loading fills a
 * block of control records for each row that applies and empties the others, and an empty block is
 * how the rest of the sheet knows a row is absent. Finishing walks the same rows to store or
 * revert them, and freeing empties everything tied to the object. The work inside a row is passed
 * on by row number to the button, parameter, iteration or general row code. While the sheet is
 * open, applyPropertiesLive writes some rows to the object early.
 */
#include "dialogs/properties/property_records.h"

#include "actions/buttons/button_data.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/sampling/sample_counts.h"
#include "dialogs/button_pages/animation_page_records.h"
#include "dialogs/button_pages/button_page_records.h"
#include "dialogs/properties/iteration_page.h"
#include "dialogs/properties/parameter_page.h"
#include "dialogs/properties/plot_value_rows.h"
#include "dialogs/properties/property_row_logic.h"
#include "draw/render/view_redraw.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

PropertiesState gState;

// A range test: the button rows must keep consecutive numbers, with Animate first and Presentation
// last.
bool isButtonRow(int row) {
    return row >= property_row::Animate && row <= property_row::Presentation;
}

// Answers from the kind alone. False is not final: propertyPageApplies goes on to test the object
// itself, so Value applies to a measure here and to some expressions there.
bool kindTableApplies(int row, KindId kind) {
    switch (row) {
    case property_row::Object:
        return true;
    case property_row::Label:
        return kind == kind::Point || kind == kind::Straight || kind == kind::Circle || kind == kind::Polygon ||
               kind == kind::CircleInterior || kind == kind::Measure || kind == kind::Axis ||
               kind == kind::Button || kind == kind::Expression || kind == kind::Arc ||
               kind == kind::ArcInterior || kind == kind::AngleMarker;
    case property_row::Marker:
        return kind == kind::AngleMarker || kind == kind::PathMarker;
    case property_row::Plot:
        return kind == kind::Sampler;
    case property_row::Value:
        return kind == kind::Measure;
    case property_row::Iteration:
        return kind == kind::Map || kind == kind::IterateImage;
    case property_row::Axis:
        return kind == kind::Axis;
    default:
        return false;
    }
}

// A kind without a styleFlags function counts as having no style capabilities.
int styleCapabilities(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
}

// Must split the rows exactly as runRow does, so that a block has the layout expected by the code
// that later reads it.
std::vector<ControlRecord> rowDefaults(int row) {
    if (isButtonRow(row)) {
        return buttonPageDefaults(row);
    }
    if (row == property_row::Parameter) {
        return parameterRowDefaults();
    }
    if (row == property_row::Iteration) {
        return iterationRowDefaults();
    }
    return propertyRowDefaults(row);
}

void runRow(int mode, GObj* obj, int row, ControlRecord* records) {
    if (isButtonRow(row)) {
        runButtonPageRow(mode, obj, row, records);
    } else if (row == property_row::Parameter) {
        runParameterRow(mode, obj, records);
    } else if (row == property_row::Iteration) {
        runIterationRow(mode, obj, records);
    } else {
        runPropertyRow(mode, obj, row, records);
    }
}

}  // namespace

PropertiesState& propertiesState() {
    return gState;
}

bool inToolSketch() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr && isCustomToolSketch(*sketch);
}

// With toolGivenCount 3, the indexes 0 to 2 are givens and 3 is not. A null object gives false.
bool isToolSketchGiven(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    const std::int32_t index = obj != nullptr ? givenIndexOf(*obj) : kNotAGiven;
    return sketch != nullptr && isCustomToolSketch(*sketch) && index != kNotAGiven && index >= 0 &&
           index < sketch->toolGivenCount;
}

bool propertyPageApplies(int row, GObj* obj) {
    if (obj == nullptr || row < 0 || row >= property_row::Count) {
        return false;
    }
    // Tested before the kind, so a given of a tool keeps these two rows whatever its kind would
    // otherwise offer.
    if (isToolSketchGiven(obj)) {
        return row == property_row::Object || row == property_row::Label;
    }
    if (kindTableApplies(row, obj->kind)) {
        return true;
    }
    switch (row) {
    case property_row::Value:
        return obj->kind == kind::Expression && expressionData(obj).tokens.form == kFormPlainCalculation;
    case property_row::Label:
        return obj->kind == kind::Sampler && samplerSampleMinimum(obj) == 20;
    case property_row::Opacity:
        return (styleCapabilities(obj) & (kStyleMayBeTransparent | kStyleHasOpacity)) != 0;
    case property_row::Iteration:
        return obj->constraint == constraint::IteratedValuesTable;
    case property_row::Parameter:
        return isParameterKind(obj);
    case property_row::Table:
        return genusIsA(obj->genus, genus::UserEditableTable);
    case property_row::Function:
        return obj->constraint == constraint::PictureFunction_C;
    default:
        break;
    }
    if (isButtonRow(row) && obj->kind == kind::Button) {
        // A button gets the one button row that buttonPropertiesPage names, so its sheet holds at
        // most one button page.
        return buttonPropertiesPage(obj) == row;
    }
    return false;
}

GObj* propertiesObject() {
    return gState.objects.current;
}

// `obj` must not be null, as the selection step dereferences it. It becomes the current object
// before any row is loaded, and a pending switch is dropped.
bool loadPropertyRecords(GObj* obj, int row) {
    PropertyRecords& records = gState.records;
    gState.objects.current = obj;
    gState.objects.switchTo = nullptr;
    for (int r = 0; r < property_row::Count; ++r) {
        auto& block = records.blocks[static_cast<std::size_t>(r)];
        if (!propertyPageApplies(r, obj)) {
            // Emptying the block makes row() return null, which leaves out the page and skips the
            // row when storing.
            block.clear();
            continue;
        }
        // A block that survives a switch is reloaded as it stands.
        if (block.empty()) {
            // Defaults are set up once per block. A block reused for the next object keeps its old
            // flags and values, so a row's load has to set again whatever differs between objects.
            block = rowDefaults(r);
        }
        runRow(page_mode::Load, obj, r, block.data());
    }
    records.pageToShow = row;
    deselectAll();
    if (!isSelectedGObj(*obj)) {
        selectGObj(obj);
    }
    requestViewRedraw(false);
    return true;
}

// Does nothing when no object is loaded. The records stay filled; freePropertyRecords is a
// separate step because a switch reuses them.
void finishPropertyRecords(bool commit) {
    GObj* obj = gState.objects.current;
    if (obj == nullptr) {
        return;
    }
    const int mode = commit ? page_mode::Store : page_mode::Revert;
    if (commit) {
        // The object is invalidated before and after the rows are stored, so both its old and its
        // new appearance are redrawn.
        invalidateGObj(obj);
    }
    for (int r = 0; r < property_row::Count; ++r) {
        ControlRecord* block = gState.records.row(r);
        if (block != nullptr && propertyPageApplies(r, obj)) {
            runRow(mode, obj, r, block);
        }
    }
    if (!commit) {
        return;
    }
    invalidateGObj(obj);
    // A link or presentation that named itself names its new target.
    if (obj->kind == kind::Button) {
        const std::int32_t type = buttonData(obj).buttonType;
        const bool namesTarget = type == button_type::LinkToPage || type == button_type::LinkToAddress ||
                                 type == button_type::Presentation;
        // A label with any other origin, such as one typed by the user, keeps its text when the
        // target changes.
        if (namesTarget && obj->label.originLevel == label_origin::Sequence) {
            obj->label.originLevel = label_origin::FromSequence20;
            getObjectLabel(obj, label_origin::Sequence);
        }
        invalidateGObj(obj);
    }
}

// Resets objects as well, after which finishPropertyRecords and applyPropertiesLive return at
// once. The page to show and the row to reopen are kept for the next opening.
void freePropertyRecords() {
    for (auto& block : gState.records.blocks) {
        block.clear();
    }
    gState.objects = {};
    gState.parents.clear();
    gState.children.clear();
}

// Writes to the object before OK, so a row applied here needs its value from load kept for Cancel,
// as opacityAtLoad and smoothingAtLoad do. Of the rows applied, just the animation one can ask for
// a reload through the answer.
int applyPropertiesLive(void* data) {
    auto* records = static_cast<PropertyRecords*>(data);
    GObj* obj = gState.objects.current;
    if (records == nullptr || obj == nullptr) {
        return 0;
    }
    CurrentSketchScope scope(gState.sketch);
    // Either record pointer is null when its row does not apply to the object.
    followLabelInValueName(records->row(property_row::Label), records->row(property_row::Value), obj);
    int answer = 0;
    if (ControlRecord* iteration = records->row(property_row::Iteration)) {
        applyIterationLive(obj, iteration);
    }
    if (ControlRecord* animate = records->row(property_row::Animate)) {
        answer = applyAnimationRecords(animate);
    }
    if (ControlRecord* opacity = records->row(property_row::Opacity)) {
        applyOpacityLive(obj, opacity);
    }
    if (ControlRecord* function = records->row(property_row::Function)) {
        applySmoothingLive(obj, function);
    }
    return answer;
}

}  // namespace trellion
