/*
 * Turns the sketch's selection into an iteration set-up and keeps a preview iteration in step with
 * it. beginIterateSetup has to succeed first, since picks and commands index preImages and maps
 * directly; markIterationCandidates fills the marks that isIterateCandidate reads. A dialog
 * command edits records or raises flags in setIterateDialogOption, and iterateDialogUpdate then
 * acts on them. A pick goes through assignIterateImage, which rebuilds the preview itself.
 * rebuildIteratePreview passes the distinct maps to makeIteration, and iterateControlStates
 * enables controls according to the outcome.
 */
#include "compute/iteration/iterate_setup.h"

#include <algorithm>

#include "compute/iteration/iterate_table.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Items of string group 17.
constexpr int kNoNewImagesText = 65;
constexpr int kNotEnoughMemoryText = 66;
constexpr int kIterationCountText = 67;
constexpr int kFixedDepthText = 68;
constexpr int kImagePointsText = 69;
constexpr int kImageValuesText = 70;

// More maps iterate at most this deep, and start at most this deep.
constexpr std::int32_t kSeveralMapsMaximum = 20;
// A cap and not a reset: when the second map arrives, a count of 2 stays 2 while 8 drops to 3.
constexpr std::int32_t kSeveralMapsStart = 3;

bool isPoint(const GObj* obj) {
    return genusIsA(obj->genus, genus::Point);
}

bool isValue(const GObj* obj) {
    return genusIsA(obj->genus, genus::UniMeasure);
}

// Skips the object itself, so a member of a list can be tested against that same list without
// counting as its own ancestor.
bool dependsOnAny(const GObj* obj, const std::vector<GObj*>& ancestors) {
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [obj](const GObj* ancestor) { return obj != ancestor && dependsOn(obj, ancestor); });
}

// Whether some object outside the list depends on the list.
bool anythingDependsOn(const std::vector<GObj*>& objects) {
    const Sketch* sketch = currentSketch();
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next)
        if (std::find(objects.begin(), objects.end(), obj) == objects.end() && dependsOnAny(obj, objects))
            return true;
    return false;
}

int promptKindOf(const std::vector<GObj*>& preImages) {
    const bool points = std::any_of(preImages.begin(), preImages.end(), isPoint);
    const bool values = std::any_of(preImages.begin(), preImages.end(), isValue);
    return points && values ? kIterateMixedPrompt : values ? kIterateValuesPrompt : kIteratePointsPrompt;
}

VqdErrTag missingImagesAlert(int promptKind) {
    return promptKind == kIterateMixedPrompt   ? kResultMissingImages
           : promptKind == kIterateValuesPrompt ? kResultMissingImageValues
                                                : kResultMissingImagePoints;
}

void selectOnly(GObj* obj) {
    deselectAll();
    if (obj != nullptr) selectGObj(obj);
}

void selectPreImage(IterateSetup& setup) {
    if (!setup.preImages.empty()) selectOnly(setup.preImages[static_cast<std::size_t>(setup.selectedRow)]);
}

std::int32_t mapCountOf(const IterateSetup& setup) {
    return static_cast<std::int32_t>(setup.maps.size());
}

std::int32_t preImageCountOf(const IterateSetup& setup) {
    return static_cast<std::int32_t>(setup.preImages.size());
}

// The image of pre-image `row` in a map: an unassigned one is the pre-image.
GObj* imageOf(const IterateSetup& setup, const std::vector<GObj*>& map, std::size_t row) {
    return map[row] != nullptr ? map[row] : setup.preImages[row];
}

// The first map column shown: map 1, or m - 3 with more than four maps.
std::int32_t firstShownMap(const IterateSetup& setup) {
    return mapCountOf(setup) > 4 ? mapCountOf(setup) - 4 : 0;
}

