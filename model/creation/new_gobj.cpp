/*
 * Turns a constraint and its parents into an object with settled style fields. The record and the
 * first parent decide the kind, a template gathers the style in layers (service defaults, plain
 * style, class colour, donor parent), and createGObj makes the object or finds an existing one. A
 * newly made object then gets its final style, where a class colour may first be redrawn at random
 * and a function plot may move to a free colour. The random draw works on the shared preferences
 * and on one generator state kept for the whole program.
 */
#include "model/creation/new_gobj.h"

#include <cmath>

#include "model/constraints/constraint.h"
#include "model/constraints/parent_roles.h"
#include "model/creation/create_gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr int kRandomColourClass = 3;
constexpr int kRandomColourDraws = 10;
// State of the colour generator, shared by every sketch. From 0 the first step gives 12345, whose
// bits from 16 up are 0, so the first draw after a reset picks entry 0 of the colour list.
std::uint32_t gColourState = 0;

// A kind without a styleFlags function counts as having no style fields, so settleStyle then gives
// its objects all the fixed values.
int styleFlags(const GObj* obj) {
    auto flags = kindClass(obj->kind).styleFlags;
    return flags ? flags(obj) : 0;
}

// Gives 0 when there are no preferences or the class lies outside the table, so callers may pass a
// class that has no entry.
std::uint32_t sketchClassColour(int colourClass) {
    const SketchPreferences* prefs = sketchPrefs();
    if (!prefs || colourClass < 0 || colourClass >= kColourClassCount) {
        return 0;
    }
    return prefs->componentColors[static_cast<std::size_t>(colourClass)];
}

// Parent 0 wins when a record carries both flags.
GObj* styleDonor(const Constraint& record, ListRef parents) {
    if (record.flags & kStyleFromParent0) {
        return listPointer<GObj>(parents, 0);
    }
    if (record.flags & kStyleFromParent1) {
        return listPointer<GObj>(parents, 1);
    }
    return nullptr;
}

// Fields the result's kind does not have take fixed values.
void settleStyle(GObj* obj, int flags) {
    if (!(flags & kStyleHasLinePattern)) {
        obj->linePattern = kSolidLine;
    }
    if (!(flags & kStyleHasLineWidth)) {
        obj->lineWidth = kThinLine;
    }
    if (!(flags & kStyleHasPointSize)) {
        obj->pointSize = kSmallPoint;
    }
}

// Runs after creation because a kind's colour class may depend on the object itself. A colour that
// no longer equals the template's was set during creation and is kept. The mask compares the low
// 24 bits: 0x01AABBCC and 0x00AABBCC count as equal.
void takeClassColour(GObj* obj, GObjColor templateColour) {
    auto classOf = kindClass(obj->kind).colourClass;
    const int colourClass = classOf ? classOf(obj) : kOwnColourClass;
    if (colourClass == kOwnColourClass || ((obj->color ^ templateColour) & 0xFFFFFFu) != 0) {
        return;
    }
    const SketchPreferences* prefs = sketchPrefs();
    // The draw has to come before the colour is read below, since it replaces the entry of class 3
    // in the preferences.
    if (colourClass == kRandomColourClass && prefs && prefs->randomInteriorColors) {
        pickRandomColour();
    }
    obj->color = sketchClassColour(colourClass);
}

// A new function plot in the colour of a plot already shown takes the first
// colour of the colour list that no shown plot has (black and white, the
// colours of text and paper, left out), so that the plots of f and f' (or of
// any two functions) tell apart; with every colour taken it keeps the class
// colour.
void takeUnusedPlotColour(GObj* plot) {
    const ModelServices& services = modelServices();
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // The plot itself is skipped because it may already be in the chain and would then find its
    // own colour taken. Hidden plots do not hold a colour.
    const auto taken = [sketch, plot](GObjColor colour) {
        for (const GObj* other = sketch->firstObject; other != nullptr; other = other->next) {
            if (other != plot && other->constraint == constraint::FunctionPlot && other->hidden == kShown &&
                ((other->color ^ colour) & 0xFFFFFFu) == 0) {
                return true;
            }
        }
        return false;
    };
    if (!taken(plot->color) || !services.colourListCount || !services.colourListEntry) {
        return;
    }
    const int count = services.colourListCount();
    for (int i = 0; i < count; ++i) {
        const GObjColor colour = services.colourListEntry(i) & 0xFFFFFFu;
        if (colour != 0xFFFFFFu && colour != 0 && !taken(colour)) {
            // The top 8 bits of the plot's colour are kept; the list supplies just the low 24.
            plot->color = (plot->color & ~0xFFFFFFu) | colour;
            return;
        }
    }
}
}  // namespace

