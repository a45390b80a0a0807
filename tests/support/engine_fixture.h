// Every engine test starts from a clean engine: the fixture brings up the
// module-wide state a test needs and takes it all down again afterwards, so
// nothing leaks from one test into the next.
#pragma once

#include <gtest/gtest.h>

namespace trellion::testing {

// Brings up module-wide engine state in start-up order.
void startTestEngine();
// Undoes startTestEngine in reverse order and clears every test seam.
void stopTestEngine();

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { startTestEngine(); }
    void TearDown() override { stopTestEngine(); }
};

}  // namespace trellion::testing
