// A sketch measured in centimetres with an 800 × 600 window and a new
// coordinate system in it, made as the Define command makes one.
#pragma once

#include <gtest/gtest.h>

#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "../model_test_support.h"

namespace trellion::testing {

class CoordSysSketchTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        sketch->window = Rect16{0, 0, 800, 600};
        DisplayUnits units;
        units.lengthUnit = 1;
        setDisplayUnits(units);
        system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        getCoordinateAxes(system, &xAxis, &yAxis);
    }

    GObj* system = nullptr;
    GObj* xAxis = nullptr;
    GObj* yAxis = nullptr;
};

}  // namespace trellion::testing
