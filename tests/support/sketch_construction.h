// Objects made in the current sketch the way a command makes them, for
// tests: a creation that fails is a test failure.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "support/sketch_building.h"

namespace trellion::testing {

inline GObj* constructInSketch(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    GObj* obj = buildInSketch(constraint, parents);
    EXPECT_NE(obj, nullptr);
    return obj;
}

}  // namespace trellion::testing
