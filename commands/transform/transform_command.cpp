/*
 * Runs the transform commands and keeps their live preview in step with the options.
 * transformCommand drops unsuitable objects from the selection, then either reflects at once or
 * opens a dialog through runTransformDialog. While the dialog runs, edits and clicked marks lead
 * to transformPreview, which undoes the previous images and makes new ones quietly. All of this
 * shares one static preview state and the sketch's own options, which hold display units only
 * between the two conversions in runTransformDialog.
 */
#include "commands/transform/transform_command.h"

#include "commands/transform/transform_build.h"
#include "commands/undo/undo_list.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/marks/mark_finders.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

using namespace transform_record;

// Not owned: nothing here deletes it, so the installed object must stay alive until it is
// replaced.
TransformDialogs* installedDialogs = nullptr;

// Help topics of string group 21 for Translate, Rotate and Dilate.
constexpr int kFirstTransformHelp = 2;
// Objects of this mark bit are never picked as marks.
constexpr std::uint32_t kUnpickableMark = 0x20;

// Status hints of string group 16.
namespace hint {
constexpr int VectorPoint = 53;
constexpr int TranslateAngle = 54;
constexpr int TranslateDistance = 55;
constexpr int RotateCentre = 56;
constexpr int RotateAngle = 57;
constexpr int DilateCentre = 58;
constexpr int DilateSegment = 59;
constexpr int DilateFactor = 60;
}  // namespace hint

// A separate copy, so callers can select and deselect while they walk it.
std::vector<GObj*> selectionOldestFirst() {
    std::vector<GObj*> objects;
    ListRef list = 0;
    int count = 0;
    if (selectionToList(0, &count, true, nullptr, &list) != 0) {
        for (GObj* obj : listPointers<GObj>(list)) objects.push_back(obj);
        freeList(&list);
    }
    return objects;
}

bool isA(const GObj* obj, GenusId genus) {
    return genusIsA(obj->genus, genus);
}

bool onlySelected(const GObj* obj) {
    return currentSketch()->firstSelected == obj && obj->nextSelected == nullptr;
}

// Takes the preview images away: undo back to the generation they were made
// at (stopping when nothing is left to undo), drop what that left to redo,
// and select the remembered objects again.
void removePreview(TransformPreviewState& state) {
    state.imagesExist = false;
    Sketch* sketch = currentSketch();
    while (sketch->changeCount != state.generation) {
        if (replayUndoRecord(1) != 0) break;
    }
    discardRedoRecords(sketch);
    // Clearing the selection first and then walking the remembered list brings the objects back in
    // their original order.
    deselectAll();
    for (GObj* obj : state.objects) {
        if (!isSelectedGObj(*obj)) selectGObj(obj);
    }
}

}  // namespace

void setTransformDialogs(TransformDialogs* dialogs) {
    installedDialogs = dialogs;
}

TransformDialogs* transformDialogs() {
    return installedDialogs;
}

// There is one state for the whole program, so two transform dialogs cannot run side by side.
TransformPreviewState& transformPreviewState() {
    static TransformPreviewState state;
    return state;
}

std::int32_t transformCommand(std::int32_t type) {
    if (currentSketch() == nullptr) return 0;
    for (GObj* obj : selectionOldestFirst()) {
        if (isA(obj, genus::Text) || isA(obj, genus::OrnamentalMarker)) deselectGObj(obj);
    }
    if (type >= 0 && type <= 2) {
        runTransformDialog(type, type);
        return 0;
    }
    if (type != 3) return 0;
    // Must come before gathering, which reads the mirror from its slot and would otherwise find it
    // empty.
    if (findOrMarkMirror() == nullptr) {
        alertError(106, 0);
        return 0;
    }
    TransformBuild build;
    build.type = constraint::Reflect;
    if (gatherTransformParents(build, currentSketch()->transformOptions, false)) createTransformImages(build);
    return 0;
}

