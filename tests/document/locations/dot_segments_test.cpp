/*
 * Pins down two text steps for addresses: cutting "." and ".." segments in place, and turning
 * percent escapes into characters. The second can bring to light segments the first would not see,
 * as "%2e%2E" becomes "..". Both tests walk a table of exact expected texts.
 */
#include "document/locations/dot_segments.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

TEST(DotSegmentsTest, RemovesDotSegmentsInOnePass) {
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
        std::int32_t result;
    };
    // A final "/.." is resolved like an inner one, but a final "/." and a leading "/./" stay, so a
    // result of 0 does not mean that no dots are left.
    const Case cases[] = {
        {u"http://a/b/./c", u"http://a/b/c", 0},
        {u"http://a/b/././c", u"http://a/b/c", 0},
        {u"http://a/b/../c", u"http://a/c", 0},
        {u"http://a/b/c/../../d", u"http://a/d", 0},
        {u"http://a/b/..", u"http://a/", 0},
        {u"file:///a/../x", u"file:///x", 0},
        {u"/a/../b", u"/b", 0},
        // More ".." than folders: refused, yet shortened, and the pass goes on.
        {u"file:///a/../../x", u"file:///x", 403},
        {u"file:///../x/./y", u"file:///x/y", 403},
        {u"a/../b", u"a/b", 403},
        // Not dot segments.
        {u"http://a/b..c/..d/.e", u"http://a/b..c/..d/.e", 0},
        {u"/./a", u"/./a", 0},
        {u"http://a/b/.", u"http://a/b/.", 0},
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        std::u16string url(c.in);
        EXPECT_EQ(removeDotSegments(url), c.result) << std::string(c.in.begin(), c.in.end());
        EXPECT_EQ(url, c.out) << std::string(c.in.begin(), c.in.end());
    }
}

class PercentDecodedTest : public testing::EngineTest {};

TEST_F(PercentDecodedTest, RevealsHiddenDotSegmentsAndSeparators) {
    // A backslash, plain or escaped, comes out as a slash. Malformed escapes, and bytes that form
    // no whole UTF-8 character such as a lone %C3, stay as written.
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"file:///a/%2e%2E/%2E%2e/x", u"file:///a/../../x"},
        {u"file:///a%2Fb%5cc\\d", u"file:///a/b/c/d"},
        {u"%C3%A9%20", u"\u00E9 "},
        {u"%C3", u"%C3"},
        {u"%zz%4", u"%zz%4"},
        {u"100%", u"100%"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(percentDecoded(in), out);
}

}  // namespace
}  // namespace trellion
