/*
 * Finds, in idle time, what a locus on the current selection would use: a driver, an object
 * depending on it and a path. Scheduling notes which selection the search belongs to and queues a
 * task that first sorts the selection into candidates and then tries one driver per call. The two
 * menu items share this single search and its state. A command that needs the answer runs the
 * pending task at once and uses the result only if the selection is still the same. The locus
 * command then builds the locus, records its undo and selects it.
 */
#include "commands/constructions/locus_check.h"

#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/commands_state.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_predicates.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sampler_data.h"
#include "compute/sampling/sampler_kind.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_walks.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "interact/interact_services.h"

namespace trellion {

namespace {

// Compared with the row of a menu entry to tell the custom transformation item from the locus
// item.
constexpr int kCustomTransformRow = 136;
constexpr int kCustomTransformHandler = 73;
constexpr int kPropertiesLocusPage = 4;

namespace locus_text {
constexpr std::uint16_t Locus = 44;
constexpr std::uint16_t CustomTransform = 204;
// Each with "…" at the next item, for a parameter driver.
constexpr std::uint16_t FamilyOfLoci = 291;
constexpr std::uint16_t FamilyOfCurves = 293;
constexpr std::uint16_t FamilyOfFunctions = 295;
}  // namespace locus_text

LocusCheckState& L() {
    return commandsState().locusCheck;
}

bool isParameterDriver(const GObj* driver) {
    return driver->kind == kind::Expression;
}

// Objects without a shape, and text, cannot be traced. A sampler can be, which gives a family, but
// not when its own traced object, parent 0, is a sampler as well: families stop at one level.
bool canBeTraced(const GObj* obj) {
    const std::int32_t shape = kindClass(obj->kind).shapeClass;
    if (shape == kShapeNone || shape == kShapeText) {
        return false;
    }
    if (isSampler(obj)) {
        const GObj* traced = listPointers<GObj>(obj->parents).size() > 0
                                 ? listPointer<GObj>(obj->parents, 0)
                                 : nullptr;
        return traced == nullptr || !isSampler(traced);
    }
    return true;
}

// In a pair, a point on a path brings that path along, so selecting the point and its dependent is
// enough. With any other number the path must be selected itself, and an expression does not count
// as a driver. For a point on a circle and a midpoint, both points become drivers and the circle
// the only path.
void collectCandidates(LocusCheckState& c) {
    const std::vector<GObj*> selection = selectedObjects();
    const bool pair = selection.size() == 2;
    for (GObj* obj : selection) {
        if (obj->kind == kind::Point) {
            c.drivers.push_back(obj);
            if (pair && obj->constraint == constraint::PointOnPath) {
                c.paths.push_back(listPointer<GObj>(obj->parents, 0));
            }
        } else if (obj->kind == kind::Expression) {
            if (pair) {
                c.drivers.push_back(obj);
            }
        } else if (!pair && pathMethodsOf(obj) != nullptr) {
            c.paths.push_back(obj);
        }
        if (canBeTraced(obj)) {
            c.traced.push_back(obj);
        }
    }
}

// Marks what the walk reaches with the stamp of this search and answers 0 for an object already
// marked, so one reached by two routes is marked once.
int stampDescendants(GObj* obj, void* data) {
    const std::int32_t stamp = *static_cast<const std::int32_t*>(data);
    if (obj->visitStamp == stamp) {
        return 0;
    }
    obj->visitStamp = stamp;
    return 1;
}

void setEntry(int entry, bool enabled, std::uint16_t text, int handler, std::int32_t argument) {
    // A negative entry means that this menu item has not joined the current check.
    if (entry < 0) {
        return;
    }
    EvaluatedState state{.text = text, .state = menu_state::Plain,
                         .handler = static_cast<std::uint16_t>(handler), .argument = argument};
    // A request to enable still needs the handler's consent for this argument.
    setCommandEntryState(entry, enabled && commandHandlerCanRun(handler, argument), state);
}

// The custom transformation item is left as it stands when customText is false, since it can be
// usable where no locus is.
void disableEntries(bool customText) {
    LocusCheckState& c = L();
    setEntry(c.locusEntry, false, locus_text::Locus, handler_slot::Locus, 0);
    if (customText) {
        setEntry(c.customEntry, false, locus_text::CustomTransform, kCustomTransformHandler, 0);
    }
}

// A family: the traced object is itself a sampler.
void showFamily(LocusCheckState& c) {
    const GObj* traced = c.tracedResult;
    const SamplerData& data = samplerData(traced);
    const bool parameter = isParameterDriver(c.driver);
    // This becomes the handler argument and so the mode of locusCommand: 2 opens the property
    // sheet before the locus is kept, 0 does not.
    const std::int32_t mode = parameter ? 2 : 0;
    const GObj* tracedDriver = listPointers<GObj>(traced->parents).size() > 2
                                   ? listPointer<GObj>(traced->parents, 2)
                                   : nullptr;
    const GObj* tracedPath = listPointers<GObj>(traced->parents).size() > 1
                                 ? listPointer<GObj>(traced->parents, 1)
                                 : nullptr;
    // The traced locus already runs on this same driver and path, so the item is disabled rather
    // than offered as a family.
    if (traced->constraint == constraint::GeomLocus && tracedDriver == c.driver &&
        tracedPath == c.path) {
        setEntry(c.locusEntry, false, locus_text::Locus, handler_slot::Locus, mode);
        return;
    }
    std::uint16_t text = locus_text::FamilyOfLoci;
    if (genusIsA(traced->genus, genus::FunctionPlot)) {
        text = locus_text::FamilyOfFunctions;
    } else if (isCurveSampler(traced) && data.settings.drawAsPoints == 0) {
        text = locus_text::FamilyOfCurves;
    }
    // The variant with the ellipsis is the next text item: a family of loci is 291 for a point
    // driver and 292 for a parameter.
    setEntry(c.locusEntry, true, static_cast<std::uint16_t>(text + (parameter ? 1 : 0)),
             handler_slot::Locus, mode);
}

// Driver k: the first traced candidate that depends on it, and for a point
// a path candidate that does not (its own path).
bool tryDriver(LocusCheckState& c, GObj* driver) {
    Sketch* sketch = currentSketch();
    // A fresh number for each driver makes the marks of earlier walks void without clearing them.
    // After a walk with stamp 7, the next uses 8, and objects still at 7 count as not reached.
    const std::int32_t stamp = ++sketch->visitStamp;
    walkDescendants(stampDescendants, const_cast<std::int32_t*>(&stamp), false, driver);
    GObj* traced = nullptr;
    for (GObj* candidate : c.traced) {
        // The driver is ruled out by name, so it cannot be taken as its own dependent.
        if (candidate != driver && candidate->visitStamp == stamp) {
            traced = candidate;
            break;
        }
    }
    if (traced == nullptr) {
        return false;
    }
    // Noted before the path is looked for, because the pair is enough for a custom transformation
    // even if the search for a locus then fails.
    if (!isParameterDriver(driver) && selectedObjects(3).size() == 2) {
        c.customPair = true;
    }
    GObj* path = nullptr;
    if (!isParameterDriver(driver)) {
        for (GObj* candidate : c.paths) {
            // A path carrying the current stamp depends on the driver and so cannot be the one it
            // moves along.
            if (candidate->visitStamp != stamp) {
                path = candidate;
                break;
            }
        }
        if (path == nullptr) {
            return false;
        }
    }
    // Stored only once everything is found, so a failed driver leaves no partial result. A
    // parameter driver leaves the path null.
    c.driver = driver;
    c.tracedResult = traced;
    c.path = path;
    c.valid = true;
    return true;
}

// Whether the check was made for this sketch's current selection.
bool checksSelectionOf(const LocusCheckState& c, const Sketch* sketch) {
    // Both counters have to match, because two sketches may happen to have the same selection
    // count.
    return c.selectionCounter == sketch->selectionCounter && c.activation == activationCounter();
}

}  // namespace

void scheduleLocusCheckTask(bool enabled, int entry) {
    LocusCheckState& c = L();
    Sketch* sketch = currentSketch();
    const CommandEntry* record = commandEntryAt(entry);
    const bool custom = record != nullptr && record->row == kCustomTransformRow;
    // The second item to ask about the same selection joins the running search by adding its
    // entry, instead of starting the search again.
    if (c.active != 0 && sketch != nullptr && checksSelectionOf(c, sketch)) {
        (custom ? c.customEntry : c.locusEntry) = entry;
        return;
    }
    // The old task leaves the list before its record is filled again for the new search.
    stopLocusCheck();
    if (!enabled || sketch == nullptr) {
        return;
    }
    c.valid = false;
    c.customPair = false;
    c.step = 0;
    // The other item stays at -1, which setEntry skips, until it asks for itself.
    c.locusEntry = custom ? -1 : entry;
    c.customEntry = custom ? entry : -1;
    c.selectionCounter = sketch->selectionCounter;
    c.activation = activationCounter();
    c.drivers.clear();
    c.traced.clear();
    c.paths.clear();
    c.driver = c.tracedResult = c.path = nullptr;
    addIdleTask(&c, locusCheckStep, kLocusCheckTaskGroup);
}

// Answers 1 while there is more to try and 0 when the search is over. Step 0 collects and step k
// tries driver k - 1: with two drivers that both fail, the call at step 3 finds index 2 past the
// end and disables the entries.
std::int32_t locusCheckStep(TaskRecord*, std::int32_t) {
    LocusCheckState& c = L();
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    if (!checksSelectionOf(c, sketch)) {
        c.valid = false;
        disableEntries(true);
        return 0;
    }
    if (c.step == 0) {
        collectCandidates(c);
        c.step = 1;
        // Without anything to trace no driver can succeed, so the search ends here.
        return c.traced.empty() ? (disableEntries(true), 0) : 1;
    }
    const std::size_t index = static_cast<std::size_t>(c.step - 1);
    if (index >= c.drivers.size()) {
        // A point and an object depending on it define a transformation
        // even where they make no locus; without such a pair the item
        // would do nothing, so it is disabled too.
        disableEntries(!c.customPair);
        return 0;
    }
    // Raised before the attempt, so that the next call moves on to the next driver.
    ++c.step;
    if (!tryDriver(c, c.drivers[index])) {
        return 1;
    }
    if (isSampler(c.tracedResult)) {
        showFamily(c);
    }
    return 0;
}

// Does not wait for idle time: a pending search is run now. It does not start a new one, so a
// result for an older selection gives false.
bool finishLocusCheck() {
    LocusCheckState& c = L();
    if (c.active != 0) {
        runTaskNow(&c);
    }
    // A check of another activation holds objects of a sketch that may be gone.
    const Sketch* sketch = currentSketch();
    return c.valid && sketch != nullptr && checksSelectionOf(c, sketch);
}

bool finishCustomTransformCheck() {
    LocusCheckState& c = L();
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return false;
    }
    // Unlike finishLocusCheck, this starts the search again when the finished one belongs to
    // another selection.
    if (c.active == 0 && !checksSelectionOf(c, sketch)) {
        scheduleLocusCheckTask(true, c.customEntry);
    }
    if (c.active != 0) {
        runTaskNow(&c);
    }
    // The valid flag is not asked for, since a transformation needs no path.
    return checksSelectionOf(c, sketch) && c.customPair;
}