void runTransformDialog(int type, int transformation) {
    Sketch* sketch = currentSketch();
    TransformDialogs* dialogs = installedDialogs;
    if (sketch == nullptr || dialogs == nullptr) return;
    TransformOptions& options = sketch->transformOptions;
    TransformPreviewState& state = transformPreviewState();
    // Remembers the selection before any image exists; removePreview goes back to exactly these
    // objects.
    state = TransformPreviewState{selectionOldestFirst(), false, 0, 22};
    options[Transformation].integer = transformation;
    // Leaves before the conversion below, so the options are still in stored units. A translation
    // needs no centre.
    if (transformation != 0 && findOrMakeCentrePoint(transformation) == nullptr) return;
    convertTransformUnits(options, true, transformation);
    options[Preview].integer = 1;
    transformPreview(options);
    const int answer = dialogs->runTransform(type, options, kFirstTransformHelp + type);
    // Turning the preview off and applying once more removes its images whatever the answer was.
    // The final images are then made from the original selection.
    options[Preview].integer = 0;
    transformPreview(options);
    if (answer == 1) {
        TransformBuild build;
        build.type = chooseTransformConstraint(options);
        if (gatherTransformParents(build, options, false)) createTransformImages(build);
    }
    // Has to wait until the final build is gathered, because gathering reads display units. It
    // runs after a cancel too.
    convertTransformUnits(options, false, transformation);
    // Drops the remembered object pointers, which have no use once the dialog is over.
    state = TransformPreviewState{};
}

// Old images go first, so the new ones are made from the remembered selection and not from earlier
// images. When Preview is not 1, or gathering refuses, the call ends with no preview on the page.
int transformPreview(TransformOptions& options) {
    TransformPreviewState& state = transformPreviewState();
    if (state.imagesExist) removePreview(state);
    TransformBuild build;
    build.type = chooseTransformConstraint(options);
    if (options[Preview].integer == 1 && gatherTransformParents(build, options, true)) {
        // Taken before the images are made, since removePreview undoes until the change count is
        // back at this value. Taken afterwards, it would leave nothing to undo.
        state.generation = currentSketch()->changeCount;
        state.imagesExist = createTransformImages(build);
    }
    return 0;
}

// Takes an object only if marking it would change something: one already in its slot gives 0.
// Preview images are refused because the next refresh removes them.
int transformPickAccept(const TransformOptions& options, GObj* obj) {
    if (obj == nullptr || obj->preview != 0 || (obj->markBits & kUnpickableMark) != 0) return 0;
    auto notMarkedIn = [obj](int slot) { return markSlotObject(slot) != obj; };
    switch (options[Transformation].integer) {
        case 0:
            if (isA(obj, genus::Point)) return notMarkedIn(3) ? hint::VectorPoint : 0;
            if (isA(obj, genus::DistanceMeasure)) {
                // Outside polar mode a distance is accepted even if already marked, since clicks
                // alternate between two slots. In polar mode the one in the first slot is refused.
                return options[TranslateBy].integer != kTranslatePolar || notMarkedIn(kMarkFirstDistance)
                           ? hint::TranslateDistance
                           : 0;
            }
            if (isA(obj, genus::AngleMeasure)) return notMarkedIn(kMarkAngleMeasure) ? hint::TranslateAngle : 0;
            if (isA(obj, genus::AngleMarker)) return notMarkedIn(kMarkAngleMarker) ? hint::TranslateAngle : 0;
            return 0;
        case 1:
            // A point that is the whole selection is refused as centre, as it would be the only
            // object to turn.
            if (isA(obj, genus::Point)) return notMarkedIn(kMarkCentre) && !onlySelected(obj) ? hint::RotateCentre : 0;
            if (isA(obj, genus::AngleMeasure)) return notMarkedIn(kMarkAngleMeasure) ? hint::RotateAngle : 0;
            if (isA(obj, genus::AngleMarker)) return notMarkedIn(kMarkAngleMarker) ? hint::RotateAngle : 0;
            return 0;
        default:
            if (isA(obj, genus::Point)) return notMarkedIn(kMarkCentre) && !onlySelected(obj) ? hint::DilateCentre : 0;
            if (isA(obj, genus::ScalarMeasure)) return notMarkedIn(kMarkRatioMeasure) ? hint::DilateFactor : 0;
            if (isA(obj, genus::Straight)) return notMarkedIn(16) ? hint::DilateSegment : 0;
            return 0;
    }
}

