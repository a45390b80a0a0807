/*
 * Checks the caption a function plot gets, first as a plain string and then as the label of a real
 * plot. The first fixture calls the caption builder directly with a form number, a function label
 * and optional axis names. The second builds a coordinate system, a function and a plot of the
 * two, then reads the plot's derived label; renaming the function must show in the next reading
 * with no further step by the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "../calculation_sketch.h"
#include "compute/sampling/function_plot_caption.h"
#include "compute/sampling/sampler_settings.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

using FunctionPlotCaptionTest = EngineTest;

TEST_F(FunctionPlotCaptionTest, NamesComeFromTheAxesForCartesianFormsElseFromTheVocabulary) {
    const std::u16string u = u"u";
    const std::u16string v = u"v";
    const std::u16string unnamed;
    struct Case {
        int form;
        const std::u16string* first;
        const std::u16string* second;
        std::u16string expected;
    };
    // Forms 0 and 1 swap the roles of the two names: with u and v, form 0 gives v = f(u) and form
    // 1 gives u = f(v). An empty name counts as absent, so the row with unnamed falls back to x
    // but keeps v, and form 2 ignores both names.
    const Case cases[] = {
        {0, nullptr, nullptr, u"y = f(x)"},
        {1, nullptr, nullptr, u"x = f(y)"},
        {2, nullptr, nullptr, u"r = f(θ)"},
        {3, nullptr, nullptr, u"θ = f(r)"},
        {0, &u, &v, u"v = f(u)"},
        {1, &u, &v, u"u = f(v)"},
        {0, &unnamed, &v, u"v = f(x)"},
        {2, &u, &v, u"r = f(θ)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(functionPlotCaption(c.form, u"f", c.first, c.second), c.expected) << c.form;
    }
}

TEST_F(FunctionPlotCaptionTest, ALongCaptionIsCutAtTwoHundredFiftySixCharacters) {
    const std::u16string label(300, u'g');
    // Uncut this would be 4 + 300 + 3 = 307 characters; reading the first six shows that the cut
    // spares the start.
    const std::u16string caption = functionPlotCaption(0, label, nullptr, nullptr);
    EXPECT_EQ(caption.size(), kFunctionPlotCaptionLimit);
    EXPECT_EQ(caption.substr(0, 6), u"y = gg");
}

class PlotDerivedLabelTest : public CalculationSketchTest {
  protected:
    GObj* plotOf(GObj* function, GObj* system) {
        SamplerSettings settings;
        settings.domainMin = -5;
        settings.domainMax = 5;
        settings.sampleCount = 10;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, system);
        std::int16_t status = 0;
        return newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true,
                                   false, &status);
    }
    static std::u16string label(GObj* obj) {
        return std::u16string(getObjectLabel(obj, label_origin::Derived));
    }
};

// The plot is named after its function and axes, and follows the function's
// new name.
TEST_F(PlotDerivedLabelTest, APlotIsNamedAfterItsFunctionAndFollowsItsRenaming) {
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    ASSERT_NE(system, nullptr);
    GObj* f = function("x*x");
    ASSERT_EQ(setUserLabel(f, u"f", false), 0);
    GObj* plot = plotOf(f, system);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(label(plot), u"y = f(x)");
    ASSERT_EQ(setUserLabel(f, u"g", false), 0);
    EXPECT_EQ(label(plot), u"y = g(x)");

    // A named vertical axis names the dependent variable.
    ASSERT_EQ(setUserLabel(listPointer<GObj>(system->parents, 1), u"v", false), 0);
    GObj* h = function("x+1");
    ASSERT_EQ(setUserLabel(h, u"h", false), 0);
    EXPECT_EQ(label(plotOf(h, system)), u"v = h(x)");
}

}  // namespace
}  // namespace trellion::testing
