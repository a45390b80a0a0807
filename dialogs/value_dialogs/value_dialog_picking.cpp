#include "dialogs/value_dialogs/value_dialog_picking.h"

#include <QPointF>
#include <cmath>
#include <cstdint>

#include "core/rect16.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "interact/picking/object_pick.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

// A value or a function goes into an expression; the calculator itself
// refuses the object being edited and what depends on it, with a beep.
int calculatorTakes(GObj* obj, int, void*) {
    return genusIsA(obj->genus, genus::UniMeasure) || genusIsA(obj->genus, genus::Function) ? 1 : 0;
}

// A value, a path or a function fills one of the plot fields; the focused
// field checks which of them it takes.
int plotTakes(GObj* obj, int mode, void* data) {
    return calculatorTakes(obj, mode, data) != 0 || genusIsA(obj->genus, genus::Path) ? 1 : 0;
}

Point16 pointOf(QPointF at) {
    return {static_cast<std::int16_t>(std::lround(at.x())), static_cast<std::int16_t>(std::lround(at.y()))};
}

// The target under the point among what `takes` accepts, made the pick
// target (and so highlighted) in the sketch in front.
GObj* targetAt(QPointF at, int (*takes)(GObj*, int, void*)) {
    Sketch* sketch = currentSketch() != nullptr ? currentSketch() : frontSketch();
    if (sketch == nullptr) return nullptr;
    const CurrentSketchScope scope(sketch);
    if (objectPick().callbacks.accept != takes) beginObjectPick({.accept = takes}, nullptr);
    trackObjectPick(pointOf(at));
    return objectPick().target;
}

}  // namespace

void installValueDialogPicking() {
    setCalculatorObjectFinder([](QPointF at) { return targetAt(at, calculatorTakes); });
    setPlotObjectFinder([](QPointF at) { return targetAt(at, plotTakes); });
}

void removeValueDialogPicking() {
    setCalculatorObjectFinder({});
    setPlotObjectFinder({});
}

void endValueDialogPicking() {
    const ObjectPickState& pick = objectPick();
    if (pick.callbacks.accept == calculatorTakes || pick.callbacks.accept == plotTakes) endObjectPick();
}

}  // namespace trellion
