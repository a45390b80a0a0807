/*
 * Checks how a file name is matched against a list of wildcard patterns separated by semicolons,
 * where one matching pattern is enough. Letter case is ignored for ASCII letters but not for É,
 * and an overlong list takes part with its start alone.
 */
#include "core/platform/file_patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace trellion {
namespace {

// A question mark takes exactly one unit, so t?l.* misses tool.vqd. Blanks after a semicolon and
// empty entries do no harm.
TEST(FilePatternsTest, MatchesAnyPatternOfTheList) {
    struct Case {
        std::u16string_view name, patterns;
        int expected;
    };
    const Case cases[] = {
        {u"Picture.PNG", u"*.bmp;*.png", 1},
        {u"Picture.PNG", u"*.bmp", 0},
        {u"Picture.png", u"*.bmp; *.png", 1},
        {u"tool.vqd", u"t??l.*", 1},
        {u"tool.vqd", u"t?l.*", 0},
        {u"a.b.c", u"*.c", 1},
        {u"abc", u"*", 1},
        {u"", u"*", 1},
        {u"abc", u"", 0},
        {u"abc", u";;abc;", 1},
        {u"aaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", 0},
        {u"\u00c9t\u00e9.vqd", u"\u00c9T\u00c9.VQD", 0},
        {u"\u00c9t\u00e9.vqd", u"\u00c9t\u00e9.VQD", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesFilePatterns(c.name, c.patterns), c.expected)
            << std::string(c.name.begin(), c.name.end()) << " / "
            << std::string(c.patterns.begin(), c.patterns.end());
    }
}

TEST(FilePatternsTest, OnlyTheFirst260UnitsOfTheListCount) {
    // 256 units and then ;*.p make 260, so the last pattern loses its "ng".
    std::u16string list(256, u'x');
    list += u";*.png";
    EXPECT_EQ(matchesFilePatterns(u"a.png", list), 0) << "the pattern is cut to \"*.p\"";
    EXPECT_EQ(matchesFilePatterns(u"a.p", list), 1);
}

}  // namespace
}  // namespace trellion
