#include <gtest/gtest.h>

#include <string>

#include "compute/sampling/function_plot_caption.h"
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
    const std::u16string caption = functionPlotCaption(0, label, nullptr, nullptr);
    EXPECT_EQ(caption.size(), kFunctionPlotCaptionLimit);
    EXPECT_EQ(caption.substr(0, 6), u"y = gg");
}

}  // namespace
}  // namespace trellion::testing
