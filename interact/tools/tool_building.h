// Create New Tool's engine part: the selection is analysed into givens
// (what the user supplies), intermediate steps and results, each given gets
// the genus its uses require, and a new tool sketch receives copies of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_codes.h"
#include "interact/tools/genus_inference.h"

namespace trellion {

struct Sketch;

// The five consecutive analysis stamps; an object stamped below `chosen`
// is not marked.
struct ToolStamps {
    std::int32_t chosen = 0;
    std::int32_t derived = 0;
    std::int32_t given = 0;
    std::int32_t step = 0;
    std::int32_t result = 0;
};

struct ToolClassification {
    ToolStamps stamps;
    int givenCount = 0;
    int stepCount = 0;
};

// Stamps the current sketch's objects by their role. The counts are 0 when
// the selection defines nothing.
ToolClassification classifyToolObjects();

// The analysis records, numbered from 1 (record 0 is scratch): the
// selected givens, newest first, then the other givens in construction
// order, then the steps and results in construction order. Each object's
// visit stamp becomes its record number (0 outside the tool).
std::vector<ToolRecord> buildToolRecords(const ToolClassification& classes);

// Asks for the name of a new tool (the text holds the default on entry);
// false when the user cancels. Installed by the program.
using NameNewToolFn = bool (*)(Sketch* tool, std::u16string& name);
void setNewToolNamer(NameNewToolFn namer);

// The whole of Create New Tool on the front sketch: 0 with *tool the new
// tool sketch (of the front document, not yet in its list), 200 when
// nothing is built (alerted), 100 out of memory, 105 when naming was
// cancelled, or the copy's code.
int buildToolFromSelection(Sketch** tool);

}  // namespace trellion
