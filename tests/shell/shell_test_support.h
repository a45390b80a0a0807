// The shell tests' application and fixture: one QApplication for the widgets,
// the engine started around every test with a fixed font list (DejaVu Sans
// standing for the faces text styles name), a hand-moved clock and a counted
// beep.
#pragma once

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/fixed_font_source.h"
#include "support/manual_clock.h"

namespace trellion::testing {

void ensureWidgetApplication();

class ShellTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    ManualClock clock;
    FixedFontSource fonts;
    int beeps() const;
};

}  // namespace trellion::testing
