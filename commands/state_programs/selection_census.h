// The census of the current sketch's selection that the state programs test:
// per-genus counters rolled up the genus tree, the common genus, 31 flags and
// the style values present. One census serves every entry of a refresh; the
// costly predicates cache their answers in it.
#pragma once

#include <array>
#include <cstdint>

#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

struct Sketch;

namespace census_flag {
inline constexpr int ShiftMode = 0;
inline constexpr int AllTracedOrNone = 1;
inline constexpr int SomeColoured = 2;
inline constexpr int SomeTraced = 3;
inline constexpr int AllLabelsShown = 4;
inline constexpr int SomeLabelled = 5;
inline constexpr int AllLabellable = 6;
inline constexpr int TwoDistinctPoints = 7;
inline constexpr int MotionsRunning = 8;
inline constexpr int MotionsPaused = 9;
inline constexpr int ValuesFinite = 10;
inline constexpr int SomeHasParents = 11;
inline constexpr int SomeHasChildren = 12;
inline constexpr int OneExpression = 13;
inline constexpr int AllShowText = 14;
inline constexpr int SomeShowsText = 15;
inline constexpr int Transformable = 16;
inline constexpr int CustomTransformable = 17;
inline constexpr int SomeColourByValue = 18;
inline constexpr int SomeTransformableShape = 19;
inline constexpr int SomeMotionMarked = 20;
inline constexpr int AllMotionMarked = 21;
inline constexpr int SomeAnimatable = 22;
inline constexpr int MotionsAnywhere = 23;
inline constexpr int MotionControllerVisible = 24;
inline constexpr int SomeFreeOrParameter = 25;
inline constexpr int SomeTraceable = 26;
inline constexpr int SomeNotTraceable = 27;
inline constexpr int SomeSampler = 28;
inline constexpr int RectangularOrNoSystem = 29;
inline constexpr int NoSketch = 30;
}  // namespace census_flag

inline constexpr int kLinePatternCount = 3;
inline constexpr int kLineWidthCount = 4;
inline constexpr int kPointSizeCount = 4;

struct SelectionCensus {
    // 32-bit: a selection of 65536 objects must not read as empty.
    std::array<std::uint32_t, kGenusCount> counters{};
    std::uint32_t count = 0;
    GenusId commonGenus = genus::No;
    // Calculations among the selected: named as such when they are all.
    std::uint32_t calculationCount = 0;
    // Coordinates among the selected: named as such when they are all.
    std::uint32_t coordinateCount = 0;
    GenusId animatableGenus = genus::No;
    std::uint32_t animatableCount = 0;
    std::uint32_t flags = 0;
    std::array<bool, kLinePatternCount> linePatterns{};
    std::array<bool, kLineWidthCount> lineWidths{};
    std::array<bool, kPointSizeCount> pointSizes{};
    bool anyColour = false;
    bool commonColourKnown = false;
    GObjColor commonColour = 0;
    // Cached predicate answers: -1 not computed.
    std::int32_t collinear = -1;
    double collinearParameter = 0.0;
    std::int32_t pathIntersections = -2;
    std::int32_t arrowHeadType = 4;
    std::int32_t arrowHeadEnd = 3;
    // Validity key.
    const Sketch* sketch = nullptr;
    std::int32_t selectionCounter = 0;
    bool valid = false;
    std::uintptr_t summaryKey = 0;

    bool flag(int f) const { return ((flags >> f) & 1u) != 0; }
    std::uint32_t counter(GenusId g) const {
        return isGenusId(g) ? counters[static_cast<std::size_t>(g)] : 0u;
    }
};

void computeSelectionCensus();
const SelectionCensus& selectionCensus();
// The common genus and whether more than one object is selected; false
// unless the census is current for the current sketch and its selection.
bool getSelectionSummary(GenusId* common, bool* plural, bool* calculations = nullptr);

// The status-bar hint of the selection tools: "Selected: …".
void showToolHint();
// The summary text (the prompt builder's work), empty when there is none.
std::u16string selectionSummaryText();

}  // namespace trellion
