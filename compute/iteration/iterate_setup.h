// The Iterate command's set-up while its dialog is open: the pre-images, the
// maps of images the user assigned, the dialog's option records, the status
// text and the preview iteration. The dialog carries out its commands with
// setIterateDialogOption and hands every change to iterateDialogUpdate.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/iteration/iteration.h"
#include "core/result_codes.h"

namespace trellion {

struct GObj;

// The dialog's records, by number.
namespace iterate_record {
inline constexpr int Ok = 1;
inline constexpr int DisplayMode = 2;      // 1 final iteration only
inline constexpr int ImagesToCreate = 3;   // 1 non-point images only
inline constexpr int Tabulate = 4;         // 1 on
inline constexpr int PointsOnObjects = 5;  // 0 same relative location, else random
inline constexpr int AddMap = 6;
inline constexpr int RemoveMap = 7;
inline constexpr int Iterations = 8;
inline constexpr int Message = 9;
}  // namespace iterate_record

inline constexpr std::int32_t kIterateRecordEnabled = 0x1;

struct IterateOptionRecord {
    std::int32_t flags = kIterateRecordEnabled;
    std::int32_t value = 0;
    std::int32_t maximum = 0;
    std::int32_t minimum = 0;
    bool enabled() const { return (flags & kIterateRecordEnabled) != 0; }
};

// The options the dialog can carry out (setIterateDialogOption).
namespace iterate_option {
inline constexpr int AddMap = 0;
inline constexpr int RemoveMap = 1;
inline constexpr int AllObjectImages = 2;
inline constexpr int NonPointImagesOnly = 3;
inline constexpr int Tabulate = 4;
inline constexpr int SameRelativeLocation = 5;
inline constexpr int RandomLocations = 6;
inline constexpr int MoreIterations = 7;
inline constexpr int FewerIterations = 8;
inline constexpr int FullOrbit = 9;
inline constexpr int FinalIterationOnly = 10;
inline constexpr int Up = 11;
inline constexpr int Down = 12;
inline constexpr int Left = 13;
inline constexpr int Right = 14;
inline constexpr int NextCell = 15;
inline constexpr int PreviousCell = 16;
inline constexpr int Clear = 17;
}  // namespace iterate_option

// Prompt kinds, items of string group 17.
inline constexpr int kIteratePointsPrompt = 62;
inline constexpr int kIterateValuesPrompt = 63;
inline constexpr int kIterateMixedPrompt = 64;

// One measured cell of the table: 0 fits, 1 fits at the small size, 2 clamped.
struct IterateCell {
    bool valid = false;
    std::int32_t width = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t truncated = 0;
};

struct IterateTableLayout {
    bool valid = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t font = 1;
    std::int32_t size = 13;
    std::int32_t smallSize = 10;
    std::int32_t visibleColumns = 3;
    // Row by row: the header row, then one row per pre-image.
    std::vector<IterateCell> cells;
};

struct IterateSetup {
    std::vector<GObj*> preImages;
    // m lists of n images; null stands for the pre-image itself.
    std::vector<std::vector<GObj*>> maps;
    int promptKind = kIteratePointsPrompt;
    GObj* depthParameter = nullptr;
    std::int32_t selectedRow = 0;
    std::int32_t selectedMap = 0;  // index into maps
    bool changed = false;
    bool skipPreview = false;
    // Asked by the dialog's Add or Remove command, carried out by the update.
    bool addMapPending = false;
    bool removeMapPending = false;
    std::u16string status;
    bool statusChanged = false;
    GObj* preview = nullptr;
    IterationContents contents;
    std::int32_t seed = 0;
    std::array<IterateOptionRecord, 10> records{};
    IterateTableLayout table;
};

// The current sketch's selection, the first selected first.
std::vector<GObj*> selectedOldestFirst();

// Whether the object may be a pre-image: a free point or parameter, or a
// point on a path.
bool isIteratePreImage(const GObj* obj);

// Takes the pre-images from the selection (the first selected object is the
// depth parameter when asked); false with the alert shown when the command
// cannot go on.
bool beginIterateSetup(IterateSetup& setup, bool withDepthParameter);
// Destroys the preview (unless it was kept) and forgets the set-up.
void endIterateSetup(IterateSetup& setup);

// The pre-images followed by the images of each map that gives new images
// (an unassigned image standing for its pre-image); a map equal to the
// pre-images or to an earlier map is left out. *mapCount: the maps kept.
std::vector<GObj*> iterateMapPairs(const IterateSetup& setup, std::int32_t* mapCount);
// The preview made again from the maps; with `final` it is the kept result.
void rebuildIteratePreview(IterateSetup& setup, bool final);
// The object becomes the image of the selected pre-image in the selected map.
void assignIterateImage(IterateSetup& setup, GObj* obj);
// What the pre-images reach: whether a value and whether a shown, defined
// point is among it.
struct IterationCandidates {
    bool value = false;
    bool point = false;
};
// The mark set that holds the candidate images while the command runs.
inline constexpr int kIterateCandidateMarkSet = 29;
// Puts the pre-images and everything that depends on them into the mark set,
// following a child only through parent places whose translation drag rule
// asks the child to move (an action button acts on its parents but is not
// made from them).
IterationCandidates markIterationCandidates(const IterateSetup& setup);
// Whether a click on the object would assign it: a marked candidate of the
// selected pre-image's sort.
bool isIterateCandidate(const IterateSetup& setup, const GObj* obj);
// The status text while hovering over an object the set-up cannot take
// (null: nothing under the pointer).
void iterateHoverPrompt(IterateSetup& setup, const GObj* obj);

// The dialog's commands; true when the option was carried out.
bool setIterateDialogOption(IterateSetup& setup, int option);
// After each change of the dialog: pending maps, the preview, the control
// states. Answers 1: the dialog shows the records again.
int iterateDialogUpdate(IterateSetup& setup);
void iterateControlStates(IterateSetup& setup);
// The status text from item `id` of string group 17 (0 clears it).
void setIterateMessage(IterateSetup& setup, int id);

}  // namespace trellion
