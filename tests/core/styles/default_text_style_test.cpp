/*
 * Checks how default text styles and the default font are built from short specs and lists of face
 * names. Each test can install its own face lookup, which decides the font numbers in the parsed
 * styles. Parsed default styles are kept, so a lookup installed later has no effect on them until
 * forgetDefaultTextStyles is called.
 */
#include "core/styles/default_text_style.h"

#include <string>
#include <vector>

#include "core/styles/font_lookup.h"
#include "core/text/string_groups.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// A font list of these faces, at indexes 1, 2, ...
void installFontList(std::vector<std::u16string> faces) {
    // The faces are captured by value because the lookup is called after this function has
    // returned. Index 0 means not found.
    setFontByFaceLookup([faces](std::u16string_view face) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i] == face) {
                return static_cast<int>(i + 1);
            }
        }
        return 0;
    });
}

class DefaultTextStyleTest : public testing::EngineTest {};

MfsTextStyle styleWith(std::int16_t font, std::int16_t size, std::int16_t bold,
                       std::int16_t italic) {
    // Starting from the fixed default keeps the fields not set here equal in whole-struct
    // comparisons.
    MfsTextStyle style = kFixedDefaultTextStyle;
    style.font = font;
    style.size = size;
    style.bold = bold;
    style.italic = italic;
    return style;
}

TEST_F(DefaultTextStyleTest, TheSixStylesComeFromTheResources) {
    installFontList({u"DejaVu Sans", u"Arial", u"Times New Roman"});
    // A style's font is the list index plus one: 3 is Arial and 4 is Times New Roman.
    const MfsTextStyle expected[] = {
        styleWith(4, 24, 2, 1), styleWith(4, 16, 1, 1), styleWith(3, 18, 1, 1),
        styleWith(3, 16, 1, 1), styleWith(3, 14, 1, 1), styleWith(3, 14, 1, 1),
    };
    for (int i = 0; i < kDefaultTextStyleCount; ++i) {
        MfsTextStyle style{};
        defaultTextStyle(&style, i);
        EXPECT_EQ(style, expected[i]) << i;
    }
    // Indexes outside 0 to 5 give the fixed style.
    for (const int outside : {6, 100, -1}) {
        MfsTextStyle style{};
        defaultTextStyle(&style, outside);
        EXPECT_EQ(style, kFixedDefaultTextStyle) << outside;
        EXPECT_EQ(style.size, 9);
    }
}

TEST_F(DefaultTextStyleTest, StylesAreParsedOnceAndKept) {
    MfsTextStyle style{};
    defaultTextStyle(&style, 0);
    EXPECT_EQ(style.font, 1);  // no font list: the face is missing
    installFontList({u"Times New Roman"});
    defaultTextStyle(&style, 0);
    // The face is installed now, but the kept style still says 1.
    EXPECT_EQ(style.font, 1);
    forgetDefaultTextStyles();
    defaultTextStyle(&style, 0);
    EXPECT_EQ(style.font, 2);
}

struct SpecCase {
    const char16_t* spec;
    std::int16_t size;
    std::int16_t bold;
    std::int16_t italic;
};

TEST_F(DefaultTextStyleTest, ParsesLettersThenASizeAboveSix) {
    // Bold and italic are 2 when on and 1 when off. Sizes up to 6 leave the default 9, so 7 is the
    // smallest taken, and 99999 is capped at 32767. A space before the digits is skipped, but the
    // x in "B x12" stops the parse.
    const SpecCase cases[] = {
        {u"B24", 24, 2, 1}, {u"16", 16, 1, 1},        {u"bi5", 9, 2, 2},   {u"Ib7", 7, 2, 2},
        {u"6", 9, 1, 1},    {u"", 9, 1, 1},           {u"B x12", 9, 2, 1}, {u"i 12", 12, 1, 2},
        {u"-30", 9, 1, 1},  {u"B99999", 32767, 2, 1},
    };
    for (const SpecCase& c : cases) {
        MfsTextStyle style{};
        parseTextStyleSpec(&style, c.spec, u"Nowhere");
        EXPECT_EQ(style, styleWith(1, c.size, c.bold, c.italic)) << std::u16string(c.spec).size();
    }
}

TEST_F(DefaultTextStyleTest, TheFontIsTheFirstInstalledCandidatePlusOne) {
    installFontList({u"Liberation Serif", u"Times New Roman"});
    MfsTextStyle style{};
    // The order of the candidates decides, not that of the installed list: Times New Roman at
    // index 2 gives 3.
    parseTextStyleSpec(&style, u"", u"Missing|Times New Roman|Liberation Serif");
    EXPECT_EQ(style.font, 3);
    parseTextStyleSpec(&style, u"", u"Missing|Also Missing");
    EXPECT_EQ(style.font, 1);
    // This returns the plain index, without the added one.
    EXPECT_EQ(findFirstAvailableFont(u"Liberation Serif"), 1);
    EXPECT_EQ(findFirstAvailableFont(u""), 0);
}

TEST_F(DefaultTextStyleTest, DefaultFontIsArialAtThirteen) {
    installFontList({u"DejaVu Sans", u"Arial"});
    FontSpec spec{};
    defaultFontSpec(&spec);
    EXPECT_EQ(spec.font, 3);
    EXPECT_EQ(spec.size, 13);
}

}  // namespace
}  // namespace trellion
