// A custom tool as its document stores it: the givens in their order, the
// comment, and the tool's arrays made again from what was read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct Sketch;

std::vector<GObj*> storedToolGivens(const Sketch& tool);
// The givens (the tool's free objects, in their stored order) and their
// genera as read; 40 when a given's genus is no genus, 100 out of memory.
VqdErrTag setReadToolArrays(Sketch* tool, const std::vector<GObj*>& givens, bool keepForms,
                            std::int32_t entryVersion);

// Fills the document layer's tool entries of the sketch record services.
void installToolRecordServices();

}  // namespace trellion