// Stores the clicked object in the slot its kind calls for, switches the options to use that mark,
// and refreshes the preview. It tests kinds but not suitability, so transformPickAccept should be
// asked first.
int markTransformObject(TransformOptions& options, GObj* obj) {
    Sketch* sketch = currentSketch();
    auto& slots = sketch->markSlots;
    switch (options[Transformation].integer) {
        case 0:
            if (isA(obj, genus::Point)) {
                GObj* latest = slots[3].object;
                // Slot 3 holds the newest point. Clicking A and then B moves A to the vector's
                // tail and puts B at its head; clicking B again leaves the tail alone.
                if (latest != nullptr && isA(latest, genus::Point) && latest != obj) {
                    setMark(kMarkVectorEnd, latest, false);
                }
                setMark(3, obj, false);
                markGroupState(kMarkVectorEnd);
                refreshMarkIndicator(kMarkVectorEnd, nullptr);
                // After a first click there may be no tail yet, and the translation mode then
                // stays as it was.
                if (markSlotObject(kMarkVectorEnd) != nullptr) options[TranslateBy].integer = kTranslateMarkedVector;
            } else if (isA(obj, genus::DistanceMeasure)) {
                // Clicked distances fill the two slots in turn; a third starts again.
                TransformPreviewState& state = transformPreviewState();
                setMark(state.nextDistance, obj, true);
                state.nextDistance = state.nextDistance == kMarkFirstDistance ? kMarkSecondDistance : kMarkFirstDistance;
            } else if (isA(obj, genus::AngleMeasure) || isA(obj, genus::AngleMarker)) {
                setMark(isA(obj, genus::AngleMeasure) ? kMarkAngleMeasure : kMarkAngleMarker, obj, true);
                options[TranslateBy].integer = kTranslatePolar;
            }
            break;
        case 1:
            if (isA(obj, genus::Point)) {
                setMark(kMarkCentre, obj, true);
            } else if (isA(obj, genus::AngleMeasure) || isA(obj, genus::AngleMarker)) {
                setMark(isA(obj, genus::AngleMeasure) ? kMarkAngleMeasure : kMarkAngleMarker, obj, true);
                // Without this flag chooseTransformConstraint would keep to the fixed angle and
                // ignore the new mark.
                options[RotationMarked].integer = 1;
            }
            break;
        default:
            if (isA(obj, genus::Point)) {
                setMark(kMarkCentre, obj, true);
            } else if (isA(obj, genus::ScalarMeasure)) {
                setMark(kMarkRatioMeasure, obj, true);
                options[RatioMarked].integer = 1;
            } else if (isA(obj, genus::Straight)) {
                // Read before slot 16 is overwritten, so that the segment clicked earlier moves to
                // the other end of the ratio. Clicking the same segment twice moves nothing.
                GObj* earlier = slots[16].object;
                if (earlier != nullptr && earlier != obj) setMark(kMarkSegmentRatioEnd, earlier, false);
                setMark(16, obj, false);
                markGroupState(kMarkSegmentRatioEnd);
                clearMarkGroup(kMarkSegmentRatioEnd);
                refreshMarkIndicator(kMarkSegmentRatioEnd, nullptr);
                // One segment makes no ratio, so the option is switched on only when the other
                // slot is filled as well.
                if (markSlotObject(kMarkSegmentRatioEnd) != nullptr) options[RatioMarked].integer = 1;
            }
            break;
    }
    transformPreview(options);
    return 1;
}

}  // namespace trellion
