// The Iteration page of the Properties sheet, for an iteration or one of
// its images or tables: the number of iterations, full orbit or the final
// iteration only, and where iterated points on paths go (the same places,
// or random places under a seed that "Randomize Now" draws again). Every
// change applies at once; Cancel puts back what the iteration had.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/vqd_prop_page.h"

namespace trellion {

struct GObj;

namespace iteration_record {
inline constexpr int Depth = 0;
inline constexpr int Display = 1;    // 0 full orbit, 1 final iteration only
inline constexpr int Placement = 2;  // points on paths: 0 same places, 1 random places
inline constexpr int NewSeed = 3;    // 1 asks for a new random placement
}  // namespace iteration_record

// The iteration the page edits: the object itself, an image's second
// parent or a table's first; null when it has none.
GObj* iterationOfObject(GObj* obj);

std::vector<ControlRecord> iterationRowDefaults();
// Load remembers what Cancel gives back; store has nothing left to do.
void runIterationRow(int mode, GObj* obj, ControlRecord* records);
// Applies the records at once.
void applyIterationLive(GObj* obj, ControlRecord* records);

class PropIterationPage : public VQDPropPage {
  public:
    PropIterationPage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;

  private:
    void save();
    ControlRecord* records_;
};

}  // namespace trellion