// One column to the right (older maps), wrapping to the newest.
std::int32_t olderShownMap(const IterateSetup& setup, std::int32_t map) {
    // With 5 maps the shown indexes are 1 to 4: 3 goes to 2, and 1 wraps to 4. Index 0, reachable
    // by a click in the overflow column, goes to 4 as well.
    return map - 1 < firstShownMap(setup) ? mapCountOf(setup) - 1 : map - 1;
}

std::int32_t newerShownMap(const IterateSetup& setup, std::int32_t map) {
    return map + 1 >= mapCountOf(setup) ? firstShownMap(setup) : map + 1;
}

// Forward runs down the rows and on to the top of the next older map; backward runs up and on to
// the bottom of the next newer one. With 2 pre-images and 2 maps, forward from row 1 of map 1
// lands on row 0 of map 0. A single map wraps onto itself.
void moveToCell(IterateSetup& setup, bool forward) {
    const std::int32_t n = preImageCountOf(setup);
    if (forward) {
        if (++setup.selectedRow < n) return;
        setup.selectedRow = 0;
        setup.selectedMap = olderShownMap(setup, setup.selectedMap);
        return;
    }
    if (--setup.selectedRow >= 0) return;
    setup.selectedRow = n - 1;
    setup.selectedMap = newerShownMap(setup, setup.selectedMap);
}

std::int32_t pointLimit() {
    return globalPreferences().maxIterationSamples;
}

// Appends an empty map and selects its first row. Only the step from one map to two adjusts the
// options, so what the user sets afterwards survives a third map.
void addMap(IterateSetup& setup) {
    // Unassigned images of the older maps are fixed as their pre-images here, so just the new map
    // starts out with null cells.
    for (std::vector<GObj*>& map : setup.maps)
        for (std::size_t row = 0; row < map.size(); ++row) map[row] = imageOf(setup, map, row);
    setup.maps.emplace_back(setup.preImages.size(), nullptr);
    setup.selectedMap = mapCountOf(setup) - 1;
    setup.selectedRow = 0;
    if (mapCountOf(setup) != 2) return;
    IterateOptionRecord& images = setup.records[iterate_record::ImagesToCreate];
    if (images.enabled()) images.value = 1;
    IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
    iterations.maximum = kSeveralMapsMaximum;
    iterations.value = std::min(iterations.value, kSeveralMapsStart);
}

void removeSelectedMap(IterateSetup& setup) {
    setup.maps.erase(setup.maps.begin() + setup.selectedMap);
    // Erasing shifts the later maps down by one. Removing index 2 of 3 selects 1; removing index 0
    // keeps 0, now the former index 1.
    setup.selectedMap = std::min(setup.selectedMap, mapCountOf(setup) - 1);
    // Back at one map, the settings made by addMap are lifted: all images are created again and
    // the maximum returns to the preference. The count itself stays, so a 3 is not raised to its
    // earlier value.
    if (mapCountOf(setup) == 1) {
        setup.records[iterate_record::ImagesToCreate].value = 0;
        IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
        iterations.maximum = pointLimit();
    }
    setIterateMessage(setup, 0);
}

}  // namespace

// The sketch links the latest selected object at the head of its list, so the walk is reversed
// before it is returned. Without a sketch the answer is empty.
std::vector<GObj*> selectedOldestFirst() {
    std::vector<GObj*> out;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) return out;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected)
        out.push_back(obj);
    std::reverse(out.begin(), out.end());
    return out;
}

// Maps are compared as whole lists after nulls are resolved, with the pre-images as the first
// entry to compare against. With pre-images A, B and maps (C, null) and (A, null), the first
// becomes C, B and the second equals the pre-images, so the answer is A, B, C, B with a count of
// 1.
std::vector<GObj*> iterateMapPairs(const IterateSetup& setup, std::int32_t* mapCount) {
    std::vector<std::vector<GObj*>> distinct{setup.preImages};
    for (const std::vector<GObj*>& map : setup.maps) {
        std::vector<GObj*> images;
        for (std::size_t row = 0; row < map.size(); ++row) images.push_back(imageOf(setup, map, row));
        if (std::find(distinct.begin(), distinct.end(), images) == distinct.end()) distinct.push_back(images);
    }
    std::vector<GObj*> pairs;
    for (const std::vector<GObj*>& row : distinct) pairs.insert(pairs.end(), row.begin(), row.end());
    *mapCount = static_cast<std::int32_t>(distinct.size()) - 1;
    return pairs;
}

