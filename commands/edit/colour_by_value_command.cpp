/*
 * Makes one coloured image for each selected geometric object, tied to the selected measured
 * values. OnColorByValue sorts the selection into sources, values and the rest, runs the installed
 * dialog on the remembered choices, and hands a Colouring to the batch maker. That calls
 * makeColouredImage once per source, with the Colouring as its context. The remembered choices and
 * the dialog are statics that last between commands, so setColorByValueDialog must have run before
 * the command can do anything.
 */
#include "commands/edit/colour_by_value_command.h"

#include <vector>

#include "commands/handlers/planned_batch.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/transform/colour_by_value.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Each dialog remembers its own colour and repeat modes; the range is
// shared by both.
struct RememberedChoices {
    ColorByValueChoice oneValue;
    ColorByValueChoice threeValues;
    double from = 0;
    double to = 1;
};

RememberedChoices& remembered() {
    static RememberedChoices choices;
    return choices;
}

ColorByValueDialog& dialog() {
    static ColorByValueDialog installed;
    return installed;
}

// The model steps: one value starts at 0x20, three at 0x40; the first
// colour option is one step (0x10) below.
constexpr std::uint32_t kOneValueModel = 32;
// Both model bases name the second colour option, so the first is reached by subtracting the step.
constexpr std::uint32_t kThreeValuesModel = 64;
constexpr std::uint32_t kFirstOptionStep = 16;

bool isGeometric(const GObj* obj) {
    return genusIsA(obj->genus, genus::TransformablePath) || genusIsA(obj->genus, genus::TransformableNonPath);
}

struct Colouring {
    std::vector<GObj*> sources;
    std::vector<GObj*> values;
    ColorizeSettings settings;
};

// Batch callback: `index` picks the source, and `context` is the caller's Colouring, which has to
// outlive the batch. The parents are the source first, then the values in selection order. A
// failed append or settings write frees the list built so far and returns null.
GObj* makeColouredImage(int index, void* context, std::int16_t* status) {
    const auto& colouring = *static_cast<const Colouring*>(context);
    GObj* source = colouring.sources[static_cast<std::size_t>(index)];
    ListRef parents = 0;
    if (!listAppendPointer(&parents, source)) return nullptr;
    for (GObj* value : colouring.values) {
        if (!listAppendPointer(&parents, value)) {
            freeList(&parents);
            return nullptr;
        }
    }
    ListRef data = 0;
    if (writeColorizeSettings(colouring.settings, &data) == 0) {
        freeList(&parents);
        return nullptr;
    }
    GObj* image = newGObjOfConstraint(kShown, parents, constraint::ColorizeUnivariate, nullptr, data, true, false,
                                      status);
    if (image == nullptr) return nullptr;
    // Only a newly created object takes over the source's tracing and gets a label; with another
    // status the returned object keeps its own.
    if (*status == kCreatedNew) {
        image->traced = source->traced;
        autoShowPointLabel(image);
    }
    return image;
}

}  // namespace

void setColorByValueDialog(ColorByValueDialog installed) {
    dialog() = std::move(installed);
}

bool colorByValueDialogInstalled() {
    return static_cast<bool>(dialog());
}

// One value, first option, both ways: 2 + 0x20 - 0x10 = 0x12. Three values, second option, no
// repeat: 0 + 0x40 = 0x40.
std::uint32_t colorByValueWord(const ColorByValueChoice& choice, bool threeValues) {
    std::uint32_t word = static_cast<std::uint32_t>(choice.repeatMode) & kColorRangeModeMask;
    word += threeValues ? kThreeValuesModel : kOneValueModel;
    if (choice.colourMode == 0) word -= kFirstOptionStep;
    return word;
}

void resetColorByValueChoices() {
    remembered() = RememberedChoices{};
}

std::int32_t OnColorByValue(std::int32_t argument) {
    const bool threeValues = (argument & 1) != 0;
    if (currentSketch() == nullptr || !dialog()) return 1;
    Colouring colouring;
    std::vector<GObj*> others;
    for (GObj* obj : selectionOldestFirst()) {
        if (genusIsA(obj->genus, genus::UniMeasure)) {
            colouring.values.push_back(obj);
        } else if (isGeometric(obj)) {
            colouring.sources.push_back(obj);
        } else {
            others.push_back(obj);
        }
    }
    if (colouring.sources.empty()) return 1;
    RememberedChoices& kept = remembered();
    ColorByValueChoice& modes = threeValues ? kept.threeValues : kept.oneValue;
    ColorByValueChoice choice = modes;
    // The range comes from the shared pair, so the copy of it inside `modes` is never used.
    choice.from = kept.from;
    choice.to = kept.to;
    // A cancelled dialog or a range of zero width ends here, before anything is remembered or
    // deselected.
    if (!dialog()(choice, threeValues) || choice.from == choice.to) return 1;
    modes = choice;
    kept.from = choice.from;
    kept.to = choice.to;
    // Leaves just the sources selected when the batch runs.
    for (GObj* value : colouring.values) deselectGObj(value);
    for (GObj* other : others) deselectGObj(other);
    colouring.settings = {colorByValueWord(choice, threeValues), choice.from, choice.to};
    GObj* last = makeGObjsWithUndo(static_cast<int>(colouring.sources.size()), true, false, makeColouredImage,
                                   unmakeGObj, &colouring, -1);
    return last != nullptr ? 0 : 1;
}

}  // namespace trellion
