// Building a tool sketch from analysed objects of the current page: each
// given copied as a free object, each step with its construction. The one
// road for a clipboard copy and for a new custom tool.
#pragma once

#include <cstdint>
#include <vector>

#include "model/constraints/genus.h"

namespace trellion {

struct GObj;
struct Sketch;

// One object of the copy: the source, the genus the copy gets and, for a
// step, the hidden value it is copied with.
struct ToolArrayRecord {
    GObj* object = nullptr;
    GenusId genus = 0;
    std::int32_t hidden = 0;
};

enum class ToolArraysMode { Tool, Copy };

// Copies the records (givens first, `givenCount` of them) from `page` into
// the empty sketch `tool`. In tool mode the tool gets its given list (in
// reverse record order, assumed givens then first) and object array, and
// the givens are labelled before the first step, the first coordinate
// system among them becoming an assumed given. 0, or the copy's code (the
// caller then frees the tool).
int setToolArrays(Sketch* page, Sketch* tool, const std::vector<ToolArrayRecord>& records,
                  int givenCount, ToolArraysMode mode);

}  // namespace trellion