// Both lists are given up by the caller: they are freed here when no kind is found and handed to
// createGObj otherwise. Where no kind is found, `status` is not written.
GObj* newGObjOfConstraint(std::int32_t hidden, ListRef parents, std::int32_t constraint,
                          void* kindArgument, ListRef data, bool insert, bool recordUndo,
                          std::int16_t* status) {
    const Constraint* record = constraintRecord(constraint);
    const KindId kind =
        record ? constructionKind(*record, listPointer<GObj>(parents, 0)) : kUnknownKind;
    if (!isKindId(kind)) {
        freeList(&parents);
        freeList(&data);
        return nullptr;
    }
    const KindClass& kc = kindClass(kind);
    GObjHead templ;
    templ.constraint = constraint;
    templ.hidden = hidden;
    templ.kind = kind;
    templ.layerOrder = kLayerOrderUnset;
    templ.opacity = 1.0f;
    templ.genus = constraint == constraint::Derivative_C ? genus::ApproxDerivative : genus::Point;
    templ.frameFlags = 0;
    // The order of the layers matters: the service may change the fields set above, the plain
    // style overrides the service's line width and pattern, and the donor's fields come last.
    if (auto style = modelServices().defaultObjectStyle) {
        style(&templ);
    }
    if (kc.kindFlags & kKindFlagPlainStyle) {
        templ.lineWidth = kThinLine;
        templ.linePattern = kSolidLine;
    }
    // No object exists yet, so the colour class is asked with null; takeClassColour asks again
    // with the real object.
    templ.color = sketchClassColour(kc.colourClass ? kc.colourClass(nullptr) : kOwnColourClass);
    GObj* donor = styleDonor(*record, parents);
    const int donorFlags = donor ? styleFlags(donor) : 0;
    if (donor) {
        if (donorFlags & kStyleHasColour) {
            templ.color = donor->color;
        }
        if (donorFlags & kStyleHasLinePattern) {
            templ.linePattern = donor->linePattern;
        }
        if (donorFlags & kStyleHasLineWidth) {
            templ.lineWidth = donor->lineWidth;
        }
        if (donorFlags & kStyleHasPointSize) {
            templ.pointSize = donor->pointSize;
        }
    }
    int reuse = 1;
    // A local status lets the test below tell a new object from a found one even when the caller
    // passes no `status`.
    std::int16_t made = kCreatedNew;
    GObj* obj = createGObj({.templ = &templ,
                            .kindArgument = kindArgument,
                            .parents = parents,
                            .constructionData = data,
                            .insert = insert,
                            .recordUndo = recordUndo,
                            .status = &made,
                            .reuse = &reuse});
    if (status) {
        *status = made;
    }
    // An object the duplicate search found keeps the style it has.
    if (!obj || made != kCreatedNew) {
        return obj;
    }
    const int flags = styleFlags(obj);
    settleStyle(obj, flags);
    // Without a donor donorFlags is 0, so this one test covers both a missing donor and a donor
    // that has no colour.
    if ((flags & kStyleHasColour) && !(donorFlags & kStyleHasColour)) {
        takeClassColour(obj, templ.color);
    }
    // Has to follow takeClassColour, as it compares the plot's final class colour with those of
    // the shown plots.
    if (constraint == constraint::FunctionPlot && !(donorFlags & kStyleHasColour)) {
        takeUnusedPlotColour(obj);
    }
    // Opacity is copied straight to the object, and just when both kinds have it; the template
    // keeps 1.0.
    if (donor && (flags & kStyleHasOpacity) && (donorFlags & kStyleHasOpacity)) {
        obj->opacity = donor->opacity;
    }
    return obj;
}

// The same creation with `hidden` fixed to kShown; note that the arguments come in a different
// order.
GObj* newShownGObjOfConstraint(std::int16_t* status, bool insert, bool recordUndo, ListRef data,
                               void* kindArgument, ListRef parents, std::int32_t constraint) {
    return newGObjOfConstraint(kShown, parents, constraint, kindArgument, data, insert, recordUndo,
                               status);
}

void pickRandomColour() {
    const ModelServices& services = modelServices();
    SketchPreferences* prefs = sketchPrefs();
    if (!services.colourListCount || !services.colourListEntry || !prefs) {
        return;
    }
    const int count = services.colourListCount();
    if (count < 2) {
        return;
    }
    // Bits 16 to 30 give a value from 0 to 32767, scaled to an index. With 5 colours 32766 gives
    // 4, but 32767 gives 5, which is outside the list and is drawn again. After ten such draws the
    // class colour stays as it was.
    for (int draw = 0; draw < kRandomColourDraws; ++draw) {
        gColourState = gColourState * 1103515245u + 12345u;
        const auto index = static_cast<int>(
            std::floor(count * static_cast<double>((gColourState >> 16) & 0x7fff) / 32767.0));
        if (index >= 0 && index < count) {
            const std::uint32_t drawn = services.colourListEntry(index);
            // Drawing the colour already in use ends the search too, but leaves the sketch
            // unmarked.
            if (prefs->componentColors[kRandomColourClass] != drawn) {
                prefs->componentColors[kRandomColourClass] = drawn;
                // The page saves its class colours, and the undo of the
                // object that drew this one leaves it: the page has changed.
                // A custom tool draws into the program's preferences instead.
                Sketch* sketch = currentSketch();
                if (sketch != nullptr && prefs == &sketch->prefs) {
                    markChangeWithoutUndo(sketch);
                }
            }
            return;
        }
    }
}

void resetRandomColourState() {
    gColourState = 0;
}

}  // namespace trellion
