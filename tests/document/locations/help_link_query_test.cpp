/*
 * Checks how short codes at the front of a link, such as "?P" or "?B", are taken off and turned
 * into query parameters at its end. The tests share one set of values and cover the encoding, the
 * length limit, a value that cannot be encoded, and the values the program supplies itself. The
 * returned number counts the parameters added, not the codes read.
 */
#include "document/locations/help_link_query.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

class HelpLinkQueryTest : public testing::EngineTest {};

const QueryParameterValues kValues{
    .product = u"Trellion Version 6", .variant = u"QrnEnglish", .version = u"5.0",
    .os = u"Debian GNU/Linux 12 (bookworm)", .build = u"50"};

TEST_F(HelpLinkQueryTest, CodesBecomeParametersInCodeOrder) {
    // L has no parameter, so six codes give five. Only the values are encoded: the slash in the os
    // value becomes %2F, while the address keeps its own.
    std::u16string link = u"?P?S?V?O?L?Bhttp://example.org/page";
    EXPECT_EQ(expandQueryParameters(link, kValues), 5);
    EXPECT_EQ(link,
              u"http://example.org/page?product=Trellion%20Version%206&variant=QrnEnglish"
              u"&version=5.0&os=Debian%20GNU%2FLinux%2012%20%28bookworm%29&build=50");

    std::u16string plain = u"help://Reference Center/index.html";
    EXPECT_EQ(expandQueryParameters(plain, kValues), 0);
    EXPECT_EQ(plain, u"help://Reference Center/index.html");

    std::u16string unknownOnly = u"?L?";
    EXPECT_EQ(expandQueryParameters(unknownOnly, kValues), 0);
    EXPECT_EQ(unknownOnly, u"");
}

TEST_F(HelpLinkQueryTest, ALongLinkNeverPassesTheLimit) {
    // The address has 19 + 2017 = 2036 units, and two codes bring the link to 2040. With "?V"
    // still in front, "?build=50" would make 2036 + 2 + 9 = 2047 and is dropped; alone it makes
    // 2045 and fits.
    const std::u16string address = u"http://example.org/" + std::u16string(2040 - 19 - 4, u'x');
    std::u16string link = u"?B?V" + address;
    ASSERT_EQ(link.size(), 2040u);
    // "?build=50" (9) does not fit beside the remaining code; "?version=5.0" never fits.
    EXPECT_EQ(expandQueryParameters(link, kValues), 0);
    EXPECT_EQ(link, address);

    std::u16string shorter = u"?B" + address;
    EXPECT_EQ(expandQueryParameters(shorter, kValues), 1);
    EXPECT_EQ(shorter, address + u"?build=50");
    EXPECT_LE(shorter.size(), kHelpLinkUnits);
}

TEST_F(HelpLinkQueryTest, AValueTooLongToEncodeIsLeftOut) {
    QueryParameterValues values = kValues;
    values.os = std::u16string(200, u' ');
    std::u16string parameter;
    EXPECT_EQ(formatQueryParameter(parameter, queryParameterIndex(u'O'), true, values), 0);
    // The skipped os leaves no gap: build becomes the first parameter and gets the "?".
    std::u16string link = u"?O?Bhelp://x";
    EXPECT_EQ(expandQueryParameters(link, values), 1);
    EXPECT_EQ(link, u"help://x?build=50");
}

TEST_F(HelpLinkQueryTest, ProgramValuesComeFromTheTexts) {
    const QueryParameterValues values = programQueryParameterValues(u"Some OS");
    EXPECT_EQ(values.product, u"Trellion Version 6");
    EXPECT_EQ(values.variant, u"QrnEnglish");
    EXPECT_EQ(values.os, u"Some OS");
    // Version and build are only required to be present, so a change of either does not break this
    // test.
    EXPECT_FALSE(values.version.empty());
    EXPECT_FALSE(values.build.empty());
}

}  // namespace
}  // namespace trellion
