// Tool sketches for the custom-tool tests: a hand-made tool with givens of
// chosen genera, and the tools that Create New Tool builds, freed with the
// test.
#pragma once

#include <vector>

#include "../interact_fixture.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"

namespace trellion::testing {

class CustomToolTest : public InteractTest {
  protected:
    void TearDown() override {
        for (Sketch* tool : tools_) {
            freeToolSketch(tool);
        }
        setCurrentSketch(sketch);
        InteractTest::TearDown();
    }

    // A tool whose givens are free points standing for the genera (assumed
    // where flagged), followed by `steps` segments on its first two givens.
    Sketch* handMadeTool(const std::vector<GenusId>& genera, const std::vector<bool>& assumed = {},
                         int steps = 0) {
        Sketch* tool = newSketch(nullptr);
        tools_.push_back(tool);
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects;
        std::vector<ToolGivenGenus> givens;
        for (std::size_t i = 0; i < genera.size(); ++i) {
            GObj* given = freePointInSketch(10.0 * static_cast<double>(i), 0);
            setAssumedGiven(given, i < assumed.size() && assumed[i]);
            objects.push_back(given);
            givens.push_back({given, genera[i]});
        }
        for (int i = 0; i < steps; ++i) {
            objects.push_back(constructInSketch(constraint::Segment, {objects[0], objects[1]}));
        }
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        return tool;
    }
    // Takes a tool made elsewhere into the test's keeping.
    Sketch* kept(Sketch* tool) {
        if (tool != nullptr) {
            tools_.push_back(tool);
        }
        return tool;
    }
    void forget(Sketch* tool) { std::erase(tools_, tool); }

    static std::vector<GenusId> givenGenera(const Sketch& tool) {
        std::vector<GenusId> genera;
        for (const ToolGivenGenus& pair : toolGivenList(tool)) {
            genera.push_back(pair.genus);
        }
        return genera;
    }

  private:
    std::vector<Sketch*> tools_;
};

}  // namespace trellion::testing
