// A step run inside this scope (a command) keeps the labels it gave or
// changed on the way, and the label counters it advanced, with the undo
// record it pushed: Undo then gives back the names from before the step,
// Redo those after it.
#pragma once

#include <cstdint>

#include "mathtext/labels/label_undo.h"

namespace trellion {

struct Sketch;
struct UndoRecord;

class LabelUndoScope {
  public:
    LabelUndoScope();
    ~LabelUndoScope();
    LabelUndoScope(const LabelUndoScope&) = delete;
    LabelUndoScope& operator=(const LabelUndoScope&) = delete;

  private:
    Sketch* sketch_ = nullptr;
    UndoRecord* current_ = nullptr;
    std::uint64_t pushes_ = 0;
    LabelStates before_;
};

}  // namespace trellion
