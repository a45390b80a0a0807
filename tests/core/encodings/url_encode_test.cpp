/*
 * Percent-encodes zero-ended UTF-16 text in place, inside a fixed buffer, and reads the result
 * back up to its zero. Two limits apply: the UTF-8 form must stay below 256 bytes, or the text is
 * left alone, and the growing text must fit, or encoding stops with the earlier replacements kept.
 */
#include "core/encodings/url_encode.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

class UrlEncodeTest : public testing::EngineTest {};

using UrlText = std::array<char16_t, kUrlTextUnits>;

// The text must be shorter than the buffer, since the zero goes right after it. The '#' filler
// would show up in the result if that zero were lost.
UrlText urlText(const std::u16string& text) {
    UrlText buffer;
    buffer.fill(u'#');
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = 0;
    return buffer;
}

TEST_F(UrlEncodeTest, EncodesEverythingButTheUnreservedCharacters) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a b", u"a%20b"},
        {u"\u00E9", u"%C3%A9"},
        {u"AZaz089-._~", u"AZaz089-._~"},
        {u"x/y?z=1&w", u"x%2Fy%3Fz%3D1%26w"},
        {u"100%", u"100%25"},
        {u"", u""},
    };
    for (const auto& [plain, encoded] : cases) {
        UrlText text = urlText(plain);
        EXPECT_EQ(urlEncodeWide(text), 1);
        EXPECT_EQ(std::u16string(text.data()), encoded);
    }
}

TEST_F(UrlEncodeTest, RefusesTextWhoseUtf8FormHas256BytesUnchanged) {
    // Only 129 units, but 127 * 2 + 2 bytes: the limit counts UTF-8 bytes.
    const std::u16string tooLong = std::u16string(127, u'\u00E9') + u"ab";  // 256 bytes
    UrlText text = urlText(tooLong);
    EXPECT_EQ(urlEncodeWide(text), 0);
    EXPECT_EQ(std::u16string(text.data()), tooLong);

    const std::u16string fits(255, u'a');
    text = urlText(fits);
    EXPECT_EQ(urlEncodeWide(text), 1);
    EXPECT_EQ(std::u16string(text.data()), fits);
}

TEST_F(UrlEncodeTest, StopsWhenTheEncodedTextWouldNotFit) {
    // 250 bytes leave room for two replacements, not three.
    UrlText text = urlText(std::u16string(247, u'a') + u"   ");
    EXPECT_EQ(urlEncodeWide(text), 0);
    // Each replacement adds two: 250, 252, 254. A third would reach 256, so the last space stays.
    EXPECT_EQ(std::u16string(text.data()), std::u16string(247, u'a') + u"%20%20 ");

    // 251 plus two replacements is exactly 255, the longest result that fits.
    text = urlText(std::u16string(249, u'a') + u"  ");
    EXPECT_EQ(urlEncodeWide(text), 1);
    EXPECT_EQ(std::u16string(text.data()).size(), 255u);
}

}  // namespace
}  // namespace trellion
