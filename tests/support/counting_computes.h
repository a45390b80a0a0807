#pragma once

// While one lives, every construction's compute only counts its calls (and
// leaves the object undefined), so a test can hold that nothing was computed.
// The computes come back when it goes.

#include <cstddef>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"

namespace trellion::testing {

class CountingComputes {
  public:
    CountingComputes() {
        calls() = 0;
        for (ConstraintId c = 0; c < kConstraintCount; ++c) {
            saved_.push_back(constraintCompute(c));
            setConstraintCompute(c, [](GObj* object, GObj* const*) {
                ++calls();
                object->defined = 0;
            });
        }
    }
    ~CountingComputes() { restore(); }
    CountingComputes(const CountingComputes&) = delete;
    CountingComputes& operator=(const CountingComputes&) = delete;

    // The real computes back before this goes.
    void restore() {
        for (std::size_t c = 0; c < saved_.size(); ++c) {
            setConstraintCompute(static_cast<ConstraintId>(c), saved_[c]);
        }
        saved_.clear();
    }
    int count() const { return calls(); }

  private:
    static int& calls() {
        static int n = 0;
        return n;
    }
    std::vector<ConstraintCompute> saved_;
};

}  // namespace trellion::testing
