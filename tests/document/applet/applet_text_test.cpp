// The page's title and the text writers' rules.
#include <gtest/gtest.h>

#include <string>

#include "document/applet/applet_page.h"
#include "document/applet/applet_text.h"

namespace trellion {
namespace {

// Checks how appletPageTitle picks and cleans a page title and how appletRealText spells a number,
// each from a table of inputs with no sketch or stream to set up. An empty page name falls back to
// the document title, which loses just its last extension, so two.dots.vqd gives two.dots.
TEST(AppletTitleTest, ThePageNameElseTheFileNameWithoutMarkupCharacters) {
    const std::u16string longName = std::u16string(319, u'x') + u"\u00e9z";
    struct Case {
        std::u16string_view pageName;
        std::u16string_view documentTitle;
        std::string expected;
    };
    const Case cases[] = {
        {u"A<b>&c", u"Doc.vqd", "Abc"},
        {u"say \"hi\"", u"Doc.vqd", "say hi"},
        {u"", u"Triangle.vqd", "Triangle"},
        {u"", u"two.dots.vqd", "two.dots"},
        {u"", u"plain", "plain"},
        {u"", u".vqd", ""},
        {u"", u"\u00c4rea.vqd", "\xc3\x84rea"},
        // 320 bytes would split the two-byte character: the cut falls before it.
        {longName, u"Doc.vqd", std::string(319, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appletPageTitle(c.pageName, c.documentTitle), c.expected)
            << std::string(c.pageName.begin(), c.pageName.end());
    }
}

TEST(AppletTextTest, RealsUseTheShortestGeneralForm) {
    // Six significant digits are kept: 39.37007874 rounds to 39.3701, and 123456789 needs an
    // exponent. Negative zero loses its sign.
    const std::pair<double, std::string_view> cases[] = {
        {1, "1"}, {-0.0, "0"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {39.37007874, "39.3701"}, {1e-7, "1e-07"}, {123456789, "1.23457e+08"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(appletRealText(value), expected);
}

}  // namespace
}  // namespace trellion