void stopLocusCheck() {
    if (L().active != 0) {
        unlinkTask(&L());
    }
}

// Mode 1 works directly from a selected point on a path, while the other modes take the result of
// the check; mode 2 also shows the property sheet. The return value is 0 in all cases, so success
// shows only in the sketch.
std::int32_t locusCommand(std::int32_t mode) {
    if (currentSketch() == nullptr) {
        return 0;
    }
    LocusRequest request;
    // Undo is recorded at the end instead, so a cancelled sheet leaves no step behind.
    request.recordUndo = false;
    std::int16_t status = 0;
    request.status = &status;
    GObj* path = nullptr;
    if (mode == 1) {
        const std::vector<GObj*> selection = selectedObjects(1);
        if (selection.empty()) {
            return 0;
        }
        GObj* point = selection[0];
        // Looks through nested colourings to the point underneath. The coloured object remains the
        // one traced, while the inner point is the one that starts on the path.
        while (point->constraint == constraint::ColorizeUnivariate &&
               listPointers<GObj>(point->parents).size() > 0) {
            point = listPointer<GObj>(point->parents, 0);
        }
        if (point->constraint != constraint::PointOnPath) {
            alertError(kResultNoLocus, 0);
            return 0;
        }
        request.traced = selection[0];
        request.start = point;
        path = listPointer<GObj>(point->parents, 0);
    } else {
        if (!finishLocusCheck()) {
            alertError(kResultNoLocus, 0);
            return 0;
        }
        request.traced = L().tracedResult;
        request.start = L().driver;
        path = L().path;
    }
    GObj* locus = constructLocus(path, request);
    if (locus == nullptr) {
        alertError(kResultNoLocus, 0);
        return 0;
    }
    if (mode == 2) {
        // The sheet shows the locus alone; cancelled, it leaves the selection
        // the command was chosen on, in its order.
        std::vector<GObj*> chosen;
        for (GObj* s = currentSketch()->firstSelected; s != nullptr && s != kUnlinked;
             s = s->nextSelected) {
            chosen.push_back(s);
        }
        auto open = interactServices().openProperties;
        // Having no sheet installed counts as cancelling.
        if (open == nullptr || !open(locus, kPropertiesLocusPage)) {
            // Only a locus made by this call is destroyed; one that already existed stays in the
            // sketch.
            if (status == kCreatedNew) {
                destroyGObj(locus, true, true);
            }
            deselectAll();
            // The chain holds the latest first: select again from the earliest.
            for (auto s = chosen.rbegin(); s != chosen.rend(); ++s) {
                selectGObj(*s);
            }
            return 0;
        }
        rememberLocusDomain(locus);
    }
    // Without an undo record the command stops here and leaves the selection as it was.
    if (recordGObjCreationUndo(status, locus, true) == nullptr) {
        return 0;
    }
    deselectAll();
    selectGObj(locus);
    return 0;
}

}  // namespace trellion
