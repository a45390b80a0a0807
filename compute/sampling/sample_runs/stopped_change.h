// Escape during the long work that a change starts takes the change back
// whole: the value, every object it made or moved, the tables; what the
// stopped work left half computed is computed again as it was. A road of
// input (a command, a key) holds a StoppedChangeWatch on its page; when the
// road ends and its work was stopped, the undo steps it recorded are taken
// back and freed, as if the road had not been taken. A road that records no
// step (an open) leaves what the stop did not compute undefined.
#pragma once

#include <cstdint>

#include "model/sketch/take_back_hold.h"

namespace trellion {

struct Sketch;
struct UndoRecord;

class StoppedChangeWatch {
  public:
    // Only the outermost of nested watches acts.
    explicit StoppedChangeWatch(Sketch* page);
    ~StoppedChangeWatch();
    StoppedChangeWatch(const StoppedChangeWatch&) = delete;
    StoppedChangeWatch& operator=(const StoppedChangeWatch&) = delete;

  private:
    Sketch* page_ = nullptr;
    std::uint32_t serial_ = 0;
    UndoRecord* since_ = nullptr;
    UndoRecord* redo_ = nullptr;
    // Let go after any take-back, so that it may bring back the Redo steps.
    TakeBackHold hold_;
};

}  // namespace trellion
