// The construction in progress of the construction tools: the given-match
// array (which sketch object stands for each object of the tool, in the
// order the givens are asked for), the given being matched, the preview
// under the pointer and what a click there would use. One per process.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/alerts/status_prompt.h"
#include "core/rect16.h"
#include "model/constraints/genus.h"
#include "model/objects/dpoint.h"
#include "model/sketch/preferences.h"

namespace trellion {

struct CopyContext;
struct GObj;
struct Sketch;

// Cell flags: an existing object was matched; a hidden one was shown for it.
inline constexpr std::uint16_t kCellMatchedExisting = 0x1;
inline constexpr std::uint16_t kCellShown = 0x2;
// A step built on a preview point that is not drawn, hidden with it.
inline constexpr std::uint16_t kCellHeldHidden = 0x4;
// Chain links: the end, and a cell outside the chain (or free).
inline constexpr std::uint16_t kMatchChainEnd = 0xFFFF;
inline constexpr std::uint16_t kCellFree = 0xFFFE;
inline constexpr int kMatchArrayGrowth = 8;

// Marks on an object that a construction shows before it is made: a
// preview is never picked; a temporary object is taken back when the
// pointer moves on.
inline constexpr std::int16_t kPreviewMark = 0x1;
inline constexpr std::int16_t kTemporaryMark = 0x2;

struct GivenMatchCell {
    GObj* object = nullptr;
    std::uint16_t flags = 0;
    std::uint16_t next = kCellFree;
};

struct GivenMatchArray {
    Sketch* source = nullptr;  // the tool sketch; none for a toolbox tool
    int givenCount = 0;
    int objectCount = 0;
    std::vector<GivenMatchCell> cells;  // its size is the capacity
    std::vector<GObj*> extraObjects;
    int mode = 0;  // the tool in use
    int extraCount = 0;
    std::uint16_t chainHead = kMatchChainEnd;
    // A custom tool's copy from its sketch into the target, which builds
    // the steps as their givens arrive; none for a toolbox tool.
    CopyContext* copy = nullptr;
};

struct GivenMatchRecord {
    int currentGiven = -1;
    GenusId neededGenus = genus::No;
    int pointsNeeded = 0;
    int polygonStart = -1;  // the given's first extra cell
    int vertexCount = 0;
    std::uint32_t seed = 0;
    std::array<std::uint32_t, kColourClassCount> colours{};
};

// What a click at the hover point would use.
enum ToolTarget : int {
    kTargetNothing = 0,
    kTargetExisting = 1,
    kTargetOnPath = 2,
    kTargetIntersection = 3,
    kTargetFreePoint = 4,
    kTargetNone = 5,
};

// Step modes: a point is asked for, the first or a further point of a path
// or polygon, an object that is neither.
enum ToolStepMode : int {
    kStepPoint = 0,
    kStepFirstPoint = 1,
    kStepFurtherPoint = 2,
    kStepObject = 3,
};

// The status prompt: item 12 of the prompt group means none.
inline constexpr int kNoToolPrompt = 12;
struct ToolPrompt {
    GenusId genus = genus::No;
    int item = kNoToolPrompt;
    GObj* object = nullptr;
    // The number of the given being matched (^B of the prompt).
    int givenNumber = 1;
    friend bool operator==(const ToolPrompt&, const ToolPrompt&) = default;
};

inline constexpr std::int16_t kNoToolPoint = -32768;

struct ConstructionInProgress {
    bool active = false;
    int tool = 0;
    // The sketch whose objects the construction makes and shows.
    Sketch* sketch = nullptr;
    GivenMatchArray array;
    GivenMatchRecord given;
    int requests = 0;  // next-given requests of a toolbox tool
    int stepMode = kStepPoint;
    GObj* preview = nullptr;
    Rect16 previewRect = kEmptyRect16;
    int targetKind = kTargetNone;
    GObj* target = nullptr;
    GObj* secondPath = nullptr;
    std::int32_t targetConstraint = 0;
    double pathParameter = 0;
    DPoint targetPoint{};
    Point16 lastToolPoint{kNoToolPoint, kNoToolPoint};
    DPoint anchor{};
    bool anchorValid = false;
    bool firstClick = false;
    // The highlighted hover target and its second path.
    GObj* hoverTarget = nullptr;
    GObj* hoverSecond = nullptr;
    // The remembered hover point of moves outside the construction's mode.
    Point16 hoverPoint{kNoToolPoint, kNoToolPoint};
    ToolPrompt prompt;
    std::uint32_t promptChanges = 0;
    // The status bar's provider of the prompt; its context is the change
    // count, so a new prompt is a new key.
    StatusPromptProvider promptProvider{};
};

}  // namespace trellion
