// The value part of a value object: the kind data of a measurement, and the
// first part of an Expression object's data (the same layout up to the value).
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"

namespace trellion {

struct GObj;
struct MfsNode;

// Value name modes: how the caption names the value.
enum ValueNameMode : std::int32_t {
    kNameFromTemplate = 0,
    kNoName = 1,
    kCustomName = 2,
    kCurrentLabel = 3,
};

struct MeasureData {
    // The caption's nodes that are rewritten in place (name part, unit part,
    // value group, value text, its alternative, exponent).
    ListRef displaySlots;
    ListRef secondList;
    // Set while the caption is rebuilt; computing then does nothing.
    std::int32_t building;
    // Bit 0: the caption was not brought up to date after the last compute.
    std::int32_t stale;
    MfsNode* caption;
    MfsTextStyle captionStyle;
    std::int32_t valueDefined;
    std::int32_t precision;
    std::int32_t nameMode;
    MfsNode* customName;
    std::int32_t distanceUnitAtBuild;
    std::int32_t angleUnitAtBuild;
    std::int32_t piFractionEligible;
    std::int32_t piFractionShown;
    std::int16_t captionTemplate;
    double value;
};

// What a new measurement takes its display settings from.
struct ValueFormat {
    MfsNode* caption = nullptr;
    MfsTextStyle captionStyle{};
    Point16 position{};
    std::int32_t precision = 0;
    std::int32_t nameMode = kNameFromTemplate;
    MfsNode* customName = nullptr;
};

}  // namespace trellion