bool isIteratePreImage(const GObj* obj) {
    if (obj->constraint != constraint::Free && obj->constraint != constraint::PointOnPath) return false;
    return isPoint(obj) || genusIsA(obj->genus, genus::ScalarParameter) ||
           genusIsA(obj->genus, genus::AngleParameter) || genusIsA(obj->genus, genus::DistanceParameter);
}

void setIterateMessage(IterateSetup& setup, int id) {
    setup.status = id == 0 ? std::u16string() : std::u16string(groupStringView(17, id));
    setup.statusChanged = true;
}

// Prunes the selection, deselecting what it drops, and fills in the maps and pre-images only once
// the remaining objects have passed. On a false answer preImages and maps are untouched, but the
// selection may have shrunk and depthParameter may already be set.
bool beginIterateSetup(IterateSetup& setup, bool withDepthParameter) {
    std::vector<GObj*> selected = selectedOldestFirst();
    // The depth parameter is the object selected first, the one the menu
    // row's test found to be a value; the rest are the pre-images.
    if (withDepthParameter && !selected.empty()) {
        setup.depthParameter = selected.front();
        deselectGObj(setup.depthParameter);
        selected.erase(selected.begin());
    }
    // Once anything unsuitable was selected, points on paths stop counting as pre-images too. A
    // segment selected with a point on it and a free point leaves just the free point.
    bool trimmed = false;
    for (GObj* obj : selected) {
        if (isIteratePreImage(obj)) continue;
        deselectGObj(obj);
        trimmed = true;
    }
    std::vector<GObj*> preImages;
    for (GObj* obj : selected)
        if (isIteratePreImage(obj) && !(trimmed && obj->constraint == constraint::PointOnPath)) preImages.push_back(obj);
    bool dropped = false;
    // The list shrinks while it is tested, so an object already removed no longer counts as an
    // ancestor for those after it.
    for (auto it = preImages.begin(); it != preImages.end();) {
        if (dependsOnAny(*it, preImages)) {
            deselectGObj(*it);
            it = preImages.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    // Points on paths that were left out because of the trim are still selected here, and the
    // selection has to match the list.
    for (GObj* obj : selected)
        if (trimmed && obj->constraint == constraint::PointOnPath && isSelectedGObj(*obj)) deselectGObj(obj);
    if (preImages.empty()) return false;
    const int promptKind = promptKindOf(preImages);
    if (!anythingDependsOn(preImages)) {
        alertError(missingImagesAlert(promptKind), 0);
        return false;
    }
    setup.preImages = preImages;
    // A map must keep one entry per pre-image, since the same row number indexes both.
    setup.maps.assign(1, std::vector<GObj*>(preImages.size(), nullptr));
    setup.promptKind = promptKind;
    setup.selectedRow = 0;
    setup.selectedMap = 0;
    setup.table = IterateTableLayout{};
    setup.seed = static_cast<std::int32_t>(randomSeed());
    selectPreImage(setup);
    // The set-up goes ahead all the same, with the dependent pre-images already removed.
    if (dropped) alertError(kResultConflictingPreImages, 0);
    return true;
}

// Destroys whatever preview holds, so a caller that keeps the iteration has to clear that pointer
// first. The reset then drops the pointers to sketch objects.
void endIterateSetup(IterateSetup& setup) {
    destroyIteration(setup.preview);
    setup = IterateSetup{};
}

// Walks down the children with a work list. An object is marked before it is queued, so a shared
// descendant is queued once and the walk ends. The pre-images are marked too, but the answer tells
// only of objects reached from them.
IterationCandidates markIterationCandidates(const IterateSetup& setup) {
    IterationCandidates found;
    clearMark(kIterateCandidateMarkSet);
    std::vector<GObj*> pending;
    for (GObj* preImage : setup.preImages) {
        if (!hasMarkBit(kIterateCandidateMarkSet, preImage)) {
            setMark(kIterateCandidateMarkSet, preImage, false);
            pending.push_back(preImage);
        }
    }
    while (!pending.empty()) {
        GObj* parent = pending.back();
        pending.pop_back();
        for (GObj* child : listPointers<GObj>(parent->children)) {
            if (hasMarkBit(kIterateCandidateMarkSet, child)) continue;
            const Constraint* record = constraintRecord(child->constraint);
            if (record == nullptr) continue;
            int position = 0;
            bool reached = false;
            // One parent can fill several places of a child, each with its own drag rule; a single
            // place that asks the child to move is enough.
            for (const GObj* at : listPointers<const GObj>(child->parents)) {
                reached = reached || (at == parent && dragRule(*record, 0, position) != kDragNeverAsked);
                ++position;
            }
            // The child stays unmarked, so another parent taken up later can still reach it.
            if (!reached) continue;
            setMark(kIterateCandidateMarkSet, child, false);
            pending.push_back(child);
            // A value counts even when hidden; a point has to be shown and defined.
            found.value |= isValue(child);
            found.point |= isPoint(child) && child->hidden == kShown && child->defined != 0;
        }
    }
    return found;
}

bool isIterateCandidate(const IterateSetup& setup, const GObj* obj) {
    if (obj == nullptr || setup.preImages.empty() || obj->kind == kind::Map || obj->kind == kind::IterateImage)
        return false;
    // A rebuild destroys the preview, so an image taken from it, or from something that depends on
    // it, could not outlast the next change.
    if (setup.preview != nullptr && (obj == setup.preview || dependsOn(obj, setup.preview))) return false;
    const GObj* preImage = setup.preImages[static_cast<std::size_t>(setup.selectedRow)];
    if (isPoint(preImage) ? !isPoint(obj) : !isValue(obj)) return false;
    return hasMarkBit(kIterateCandidateMarkSet, obj);
}

void iterateHoverPrompt(IterateSetup& setup, const GObj* obj) {
    if (obj == nullptr) {
        setIterateMessage(setup, 0);
        return;
    }
    const GObj* preImage = setup.preImages[static_cast<std::size_t>(setup.selectedRow)];
    if (isPoint(obj) && isPoint(preImage)) {
        setIterateMessage(setup, kImagePointsText);
    } else if (isValue(obj) && isValue(preImage)) {
        setIterateMessage(setup, kImageValuesText);
    } else {
        setIterateMessage(setup, setup.promptKind);
    }
}

// Replaces the preview from scratch. Where it stops before an iteration is made, preview stays
// null, and iterateControlStates then disables OK and the display mode.
void rebuildIteratePreview(IterateSetup& setup, bool final) {
    destroyIteration(setup.preview);
    setup.preview = nullptr;
    setup.contents = IterationContents{};
    std::int32_t mapCount = 0;
    std::vector<GObj*> pairs = iterateMapPairs(setup, &mapCount);
    if (mapCount == 0) {
        setIterateMessage(setup, kNoNewImagesText);
        return;
    }
    const auto& records = setup.records;
    IterationOptions options;
    options.finalOnly = records[iterate_record::DisplayMode].value == 1;
    options.pointsWithoutImages = records[iterate_record::ImagesToCreate].value == 1;
    options.valuesTable = records[iterate_record::Tabulate].value == 1;
    options.randomize = records[iterate_record::PointsOnObjects].value != 0;
    options.preview = !final;
    // Only the kept iteration can be undone; previews come and go unrecorded.
    options.recordUndo = final;
    const std::int32_t asked = records[iterate_record::Iterations].value;
    // Restarting from the stored seed gives each rebuild the same random sequence, so changing
    // another option does not reshuffle the points. A new seed comes only from beginIterateSetup
    // and the RandomLocations option.
    setRandomSeed(static_cast<std::uint32_t>(setup.seed));
    setup.preview = makeIteration(mapCount, preImageCountOf(setup), pairs.data(), setup.depthParameter, asked,
                                  options, &setup.contents);
    if (setup.preview == nullptr) return;
    recomputeDependents(setup.preview);
    std::int32_t depth = mapRecord(setup.preview).depth;
    // If 12 iterations were asked for and 9 were reached, the record falls to 9, so More
    // Iterations tries 10 next. With a depth parameter the record does not set the depth, and a
    // difference means nothing.
    if (setup.depthParameter == nullptr && depth < asked) {
        setup.records[iterate_record::Iterations].value = depth;
        setIterateMessage(setup, kNotEnoughMemoryText);
        return;
    }
    char16_t text[256];
    const CaretArg number{0, depth, 0};
    expandCaretMarkers(text, &number, groupStringView(17, kIterationCountText).data(), 1, std::size(text));
    setup.status = text;
    setup.statusChanged = true;
}

// The preview is rebuilt with the new image and the selection moves on, so successive picks fill a
// map from top to bottom. Nothing is checked here; the caller has to ask isIterateCandidate
// beforehand.
void assignIterateImage(IterateSetup& setup, GObj* obj) {
    // Within one map an object is the image of at most one picked row: giving B to row 2 while row
    // 0 holds it empties row 0. Other maps may still use B.
    std::vector<GObj*>& map = setup.maps[static_cast<std::size_t>(setup.selectedMap)];
    for (GObj*& image : map)
        if (image == obj) image = nullptr;
    map[static_cast<std::size_t>(setup.selectedRow)] = obj;
    invalidateIterateTable(setup);
    rebuildIteratePreview(setup, false);
    moveToCell(setup, true);
    setup.changed = true;
    selectPreImage(setup);
    iterateControlStates(setup);
}

// Adding or removing a map and rebuilding the preview are left to iterateDialogUpdate, which has
// to follow. An unknown option returns at once with nothing touched.
bool setIterateDialogOption(IterateSetup& setup, int option) {
    auto& records = setup.records;
    IterateOptionRecord& iterations = records[iterate_record::Iterations];
    bool done = true;
    switch (option) {
        case iterate_option::AddMap:
            // The pending flag and the answer both take the record's enabled state, so a disabled
            // control leaves nothing to carry out.
            done = setup.addMapPending = records[iterate_record::AddMap].enabled();
            break;
        case iterate_option::RemoveMap:
            done = setup.removeMapPending = records[iterate_record::RemoveMap].enabled();
            break;
        case iterate_option::AllObjectImages:
        case iterate_option::NonPointImagesOnly:
            done = records[iterate_record::ImagesToCreate].enabled();
            if (done) records[iterate_record::ImagesToCreate].value = option == iterate_option::NonPointImagesOnly;
            break;
        case iterate_option::Tabulate:
            done = records[iterate_record::Tabulate].enabled();
            if (done) records[iterate_record::Tabulate].value ^= 1;
            break;
        case iterate_option::SameRelativeLocation:
            records[iterate_record::PointsOnObjects].value = 0;
            break;
        case iterate_option::RandomLocations:
            // Drawn again on each choice, so asking for random locations a second time starts
            // another sequence.
            setup.seed = static_cast<std::int32_t>(randomSeed());
            records[iterate_record::PointsOnObjects].value = 1;
            break;
        case iterate_option::MoreIterations:
        case iterate_option::FewerIterations: {
            // Counts as carried out, with the message as its result. Skipping the preview keeps
            // rebuildIteratePreview from replacing that message with the iteration count.
            if (setup.depthParameter != nullptr) {
                setIterateMessage(setup, kFixedDepthText);
                setup.skipPreview = true;
                break;
            }
            const std::int32_t step = option == iterate_option::MoreIterations ? 1 : -1;
            const std::int32_t value = iterations.value + step;
            done = value >= iterations.minimum && value <= iterations.maximum;
            if (done) iterations.value = value;
            break;
        }
        case iterate_option::FullOrbit:
        case iterate_option::FinalIterationOnly:
            records[iterate_record::DisplayMode].value = option == iterate_option::FinalIterationOnly;
            break;
        case iterate_option::Up:
        case iterate_option::Down: {
            const std::int32_t n = preImageCountOf(setup);
            // Adding n - 1 steps up without going negative: with 3 rows, Up from row 0 gives (0 +
            // 2) % 3 = 2. beginIterateSetup ensures that n is not 0.
            setup.selectedRow = (setup.selectedRow + (option == iterate_option::Up ? n - 1 : 1)) % n;
            setup.skipPreview = true;
            break;
        }
        case iterate_option::Left:
            // Newer maps stand further left in the table, so Left goes to a higher index.
            setup.selectedMap = newerShownMap(setup, setup.selectedMap);
            setup.skipPreview = true;
            break;
        case iterate_option::Right:
            setup.selectedMap = olderShownMap(setup, setup.selectedMap);
            setup.skipPreview = true;
            break;
        case iterate_option::NextCell:
        case iterate_option::PreviousCell:
            moveToCell(setup, option == iterate_option::NextCell);
            setup.skipPreview = true;
            break;
        case iterate_option::Clear: {
            GObj*& image = setup.maps[static_cast<std::size_t>(setup.selectedMap)]
                                     [static_cast<std::size_t>(setup.selectedRow)];
            // A null cell and one holding its own pre-image mean the same to the iteration, so
            // clearing either is reported as not done and the preview is kept.
            done = image != nullptr && image != setup.preImages[static_cast<std::size_t>(setup.selectedRow)];
            image = nullptr;
            invalidateIterateTable(setup);
            break;
        }
        default:
            return false;
    }
    if (!done) setup.skipPreview = true;
    setup.changed = true;
    setup.statusChanged = true;
    selectPreImage(setup);
    return done;
}

// Reads preview and contents, so it has to run after the preview is rebuilt. Only the enabled bit
// of a record changes.
void iterateControlStates(IterateSetup& setup) {
    auto enable = [&setup](int record, bool on) {
        std::int32_t& flags = setup.records[static_cast<std::size_t>(record)].flags;
        flags = on ? flags | kIterateRecordEnabled : flags & ~kIterateRecordEnabled;
    };
    const bool preview = setup.preview != nullptr;
    enable(iterate_record::Ok, preview);
    enable(iterate_record::DisplayMode, preview);
    enable(iterate_record::RemoveMap, mapCountOf(setup) >= 2);
    enable(iterate_record::PointsOnObjects, setup.contents.pointsOnPaths);
    enable(iterate_record::ImagesToCreate, setup.contents.pointImages && setup.contents.otherImages);
    enable(iterate_record::Tabulate, setup.contents.tabulatableValues);
    enable(iterate_record::Iterations, setup.depthParameter == nullptr);
}

// The order matters: the preview is built from the maps, and the control states are read from the
// preview. The skip flag lasts for one update.
int iterateDialogUpdate(IterateSetup& setup) {
    const bool structure = setup.addMapPending || setup.removeMapPending;
    if (setup.addMapPending) addMap(setup);
    if (setup.removeMapPending && mapCountOf(setup) >= 2) removeSelectedMap(setup);
    setup.addMapPending = setup.removeMapPending = false;
    if (structure) {
        // The cell list still has its old size here. Invalidating the table keeps
        // hitTestIterateTable from using the new column count until layoutIterateTable has resized
        // the list.
        setup.table.visibleColumns = iterateVisibleColumns(mapCountOf(setup));
        invalidateIterateTable(setup);
    }
    if (!setup.skipPreview) rebuildIteratePreview(setup, false);
    setup.skipPreview = false;
    iterateControlStates(setup);
    return 1;
}

}  // namespace trellion
